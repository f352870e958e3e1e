// TF_Venda: the prints of the selected sale (A4, half page, receipt) with the conference
// text, the access check and the payment that must be informed first.
#include <QEventLoop>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include "platform/ui/segundo_plano.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/devices/escpos.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/CupomVenda.h"
#include "sales/FRVenda.h"
#include "sales/FVenda.h"
#include "sales/fiscal/EmailVenda.h"
#include "sales/ImpressoraCupom.h"

namespace {

// Prints the selected sale on A4, half a page or a receipt, and sends it by e-mail. The prints
// check access and payment here; the e-mail only passes the payment setting on in its request.
// Both A4 buttons share one routine, which asks for the conference first. The receipt works
// through replaceable function members for listing, choosing and writing to printers, so
// iniciaImpressoras or an equivalent must have filled them beforehand. Configured models decide
// the layout, and an unknown model prints nothing.
constexpr const char* kTela = "TF_Venda";

}  // namespace

// The conference text of tmensagem, read for a while before the print is confirmed.
bool TF_Venda::conferencia() {
  // Only the row with the lowest Controle is used. Without a row, or with the switch not at "SIM",
  // the method returns true and no question is asked.
  auto r = conn_.query("SELECT VendaImpFolha, VendaImpFolhaM FROM tmensagem ORDER BY Controle LIMIT 1");
  if (r.empty() || r[0]["VendaImpFolha"].asString() != "SIM") return true;
  {
    // The inner braces end the scope of the wait window before the confirmation is opened.
    auto espera = ui::openWait("Atenção leia a mensagem inteira...");
    espera->setDetail(r[0]["VendaImpFolhaM"].asString());
    // The screen keeps repainting while the text is read.
    QEventLoop laco;
    // The timer is started before the local loop, as it is what ends it: exec returns after
    // esperaConferenciaMs, and events are handled meanwhile.
    QTimer::singleShot(esperaConferenciaMs, &laco, &QEventLoop::quit);
    laco.exec();
  }
  return ui::confirm("Confirma que foi feita toda a conferencia?");
}

bool TF_Venda::pagamentoInformado() {
  // Either the setting allows printing without payment or the sale must have Pgt "T". The message
  // is shown here, so callers just return on false.
  if (VendaPermitiImpressaoSemPgtInformado || campoSelecionado("Pgt") == "T") return true;
  ui::showMessage("A forma de pagamento tem que ser preenchida.", ui::Icon::Error);
  return false;
}

void TF_Venda::imprimeA4(bool meiaFolha) {
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty()) return;
  // The conference comes before the access check, so a user without the print right still gets the
  // text first.
  if (!conferencia()) return;
  // The payment is looked at only after access is granted, so a refused user is not told about it
  // as well.
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela) || !pagamentoInformado()) return;
  // The half page is fixed and does not read the configured A4 model; only the full page can stop
  // on an unknown one.
  vendas::FormaVenda forma = vendas::FormaVenda::MeiaFolha;
  if (!meiaFolha) {
    // "0" one list of the items, "1" payments, products and services; another value nothing.
    const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoA4");
    if (modelo != "0" && modelo != "1") return;
    forma = modelo == "1" ? vendas::FormaVenda::Itens : vendas::FormaVenda::A4;
  }
  auto opcoes = vendas::LeOpcoesImpressaoVenda(conn_, agora(), os::workFolder());
  // Every value other than "0", even an empty one, turns the workshop mode on.
  opcoes.modoOficina = TipoSistema != "0";
  mostraImpressao(vendas::ImprimeVenda(conn_, d, n, vendas::LeEmpresaVenda(conn_), opcoes, forma));
}

void TF_Venda::BotaoImprimirClick() { imprimeA4(false); }
void TF_Venda::BotaoImpMCClick() { imprimeA4(true); }

void TF_Venda::BotaoImpCupomClick() {
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty()) return;
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela) || !pagamentoInformado()) return;
  // A path in vorlenIni takes precedence over the ini file of the program folder.
  ini::IniFile ini(vorlenIni.empty() ? os::programFolder() / "Vorlen.ini" : vorlenIni);
  const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoCupomNaoFiscal");
  try {
    const auto empresa = vendas::LeEmpresaVenda(conn_);
    if (modelo == "0") {
      // The report on the workstation's receipt printer, when it is installed here.
      std::string impressora = ini.readString("Impressao", "Cupom Nao Fiscal Normal", "");
      // The workstation's own ini entry wins and the configuration is only the fallback. This
      // entry differs from the one the other model reads, so a workstation can use two printers.
      if (impressora.empty()) impressora = lib::RetornaConfiguracao(conn_, "ImpressoraPadraoCupomNaoFiscal");
      vendas::ImprimeCupomRelatorio(conn_, d, n, impressora, TipoSistema != "0", agora(),
                                    {impressorasInstaladas, imprimeRelatorio});
      return;
    }
    if (modelo != "1") return;
    std::string impressora = ini.readString("Impressao", "Cupom Nao Fiscal", "");
    if (impressora.empty()) impressora = lib::RetornaConfiguracao(conn_, "ImpressoraPadraoCupomNaoFiscal");
    if (impressora.empty()) {
      // The user is asked only when neither source names a printer. The choice is not stored, so
      // the next receipt asks again.
      const auto e = escolheImpressora();
      if (!e) {
        ui::showMessage("Impressão de cupom não fiscal não foi selecionada.", ui::Icon::Exclamation);
        return;
      }
      impressora = *e;
    }
    // An empty or unreadable setting counts as 0.
    const int espacos = rtl::StrToIntDef(lib::RetornaConfiguracao(conn_, "VendaOrcImpCupomNaoFiscalQtdEspaco"), 0);
    const bool cnpj = lib::RetornaConfiguracao(conn_, "VendaOrcImprimiCNPJImpressaoCupomNaoFiscal") == "SIM";
    const std::string texto = vendas::CupomVendaEscPos(conn_, d, n, empresa, cnpj, agora());
    const std::string bytes = devices::EscPosDeTags(texto, espacos, 48);
    // A network printer is written off the screen's thread.
    const std::string destino = vendas::DestinoCupomEscPos(impressora);
    // The lambda holds both strings by reference, so the background call must be finished with
    // them before this block is left.
    ui::EmSegundoPlano([&] { enviaImpressora(destino, bytes); });
  } catch (const std::exception& e) {
    ui::showError("imprimir cupom não fiscal", e.what());
  }
}

// The defaults of the print hooks: the system's printers and the print dialog.
void TF_Venda::iniciaImpressoras() {
  impressorasInstaladas = vendas::ImpressorasDoSistema;
  imprimeRelatorio = vendas::ImprimeNaImpressora;
  enviaImpressora = [](const std::string& destino, const std::string& bytes) { devices::EnviaRaw(destino, bytes); };
  // Cancelling the dialog gives nullopt, which the receipt reports as no printer selected. `this`
  // is captured only as the dialog's parent.
  escolheImpressora = [this]() -> std::optional<std::string> {
    QPrinter p;
    QPrintDialog dlg(&p, this);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return p.printerName().toStdString();
  };
}

void TF_Venda::BotaoEmailClick() {
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty()) return;
  vendas::fiscal::PedidoEmailVenda p;
  p.documento = d;
  p.numero = n;
  p.tela = kTela;
  p.semPagamentoPermitido = VendaPermitiImpressaoSemPgtInformado;
  p.oficina = TipoSistema != "0";
  p.pasta = os::workFolder();
  // "0" one list of the items, "1" in sections; another value makes no printout.
  p.impressaoVenda = [this, d, n]() -> std::optional<std::filesystem::path> {
    const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoA4");
    if (modelo != "0" && modelo != "1") return std::nullopt;
    return vendas::GravaVendaPDF(conn_, d, n, modelo == "1", TipoSistema != "0", agora(), os::workFolder(),
                                 os::workFolder() / "Temp");
  };
  p.mostra = mostraEnvioEmail;
  vendas::fiscal::EnviaEmailVenda(conn_, p, this);
}
