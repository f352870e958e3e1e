// The fiscal archive lookups: the newest row wins, the checks answer without deleting,
// the caller's delete removes every matching row, and the access key comes from the
// stored document's authorisation protocol.
#include "lib/ArquivosFiscais.h"

#include <gtest/gtest.h>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/template.h"
#include "platform/ui/messages.h"

namespace {

// Appears twice in the documents built below, in the Id attribute and in the protocol's chNFe, so
// only the document without a protocol can show which of the two the key lookup reads.
const std::string kChave = "41260312345678000195650010000003451000003456";

// Without the protocol the document still carries the key in its infNFe Id, so an empty answer for
// it proves the Id is not used as a fallback. The tpAmb element and the XML comment ahead of chNFe
// mean that a lookup taking the first child of infProt would not find the key.
std::string nfeProc(bool comProtocolo) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                  "versao=\"4.00\"><NFe><infNFe Id=\"NFe" + kChave + "\" versao=\"4.00\"><ide><nNF>345</nNF></ide>"
                  "</infNFe></NFe>";
  if (comProtocolo)
    x += "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><!-- autorizado --><chNFe>" + kChave +
         "</chNFe><nProt>141260000012345</nProt><cStat>100</cStat></infProt></protNFe>";
  return x + "</nfeProc>";
}

// Each test gets its own database from the template and a scripted message service that records
// the boxes. s_ must stay declared before in_, which takes a reference to it when constructed and
// is destroyed first.
class Arquivos : public ::testing::Test {
 protected:
  // The tables are registered before schema::tables() is read, since that list is what the
  // template is built from.
  static testing_support::Template modelo() {
    app::RegistraTabelas();
    return {"arquivos_fiscais", schema::tables(), {}};
  }
  db::Connection& c() { return db_.conn(); }
  // The table name is joined into the SQL because a bound parameter cannot stand for an
  // identifier; the values are bound. Every row gets the same Data, so the date cannot tell which
  // row is newest and only insertion order separates them.
  void arquiva(const std::string& tabela, const std::string& docFiscal, const std::string& numFiscal,
               const std::string& xml, const std::string& numOrigem = "000345") {
    c().execute("INSERT INTO " + tabela + " (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) "
                "VALUES ('NC', :pNO, :pDF, :pNF, :pX, '2026-03-02')",
                {{"pNO", numOrigem}, {"pDF", docFiscal}, {"pNF", numFiscal}, {"pX", xml}});
  }
  std::string linhas(const std::string& tabela) {
    return c().query("SELECT COUNT(*) AS n FROM " + tabela)[0]["n"].asString();
  }
  testing_support::TemplateDatabase db_{modelo()};
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

TEST_F(Arquivos, TheLookupsAnswerTheNewestRowOfTheDocument) {
  // The expected answer for 000345 and NFC-E is the second row. The two rows after it are newer
  // but differ in document type or origin number, so a lookup that dropped either condition would
  // return one of them.
  arquiva("tarquivofiscal", "NFC-E", "0", "<tentativa/>");
  arquiva("tarquivofiscal", "NFC-E", "345", "<autorizada/>");
  arquiva("tarquivofiscal", "NF-E", "12", "<outra/>");
  arquiva("tarquivofiscal", "NFC-E", "999", "<outra-venda/>", "000346");
  EXPECT_EQ(lib::RetornaArquivoFiscalDocumento(c(), "tarquivofiscal", "NC", "000345", "NFC-E"), "<autorizada/>");
  EXPECT_EQ(lib::RetornaArquivoFiscal(c(), "tarquivofiscal", "NC", "000345", "NFC-E", "0"), "<tentativa/>");
  EXPECT_EQ(lib::RetornaNumFiscal(c(), "tarquivofiscal", "NC", "000345", "NFC-E"), "345");
  // A document with no row gives an empty string, not an exception.
  EXPECT_EQ(lib::RetornaNumFiscal(c(), "tarquivofiscal", "NC", "000999", "NFC-E"), "");
  EXPECT_EQ(lib::RetornaArquivoFiscal(c(), "tarquivofiscal", "NC", "000345", "CF-E", "345"), "");
  // Only the archive tables are read.
  EXPECT_THROW(lib::RetornaNumFiscal(c(), "tusuario", "NC", "000345", "NFC-E"), std::exception);
}

TEST_F(Arquivos, TheChecksTellANumberedXmlAndNeverDeleteTheUnnumberedOne) {
  // The number counts by its value, not its text: "000000" is zero and so unnumbered, while
  // "000015" is 15 and numbered.
  struct Caso {
    const char* numFiscal;
    bool numerado;
  } casos[] = {{"0", false}, {"000000", false}, {"000015", true}, {"20", true}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.numFiscal);
    // Leaves exactly one row per case, which the count of "1" at the end of the loop relies on.
    c().execute("DELETE FROM tarquivofiscal");
    arquiva("tarquivofiscal", "NF-E", k.numFiscal, "<NFe/>");
    // Here true means that a numbered XML was found. The row is still there after both calls,
    // whichever answer they give.
    EXPECT_EQ(lib::ExcluiArquivoFiscal(c(), "tarquivofiscal", "NC", "000345", "NF-E", k.numFiscal), k.numerado);
    EXPECT_EQ(lib::ExcluiArquivoFiscalDocumento(c(), "tarquivofiscal", "NC", "000345", "NF-E"), k.numerado);
    // An unnumbered row may be the only copy of a document sent and not answered: it stays.
    EXPECT_EQ(linhas("tarquivofiscal"), "1");
  }
  EXPECT_FALSE(lib::ExcluiArquivoFiscalDocumento(c(), "tarquivofiscal", "NC", "000999", "NF-E"));
  arquiva("tarquivofiscal", "NF-E", "ABC", "<NFe/>", "000400");
  // A number that is not numeric is refused with an exception instead of being taken as
  // unnumbered.
  EXPECT_THROW(lib::ExcluiArquivoFiscal(c(), "tarquivofiscal", "NC", "000400", "NF-E", "ABC"), std::exception);
}

TEST_F(Arquivos, TheCallersDeleteRemovesEveryMatchingRowOnly) {
  // Two rows share number 0 and one has 15. Deleting "0" must take both of the first and leave the
  // count at 1, with 15 the only number still found.
  arquiva("tarquivofiscalcanc", "NF-E", "0", "<a/>");
  arquiva("tarquivofiscalcanc", "NF-E", "0", "<b/>");
  arquiva("tarquivofiscalcanc", "NF-E", "15", "<c/>");
  EXPECT_TRUE(lib::ExcluiArquivosFiscais(c(), "tarquivofiscalcanc", "NC", "000345", "NF-E", "0"));
  EXPECT_EQ(linhas("tarquivofiscalcanc"), "1");
  EXPECT_EQ(lib::RetornaNumFiscal(c(), "tarquivofiscalcanc", "NC", "000345", "NF-E"), "15");
}

TEST_F(Arquivos, TheAccessKeyIsTheProtocolsAndAnythingElseIsTheBoxAndEmpty) {
  arquiva("tarquivofiscal", "NFC-E", "345", nfeProc(true));
  EXPECT_EQ(lib::RetornaChaveDocFiscal(c(), "tarquivofiscal", "NC", "000345", "NFC-E"), kChave);
  EXPECT_TRUE(s_.boxes().empty());
  // Stored without its protocol: no key, no box.
  arquiva("tarquivofiscal", "NF-E", "12", nfeProc(false));
  EXPECT_EQ(lib::RetornaChaveDocFiscal(c(), "tarquivofiscal", "NC", "000345", "NF-E"), "");
  EXPECT_TRUE(s_.boxes().empty());
  // No stored XML, or a stored document that is not an NF-e.
  arquiva("tarquivofiscal", "CF-E", "77", "<CFe><infCFe Id=\"CFe" + kChave + "\"/></CFe>");
  // NFS-E has no row at all and CF-E has one with a different root element. Both end in an empty
  // key plus an error box, unlike the missing protocol above, which is silent.
  for (const char* kind : {"NFS-E", "CF-E"}) {
    SCOPED_TRACE(kind);
    // Drops the previous kind's box, so the text found below belongs to this call.
    s_.clear();
    EXPECT_EQ(lib::RetornaChaveDocFiscal(c(), "tarquivofiscal", "NC", "000345", kind), "");
    EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de RetornaChaveDocFiscal.\r\rErro: ")) << s_.lastText();
  }
}

}  // namespace
