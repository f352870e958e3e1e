// A sale's CF-e through the SAT device played by its test library: the sale data sent,
// the record and the reprint, and a receipt the device issued but the database did not
// record, recorded by the next attempt from the device's memory without a second one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "BaseFiscal.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "lib/Bloqueio.h"
#include "lib/text_helpers.h"
#include "sales/fiscal/CFeVenda.h"
#include "platform/testing/caminhos.h"

namespace {

using rtl::Decimal;
using vendas::fiscal::EmiteCFeVenda;
using vendas::fiscal::Resultado;

// Dereferences the parse result unchecked, so it takes only well-formed plain literals such as
// "19.00".
Decimal D(const char* t) { return *Decimal::parsePlain(t); }

// Each test gets its own device and print counter, so absolute counts such as one receipt issued
// hold without a baseline. A test makes a sale and its payments, issues through EmiteCFeVenda,
// then checks three sides: the calls the device logged, the rows in the database and impressoes_.
class CFeVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("LAMPADA H4");
    // The issuer as the workstation's set-up takes it from the company, and the device
    // activated for it: regime normal.
    sat_.sat.Config.emit_IE = "110042490114";
    sat_.sat.Config.emit_cRegTrib = fiscal::RTRegimeNormal;
    // The device completes each sale it receives as receipt 123, which is where the "000123"
    // expected by the tests comes from. A test that needs several receipts replaces this callback
    // with its own numbers.
    sat_.dispositivo.CompletarVenda = [](const std::string& d) {
      return sat_teste::CompletarEAssinar(d, 123, fiscal::RTRegimeNormal);
    };
  }
  // Printing is replaced by a counter, so a first print and a reprint both show as an increment of
  // impressoes_. The callback holds the fixture's address and must not outlive it.
  vendas::fiscal::PedidoCFe pedidoCFe(const std::string& numero) {
    vendas::fiscal::PedidoCFe p;
    p.documento = "NC";
    p.numero = numero;
    p.pastaInstalacao = pasta_;
    p.imprime = [this](fiscal::sat::TRUDaSAT&) { ++impressoes_; };
    return p;
  }
  // Queues one Yes for the confirmation before issuing. Calls that are expected to ask nothing,
  // such as the reprint, go straight to EmiteCFeVenda, so that a question would not be answered
  // unnoticed.
  Resultado emite(const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);
    return EmiteCFeVenda(c(), sat_.sat, pedidoCFe(numero));
  }
  // The sale data the device received last.
  fiscal::cfe::TCFe enviado() {
    fiscal::cfe::TCFe d;
    // Walks the call log from the newest entry back, so after several sends the last one wins.
    // With no send in the log an empty TCFe is returned, which is why the tests assert the item
    // count before they index Det.
    for (auto i = sat_.dispositivo.chamadas.rbegin(); i != sat_.dispositivo.chamadas.rend(); ++i)
      if (i->rfind("EnviarDadosVenda|", 0) == 0) {
        // The XML begins at the first '<'; the arguments logged before it are dropped. A send
        // logged without any '<' would make substr throw.
        const auto p = i->find('<');
        d.SetXMLString(i->substr(p));
        break;
      }
    return d;
  }
  // The sale's archived CF-e against the published 0.07 layout (the copy whose patterns
  // libxml2 reads), inside the envelope the device sends it to the tax authority in.
  void validaArquivado(const std::string& numero) {
    const std::string xml = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = 'CF-E' AND NumOrigem = :pN",
                                  {{"pN", numero}});
    // Cutting at the CFe element leaves out whatever precedes it in the archive, because an XML
    // declaration is not allowed in the middle of the envelope built below.
    const auto inicio = xml.find("<CFe");
    // A fatal assertion here leaves only this helper; the calling test carries on.
    ASSERT_NE(inicio, std::string::npos) << xml;
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envCFe versao=\"0.07\"><tpAmb>2</tpAmb><idLote>1</idLote>"
        "<cUF>35</cUF><LoteCFe>" + xml.substr(inicio) +
        "</LoteCFe><nSeg>1</nSeg><dhEnvio>20260302101500</dhEnvio><nserieSAT>000123456</nserieSAT></envCFe>";
    std::string erros;
    EXPECT_TRUE(fiscal::ValidarXMLComSchema(envelope, testing_support::CaminhoFonte("fiscal/schemas/cfe-sat/v0.07/CfeRecepcao_0007.xsd"), erros))
        << erros << "\n" << xml;
  }
  // Its sat member is the component handed to EmiteCFeVenda; its dispositivo member plays the
  // device behind it, logs the calls in chamadas and counts the receipts in vendasEmitidas.
  sat_teste::SATTeste sat_;
  std::int64_t produto_ = 0;
};

TEST_F(CFeVenda, IssuedReceiptIsRecordedAndTheNextClickReprints) {
  const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  const auto d = enviado();
  ASSERT_EQ(d.Det.size(), 1u);
  EXPECT_EQ(d.Det[0].Imposto.PIS.vBC, D("19.00"));
  // Rates travel as fractions, not percentages: 0.65% is 0.0065 here and 3% is 0.0300 below.
  EXPECT_EQ(d.Det[0].Imposto.PIS.pPIS, D("0.0065"));
  EXPECT_EQ(d.Det[0].Imposto.COFINS.vBC, D("19.00"));
  EXPECT_EQ(d.Det[0].Imposto.COFINS.pCOFINS, D("0.0300"));
  EXPECT_EQ(d.Dest.CNPJCPF, "11144477735");
  ASSERT_EQ(d.Pagto.Itens.size(), 1u);
  EXPECT_EQ(d.Pagto.Itens[0].cMP, fiscal::mpDinheiro);
  EXPECT_EQ(d.Pagto.Itens[0].vMP, D("19.00"));

  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "CF-E");
  // The receipt number is stored padded to six digits, 123 becoming "000123", on the sale and on
  // the archive row alike.
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "000123");
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = 'CF-E'"), "000123");
  validaArquivado(numero);
  // No reservation may outlast a recorded receipt; one that stays marks a sale whose outcome at
  // the device is still unknown.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(impressoes_, 1);

  // Emptied so that the check on boxes sees the reprint alone. No answer is queued either: a
  // reprint must not ask anything.
  s_.clear();
  EXPECT_EQ(EmiteCFeVenda(c(), sat_.sat, pedidoCFe(numero)), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  // The device still counts one receipt while the print counter moves from 1 to 2, which tells a
  // reprint from a second issue.
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 1);
  EXPECT_EQ(impressoes_, 2);
}

TEST_F(CFeVenda, AReceiptIssuedButNotRecordedIsRecordedByTheNextAttemptWithoutASecondOne) {
  const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  // Another workstation holds the sale's row from the moment the device issues until the
  // record has failed.
  db::Connection outra;
  outra.connect(db_.params());
  // Makes the blocked write give up after one second instead of InnoDB's default of fifty. It
  // affects this session only.
  c().execute("SET SESSION innodb_lock_wait_timeout = 1");
  // Declared after the connection it runs on, so it is destroyed first.
  std::optional<db::Transaction> retida;
  // Runs while the device handles a call. On the first send it opens a transaction on the other
  // connection and locks the sale's row with FOR UPDATE, so the receipt is issued but writing it
  // to the sale times out. The test on retida keeps a second send from opening another
  // transaction.
  sat_.dispositivo.Durante = [&](const char* funcao) {
    if (std::string(funcao) != "EnviarDadosVenda" || retida) return;
    retida.emplace(outra);
    outra.query("SELECT Numero FROM tvenda WHERE Numero = :pN FOR UPDATE", {{"pN", numero}});
  };
  // Ends the other transaction as soon as the storage failure is shown, so that the lock does not
  // hold up what runs after the box.
  s_.onBox = [&](const ui::Box& b) {
    if (b.text.find("armazenar o arquivo XML") != std::string::npos) retida.reset();
  };
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de armazenar o arquivo XML do CF-e Venda.")) << s_.lastText();
  // The hooks refer to locals of this test and retida is empty again, so a send in the next
  // attempt would lock the row anew.
  sat_.dispositivo.Durante = nullptr;
  s_.onBox = nullptr;
  retida.reset();
  // campo gives "<NULL>" for an SQL NULL: the device has issued, yet the sale carries no document.
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "<NULL>");
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 1);

  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  // Still one receipt, although this attempt returned Emitida: it recorded the one already issued.
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 1);
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "000123");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
}

TEST_F(CFeVenda, GoodsOnlyReceiptOfASaleWithServicesTakesTheLargestLinesMeans) {
  const auto s = produtoFiscal("INSTALACAO", "0107", "09 - SERVICOS");
  const auto numero = venda(clienteFiscal(), {{produto_, "30.00"}, {s, "70.00", "0", "09"}});
  pagamento(numero, "DINHEIRO", "30.00");
  pagamento(numero, "CARTAO DE CREDITO", "70.00");
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  const auto d = enviado();
  // Of the 100.00 sold, only the 30.00 of goods goes on the receipt, because servicosComoItens was
  // not set in the request.
  ASSERT_EQ(d.Det.size(), 1u);
  ASSERT_EQ(d.Pagto.Itens.size(), 1u);
  // The card paid 70.00 and cash 30.00, so the card is the means declared, even though the cash
  // line matches the goods exactly. The amount is cut to the receipt's 30.00.
  EXPECT_EQ(d.Pagto.Itens[0].cMP, fiscal::mpCartaodeCredito);
  EXPECT_EQ(d.Pagto.Itens[0].vMP, D("30.00"));
  validaArquivado(numero);
}

TEST_F(CFeVenda, ReceiptOfGoodsAndServicesCarriesTheServicesAsIssqnItemsAndEveryPayment) {
  const auto s = produtoFiscal("TROCA DE OLEO", "0107", "09 - SERVICOS");
  c().execute("UPDATE tproduto SET ICMS = 2 WHERE Controle = :pC", {{"pC", s}});  // the service's ISS rate
  // Stored with punctuation on purpose: the receipt must carry the digits alone, "12345678".
  c().execute("UPDATE tempresa SET IM = '1.234.567-8'");
  const auto numero =
      venda(clienteFiscal(), {{produto_, "20.00"}, {produto_, "30.00"}, {s, "15.00", "0", "09"}});
  pagamento(numero, "DINHEIRO", "40.00");
  pagamento(numero, "CARTAO DE CREDITO", "25.00");
  // Built here rather than through emite, which makes its own request and would leave
  // servicosComoItens unset.
  auto p = pedidoCFe(numero);
  p.servicosComoItens = true;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(EmiteCFeVenda(c(), sat_.sat, p), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(s_.boxes().front().box.text, "Voce tem certeza que deseja Gerar o Cupom Fiscal Eletronico (Modelo 59)?");
  const auto d = enviado();
  ASSERT_EQ(d.Det.size(), 3u);
  // The goods at their own prices (no share of the service spread over them).
  EXPECT_EQ(d.Det[0].Prod.vUnCom, D("20.00"));
  EXPECT_EQ(d.Det[1].Prod.vUnCom, D("30.00"));
  // A goods item leaves the ISSQN group at its zero value; only the service, the third item, fills
  // it.
  EXPECT_EQ(d.Det[0].Imposto.ISSQN.cNatOp, 0);
  const auto& iss = d.Det[2].Imposto.ISSQN;
  EXPECT_EQ(d.Det[2].Prod.vUnCom, D("15.00"));
  EXPECT_EQ(iss.cNatOp, 1);
  EXPECT_EQ(iss.vAliq, D("2.00"));
  EXPECT_EQ(iss.cMunFG, 3550308);
  // The service's code "0107" is sent with a dot after the second digit.
  EXPECT_EQ(iss.cListServ, "01.07");
  EXPECT_EQ(d.Emit.IM, "12345678");
  // With goods and services both on the receipt, the payments go whole and unmerged: 40.00 + 25.00
  // = 65.00, equal to 20.00 + 30.00 + 15.00 and to the archived total.
  ASSERT_EQ(d.Pagto.Itens.size(), 2u);
  EXPECT_EQ(d.Pagto.Itens[0].cMP, fiscal::mpDinheiro);
  EXPECT_EQ(d.Pagto.Itens[0].vMP, D("40.00"));
  EXPECT_EQ(d.Pagto.Itens[1].cMP, fiscal::mpCartaodeCredito);
  EXPECT_EQ(d.Pagto.Itens[1].vMP, D("25.00"));
  EXPECT_EQ(campo("SELECT Total FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "65.00");
  validaArquivado(numero);
}

TEST_F(CFeVenda, ARefusedSaleRecordsNothing) {
  // The customer's state is what triggers the refusal; the rest of the sale is the same as in the
  // tests that issue.
  const auto cli = clienteFiscal("RJ");
  const auto numero = venda(cli, {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Erro: é vedada a emissão de CF-e para cliente de fora do estado.")) << s_.lastText();
  // The refusal comes before any receipt is issued, so there is nothing to recover later.
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
}

TEST_F(CFeVenda, TheDeviceWorksOffTheScreensThreadUnderTheWaitScreenWhileTheSaleIsLocked) {
  const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  db::Connection outra;  // another workstation
  outra.connect(db_.params());
  TelaQueRepinta tela;
  // From here to the end of the test this screen takes the place of s_, so answers and messages go
  // through tela and emite, which queues its answer on s_, cannot be used.
  ui::ScopedService naTela{tela};
  const auto threadDaTela = std::this_thread::get_id();
  std::optional<std::thread::id> threadDoAparelho;
  bool repintou = false, esperaAberta = false;
  std::optional<bool> outraTomou;
  // Runs on the thread that calls the device, so it only notes what it sees; the expectations are
  // checked on the test's thread after the issue has returned.
  sat_.dispositivo.Durante = [&](const char* funcao) {
    if (std::string(funcao) != "EnviarDadosVenda") return;
    threadDoAparelho = std::this_thread::get_id();
    esperaAberta = tela.openWaitScreens() == 1;
    repintou = tela.repintaDurante();
    // The other workstation cannot take the sale to issue its own receipt meanwhile.
    outraTomou = lib::TomaBloqueio(outra, "Venda", numero, "A");
  };
  tela.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(EmiteCFeVenda(c(), sat_.sat, pedidoCFe(numero)), Resultado::Emitida) << tela.lastText();
  sat_.dispositivo.Durante = nullptr;

  // Proves that the hook ran at all before its value is read; otherwise the checks below would say
  // nothing.
  ASSERT_TRUE(threadDoAparelho.has_value());
  EXPECT_NE(*threadDoAparelho, threadDaTela);
  EXPECT_TRUE(repintou);
  EXPECT_TRUE(esperaAberta);
  EXPECT_EQ(tela.waitMessages().back(), "Processando emissão do CF-e junto ao aparelho SAT Aguarde...");
  ASSERT_TRUE(outraTomou.has_value());
  EXPECT_FALSE(*outraTomou);
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "000123");
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 1);
  // Released once the receipt is recorded.
  EXPECT_TRUE(lib::TomaBloqueio(outra, "Venda", numero, "A"));
}

TEST_F(CFeVenda, ASaleAnotherWorkstationHoldsIsNotSentToTheDevice) {
  const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  db::Connection outra;
  outra.connect(db_.params());
  // The other workstation takes the sale after this one's first look, while this one
  // starts its device.
  std::optional<bool> outraTomou;
  // The log line with "Inicializado" marks the moment between this workstation's first look at the
  // sale and the send. The lock is taken there once, as outraTomou is set from then on.
  sat_.sat.OnGravarLog = [&](const std::string& linha, bool&) {
    if (!outraTomou && linha.find("Inicializado") != std::string::npos)
      outraTomou = lib::TomaBloqueio(outra, "Venda", numero, "A");
  };
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(EmiteCFeVenda(c(), sat_.sat, pedidoCFe(numero)), Resultado::Parada);
  // Comparing with a filled optional fails both when the lock was refused and when the hook never
  // ran.
  ASSERT_EQ(outraTomou, std::optional<bool>(true));
  EXPECT_EQ(s_.lastText(), "Esta venda esta sendo alterada por outro usuario.");
  EXPECT_EQ(sat_.dispositivo.vendasEmitidas, 0);
  // Stopping at the lock leaves no reservation, so a later attempt has no session to ask the
  // device about.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
}

// Answers the device played malformed: a 6000 answer whose CF-e cannot be read and an
// answer cut after its session. Nothing is recorded or printed and the session stays
// kept; the next attempt asks the device for it before anything else: it records the
// device's CF-e when the device's memory holds it whole, and stops without sending the
// sale again while the device gives the same answer.
TEST_F(CFeVenda, AnAnswerThatCannotBeReadRecordsNothingAndTheNextAttemptAsksTheDevice) {
  // Each round raises it first, so the ten rounds (five faults, two memory states) issue receipts
  // 201 to 210 and none can be taken for another's.
  int nCFe = 200;
  for (const char* modo : {"semDocumento", "base64Invalido", "naoXml", "xmlCortado", "cortada"}) {
    for (const bool memoriaDeformada : {true, false}) {
      SCOPED_TRACE(std::string(modo) + (memoriaDeformada ? " (na memória também)" : " (no caminho)"));
      const int n = ++nCFe;
      sat_.dispositivo.CompletarVenda = [n](const std::string& d) {
        return sat_teste::CompletarEAssinar(d, n, fiscal::RTRegimeNormal);
      };
      const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
      pagamento(numero, "DINHEIRO", "19.00");
      // Counts the sends over the whole log, which grows from round to round; that is why the
      // checks compare with enviosAntes.
      auto envios = [&] {
        int k = 0;
        for (const auto& ch : sat_.dispositivo.chamadas) k += ch.rfind("EnviarDadosVenda|", 0) == 0;
        return k;
      };
      const int enviosAntes = envios(), emitidasAntes = sat_.dispositivo.vendasEmitidas, impressasAntes = impressoes_;
      sat_.dispositivo.deformar = modo;
      sat_.dispositivo.deformarNaMemoria = memoriaDeformada;
      s_.clear();
      EXPECT_EQ(emite(numero), Resultado::Parada);
      // Ends the fault for new answers. Where deformarNaMemoria was set, the answer kept in the
      // device's memory stays malformed, and the second attempt meets it again.
      sat_.dispositivo.deformar.clear();
      EXPECT_TRUE(s_.shownContaining("é desconhecido e nada foi registrado")) << s_.lastText();
      EXPECT_EQ(campo("SELECT COALESCE(DocFiscal, '') FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "");
      EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
      // The reservation is what remains of the attempt. Rows of earlier rounds may still be there,
      // hence the filter by sale.
      EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada WHERE Modelo = '59' AND NumOrigem = :pN", {{"pN", numero}}),
                "1");
      EXPECT_EQ(impressoes_, impressasAntes);

      s_.clear();
      const Resultado segunda = EmiteCFeVenda(c(), sat_.sat, pedidoCFe(numero));
      // The one extra send is the first attempt's; the second must add none in either case.
      EXPECT_EQ(envios(), enviosAntes + 1) << "the sale went to the device again";
      EXPECT_EQ(sat_.dispositivo.vendasEmitidas, emitidasAntes + 1);
      if (memoriaDeformada) {
        EXPECT_EQ(segunda, Resultado::Parada);
        EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de consultar a sessão ")) << s_.lastText();
        EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
        EXPECT_EQ(impressoes_, impressasAntes);
      } else {
        ASSERT_EQ(segunda, Resultado::Emitida) << s_.lastText();
        // For receipt 202, the first one recovered, this is "000202".
        EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero}}),
                  lib::CompletaZeros6(std::to_string(n)));
        validaArquivado(numero);
        EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
        EXPECT_EQ(impressoes_, impressasAntes + 1);
      }
    }
  }
}

// A refusal whose message runs to megabytes: shown cut, with the device's code, and nothing
// recorded.
TEST_F(CFeVenda, ARefusalWithAMessageOfMegabytesIsShownCut) {
  const auto numero = venda(clienteFiscal(), {{produto_, "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  sat_.dispositivo.deformar = "mensagemEnorme";
  EXPECT_EQ(emite(numero), Resultado::Parada);
  const std::string texto = s_.lastText();
  // rfind from position 0 equal to 0 means the text starts with this prefix: the message is kept
  // to 500 characters, then come "..." and the code.
  EXPECT_EQ(texto.rfind("Ação: Tentativa de emissão de CF-e Venda.\r\r" + std::string(500, 'X') + "... - Codigo: 6010\r\r",
                        0),
            0u)
      << texto.substr(0, 200);
  // Bounds the whole box, so the long message cannot reappear further on, after the prefix checked
  // above.
  EXPECT_LT(texto.size(), 1000u);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT COALESCE(DocFiscal, '') FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "");
}

}  // namespace
