/*
 * Resolves a configured receipt printer name against the installed printers, then builds the
 * receipt report and prints it. ImprimeCupomRelatorio drives the path: the hooks' printer list
 * goes through ImpressoraInstalada, and the installed name found there, not the configured one,
 * reaches the print hook. DestinoCupomEscPos stands apart and only turns a name into a destination
 * string for raw bytes.
 */
#include "sales/ImpressoraCupom.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "lib/ConsultaCampo.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/FRVenda.h"

namespace vendas {

// The first match in list order wins. For "\\caixa\BALCAO" the search from position 2 skips the
// leading backslashes and stops at 7, so "BALCAO" is compared, here with exact case; unshared
// names ignore case.
std::string ImpressoraInstalada(const std::string& nome, const std::vector<std::string>& instaladas) {
  for (const auto& p : instaladas) {
    if (p.rfind("\\\\", 0) == 0) {
      const auto barra = p.find('\\', 2);
      if (barra != std::string::npos && p.substr(barra + 1) == nome) return p;
    } else if (QString::fromStdString(p).compare(QString::fromStdString(nome), Qt::CaseInsensitive) == 0) {
      return p;
    }
  }
  return {};
}

std::string DestinoCupomEscPos(const std::string& impressora) {
  if (impressora.rfind("tcp:", 0) == 0 || impressora.rfind("RAW:", 0) == 0 || impressora.find('/') != std::string::npos)
    return impressora;
  return "RAW:" + impressora;
}

std::vector<std::string> ImpressorasDoSistema() {
  std::vector<std::string> r;
  for (const auto& n : QPrinterInfo::availablePrinterNames()) r.push_back(n.toStdString());
  return r;
}

// Each copy gets its own QPrinter and its own print run; with `copias` at zero or below nothing is
// printed.
void ImprimeNaImpressora(const report::Document& doc, const std::string& impressora, int copias) {
  for (int i = 0; i < copias; ++i) {
    QPrinter p;
    report::PrinterSelection sel;
    sel.printerName = QString::fromStdString(impressora);
    report::configurePrinter(p, doc, sel);
    report::printDocument(doc, p);
  }
}

void ImprimeCupomRelatorio(db::Connection& c, const std::string& documento, const std::string& numero,
                           const std::string& impressora, bool modoOficina, const rtl::DateTime& agora,
                           const GanchosImpressora& ganchos) {
  const std::string escolhida = ImpressoraInstalada(impressora, ganchos.instaladas());
  if (escolhida.empty()) {
    ui::showMessage("Ação: Tentativa de imprimir cupom não fiscal.\r\rErro: Impressora de cupom " + impressora +
                        " não esta instalada neste computador.\r\rSolução: Instale ela neste computador e depois "
                        "tente novamente.",
                    ui::Icon::Error);
    return;
  }
  auto opcoes = LeOpcoesImpressaoVenda(c, agora);
  // The caller's mode replaces the one in the options just read, so this must come before the
  // receipt is built.
  opcoes.modoOficina = modoOficina;
  // A margin that is not a number leaves the report where it is.
  const int margem = rtl::StrToIntDef(lib::RetornaConfiguracao(c, "ImpressoraPadraoCupomNaoFiscalMargem"), 0);
  auto cupom = ImprimeCupomVenda(c, documento, numero, LeEmpresaVenda(c), opcoes, margem);
  ganchos.imprime(cupom.documento, escolhida, cupom.copias);
}

}  // namespace vendas
