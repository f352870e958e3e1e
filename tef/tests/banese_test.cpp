// The Banese and TicketCar managers, played by threads over their exchange files.
#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDBanese.h"
#include "tef/RUDaTEFDTicketCar.h"

using namespace tef;
using namespace tef_teste;

namespace {

// Watches a request file and answers it through the test's function.
class FakeArquivos {
 public:
  // The thread starts in the constructor body and not in the initialiser list because it uses
  // parar_, m_ and recebidos_, which are declared after th_ and would not be constructed yet.
  FakeArquivos(std::string req, std::function<void(const std::string&)> responder)
      : req_(std::move(req)), responder_(std::move(responder)) {
    th_ = std::thread([this] {
      while (!parar_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        std::string bytes;
        if (!std::filesystem::exists(req_) || !LerBytes(req_, bytes)) continue;
        // Removing the request marks it as taken; otherwise the next pass would record and answer
        // it again.
        std::filesystem::remove(req_);
        {
          // The lock covers only the list. The responder runs outside it, since it may wait on
          // files while the test calls Recebidos.
          std::lock_guard<std::mutex> g(m_);
          recebidos_.push_back(bytes);
        }
        responder_(bytes);
      }
    });
  }
  // Joining lets a running responder finish. Tests declare the object after the variables its
  // lambda captures, so those are still alive at this point.
  ~FakeArquivos() {
    parar_ = true;
    th_.join();
  }
  // Returns a copy, so the test can inspect it while the thread goes on adding requests.
  std::vector<std::string> Recebidos() {
    std::lock_guard<std::mutex> g(m_);
    return recebidos_;
  }

 private:
  std::string req_;
  std::function<void(const std::string&)> responder_;
  std::thread th_;
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::vector<std::string> recebidos_;
};

// The folder is declared first because the constructor body builds paths from it. Members are
// destroyed in reverse, so c goes before the app it was linked to.
struct Base {
  std::filesystem::path pasta = PastaTemporaria("arquivos");
  FakeAplicacao app;
  TRUDaTEFD c;
  Base() {
    app.Liga(c);
    c.SetPathBackup((pasta / "backup").string());
    c.EsperaResposta = 5;
    std::filesystem::create_directories(pasta / "req");
    std::filesystem::create_directories(pasta / "resp");
  }
  std::string arq(const char* n) { return (pasta / n).string(); }
};

}  // namespace

TEST(TEFBanese, LinhasDoComprovante) {
  // The first 24 characters are not receipt text; the rest is cut into pieces of 40. A last piece
  // of a single character is dropped, so 25 characters give no line and 26 give one.
  EXPECT_TRUE(TRUDaTEFDBanese::LinhasComprovante(std::string(25, 'x')).empty());
  EXPECT_EQ(TRUDaTEFDBanese::LinhasComprovante(std::string(24, 'x') + "AB").size(), 1u);
  EXPECT_EQ(TRUDaTEFDBanese::LinhasComprovante(std::string(24, 'x') + std::string(40, 'a') + "B").size(), 1u);
  EXPECT_EQ(TRUDaTEFDBanese::LinhasComprovante(std::string(24, 'x') + std::string(40, 'a') + "BC"),
            (std::vector<std::string>{std::string(40, 'a'), "BC"}));
}

TEST(TEFBanese, VendaAprovadaConfirmadaEImpressa) {
  Base s;
  auto& d = dynamic_cast<TRUDaTEFDBanese&>(s.c.Driver(TRUDaTEFDTipo::gpBanese));
  d.SetArqTemp(s.arq("req/pergunta.tmp"));
  d.SetArqReq(s.arq("req/pergunta.txt"));
  d.SetArqSTS(s.arq("resp/status.txt"));
  d.SetArqResp(s.arq("resp/resposta.txt"));
  d.ArqRespBkp = s.arq("resposta.txt");
  d.ArqRespMovBkp = s.arq("copiamovimento.txt");
  const std::string comprovante = std::string(40, 'A') + std::string(40, 'B');
  FakeArquivos gp(d.ArqReq(), [&](const std::string& pedido) {
    // Only the sale request gets an answer; the later CF confirmation is just recorded.
    if (pedido.rfind("SP", 0) != 0) return;
    GravaAtomico(d.ArqSTS(), "OK\r\n");
    // Waits up to about a second for the driver to consume the status file before the response
    // appears, so the two steps come in sequence.
    for (int i = 0; i < 500 && std::filesystem::exists(d.ArqSTS()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // 18 characters, the result "00" and 4 more make up the 24 that come before the receipt.
    GravaAtomico(d.ArqResp(), "123456789012345678" "00" "1234" + comprovante + "\r\n");
  });
  s.c.Dormir = [](int) {};  // the confirmation's pauses
  s.c.EsperaMinimaMensagemFinal = 1;
  s.c.Inicializar(TRUDaTEFDTipo::gpBanese);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(12.30);
  // From here on sleeps are real but capped at 10 ms, because the fake answers from another thread
  // and needs time to pass during the sale.
  s.c.Dormir = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10))); };
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(12.30), "01", "9"));
  // The confirmation may be picked up only after CRT has returned, so the test allows up to about
  // two seconds for the second request.
  for (int i = 0; i < 400 && gp.Recebidos().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto r = gp.Recebidos();
  ASSERT_GE(r.size(), 2u);
  // The amount closes the request as twelve digits in cents: 12.30 is 000000001230.
  EXPECT_EQ(r[0], "SP0001TTTTC000000001230\r\n");
  EXPECT_EQ(r[1], "CF0000TTTT00\r\n");
  // The receipt is the 40-character pieces; the second copy repeats the first.
  ASSERT_FALSE(s.app.Vias.empty());
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{std::string(40, 'A'), std::string(40, 'B')}));
  EXPECT_TRUE(std::filesystem::exists(d.ArqRespBkp));
  EXPECT_FALSE(d.CHQ(rtl::Decimal::fromDouble(1), "", "", "", ' ', "", {}, "", "", "", "", "", "", "", ""));
  EXPECT_TRUE(d.CNC("", "", {}, rtl::Decimal(), ""));
}

TEST(TEFBanese, RecusaMostraMensagem) {
  Base s;
  auto& d = dynamic_cast<TRUDaTEFDBanese&>(s.c.Driver(TRUDaTEFDTipo::gpBanese));
  d.SetArqTemp(s.arq("req/pergunta.tmp"));
  d.SetArqReq(s.arq("req/pergunta.txt"));
  d.SetArqSTS(s.arq("resp/status.txt"));
  d.SetArqResp(s.arq("resp/resposta.txt"));
  d.ArqRespBkp = s.arq("resposta.txt");
  FakeArquivos gp(d.ArqReq(), [&](const std::string&) {
    GravaAtomico(d.ArqSTS(), "OK\r\n");
    for (int i = 0; i < 500 && std::filesystem::exists(d.ArqSTS()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The result "05" in place of "00" refuses the sale, and the text from the 25th character on
    // is the message to show.
    GravaAtomico(d.ArqResp(), "123456789012345678" "05" "XXXXSALDO INSUFICIENTE\r\n");
  });
  s.c.Inicializar(TRUDaTEFDTipo::gpBanese);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(5);
  EXPECT_FALSE(s.c.CRT(rtl::Decimal::fromDouble(5), "01", "9"));
  EXPECT_EQ(s.app.Mensagens.back(), "SALDO INSUFICIENTE");
  // The administrative reprint without a stored answer says so; without its event the
  // menu is refused plainly.
  EXPECT_THROW(s.c.ADM(), ERUDaTEFDErro);
  // The handler picks the menu item by writing to its reference argument; 1 leads to the reprint.
  d.OnObtemInformacao = [](int& item) { item = 1; };
  EXPECT_FALSE(s.c.ADM());
  EXPECT_EQ(s.app.Mensagens.back(), "Não existe arquivo de resposta para imprimir");
}

TEST(TEFTicketCar, RequisicaoDeVendaEComprovante) {
  Base s;
  auto& d = dynamic_cast<TRUDaTEFDTicketCar&>(s.c.Driver(TRUDaTEFDTipo::gpTicketCar));
  d.SetArqTemp(s.arq("req/INTTCS.tmp"));
  d.SetArqReq(s.arq("req/INTTCS.001"));
  d.SetArqSTS(s.arq("resp/INTTCS.RET"));
  d.SetArqResp(s.arq("resp/INTTCS.001"));
  // The manager program: records its arguments.
  auto prog = s.pasta / "tcs";
  // The script appends its arguments to a file beside itself. The brackets make a start without
  // arguments visible too, and let the test look for exactly "[/A]".
  GravarBytes(prog.string(), "#!/bin/sh\necho \"[$*]\" >> \"$(dirname \"$0\")/argumentos\"\n", false);
  std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
  d.SetGPExeName(prog.string());
  d.NumCaixa = 3;
  d.NumLoja = 7;
  // The sale data match the amount charged below: 1.5 units at 17 make 25.50.
  d.OnObtemDadosVenda = [](TRUDaTEFDTicketCarDadosVenda& v) {
    v.QuantProduto = rtl::Decimal::fromDouble(1.5);
    v.VlrUnitario = rtl::Decimal::fromDouble(17);
    v.CodTCS = "T1";
    v.DescricaoProduto = "DIESEL";
  };
  int estado = 0;  // 0 approve, 1 refuse
  FakeArquivos gp(d.ArqReq(), [&](const std::string&) {
    if (estado == 1) {
      // Here the response file is in place before the status file, the reverse of the Banese fake.
      // Field 517-000 carries the outcome, 0 for approval, and 517-001 the text shown on refusal.
      GravaAtomico(d.ArqResp(), "514-000 = 0\r\n");
      GravaAtomico(d.ArqSTS(), "517-000 = 3\r\n517-001 = CARTAO BLOQUEADO\r\n");
      return;
    }
    // Field 514 counts the receipt lines that follow in 515; their square brackets must not reach
    // the printed copy.
    GravaAtomico(d.ArqResp(), "514-000 = 2\r\n515-001 = [ABC]\r\n515-002 = [DEF]\r\n");
    GravaAtomico(d.ArqSTS(), "517-000 = 0\r\n");
  });
  // The fixed clock makes field 501 predictable: 01:00:05 is 3605 seconds after midnight.
  s.c.Relogio = [] { return rtl::DateTime{{2026, 12, 15}, {1, 0, 5, 0}}; };
  s.c.Inicializar(TRUDaTEFDTipo::gpTicketCar);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(25.5);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(25.5), "01", "9"));
  auto r = gp.Recebidos();
  // One request is the whole exchange for this sale; unlike with Banese, no confirmation file
  // follows.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].find("500-000 = CRT\r\n501-000 = 3605\r\n502-000 = 3\r\n"), std::string::npos) << r[0];
  EXPECT_NE(r[0].find("505-000 = 7\r\n506-000 = T1\r\n507-000 = 150\r\n"), std::string::npos);
  EXPECT_NE(r[0].find("510-000 = 2550\r\n"), std::string::npos);
  // The unit price has three implied decimals, so 17 gives 17000, while the quantity 1.5 and the
  // total 25.50 have two and give 150 and 2550.
  EXPECT_NE(r[0].find("519-000 = 17000\r\n"), std::string::npos);
  ASSERT_FALSE(s.app.Vias.empty());
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"ABC", "DEF"}));
  // Refused: the manager's message, then the error.
  estado = 1;
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(25.5);
  // The same application object already went through an approved sale, so the paid total is reset
  // before the next one.
  s.app.TotalPago = rtl::Decimal();
  // A refusal throws here, whereas the Banese driver makes CRT return false.
  EXPECT_THROW(s.c.CRT(rtl::Decimal::fromDouble(25.5), "01", "9"), ERUDaTEFDErro);
  EXPECT_EQ(s.app.Mensagens.back(), "CARTAO BLOQUEADO");
  // A price-list update sends only what the application listed and starts with "/A".
  estado = 0;
  d.AtualizaPrecos = true;
  d.OnObtemListaProdutos = [](std::vector<std::string>& l) { l = {"600-000 = 1", "999-999 = 0"}; };
  EXPECT_TRUE(s.c.ADM());
  r = gp.Recebidos();
  EXPECT_EQ(r.back(), "600-000 = 1\r\n999-999 = 0\r\n");
  std::string args;
  // The manager program runs as its own process and may write its arguments after ADM returns, so
  // the file is polled for up to about two seconds.
  for (int i = 0; i < 200; ++i) {
    LerBytes((s.pasta / "argumentos").string(), args);
    if (args.find("[/A]") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(args.find("[/A]"), std::string::npos);
}
