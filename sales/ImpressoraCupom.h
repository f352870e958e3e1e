#pragma once
// The receipt printers of this computer, shared by the quote and sale editors: which
// installed printer a configured name stands for, and a prepared report printed on it.
#include <functional>
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

// The installed printer `nome` stands for: the same name in any case, or a shared printer
// ("\\server\name") whose name after the server is `nome`. Empty when none is installed.
std::string ImpressoraInstalada(const std::string& nome, const std::vector<std::string>& instaladas);

// Where the ESC/POS bytes of a receipt go for the printer named in Vorlen.ini, the
// settings or the print dialog: a device file ("/dev/usb/lp0"), a network printer
// ("tcp:host:port") or a raw queue ("RAW:fila") as named; any other name is the print
// system's raw queue of that name ("BALCAO" -> "RAW:BALCAO").
std::string DestinoCupomEscPos(const std::string& impressora);

// The printers the system offers.
std::vector<std::string> ImpressorasDoSistema();

// `doc` printed `copias` times on `impressora`.
void ImprimeNaImpressora(const report::Document& doc, const std::string& impressora, int copias);

// The report form of the receipt (the 82 mm roll) of a sale or a quote ("ORC"), printed
// on the printer `impressora` stands for on this computer; when none is installed the
// error box says so and nothing is printed. The hooks are the system's printers by default.
struct GanchosImpressora {
  std::function<std::vector<std::string>()> instaladas = ImpressorasDoSistema;
  std::function<void(const report::Document&, const std::string&, int)> imprime = ImprimeNaImpressora;
};
void ImprimeCupomRelatorio(db::Connection& c, const std::string& documento, const std::string& numero,
                           const std::string& impressora, bool modoOficina, const rtl::DateTime& agora,
                           const GanchosImpressora& ganchos);

}  // namespace vendas
