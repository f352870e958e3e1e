// Cancelling an NF-e from its XML file against the loopback authority: the local document
// found from the note's numeric code and the kind typed, the event sent once and recorded
// with the note, a note the authority already holds as cancelled recorded without a new
// event, and a wrong kind refused before anything is sent.
#include "app/CancelaNFeXml.h"

#include <gtest/gtest.h>

#include "fiscal/nfe/RUDaNFe.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

TEST(NumeroLocal, TheDocumentNumberIsCharactersThreeToEightOfTheNumericCode) {
  EXPECT_EQ(app::NumeroLocalDoCNF(90000345), "000345");
  EXPECT_EQ(app::NumeroLocalDoCNF(90123456), "123456");
}

class CancelaXml : public BaseFiscal {
 protected:
  // An NF-e of sale 000345 authorised by the authority, as its file on disk.
  std::filesystem::path notaAutorizada() {
    auto& n = amb_.NovaNota(77);
    n.NFe().Ide.cNF = 90000345;
    EXPECT_TRUE(amb_.nfe.Enviar("1", false, true));
    const std::string arquivo = amb_.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto();
    amb_.nfe.NotasFiscais.Clear();
    return arquivo;
  }
  bool cancela(const std::filesystem::path& arquivo, std::initializer_list<const char*> respostas) {
    s_.queueAnswer(ui::Answer::Yes);
    for (const char* r : respostas) s_.queueInput(std::string(r));
    app::PedidoCancelaXml p;
    p.arquivo = arquivo;
    p.imprime = [this](fiscal::TRUDaNFe& n) { impressas_.push_back(n.NotasFiscais[0].NFe().Ide.nNF); };
    p.copia = [](const std::string&) {};
    p.pastaGuarda = guarda_.path();
    return app::CancelaNFeDoXml(c(), amb_.nfe, p);
  }
  std::string linhas() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Justificativa) ORDER "
                 "BY Controle SEPARATOR ';') FROM tarquivofiscalcanc");
  }
  std::vector<int> impressas_;
  testing_support::TempDir guarda_;
};

TEST_F(CancelaXml, TheNoteOfSale000345IsCancelledOnceAndRecordedWithItsEvent) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Data) VALUES ('NC', '000345', '2026-03-02')");
  const auto arquivo = notaAutorizada();
  // A kind that is not the local document's: refused before anything is sent.
  EXPECT_FALSE(cancela(arquivo, {"BC"}));
  EXPECT_TRUE(s_.shownContaining("Erro: Documento local não é valido e ou não foi encontrado relação com o Numero "
                                 "000345"))
      << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 0);

  ASSERT_TRUE(cancela(arquivo, {"NC", "CLIENTE DESISTIU DA COMPRA"})) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(linhas(), "NC|000345|NF-E|000000077|CLIENTE DESISTIU DA COMPRA;NC|000345|EVE-E|000000077|CLIENTE DESISTIU "
                      "DA COMPRA");
  const std::string evento = campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc WHERE DocFiscal = 'EVE-E'");
  EXPECT_NE(evento.find("procEventoNFe"), std::string::npos);
  EXPECT_NE(evento.find("<cStat>135</cStat>"), std::string::npos);
  EXPECT_EQ(impressas_, std::vector<int>{77});

  // Already cancelled at the authority: recorded and printed, no second event.
  ASSERT_TRUE(cancela(arquivo, {"NC", "CLIENTE DESISTIU DA COMPRA"})) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc WHERE DocFiscal = 'EVE-E'"), "1");
  EXPECT_EQ(impressas_.size(), 2u);
}

}  // namespace
