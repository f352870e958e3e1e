// The cancelled-documents browser over the archive a cancellation leaves: only the
// screen's kind listed, by fiscal number as text; the XML exported under the proposed name
// and a failed write reported as a failure; the PDF stamped as cancelled; the key copied;
// and every action doing nothing on an empty list or a row without XML.
#include <QProcess>
#include <QTableWidget>
#include <filesystem>

#include "fiscalscreens/CanceladaFiscal.h"
#include "fiscalscreens/FNFeCancelada.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

// Issues a sale's NF-e and leaves three cancelled rows: that NF-E with its XML, an NF-E "9"
// without XML, and an NFC-E with a stub. The screens it opens have their file dialog and clipboard
// replaced by hooks that record what they were given.
class Canceladas : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    const auto numero = venda(clienteFiscal(), {{produtoFiscal("PASTILHA DE FREIO"), "100.00"}});
    pagamento(numero, "DINHEIRO", "100.00");
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), vendas::fiscal::Resultado::Emitida)
        << s_.lastText();
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
    ASSERT_TRUE(a);
    xml_ = a->xml;
    chave_ = vendas::fiscal::ChaveDoXml(xml_);
    numFiscal_ = a->numFiscal;
    // As the cancellation leaves them: the document's XML moved to the cancelled archive.
    c().execute("DELETE FROM tarquivofiscal");
    canc("NF-E", numFiscal_, xml_);
    canc("NF-E", "9", std::nullopt);
    canc("NFC-E", "000000004", std::string("<x/>"));
    // Drops the messages of the issue, so that a test counting boxes sees only those of the
    // screen.
    s_.clear();
  }
  // A missing xml is stored as SQL NULL, not as empty text. The rows share origin, date and
  // reason, and differ in kind, number and XML.
  void canc(const char* tipo, const std::string& num, const std::optional<std::string>& xml) {
    c().execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, "
                "Justificativa) VALUES ('NC', '000001', :pT, :pN, :pX, '2026-03-09', 'CLIENTE DESISTIU DA COMPRA')",
                {{"pT", std::string(tipo)}, {"pN", num}, {"pX", xml ? db::Param(*xml) : db::Param(nullptr)}});
  }
  std::unique_ptr<TF_NFeCancelada> tela(const char* tipo) {
    auto t = std::make_unique<TF_NFeCancelada>(c());
    // The kind is set before show(), ahead of the listing the tests read.
    t->setProperty("pDF", tipo);
    // The hook reads destino_ when it is called, so a test may set or change the folder after the
    // screen is built.
    t->escolheArquivo = [this](const QString& titulo, const QString& nome, const QString&) {
      titulos_.push_back(titulo.toStdString());
      propostos_.push_back(nome.toStdString());
      // With no folder set the answer is an empty name, as from a dialog the user closed.
      return destino_.empty() ? QString() : QString::fromStdString((destino_ / nome.toStdString()).string());
    };
    t->copia = [this](const QString& s) { copiado_ = s.toStdString(); };
    t->show();
    return t;
  }
  std::string xml_, chave_, numFiscal_, copiado_;
  std::vector<std::string> titulos_, propostos_;
  std::filesystem::path destino_;
  testing_support::TempDir pasta_;
};

TEST_F(Canceladas, OnlyTheScreensKindIsListedByFiscalNumberAsText) {
  auto t = tela("NF-E");
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  // "9" sorts after "000000123" as text, so it comes first in descending order.
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text().toStdString(), "9");
  EXPECT_EQ(t->DBGrid1->item(1, 4)->text().toStdString(), numFiscal_);
  EXPECT_EQ(t->DBGrid1->item(1, 0)->text().toStdString(), "09/03/2026");
  EXPECT_EQ(tela("NFC-E")->DBGrid1->rowCount(), 1);
  EXPECT_EQ(tela("CF-E")->DBGrid1->rowCount(), 0);
}

TEST_F(Canceladas, XmlExportUnderTheProposedNameAndAFailedWrite) {
  auto t = tela("NF-E");
  // Row 1 is the issued NF-e with its XML, because "9" is listed first.
  t->DBGrid1->selectRow(1);
  destino_ = pasta_.path();
  t->ExportaXML();
  ASSERT_EQ(propostos_.size(), 1u);
  const std::string nome = "NF-E " + numFiscal_ + " canc " + chave_ + ".xml";
  EXPECT_EQ(propostos_[0], nome);
  EXPECT_EQ(titulos_[0], "Exportar NF-Eletronica no formato XML");
  EXPECT_EQ(testing_support::readFile(pasta_.path() / nome), xml_);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo XML da NF-Eletronica foi exportado com sucesso.");
  // Exactly one entry in the folder: the export leaves no temporary or second file beside the XML.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta_.path()), {}), 1);

  // The folder does not exist, so the file cannot be opened for writing.
  destino_ = pasta_.path() / "nao-existe";
  s_.clear();
  t->ExportaXML();
  // A single box proves that the success text does not follow or precede the error.
  EXPECT_EQ(s_.boxes().size(), 1u);
  // rfind from position 0 matches only a prefix, leaving the rest of the message free.
  EXPECT_EQ(s_.lastText().rfind("Não foi possivel gravar o arquivo", 0), 0u) << s_.lastText();
}

TEST_F(Canceladas, PdfIsStampedAsCancelledAndTheKeyIsCopied) {
  auto t = tela("NF-E");
  t->DBGrid1->selectRow(1);
  destino_ = pasta_.path();
  t->ExportaPDF();
  const auto pdf = pasta_.path() / ("NF-E " + numFiscal_ + " canc " + chave_ + ".pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << s_.lastText();
  EXPECT_EQ(s_.lastText(), "Parabens arquivo PDF da NF-Eletronica foi exportado com sucesso.");
  QProcess p;
  // pdftotext must be installed where the tests run; "-" sends the text to standard output, where
  // the stamp can be searched.
  p.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_TRUE(p.readAllStandardOutput().contains("CANCELADA"));

  t->CopiaChave();
  EXPECT_EQ(copiado_, chave_);
  EXPECT_EQ(s_.lastText(), "Parabens chave memorizada com sucesso na area de transferencia.");
}

// The archived row holds a manifest built here rather than issued, so its protocol can be followed
// from the stored XML to the printed page.
TEST_F(Canceladas, CancelledManifestIsPrintedThroughTheDamdfe) {
  fiscal::mdfe::TRUDaMDFe componente;
  auto& item = componente.Manifestos.Add();
  item.MDFe() = fiscal::mdfe::teste::Manifesto(fiscal::mdfe::moRodoviario);
  // The authorization data goes in before GerarXML, so that the XML stored below is generated with
  // it.
  item.MDFe().procMDFe.cStat = 100;
  item.MDFe().procMDFe.nProt = "935260000001234";
  item.MDFe().procMDFe.dhRecbto = fiscal::mdfe::teste::DH(2026, 12, 16, 9, 20, 0);
  item.GerarXML();
  // Read after GerarXML; the same key is then expected in the file name and on the clipboard.
  const std::string chave = item.NumID();
  canc("MDF-E", "000000123", item.XMLOriginal());
  auto t = tela("MDF-E");
  // The three rows of SetUp are of other kinds, so the manifest is the only one listed.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  destino_ = pasta_.path();
  t->ExportaPDF();
  const auto pdf = pasta_.path() / ("MDF-E 000000123 canc " + chave + ".pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << s_.lastText();
  EXPECT_EQ(s_.lastText(), "Parabens arquivo PDF do MDF-Eletronico foi exportado com sucesso.");
  QProcess p;
  p.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QByteArray texto = p.readAllStandardOutput();
  // The manifest has its own stamp wording, unlike the "CANCELADA" looked for in the NF-e's PDF.
  EXPECT_TRUE(texto.contains("MDF-e CANCELADO")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("AUTO PECAS VORLEN LTDA"));
  EXPECT_TRUE(texto.contains("935260000001234"));

  t->CopiaChave();
  EXPECT_EQ(copiado_, chave);
}

// CF-E gives an empty list and NF-E a selected row whose XML is NULL, so each action meets both
// cases.
TEST_F(Canceladas, NothingHappensWithoutARowOrItsXml) {
  // A valid folder is set, so an empty propostos_ below means that no file name was asked for, not
  // that a dialog was cancelled.
  destino_ = pasta_.path();
  for (const char* tipo : {"CF-E", "NF-E"}) {
    auto t = tela(tipo);
    if (std::string(tipo) == "NF-E") t->DBGrid1->selectRow(0);  // the row stored without XML
    t->ExportaXML();
    t->ExportaPDF();
    t->CopiaChave();
    t->Reimprimir();
  }
  EXPECT_TRUE(propostos_.empty());
  EXPECT_TRUE(copiado_.empty());
  // Not even a warning is shown: the actions return silently.
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
}

}  // namespace
