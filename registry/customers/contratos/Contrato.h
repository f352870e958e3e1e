#pragma once
// A customer's recurring contract (`tcontrato`): the save's checks and write, the list
// query with its field, period, date-basis and status choices, the delete's link check and
// the monthly rate adjustment of the listed contracts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace contratos {

inline constexpr const char* kFrequencias[] = {"Mensal", "Anual", "Acordo", "CD", "Definitiva", "Outros"};
inline constexpr const char* kDuracoes[] = {"Indeterminada", "Definida"};
// The items of the quick filter's field choice, in order.
inline constexpr const char* kCampos[] = {"Todos Pesquisáveis", "Cliente", "CPF | CNPJ", "Cidade", "Vendedor",
                                          "Numero", "Codigo de Registro", "Frequencia", "Observação", "Duração",
                                          "Mês/Ano"};
inline constexpr const char* kPeriodos[] = {"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"};

// The edit page's values as the screen holds them.
struct DadosContrato {
  std::string cliente;  // the customer's name as shown; `clienteControle` is what is saved
  std::int64_t clienteControle = 0;
  std::string numero, codigoRegistro, frequencia, duracao, mesAno, valor, obs;
  rtl::Date data, dataUltRec, dataProxRec;  // an unset date is null
  std::int64_t vendedor = 0, tipoPagamento = 0;
  bool ativo = true;
};

struct Recusa {
  std::string mensagem;
  std::string campo;  // the object name of the field to focus
};

// The save's checks in their order; the first refusal, or nothing.
std::optional<Recusa> ConfereContrato(const DadosContrato& d, const rtl::Date& hoje);
// The registration code a new contract gets: the six-digit number and the date as ddmmyyyy.
std::string CodigoRegistro(const std::string& numero, const rtl::Date& data);
// The next due date a new contract of `frequencia` gets from its date: day 5 of the next
// month for "Mensal", a year later for "Anual", none for the others.
std::optional<rtl::Date> ProximoRecebimento(const std::string& frequencia, const rtl::Date& data);
// The insert (controle 0) or the update of `controle`; the contract's key. Throws the
// database error.
std::int64_t GravaContrato(db::Connection& c, const DadosContrato& d, std::int64_t controle);
// The contract row read back for the edit page; nothing when it is gone.
std::optional<DadosContrato> LeContrato(db::Connection& c, std::int64_t controle);
// A receivable points to the contract (`tcontasr.Recorrente`).
bool ContratoEmUso(db::Connection& c, std::int64_t controle);

inline constexpr const char* kContratoEmUso =
    "Ação: Tentativa de excluir cadastro de contrato.\r\rErro: este cadastro de contrato não pode ser excluido, pois "
    "existem outros registros relacionados a ele lancados no sistema.\r\rSolução: Verifique o Lancamentos de Contas a "
    "Receber.\r\rDica: Voce pode marcar este contrato como inativo para que ele não apareca mais nas listas fora daqui, "
    "fazendo isso o historico dele sera mantido e podera ser consultado sempre que quiser.";

// The list's choices.
struct Filtro {
  int campo = 0;  // index into kCampos
  std::string texto;
  int periodo = 2;  // index into kPeriodos
  int dia = 1;      // "Mes atual a partir do dia"
  rtl::Date de, ate;  // "Periodo entre datas"
  char base = 'L';    // 'L' the contract date, 'V' the next due date
  char status = 'T';  // 'A' active, 'D' inactive, 'T' all
};
// The list query's statement and its parameters for `f` on `hoje`.
struct Consulta {
  std::string sql;
  db::Params params;
};
Consulta MontaConsulta(const Filtro& f, const rtl::Date& hoje);
db::Result ConsultaContratos(db::Connection& c, const Filtro& f, const rtl::Date& hoje);
// The print's description line of the choices.
std::string DescricaoFiltro(const Filtro& f);

// The rate adjustment of the listed contracts: every "Mensal" one whose contract date falls
// in `mes` gets its amount raised by `taxa` per cent, rounded to cents, all in one
// transaction (a failure writes nothing and reaches the caller).
struct Reajuste {
  int contratos = 0;
  rtl::Decimal aumento;  // the sum of the increases
};
Reajuste AplicaReajuste(db::Connection& c, const std::vector<std::int64_t>& listados, int mes, rtl::Decimal taxa);
// The answers of the adjustment's two prompts read: the month a whole number from 1 to 12,
// the rate a Brazilian decimal number; nothing when the answer is not one.
std::optional<int> LeMes(const std::string& texto);
std::optional<rtl::Decimal> LeTaxa(const std::string& texto);

}  // namespace contratos
