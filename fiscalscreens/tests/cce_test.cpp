// Correction letters of a sale's NF-e issued to the loopback authority: the text counted
// and sent as the event's schema allows it (line breaks as blanks, 15 to 1000
// characters), the letters numbered by their order and sent with that sequence, the
// processed event and registration date recorded only for a registered event, and the
// deletion of unsent letters only.
#include <gtest/gtest.h>

#include "sales/fiscal/tests/BaseFiscal.h"
#include "fiscalscreens/CartaCorrecao.h"
#include "fiscalscreens/Referencia.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "platform/testing/caminhos.h"

namespace {

using configfiscal::CartaCCe;
using configfiscal::CartasDaNota;
using configfiscal::EnviaCarta;
using configfiscal::GravaCarta;
using G = configfiscal::Gravacao;

class CartasCorrecao : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    const auto numero = venda(clienteFiscal(), {{produtoFiscal("PASTILHA DE FREIO"), "100.00"}});
    pagamento(numero, "DINHEIRO", "100.00");
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), vendas::fiscal::Resultado::Emitida)
        << s_.lastText();
    s_.clear();
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
    ASSERT_TRUE(a);
    nota_ = {"NC", numero, "NF-E", a->numFiscal, vendas::fiscal::ChaveDoXml(a->xml)};
  }
  configfiscal::EnvioCCe envia(const CartaCCe& k) {
    return EnviaCarta(c(), amb_.nfe, nota_, k, "11.222.333/0001-81", rtl::DateTime{{2026, 3, 9}, {10, 0, 0}});
  }
  // The xCorrecao of the last event request the authority received.
  std::string correcaoEnviada() {
    const auto p = amb_.estado.Pedidos();
    if (p.empty()) return {};
    const auto& d = p.back().dados;
    const auto i = d.find("<xCorrecao>"), f = d.find("</xCorrecao>");
    return i == std::string::npos || f == std::string::npos ? std::string() : d.substr(i + 11, f - i - 11);
  }
  void semErros() {
    for (const auto& e : amb_.estado.Erros()) ADD_FAILURE() << e;
  }
  configfiscal::NotaCCe nota_;
};

TEST_F(CartasCorrecao, TextIsCountedAsTheEventCarriesIt) {
  struct Caso {
    std::string texto;
    G esperado;
  };
  const Caso casos[] = {
      {std::string(14, 'A'), G::Tamanho},
      {std::string(15, 'B'), G::Gravada},
      {"ABCDEFGHIJKLM\r\n", G::Tamanho},          // 13 characters and a line end
      {"ABCDEFG\r\nHIJKLMN", G::Gravada},          // 7 + blank + 7
      {"  \r\n\tCDEFGHIJKLMNO  \r\n", G::Tamanho},  // 13 once trimmed
      {std::string(1000, 'C'), G::Gravada},
      {std::string(1001, 'D'), G::Tamanho},
      {std::string(15, 'B'), G::Repetida},
      {"ABCDEFG HIJKLMN", G::Repetida},            // the same text sent as the two lines above
  };
  for (const auto& k : casos) EXPECT_EQ(GravaCarta(c(), nota_, k.texto), k.esperado) << k.texto.size();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcce"), "3");
  // Kept as typed, each line ended by CR LF.
  EXPECT_EQ(campo("SELECT Correcao FROM tarquivofiscalcce WHERE Correcao LIKE 'ABC%'"), "ABCDEFG\r\nHIJKLMN\r\n");
  // The same text on another note is its own letter.
  auto outra = nota_;
  outra.numero = "999999";
  outra.numFiscal = "000000999";
  EXPECT_EQ(GravaCarta(c(), outra, std::string(15, 'B')), G::Gravada);
}

TEST_F(CartasCorrecao, LettersAreSentInOrderAndRecordedOnceRegistered) {
  ASSERT_EQ(GravaCarta(c(), nota_, "ENDERECO DO DESTINATARIO:\r\nRUA DAS FLORES 100"), G::Gravada);
  auto cartas = CartasDaNota(c(), nota_);
  ASSERT_EQ(cartas.size(), 1u);
  EXPECT_EQ(cartas[0].sequencia, 1);
  EXPECT_FALSE(cartas[0].enviada());

  const auto r1 = envia(cartas[0]);
  ASSERT_TRUE(r1.registrada) << r1.erro;
  EXPECT_EQ(correcaoEnviada(), "ENDERECO DO DESTINATARIO: RUA DAS FLORES 100");
  cartas = CartasDaNota(c(), nota_);
  ASSERT_TRUE(cartas[0].enviada());
  const auto evento = configfiscal::EventoDaCarta(c(), cartas[0].controle);
  ASSERT_TRUE(evento);
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(*evento, testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procEventoNFe_v1.00.xsd",
                                         erros))
      << erros;
  EXPECT_NE(evento->find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
  EXPECT_NE(evento->find("<cStat>135</cStat>"), std::string::npos);
  // The print reads the letter back from the stored event.
  const auto item = configfiscal::ItemDoEventoProcessado(*evento);
  EXPECT_EQ(item.InfEvento.chNFe, nota_.chave);
  EXPECT_EQ(item.InfEvento.nSeqEvento, 1);
  EXPECT_EQ(item.InfEvento.detEvento.xCorrecao, "ENDERECO DO DESTINATARIO: RUA DAS FLORES 100");
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  EXPECT_FALSE(item.RetInfEvento.nProt.empty());
  EXPECT_EQ(rtl::toIsoText(item.RetInfEvento.dhRegEvento.date), cartas[0].data);

  // A second letter is number 2, newest first; once sent the authority has sequence 2.
  ASSERT_EQ(GravaCarta(c(), nota_, "VOLUMES: 2 CAIXAS DE PAPELAO"), G::Gravada);
  cartas = CartasDaNota(c(), nota_);
  ASSERT_EQ(cartas.size(), 2u);
  EXPECT_EQ(cartas[0].sequencia, 2);
  EXPECT_FALSE(cartas[0].enviada());
  EXPECT_EQ(cartas[1].sequencia, 1);
  const auto r2 = envia(cartas[0]);
  ASSERT_TRUE(r2.registrada) << r2.erro;
  EXPECT_NE(configfiscal::EventoDaCarta(c(), cartas[0].controle)->find("<nSeqEvento>2</nSeqEvento>"),
            std::string::npos);
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 2);
  semErros();
}

TEST_F(CartasCorrecao, ARefusedEventLeavesTheLetterUnsent) {
  ASSERT_EQ(GravaCarta(c(), nota_, "PRIMEIRA CORRECAO DO PEDIDO"), G::Gravada);
  ASSERT_TRUE(envia(CartasDaNota(c(), nota_)[0]).registrada);
  ASSERT_EQ(GravaCarta(c(), nota_, "SEGUNDA CORRECAO DO PEDIDO"), G::Gravada);
  // Sent again under the sequence already registered: the authority refuses it (573).
  auto repetida = CartasDaNota(c(), nota_)[0];
  repetida.sequencia = 1;
  const auto r = envia(repetida);
  EXPECT_FALSE(r.registrada);
  EXPECT_EQ(r.erro.rfind("Ocorre", 0), 0u) << r.erro;
  EXPECT_NE(r.erro.find("573"), std::string::npos) << r.erro;
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcce WHERE Data IS NULL AND ArquivoFiscal IS NULL"), "1");
  // Sent with its own number it is registered.
  const auto ok = envia(CartasDaNota(c(), nota_)[0]);
  EXPECT_TRUE(ok.registrada) << ok.erro;
}

// The event runs on a worker thread under the wait screen while the screen repaints; the
// letter is recorded afterwards, only when registered.
TEST_F(CartasCorrecao, TheAuthorityAnswersOffTheScreensThreadUnderTheWaitScreen) {
  ASSERT_EQ(GravaCarta(c(), nota_, "PRIMEIRA CORRECAO DO PEDIDO"), G::Gravada);
  const auto naTela = [&](const CartaCCe& k) {
    TelaQueRepinta tela;
    ui::ScopedService s{tela};
    std::vector<ChamadaAutoridade> chamadas;
    amb_.nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
    const auto r = envia(k);
    amb_.nfe.OnStatusChange = nullptr;
    ConfereChamadasForaDaTela(chamadas, {fiscal::stNFeEvento}, std::this_thread::get_id());
    EXPECT_EQ(tela.waitMessages(), std::vector<std::string>{"Enviando carta de correção aguarde..."});
    EXPECT_EQ(tela.openWaitScreens(), 0);
    return r;
  };
  const auto registrada = naTela(CartasDaNota(c(), nota_)[0]);
  ASSERT_TRUE(registrada.registrada) << registrada.erro;
  EXPECT_NE(configfiscal::EventoDaCarta(c(), CartasDaNota(c(), nota_)[0].controle)->find("<cStat>135</cStat>"),
            std::string::npos);
  // Refused (573, a sequence registered already): the new letter stays unsent.
  ASSERT_EQ(GravaCarta(c(), nota_, "SEGUNDA CORRECAO DO PEDIDO"), G::Gravada);
  auto repetida = CartasDaNota(c(), nota_)[0];
  repetida.sequencia = 1;
  const auto recusada = naTela(repetida);
  EXPECT_FALSE(recusada.registrada);
  EXPECT_NE(recusada.erro.find("573"), std::string::npos) << recusada.erro;
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcce WHERE Data IS NULL AND ArquivoFiscal IS NULL"), "1");
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 2);
}

TEST_F(CartasCorrecao, OnlyUnsentLettersAreDeletedAndTheNextTakesTheFreedNumber) {
  ASSERT_EQ(GravaCarta(c(), nota_, "PRIMEIRA CORRECAO DO PEDIDO"), G::Gravada);
  const auto primeira = CartasDaNota(c(), nota_)[0];
  ASSERT_TRUE(envia(primeira).registrada);
  EXPECT_FALSE(configfiscal::ExcluiCarta(c(), nota_, primeira.controle));
  ASSERT_EQ(GravaCarta(c(), nota_, "SEGUNDA CORRECAO DO PEDIDO"), G::Gravada);
  const auto segunda = CartasDaNota(c(), nota_)[0];
  EXPECT_TRUE(configfiscal::ExcluiCarta(c(), nota_, segunda.controle));
  auto cartas = CartasDaNota(c(), nota_);
  ASSERT_EQ(cartas.size(), 1u);
  EXPECT_EQ(cartas[0].controle, primeira.controle);
  EXPECT_TRUE(cartas[0].enviada());
  ASSERT_EQ(GravaCarta(c(), nota_, "TERCEIRA CORRECAO DO PEDIDO"), G::Gravada);
  cartas = CartasDaNota(c(), nota_);
  EXPECT_EQ(cartas[0].sequencia, 2);
  EXPECT_EQ(configfiscal::NomeArquivoCarta(2, nota_.numFiscal, nota_.chave),
            "CC-E 02 " + nota_.numFiscal + " - " + nota_.chave);
}

}  // namespace

namespace {

// A sale referring to an earlier NF-e by its key: the reference kept in the sale's 44
// characters and carried by the sale's NF-e, which the authority accepts.
TEST_F(CartasCorrecao, ASalesNFeCarriesTheReferencedKey) {
  const auto numero = venda(clienteFiscal(), {{produtoFiscal("DISCO DE FREIO"), "80.00"}});
  pagamento(numero, "DINHEIRO", "80.00");
  ASSERT_EQ(configfiscal::GravaReferencia(c(), configfiscal::OrigemReferencia::Venda, "NC", numero, "NF-E", nota_.chave),
            configfiscal::ResultadoReferencia::Gravada);
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), vendas::fiscal::Resultado::Emitida)
      << s_.lastText();
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
  ASSERT_TRUE(a);
  EXPECT_NE(a->xml.find("<refNFe>" + nota_.chave + "</refNFe>"), std::string::npos);
  semErros();
}

}  // namespace
