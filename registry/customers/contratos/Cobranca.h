#pragma once
// The billing run of the listed contracts ("Gerar Cobranca"): for each monthly contract
// due and not yet billed, one receivable for its amount plus the post-paid SMS its
// customer used, and, when its payment type has a bank agreement, the slip: nosso número,
// registration by the agreement's own way, its record, the PDF and the bill's delivery.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace boletos {
struct AmbienteBoleto;
}
namespace ui {
class WaitScreen;
}

namespace contratos {

// A contract of the list as the run takes it.
struct ContratoListado {
  std::int64_t controle = 0;
  std::string nome, codigoRegistro, frequencia, duracao, mesAno;
  rtl::Date data;  // the contract date; its month is a yearly contract's anniversary
};
// The list query's rows (ConsultaContratos) as the run takes them.
std::vector<ContratoListado> ContratosDaLista(const db::Result& lista);

struct AmbienteCobranca {
  db::Connection& c;
  // The central administration database with the post-paid SMS counters (`contrato`);
  // null: no SMS is billed.
  db::Connection* central = nullptr;
  // The slip operations; null: no slip is issued.
  boletos::AmbienteBoleto* boleto = nullptr;
  // The price of one SMS (the setting "ContratoValorSMS", 0,19 by default).
  rtl::Decimal precoSMS = rtl::Decimal::fromRaw(1900);
  // The second access check before each slip ("Botao Gerar Cobranca").
  std::function<bool()> permiteBoleto = [] { return true; };
  // The delivery of a bill whose slip was issued (e-mail and SMS).
  std::function<void(std::int64_t receber)> entrega;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  // The run's one wait screen, opened by the caller: the bar over the list, the contract
  // being billed on its second line and each step's text, the slip's registration and the
  // bill's delivery included. Null: none is shown.
  ui::WaitScreen* espera = nullptr;
};

struct ResultadoCobranca {
  int listados = 0, receber = 0, boletos = 0, sms = 0;
  rtl::Decimal soma;  // the contracts' amounts, without the SMS billed with them
  rtl::Decimal somaBoletos, somaSMS;
  bool interrompido = false;  // a failed nosso-número or SMS read ended the run
  // The registration codes whose central counter could not be lowered, with the count billed.
  std::vector<std::pair<std::string, int>> contadoresPendentes;
  std::vector<std::int64_t> contasGeradas;  // the receivables written, in order
  // The contracts (by their list name) whose slip's online registration failed; their slip
  // was written and delivered all the same.
  std::vector<std::string> naoRegistrados;
};

// The run over `lista`; messages go through the ui service as the Part's boxes.
ResultadoCobranca GeraCobranca(AmbienteCobranca& a, const std::vector<ContratoListado>& lista);
// The closing summary box's text.
std::string ResumoCobranca(const ResultadoCobranca& r);
// The receivable's history: the contract's usage period (the month after `hoje`) and
// amount, and, with SMS billed, " [SMS enviados <count + 30> valor <charge>]".
std::string HistoricoCobranca(const rtl::Date& hoje, rtl::Decimal valor, int sms, rtl::Decimal valorSMS);
// The setting's price of an SMS: its Brazilian decimal text, 0,19 when empty or unreadable.
rtl::Decimal PrecoSMS(db::Connection& c);

}  // namespace contratos
