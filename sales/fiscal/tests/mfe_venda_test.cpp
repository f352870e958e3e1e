// A sale's CF-e through the MF-e, the Integrador played through its two folders on a
// virtual clock: the card payments announced before the receipt and answered after it,
// the ids stored on each payment line, and the stops that keep a receipt from going out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "BaseFiscal.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "fiscal/sat/tests/IntegradorTocado.h"
#include "fiscal/util/Criptografia.h"
#include "platform/secrets/secrets.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/PagamentoMFe.h"

namespace {

using namespace integrador_teste;
using vendas::fiscal::EmiteCFeVenda;
using vendas::fiscal::Resultado;

// The value of parameter `nome` in an Integrador command.
std::string valor(const std::string& xml, const std::string& nome) {
  // The search text joins the closing Nome tag to an opening Valor tag, so a parameter written as
  // a self-closed Valor is reported as absent too, not as empty.
  const std::string a = "<Nome>" + nome + "</Nome><Valor>";
  const auto i = xml.find(a);
  if (i == std::string::npos) return "<ausente>";
  const auto j = xml.find("</Valor>", i + a.size());
  // The text between the tags comes back as it stands in the XML, entities still escaped; the
  // extract test depends on this when it looks for escaped tags.
  return xml.substr(i + a.size(), j - i - a.size());
}

// Fixture that plays both ends of a sale. A test queues the Integrador's ids in idsPagamento_ and
// idsResposta_, runs EmiteCFeVenda, then checks the commands kept in tocado_.recebidos, the ids
// written to trecebimento and the messages recorded by s_. The SAT object talks to the Integrador
// object, whose commands end up in responde().
class MFeVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // The key file lives in the test's temporary directory and is set before a validator key is
    // read or sealed, so sealing does not depend on a key from the machine.
    secrets::setKeyFile(dir_.path() / "vorlen.key");
    produto_ = produtoFiscal("LAMPADA H4");
    // A credit card payment takes its serial and acquirer from the CARTAO row and a debit payment
    // from the DEBITO row. The serials differ so a test can tell which row was used.
    c().execute("UPDATE ttipopagamento SET SerialPOS = 'POS-778', Adquirente = 'REDE TESTE' WHERE Nome = 'CARTAO'");
    c().execute("INSERT INTO ttipopagamento (Nome, MeioPgtFiscal, SerialPOS, Adquirente) VALUES "
                "('DEBITO', 'CARTAO DE DEBITO', 'POS-779', 'REDE TESTE')");
    tocado_.Configurar(integ_);
    integ_.Relogio = &relogio_;
    tocado_.Ligar(relogio_);
    tocado_.Responder = [this](const Comando& cmd) { return responde(cmd); };
    sat_.setIntegrador(&integ_);
    sat_.setModelo(fiscal::sat::mfe_Integrador_XML);
    sat_.OnGetcodigoDeAtivacao = [](std::string& v) { v = "12345678"; };
    sat_.OnGetsignAC = [](std::string& v) { v = std::string(344, 'A'); };
    sat_.Config.ide_CNPJ = "16716114000172";
    sat_.Config.emit_CNPJ = "11222333000181";
    sat_.Config.emit_IE = "111111111111";
    // The pending and session files go under the fake Integrador's own directory, which keeps one
    // test's state from reaching another.
    sat_.ArqPendente = (tocado_.dir.path() / "pendente.txt").string();
    sat_.ArqSessoes = (tocado_.dir.path() / "sessoes.txt").string();
  }
  // Answers a command by its method name. The reply shapes differ: fields split by bars for the
  // receipt, an XML document for a payment, and a bare id for the fiscal answer.
  std::string responde(const Comando& cmd) {
    threads_[cmd.metodo].insert(std::this_thread::get_id());
    const std::string s = cmd.Parametro("numeroSessao");
    if (cmd.metodo == "EnviarDadosVenda") {
      fiscal::cfe::TCFe cfe;
      cfe.SetXMLString(cmd.Parametro("dadosVenda"));
      // The receipt that was sent is loaded, completed as the device would do it with number 321,
      // and returned in Base64 as the seventh field. That 321 is what tests later find as
      // NumFiscal 000321 and as NumeroDocumento 321.
      cfe_teste::CompletarComoDispositivo(cfe, 321);
      return s + "|06000|0000|Emitido com sucesso|||" + fiscal::Base64Encode(cfe.GerarXML(false)) + "|x";
    }
    if (cmd.metodo == "EnviarPagamento") {
      // Ids are handed out in order of arrival, one per announcement: with {55, 56} the first card
      // line gets 55 and the second 56. An empty queue answers 0, which the sale stores like any
      // other id, so a test that queues too few sees 0 and not an error.
      const int id = idsPagamento_.empty() ? 0 : idsPagamento_.front();
      if (!idsPagamento_.empty()) idsPagamento_.erase(idsPagamento_.begin());
      return "<Integrador><Identificador><Valor>" + std::to_string(cmd.numero) +
             "</Valor></Identificador><Resposta><retorno>ok</retorno><IDPagamento>" + std::to_string(id) +
             "</IDPagamento></Resposta></Integrador>";
    }
    if (cmd.metodo == "RespostaFiscal") {
      // An empty queue answers with an empty string, which the sale treats as no valid id and so
      // asks the operator what to do. Queue one id per expected message, plus one for each repeat.
      const std::string id = idsResposta_.empty() ? "" : idsResposta_.front();
      if (!idsResposta_.empty()) idsResposta_.erase(idsResposta_.begin());
      return id;
    }
    return s + "|08000|MF-e em operação|||";
  }
  // Builds the request for one attempt. Printing is replaced by a counter, and the request key is
  // a constant so that the message can be compared with a known value.
  vendas::fiscal::PedidoCFe pedidoMFe(const std::string& numero) {
    vendas::fiscal::PedidoCFe p;
    p.documento = "NC";
    p.numero = numero;
    p.pastaInstalacao = pasta_;
    p.perguntar = false;
    p.imprime = [this](fiscal::sat::TRUDaSAT&) { ++impressoes_; };
    vendas::fiscal::TrocaMFe t;
    t.rota = vendas::fiscal::RotaDoSAT(sat_, nullptr);
    t.chaveValidador = vendas::fiscal::ChaveAcessoValidador(c());
    t.cnpj = "11222333000181";
    t.chaveRequisicao = [] { return std::string("0F0E0D0C-0B0A-4908-8706-050403020100"); };
    p.mfe = std::move(t);
    return p;
  }
  // A paid sale of 100.00: 50.00 on a credit card, 30.00 on a debit card, 20.00 in cash.
  std::string vendaComCartoes() {
    // The last two arguments add a column and its value to the sale's insert. Pgt must be filled
    // in, since a sale with a NULL there is stopped before anything is sent.
    const auto n = venda(clienteFiscal(), {{produto_, "100.00"}}, ", Pgt", ", 'T'");
    // The three amounts must stay different: the updates below, the receivables and linha()
    // identify a payment line by its Valor alone.
    pagamento(n, "CARTAO DE CREDITO", "50.00");
    pagamento(n, "CARTAO DE DEBITO", "30.00");
    pagamento(n, "DINHEIRO", "20.00");
    c().execute("UPDATE trecebimento SET Bandeira = 'VISA' WHERE Valor = 50");
    c().execute("UPDATE trecebimento SET Bandeira = 'ELO' WHERE Valor = 30");
    // Each card line's receivable with its own NSU and authorisation.
    c().execute("INSERT INTO tcartaor (Documento, Numero, DocOrigem, NumOrigem, NumDoc, NumAut, Recebimento) "
                "SELECT 'CAR', LPAD(Controle, 6, '0'), Documento, Numero, IF(Valor = 50, 'NSU-C', 'NSU-D'), "
                "IF(Valor = 50, '111111', '222222'), Controle FROM trecebimento WHERE Valor IN (50, 30)");
    return n;
  }
  // Picks the received commands of one method, in order of arrival. The pointers refer to entries
  // of tocado_.recebidos, so they must not be used after that list is cleared.
  std::vector<const Comando*> metodos(const std::string& m) {
    std::vector<const Comando*> r;
    for (const auto& cmd : tocado_.recebidos)
      if (cmd.metodo == m) r.push_back(&cmd);
    return r;
  }
  // Reads one column of the payment line with this amount. It suits tests with a single line per
  // amount; where sales repeat an amount, look the line up by Controle instead. A database NULL
  // reads as "<NULL>", which keeps it apart from a stored 0.
  std::string linha(const std::string& coluna, const char* valor) {
    return campo("SELECT " + coluna + " FROM trecebimento WHERE Valor = " + valor);
  }

  testing_support::TempDir dir_;
  IntegradorTocado tocado_;
  RelogioVirtual relogio_;
  fiscal::sat::TRUDaIntegradorXML integ_;
  // Declared after integ_, and integ_ after relogio_, because each holds a pointer to the earlier
  // one; members are destroyed in reverse order, so the pointers stay valid until their holders
  // are gone.
  fiscal::sat::TRUDaSAT sat_;
  std::int64_t produto_ = 0;
  // Replies still to be given, taken from the front by responde(); idsResposta_ works the same way
  // for the fiscal answers.
  std::vector<int> idsPagamento_;
  std::vector<std::string> idsResposta_;
  // The threads each method's command came from.
  std::map<std::string, std::set<std::thread::id>> threads_;
};

TEST_F(MFeVenda, CashOnlySaleSendsNoPaymentMessage) {
  const auto n = venda(clienteFiscal(), {{produto_, "19.00"}}, ", Pgt", ", 'T'");
  pagamento(n, "DINHEIRO", "19.00");
  ASSERT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Emitida) << s_.lastText();
  EXPECT_TRUE(metodos("EnviarPagamento").empty());
  EXPECT_TRUE(metodos("RespostaFiscal").empty());
  EXPECT_EQ(metodos("EnviarDadosVenda").size(), 1u);
  // The device's number 321 is stored padded with zeros to six digits.
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", n}}), "000321");
  EXPECT_TRUE(s_.waitMessages().size() >= 1 &&
              s_.waitMessages().back() == "Processando emissão do CF-e junto ao aparelho MFE Aguarde...");
}

TEST_F(MFeVenda, EachCardLineIsAnnouncedOnceAndAnsweredWithItsOwnIds) {
  const auto n = vendaComCartoes();
  // The debit line was announced by an earlier attempt the device refused.
  c().execute("UPDATE trecebimento SET IDPagamento = 77 WHERE Valor = 30");
  // One id is enough because the debit line already has 77 and must not be announced again. A
  // second announcement would take 0 from the empty queue and also break the count below.
  idsPagamento_ = {55};
  idsResposta_ = {"901", "902"};
  ASSERT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Emitida) << s_.lastText();

  // Announcement before the receipt, answers after it.
  std::vector<std::string> ordem;
  for (const auto& cmd : tocado_.recebidos) ordem.push_back(cmd.metodo);
  // Comparing the whole list also proves that no other command, such as a status query, was sent
  // in between.
  EXPECT_EQ(ordem, (std::vector<std::string>{"EnviarPagamento", "EnviarDadosVenda", "RespostaFiscal", "RespostaFiscal"}));

  const auto pag = metodos("EnviarPagamento");
  ASSERT_EQ(pag.size(), 1u);
  const std::string& x = pag[0]->xml;
  EXPECT_EQ(valor(x, "chaveAcessoValidador"), "7A41B0E9-5C2D-4F86-A0B3-19E6D4C8F270");
  EXPECT_EQ(valor(x, "ChaveRequisicao"), "0F0E0D0C-0B0A-4908-8706-050403020100");
  EXPECT_EQ(valor(x, "SerialPos"), "POS-778");
  EXPECT_EQ(valor(x, "Cnpj"), "11222333000181");
  EXPECT_EQ(valor(x, "IcmsBase"), "0.23");
  EXPECT_EQ(valor(x, "ValorTotalVenda"), "50.00");  // the card payment, not the sale
  EXPECT_EQ(valor(x, "HabilitarMultiplosPagamentos"), "true");
  EXPECT_EQ(valor(x, "CodigoMoeda"), "BRL");
  EXPECT_EQ(valor(x, "OrigemPagamento"), "Documento: NC Numero: " + n);
  EXPECT_EQ(linha("IDPagamento", "50"), "55");
  EXPECT_EQ(linha("IDPagamento", "30"), "77");
  // The cash line is neither announced nor given an id.
  EXPECT_EQ(linha("IDPagamento", "20"), "<NULL>");

  const auto resp = metodos("RespostaFiscal");
  ASSERT_EQ(resp.size(), 2u);
  const std::string chave = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = 'CF-E'");
  struct Esperado {
    // The expected rows follow the order of the payment lines, credit first. The idFila of the
    // first comes from this attempt's announcement and that of the second from the earlier one.
    const char *idFila, *nsu, *aut, *bandeira;
  } esperados[] = {{"55", "NSU-C", "111111", "VISA"}, {"77", "NSU-D", "222222", "ELO"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string& r = resp[i]->xml;
    EXPECT_EQ(valor(r, "idFila"), esperados[i].idFila);
    EXPECT_EQ(valor(r, "Nsu"), esperados[i].nsu);
    EXPECT_EQ(valor(r, "NumerodeAprovacao"), esperados[i].aut);
    EXPECT_EQ(valor(r, "Bandeira"), esperados[i].bandeira);
    EXPECT_EQ(valor(r, "Adquirente"), "REDE TESTE");
    EXPECT_EQ(valor(r, "NumeroDocumento"), "321");
    // The length check has to go with the search below: an empty key would be found in any text
    // and pass unnoticed.
    EXPECT_EQ(valor(r, "ChaveAcesso").size(), 44u);
    EXPECT_NE(chave.find(valor(r, "ChaveAcesso")), std::string::npos);
    // The raw XML is searched here because valor() cannot see a self-closed element. No extract is
    // attached in this test, so the printed form is empty.
    EXPECT_NE(r.find("<Nome>ImpressaoFiscal</Nome><Valor/>"), std::string::npos) << r;
  }
  EXPECT_EQ(linha("IDResposta", "50"), "901");
  EXPECT_EQ(linha("IDResposta", "30"), "902");
  EXPECT_EQ(impressoes_, 1);
}

TEST_F(MFeVenda, TheIntegradorIsCalledOffTheScreensThreadAndItsAnswersAreStored) {
  const auto n = vendaComCartoes();
  idsPagamento_ = {55, 56};
  idsResposta_ = {"901", "902"};
  ASSERT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Emitida) << s_.lastText();
  for (const char* m : {"EnviarPagamento", "EnviarDadosVenda", "RespostaFiscal"}) {
    SCOPED_TRACE(m);
    // Without this check a command that was never sent would pass: indexing the map creates an
    // empty set, and the count for this thread would be 0 as well.
    ASSERT_FALSE(threads_[m].empty());
    // The test's own thread stands for the screen's, so its id must not appear among those
    // recorded by responde().
    EXPECT_EQ(threads_[m].count(std::this_thread::get_id()), 0u);
  }
  EXPECT_EQ(linha("IDPagamento", "50"), "55");
  EXPECT_EQ(linha("IDPagamento", "30"), "56");
  EXPECT_EQ(linha("IDResposta", "50"), "901");
  EXPECT_EQ(linha("IDResposta", "30"), "902");
  const auto& esperas = s_.waitMessages();
  for (const char* w : {"Solicitando IDPagamento Aguarde...", "Processando emissão do CF-e junto ao aparelho MFE Aguarde...",
                        "Informando resposta fiscal Aguarde..."})
    EXPECT_NE(std::find(esperas.begin(), esperas.end(), w), esperas.end()) << w;
}

TEST_F(MFeVenda, AZeroPaymentIdIsStoredAndSentAsTheLinesOwn) {
  const auto n = venda(clienteFiscal(), {{produto_, "50.00"}}, ", Pgt", ", 'T'");
  pagamento(n, "CARTAO DE CREDITO", "50.00");
  // The 0 here is a real reply from the queue. It is stored as 0, while an announcement that fails
  // leaves the column NULL.
  idsPagamento_ = {0};
  idsResposta_ = {"903"};
  auto p = pedidoMFe(n);
  ASSERT_EQ(EmiteCFeVenda(c(), sat_, p), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(linha("IDPagamento", "50"), "0");
  ASSERT_EQ(metodos("RespostaFiscal").size(), 1u);
  EXPECT_EQ(valor(metodos("RespostaFiscal")[0]->xml, "idFila"), "0");  // never a made-up queue id
  EXPECT_EQ(linha("IDResposta", "50"), "903");
}

// The fiscal answer carries the receipt's printed form when the SAT's extract is the
// receipt printer's (its text, without tags or QR code, escaped once by the writer); with
// the report extract, or none, the answer has no printed form.
TEST_F(MFeVenda, TheFiscalAnswerCarriesTheReceiptPrintersExtractText) {
  fiscal::TPosPrinterExtrato impressora;
  // The printer's output is dropped, so the test needs no device; only the text placed in the
  // fiscal answer matters.
  impressora.Enviar = [](const std::string&) {};
  fiscal::TRUDaSATExtratoESCPOS escpos;
  escpos.PosPrinter = &impressora;
  fiscal::TRUDaSATExtratoFortes relatorio;
  struct Caso {
    const char* nome;
    fiscal::TRUDaSATExtratoClass* extrato;
    bool comTexto;
  } casos[] = {{"ESC/POS", &escpos, true}, {"relatório", &relatorio, false}, {"nenhum", nullptr, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // The passes share one fixture, so earlier commands are cleared for the count of one
    // RespostaFiscal to hold in each pass.
    tocado_.recebidos.clear();
    // The case without an extract has to detach the one left by the pass before it, or it would
    // test the report extract again.
    if (k.extrato)
      k.extrato->setRUDaSAT(&sat_);
    else
      sat_.Extrato = nullptr;
    const auto n = venda(clienteFiscal(), {{produto_, "50.00"}}, ", Pgt", ", 'T'");
    pagamento(n, "CARTAO DE CREDITO", "50.00");
    idsPagamento_ = {70};
    idsResposta_ = {"905"};
    ASSERT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Emitida) << s_.lastText();
    ASSERT_EQ(metodos("RespostaFiscal").size(), 1u);
    const std::string texto = valor(metodos("RespostaFiscal")[0]->xml, "ImpressaoFiscal");
    if (!k.comTexto) {
      EXPECT_EQ(texto, "<ausente>");  // no printed form: the element is left out
      continue;
    }
    for (const char* parte : {"EXTRATO No.", "CPF/CNPJ do Consumidor: 111.444.777-35", "50,00"})
      EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    // A formatting tag left in the text would have been escaped by the XML writer and would show
    // up here as an escaped bracket.
    EXPECT_EQ(texto.find("&lt;"), std::string::npos) << texto;
  }
}

TEST_F(MFeVenda, AnAnswerWithoutAValidIdAsksToRepeatOrToTypeIt) {
  // Each row gives the Integrador's replies, the operator's choice, the text typed if there is
  // any, the number of RespostaFiscal messages expected and the id stored at the end.
  struct Caso {
    const char* nome;
    std::vector<std::string> respostas;
    ui::Answer escolha;
    std::optional<std::string> digitado;
    std::size_t mensagens;
    const char* gravado;
  } casos[] = {
      {"repetir", {"", "904"}, ui::Answer::Yes, std::nullopt, 2, "904"},
      {"digitar", {"abc"}, ui::Answer::No, std::string("915"), 1, "915"},
      {"digitar texto", {"-3"}, ui::Answer::No, std::string("x1"), 1, "0"},
      {"fechar", {"0"}, ui::Answer::Cancel, std::nullopt, 1, "0"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    tocado_.recebidos.clear();
    s_.clear();
    const auto n = venda(clienteFiscal(), {{produto_, "50.00"}}, ", Pgt", ", 'T'");
    pagamento(n, "CARTAO DE CREDITO", "50.00");
    // Every pass adds another line of 50.00, so the newest Controle is what singles out this
    // pass's line.
    const auto controle = campo("SELECT MAX(Controle) FROM trecebimento");
    idsPagamento_ = {60};
    idsResposta_ = caso.respostas;
    s_.queueAnswer(caso.escolha);
    if (caso.digitado) s_.queueInput(caso.digitado);
    ASSERT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Emitida) << s_.lastText();
    EXPECT_TRUE(s_.shownContaining("Não foi possivel obter a resposta fiscal o que deseja fazer?"));
    EXPECT_EQ(metodos("RespostaFiscal").size(), caso.mensagens);
    EXPECT_EQ(campo("SELECT IDResposta FROM trecebimento WHERE Controle = " + controle), caso.gravado);
    if (caso.escolha == ui::Answer::No) {
      ASSERT_FALSE(s_.inputs().empty());
      EXPECT_EQ(s_.inputs().back().title, "Informe o IDResposta");
    }
  }
}

TEST_F(MFeVenda, StopsBeforeTheReceiptIsSent) {
  struct Caso {
    const char* nome;
    // SQL text placed unchanged in the sale's insert, which is why 'T' carries its own quotes and
    // NULL does not.
    const char* pgt;
    bool semSerial;
    const char* mensagem;
  } casos[] = {
      {"sem pagamento", "NULL", false, "A Forma de pagamento tem que ser informada."},
      {"sem serial do POS", "'T'", true,
       "O Numero serial do seu equipamento POS tem que ser preenchido no cadastro de tipo de pagamento."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    tocado_.recebidos.clear();
    s_.clear();
    // The serial stays NULL from here on, so this case must come after those that need it filled
    // in.
    if (caso.semSerial) c().execute("UPDATE ttipopagamento SET SerialPOS = NULL WHERE Nome = 'CARTAO'");
    const auto n = venda(clienteFiscal(), {{produto_, "50.00"}}, ", Pgt", std::string(", ") + caso.pgt);
    pagamento(n, "CARTAO DE CREDITO", "50.00");
    EXPECT_EQ(EmiteCFeVenda(c(), sat_, pedidoMFe(n)), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining(caso.mensagem)) << s_.lastText();
    EXPECT_TRUE(tocado_.recebidos.empty());
    // The count covers the whole table, which works because neither case gets as far as storing a
    // receipt.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
    EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", n}}), "<NULL>");
  }
}

TEST_F(MFeVenda, AFailedAnnouncementLeavesTheLineForTheNextAttempt) {
  const auto n = venda(clienteFiscal(), {{produto_, "50.00"}}, ", Pgt", ", 'T'");
  pagamento(n, "CARTAO DE CREDITO", "50.00");
  auto p = pedidoMFe(n);
  // Only the announcement's route is replaced, so the receipt and the fiscal answer still go
  // through the fake Integrador. The throw takes the place of an Integrador that does not reply.
  p.mfe->rota.enviarPagamento = [](fiscal::sat::TEnviarPagamento&) -> fiscal::sat::TRespostaPagamento {
    throw std::runtime_error("Integrador sem resposta");
  };
  idsResposta_ = {"905"};
  // A failed announcement is shown to the operator but does not stop the sale.
  ASSERT_EQ(EmiteCFeVenda(c(), sat_, p), Resultado::Emitida) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de EnviarPagamento.\r\rErro: Integrador sem resposta\r\r"));
  // The NULL is what lets a later attempt announce the line again; a line that already has an id
  // is skipped, as the 77 in the earlier test shows.
  EXPECT_EQ(linha("IDPagamento", "50"), "<NULL>");
  ASSERT_EQ(metodos("RespostaFiscal").size(), 1u);
  // With no id stored on the line, the fiscal answer goes out with 0 as its queue id.
  EXPECT_EQ(valor(metodos("RespostaFiscal")[0]->xml, "idFila"), "0");
}

TEST_F(MFeVenda, TheValidatorKeyIsKeptSealed) {
  EXPECT_EQ(vendas::fiscal::ChaveAcessoValidador(c()), "7A41B0E9-5C2D-4F86-A0B3-19E6D4C8F270");
  // A key stored unsealed must still be readable, so existing configurations keep working until
  // the key is next written.
  setConfig("ChaveAcessoValidadorMFe", "25CFE38D-3B92-46C0-91CA-CFF751A82D3D");  // stored in clear earlier
  EXPECT_EQ(vendas::fiscal::ChaveAcessoValidador(c()), "25CFE38D-3B92-46C0-91CA-CFF751A82D3D");
  vendas::fiscal::GravaChaveAcessoValidador(c(), "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  const auto guardada = campo("SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'ChaveAcessoValidadorMFe'");
  EXPECT_TRUE(secrets::isSealed(guardada));
  // Besides the seal's own check, the first group of the key must not appear in the stored text.
  EXPECT_EQ(guardada.find("0A1B2C3D"), std::string::npos);
  EXPECT_EQ(vendas::fiscal::ChaveAcessoValidador(c()), "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  // The key must be in upper case and with its hyphens: the same digits in lower case, or without
  // hyphens, are rejected, and so is an empty key.
  for (const char* errada : {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "0A1B2C3D4E5F60718293A4B5C6D7E8F9", ""})
    EXPECT_THROW(vendas::fiscal::GravaChaveAcessoValidador(c(), errada), std::invalid_argument) << errada;
  // A rejected key leaves the stored one as it was.
  EXPECT_EQ(vendas::fiscal::ChaveAcessoValidador(c()), "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
}

}  // namespace
