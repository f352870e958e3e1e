#pragma once
// Voiding a range of NF-e (model 55) or NFC-e (model 65) numbers with the tax authority,
// from the main window's "Fiscal" menu: the confirmation, the company's certificate, the
// three prompts, the request made off the user-interface thread, the record of the range
// in tarquivofiscalcanc and the voiding's print.
//
//   app::PedidoInutilizacao p{.modelo = 55};
//   p.configuraCertificado = [&c](fiscal::TRUDaNFe& n) { lib::ConfiguraCertificadoFiscal(c, n); };
//   app::InutilizaNumeracao(c, nfe, p);
#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

namespace app {

struct PedidoInutilizacao {
  int modelo = 55;  // 55 NF-e, 65 NFC-e
  rtl::Date hoje = rtl::Date::today();
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(fiscal::TRUDaNFe&)> configuraCertificado;
  // Prints the voiding whose processed XML the component holds.
  std::function<void(fiscal::TRUDaNFe&)> imprime;
  // Where the processed XML is kept when it cannot be recorded in the database.
  std::filesystem::path pastaGuarda;
};

// The record of a voided range: the first number in 6 digits, the last in 9, and the
// first 50 characters of the justification with the range in brackets.
struct LinhaInutilizacao {
  std::string numOrigem, numFiscal, justificativa;
};
LinhaInutilizacao LinhaDaInutilizacao(const std::string& inicial, const std::string& final_,
                                      const std::string& justificativa);

// The whole action; true when the range was voided (whether or not its record could be
// written: that failure is said, with the file that keeps the XML).
bool InutilizaNumeracao(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoInutilizacao& p);

// The menu items "Inutilizar Numeração" of the NF-e (55) and NFC-e (65) menus (the menu
// has checked "NF-e Inutilizar Numeracao" / "NFC-e Inutilizar Numeracao"): the action on
// the installation's component, its DANFE print and its fiscal folder.
void InutilizarNumeracaoClick(db::Connection& c, int modelo);

}  // namespace app
