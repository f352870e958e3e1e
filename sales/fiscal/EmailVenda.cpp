/*
 * Turns the documents of a sale into files and hands their paths to an e-mail dialog; the sending
 * itself is left to that dialog. EnviaEmailVenda checks the right and the payment, creates the
 * dialog, fills its fields by object name and gathers the attachments. AnexosFiscaisVenda supplies
 * the fiscal ones: it reads the archive rows and passes each XML to the helper of its kind, which
 * writes a PDF and an XML under the work folder and appends them to one shared list. That list's
 * order is the order the user sees.
 */
#include "sales/fiscal/EmailVenda.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <memory>

#include "access/Permissao.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/fscCFe.h"
#include "lib/ConsultaCampo.h"
#include "lib/LogotipoFiscal.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/EmailOrcamento.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeTela.h"

namespace vendas::fiscal {

namespace {

namespace fs = std::filesystem;

QString q(const std::string& s) { return QString::fromStdString(s); }

// "<kind> <number> - <key>", the number and the document's key reduced to safe names.
std::string nomeAnexo(const std::string& tipo, const std::string& numFiscal, const std::string& chave) {
  return tipo + " " + ::fiscal::NomeArquivoSeguro(numFiscal) + " - " + ::fiscal::NomeArquivoSeguro(chave);
}

// The error_code overload does not throw: a path that cannot be examined is left out just like a
// missing file.
void anexaSeExiste(std::vector<fs::path>& anexos, const fs::path& f) {
  std::error_code ec;
  if (fs::is_regular_file(f, ec)) anexos.push_back(f);
}

// Works on a component of its own, so no note loaded elsewhere is disturbed. An XML that yields no
// note adds nothing.
void anexosNota(const std::string& tipo, const std::string& numFiscal, const std::string& xml, const fs::path& pasta,
                std::vector<fs::path>& anexos) {
  ::fiscal::TRUDaNFe nfe;
  nfe.NotasFiscais.LoadFromString(xml);
  if (nfe.NotasFiscais.empty()) return;
  const ::fiscal::TNFe& n = nfe.NotasFiscais[0].NFe();
  // A note archived without the authority's protocol, such as an NFC-e still pending from
  // contingency, has no key there, so the note's own identifier names the files.
  const std::string chave = n.procNFe.chNFe.empty() ? nfe.NotasFiscais[0].NumID() : n.procNFe.chNFe;
  const std::string nome = nomeAnexo(tipo, numFiscal, chave);
  const fs::path pdf = pasta / "NF-e" / "PDF", pastaXml = pasta / "NF-e" / "PathNFe";
  fs::create_directories(pdf);
  fs::create_directories(pastaXml);
  ::fiscal::TRUDaNFeDANFeRL danfe;
  ::fiscal::TRUDaNFeDANFCeFortes danfce;
  ::fiscal::TRUDaDFeDANFeReport& r =
      tipo == "NFC-E" ? static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfce) : static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfe);
  lib::PoeLogotipoEmpresa(danfe);
  r.setPathPDF(pdf.string() + "/");
  r.setNomeDocumento(nome + ".pdf");
  r.ImprimirDANFEPDF(&n);
  // The path is asked of the report after printing, and the file is attached only if it really is
  // on disk.
  anexaSeExiste(anexos, r.ArquivoPDF());
  const fs::path arquivoXml = pastaXml / (nome + ".xml");
  if (nfe.NotasFiscais.GravarXML(arquivoXml.string())) anexaSeExiste(anexos, arquivoXml);
}

void anexosCFe(const std::string& numFiscal, const std::string& xml, const fs::path& pasta,
               std::vector<fs::path>& anexos) {
  ::fiscal::cfe::TCFe cfe;
  cfe.SetXMLString(xml);
  const std::string nome = nomeAnexo("CF-E", numFiscal, cfe.infCFe.ID);
  const fs::path pdf = pasta / "CF-e" / "Venda" / "PDF", pastaXml = pasta / "CF-e" / "Venda" / "XML";
  fs::create_directories(pdf);
  fs::create_directories(pastaXml);
  ::fiscal::TRUDaSATExtratoFortes extrato;
  // The output kind, folder and name must be set before ImprimirExtrato, which writes by them;
  // ArquivoPDF then tells where the file went.
  extrato.Filtro = ::fiscal::fiPDF;
  extrato.setPathPDF(pdf.string() + "/");
  extrato.setNomeDocumento(nome + ".pdf");
  extrato.ImprimirExtrato(&cfe);
  anexaSeExiste(anexos, extrato.ArquivoPDF());
  const fs::path arquivoXml = pastaXml / (nome + ".xml");
  if (cfe.SaveToFile(arquivoXml.string())) anexaSeExiste(anexos, arquivoXml);
}

// The installation's service-invoice component and its printed form, set up at the first
// NFS-e of the sale.
struct ImpressaoNFSe {
  // ImprimirPDF is called on the component's note but its file is read from danfse, so the two are
  // prepared together and kept behind one pointer for all the rows.
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
};

void anexosNFSe(db::Connection& c, std::unique_ptr<ImpressaoNFSe>& imp, const std::string& numFiscal,
                const std::string& xml, const fs::path& pasta, std::vector<fs::path>& anexos) {
  // With this value in the configuration row nothing is attached, and the component is not even
  // created.
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe") return;
  if (!imp) {
    // Prepared in a local and moved into imp only at the end: if the preparation throws, imp stays
    // null instead of holding a half-configured component.
    auto i = std::make_unique<ImpressaoNFSe>();
    PreparaLeituraNFSe(c, i->componente, i->danfse, pasta);
    imp = std::move(i);
  }
  auto& lista = imp->componente.NotasFiscais();
  lista.Clear();
  if (!lista.LoadFromString(xml, true) || lista.Count() == 0) return;
  // Must run before printing, since it works on the loaded note from which the PDF is made.
  CompletaPrestadorTomadorNFSeX(c, imp->componente);
  const std::string nome = nomeAnexo("NFS-E", numFiscal, lista.Items(0).NFSe.CodigoVerificacao);
  const fs::path pdf = pasta / "NFS-e" / "Venda" / "PDF", pastaXml = pasta / "NFS-e" / "Venda" / "XML";
  fs::create_directories(pdf);
  fs::create_directories(pastaXml);
  imp->danfse.setPathPDF(pdf.string() + "/");
  imp->danfse.setNomeDocumento(nome + ".pdf");
  lista.Items(0).ImprimirPDF();
  anexaSeExiste(anexos, imp->danfse.ArquivoPDF());
  const fs::path arquivoXml = pastaXml / (nome + ".xml");
  // The attached XML is the archived text itself, not one written again from the loaded note,
  // which was completed above for printing.
  GravaXmlArquivado(arquivoXml, xml);
  anexaSeExiste(anexos, arquivoXml);
  lista.Clear();
}

}  // namespace

std::vector<fs::path> AnexosFiscaisVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                                         const fs::path& pasta) {
  std::vector<fs::path> anexos;
  // Stays null until the first NFS-e row, so a sale without one does not pay for the setup; later
  // rows reuse it.
  std::unique_ptr<ImpressaoNFSe> nfse;
  auto r = c.query("SELECT DocFiscal, NumFiscal, ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND "
                   "NumOrigem = :pN ORDER BY Data, Controle",
                   {{"pD", documento}, {"pN", numero}});
  // Rows of other kinds match no branch and add nothing, for example a denied note stored as
  // "NFE-D" or "NFC-D".
  for (const auto& a : r) {
    const std::string tipo = a["DocFiscal"].asString();
    if (tipo == "NF-E" || tipo == "NFC-E")
      anexosNota(tipo, a["NumFiscal"].asString(), a["ArquivoFiscal"].asString(), pasta, anexos);
    else if (tipo == "CF-E")
      anexosCFe(a["NumFiscal"].asString(), a["ArquivoFiscal"].asString(), pasta, anexos);
    else if (tipo == "NFS-E")
      anexosNFSe(c, nfse, a["NumFiscal"].asString(), a["ArquivoFiscal"].asString(), pasta, anexos);
  }
  return anexos;
}

bool EnviaEmailVenda(db::Connection& c, const PedidoEmailVenda& p, QWidget* pai) {
  if (!VerificaPermissao(c, "Botao E-mail", p.tela)) return false;
  auto v = c.query(
      "SELECT tvenda.Pgt, tvenda.DocFiscal, tcli.Email, tcli.Email2, tvend.Nome AS Nome_1 FROM tvenda LEFT JOIN tcli ON "
      "tcli.Controle = tvenda.Cliente LEFT JOIN tvend ON tvend.Controle = tvenda.Vendedor WHERE tvenda.Documento = :pD "
      "AND tvenda.Numero = :pN",
      {{"pD", p.documento}, {"pN", p.numero}});
  if (v.empty()) return false;
  // Only a Pgt of "T" counts as paid; any other value stops here unless the caller allows sending
  // before payment.
  if (!p.semPagamentoPermitido && v[0]["Pgt"].asString() != "T") {
    ui::showMessage("A forma de pagamento tem que ser preenchida.", ui::Icon::Error);
    return false;
  }
  QWidget* w = ui::createScreen("TF_EnvioOrcam", pai);
  auto* d = qobject_cast<QDialog*>(w);
  // Covers both a screen that was not created and one that is not a QDialog; deleting a null
  // pointer does nothing.
  if (!d) {
    delete w;
    ui::showMessage("Envio de e-mail não disponível nesta versão.", ui::Icon::Information);
    return false;
  }
  std::vector<fs::path> anexos;
  // Any exception in this block discards the dialog, so a partly filled one is not shown. Files
  // already written stay in the work folder. The wait object lives in the block too, so it is gone
  // before the error message or the dialog appears.
  try {
    auto espera = ui::openWait("Construindo mensagem aguarde...");
    w->setProperty("Documento", q(p.documento));
    w->setProperty("Numero", q(p.numero));
    // A field that the dialog does not have is skipped without an error.
    auto poe = [w](const char* nome, const std::string& texto) {
      if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(q(texto));
    };
    poe("NomeReme", lib::PrimeiraLetraMaiuscula(v[0]["Nome_1"].asString()));
    // Each address is checked by itself: an invalid Email leaves EditEmail1 untouched while a
    // valid Email2 still fills EditEmail2.
    for (const auto& [campo, edit] : {std::pair{"Email", "EditEmail1"}, std::pair{"Email2", "EditEmail2"}})
      if (lib::ValidaEmail(v[0][campo].asString())) poe(edit, v[0][campo].asString());
    auto emp = c.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    const std::string empresa = emp.empty() ? std::string() : emp[0]["Empresa"].asString();
    // The subject says "Relatorio " while the sale has no fiscal document and "Nota Fiscal " once
    // DocFiscal is filled, followed by the company's name.
    poe("EditAssunto", (v[0]["DocFiscal"].isNull() || v[0]["DocFiscal"].asString().empty() ? "Relatorio " : "Nota Fiscal ") +
                           lib::PrimeiraLetraMaiuscula(empresa));
    if (auto* m = w->findChild<QPlainTextEdit*>("MemoMensagem")) {
      QStringList linhas;
      for (const auto& l : MensagemEmailVenda(c, p.documento, p.numero, empresa, p.oficina)) linhas << q(l);
      m->setPlainText(linhas.join('\n'));
    }
    // The fiscal files come first, then the sale's printout, then the bank slips.
    anexos = AnexosFiscaisVenda(c, p.documento, p.numero, p.pasta);
    if (p.impressaoVenda)
      if (const auto f = p.impressaoVenda()) anexaSeExiste(anexos, *f);
    boletos::AmbienteBoleto boleto(c);
    boleto.caminhoPadrao = p.pasta.string();
    boletos::LeEmpresa(boleto);
    for (const auto& f : boletos::BoletosVendaPDF(boleto, p.documento, p.numero)) anexaSeExiste(anexos, f);
  } catch (const std::exception& e) {
    delete w;
    ui::showError("preparar o e-mail da venda", e.what());
    return false;
  }
  // Each file adds one item to both lists in the same pass, the full path to ListBox1 and the bare
  // name to ListBox2, which keeps the two in the same order.
  for (const auto& f : anexos) {
    if (auto* l = w->findChild<QListWidget*>("ListBox1")) l->addItem(q(f.string()));
    if (auto* l = w->findChild<QListWidget*>("ListBox2")) l->addItem(q(f.filename().string()));
  }
  // A caller that gives mostra takes over the showing; otherwise the dialog runs modally. The
  // result is true either way and does not tell whether an e-mail was sent.
  if (p.mostra)
    p.mostra(*d);
  else
    d->exec();
  return true;
}

}  // namespace vendas::fiscal
