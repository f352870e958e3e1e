// A sale's NF-e and NFC-e issued against the loopback authorities: the numbers, the
// record in one transaction only on an authorising answer, the reprint, the retry that
// records a note the authority already holds without sending it again, and the stops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "BaseFiscal.h"
#include "fiscal/util/ValidadorSchema.h"
#include "lib/Bloqueio.h"
#include "lib/text_helpers.h"
#include "platform/testing/template.h"
#include "fiscal/nfe/tests/RegrasAutoridade.h"
#include "sales/ExcluiVenda.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "platform/testing/caminhos.h"

namespace {

using vendas::fiscal::EmiteNotaVenda;
using vendas::fiscal::Resultado;

// A click on `b` as the window system delivers it: sent at once, or posted to come later.
void Clica(QPushButton* b, bool posta) {
  const QPointF meio(b->width() / 2.0, b->height() / 2.0);
  for (auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    auto e = std::make_unique<QMouseEvent>(tipo, meio, b->mapToGlobal(meio), Qt::LeftButton,
                                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                           Qt::NoModifier);
    if (posta)
      QCoreApplication::postEvent(b, e.release());
    else
      QCoreApplication::sendEvent(b, e.get());
  }
}

class EmissaoNota : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
  }
  std::string vendaPaga(const char* total = "100.00") {
    const auto n = venda(clienteFiscal(), {{produto_, total}});
    pagamento(n, "DINHEIRO", total);
    return n;
  }
  Resultado emite(int modelo, const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);  // the confirmation; the e-mail question keeps its default No
    return EmiteNotaVenda(c(), amb_.nfe, pedido(modelo, numero));
  }
  // The authority authorises the next note, but neither its answer nor the queries after
  // it arrive.
  void autorizaSemResposta() {
    amb_.estado.ProcessarAntesDeFalhar = true;
    amb_.estado.FalharProximas("NFeAutorizacao4", fiscal_teste::Falha::Http500, 1);
    amb_.estado.Decisao = [this](const std::string&, int) {
      amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Http500, 20);
      return 100;
    };
  }
  std::string schemaProc(int modelo) const {
    (void)modelo;
    return testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procNFe_v4.00.xsd";
  }
  std::int64_t produto_ = 0;
};

TEST_F(EmissaoNota, NfeTakesTheNextNumberAndIsRecordedWithItsArchiveAndCounter) {
  const auto numero = vendaPaga();
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "42");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "NF-E");
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "000000042");
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "000000042");
  EXPECT_EQ(campo("SELECT Total FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "100.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_NE(campo("SELECT NaturezaOperacao FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  EXPECT_EQ(impressoes_, 1);
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];

  // The archived document is the authorised note with its protocol, valid as such.
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
  ASSERT_TRUE(a);
  fiscal::TSchemaXML schema(schemaProc(55));
  std::string erros;
  EXPECT_TRUE(schema.Validar(a->xml, erros)) << erros;
  EXPECT_NE(a->xml.find("<cStat>100</cStat>"), std::string::npos);
  const std::string chave = vendas::fiscal::ChaveDoXml(a->xml);
  EXPECT_EQ(amb_.estado.Autorizacoes()[chave], 1);
  // The key's numeric code is not drawn from the sale number.
  EXPECT_NE(chave.substr(35, 8), "9" + lib::CompletaZeros(numero, 7));

  // A second click reprints the stored note: nothing asked, sent or written.
  s_.clear();
  EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(impressoes_, 2);
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
}

TEST_F(EmissaoNota, ASaleWithAnotherDocumentBecomesMixed) {
  const auto numero = vendaPaga();
  c().execute("UPDATE tvenda SET DocFiscal = 'NFS-E', NumFiscal = '000007' WHERE Numero = :pN", {{"pN", numero}});
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "MIXTO");
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "NFS-E NF-E");
  // The NFC-e next to it makes a third kind.
  s_.queueInput(std::string());
  ASSERT_EQ(emite(65, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "NFS-E NF-E NFC-E");
  EXPECT_EQ(emite(55, numero), Resultado::Reimpressa);
}

TEST_F(EmissaoNota, ARefusedNoteRecordsNothingAndKeepsItsNumberForTheSale) {
  amb_.estado.Decisao = [](const std::string&, int) { return 539; };
  const auto numero = vendaPaga();
  EXPECT_EQ(emite(55, numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de emissão de NF-e Venda.")) << s_.lastText();
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "41");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT Numero FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", numero}}), "42");
  EXPECT_EQ(impressoes_, 0);
  // Another sale does not take the number the first one holds.
  amb_.estado.Decisao = nullptr;
  const auto outra = vendaPaga();
  ASSERT_EQ(emite(55, outra), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", outra}}), "000000043");
  // The first sale's retry issues under its own number; the counter stays at the highest.
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "000000042");
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "43");
}

TEST_F(EmissaoNota, ANoteAuthorisedButNotRecordedIsRecordedByTheNextAttemptWithoutASecondSend) {
  const auto numero = vendaPaga();
  autorizaSemResposta();
  EXPECT_EQ(emite(55, numero), Resultado::Parada);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  ASSERT_EQ(amb_.estado.Autorizacoes().size(), 1u);

  amb_.estado.Decisao = nullptr;
  amb_.estado.ProcessarAntesDeFalhar = false;
  amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Nenhuma, 0);
  const int envios = amb_.estado.Contar("NFeAutorizacao4");
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  EXPECT_EQ(amb_.estado.Autorizacoes().begin()->second, 1);
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "000000042");
}

TEST_F(EmissaoNota, StopsBeforeSendingLeaveNoTrace) {
  struct Caso {
    const char* nome;
    std::function<std::string()> prepara;
    const char* mensagem;
  } casos[] = {
      {"sem pagamento", [&] { return venda(clienteFiscal(), {{produto_, "10.00"}}); },
       "É obrigatorio informar a forma de pagamento."},
      {"bloqueada",
       [&] {
         const auto n = vendaPaga();
         c().execute("UPDATE tvenda SET Edit = 'A' WHERE Numero = :pN", {{"pN", n}});
         return n;
       },
       "Esta venda esta sendo alterada por outro usuario."},
      {"so servicos",
       [&] {
         const auto s = produtoFiscal("MAO DE OBRA", "0107", "09 - SERVICOS");
         const auto n = venda(clienteFiscal(), {{s, "10.00", "0", "09"}});
         pagamento(n, "DINHEIRO", "10.00");
         return n;
       },
       "Não existe nenhum produto lançado nesta venda."},
      {"sem tabela IBPT",
       [&] {
         c().execute("UPDATE tconf SET IBPTax = '99.9.Z'");
         return vendaPaga();
       },
       "Ação: Tentativa de localizar o arquivo do IBPT."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    const auto numero = k.prepara();
    s_.clear();
    EXPECT_EQ(emite(55, numero), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << s_.lastText();
    EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  }
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "41");
  // No stopped sale holds a number.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
}

TEST_F(EmissaoNota, NfceIsSentAtOnceAndItsNumberAndArchiveFollowItsOwnCounter) {
  const auto numero = vendaPaga("19.00");
  ASSERT_EQ(emite(65, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT Numero FROM tnfce WHERE Controle = 1"), "42");
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "41");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "NFC-E");
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFC-E");
  ASSERT_TRUE(a);
  fiscal::TSchemaXML schema(schemaProc(65));
  std::string erros;
  EXPECT_TRUE(schema.Validar(a->xml, erros)) << erros;
  EXPECT_NE(a->xml.find("<mod>65</mod>"), std::string::npos);
  EXPECT_NE(a->xml.find("<qrCode>"), std::string::npos);
  EXPECT_EQ(amb_.estado.Contar("NFeRetAutorizacao4"), 0);  // synchronous
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];
}

}  // namespace

namespace {

// Two workstations issue at once: different sales take different numbers; the same sale
// gets one note.
TEST_F(EmissaoNota, TwoWorkstationsAtOnceNeverShareANumberNorIssueASaleTwice) {
  const auto a = vendaPaga(), b = vendaPaga();
  for (int i = 0; i < 8; ++i) s_.queueAnswer(ui::Answer::Yes);
  // Each workstation with its own connection and component.
  auto estacao = [&](vendas::fiscal::PedidoNota p, const std::string& pastaBase, Resultado& r) {
    db::Connection conn;
    conn.connect(db_.params());
    fiscal::TRUDaNFe nfe;
    fiscal_teste::AmbienteNFe::Configurar(nfe, amb_.inst.dir / pastaBase);
    nfe.Aguardar = [](unsigned) {};
    p.imprime = nullptr;
    r = EmiteNotaVenda(conn, nfe, p);
  };
  Resultado ra{}, rb{};
  std::thread t1(estacao, pedido(55, a), "e1", std::ref(ra)), t2(estacao, pedido(55, b), "e2", std::ref(rb));
  t1.join();
  t2.join();
  EXPECT_EQ(ra, Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(rb, Resultado::Emitida) << s_.lastText();
  const auto na = campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", a}});
  const auto nb = campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", b}});
  EXPECT_NE(na, nb);
  EXPECT_EQ(std::set<std::string>({na, nb}), (std::set<std::string>{"000000042", "000000043"}));
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "43");

  const auto c1 = vendaPaga();
  Resultado r1{}, r2{};
  std::thread t3(estacao, pedido(55, c1), "e3", std::ref(r1)), t4(estacao, pedido(55, c1), "e4", std::ref(r2));
  t3.join();
  t4.join();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", c1}}), "1");
  EXPECT_EQ(int(r1 == Resultado::Emitida) + int(r2 == Resultado::Emitida), 1);
  for (const auto& [chave, vezes] : amb_.estado.Autorizacoes()) EXPECT_EQ(vezes, 1) << chave;
}

// While one workstation's confirmation is open, another issues and records the same
// sale's note: the first, once it holds the sale, reprints that note and sends nothing.
TEST_F(EmissaoNota, ANoteRecordedByAnotherWorkstationDuringTheQuestionIsNotIssuedAgain) {
  const auto numero = vendaPaga();
  auto outra = pedido(65, numero);
  outra.perguntar = false;
  bool emitidaPelaOutra = false;
  s_.onBox = [&](const ui::Box& b) {
    if (emitidaPelaOutra || b.text.find("Modelo 65") == std::string::npos) return;
    emitidaPelaOutra = true;
    db::Connection conn;
    conn.connect(db_.params());
    fiscal::TRUDaNFe nfe;
    fiscal_teste::AmbienteNFe::Configurar(nfe, amb_.inst.dir / "outra");
    EXPECT_EQ(EmiteNotaVenda(conn, nfe, outra), Resultado::Emitida);
  };
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(65, numero)), Resultado::Reimpressa) << s_.lastText();
  s_.onBox = nullptr;
  ASSERT_TRUE(emitidaPelaOutra);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
}

// The status query, the send and (NF-e) the receipt queries run on a worker thread under
// the wait screen while the screen repaints; the note is recorded once, on the screen's
// connection.
TEST_F(EmissaoNota, TheAuthorityAnswersOffTheScreensThreadUnderTheWaitScreen) {
  struct Caso {
    int modelo;
    std::vector<int> servicos;
    std::vector<std::string> esperas;
  };
  const Caso casos[] = {
      {55,
       {fiscal::stNFeConsulta, fiscal::stNFeRecepcao, fiscal::stNFeRetRecepcao},
       {"Consultando NF-e junto a SEFAZ aguarde...", "Enviando NF-e para a SEFAZ aguarde..."}},
      {65,
       {fiscal::stNFeConsulta, fiscal::stNFeRecepcao},
       {"Consultando NFC-e junto a SEFAZ aguarde...", "Enviando NFC-e para a SEFAZ aguarde..."}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.modelo);
    const auto numero = vendaPaga();
    TelaQueRepinta tela;
    ui::ScopedService naTela{tela};
    const auto threadDaTela = std::this_thread::get_id();
    std::vector<ChamadaAutoridade> chamadas;
    std::vector<std::thread::id> threadsDasEsperas;
    amb_.nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
    amb_.nfe.Aguardar = [&](unsigned) { threadsDasEsperas.push_back(std::this_thread::get_id()); };
    tela.queueAnswer(ui::Answer::Yes);
    tela.queueInput(std::string());  // the NFC-e's optional CPF
    ASSERT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(caso.modelo, numero)), Resultado::Emitida) << tela.lastText();
    amb_.nfe.OnStatusChange = nullptr;

    ConfereChamadasForaDaTela(chamadas, caso.servicos, threadDaTela);
    for (const auto& t : threadsDasEsperas) EXPECT_NE(t, threadDaTela);
    EXPECT_EQ(tela.waitMessages(), caso.esperas);
    EXPECT_EQ(tela.openWaitScreens(), 0);
    // Recorded once, by the screen's connection after the answer.
    const char* tipo = caso.modelo == 65 ? "NFC-E" : "NF-E";
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
    EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), tipo);
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, tipo);
    ASSERT_TRUE(a);
    EXPECT_EQ(amb_.estado.Autorizacoes()[vendas::fiscal::ChaveDoXml(a->xml)], 1);
  }
  amb_.nfe.Aguardar = [this](unsigned ms) { amb_.esperas.push_back(ms); };
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 2);
}

// The user clicks the sale screen's "Emitir" again while the authority receives the note:
// the screen repaints, yet neither that click nor one still queued when the answer comes
// starts a second issue; one note is sent and recorded.
TEST_F(EmissaoNota, ASecondClickDuringTheAuthoritysAnswerStartsNothing) {
  const auto numero = vendaPaga();
  struct Tela : TelaQueRepinta {
    std::atomic<bool> enviando{false};
    std::function<void()> duranteEnvio;
    void processEvents() override {
      TelaQueRepinta::processEvents();
      if (enviando && duranteEnvio) std::exchange(duranteEnvio, nullptr)();
      QApplication::processEvents();
    }
  } tela;
  ui::ScopedService naTela{tela};
  QWidget janela;
  auto* emitir = new QPushButton("Emitir &NF-e", &janela);
  emitir->setObjectName("BotaoNFe");
  emitir->resize(120, 30);
  std::vector<Resultado> resultados;
  QObject::connect(emitir, &QPushButton::clicked, [&] {
    tela.queueAnswer(ui::Answer::Yes);
    resultados.push_back(EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)));
  });
  janela.show();
  bool repintouNoEnvio = false;
  amb_.nfe.OnStatusChange = [&](fiscal::TStatusRUDaNFe st) {
    if (st != fiscal::stNFeRecepcao || tela.enviando) return;
    tela.enviando = true;
    repintouNoEnvio = tela.repintaDurante() && tela.repintaDurante();
  };
  tela.duranteEnvio = [&] {
    Clica(emitir, false);
    Clica(emitir, true);
  };

  Clica(emitir, false);
  QApplication::processEvents();
  amb_.nfe.OnStatusChange = nullptr;

  EXPECT_TRUE(repintouNoEnvio);
  EXPECT_FALSE(tela.duranteEnvio);  // the second click was made during the send
  EXPECT_EQ(resultados, std::vector<Resultado>{Resultado::Emitida}) << tela.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
}

TEST_F(EmissaoNota, NfceOfGoodsAndServicesCarriesTheServicesAsIssqnItemsAndEveryPayment) {
  const auto s = produtoFiscal("TROCA DE OLEO", "0107", "09 - SERVICOS");
  const auto numero = venda(clienteFiscal(), {{produto_, "20.00"}, {produto_, "30.00"}, {s, "15.00", "0", "09"}});
  pagamento(numero, "DINHEIRO", "40.00");
  pagamento(numero, "CARTAO DE CREDITO", "25.00");
  auto p = pedido(65, numero);
  p.servicosComoItens = true;
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string());
  ASSERT_EQ(EmiteNotaVenda(c(), amb_.nfe, p), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(s_.boxes().front().box.text,
            "Voce tem certeza que deseja Gerar a Nota Fiscal do Conumidor Eletronica (Modelo 65)?");
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFC-E");
  ASSERT_TRUE(a);
  amb_.nfe.NotasFiscais.Clear();
  ASSERT_EQ(amb_.nfe.NotasFiscais.LoadFromString(a->xml), 1);
  const fiscal::TNFe& n = amb_.nfe.NotasFiscais[0].NFe();
  ASSERT_EQ(n.Det.Count(), 3u);
  EXPECT_EQ(n.Det[2].Imposto.ISSQN.vBC, *rtl::Decimal::parsePlain("15.00"));
  EXPECT_EQ(n.Total.ISSQNtot.vServ, *rtl::Decimal::parsePlain("15.00"));
  EXPECT_EQ(n.Total.ICMSTot.vNF, *rtl::Decimal::parsePlain("65.00"));
  ASSERT_EQ(n.pag.Count(), 2u);
  EXPECT_EQ(n.pag[0].vPag, *rtl::Decimal::parsePlain("40.00"));
  EXPECT_EQ(n.pag[1].tPag, fiscal::fpCartaoCredito);
  EXPECT_EQ(campo("SELECT Total FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "65.00");
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];

  // Without goods there is nothing to issue.
  const auto soServico = venda(clienteFiscal(), {{s, "15.00", "0", "09"}});
  pagamento(soServico, "DINHEIRO", "15.00");
  auto q = pedido(65, soServico);
  q.servicosComoItens = true;
  s_.clear();
  EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, q), Resultado::Parada);
  EXPECT_EQ(s_.lastText(), "Não existe nenhum produto lançado nesta venda.");
}

// A refusal is a definite outcome: the retry, minutes or days later, is a new document
// under the same number, with its own moment and numeric code; a note sent without an
// answer keeps both (the authority may hold it).
TEST_F(EmissaoNota, ARetryAfterARefusalTakesANewMomentAndCodeUnderTheSameNumber) {
  struct Caso {
    int modelo;
    std::chrono::minutes depois;
  } casos[] = {{65, std::chrono::minutes{10}}, {55, std::chrono::minutes{2 * 24 * 60}}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.modelo);
    const auto numero = vendaPaga();
    // Shop time (São Paulo) and the authority's clock at the same instant.
    auto em = [&](std::chrono::minutes m) {
      const auto utc = fiscal_teste::MomentoDoTexto("2026-12-18T10:00:00-03:00") + m;
      amb_.Relogio([utc] { return utc + std::chrono::seconds{20}; });
      auto p = pedido(k.modelo, numero);
      const auto total = std::chrono::duration_cast<std::chrono::minutes>(m).count();
      p.agora = rtl::DateTime{rtl::Date{2026, 12, 18}.addDays(static_cast<int>(total / 1440)),
                              rtl::Time{static_cast<int>(10 + (total % 1440) / 60), static_cast<int>(total % 60), 0, 0}};
      return p;
    };
    amb_.estado.Decisao = [](const std::string&, int) { return 225; };  // a schema fault the authority finds
    s_.queueAnswer(ui::Answer::Yes);
    if (k.modelo == 65) s_.queueInput(std::string());
    EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, em(std::chrono::minutes{0})), Resultado::Parada);
    std::string primeira;
    for (const auto& pedido : amb_.estado.Pedidos())
      if (pedido.servico == "NFeAutorizacao4") primeira = pedido.dados;
    amb_.estado.Decisao = nullptr;
    s_.queueAnswer(ui::Answer::Yes);
    if (k.modelo == 65) s_.queueInput(std::string());
    ASSERT_EQ(EmiteNotaVenda(c(), amb_.nfe, em(k.depois)), Resultado::Emitida) << s_.lastText();
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, k.modelo == 65 ? "NFC-E" : "NF-E");
    ASSERT_TRUE(a);
    auto campoXml = [](const std::string& x, const std::string& t) {
      const auto i = x.find("<" + t + ">");
      return x.substr(i + t.size() + 2, x.find("</" + t + ">", i) - i - t.size() - 2);
    };
    EXPECT_EQ(campoXml(a->xml, "nNF"), campoXml(primeira, "nNF"));
    EXPECT_NE(campoXml(a->xml, "cNF"), campoXml(primeira, "cNF"));
    EXPECT_NE(campoXml(a->xml, "dhEmi"), campoXml(primeira, "dhEmi"));
    for (const auto& e : amb_.estado.Erros()) ADD_FAILURE() << e;
  }
}

// A denial is the number's outcome: the processed note with the denial is stored, the
// number's reservation ends and it is never sent again; the sale says why.
TEST_F(EmissaoNota, ADeniedNoteIsStoredAndItsNumberNeverSentAgain) {
  for (const int modelo : {55, 65}) {
    SCOPED_TRACE(modelo);
    const auto numero = vendaPaga();
    amb_.estado.DestinatariosIrregulares = {"11144477735"};
    s_.clear();
    s_.queueAnswer(ui::Answer::Yes);
    if (modelo == 65) s_.queueInput(std::string());
    EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(modelo, numero)), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining("desta venda foi denegada pela SEFAZ: 302 - Uso Denegado")) << s_.lastText();
    const char* kind = modelo == 65 ? "NFC-D" : "NFE-D";
    const auto arq = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, kind);
    ASSERT_TRUE(arq);
    EXPECT_NE(arq->xml.find("<nfeProc"), std::string::npos);
    EXPECT_NE(arq->xml.find("<cStat>302</cStat>"), std::string::npos);
    fiscal::TSchemaXML schema(schemaProc(modelo));
    std::string erros;
    EXPECT_TRUE(schema.Validar(arq->xml, erros)) << erros;
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
    EXPECT_EQ(campo(std::string("SELECT Numero FROM ") + (modelo == 65 ? "tnfce" : "tnfe") + " WHERE Controle = 1"),
              arq->numFiscal.substr(arq->numFiscal.find_first_not_of('0')));
    EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
    // The next click sends nothing and says why.
    amb_.estado.DestinatariosIrregulares.clear();
    const int envios = amb_.estado.Contar("NFeAutorizacao4");
    s_.clear();
    EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(modelo, numero)), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining("foi denegada pela SEFAZ: 302")) << s_.lastText();
    EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  }
}

// While the sale holds the number of a note sent without an answer, the sale can be
// neither altered nor deleted: the retry rebuilds the very document the authority holds.
TEST_F(EmissaoNota, ASaleHoldingAReservedNumberCanBeNeitherAlteredNorDeleted) {
  const auto numero = vendaPaga();
  autorizaSemResposta();
  EXPECT_EQ(emite(55, numero), Resultado::Parada);
  const std::string texto =
      "Esta venda possui o numero 42 de NF-e reservado e não pode ser %s. Conclua a emissão da nota ou inutilize o "
      "numero reservado.";
  auto com = [&](const char* acao) {
    std::string t = texto;
    return t.replace(t.find("%s"), 2, acao);
  };
  EXPECT_EQ(vendas::RecusaAlteracaoVenda(c(), "NC", numero, 1, 1, true).value_or(""), com("alterada"));
  EXPECT_EQ(vendas::RecusaExclusaoVenda(c(), "NC", numero, 1, 1, true).value_or(""), com("excluida"));

  // The retry records the authorised note; then the sale is refused for its document.
  amb_.estado.Decisao = nullptr;
  amb_.estado.ProcessarAntesDeFalhar = false;
  amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Nenhuma, 0);
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(vendas::RecusaAlteracaoVenda(c(), "NC", numero, 1, 1, true).value_or(""),
            "Esta venda possui documento fiscal emitido e não pode ser alterada.");
}

// What changes in the registries after a note went out without an answer (the customer's
// address, the product's name, the company's phone) never reaches the retry: it sends and
// records the very bytes the authority authorised, with their protocol.
TEST_F(EmissaoNota, ARetryAfterAnUnansweredSendRecordsTheBytesThatWentOut) {
  const auto numero = vendaPaga();
  autorizaSemResposta();
  EXPECT_EQ(emite(55, numero), Resultado::Parada);
  std::string enviada;
  for (const auto& r : amb_.estado.Pedidos())
    if (r.servico == "NFeAutorizacao4") enviada = r.dados;
  const auto inicio = enviada.find("<NFe"), fim = enviada.find("</NFe>");
  ASSERT_TRUE(inicio != std::string::npos && fim != std::string::npos) << enviada;
  enviada = enviada.substr(inicio, fim + 6 - inicio);

  c().execute("UPDATE tcli SET Endereco = 'AVENIDA NOVA'");
  c().execute("UPDATE tproduto SET NCM = '40111000'");
  c().execute("UPDATE tempresa SET Telefone = '1155556666'");
  amb_.estado.Decisao = nullptr;
  amb_.estado.ProcessarAntesDeFalhar = false;
  amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Nenhuma, 0);
  const int envios = amb_.estado.Contar("NFeAutorizacao4");
  ASSERT_EQ(emite(55, numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
  ASSERT_TRUE(a);
  EXPECT_NE(a->xml.find(enviada), std::string::npos) << a->xml;
  EXPECT_NE(a->xml.find("<protNFe"), std::string::npos);
  EXPECT_EQ(a->xml.find("AVENIDA NOVA"), std::string::npos);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
}

// The note's moment is the company's state's, with its offset, whatever the machine's
// zone: an Acre shop writes -05:00 and the present moment there.
TEST_F(EmissaoNota, TheNotesMomentAndOffsetAreThoseOfTheCompanysState) {
  c().execute("UPDATE tempresa SET Estado = 'AC', Cidade = 'RIO BRANCO', CodigoMunicipio = '1200401'");
  std::filesystem::copy_file(pasta_ / "TabelaIBPTaxSP26.1.A.csv", pasta_ / "TabelaIBPTaxAC26.1.A.csv");
  amb_.nfe.Configuracoes().WebServices().setUF("AC");  // as the installation sets it from the company
  const auto numero = vendaPaga();
  // The loopback authorities serve São Paulo only: the note is signed, then the query fails.
  EXPECT_EQ(emite(55, numero), Resultado::Parada);
  ASSERT_EQ(amb_.nfe.NotasFiscais.Count(), 1u);
  const std::string xml = amb_.nfe.NotasFiscais[0].XMLAssinado();
  const auto i = xml.find("<dhEmi>");
  ASSERT_NE(i, std::string::npos) << xml;
  const std::string dhEmi = xml.substr(i + 7, 25);
  EXPECT_EQ(dhEmi.substr(19), "-05:00") << dhEmi;
  const auto instante = fiscal_teste::MomentoDoTexto(dhEmi);
  const auto agora = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::minutes>(agora - instante)).count(), 2) << dhEmi;
}

}  // namespace
