// Voiding a range of NF-e and NFC-e numbers against the loopback authority: the record of
// the range, its justification cut to the column, the prompts that end it, a number that
// is not one, and a record that cannot be written keeping the XML in a file it names.
#include "app/InutilizaNumeracao.h"

#include <gtest/gtest.h>

#include <thread>

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

TEST(LinhaInutilizacao, TheRangeIsPaddedAndTheJustificationCutToFiftyCharacters) {
  struct Caso {
    const char *inicial, *final_, *justificativa, *numOrigem, *numFiscal, *gravada;
  } casos[] = {
      {"15", "20", "NUMERACAO PULADA", "000015", "000000020", "NUMERACAO PULADA [Inutilizado de 15 até 20]"},
      // Forty characters keep only the beginning of the bracket.
      {"15", "20", "JUSTIFICATIVA COM QUARENTA CARACTERES XX", "000015", "000000020",
       "JUSTIFICATIVA COM QUARENTA CARACTERES XX [Inutiliz"},
      {"000007", "1234567", "SALTO DE NUMERACAO NA EMISSAO", "000007", "001234567",
       "SALTO DE NUMERACAO NA EMISSAO [Inutilizado de 0000"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.justificativa);
    const auto l = app::LinhaDaInutilizacao(k.inicial, k.final_, k.justificativa);
    EXPECT_EQ(l.numOrigem, k.numOrigem);
    EXPECT_EQ(l.numFiscal, k.numFiscal);
    EXPECT_EQ(l.justificativa, k.gravada);
  }
}

class Inutilizacao : public BaseFiscal {
 protected:
  bool inutiliza(int modelo, std::initializer_list<const char*> respostas) {
    s_.queueAnswer(ui::Answer::Yes);
    for (const char* r : respostas) s_.queueInput(r ? std::optional<std::string>(r) : std::nullopt);
    app::PedidoInutilizacao p;
    p.modelo = modelo;
    p.imprime = [this](fiscal::TRUDaNFe& n) { impressos_.push_back(n.WebServices().Inutilizacao.XML_ProcInutNFe); };
    p.pastaGuarda = guarda_.path() / "Inutilizacao";
    return app::InutilizaNumeracao(c(), amb_.nfe, p);
  }
  std::string linha() {
    return campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Justificativa, Data) FROM "
                 "tarquivofiscalcanc ORDER BY Controle DESC LIMIT 1");
  }
  std::vector<std::string> impressos_;
  testing_support::TempDir guarda_;
};

TEST_F(Inutilizacao, TheVoidedRangeIsRecordedWithItsProcessedXmlAndPrinted) {
  ASSERT_TRUE(inutiliza(55, {"15", "20", "NUMERACAO PULADA POR FALHA"})) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 1);
  // The justification with its bracket is cut to the column's fifty characters.
  EXPECT_EQ(linha(), "INU|000015|NF-E|000000020|NUMERACAO PULADA POR FALHA [Inutilizado de 15 até |" +
                         rtl::FormatDateTime("yyyy-mm-dd", rtl::Date::today()));
  const std::string xml = campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc");
  EXPECT_NE(xml.find("ProcInutNFe"), std::string::npos) << xml.substr(0, 200);
  EXPECT_NE(xml.find("<cStat>102</cStat>"), std::string::npos);
  ASSERT_EQ(impressos_.size(), 1u);
  EXPECT_EQ(impressos_[0], xml);
  const std::vector<std::string> rotulos = {"Número Inicial", "Número Final", "Justificativa"};
  ASSERT_EQ(s_.inputs().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s_.inputs()[i].title, "WebServices Inutilização ");
    EXPECT_EQ(s_.inputs()[i].label, rotulos[i]);
  }
  // The NFC-e range goes as model 65 and is recorded as such.
  ASSERT_TRUE(inutiliza(65, {"7", "9", "NUMERACAO PULADA NA NFC-E"})) << s_.lastText();
  EXPECT_EQ(linha().substr(0, 27), "INU|000007|NFC-E|000000009|");
  EXPECT_NE(campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc WHERE DocFiscal = 'NFC-E'").find("<mod>65</mod>"),
            std::string::npos);
}

TEST_F(Inutilizacao, AGivenUpPromptOrANumberThatIsNotOneSendsAndRecordsNothing) {
  EXPECT_FALSE(inutiliza(55, {"15", nullptr}));
  EXPECT_FALSE(inutiliza(55, {"15", "vinte", "NUMERACAO PULADA POR FALHA"}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de inutilização da numeração de NF-e.\r\rErro Excessão: "))
      << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("\r\rCodigo do Status: "));
  // A justification under 15 characters is refused before anything is sent, said the same way.
  s_.clear();
  EXPECT_FALSE(inutiliza(55, {"15", "20", "CURTA"}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de inutilização da numeração de NF-e.")) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_TRUE(impressos_.empty());
}

TEST_F(Inutilizacao, ARecordThatCannotBeWrittenKeepsTheXmlInTheFileTheBoxNames) {
  // Another workstation holds the archive table while this one waits at most a second.
  db::Connection outra;
  outra.connect(db_.params());
  outra.execute("LOCK TABLES tarquivofiscalcanc WRITE");
  c().execute("SET SESSION lock_wait_timeout = 1");
  ASSERT_TRUE(inutiliza(55, {"30", "31", "NUMERACAO PULADA POR FALHA"}));
  outra.execute("UNLOCK TABLES");
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  const auto arquivo = guarda_.path() / "Inutilizacao" / "INU-NF-E-000030-000000031-procInutNFe.xml";
  EXPECT_TRUE(s_.shownContaining("inutilização realizada com sucesso, porem não foi possivel armazenar o arquivo XML "
                                 "no banco de dados."));
  EXPECT_TRUE(s_.shownContaining("O arquivo XML foi guardado em: " + arquivo.string())) << s_.lastText();
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  const std::string xml = testing_support::readFile(arquivo);
  EXPECT_NE(xml.find("<cStat>102</cStat>"), std::string::npos);
  ASSERT_EQ(impressos_.size(), 1u);  // the voiding still prints
}

}  // namespace
