#pragma once
// The fiscal buttons of the sale editor and the point of sale for one sale: the access
// check, the NF-e component of the installation (certificate, state, schemas), the
// DANFE or DANFC-e print and the clipboard, around the shared issue of EmissaoNota.h.
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

class QMenu;
class QMenuBar;
class QWidget;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}
namespace fiscal::sat {
class TRUDaSAT;
class TRUDaIntegradorXML;
}

namespace vendas::fiscal {

// The NF-e component as the installation has it: OpenSSL, the company's state, the schema
// and document folders of the work folder.
void ConfiguraComponenteNFe(db::Connection& c, ::fiscal::TRUDaNFe& nfe);

// Fetches the installation's tax-burden table when it is missing at issue time (the
// program sets it to the cloud server's download); unset, a missing table stops the issue.
std::function<bool()>& BaixaTabelaIBPT();

struct VendaFiscal {
  std::string documento, numero, cpfCnpj;
};

// The screen's sale list: finds the sale and selects it; with `dia`, a sale the list does
// not hold is looked for again with the list's period set to that day. False when the
// sale is not in the list.
using LocalizaVenda =
    std::function<bool(const std::string& documento, const std::string& numero, std::optional<rtl::Date> dia)>;

// `tipo` "NF-E", "NFC-E" or "CF-E"; `tela` the screen whose rights apply ("TF_Venda",
// "TF_FrenteCaixa"); `perguntar` false issues without the confirmation;
// `servicosComoItens` puts an NFC-e's or a CF-e's services in as ISSQN items with every
// payment. True
// when a note was issued or reprinted.
// `enviaEmail`, when given, is offered after an NF-e or NFC-e is issued.
// `localiza`, when given, brings the sale whose NFS-e was worked on into the list.
bool EmiteDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                          bool perguntar, QWidget* pai, bool servicosComoItens = false,
                          std::function<void()> enviaEmail = {}, LocalizaVenda localiza = {});

// The SAT component of the workstation (device library and checksum from Vorlen.ini, the
// activation code and the software house's signature from tsat, the company); false
// (message shown) when the workstation has no device set up. With `integrador`, a
// company whose device is the MF-e gets the MF-e driver over that Integrador instead of
// the device library.
bool ConfiguraSATEstacao(db::Connection& c, ::fiscal::sat::TRUDaSAT& sat,
                         ::fiscal::sat::TRUDaIntegradorXML* integrador = nullptr);

// Cancels the sale's document of `tipo` ("NF-E", "NFC-E" or "CF-E") and prints it as
// cancelled; the cancellation needs the screen's "Botao Excluir" right. True when the
// cancellation was recorded (the list is to be refreshed).
bool CancelaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                            QWidget* pai);

// Voids at the authority the NF-e or NFC-e number ("NF-E", "NFC-E") reserved for the sale
// whose note was never authorised, under the voiding right of that kind. True when voided.
bool InutilizaReservaFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, QWidget* pai);

// Attaches an NF-e, NFC-e or NFS-e XML file chosen by the user to the sale ("NF-E", "NFC-E", "NFS-E"),
// under the screen's right to issue that kind. True when attached (refresh the list).
bool ImportaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                            QWidget* pai, std::function<void()> enviaEmail = {});
// Saves the sale's document of `tipo` as XML or PDF to a file the user chooses.
void ExportaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, bool pdf, QWidget* pai);

// The sale screen's "MDF-Eletronico" menu: "Eventos MDF-e" with the closing item and the
// issue item, both under the screen's "Botao Emitir MDF-e" right. `selecionada` gives the
// selected sale (empty number: none); `mostraVenda` shows it in the list after a change.
QMenu* CriaMenuMDFe(db::Connection& c, QMenuBar* barra, QWidget* pai, std::function<VendaFiscal()> selecionada,
                    std::function<void(const std::string&)> mostraVenda);
// The menu's items after the selected sale's manifest: none, issued or closed.
void VerificaMenuMDFe(db::Connection& c, QMenu* menu, const VendaFiscal& v);

}  // namespace vendas::fiscal
