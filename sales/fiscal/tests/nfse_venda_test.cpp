// A sale's service invoice issued and cancelled against the loopback ABRASF v2
// municipality: recorded once and only with the municipality's number, the retry after a
// lost answer that finds the note instead of sending a second RPS, the refusal that
// records nothing, the asynchronous batch resolved into its own sale, the
// cancellation recorded only on the municipality's confirmation, each send mode, the
// protocol kept whole and the pooled RPS number the municipality says is used.
#include <gtest/gtest.h>

#include "NFSeBase.h"
#include "fiscal/xml/DocumentoXml.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeCancelamento.h"
#include "sales/fiscal/RPSVenda.h"
#include "platform/db/schema.h"

namespace {

using vendas::fiscal::Resultado;

// Fixture for issuing and cancelling sales on the component, database and loopback municipality
// set up by BaseNFSe. The helpers read the state left behind: the municipality's request log, the
// sale's row, the fiscal archive and the numbering counters in tnfse. A test drives clicks with
// emite or cancela and then checks those places, because the result code alone does not tell
// whether a note was recorded or for which sale.
class NFSeVenda : public BaseNFSe {
 protected:
  // Adds 1 for each logged request whose operation matches, the comparison being a bool used as a
  // number. The log is not emptied here, so the count covers the test so far: after one issue and
  // a retry that only queries, GerarNfse still counts 1.
  int pedidos(const std::string& operacao) {
    int n = 0;
    for (const auto& p : municipio_.Pedidos()) n += p.operacao == operacao;
    return n;
  }
  // The state an issue must leave when it stops without a note. The archive is counted over the
  // whole table, so this fits only a test in which no other sale has been recorded. The counters
  // must still read 41/41 even when RPS 42 was reserved and sent: they move on when a note is
  // recorded, not when a number is reserved.
  void semRegistro(const std::string& numero) {
    EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
    EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "41/41");
    EXPECT_EQ(daVenda("IFNULL(Edit, '')", numero), "");  // the lock is released
  }
  // Cancels through the same entry point as the sale screen. The Yes is queued first because the
  // confirmation is asked inside the call. The result is the cancellation's own, so a test can
  // expect either outcome.
  bool cancela(const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);
    vendas::fiscal::PedidoCancelamentoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    // The print callback looks at the note's status at the moment of printing. A print made before
    // the component marks the note as cancelled would raise impressoes_ but leave canceladas_
    // unchanged.
    p.imprime = [this](nfse::TRUDaNFSeX& n) {
      ++impressoes_;
      canceladas_ += n.NotasFiscais().Items(0).NFSe.SituacaoNfse == nfse::snCancelado;
    };
    return vendas::fiscal::CancelaNFSeVenda(c(), nfse_, p);
  }
  int canceladas_ = 0;
};

// Follows one sale through issue, recording and reprint, then a second sale that already has
// another fiscal document. The counters start at 41, so the first sale goes out as RPS 42 and
// leaves 42/42, and the second leaves 43/43.
TEST_F(NFSeVenda, ASaleWithServicesIsIssuedOnceAndRecordedWithItsNumbers) {
  const auto numero = venda({"100.00", "23.25"});
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  const auto enviados = municipio_.Pedidos();
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0].operacao, "GerarNfse");
  EXPECT_EQ(enviados[0].erroSchema, "");
  EXPECT_TRUE(enviados[0].assinaturaConfere);
  EXPECT_NE(enviados[0].dados.find("<ValorIss>2.47</ValorIss>"), std::string::npos) << enviados[0].dados;
  EXPECT_NE(enviados[0].dados.find("<Numero>42</Numero>"), std::string::npos);

  EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
  // The municipality's number 101 is kept padded to nine digits, while the XML in the archive and
  // the printed note carry it as plain 101.
  EXPECT_EQ(daVenda("NumFiscal", numero), "000000101");
  EXPECT_EQ(campo("SELECT CONCAT(NumFiscal, ' ', Total) FROM tarquivofiscal WHERE DocFiscal = 'NFS-E'"),
            "000000101 943.50");
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFS-E");
  ASSERT_TRUE(a);
  // rfind with start position 0 can match only at the very beginning, so this requires the stored
  // text to open with the XML declaration.
  EXPECT_EQ(a->xml.rfind("<?xml", 0), 0u);
  EXPECT_NE(a->xml.find("<Numero>101</Numero>"), std::string::npos);
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
  // The reservation must go once the note is recorded; the counter, now at 42, keeps the number
  // from being drawn again.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfsereservada"), "0");
  EXPECT_EQ(daVenda("IFNULL(Edit, '')", numero), "");
  EXPECT_EQ(impressas_, std::vector<std::string>{"101"});
  EXPECT_EQ(mostradas_, std::vector<std::string>{numero});

  // A second click reprints the stored note: nothing is asked, sent or written.
  s_.clear();
  // Called directly, with no answer queued and the boxes cleared, so that an empty box list proves
  // the reprint is chosen before any question is asked.
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(numero)), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(municipio_.Pedidos().size(), 1u);
  EXPECT_EQ(impressas_.back(), "101");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");

  // The next sale's note joins an NF-e it already has.
  const auto outra = venda({"10.00"});
  // Gives the sale an NF-e by hand. With two kinds of document the sale is marked as mixed and
  // names both kinds, and 000004567 no longer appears in these two columns.
  c().execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = '000004567' WHERE Numero = :pN", {{"pN", outra}});
  ASSERT_EQ(emite(outra), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", outra), "MIXTO NF-E NFS-E");
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "43/43");
}

// Status 500 stands for an answer lost after the municipality did its work. The retry must ask for
// the RPS it already sent and record what it finds, since sending again could produce two notes
// for one sale.
TEST_F(NFSeVenda, ARetryAfterALostAnswerRecordsTheNoteWithoutASecondRps) {
  const auto numero = venda({"100.00"});
  municipio_.status = 500;  // the municipality issued the note; its answer did not arrive
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Servico indisponivel")) << s_.lastText();
  semRegistro(numero);
  ASSERT_EQ(pedidos("GerarNfse"), 1);

  municipio_.status = 200;
  // The query's answer is built from the declaration in the first request, so the note it returns
  // carries the identification of the RPS really sent.
  const auto declaracoes = nfse_teste::MunicipioV2::Declaracoes(fiscal::TDocumentoXml(municipio_.Pedidos()[0].dados));
  ASSERT_EQ(declaracoes.size(), 1u);
  municipio_.respostaFixa = "<ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" +
                            municipio_.CompNfse(declaracoes[0]) + "</ConsultarNfseRpsResposta>";
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(pedidos("GerarNfse"), 1);  // no second RPS
  ASSERT_EQ(pedidos("ConsultarNfsePorRps"), 1);
  const auto consulta = municipio_.Pedidos().back().dados;
  EXPECT_NE(consulta.find("<Numero>42</Numero>"), std::string::npos) << consulta;
  // The number is 102 because the loopback used 101 for the request whose answer was lost, and
  // CompNfse numbered another note for the query's answer. Finding 102 shows that the recorded
  // number was read from that answer.
  EXPECT_EQ(daVenda("NumFiscal", numero), "000000102");
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
}

TEST_F(NFSeVenda, ARefusalRecordsNothingAndTheRetryKeepsTheRpsNumber) {
  const auto numero = venda({"100.00"});
  municipio_.respostaFixa =
      "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
      "<Codigo>E160</Codigo><Mensagem>Inscricao municipal invalida</Mensagem><Correcao>Corrija o cadastro</Correcao>"
      "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>";
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Inscricao municipal invalida"));
  EXPECT_TRUE(s_.shownContaining("Corrija o cadastro"));
  semRegistro(numero);
  EXPECT_EQ(impressoes_, 0);
  // The counters still read 41/41 here, so this row is what ties number 42 to the sale for its
  // next attempt.
  EXPECT_EQ(campo("SELECT NumRPS FROM tnfsereservada"), "42");
}

// Each row puts one obstacle in the way of the issue and expects its message. The request log and
// the archive are checked once after the loop, which covers all the rows together.
TEST_F(NFSeVenda, StopsBeforeAnythingIsSent) {
  const auto numero = venda({"100.00"});
  const auto semServico = venda({});
  struct Caso {
    const char* nome;
    std::string venda;
    std::string sql, desfaz;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"sem servico", semServico, "", "", "Não existe nenhum serviço lançado nesta venda."},
      {"em emissao", numero, "UPDATE tvenda SET Edit = 'S' WHERE Numero = '" + numero + "'",
       "UPDATE tvenda SET Edit = NULL", "Esta sendo emitida uma NFS-e por outro usuario."},
      {"componente antigo", numero, "UPDATE tnfse SET Componente = 'RUDaNFSe'", "UPDATE tnfse SET Componente = ''",
       "não está disponível nesta versão."},
      {"sem certificado", numero, "UPDATE tcertificadodigital SET Modelo = NULL",
       "UPDATE tcertificadodigital SET Modelo = 'A1'", "Certificado digital não cadastrado no sistema."},
  };
  for (const auto& k : casos) {
    if (!k.sql.empty()) c().execute(k.sql);
    s_.clear();
    EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(k.venda)), Resultado::Parada) << k.nome;
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    // The obstacle is removed before the next row, otherwise a later row could stop on an earlier
    // one's cause and show the wrong message.
    if (!k.desfaz.empty()) c().execute(k.desfaz);
  }
  EXPECT_TRUE(municipio_.Pedidos().empty());
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
}

// In this mode a click that sends the batch returns Parada although the sending succeeded, because
// there is no note yet. The row in tnfseprotocolo links the protocol to its sale until a later
// click reads the batch back.
TEST_F(NFSeVenda, AnAsynchronousBatchIsResolvedIntoItsOwnSaleAtTheNextClick) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto primeira = venda({"100.00"}), segunda = venda({"50.00"});
  EXPECT_EQ(emite(primeira), Resultado::Parada) << s_.lastText();
  ASSERT_EQ(pedidos("RecepcionarLoteRps"), 1);
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem, ' ', NumRPS, ' ', NumLote, ' ', NumProtocolo) FROM tnfseprotocolo"),
            "NC" + primeira + " 42 42 PROT88");
  EXPECT_EQ(daVenda("DocFiscal", primeira), "<NULL>");

  // A click on another sale resolves the pending batch first, into the first sale.
  ASSERT_EQ(emite(segunda), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(pedidos("ConsultarLoteRps"), 1);
  EXPECT_EQ(pedidos("RecepcionarLoteRps"), 1);  // the second sale's RPS was not sent
  EXPECT_EQ(daVenda("DocFiscal", primeira), "NFS-E");
  EXPECT_EQ(daVenda("DocFiscal", segunda), "<NULL>");
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', Protocolo) FROM tarquivofiscal"), primeira + " PROT88");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "0");
  EXPECT_EQ(mostradas_, std::vector<std::string>{primeira});
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
  // The second sale keeps the next numbers for its own issue.
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', NumRPS) FROM tnfsereservada"), segunda + " 43");

  // The point of sale works on its own sale only.
  const auto terceira = venda({"10.00"});
  EXPECT_EQ(emite(segunda), Resultado::Parada);  // the second sale's batch is now pending
  // The pending batch belongs to the second sale while the point of sale asks for the third, so
  // the click stops with a message instead of recording a note into a sale that is not its own.
  auto p = pedido(terceira);
  p.frenteCaixa = true;
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, p), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("registrado em tnfseprotocolo não foi localizado na venda.")) << s_.lastText();
}

// When the pending batch belongs to another sale, the issue asks the screen through trazVenda to
// show that sale, giving its document, number and day. The callback's answer decides whether the
// note may be recorded.
TEST_F(NFSeVenda, TheSaleOfAResolvedBatchIsBroughtIntoTheListBeforeItsNoteIsRecorded) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto primeira = venda({"100.00"}), segunda = venda({"50.00"});
  ASSERT_EQ(emite(primeira), Resultado::Parada) << s_.lastText();
  struct Procura {
    std::string documento, numero;
    rtl::Date dia;
  };
  std::vector<Procura> procuras;
  bool naLista = false;
  const auto pedidoDaSegunda = [&] {
    auto p = pedido(segunda);
    // Captures by reference: the searches gather in one list over both clicks, and changing
    // naLista later changes what the next click is told.
    p.trazVenda = [&](const std::string& d, const std::string& n, const rtl::Date& dia) {
      procuras.push_back({d, n, dia});
      return naLista;
    };
    return p;
  };
  // The list cannot show the batch's sale even on its day: nothing is recorded and the
  // batch stays pending.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedidoDaSegunda()), Resultado::Parada);
  ASSERT_EQ(procuras.size(), 1u);
  EXPECT_EQ(procuras[0].documento, "NC");
  EXPECT_EQ(procuras[0].numero, primeira);
  EXPECT_EQ(procuras[0].dia, (rtl::Date{2026, 3, 2}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de localizar venda pelo QryNFSeProtocolo.\r\rErro: NC " + primeira +
                                 " registrado em tnfseprotocolo não foi localizado na venda."))
      << s_.lastText();
  EXPECT_EQ(daVenda("DocFiscal", primeira), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "1");
  EXPECT_EQ(impressoes_, 0);

  // The same batch is tried again, now with the sale found. It can succeed only because the
  // earlier click left the protocol row in place. The search count is cumulative, hence 2.
  naLista = true;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedidoDaSegunda()), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(procuras.size(), 2u);
  EXPECT_EQ(daVenda("DocFiscal", primeira), "NFS-E");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "0");
}

// All the clicks in the loop return Parada, so the number of rows left in tnfseprotocolo is what
// tells a batch still waiting from one given up.
TEST_F(NFSeVenda, APendingBatchStaysUntilTheMunicipalityRefusesIt) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto numero = venda({"100.00"});
  ASSERT_EQ(emite(numero), Resultado::Parada);
  struct Caso {
    const char* resposta;
    int status;
    const char* pendentes;
  };
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  const auto resposta = [&](const char* msg) {
    return "<ConsultarLoteRpsResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>" +
           msg + "</Mensagem></MensagemRetorno></ListaMensagemRetorno></ConsultarLoteRpsResposta>";
  };
  // The order matters: the refusal removes the pending row, so it comes last. The two answered
  // cases carry the same code E1 and differ only in the message text, so the code alone cannot
  // tell waiting from refused.
  const std::pair<std::string, const char*> casos[] = {
      {"", "1"},                                                   // the service is down
      {resposta("Lote aguardando processamento"), "1"},           // still in process
      {resposta("Lote rejeitado: RPS com erro de schema"), "0"},  // refused: given up
  };
  for (const auto& [r, pendentes] : casos) {
    // An empty answer stands for the service being down and is played as status 500; the other
    // rows are normal answers with status 200 that carry an error list.
    municipio_.status = r.empty() ? 500 : 200;
    municipio_.respostaFixa = r;
    EXPECT_EQ(emite(numero), Resultado::Parada);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), pendentes) << r;
  }
  EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
}

TEST_F(NFSeVenda, ACancellationIsRecordedOnlyOnTheMunicipalitysConfirmation) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  // With this setting a cancelled note's RPS number goes to the pool in tnumero, which the last
  // checks read as RPS42.
  setConfig("NFSeArmazenarNumeroRPSCancelamento", "SIM");
  const auto numero = venda({"100.00"});
  ASSERT_EQ(emite(numero), Resultado::Parada);
  // The first click sends the batch and the second reads it back, so the note to be cancelled is a
  // recorded one.
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  ASSERT_EQ(daVenda("DocFiscal", numero), "NFS-E");

  // Refused: nothing changes.
  municipio_.respostaFixa.clear();
  // Sets the refusal at the moment the user is asked for input, which falls after the cancellation
  // has begun. respostaFixa is not tied to an operation, so setting it before the call could also
  // answer a request made earlier in the cancellation.
  struct Recusa : ui::ScriptedService {
    nfse_teste::MunicipioV2* m;
    std::optional<std::string> input(const ui::InputRequest& r) override {
      m->respostaFixa =
          "<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
          "<Codigo>E79</Codigo><Mensagem>Nota com guia de recolhimento paga</Mensagem></MensagemRetorno>"
          "</ListaMensagemRetorno></CancelarNfseResposta>";
      return ui::ScriptedService::input(r);
    }
  } recusa;
  recusa.m = &municipio_;
  // With 9 the code is asked of the user, so an input is queued below. With 2, set further down,
  // the request carries code 2 and cancela queues no input.
  setConfig("NFSeInformaCodigoCancelamento", "9");
  {
    // Within this block the dialogs go to recusa, so its answers are queued on it and its boxes
    // are checked; s_ takes over again when the block ends.
    ui::ScopedService so(recusa);
    recusa.queueAnswer(ui::Answer::Yes);
    recusa.queueInput("2");
    vendas::fiscal::PedidoCancelamentoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    EXPECT_FALSE(vendas::fiscal::CancelaNFSeVenda(c(), nfse_, p));
    EXPECT_TRUE(recusa.shownContaining("Nota com guia de recolhimento paga")) << recusa.lastText();
  }
  EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");

  // Confirmed: the note moves to the cancelled archive and its RPS to the pool.
  municipio_.respostaFixa.clear();
  setConfig("NFSeInformaCodigoCancelamento", "2");
  EXPECT_TRUE(cancela(numero)) << s_.lastText();
  const auto canc = municipio_.Pedidos().back();
  EXPECT_EQ(canc.operacao, "CancelarNfse");
  EXPECT_EQ(canc.erroSchema, "");
  EXPECT_NE(canc.dados.find("<CodigoCancelamento>2</CodigoCancelamento>"), std::string::npos) << canc.dados;
  EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
  EXPECT_EQ(daVenda("NumFiscal", numero), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  // CONCAT gives NULL as soon as one argument is NULL, so the missing reason is turned into a word
  // to keep the rest of the row readable.
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', DocFiscal, ' ', NumFiscal, ' ', IFNULL(Justificativa, 'nula')) FROM "
                  "tarquivofiscalcanc"),
            numero + " NFS-E 000000101 nula");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "RPS42");
  // Counts only prints of a note already marked as cancelled, so the print made when the note was
  // issued does not enter it.
  EXPECT_EQ(canceladas_, 1);
}

// A retry whose check for the RPS already sent cannot reach the municipality stops with
// the failure shown: the RPS may have been issued and does not go a second time.
TEST_F(NFSeVenda, ARetryThatCannotAskForTheRpsSentDoesNotSendItAgain) {
  const auto numero = venda({"100.00"});
  municipio_.status = 500;
  EXPECT_EQ(emite(numero), Resultado::Parada);
  ASSERT_EQ(pedidos("GerarNfse"), 1);
  // The first failure shows the same service message, so the boxes are cleared to make the checks
  // below speak of the retry alone.
  s_.clear();
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_EQ(pedidos("ConsultarNfsePorRps"), 1);
  EXPECT_EQ(pedidos("GerarNfse"), 1);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de ConsultarNFSePorRps.")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("Servico indisponivel")) << s_.lastText();
  semRegistro(numero);
  // RPS 42 is still reserved and still marked as sent after the second failure, so the knowledge
  // that it may have been issued is not lost.
  EXPECT_EQ(campo("SELECT CONCAT(NumRPS, Enviado) FROM tnfsereservada"), "42S");
}

// The note of an RPS number as the municipality makes it, for answers the test gives.
std::string notaDoRps(nfse_teste::MunicipioV2& m, const std::string& rps) {
  // Only the RPS identification is filled in. Each call makes the municipality number another
  // note, so calling it twice for one RPS would give two different notes.
  return m.CompNfse("<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>" + rps +
                    "</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico>");
}

// Every send mode records a note only when the municipality's answer numbered it.
TEST_F(NFSeVenda, EachSendModeRecordsOnlyANoteTheMunicipalityNumbered) {
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  // The batch is accepted, with its number and protocol, but without a list of notes. A protocol
  // alone must not count as a note in the synchronous modes.
  const auto semNota = "<EnviarLoteRpsSincronoResposta" + ns +
                       "><NumeroLote>42</NumeroLote><Protocolo>PROT77</Protocolo></EnviarLoteRpsSincronoResposta>";
  struct Caso {
    const char* envio;
    std::string resposta;  // of the synchronous batch; empty: the municipality numbers the RPS
    const char* operacao;  // the request that went; "" none
    bool registrada;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"Gerar", "", "GerarNfse", true, ""},
      {"Sincrono", "", "RecepcionarLoteRpsSincrono", true, ""},
      {"Sincrono", semNota, "RecepcionarLoteRpsSincrono", false, "Lista de NFSe não encontrada"},
      // The provider's own mode: this layout's is the synchronous batch.
      {"Automatico", "", "RecepcionarLoteRpsSincrono", true, ""},
      {"Automatico", semNota, "RecepcionarLoteRpsSincrono", false, "Lista de NFSe não encontrada"},
      // The municipality offers no test service: nothing numbered, nothing recorded.
      {"Teste", "", "", false, "Serviço não implementado para este provedor."},
  };
  for (const auto& k : casos) {
    const std::string rotulo = std::string(k.envio) + (k.resposta.empty() ? "" : " sem nota");
    c().execute("UPDATE tnfse SET Envio = :pE", {{"pE", std::string(k.envio)}});
    // Cleared on each pass so that the answer without a note does not carry over to the next row,
    // where the municipality must number the RPS itself.
    municipio_.respostaDe.clear();
    if (!k.resposta.empty()) municipio_.respostaDe["RecepcionarLoteRpsSincrono"] = k.resposta;
    const auto numero = venda({"100.00"});
    // The log keeps growing over the rows, so the requests of this row are the difference from the
    // size taken here. An empty operacao expects a difference of 0.
    const auto antes = municipio_.Pedidos().size();
    s_.clear();
    EXPECT_EQ(emite(numero), k.registrada ? Resultado::Emitida : Resultado::Parada) << rotulo << ": " << s_.lastText();
    const auto pedidosFeitos = municipio_.Pedidos();
    ASSERT_EQ(pedidosFeitos.size() - antes, *k.operacao ? 1u : 0u) << rotulo;
    if (*k.operacao) {
      EXPECT_EQ(pedidosFeitos.back().operacao, k.operacao) << rotulo;
      EXPECT_EQ(pedidosFeitos.back().erroSchema, "") << rotulo;
    }
    EXPECT_EQ(daVenda("IFNULL(DocFiscal, '')", numero), k.registrada ? "NFS-E" : "") << rotulo;
    // Filtered by sale because earlier rows of the loop have already archived notes of their own.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}),
              k.registrada ? "1" : "0")
        << rotulo;
    if (*k.mensagem) EXPECT_TRUE(s_.shownContaining(k.mensagem)) << rotulo << ": " << s_.lastText();
    // What was not recorded keeps its reservation for the retry; it is let go here.
    c().execute("DELETE FROM tnfsereservada");
  }
}

// A protocol longer than the old columns held is stored whole, by the sale editor and by
// the point of sale, on an installation whose columns the upgrade widened.
TEST_F(NFSeVenda, ALongProtocolIsStoredWholeFromTheSaleAndThePointOfSale) {
  // Narrows both columns to 40 first, so that applying the schema has something to widen; on
  // columns already wide the test would not exercise the upgrade.
  c().execute("ALTER TABLE tnfseprotocolo MODIFY NumProtocolo varchar(40)");
  c().execute("ALTER TABLE tarquivofiscal MODIFY Protocolo varchar(40)");
  schema::apply(c(), schema::tables());
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  std::string protocolo;
  // Runs through A to Z twice and ends at H, 60 characters in all. This exceeds the 40 of the
  // narrowed columns, so a cut protocol would not compare equal.
  for (int i = 0; protocolo.size() < 60; ++i) protocolo += static_cast<char>('A' + i % 26);
  ASSERT_EQ(protocolo.size(), 60u);
  for (const bool frenteCaixa : {false, true}) {
    const char* onde = frenteCaixa ? "frente de caixa" : "venda";
    // Does the work of a click with the point-of-sale flag chosen by the loop, so both origins go
    // through the same two sends.
    const auto emiteDaqui = [&](const std::string& numero) {
      auto p = pedido(numero);
      p.frenteCaixa = frenteCaixa;
      s_.clear();
      s_.queueAnswer(ui::Answer::Yes);
      return vendas::fiscal::EmiteNFSeVenda(c(), nfse_, p);
    };
    // An asynchronous batch waits with its protocol.
    c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
    municipio_.respostaDe = {{"RecepcionarLoteRps", "<EnviarLoteRpsResposta" + ns +
                                                        "><NumeroLote>42</NumeroLote><DataRecebimento>2024-03-05T10:20:00"
                                                        "</DataRecebimento><Protocolo>" + protocolo +
                                                        "</Protocolo></EnviarLoteRpsResposta>"}};
    const auto pendente = venda({"100.00"});
    EXPECT_EQ(emiteDaqui(pendente), Resultado::Parada) << onde << ": " << s_.lastText();
    EXPECT_EQ(campo("SELECT NumProtocolo FROM tnfseprotocolo"), protocolo) << onde;
    // The pending batch is dropped so that the synchronous issue below does not begin by resolving
    // it; its reservation goes with it.
    c().execute("DELETE FROM tnfseprotocolo");
    c().execute("DELETE FROM tnfsereservada");

    // A synchronous batch's note is archived with its protocol.
    c().execute("UPDATE tnfse SET Envio = 'Sincrono'");
    const auto numero = venda({"100.00"});
    // The number is reserved ahead because the prepared answer must name the RPS the sale will
    // send; the issue then uses the sale's existing reservation. It is read rather than written as
    // 42, since the first round records a note and the second gets another number.
    const auto rps = vendas::fiscal::ReservaRPS(c(), "NC", numero).numero;
    municipio_.respostaDe = {{"RecepcionarLoteRpsSincrono",
                              "<EnviarLoteRpsSincronoResposta" + ns + "><NumeroLote>42</NumeroLote><Protocolo>" +
                                  protocolo + "</Protocolo><ListaNfse>" + notaDoRps(municipio_, rps) +
                                  "</ListaNfse></EnviarLoteRpsSincronoResposta>"}};
    ASSERT_EQ(emiteDaqui(numero), Resultado::Emitida) << onde << ": " << s_.lastText();
    EXPECT_EQ(campo("SELECT Protocolo FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), protocolo) << onde;
    EXPECT_FALSE(s_.shownContaining("caracteres")) << onde << ": " << s_.lastText();
  }
}

// A number of the pool that the municipality says another note already used leaves the
// pool with the sale's reservation; the next issue draws another. Any other refusal keeps
// both for the retry.
TEST_F(NFSeVenda, APooledRpsRefusedAsAlreadyUsedLeavesThePool) {
  setConfig("NFSeArmazenarNumeroRPSCancelamento", "SIM");
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  const auto recusa = [&](const char* codigo, const char* mensagem) {
    return "<GerarNfseResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>" + codigo +
           "</Codigo><Mensagem>" + mensagem + "</Mensagem></MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>";
  };
  struct Caso {
    std::string resposta;
    const char* pool;        // tnumero after the refusal
    const char* reservado;   // the sale's reserved RPS after the refusal
    const char* reenviado;   // the RPS number of the retry
    const char* mostrado;
  };
  // Both rows first send 35 from the pool. After E10 the pool and the reservation are empty and
  // the retry sends 42, the counter's 41 plus one. After E160 the number 35 stays in both places
  // and is sent again.
  const Caso casos[] = {
      {recusa("E10", "RPS já informado."), "", "", "42", "RPS já informado."},
      {recusa("E160", "Arquivo em desacordo com o XML Schema"), "35", "35", "35", "Arquivo em desacordo"},
  };
  for (const auto& k : casos) {
    // Each row starts from a pool holding only 35, whatever the previous row left there.
    c().execute("DELETE FROM tnumero");
    c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('RPS', '35')");
    const auto numero = venda({"100.00"});
    municipio_.respostaFixa = k.resposta;
    s_.clear();
    EXPECT_EQ(emite(numero), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining(k.mostrado)) << s_.lastText();
    EXPECT_NE(municipio_.Pedidos().back().dados.find("<Numero>35</Numero>"), std::string::npos);
    EXPECT_EQ(campo("SELECT IFNULL(GROUP_CONCAT(Numero), '') FROM tnumero WHERE Documento = 'RPS'"), k.pool);
    // MAX without matching rows still returns one row holding NULL, which IFNULL turns into an
    // empty text, so a missing reservation compares equal to the empty value in the table of
    // cases.
    EXPECT_EQ(campo("SELECT IFNULL(MAX(NumRPS), '') FROM tnfsereservada WHERE NumOrigem = :pN", {{"pN", numero}}),
              k.reservado);
    EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");

    municipio_.respostaFixa.clear();
    s_.clear();
    ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
    // Picks the sends by operation instead of taking the last request of the log, because a retry
    // may also query the municipality.
    const auto gerados = [&] {
      std::vector<std::string> r;
      for (const auto& p : municipio_.Pedidos())
        if (p.operacao == "GerarNfse") r.push_back(p.dados);
      return r;
    }();
    EXPECT_NE(gerados.back().find("<Numero>" + std::string(k.reenviado) + "</Numero>"), std::string::npos)
        << gerados.back();
    EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
    // The pool ends empty in both rows by different ways: the refused number left at the refusal,
    // and the kept one leaves when its note is recorded.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  }
}

}  // namespace
