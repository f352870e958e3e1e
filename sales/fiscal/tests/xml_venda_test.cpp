// A sale's NF-e attached from an XML file issued elsewhere, and its documents saved as
// XML and PDF: the checks that keep a foreign, altered, unauthorised or already stored
// note out, and the files the exports write.
#include <gtest/gtest.h>

#include <fstream>

#include "BaseFiscal.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/ExportacaoXML.h"
#include "sales/fiscal/ImportacaoXML.h"

namespace {

namespace fs = std::filesystem;
using vendas::fiscal::Resultado;

// Replaces the first occurrence only, in its own copy. If de is absent the text comes back
// unchanged, so the test that alters a total would import an intact note and fail visibly.
std::string substitui(std::string s, const std::string& de, const std::string& para) {
  const auto p = s.find(de);
  if (p != std::string::npos) s.replace(p, de.size(), para);
  return s;
}

// Holds one product, one customer and a temporary folder per test. notaDeFora makes a real
// authorised XML and erases its traces, arquivo puts it on disk and importa attaches it to a sale,
// counting prints instead of printing.
class XMLVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
    cliente_ = clienteFiscal();
  }
  // Paid in full: one item of 100.00 and 100.00 in cash, the total the notes below carry.
  std::string vendaPaga() {
    const auto n = venda(cliente_, {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    return n;
  }
  // An NF-e authorised for a sale of the customer and then known only from its file: the
  // sale's database rows of it are gone (a note issued before the installation).
  std::string notaDeFora() {
    const auto n = vendaPaga();
    s_.queueAnswer(ui::Answer::Yes);
    EXPECT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, n)), Resultado::Emitida) << s_.lastText();
    // Copied out before the next lines delete the row it comes from.
    const std::string xml = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", n, "NF-E")->xml;
    // Both statements act on the whole tables, not just on this sale, so notaDeFora must be called
    // before a test issues or imports any note it wants to keep.
    c().execute("DELETE FROM tarquivofiscal");
    c().execute("UPDATE tvenda SET DocFiscal = NULL, NumFiscal = NULL");
    // Messages and the print count of the issue are dropped, so the test sees only what the import
    // does.
    s_.clear();
    impressoes_ = 0;
    return xml;
  }
  // The stream closes before the path is returned. Binary mode keeps the bytes equal to conteudo,
  // which the comparison of the stored file and the byte-order mark test rely on.
  fs::path arquivo(const std::string& nome, const std::string& conteudo) {
    const fs::path p = dir_.path() / nome;
    std::ofstream(p, std::ios::binary) << conteudo;
    return p;
  }
  bool importa(const std::string& numero, const fs::path& a, int modelo = 55) {
    vendas::fiscal::PedidoImportacao p;
    p.modelo = modelo;
    p.documento = "NC";
    p.numero = numero;
    // Read from the database at each call, so a case that has just changed the customer's number
    // is judged by the new one.
    p.cpfCnpjCliente = campo("SELECT CpfCnpj FROM tcli WHERE Controle = :pC", {{"pC", cliente_}});
    p.arquivo = a;
    p.imprime = [this](fiscal::TRUDaNFe&) { ++impressoes_; };
    return vendas::fiscal::ImportaNotaVenda(c(), amb_.nfe, p);
  }
  std::int64_t produto_ = 0, cliente_ = 0;
  testing_support::TempDir dir_;
};

TEST_F(XMLVenda, AnAuthorisedNoteOfTheCompanyIsAttachedOnceWithItsFileAsRead) {
  const std::string xml = notaDeFora();
  // A different sale from the one the note was issued for, with the same customer and the same
  // total.
  const auto numero = vendaPaga();
  const auto a = arquivo("nota.xml", xml);
  ASSERT_TRUE(importa(numero, a)) << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, ' ', NumFiscal) FROM tvenda WHERE Numero = :pN", {{"pN", numero}}),
            "NF-E 000000042");
  // campo shows a NULL column as "<NULL>", so this asks only that the import filled the field,
  // whatever its text.
  EXPECT_NE(campo("SELECT NaturezaOperacao FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', NumOrigem, DocFiscal, NumFiscal, Total) FROM tarquivofiscal"),
            numero + "|NF-E|000000042|100.00");
  // The archive must hold the file as read, byte for byte, not a version written again from the
  // parsed note.
  EXPECT_EQ(campo("SELECT ArquivoFiscal FROM tarquivofiscal"), testing_support::readFile(a));
  EXPECT_EQ(impressoes_, 1);

  // The same file again, into this sale or another: refused, nothing added.
  const auto outra = vendaPaga();
  // Tried on the sale that already has the note and on one that has none; in both cases the
  // message must name the first sale, where the file is stored.
  for (const auto& n : {numero, outra}) {
    s_.clear();
    EXPECT_FALSE(importa(n, a));
    EXPECT_EQ(s_.lastText(), "Este XML já está armazenado no banco de dados do sistema (venda NC " + numero +
                                 "), por isso não pode ser importado novamente.");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", outra}}), "<NULL>");
}

// A note saved by an editor that writes a UTF-8 byte-order mark is imported as any other.
TEST_F(XMLVenda, ANoteSavedWithAByteOrderMarkIsImported) {
  const std::string xml = notaDeFora();
  const auto numero = vendaPaga();
  // The three bytes of the mark stand before the first '<' of the XML.
  ASSERT_TRUE(importa(numero, arquivo("nota-bom.xml", "\xEF\xBB\xBF" + xml))) << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, ' ', NumFiscal) FROM tvenda WHERE Numero = :pN", {{"pN", numero}}),
            "NF-E 000000042");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
  EXPECT_EQ(impressoes_, 1);
}

TEST_F(XMLVenda, NotesThatAreNotTheSalesAreRefusedAndNothingIsWritten) {
  const std::string xml = notaDeFora();
  const auto numero = vendaPaga();
  // Cuts the signed note out of its envelope, leaving the protocol behind. The 6 is the length of
  // "</NFe>": with the start at 100 and the closing tag at 900, 806 characters are taken.
  const std::string nfe = xml.substr(xml.find("<NFe "), xml.find("</NFe>") + 6 - xml.find("<NFe "));
  // Each file is prepared by a function, run only when its case comes up, because the last two
  // also change the database. Those changes are not undone, so these cases must stay at the end:
  // in the last one the customer differs too, and the company's message is still expected.
  struct Caso {
    const char* nome;
    std::function<fs::path()> prepara;
    int modelo;
    const char* mensagem;
  } casos[] = {
      {"alterado depois de assinado",
       [&] { return arquivo("alterada.xml", substitui(xml, "<vNF>100.00</vNF>", "<vNF>10.00</vNF>")); }, 55,
       "Ação: Tentativa abrir o XML informado.\r\rErro: Falha na validação da assinatura"},
      {"sem protocolo", [&] { return arquivo("sem-protocolo.xml", nfe); }, 55,
       "Ação: Tentativa abrir o XML informado.\r\rErro: o XML não traz o protocolo de autorização desta nota."},
      {"modelo errado", [&] { return arquivo("nota.xml", xml); }, 65,
       "Ação: Tentativa abrir o XML informado.\r\rErro: o XML não é de uma NFC-e (modelo 65)."},
      {"nao e XML", [&] { return arquivo("texto.xml", "isto nao e uma nota"); }, 55,
       "Ação: Tentativa abrir o XML informado."},
      {"outro cliente",
       [&] {
         c().execute("UPDATE tcli SET CpfCnpj = '52998224725' WHERE Controle = :pC", {{"pC", cliente_}});
         return arquivo("nota.xml", xml);
       },
       55, "O CPF e ou CNPJ constante neste XML não é igual ao deste Cliente"},
      {"outra empresa",
       [&] {
         c().execute("UPDATE tempresa SET CNPJ = '11.444.777/0001-61'");
         return arquivo("nota.xml", xml);
       },
       55, "O CPF e ou CNPJ constante neste XML não é igual ao desta empresa"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // Without this, a message shown for an earlier case could satisfy the search below.
    s_.clear();
    EXPECT_FALSE(importa(numero, k.prepara(), k.modelo));
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << s_.lastText();
  }
  // Checked once after all the cases: no refusal may have left a stored file, a document on the
  // sale or a print.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  EXPECT_EQ(impressoes_, 0);
}

class Exportacao : public XMLVenda {
 protected:
  // Unlike notaDeFora, this leaves the note in the database, where the export looks for it.
  std::string vendaComNota() {
    const auto n = vendaPaga();
    s_.queueAnswer(ui::Answer::Yes);
    EXPECT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, n)), Resultado::Emitida) << s_.lastText();
    s_.clear();
    return n;
  }
  // Exports to `nome` in the test folder; the dialog's title and suggestion are kept.
  bool exporta(const std::string& tipo, const std::string& numero, bool pdf, std::optional<std::string> nome) {
    vendas::fiscal::PedidoExportacao p;
    p.tipo = tipo;
    p.documento = "NC";
    p.numero = numero;
    p.pdf = pdf;
    // Stands in for the save dialog: nullopt is a cancelled one. Title and suggestion are kept
    // before nome is looked at, so they are recorded even when the user cancels.
    p.escolhe = [&](const std::string& t, const std::string&, const std::string& s) -> std::optional<std::string> {
      titulo_ = t;
      sugestao_ = s;
      if (!nome) return std::nullopt;
      return (dir_.path() / *nome).string();
    };
    return vendas::fiscal::ExportaDocumentoVenda(c(), p);
  }
  // Sorted because a directory iterator gives no fixed order, and the tests compare whole lists.
  std::vector<std::string> arquivos() const {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir_.path())) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // They hold the last dialog's texts and stay empty until one is opened, which is how a test can
  // tell that no dialog appeared.
  std::string titulo_, sugestao_;
};

TEST_F(Exportacao, NfeXmlAndPdfGoUnderTheChosenNames) {
  const auto numero = vendaComNota();
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
  const std::string chave = vendas::fiscal::ChaveDoXml(a->xml);

  ASSERT_TRUE(exporta("NF-E", numero, false, "nota.xml")) << s_.lastText();
  EXPECT_EQ(titulo_, "Exportar NF-Eletronica no formato XML");
  // The XML suggestion carries its extension; the PDF one, checked further down, does not.
  EXPECT_EQ(sugestao_, "NF-E 000000042 - " + chave + ".xml");
  const std::string gravado = testing_support::readFile(dir_.path() / "nota.xml");
  EXPECT_NE(gravado.find("<nfeProc"), std::string::npos);
  EXPECT_NE(gravado.find("Id=\"NFe" + chave + "\""), std::string::npos);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo XML da NF-Eletronica foi exportado com sucesso.");

  // A PDF name with or without its extension ends in one ".pdf"; the print's own name
  // does not stay behind.
  ASSERT_TRUE(exporta("NF-E", numero, true, "danfe.pdf")) << s_.lastText();
  EXPECT_EQ(sugestao_, "NF-E 000000042 - " + chave);
  ASSERT_TRUE(exporta("NF-E", numero, true, "danfe2")) << s_.lastText();
  // The whole folder is compared, so a "danfe.pdf.pdf" or a leftover file of the print would show
  // up as an extra entry.
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"danfe.pdf", "danfe2.pdf", "nota.xml"}));
  // rfind from position 0 tests only the start, so this asks that the file begin with the PDF
  // signature.
  EXPECT_EQ(testing_support::readFile(dir_.path() / "danfe.pdf").rfind("%PDF", 0), 0u);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo PDF da NF-Eletronica foi exportado com sucesso.");

  // Cancelling the dialog writes nothing; a PDF that cannot take the chosen name says so.
  EXPECT_FALSE(exporta("NF-E", numero, false, std::nullopt));
  // A folder already holding the chosen name makes it impossible to write the file there.
  fs::create_directory(dir_.path() / "pasta.pdf");
  // Needed for the last check: the success message of the earlier exports would otherwise still be
  // found.
  s_.clear();
  EXPECT_FALSE(exporta("NF-E", numero, true, "pasta.pdf"));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de exportar o arquivo PDF.")) << s_.lastText();
  EXPECT_FALSE(s_.shownContaining("Parabens"));
}

TEST_F(Exportacao, ASaleWithoutTheKindDoesNothingAndACfeGetsItsExtension) {
  sat_teste::SATTeste sat;
  // This sale gets a CF-e and no NF-e, so the first export finds nothing of the kind asked for,
  // while the later ones do.
  const auto numero = venda(cliente_, {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  vendas::fiscal::PedidoCFe p;
  p.documento = "NC";
  p.numero = numero;
  p.pastaInstalacao = pasta_;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteCFeVenda(c(), sat.sat, p), Resultado::Emitida) << s_.lastText();

  EXPECT_FALSE(exporta("NF-E", numero, false, "nada.xml"));
  // Still empty means the dialog was never opened. This holds because no export ran earlier in the
  // test.
  EXPECT_TRUE(sugestao_.empty());

  ASSERT_TRUE(exporta("CF-E", numero, false, "cupom")) << s_.lastText();
  EXPECT_EQ(titulo_, "Exportar CF-Eletronico no formato XML");
  // Only the start is compared; the rest of the name is left out of the check.
  EXPECT_EQ(sugestao_.rfind("CF-E 000123 - ", 0), 0u) << sugestao_;
  ASSERT_TRUE(exporta("CF-E", numero, true, "cupom")) << s_.lastText();
  // The same bare name is given twice and each export adds its own extension, so neither
  // overwrites the other.
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"cupom.pdf", "cupom.xml"}));
  EXPECT_NE(testing_support::readFile(dir_.path() / "cupom.xml").find("<CFe>"), std::string::npos);
}

}  // namespace
