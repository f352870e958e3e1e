#pragma once
// The counter and phone quotations of `tcotacao`: the list's statement by field, text and
// period (with the own-quotations restriction), the save's checks and rows, the deletion,
// the shop's branch digit, and the typing rules of the phone and plate fields.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "sales/Consulta.h"

namespace vendas {

struct Cotacao {
  std::int64_t controle = 0;  // 0: not saved yet
  std::string nome, telefone, celular, celular2, placa, obs;  // phones as typed (masks allowed)
  std::int64_t medida = 0, veiculo = 0, filialIndicada = 0;    // keys; 0: none
};

// The list's choices: `campo` the item of "ComboBoxCampos" (0 "Todos Pesquisáveis" … 7
// "Filial Indicada"), `periodo` the item of "ComboBoxPeriodo" (0 from day `dia` of this
// month, 1 between the dates, 2 all). `todas` false: only the quotations of `operador`.
struct FiltroCotacao {
  int campo = 0;
  std::string criterio;
  int periodo = 1;
  int dia = 1;
  rtl::Date inicial, final_;
  rtl::Date hoje;
  bool todas = true;
  std::int64_t operador = 0;
};

// The list's statement (the print runs the same one): the quotation with its size, model,
// branch and operator names (`Medida_1`, `modelo`, `Nome_1`, `Nome_2`), newest first.
Consulta ConsultaCotacoes(const FiltroCotacao& f);

// The salesperson linked to user `usuario` (tvend.Usuario), 0 when none.
std::int64_t OperadorDoUsuario(db::Connection& c, std::int64_t usuario);

// The shop's branch digit: the last digit of the four-digit branch number of the
// company's CNPJ (mask allowed); nothing when the text is not fourteen digits.
std::optional<int> DigitoFilial(const std::string& cnpjEmpresa);

struct RecusaCotacao {
  std::string mensagem, campo;
};
// The save's checks in order (name, mobile, size, model, branch, the user's salesperson).
std::optional<RecusaCotacao> ValidaCotacao(const Cotacao& k, std::int64_t operador);

// Inserts (controle 0; the new key is set) or updates the quotation, dated `agora`,
// under `operador`, with the shop's branch digit. An empty field is written as NULL.
// Throws.
void GravaCotacao(db::Connection& c, Cotacao& k, const rtl::DateTime& agora, std::int64_t operador,
                  const std::string& cnpjEmpresa);
std::optional<Cotacao> LeCotacao(db::Connection& c, std::int64_t controle);
// Throws when nothing was deleted.
void ExcluiCotacao(db::Connection& c, std::int64_t controle);

// The field's text after the key `tecla` is typed at the end of `texto`, or nothing when
// the key is dropped. Phones: digits only, the mask (99)9999-9999, or (99)9.9999-9999 for
// a mobile, built as the digits come. Plates: ABC-1234 or ABC1D23 (the hyphen added after
// three letters and a digit, taken out again when a letter follows at the fifth place).
std::optional<std::string> TeclaTelefone(const std::string& texto, char tecla, bool celular);
std::optional<std::string> TeclaPlaca(const std::string& texto, char tecla);

}  // namespace vendas
