// The file-exchange transaction cycle against a manager played by a thread: requests,
// status and response waits, backups, receipt closing and printing, and the recovery of
// an interrupted sale at the next start.
#include <fstream>

#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDGerenciadores.h"

using namespace tef;
using namespace tef_teste;

namespace {

// Fields shared by the approvals below. It has no 000-000, 001-000 or 999-999 record, so a test
// that writes a complete file itself, as the CNC test does, has to add them around it. The quotes
// around the 029 lines belong to the file format: the sale test expects the copies to reach the
// printer without them.
const char* kComprovante =
    "009-000 = 0\r\n010-000 = REDE1\r\n012-000 = 555\r\n027-000 = FIN1\r\n028-000 = 2\r\n"
    "029-001 = \"VIA UNICA 1\"\r\n029-002 = \"VIA UNICA 2\"\r\n";

// The approved card answer, for the amount asked.
std::string comValor(const TRUDaTEFArquivo& req) {
  // Fields 002 and 003 are echoed from the request, so the approval fits whatever receipt number
  // and amount were asked. A sale of 100.00 sends 003-000 as 10000 and gets 10000 back.
  return std::string(kComprovante) + "002-000 = " + req.LeInformacao(2, 0) + "\r\n003-000 = " +
         req.LeInformacao(3, 0) + "\r\n";
}

// Member order matters. gp is built from pasta, so pasta comes first. c comes last, so it is
// destroyed first, while the application and the fake manager it is wired to still exist.
struct Cenario {
  std::filesystem::path pasta = PastaTemporaria("ciclo");
  FakeGerenciador gp{pasta / "gp"};
  FakeAplicacao app;
  std::unique_ptr<TRUDaTEFD> c;

  Cenario() { novoComponente(); }
  // Replaces only the component and keeps the folder, the manager and the application, which is
  // how the tests play a restart of the program. Settings a test made on the old component are
  // lost, so options such as ConfirmarAntesDosComprovantes must be set again afterwards. Tests
  // that play a restart call c.reset() first, because the assignment alone would build the new
  // component before destroying the old one.
  void novoComponente() {
    c = std::make_unique<TRUDaTEFD>();
    app.Liga(*c);
    c->SetPathBackup((pasta / "backup").string());
    // The status wait is 2 s and the response wait 3 s. The delays in later tests are chosen
    // against these limits, for example 2600 ms for a status that comes too late, so changing them
    // here changes what those tests exercise.
    c->SetEsperaSTS(2);
    c->EsperaResposta = 3;
    // With automatic activation off, an inactive manager ends in an exception.
    // GerenciadorInativoEhAtivado turns it back on.
    c->SetAutoAtivarGP(false);
    gp.Configura(c->TEFDial());
  }
  // Gives file names only, sorted because directory iteration has no defined order. A backup
  // folder that does not exist yet counts as empty, so an empty result does not prove that the
  // folder was created.
  std::vector<std::string> backups() {
    std::vector<std::string> b;
    if (!std::filesystem::exists(pasta / "backup")) return b;
    for (auto& e : std::filesystem::directory_iterator(pasta / "backup")) b.push_back(e.path().filename().string());
    std::sort(b.begin(), b.end());
    return b;
  }
  bool contem(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

}  // namespace

TEST(TEFCiclo, AtvEscreveRequisicaoExata) {
  Cenario s;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  EXPECT_TRUE(s.c->TEFDial().Inicializado());
  auto bytes = s.gp.Bytes();
  ASSERT_EQ(bytes.size(), 1u);
  // The id is read after Inicializar, when it is the one the single ATV used, so the byte
  // comparison does not depend on how ids are chosen.
  const int id = s.c->TEFDial().Sequencia();
  EXPECT_EQ(bytes[0], "000-000 = ATV\r\n001-000 = " + std::to_string(id) + "\r\n999-999 = 0\r\n");
  // Neither the temporary request file nor the status file may outlive the exchange. A status left
  // behind could be taken for the answer to a later request.
  EXPECT_FALSE(std::filesystem::exists(s.gp.Tmp()));
  EXPECT_FALSE(std::filesystem::exists(s.gp.Sts()));
}

TEST(TEFCiclo, VendaAprovadaFechaCupomImprimeEConfirma) {
  Cenario s;
  // Only CRT gets a full approval. Every other request gets a bare 009-000 = 0.
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  // 'V' is the state in which a payment is accepted. With 'L', ValidarPagamento throws, as the
  // ValidaPagamento test shows.
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"));
  auto h = s.gp.Headers();
  // Every request but ATV first checks that the manager is active.
  EXPECT_EQ(h, (std::vector<std::string>{"ATV", "ATV", "CRT", "ATV", "CNF"}));
  // The card request carries its fields.
  auto crt = s.gp.Requisicao(2);
  EXPECT_EQ(crt.LeInformacao(2, 0), "000123");
  // Amounts travel as cents with no separator, so 100.00 becomes 10000.
  EXPECT_EQ(crt.LeInformacao(3, 0), "10000");
  EXPECT_EQ(crt.LeInformacao(4, 0), "0");
  // Index 4 is the CNF in the header list checked above. It must repeat the network, NSU and
  // finalisation fields of the approval, since they tell the manager which transaction is
  // confirmed.
  auto cnf = s.gp.Requisicao(4);
  EXPECT_EQ(cnf.LeInformacao(10, 0), "REDE1");
  EXPECT_EQ(cnf.LeInformacao(12, 0), "555");
  EXPECT_EQ(cnf.LeInformacao(27, 0), "FIN1");
  // Subtotal, the payment, the closing, then the linked receipt with one copy each.
  std::vector<std::string> esperado = {"opeSubTotalizaCupom",
                                       "Pagamento 01 100,00",
                                       "opeImprimePagamentos",
                                       "opeFechaCupom",
                                       "AbreVinculado 000123 01 100,00",
                                       "ImprimeVia trVinculado 1",
                                       "opePulaLinhas",
                                       "ImprimeVia trVinculado 2",
                                       "opeFechaVinculado"};
  EXPECT_EQ(s.app.ECF, esperado);
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"VIA UNICA 1", "VIA UNICA 2"}));
  EXPECT_TRUE(s.contem(s.app.Mensagens, "Destaque a 1ª Via"));
  // Once confirmed, the sale leaves no trace to recover: no backup, no response file and no entry
  // in the pending list. Any one of them left behind could make the next start handle the same
  // sale again.
  EXPECT_TRUE(s.backups().empty());
  EXPECT_FALSE(std::filesystem::exists(s.gp.Resp()));
  EXPECT_TRUE(s.c->RespostasPendentes().empty());
}

TEST(TEFCiclo, VendaNegadaNaoDeixaPendencia) {
  Cenario s;
  // Any value of 009-000 other than 0 would need its own test; here FF stands for a refusal, with
  // the text for the operator in 030-000.
  s.gp.Responder = [](const TRUDaTEFArquivo&) -> std::optional<std::string> {
    return std::string("009-000 = FF\r\n030-000 = TRANSACAO NEGADA\r\n");
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(50);
  // A refusal is an ordinary outcome, so CRT returns false and does not throw.
  EXPECT_FALSE(s.c->CRT(rtl::Decimal::fromDouble(50), "01", "9"));
  EXPECT_TRUE(s.contem(s.app.Mensagens, "TRANSACAO NEGADA"));
  EXPECT_TRUE(s.backups().empty());
  EXPECT_TRUE(s.c->RespostasPendentes().empty());
  EXPECT_TRUE(s.app.ECF.empty());
}

TEST(TEFCiclo, InterrompidaDesfeitaNoProximoInicio) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  s.gp.Iniciar();
  // Without automatic closing, the approved sale stays pending after CRT returns, neither printed
  // nor confirmed. That leaves the backup on disk for the simulated power loss.
  s.c->SetAutoFinalizarCupom(false);
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(40);
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(40), "01", "77"));
  ASSERT_EQ(s.backups(), (std::vector<std::string>{"RUDa_TEF_DIAL_001.tef"}));
  // The backup is readable and carries the payment index; nothing typed is in it.
  TRUDaTEFDRespTXT bkp;
  bkp.LeArquivo((s.pasta / "backup" / "RUDa_TEF_DIAL_001.tef").string());
  EXPECT_EQ(bkp.NSU, "555");
  EXPECT_EQ(bkp.IndiceFPG_ECF(), "01");
  // This flag decides how a pending sale is undone: unconfirmed ones get an NCN, while one already
  // confirmed needs a CNC, as ConfirmadaAntesDeCairEhCanceladaComCNC shows.
  EXPECT_FALSE(bkp.CNFEnviado);
  // The program stops here (power loss): a new start finds the receipt not finished.
  s.c.reset();
  s.novoComponente();
  ASSERT_TRUE(std::filesystem::exists(s.gp.Resp()));
  TRUDaTEFDRespostasPendentes* desfeitas = nullptr;
  int nDesfeitas = -1;
  // The count is copied inside the callback. Afterwards the pointer is only compared with null and
  // never followed, so the test does not rely on the list keeping its contents after the call.
  s.c->OnDepoisCancelarTransacoes = [&](TRUDaTEFDRespostasPendentes& l) {
    desfeitas = &l;
    nDesfeitas = l.Count();
  };
  // The application still reports 'V', an unfinished receipt, so the recovery undoes the sale. The
  // next test restarts with 'L' and gets a confirmation.
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  auto h = s.gp.Headers();
  // The backup and the response file left behind are the same transaction: undone once.
  EXPECT_EQ(std::count(h.begin(), h.end(), "NCN"), 1);
  EXPECT_EQ(nDesfeitas, 1);
  EXPECT_NE(desfeitas, nullptr);
  EXPECT_TRUE(s.backups().empty());
  EXPECT_FALSE(std::filesystem::exists(s.gp.Resp()));
  // The message shows the amount as money again: the 4000 cents of field 003 appear as 40,00.
  EXPECT_TRUE(s.contem(s.app.Mensagens, "Última Transação TEF foi cancelada\r\n\r\nRede: REDE1\r\nNSU: 555\r\nValor: 40,00"));
}

TEST(TEFCiclo, ConfirmadaNoProximoInicioComCupomFechado) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  s.gp.Iniciar();
  s.c->SetAutoFinalizarCupom(false);
  // Set on both components, because the option belongs to the component and does not survive the
  // restart.
  s.c->ConfirmarAntesDosComprovantes = true;
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "5"));
  s.c.reset();
  s.novoComponente();
  s.c->ConfirmarAntesDosComprovantes = true;
  s.app.Estado = 'L';  // the receipt was finished before the interruption
  int confirmadas = 0;
  s.c->OnDepoisConfirmarTransacoes = [&](TRUDaTEFDRespostasPendentes& l) { confirmadas = l.Count(); };
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  auto h = s.gp.Headers();
  EXPECT_EQ(h.back(), "ATV");
  // The headers cover both runs, so exactly one CNF means the sale was not confirmed a second time
  // by the restart. The last request being ATV places that confirmation before the final activity
  // check.
  EXPECT_EQ(std::count(h.begin(), h.end(), "CNF"), 1);
  EXPECT_EQ(confirmadas, 1);
  EXPECT_TRUE(s.backups().empty());
  EXPECT_TRUE(s.contem(s.app.Mensagens,
                       "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\nNSU: 555\r\n\r\n(Para Cielo "
                       "utilizar os 6 últimos dígitos.)"));
}

TEST(TEFCiclo, ConfirmadaAntesDeCairEhCanceladaComCNC) {
  Cenario s;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  // A backup whose confirmation was already sent: undoing it needs a cancellation.
  TRUDaTEFArquivo a;
  // The file is written by hand with its own header, id, amount and trailer. The 899-001 = S
  // record is what marks the confirmation as sent.
  a.SetTexto(std::string("000-000 = CRT\r\n001-000 = 3\r\n003-000 = 2000\r\n") + kComprovante +
             "899-001 = S\r\n999-999 = 0\r\n");
  a.GravarArquivo((s.pasta / "backup" / "RUDa_TEF_DIAL_001.tef").string());
  // The backup was placed after Inicializar, so the recovery at the start never saw it and this
  // direct call is what handles it.
  s.c->CancelarTransacoesPendentes();
  auto h = s.gp.Headers();
  EXPECT_EQ(h.back(), "CNC");
  auto cnc = s.gp.Requisicao(h.size() - 1);
  EXPECT_EQ(cnc.LeInformacao(12, 0), "555");
  // The cancellation takes its amount from the backup, 2000 cents or 20.00, since there is no sale
  // in memory to read it from.
  EXPECT_EQ(cnc.LeInformacao(3, 0), "2000");
  EXPECT_TRUE(s.backups().empty());
}

TEST(TEFCiclo, GerenciadorInativo) {
  Cenario s;
  s.gp.Ativo = false;
  s.gp.Iniciar();
  // A shorter wait than the scenario's 2 s, because this test has to sit through the whole
  // timeout.
  s.c->SetEsperaSTS(1);
  // FAIL leaves the test at once if nothing is thrown, and an exception of another type passes the
  // catch and fails the test too. Both the type and the text are therefore checked.
  try {
    s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
    FAIL();
  } catch (const ERUDaTEFDGPNaoResponde& e) {
    EXPECT_STREQ(e.what(), "O gerenciador padrão TEF_DIAL não está ativo !");
  }
  EXPECT_FALSE(s.c->TEFDial().Inicializado());
}

TEST(TEFCiclo, StatusDeOutraRequisicao) {
  Cenario s;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  // Set only after Inicializar, whose own ATV needs a matching status. From here on the status
  // carries another request's id, and the component must refuse it.
  s.gp.DesvioID = 1;
  // An unreadable response file is also waiting when the request starts. The error expected is
  // still the one about the status.
  GravarBytes(s.gp.Resp(), "lixo", false);
  try {
    s.c->ATV();
    FAIL();
  } catch (const ERUDaTEFDSTSInvalido& e) {
    EXPECT_STREQ(e.what(), "Falha na comunicação com o Gereciador Padrão: TEF_DIAL");
  }
}

TEST(TEFCiclo, RespostaQueNuncaChegaTemLimite) {
  Cenario s;
  // No answer at all: the request is taken and its status given, but the response file never
  // appears, so only the response wait can end the call.
  s.gp.Responder = [](const TRUDaTEFArquivo&) -> std::optional<std::string> { return std::nullopt; };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  // Shortened after the start. The same number appears in the error text as seconds.
  s.c->EsperaResposta = 1;
  try {
    s.c->ADM();
    FAIL();
  } catch (const ERUDaTEFDGPNaoResponde& e) {
    EXPECT_STREQ(e.what(), "O gerenciador padrão TEF_DIAL não respondeu em 1 segundos");
  }
  // The waiting flag must drop even when the wait ends in an exception, or the component would
  // look busy from then on.
  EXPECT_FALSE(s.c->AguardandoResposta());
  // Interrupting the wait without a response file ends in the not-found error.
  s.c->EsperaResposta = 30;
  // The wait is raised to 30 s first, so that the interruption and not the timeout ends the call.
  const std::string resp = s.gp.Resp();
  // The handler is given the path being waited for and acts only on the response file.
  // Interrupting the status wait as well would end the call earlier and test something else.
  s.c->OnAguardaResp = [resp](const std::string& arquivo, int, bool& interromper) {
    if (arquivo == resp) interromper = true;
  };
  EXPECT_THROW(s.c->ADM(), ERUDaTEFArquivo);
}

TEST(TEFCiclo, RespostaDeixadaComFFEhApagada) {
  Cenario s;
  s.gp.Iniciar();
  std::filesystem::create_directories(s.pasta / "gp" / "resp");
  // A complete but refused response left by an earlier run. Nothing was approved, so it is deleted
  // and no NCN is sent.
  GravarBytes(s.gp.Resp(), "000-000 = CRT\r\n009-000 = FF\r\n999-999 = 0\r\n", false);
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  EXPECT_FALSE(std::filesystem::exists(s.gp.Resp()));
  auto h = s.gp.Headers();
  EXPECT_EQ(std::count(h.begin(), h.end(), "NCN"), 0);
}

TEST(TEFCiclo, AdmImprimeRelatorioEConfirma) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo&) -> std::optional<std::string> {
    return std::string(
        "009-000 = 0\r\n012-000 = 9\r\n028-000 = 1\r\n029-001 = RELATORIO\r\n029-002 = VIA LOJA\r\n");
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  ASSERT_TRUE(s.c->ADM());
  // Two copies are expected here with 028-000 = 1, just as in the sale where it is 2. A report
  // goes to the management report commands and not to a linked receipt.
  std::vector<std::string> esperado = {"opeAbreGerencial", "ImprimeVia trGerencial 1", "opePulaLinhas",
                                       "ImprimeVia trGerencial 2", "opeFechaGerencial"};
  EXPECT_EQ(s.app.ECF, esperado);
  EXPECT_TRUE(s.contem(s.app.Mensagens, "Destaque a 2ª Via"));
  auto h = s.gp.Headers();
  EXPECT_EQ(h.back(), "CNF");
  // The report's backup is gone once it is confirmed: nothing to recover at the next start.
  EXPECT_TRUE(s.backups().empty());
}

TEST(TEFCiclo, FalhaDeImpressaoDesfazTudo) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.c->TEFDial().Habilitado = true;
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  // Far more failures than the test has retries, so printing never succeeds.
  s.app.FalhasImprimeVia = 100;
  s.app.Respostas = {7};  // no to "try again"
  // CRT still returns true: its result says the card was approved, not that the sale survived the
  // printing. The undoing shows only in the requests and the printer commands checked below.
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "5"));
  auto h = s.gp.Headers();
  EXPECT_EQ(std::count(h.begin(), h.end(), "CNF"), 0);
  // Refusing the retry undoes the transaction once and cancels the fiscal receipt as the last
  // printer command, so neither side keeps a sale without its printed copies.
  EXPECT_EQ(std::count(h.begin(), h.end(), "NCN"), 1);
  EXPECT_TRUE(s.contem(s.app.Mensagens, "Erro na impressão.\r\nDeseja tentar novamente ?"));
  EXPECT_EQ(s.app.ECF.back(), "opeCancelaCupom");
  EXPECT_TRUE(s.backups().empty());
  EXPECT_TRUE(s.c->RespostasPendentes().empty());
}

TEST(TEFCiclo, ValidaPagamento) {
  Cenario s;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  auto& d = s.c->TEFDial();
  // The limit is the balance plus the allowed change: 100 + 10 lets 110.00 through and refuses
  // 110.02.
  s.c->TrocoMaximo = rtl::Decimal::fromDouble(10);
  EXPECT_NO_THROW(d.ValidarPagamento(rtl::Decimal::fromDouble(110.00)));
  EXPECT_THROW(d.ValidarPagamento(rtl::Decimal::fromDouble(110.02)), ERUDaTEFDErro);
  // With no change allowed, a single cent above the balance, 100.01 against 100, is already too
  // much.
  s.c->TrocoMaximo = rtl::Decimal();
  try {
    d.ValidarPagamento(rtl::Decimal::fromDouble(100.01));
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Operação TEF deve ser limitada ao Saldo restante a Pagar");
  }
  // A zero amount is refused as well, whatever the balance.
  EXPECT_THROW(d.ValidarPagamento(rtl::Decimal()), ERUDaTEFDErro);
  s.app.Estado = 'L';
  EXPECT_THROW(d.ValidarPagamento(rtl::Decimal::fromDouble(10)), ERUDaTEFDErro);
  // Several cards: the last one allowed must pay the whole balance.
  s.app.Estado = 'V';
  s.c->SetMultiplosCartoes(true);
  s.c->SetNumeroMaximoCartoes(2);
  // An empty response is enough to count as one card already used. With a maximum of 2 the next
  // card is the last, so 50 against a balance of 100 is refused.
  s.c->RespostasPendentes().Add(std::make_unique<TRUDaTEFDRespTXT>());
  try {
    d.ValidarPagamento(rtl::Decimal::fromDouble(50));
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Multiplos Cartões Limitado a 2 operações.\r\nEsta Operação TEF deve ser igual ao Saldo a Pagar");
  }
}

TEST(TEFCiclo, AuttarMarcaCartaoAdicional) {
  Cenario s;
  // The constructor set the fake up for the TEF_DIAL manager. It has to be configured again for
  // this one before it starts, or the two would not share the same files.
  s.gp.Configura(s.c->TEFAuttar());
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefAuttar);
  s.c->CNF("R", "1", "F");
  // -1 means the field is absent, not empty. With no pending response the request must not carry
  // 099-000 at all; once one is pending, it carries the value 1.
  EXPECT_EQ(s.gp.Requisicao(s.gp.Bytes().size() - 1).AchaLinha(99, 0), -1);
  s.c->RespostasPendentes().Add(std::make_unique<TRUDaTEFDRespTXT>());
  s.c->CNF("R", "1", "F");
  EXPECT_EQ(s.gp.Requisicao(s.gp.Bytes().size() - 1).LeInformacao(99, 0), "1");
}

TEST(TEFCiclo, LogSemDadosDeCartao) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo&) -> std::optional<std::string> {
    return std::string("009-000 = 0\r\n010-004 = 4111111111111111\r\n030-000 = CARTAO 4111111111111111\r\n");
  };
  s.gp.Iniciar();
  const std::string log = (s.pasta / "tef.log").string();
  s.c->SetArqLOG(log);
  s.c->TEFDial().LogDebug = true;
  // With the handler cleared, the checks below rest on the log file alone.
  s.c->OnGravarLog = nullptr;
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.c->ADM();
  std::string texto;
  ASSERT_TRUE(LerBytes(log, texto));
  // Checked first, because a log that is empty would also contain no card number.
  EXPECT_NE(texto.find("ADM"), std::string::npos);
  EXPECT_EQ(texto.find("4111111111111111"), std::string::npos);
  // The mask keeps the first six and the last four digits: the 16 digits 4111111111111111 become
  // 411111, six asterisks and 1111.
  EXPECT_NE(texto.find("411111******1111"), std::string::npos);
}

TEST(TEFCiclo, GerenciadorInativoEhAtivado) {
  Cenario s;
  s.gp.Ativo = false;
  s.gp.Iniciar();
  s.c->SetEsperaSTS(1);
  s.c->SetAutoAtivarGP(true);
  // The manager's program: a script whose start the test turns into an active manager.
  auto prog = s.pasta / "gerenciador";
  // The script creates the file ativado next to itself, found through its own path, so the current
  // directory of the started process does not matter.
  GravarBytes(prog.string(), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ativado\"\n", false);
  // A newly written file is not executable, and without this the script could not be started.
  std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
  s.c->TEFDial().SetGPExeName(prog.string());
  std::atomic<bool> fim{false};
  // Plays the manager coming up: it looks for the script's mark every 5 ms and then switches the
  // fake to active. The flags are atomic or set from this loop alone while the component waits.
  std::thread vigia([&] {
    while (!fim) {
      if (std::filesystem::exists(s.pasta / "ativado")) s.gp.Ativo = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Caps each pause at 50 ms, so activation pauses do not slow the test.
  s.c->Dormir = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50))); };
  EXPECT_NO_THROW(s.c->Inicializar(TRUDaTEFDTipo::gpTefDial));
  // The thread must be stopped and joined before the test ends, since it uses the scenario and
  // destroying a joinable std::thread ends the process. That is why the call above uses EXPECT and
  // not ASSERT, which would return before reaching this line.
  fim = true;
  vigia.join();
  EXPECT_TRUE(s.contem(s.app.Mensagens, "O Gerenciador Padrão não está ativo e será ativado automaticamente!"));
  EXPECT_TRUE(s.c->TEFDial().Inicializado());
}

TEST(TEFCiclo, CancelamentoImprimeEConfirma) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    // Only the cancellation gets a receipt. Its answer has a new NSU, 999, apart from the 555
    // being cancelled.
    if (req.LeInformacao(0, 0) != "CNC") return std::string("009-000 = 0\r\n");
    return std::string("009-000 = 0\r\n010-000 = " + req.LeInformacao(10, 0) + "\r\n012-000 = 999\r\n027-000 = F\r\n") +
           "028-000 = 1\r\n029-001 = CANCELAMENTO\r\n";
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  ASSERT_TRUE(s.c->CNC("REDE1", "555", {{2026, 12, 14}, {9, 30, 0, 0}}, rtl::Decimal::fromDouble(40), "AUT1"));
  auto h = s.gp.Headers();
  auto cnc = s.gp.Requisicao(std::find(h.begin(), h.end(), "CNC") - h.begin());
  EXPECT_EQ(cnc.LeInformacao(3, 0), "4000");
  EXPECT_EQ(cnc.LeInformacao(10, 0), "REDE1");
  EXPECT_EQ(cnc.LeInformacao(12, 0), "555");
  // The date of the original sale goes as day, month, year and the time as hour, minute, second,
  // both zero padded: 14 December 2026 at 9:30 gives 14122026 and 093000.
  EXPECT_EQ(cnc.LeInformacao(22, 0), "14122026");
  EXPECT_EQ(cnc.LeInformacao(23, 0), "093000");
  EXPECT_EQ(cnc.LeInformacao(13, 0), "AUT1");
  EXPECT_EQ(h.back(), "CNF");
  // The receipt has a single line but is printed twice, so two copies are recorded.
  EXPECT_EQ(s.app.Vias.size(), 2u);
  EXPECT_TRUE(s.backups().empty());
}

namespace {
// The first request of `header` the manager received, and how many.
std::optional<TRUDaTEFArquivo> primeira(FakeGerenciador& gp, const std::string& header) {
  const auto h = gp.Headers();
  for (std::size_t i = 0; i < h.size(); ++i)
    if (h[i] == header) return gp.Requisicao(i);
  // Callers dereference the result directly, so they must first make sure that such a request
  // exists, as they do by asserting the count.
  return std::nullopt;
}
long quantas(FakeGerenciador& gp, const std::string& header) {
  const auto h = gp.Headers();
  return std::count(h.begin(), h.end(), header);
}
// Checks every 10 ms, so 3000 ms means up to 300 pauses, and looks once more after the last one.
// Below 10 ms it only looks once.
bool esperaArquivo(const std::string& p, int ms) {
  for (int i = 0; i < ms / 10 && !std::filesystem::exists(p); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(p);
}
}  // namespace

// A manager that takes the card request only after the status wait has given up: the
// request is withdrawn, so nothing is charged behind the operator's back.
TEST(TEFCiclo, RequisicaoNaoPegaNoPrazoEhRetirada) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> { return comValor(req); };
  // 3000 ms is past the 2 s status wait. The delay has to spare the ATV check, or Inicializar
  // would throw before the card request is made.
  s.gp.AtrasoPegarMs = 3000;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  EXPECT_THROW(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"), ERUDaTEFDGPNaoResponde);
  EXPECT_FALSE(std::filesystem::exists(s.gp.Req()));
  // The 2 s already waited plus 1.5 s goes beyond the 3 s delay, so the fake has had its chance to
  // take the request. Counting earlier would pass even if the file had been left in place.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(quantas(s.gp, "CRT"), 0);
  EXPECT_FALSE(std::filesystem::exists(s.gp.Resp()));
}

// A manager that took the card request but answered the status after the wait: its
// approval, found when the next request starts, is undone (NCN) and not just deleted.
TEST(TEFCiclo, AprovacaoTardiaEhDesfeitaNaProximaRequisicao) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  // 2.6 s is just over the 2 s status wait: the program gives up although the manager already has
  // the request, so it cannot be withdrawn.
  s.gp.AtrasoStatusMs = 2600;
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  EXPECT_THROW(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"), ERUDaTEFDGPNaoResponde);
  ASSERT_TRUE(esperaArquivo(s.gp.Resp(), 3000));  // the approval arrives late
  // The delay is removed so that the second sale can go through. What is left to handle is the
  // approval of the first.
  s.gp.AtrasoStatusMs = 0;
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"));
  ASSERT_EQ(quantas(s.gp, "NCN"), 1);
  const auto ncn = primeira(s.gp, "NCN");
  EXPECT_EQ(ncn->LeInformacao(10, 0), "REDE1");
  EXPECT_EQ(ncn->LeInformacao(12, 0), "555");
  EXPECT_EQ(ncn->LeInformacao(27, 0), "FIN1");
  // The undoing comes before the new card request, and the operator is told.
  const auto h = s.gp.Headers();
  // Both sides are positions from the start of the list. The reverse search finds the last CRT,
  // and base() - 1 turns it into a forward iterator; the first CRT comes before the NCN anyway and
  // would prove nothing.
  EXPECT_LT(std::find(h.begin(), h.end(), "NCN") - h.begin(), std::find(h.rbegin(), h.rend(), "CRT").base() - 1 - h.begin());
  EXPECT_TRUE(std::any_of(s.app.Mensagens.begin(), s.app.Mensagens.end(),
                          [](const std::string& m) { return m.rfind("Última Transação TEF foi cancelada", 0) == 0; }));
  EXPECT_TRUE(s.backups().empty());
}

// Answers written in pieces or left malformed: a whole answer is read once it is complete;
// one that stays incomplete or malformed is kept, undone and reported as invalid.
TEST(TEFCiclo, RespostasMalFormadas) {
  // Amount and receipt number are fixed here, not echoed, because these texts are sent as raw
  // pieces. They match the sale of 100.00 with number 000123 made below.
  const std::string corpo =
      "009-000 = 0\r\n010-000 = REDE1\r\n012-000 = 555\r\n027-000 = FIN1\r\n028-000 = 2\r\n"
      "029-001 = \"VIA UNICA 1\"\r\n029-002 = \"VIA UNICA 2\"\r\n002-000 = 000123\r\n003-000 = 10000\r\n";
  const std::string cabeca = "000-000 = {H}\r\n001-000 = {ID}\r\n";
  // The approval with another amount in field 003 (the total) or an added field.
  const auto comTotal = [&](const std::string& total, const std::string& extra = "") {
    std::string c = corpo;
    // The 15 characters replaced are exactly "003-000 = 10000". Changing the amount in corpo means
    // changing the search text and this length too.
    c.replace(c.find("003-000 = 10000"), 15, "003-000 = " + total);
    return cabeca + c + extra + "999-999 = 0\r\n";
  };
  // completa says which outcome is expected: a confirmed sale, or one undone with its answer set
  // aside.
  struct Caso {
    const char* nome;
    std::vector<std::string> pedacos;
    bool completa;
  };
  // The split answers need at most two pauses of 400 ms, inside the 3 s response wait. In the
  // negative instalment case 15000 and -5000 add up to the total of 10000, so the sign alone must
  // cause the refusal. The last case is 922337203685477.58, the top of the accepted range, and
  // passes though 100.00 was asked.
  const Caso casos[] = {
      {"inteira", {cabeca + corpo + "999-999 = 0\r\n"}, true},
      {"em dois passos", {cabeca + corpo.substr(0, 40), corpo.substr(40) + "999-999 = 0\r\n"}, true},
      {"em tres passos, o trailer por ultimo", {cabeca, corpo, "999-999 = 0\r\n"}, true},
      {"campo de valor vazio", {cabeca + corpo + "040-000 =\r\n999-999 = 0\r\n"}, true},
      {"sem 999-999", {cabeca + corpo}, false},
      {"linha sem ' = '", {cabeca + "LIXO\r\n" + corpo + "999-999 = 0\r\n"}, false},
      {"cortada no meio de uma linha", {cabeca + corpo + "999-9"}, false},
      // Amounts the money type cannot hold, or negative in an approval.
      {"total alem do tipo de dinheiro", {comTotal("209999999999999990")}, false},
      {"total de vinte digitos", {comTotal("99999999999999999999")}, false},
      {"total negativo", {comTotal("-500")}, false},
      {"total que nao e numero", {comTotal("10O00")}, false},
      {"parcela negativa", {comTotal("10000", "018-000 = 2\r\n019-001 = 10012024\r\n020-001 = 15000\r\n"
                                              "019-002 = 10022024\r\n020-002 = -5000\r\n")},
       false},
      {"parcela alem do tipo", {comTotal("10000", "018-000 = 1\r\n019-001 = 10012024\r\n"
                                                  "020-001 = 99999999999999999\r\n")},
       false},
      {"maior total que o tipo guarda", {comTotal("92233720368547758")}, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new scenario for each case, so the request counts start from zero and the backup is again
    // number 001.
    Cenario s;
    s.gp.Pedacos = [&](const TRUDaTEFArquivo&) { return caso.pedacos; };
    s.gp.PausaPedacosMs = 400;
    s.gp.Iniciar();
    s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
    s.app.Estado = 'V';
    s.app.SubTotal = rtl::Decimal::fromDouble(100);
    if (caso.completa) {
      EXPECT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"));
      EXPECT_EQ(quantas(s.gp, "NCN"), 0);
      EXPECT_EQ(quantas(s.gp, "CNF"), 1) << testing::PrintToString(s.gp.Headers()) << testing::PrintToString(s.app.Mensagens);
      ASSERT_FALSE(s.app.Vias.empty());
      EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"VIA UNICA 1", "VIA UNICA 2"}));
      EXPECT_TRUE(s.backups().empty());
      continue;
    }
    try {
      s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123");
      // ADD_FAILURE records the problem and goes on, so the remaining checks and cases still run.
      ADD_FAILURE() << "aceita";
    } catch (const ERUDaTEFDRespostaInvalida& e) {
      EXPECT_EQ(std::string(e.what()), "A resposta do gerenciador padrão TEF_DIAL é inválida.\r\nA transação foi desfeita.");
    }
    // Undone with what the answer held, and kept where the recovery does not take it again.
    ASSERT_EQ(quantas(s.gp, "NCN"), 1);
    EXPECT_EQ(primeira(s.gp, "NCN")->LeInformacao(12, 0), "555");
    EXPECT_EQ(quantas(s.gp, "CNF"), 0);
    EXPECT_EQ(s.backups(), (std::vector<std::string>{"RUDa_TEF_DIAL_001.invalida"}));
    EXPECT_FALSE(std::filesystem::exists(s.gp.Resp()));
    // A refused answer must be caught before any payment or closing reaches the printer.
    EXPECT_TRUE(s.app.ECF.empty());
  }
}

// A manager that took a card request the program gave up on and approves it while the
// retry is awaited: that answer is kept, shown and undone (NCN) before the retry is
// confirmed; it is never just deleted, so the manager never keeps two approvals.
TEST(TEFCiclo, AprovacaoDeOutraRequisicaoDuranteAEsperaEhDesfeita) {
  Cenario s;
  std::atomic<int> crts{0};
  // Written and read only inside Responder, so unlike a value shared with the test body it needs
  // no protection.
  std::string primeiraId;
  s.gp.Responder = [&](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) != "CRT") return std::string("009-000 = 0\r\n");
    if (++crts == 1) {
      primeiraId = req.LeInformacao(1, 0);
      return std::nullopt;  // taken, answered only later
    }
    // The first request's approval lands while the retry is awaited.
    TRUDaTEFArquivo tardia;
    tardia.SetTexto("000-000 = CRT\r\n001-000 = " + primeiraId +
                    "\r\n009-000 = 0\r\n010-000 = REDE1\r\n012-000 = 444\r\n027-000 = FIN0\r\n028-000 = 1\r\n"
                    "029-001 = \"VIA\"\r\n003-000 = 10000\r\n999-999 = 0\r\n");
    // Converted to the single-byte encoding of the exchange files before it goes to the response
    // path, the same path the retry's own answer will use.
    GravarBytes(s.gp.Resp(), Utf8ParaCp1252(tardia.Texto()), false);
    // Gives the component time to pick up the late answer before the retry's answer takes the same
    // file name, while staying under the 3 s response wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string r = comValor(req);
    // The retry gets its own NSU, 777, against 444 for the late approval, so the checks can tell
    // which one was confirmed and which undone.
    r.replace(r.find("012-000 = 555"), 13, "012-000 = 777");
    return r;
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  EXPECT_THROW(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"), ERUDaTEFDGPNaoResponde);
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"));
  // The late approval is undone with its own data, the retry confirmed, in that order.
  ASSERT_EQ(quantas(s.gp, "NCN"), 1) << testing::PrintToString(s.gp.Headers());
  EXPECT_EQ(primeira(s.gp, "NCN")->LeInformacao(12, 0), "444");
  EXPECT_EQ(primeira(s.gp, "NCN")->LeInformacao(27, 0), "FIN0");
  ASSERT_EQ(quantas(s.gp, "CNF"), 1);
  EXPECT_EQ(primeira(s.gp, "CNF")->LeInformacao(12, 0), "777");
  const auto h = s.gp.Headers();
  EXPECT_LT(std::find(h.begin(), h.end(), "NCN"), std::find(h.begin(), h.end(), "CNF"));
  // The operator saw it, while waiting and when it was undone.
  EXPECT_TRUE(std::any_of(s.app.Mensagens.begin(), s.app.Mensagens.end(), [](const std::string& m) {
    return m.find("Transação TEF anterior aprovada") != std::string::npos && m.find("444") != std::string::npos;
  })) << testing::PrintToString(s.app.Mensagens);
  EXPECT_TRUE(std::any_of(s.app.Mensagens.begin(), s.app.Mensagens.end(),
                          [](const std::string& m) { return m.rfind("Última Transação TEF foi cancelada", 0) == 0; }));
  EXPECT_TRUE(s.backups().empty());
}

// The recovery at the start confirms a pending approval only where the application
// recorded it as a payment, and undoes the others.
TEST(TEFCiclo, RecuperacaoConfirmaSoATransacaoRegistrada) {
  Cenario s;
  s.gp.Responder = [](const TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return comValor(req);
    return std::string("009-000 = 0\r\n");
  };
  s.gp.Iniciar();
  s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(100);
  s.c->SetAutoFinalizarCupom(false);
  ASSERT_TRUE(s.c->CRT(rtl::Decimal::fromDouble(100), "01", "000123"));
  ASSERT_EQ(s.backups().size(), 1u);  // approved, not confirmed: the program stops here
  // The recovery uses up the backup in the first pass, so a copy is kept outside the backup folder
  // for the second.
  const auto backup = s.pasta / "backup" / s.backups()[0], copia = s.pasta / "copia.tef";
  std::filesystem::copy_file(backup, copia);
  for (const bool registrada : {false, true}) {
    SCOPED_TRACE(registrada ? "registrada" : "nao registrada");
    std::filesystem::create_directories(backup.parent_path());
    if (!std::filesystem::exists(backup)) std::filesystem::copy_file(copia, backup);
    // The manager is stopped while the component is replaced and started again only after the
    // baseline counts are taken.
    s.gp.Parar();
    s.c.reset();
    s.novoComponente();
    s.c->ConfirmarAntesDosComprovantes = true;
    std::vector<std::string> perguntadas;
    // The handler refers to variables of this pass, so the component must be replaced before the
    // next pass uses it, which the reset above does.
    s.c->OnTransacaoRegistrada = [&](const TRUDaTEFDResp& r) {
      perguntadas.push_back(r.NSU);
      return registrada;
    };
    // The fake keeps its requests across a stop, so only the difference from these counts belongs
    // to this pass.
    const long ncn = quantas(s.gp, "NCN"), cnf = quantas(s.gp, "CNF");
    s.app.Estado = 'L';  // the receipt closed: the recovery would confirm every backup
    s.gp.Iniciar();
    s.c->Inicializar(TRUDaTEFDTipo::gpTefDial);
    // The application is asked exactly once per transaction, even in the first pass, where the
    // response file may still lie beside the backup.
    EXPECT_EQ(perguntadas, std::vector<std::string>{"555"});
    EXPECT_EQ(quantas(s.gp, "NCN") - ncn, registrada ? 0 : 1);
    EXPECT_EQ(quantas(s.gp, "CNF") - cnf, registrada ? 1 : 0);
    EXPECT_TRUE(s.backups().empty());
  }
}
