// Cancellation of a sale's NF-e and NFC-e against the loopback authority and of its CF-e
// through the SAT device's test library: what the archives and the sale hold afterwards,
// the refusals that write nothing, and a cancellation whose record failed, completed by
// the next attempt without a second event or device call.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "lib/text_helpers.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/CancelamentoVenda.h"
#include "platform/testing/caminhos.h"

namespace {

using vendas::fiscal::Resultado;

// Thirty-six ASCII characters, well over the minimum of 15, so it passes the length rule however
// it is counted. The tests look for it unchanged both in the event sent and in the archive row.
constexpr const char* kJustificativa = "CLIENTE DESISTIU DA COMPRA NO BALCAO";

// Fixture for the NF-e and NFC-e cancellations, and the base of the CF-e one below. A test makes a
// paid sale, issues its note with emite, cancels it with cancela and then reads the tables and the
// loopback authority's counters. The screen s_ is scripted, so answers and inputs have to be
// queued before the call that asks for them.
class Cancelamento : public BaseFiscal {
 protected:
  // The base set-up goes first because the product is created with the helpers it prepares. The
  // one product then serves every sale of the test.
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
  }
  // The payment equals the single item, 100.00 against 100.00, so the sale is fully paid. The
  // number returned is what the other helpers take.
  std::string vendaPaga() {
    const auto n = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    return n;
  }
  // The ASSERT inside only leaves this helper: after a failed issue the calling test still goes
  // on, and its later checks fail as well. The final clear drops the messages of the issue, so
  // that the texts checked afterwards belong to the cancellation.
  void emite(int modelo, const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);
    // Model 65 asks for one input more than model 55. It is answered here with an empty string.
    if (modelo == 65) s_.queueInput(std::string());
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(modelo, numero)), Resultado::Emitida)
        << s_.lastText();
    s_.clear();
  }
  // The callbacks capture the fixture, so the request must not outlive it. The date is fixed
  // because the archive row is compared with 2026-03-09, whatever day the test runs.
  vendas::fiscal::PedidoCancelamento pedidoCancelamento(int modelo, const std::string& numero) {
    vendas::fiscal::PedidoCancelamento p;
    p.modelo = modelo;
    p.documento = "NC";
    p.numero = numero;
    p.hoje = rtl::Date{2026, 3, 9};
    p.imprime = [this](fiscal::TRUDaNFe& n) {
      ++canceladasImpressas_;
      // The key is kept only when exactly one note is loaded. With none or with several it becomes
      // empty, and the comparison with the expected key fails.
      impressaCancelada_ = n.NotasFiscais.Count() == 1 ? n.NotasFiscais[0].NumID() : std::string();
    };
    p.copia = [this](const std::string& t) { copiado_ = t; };
    return p;
  }
  // Queues the Yes and the justification before calling. Passing std::nullopt stands for a user
  // who gives up at the justification, which is different from an empty text.
  bool cancela(int modelo, const std::string& numero, std::optional<std::string> justificativa = kJustificativa) {
    s_.queueAnswer(ui::Answer::Yes);
    s_.queueInput(std::move(justificativa));
    return vendas::fiscal::CancelaNotaVenda(c(), amb_.nfe, pedidoCancelamento(modelo, numero));
  }
  // The column goes into the SQL by concatenation, since a name cannot be a bound parameter. That
  // also lets callers pass an expression such as COALESCE(Edit, ''). Only literals of the tests
  // belong there; the sale number is bound. A NULL comes back as the text <NULL>.
  std::string venda1(const std::string& coluna, const std::string& numero) {
    return campo("SELECT " + coluna + " FROM tvenda WHERE Numero = :pN", {{"pN", numero}});
  }
  // The authority's answer to a status query of the key.
  int situacao(const std::string& chave) {
    // The query has to run first: cStat is read from the component's Consulta afterwards and would
    // otherwise belong to an earlier query. The tests expect 101 once the note is cancelled.
    amb_.nfe.Consultar(chave);
    return amb_.nfe.WebServices().Consulta.cStat;
  }
  // The cancellation's processed event kept beside the sale's cancelled note (under "CAN"
  // and that row's number): the event of the note's key with the authority's registration.
  void confereProvaDoCancelamento(const std::string& numero, const char* tipo, const std::string& chave) {
    // Starts from the sale's row in the cancelled archive and follows its Controle to the proof:
    // Controle 7 is looked up as NumOrigem '000007' under DocOrigem 'CAN'. Kind and number must
    // match too, so a proof filed under another note is not accepted.
    const std::string proc = campo(
        "SELECT a.ArquivoFiscal FROM tarquivofiscal a JOIN tarquivofiscalcanc k ON a.DocOrigem = 'CAN' AND a.NumOrigem "
        "= LPAD(k.Controle, 6, '0') AND a.DocFiscal = k.DocFiscal AND a.NumFiscal = k.NumFiscal WHERE k.NumOrigem = :pN "
        "AND k.DocFiscal = :pT",
        {{"pN", numero}, {"pT", std::string(tipo)}});
    EXPECT_NE(proc.find("<procEventoNFe"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<tpEvento>110111</tpEvento>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<chNFe>" + chave + "</chNFe>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<cStat>135</cStat>"), std::string::npos) << proc;
    // The searches above would also pass with elements out of place. Validation covers the
    // structure of the whole document, and the searches cover the values that a schema cannot
    // know, such as this note's key.
    fiscal::TSchemaXML schema(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procEventoNFe_v1.00.xsd");
    std::string erros;
    EXPECT_TRUE(schema.Validar(proc, erros)) << erros;
  }
  std::int64_t produto_ = 0;
  // Counts print callbacks over the whole test and is never reset, so a test that cancels several
  // times compares it with the value taken before. The CF-e fixture uses the same counter.
  int canceladasImpressas_ = 0;
  std::string impressaCancelada_, copiado_;
};

TEST_F(Cancelamento, NfeCancelledByEventMovesToTheCancelledArchiveAndLeavesTheSale) {
  const auto numero = vendaPaga();
  emite(55, numero);
  // Read before the cancellation, which takes the row away from the sale. The copy is needed later
  // for the key and for comparing the archived XML.
  const auto emitida = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
  ASSERT_TRUE(emitida);
  const std::string chave = vendas::fiscal::ChaveDoXml(emitida->xml);

  ASSERT_TRUE(cancela(55, numero)) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(situacao(chave), 101);
  // The processed event is itself kept in tarquivofiscal under 'CAN', so a count without this
  // condition would not be zero.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocOrigem <> 'CAN'"), "0");
  // CONCAT_WS skips NULL arguments together with their separator, so a NULL in one of these
  // columns would shorten the text and fail the comparison.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Justificativa, Data) FROM "
                  "tarquivofiscalcanc"),
            "NC|" + numero + "|NF-E|000000042|" + std::string(kJustificativa) + "|2026-03-09");
  EXPECT_EQ(campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc"), emitida->xml);
  // Beside it, the proof of the cancellation: the processed event, valid by its schema.
  confereProvaDoCancelamento(numero, "NF-E", chave);
  EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
  EXPECT_EQ(venda1("NumFiscal", numero), "<NULL>");
  // Edit may be NULL or empty when nobody holds the sale, and COALESCE accepts both.
  EXPECT_EQ(venda1("COALESCE(Edit, '')", numero), "");
  EXPECT_EQ(canceladasImpressas_, 1);
  EXPECT_EQ(impressaCancelada_, chave);
  // The message after << is evaluated only when the expectation fails, so element 0 is not touched
  // while the list is empty.
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];

  // The event carried the whole justification and the note's protocol.
  const auto pedidos = amb_.estado.Pedidos();
  const auto evento = std::find_if(pedidos.begin(), pedidos.end(),
                                   [](const auto& p) { return p.servico == "NFeRecepcaoEvento4"; });
  ASSERT_NE(evento, pedidos.end());
  // Searching for the element with both of its tags makes a shortened or altered justification
  // fail, not only a missing one.
  EXPECT_NE(evento->dados.find(std::string("<xJust>") + kJustificativa + "</xJust>"), std::string::npos);
  EXPECT_NE(evento->dados.find("<tpEvento>110111</tpEvento>"), std::string::npos);
}

// The status query, the event and the query after it run on a worker thread under the
// wait screen while the screen repaints; the cancellation is recorded once.
TEST_F(Cancelamento, TheAuthorityAnswersOffTheScreensThread) {
  const auto numero = vendaPaga();
  emite(65, numero);
  TelaQueRepinta tela;
  // From here the dialogs go to tela instead of s_. That is why the answers are queued on tela and
  // the cancellation is called directly: the cancela helper would queue them on s_.
  ui::ScopedService naTela{tela};
  std::vector<ChamadaAutoridade> chamadas;
  amb_.nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
  tela.queueAnswer(ui::Answer::Yes);
  tela.queueInput(std::string(kJustificativa));
  ASSERT_TRUE(vendas::fiscal::CancelaNotaVenda(c(), amb_.nfe, pedidoCancelamento(65, numero))) << tela.lastText();
  // The observer works on tela and chamadas, which are locals of this test, while the component
  // belongs to the fixture and lives longer. It is detached before they go away.
  amb_.nfe.OnStatusChange = nullptr;
  // The order matters: a status query, the event, then a second query. The thread id passed is the
  // test's own, the one the calls must not run on.
  ConfereChamadasForaDaTela(chamadas, {fiscal::stNFeConsulta, fiscal::stNFeEvento, fiscal::stNFeConsulta},
                            std::this_thread::get_id());
  // One wait message for each of the three calls, all with the same text.
  EXPECT_EQ(tela.waitMessages(), std::vector<std::string>(3, "Processando cancelamento da NFC-e junto a SEFAZ aguarde..."));
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc WHERE DocFiscal = 'NFC-E'"), "1");
  EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
}

TEST_F(Cancelamento, AnAnswerOtherThanYesAndAShortJustificationStopBeforeTheAuthority) {
  const auto numero = vendaPaga();
  emite(55, numero);
  // Each row ends at a different step: the question, the abandoned input, and the length rule
  // twice. The accented row shows that characters are counted and not bytes: its 17 bytes would
  // pass a minimum of 15, its 14 characters do not.
  struct Caso {
    const char* nome;
    ui::Answer confirma;
    std::optional<std::string> justificativa;
    const char* mensagem;  // nullptr: ends quietly
  } casos[] = {
      {"nao confirmou", ui::Answer::No, kJustificativa, nullptr},
      {"desistiu da justificativa", ui::Answer::Yes, std::nullopt, nullptr},
      {"14 caracteres", ui::Answer::Yes, std::string("CLIENTE DESIST"), "Obrigatorio justificar com no minimo 15 digitos."},
      // 14 characters in 17 bytes.
      {"14 caracteres acentuados", ui::Answer::Yes, std::string("DEVOLUÇÃO JÁ F"),
       "Obrigatorio justificar com no minimo 15 digitos."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    s_.clear();
    s_.queueAnswer(k.confirma);
    // After a No the justification is not asked for, so an input queued for that row would have no
    // reader.
    if (k.confirma == ui::Answer::Yes) s_.queueInput(k.justificativa);
    EXPECT_FALSE(vendas::fiscal::CancelaNotaVenda(c(), amb_.nfe, pedidoCancelamento(55, numero)));
    if (k.mensagem) {
      EXPECT_EQ(s_.lastText(), k.mensagem);
    } else {
      EXPECT_EQ(s_.boxes().size(), 1u) << s_.lastText();  // only the question
    }
    // Checked in each row because a refusal must not leave the sale locked; the next row uses the
    // same sale.
    EXPECT_EQ(venda1("COALESCE(Edit, '')", numero), "");
  }
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(venda1("DocFiscal", numero), "NF-E");
  EXPECT_EQ(canceladasImpressas_, 0);
}

TEST_F(Cancelamento, AFailedSendWritesNothingAndALockedSaleIsNotCancelled) {
  const auto numero = vendaPaga();
  emite(55, numero);
  // Only the next event request fails, with an HTTP 500. The note has already been issued, so the
  // failure falls on the cancellation alone.
  amb_.estado.FalharProximas("NFeRecepcaoEvento4", fiscal_teste::Falha::Http500, 1);
  EXPECT_FALSE(cancela(55, numero));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de cancelamento de NF-e Venda.\r\rErro Excessão: ")) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  // The one row is the issued note. A second one would mean that a proof was filed for an event
  // that was not accepted.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
  EXPECT_EQ(venda1("DocFiscal", numero), "NF-E");
  EXPECT_EQ(venda1("COALESCE(Edit, '')", numero), "");

  // Another workstation alters the sale: nothing is sent.
  c().execute("UPDATE tvenda SET Edit = 'A' WHERE Numero = :pN", {{"pN", numero}});
  s_.clear();
  // The count is taken here instead of assuming a number, so the check below does not depend on
  // whether the failed request was counted.
  const int eventos = amb_.estado.Contar("NFeRecepcaoEvento4");
  EXPECT_FALSE(cancela(55, numero));
  EXPECT_EQ(s_.lastText(), "Esta venda esta sendo alterada por outro usuario.");
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), eventos);
  // The lock belongs to the other workstation, and the refused cancellation must leave it in
  // place.
  EXPECT_EQ(venda1("Edit", numero), "A");
}

// Of each kind, the message names the note the authority cancelled.
TEST_F(Cancelamento, ACancellationWhoseRecordFailedIsRecordedByTheNextAttemptWithoutASecondEvent) {
  struct Caso {
    int modelo;
    const char* tipo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {55, "NF-E",
       "Ação: Tentativa de armazenar XML de NF-e cancelada.\r\rNota Fiscal Eletronica cancelada com sucesso, porem "
       "não foi possivel armazenar o arquivo XML no banco de dados."},
      {65, "NFC-E",
       "Ação: Tentativa de armazenar XML de NFC-e cancelada.\r\rNota Fiscal de Consumidor Eletronica cancelada com "
       "sucesso, porem não foi possivel armazenar o arquivo XML no banco de dados."},
  };
  // Both passes share one database, and each makes its own sale. Hence the queries filter by the
  // sale number, and the counters are compared with values taken at the start of the pass.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.tipo);
    const auto numero = vendaPaga();
    emite(k.modelo, numero);
    const int eventos = amb_.estado.Contar("NFeRecepcaoEvento4");
    // In the second pass the table already holds the first pass's proof, so the count is 1 the
    // first time and 2 the second.
    const std::string arquivados = campo("SELECT COUNT(*) FROM tarquivofiscal");
    {
      // Another workstation holds the sale's archive rows while the cancellation is recorded.
      db::Connection outra;
      // The lock needs a connection of its own, because row locks taken by a session do not block
      // that same session.
      outra.connect(db_.params());
      // Set on the connection that does the cancelling: its blocked write gives up after one
      // second instead of InnoDB's much longer default.
      c().execute("SET SESSION innodb_lock_wait_timeout = 1");
      // FOR UPDATE keeps its locks only while a transaction is open, so this comes before the
      // query. At the end of the block the transaction is destroyed before its connection, and the
      // rows are free for the next attempt.
      db::Transaction t(outra);
      outra.query("SELECT Controle FROM tarquivofiscal WHERE NumOrigem = :pN FOR UPDATE", {{"pN", numero}});
      s_.clear();
      EXPECT_FALSE(cancela(k.modelo, numero));
      EXPECT_TRUE(s_.shownContaining(k.mensagem)) << s_.lastText();
    }
    // Nothing half-written: the note is still the sale's.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), arquivados);
    EXPECT_EQ(venda1("DocFiscal", numero), k.tipo);
    // The event did reach the authority: one more than before, although nothing was recorded here.
    EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), eventos + 1);

    s_.clear();
    ASSERT_TRUE(cancela(k.modelo, numero)) << s_.lastText();
    // Still one more than at the start of the pass, so the second attempt recorded the
    // cancellation without sending an event.
    EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), eventos + 1);
    // Both kinds expect 42 because each has its own counter, and each pass issues the first note
    // of its kind.
    EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscalcanc WHERE NumOrigem = :pN", {{"pN", numero}}), "000000042");
    // The proof comes from the authority's answer to the query: no second event.
    confereProvaDoCancelamento(numero, k.tipo,
                               vendas::fiscal::ChaveDoXml(
                                   campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc WHERE NumOrigem = :pN AND DocFiscal = :pT",
                                         {{"pN", numero}, {"pT", std::string(k.tipo)}})));
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
    EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
  }
}

TEST_F(Cancelamento, NfceOfAMixedSaleLeavesTheOtherNoteWithItsNumber) {
  // Moves the NFC-e counter so that the two notes get different numbers, 71 and 42. With equal
  // numbers the checks could not tell which one stayed on the sale.
  c().execute("UPDATE tnfce SET Numero = 70");
  const auto numero = vendaPaga();
  emite(55, numero);
  emite(65, numero);
  // With two notes the sale's NumFiscal lists the kinds instead of a number. After the
  // cancellation it must return to the single-note form, with the number itself.
  ASSERT_EQ(venda1("NumFiscal", numero), "NF-E NFC-E");
  const auto nfce = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFC-E");
  ASSERT_TRUE(nfce);

  ASSERT_TRUE(cancela(65, numero)) << s_.lastText();
  EXPECT_EQ(situacao(vendas::fiscal::ChaveDoXml(nfce->xml)), 101);
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, ' ', NumFiscal) FROM tarquivofiscalcanc"), "NFC-E 000000071");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(DocFiscal) FROM tarquivofiscal WHERE DocOrigem <> 'CAN'"), "NF-E");
  EXPECT_EQ(venda1("DocFiscal", numero), "NF-E");
  EXPECT_EQ(venda1("NumFiscal", numero), "000000042");
  EXPECT_EQ(canceladasImpressas_, 1);
}

// Works on plain strings without a database. Removing NF-E from "NF-E CF-E" leaves one kind, so
// the columns become CF-E and its number 000123. Removing it from "NFS-E NF-E NFC-E" leaves two,
// so MIXTO stays and the list keeps its order. Removing the only kind empties both columns.
TEST(ColunasSemDocumento, TheCancelledKindLeavesTheSaleColumns) {
  // Stands in for the lookup of a note's number by kind, needed when a single kind remains: the
  // MIXTO list holds only kinds, so the number has to come from elsewhere.
  const auto numero = [](const std::string& kind) { return kind == "CF-E" ? "000123" : "000000042"; };
  struct Caso {
    const char *doc, *num, *tipo, *docEsperado, *numEsperado;
  } casos[] = {
      {"NF-E", "000000042", "NF-E", "", ""},
      {"MIXTO", "NF-E CF-E", "NF-E", "CF-E", "000123"},
      {"MIXTO", "CF-E NF-E", "CF-E", "NF-E", "000000042"},
      {"MIXTO", "NFS-E NF-E NFC-E", "NF-E", "MIXTO", "NFS-E NFC-E"},
      {"MIXTO", "NF-E NFC-E CF-E", "CF-E", "MIXTO", "NF-E NFC-E"},
      // A kind the sale does not hold changes nothing, even beside a longer name.
      {"MIXTO", "NFS-E NFC-E", "NF-E", "MIXTO", "NFS-E NFC-E"},
      {"CF-E", "000123", "NF-E", "CF-E", "000123"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.doc) + " / " + k.num + " - " + k.tipo);
    const auto r = vendas::fiscal::ColunasSemDocumento(k.doc, k.num, k.tipo, numero);
    EXPECT_EQ(r.docFiscal, k.docEsperado);
    EXPECT_EQ(r.numFiscal, k.numEsperado);
  }
}

// Adds the SAT device's test library to the fixture. Sale, payment, tables and print counter are
// inherited; issue and cancellation have their own helpers because they go to the device and not
// to the authority.
class CancelamentoCFe : public Cancelamento {
 protected:
  void SetUp() override {
    Cancelamento::SetUp();
    // Plays the device's part: it reads the cancellation document it receives, fills in the
    // remaining fields and returns the finished XML. Without this function the device refuses the
    // cancellation, which one of the tests relies on.
    sat_.dispositivo.CompletarCancelamento = [](const std::string& d) {
      fiscal::cfe::canc::TCFeCanc canc;
      canc.SetXMLString(d);
      canc.infCFe.versao = *rtl::Decimal::parsePlain("0.07");
      // The key repeats fields set below: 2403 for March 2024, the CNPJ 11222333000181 and 000124
      // for nCFe. Change them together. The unreadable-answer test also looks for this key in the
      // archive.
      canc.infCFe.ID = "35240311222333000181590001234560001241234568";
      canc.infCFe.dhEmi = {{2024, 3, 5}, {15, 0, 0}};
      canc.ide.nCFe = 124;
      canc.Emit.CNPJ = "11222333000181";
      canc.vCFe = *rtl::Decimal::parsePlain("19.00");
      return canc.GerarXML(false);
    };
  }
  // The amount is 19.00 because the device's cancellation document carries that total. The check
  // is an EXPECT since an ASSERT cannot be used in a function that returns a value.
  std::string vendaComCFe() {
    const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
    pagamento(numero, "DINHEIRO", "19.00");
    vendas::fiscal::PedidoCFe p;
    p.documento = "NC";
    p.numero = numero;
    p.pastaInstalacao = pasta_;
    s_.queueAnswer(ui::Answer::Yes);
    EXPECT_EQ(vendas::fiscal::EmiteCFeVenda(c(), sat_.sat, p), Resultado::Emitida) << s_.lastText();
    s_.clear();
    return numero;
  }
  // Here a missing justification does not stop the cancellation, unlike for the NF-e, so
  // std::nullopt is the default.
  bool cancelaCFe(const std::string& numero, std::optional<std::string> justificativa = std::nullopt) {
    vendas::fiscal::PedidoCancelamentoCFe p;
    p.documento = "NC";
    p.numero = numero;
    p.hoje = rtl::Date{2026, 3, 9};
    p.imprime = [this](fiscal::sat::TRUDaSAT&) { ++canceladasImpressas_; };
    s_.queueAnswer(ui::Answer::Yes);
    s_.queueInput(std::move(justificativa));
    return vendas::fiscal::CancelaCFeVenda(c(), sat_.sat, p);
  }
  int cancelamentosNoDispositivo() {
    int n = 0;
    // The device log keeps one text per call, beginning with the command's name. rfind from
    // position 0 is a prefix test, and each match adds 1, so other commands, such as a session
    // query, are not counted.
    for (const auto& ch : sat_.dispositivo.chamadas) n += ch.rfind("CancelarUltimaVenda|", 0) == 0;
    return n;
  }
  sat_teste::SATTeste sat_;
};

TEST_F(CancelamentoCFe, TheCancellationIsArchivedAndTheIssuedReceiptKeptUnderIt) {
  const auto numero = vendaComCFe();
  const auto emitido = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "CF-E");
  ASSERT_TRUE(emitido);
  // No justification: the cancellation goes on.
  ASSERT_TRUE(cancelaCFe(numero)) << s_.lastText();
  EXPECT_EQ(cancelamentosNoDispositivo(), 1);
  // The receipt is filed under this row's Controle padded to six digits, so the value has to be
  // read before the expected text can be built.
  const std::string controle = campo("SELECT Controle FROM tarquivofiscalcanc");
  // The two bars in a row show that the missing justification is stored as an empty string:
  // CONCAT_WS would have skipped a NULL, leaving a single bar.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Justificativa, Data) FROM "
                  "tarquivofiscalcanc"),
            "NC|" + numero + "|CF-E|000123||2026-03-09");
  const std::string xmlCanc = campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc");
  EXPECT_NE(xmlCanc.find("<CFeCanc>"), std::string::npos) << xmlCanc;
  // chCanc ties the cancellation to the issued receipt: it must hold that receipt's key after the
  // prefix CFe.
  EXPECT_NE(xmlCanc.find("chCanc=\"CFe" + vendas::fiscal::ChaveDoXml(emitido->xml) + "\""), std::string::npos);
  // The issued receipt no longer belongs to the sale.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal) FROM tarquivofiscal"),
            "CAN|" + lib::CompletaZeros6(controle) + "|CF-E|000123");
  EXPECT_EQ(campo("SELECT ArquivoFiscal FROM tarquivofiscal"), emitido->xml);
  EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
  EXPECT_EQ(venda1("COALESCE(Edit, '')", numero), "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(canceladasImpressas_, 1);
}

TEST_F(CancelamentoCFe, ADeviceRefusalShowsItsMessageAndCodeAndWritesNothing) {
  const auto numero = vendaComCFe();
  sat_.dispositivo.CompletarCancelamento = nullptr;  // the device answers 07007
  EXPECT_FALSE(cancelaCFe(numero, std::string("CLIENTE DESISTIU")));
  // The code is shown as a number, so the device's 07007 appears as 7007.
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de cancelamento de CF-e Venda.\r\rTempo de cancelamento expirado - "
                                 "Codigo: 7007\r\r"))
      << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, ' ', DocFiscal) FROM tarquivofiscal"), "NC CF-E");
  EXPECT_EQ(venda1("DocFiscal", numero), "CF-E");
  EXPECT_EQ(canceladasImpressas_, 0);
}

TEST_F(CancelamentoCFe, ACancellationTheDatabaseMissedIsRecordedFromTheDevicesMemory) {
  const auto numero = vendaComCFe();
  {
    db::Connection outra;
    outra.connect(db_.params());
    c().execute("SET SESSION innodb_lock_wait_timeout = 1");
    db::Transaction t(outra);
    // Holds the sale's archive rows so that the device cancels but the record fails. Leaving the
    // block ends the transaction and lets the second attempt write.
    outra.query("SELECT Controle FROM tarquivofiscal WHERE NumOrigem = :pN FOR UPDATE", {{"pN", numero}});
    EXPECT_FALSE(cancelaCFe(numero, std::string("CLIENTE DESISTIU DA COMPRA")));
    EXPECT_TRUE(s_.shownContaining("Cupom Fiscal Eletronico cancelado com sucesso, porem não foi possivel armazenar"))
        << s_.lastText();
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(venda1("DocFiscal", numero), "CF-E");

  s_.clear();
  ASSERT_TRUE(cancelaCFe(numero, std::string("CLIENTE DESISTIU DA COMPRA"))) << s_.lastText();
  // One command over both attempts: the second took the result from the device instead of
  // cancelling again.
  EXPECT_EQ(cancelamentosNoDispositivo(), 1);
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, ' ', NumFiscal, ' ', Justificativa) FROM tarquivofiscalcanc"),
            "CF-E 000123 CLIENTE DESISTIU DA COMPRA");
  EXPECT_NE(campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc").find("<CFeCanc>"), std::string::npos);
  EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
}

// A 7000 answer whose cancellation CF-e cannot be read, and an answer cut after its
// session: nothing is archived and the sale keeps its receipt; the next attempt asks the
// device for the kept session, records the device's cancellation CF-e when its memory
// holds it whole, and never cancels twice.
TEST_F(CancelamentoCFe, AnAnswerThatCannotBeReadRecordsNothingAndTheNextAttemptAsksTheDevice) {
  for (const char* modo : {"semDocumento", "base64Invalido", "naoXml", "xmlCortado", "cortada"}) {
    // Ten rounds, five kinds of damage each tried two ways. With true the copy in the device's
    // memory is damaged too, so the next attempt cannot recover it; with false only the answer on
    // its way is damaged, and the memory still has it whole.
    for (const bool memoriaDeformada : {true, false}) {
      SCOPED_TRACE(std::string(modo) + (memoriaDeformada ? " (na memória também)" : " (no caminho)"));
      // A successful round leaves its row behind, and the counts below have no filter by sale, so
      // each round starts with this table empty.
      c().execute("DELETE FROM tarquivofiscalcanc");
      const auto numero = vendaComCFe();
      const int antes = cancelamentosNoDispositivo(), impressasAntes = canceladasImpressas_;
      // Set after the receipt is issued, so that the damage falls on the cancellation's answer and
      // not on the sale's.
      sat_.dispositivo.deformar = modo;
      sat_.dispositivo.deformarNaMemoria = memoriaDeformada;
      EXPECT_FALSE(cancelaCFe(numero, std::string("CLIENTE DESISTIU DA COMPRA")));
      // Later answers are no longer altered. What was damaged in the device's memory stays so,
      // which is why the second attempt still fails in those rounds.
      sat_.dispositivo.deformar.clear();
      EXPECT_TRUE(s_.shownContaining("é desconhecido e nada foi registrado")) << s_.lastText();
      EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
      EXPECT_EQ(venda1("DocFiscal", numero), "CF-E");
      EXPECT_EQ(canceladasImpressas_, impressasAntes);

      s_.clear();
      const bool segunda = cancelaCFe(numero, std::string("CLIENTE DESISTIU DA COMPRA"));
      // Exactly one cancel command per round, whether or not the second attempt manages to record
      // it.
      EXPECT_EQ(cancelamentosNoDispositivo(), antes + 1) << "cancelled on the device again";
      if (memoriaDeformada) {
        EXPECT_FALSE(segunda);
        EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de consultar a sessão ")) << s_.lastText();
        EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
        EXPECT_EQ(venda1("DocFiscal", numero), "CF-E");
      } else {
        ASSERT_TRUE(segunda) << s_.lastText();
        const std::string xml = campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc");
        // This is the key the fixture's device function puts in, so the archived document is the
        // device's own and not one rebuilt from the sale.
        EXPECT_NE(xml.find("Id=\"CFe35240311222333000181590001234560001241234568\""), std::string::npos) << xml;
        EXPECT_EQ(venda1("DocFiscal", numero), "<NULL>");
        EXPECT_EQ(canceladasImpressas_, impressasAntes + 1);
      }
      s_.clear();
    }
  }
}

}  // namespace
