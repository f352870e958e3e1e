// The V&SPague driver against a loopback server of ours that plays the manager.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDVeSPague.h"

using namespace tef;
using namespace tef_teste;

namespace {

// A V&SPague manager on a loopback port: reads frames up to the terminator and answers
// each with what the test's function returns (nothing: no answer to that frame).
class FakeVeSPague {
 public:
  // Runs on the server thread, once per complete frame, with the request already parsed. When no
  // function is set, laco answers with Servico(req), which is a plain success.
  std::function<std::optional<std::string>(TRUDaTEFDVeSPagueCmd& req)> Responder;

  FakeVeSPague() {
    srv_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port stays zero from the initialiser, so the system picks a free one and runs do not
    // collide on a fixed number.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(srv_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(srv_, 4);
    // Reads back the port the system chose; the tests hand it to the driver through Porta().
    socklen_t n = sizeof a;
    ::getsockname(srv_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    // Started last, once the socket is listening. A client that connects before the thread reaches
    // accept simply waits in the queue.
    th_ = std::thread([this] { laco(); });
  }
  ~FakeVeSPague() {
    // Set before the sockets are shut down, so that when accept or recv wakes up the loop ends
    // instead of waiting for another client. The join has to come before the members the thread
    // uses are destroyed.
    parar_ = true;
    ::shutdown(srv_, SHUT_RDWR);
    ::close(srv_);
    if (cli_ >= 0) ::shutdown(cli_, SHUT_RDWR);
    th_.join();
  }
  std::string Porta() const { return std::to_string(porta_); }
  // Returns a copy made under the lock, so a test can walk the frames while the server thread may
  // still be adding more.
  std::vector<std::string> Recebidos() {
    std::lock_guard<std::mutex> g(m_);
    return recebidos_;
  }
  // The answer to a service frame: sequencial echoed, retorno 1, servico echoed, plus lines.
  static std::string Servico(TRUDaTEFDVeSPagueCmd& req, int retorno = 1, const std::string& extra = "") {
    // extra is appended as it is, so each line in it must bring its own line break. Servico(req,
    // 5) on an executar request numbered 3 gives sequencial 3, retorno 5 and servico executar.
    return "sequencial=\"" + std::to_string(req.Sequencial()) + "\"\r\nretorno=\"" + std::to_string(retorno) +
           "\"\r\nservico=\"" + req.Servico() + "\"\r\n" + extra;
  }

 private:
  // Serves one client at a time. When a client disconnects it goes back to accept, which lets the
  // driver shut down and initialise again within one test.
  void laco() {
    while (!parar_) {
      int c = ::accept(srv_, nullptr, nullptr);
      if (c < 0) return;
      cli_ = c;
      std::string buf;
      char tmp[4096];
      for (;;) {
        ssize_t n = ::recv(c, tmp, sizeof tmp, 0);
        if (n <= 0) break;
        // TCP keeps no frame limits: a read may bring half a frame or several. Bytes accumulate
        // here, the inner loop takes out every complete frame, and the rest waits for the next
        // read.
        buf.append(tmp, static_cast<std::size_t>(n));
        std::size_t p;
        while ((p = buf.find(TRUDaTEFDVeSPague::kTerminador)) != std::string::npos) {
          std::string frame = buf.substr(0, p);
          buf.erase(0, p + TRUDaTEFDVeSPague::kTerminador.size());
          {
            std::lock_guard<std::mutex> g(m_);
            // Recorded before the answer is sent, so once the driver has its answer the test is
            // sure to find the frame in Recebidos().
            recebidos_.push_back(frame);
          }
          TRUDaTEFDVeSPagueCmd req;
          req.SetFrameEnvio(frame);
          auto r = Responder ? Responder(req) : std::optional<std::string>(Servico(req));
          if (r) {
            // The text is converted to the single-byte code page before it goes out, so literals
            // in the tests can be UTF-8. MSG_NOSIGNAL keeps a client that has already left from
            // ending the test program with SIGPIPE.
            std::string out = Utf8ParaCp1252(*r) + TRUDaTEFDVeSPague::kTerminador;
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
          }
        }
      }
      ::close(c);
      // Marks that there is no client, so the destructor does not shut down a descriptor number
      // that is already closed.
      cli_ = -1;
    }
  }
  int srv_ = -1;
  // Atomic because the server thread writes it and the destructor reads it from the test's thread.
  std::atomic<int> cli_{-1};
  int porta_ = 0;
  std::thread th_;
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::vector<std::string> recebidos_;
};

// The fake manager is declared first, so it is listening before the component exists and still
// answers while the component is destroyed. d refers to the driver inside c and must come after
// it.
struct VeSPague {
  FakeVeSPague gp;
  std::filesystem::path pasta = PastaTemporaria("vespague");
  FakeAplicacao app;
  TRUDaTEFD c;
  TRUDaTEFDVeSPague& d = c.TEFVeSPague();
  std::deque<std::string> digitar;
  VeSPague() {
    app.Liga(c);
    c.SetPathBackup((pasta / "backup").string());
    d.EnderecoIP = "127.0.0.1";
    d.Porta = gp.Porta();
    // 100 is the lowest value accepted; FormatoDosQuadros checks that 99 throws.
    d.SetTimeOut(100);
    // Picks the last option by default: for "A vista" and "Parcelado" the index is 1. Tests that
    // need another choice replace this handler.
    d.OnExibeMenu = [](const std::string&, const std::vector<std::string>& op, const std::vector<std::string>&,
                       int& item) { item = static_cast<int>(op.size()) - 1; };
    // Hands out the queued entries in order, one per request. With the queue empty it reports that
    // nothing was typed.
    d.OnObtemCampo = [this](const std::string&, const std::string&, char, std::string& r, bool& digitado) {
      digitado = !digitar.empty();
      if (digitado) {
        r = digitar.front();
        digitar.pop_front();
      }
    };
  }
  // Matches the start of a message only, while recebeu looks for the fragment anywhere in a frame.
  bool contem_msg(const std::string& inicio) {
    for (const auto& m : app.Mensagens)
      if (m.rfind(inicio, 0) == 0) return true;
    return false;
  }
  bool recebeu(const std::string& trecho) {
    for (const auto& f : gp.Recebidos())
      if (f.find(trecho) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST(TEFVeSPagueQuadro, FormatoDosQuadros) {
  TRUDaTEFDVeSPagueCmd q;
  // The frame carries the number after the one stored: 4 is set and 5 goes out.
  q.SetSequencial(4);
  q.SetServico("iniciar");
  q.AddParamString("aplicacao", "Vorlen");
  EXPECT_EQ(q.FrameEnvio(), "sequencial=\"5\"\r\nretorno=\"1\"\r\nservico=\"iniciar\"\r\naplicacao=\"Vorlen\"\r\n");
  // Values use a point and drop trailing zeros: 150.5 stays "150.5", 100 becomes "100" and zero is
  // "0".
  q.AddParamDouble("transacao_valor", rtl::Decimal::fromDouble(150.5));
  EXPECT_EQ(q.GetParamRaw("transacao_valor"), "\"150.5\"");
  q.AddParamDouble("transacao_valor", rtl::Decimal::fromDouble(100));
  EXPECT_EQ(q.GetParamRaw("transacao_valor"), "\"100\"");
  q.AddParamDouble("zero", rtl::Decimal());
  EXPECT_EQ(q.GetParamRaw("zero"), "\"0\"");
  // The six are sequencial, retorno, servico, aplicacao, transacao_valor and zero; the second
  // transacao_valor took the place of the first.
  EXPECT_EQ(q.Params().size(), 6u);  // replaced in place, not appended again
  // A received value spanning lines arrives whole, accents included.
  TRUDaTEFDVeSPagueCmd r;
  r.SetFrameEnvio("sequencial=\"3\"\r\nretorno=\"0\"\r\ntransacao_comprovante_1via=\"\r\nLINHA 1\r\nCart\xE3o\"\r\n"
                  "automacao_coleta_sequencial=\"7\"\r\n");
  EXPECT_EQ(r.GetParamString("transacao_comprovante_1via"), "\nLINHA 1\nCartão");
  EXPECT_TRUE(r.IsColeta());
  // The frame has both numbers, 3 and 7; in a data collection frame the automacao_coleta one wins.
  EXPECT_EQ(r.Sequencial(), 7);
  EXPECT_EQ(LerDataHora("2026-12-15 10:11:12.345"), LerDataHora("15/12/2026 10:11:12.345"));
  // Text that is not a date gives a null value instead of an exception.
  EXPECT_TRUE(LerDataHora("sem data").isNull());
  EXPECT_EQ(SepararLista("\"Um\";\"Dois\""), (std::vector<std::string>{"Um", "Dois"}));
  EXPECT_THROW(TRUDaTEFD().TEFVeSPague().SetTimeOut(99), ERUDaTEFDErro);
}

TEST(TEFVeSPague, ConexaoRecusada) {
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  auto& d = c.TEFVeSPague();
  d.OnExibeMenu = [](const std::string&, const std::vector<std::string>&, const std::vector<std::string>&, int&) {};
  d.OnObtemCampo = [](const std::string&, const std::string&, char, std::string&, bool&) {};
  d.EnderecoIP = "127.0.0.1";
  // Nothing is expected to listen on port 1 of the loopback, so the connection is refused at once.
  d.Porta = "1";
  try {
    c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    // Only the start is compared, since the text after the error number is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao conectar no V&SPague\r\nEndereço: 127.0.0.1\r\nPorta: 1\r\nErro: 10061-", 0), 0u)
        << e.what();
  }
}

TEST(TEFVeSPague, VendaComColetaConfirmada) {
  VeSPague s;
  // Tracks the conversation: 0 waits for the sale, 1 has asked for the card number, 2 has asked
  // for the payment form, 3 has sent the final response. Without it the two collection answers
  // could not be told apart.
  int passo = 0;
  s.gp.Responder = [&](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // The code 1 matters: the later confirmation names the same transaction with code 0 and must
    // fall through to the plain service answer, not restart the sale.
    if (req.Servico() == "executar" && req.GetParamString("transacao") == "Cartao Vender" && req.Retorno() == 1) {
      passo = 1;
      return "sequencial=\"" + std::to_string(req.Sequencial()) +
             "\"\r\nretorno=\"0\"\r\nservico=\"executar\"\r\nautomacao_coleta_sequencial=\"1\"\r\n"
             "automacao_coleta_retorno=\"0\"\r\nautomacao_coleta_mensagem=\"Digite o cartao\"\r\n"
             "automacao_coleta_tipo=\"X\"\r\n";
    }
    if (req.IsColeta() && passo == 1) {
      passo = 2;
      return std::string("automacao_coleta_sequencial=\"2\"\r\nautomacao_coleta_retorno=\"0\"\r\n"
                         "automacao_coleta_mensagem=\"Forma\"\r\nautomacao_coleta_opcao=\"A vista\";\"Parcelado\"\r\n");
    }
    if (req.IsColeta() && passo == 2) {
      passo = 3;
      return std::string(
          "sequencial=\"3\"\r\nretorno=\"0\"\r\nservico=\"executar\"\r\ntransacao_nsu=\"4321\"\r\n"
          "transacao_valor=\"25.50\"\r\ntransacao_administradora=\"REDE V\"\r\n"
          "transacao_comprovante_1via=\"VIA CLIENTE\r\nLINHA 2\"\r\ntransacao_comprovante_2via=\"VIA LOJA\"\r\n"
          "transacao_parcela_valor=\"0\";\"12.75\";\"12.75\"\r\n"
          "transacao_parcela_vencimento=\"\";\"15/01/2027\";\"15/02/2027\"\r\n");
    }
    return FakeVeSPague::Servico(req);
  };
  const std::string log = (s.pasta / "tef.log").string();
  // Set before initialising, so the log covers the whole exchange.
  s.c.SetArqLOG(log);
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  s.digitar = {"4111111111111111"};
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(25.5);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(25.5), "01", "42"));
  // Checks the order of the fields as well as the amounts, because the fragment spans three
  // neighbouring lines.
  EXPECT_TRUE(s.recebeu("transacao=\"Cartao Vender\"\r\ntransacao_valor=\"25.5\"\r\ntransacao_valor_ajuste=\"0\""));
  EXPECT_TRUE(s.recebeu("automacao_coleta_informacao=\"4111111111111111\""));
  // The menu handler returned an index, but what goes to the manager is the text of the option.
  EXPECT_TRUE(s.recebeu("automacao_coleta_informacao=\"Parcelado\""));
  // The confirmation is the same transaction with code 0, then the service is closed.
  auto r = s.gp.Recebidos();
  bool confirmou = false;
  for (const auto& f : r)
    if (f.find("retorno=\"0\"") != std::string::npos && f.find("transacao=\"Cartao Vender\"") != std::string::npos)
      confirmou = true;
  EXPECT_TRUE(confirmou);
  EXPECT_NE(r.back().find("servico=\"finalizar\""), std::string::npos);
  ASSERT_EQ(s.app.Vias.size(), 2u);
  // The line break inside the quoted value splits the copy into two printed lines.
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"VIA CLIENTE", "LINHA 2"}));
  // Once the sale is confirmed no backup may remain, or the next start would treat it as pending.
  EXPECT_TRUE(ListarArquivos((s.pasta / "backup").string(), "RUDa_", ".tef").empty());
  std::string texto;
  LerBytes(log, texto);
  // Shows that traffic was logged, which gives the next check its meaning: the typed card number
  // went out in a frame, yet must not appear in the log.
  EXPECT_NE(texto.find("TRANSMITINDO"), std::string::npos);
  EXPECT_EQ(texto.find("4111111111111111"), std::string::npos);
}

TEST(TEFVeSPague, RespostaModelo) {
  TRUDaTEFDRespVeSPague r;
  // The lists are parallel, and the first item, with value 0 and no due date, is not an
  // instalment. Three items thus give two instalments: 10 due on 15/01/2027 and 20 due on
  // 15/02/2027.
  r.GravaInformacao("transacao_parcela_valor", "\"0\";\"10\";\"20\"");
  r.GravaInformacao("transacao_parcela_vencimento", "\"\";\"15/01/2027\";\"15/02/2027\"");
  r.GravaInformacao("transacao_tipo_cartao", "\"Debito\"");
  r.GravaInformacao("transacao_valor", "\"30.00\"");
  // The properties are filled only here, so it must follow every GravaInformacao.
  r.ConteudoToProperty();
  ASSERT_EQ(r.Parcelas.size(), 2u);
  EXPECT_EQ(r.Parcelas[1].Valor, rtl::Decimal::fromDouble(20));
  EXPECT_EQ(r.Parcelas[0].Vencimento, (rtl::Date{2027, 1, 15}));
  EXPECT_TRUE(r.Debito);
  EXPECT_EQ(r.TipoTransacao, 20);
  EXPECT_EQ(r.ValorTotal, rtl::Decimal::fromDouble(30));
  EXPECT_TRUE(r.TransacaoAprovada());
  TRUDaTEFD c;
  c.TEFVeSPague().SetNumVias(1);
  // Asking for one copy has no effect; the number stays at two.
  EXPECT_EQ(c.TEFVeSPague().NumVias(), 2);
}

TEST(TEFVeSPague, SequencialInvalidoReenvia) {
  VeSPague s;
  bool primeira = true;
  s.gp.Responder = [&](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // Only the first iniciar is refused, with code 2 and the number 9; the repeat gets a normal
    // answer and initialisation completes.
    if (req.Servico() == "iniciar" && primeira) {
      primeira = false;
      return std::string("sequencial=\"9\"\r\nretorno=\"2\"\r\nservico=\"iniciar\"\r\n");
    }
    return FakeVeSPague::Servico(req);
  };
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  auto r = s.gp.Recebidos();
  ASSERT_GE(r.size(), 2u);
  // The repeated frame uses the number the manager gave, 9, without adding one to it.
  EXPECT_NE(r[1].find("sequencial=\"9\""), std::string::npos);
  EXPECT_NE(r[1].find("servico=\"iniciar\""), std::string::npos);
}

TEST(TEFVeSPague, EsperaInterrompidaETempoLimite) {
  VeSPague s;
  // Initialised while the fake still answers; silencing it earlier would make this call fail
  // instead of ATV.
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  // The manager stops answering: the operator interrupts, a code 9 goes out, and the
  // wait still ends with an error after EsperaResposta seconds.
  s.gp.Responder = [](TRUDaTEFDVeSPagueCmd&) -> std::optional<std::string> { return std::nullopt; };
  int chamadas = 0;
  s.c.OnAguardaResp = [&](const std::string& arq, int, bool& interromper) {
    EXPECT_EQ(arq, "23");
    // Interrupts on the first call only. The later calls let the wait go on, so it is the time
    // limit that ends it.
    interromper = ++chamadas == 1;
  };
  s.c.EsperaResposta = 1;
  try {
    s.c.ATV(TRUDaTEFDTipo::gpVeSPague);
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao Receber resposta do V&SPague\r\nEndereço: 127.0.0.1", 0), 0u);
  }
  EXPECT_TRUE(s.recebeu("automacao_coleta_retorno=\"9\""));
  // At least two calls prove that the driver kept waiting after the interruption.
  EXPECT_GE(chamadas, 2);
}

TEST(TEFVeSPague, ErroDoGerenciador) {
  VeSPague s;
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  s.gp.Responder = [](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // Code 5 on the sale itself must surface as ERUDaTEFDSTSInvalido with its own message, not as
    // a false result from CRT.
    if (req.Servico() == "executar") return FakeVeSPague::Servico(req, 5);
    return FakeVeSPague::Servico(req);
  };
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  try {
    s.c.CRT(rtl::Decimal::fromDouble(10), "01");
    FAIL();
  } catch (const ERUDaTEFDSTSInvalido& e) {
    EXPECT_STREQ(e.what(), "Parâmetros insuficientes ou inválidos");
  }
}

TEST(TEFVeSPague, AdministrativoOfereceSoAsTransacoesAdministrativas) {
  VeSPague s;
  s.gp.Responder = [](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // The manager offers three transactions, but ADM may show only the administrative one; the
    // sale and the cheque query are filtered out before the menu.
    if (req.Servico() == "consultar")
      return FakeVeSPague::Servico(
          req, 1, "transacao=\"Cartao Vender\";\"Cheque Consultar\";\"Administracao Reimprimir\"\r\n");
    return FakeVeSPague::Servico(req);
  };
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  std::vector<std::string> oferecidas;
  s.d.OnExibeMenu = [&](const std::string&, const std::vector<std::string>& op, const std::vector<std::string>&,
                        int& item) {
    oferecidas = op;
    // With a single option left, index 0 is Administracao Reimprimir, and its text must then
    // appear in a frame sent to the manager.
    item = 0;
  };
  EXPECT_TRUE(s.c.ADM(TRUDaTEFDTipo::gpVeSPague));
  EXPECT_EQ(oferecidas, (std::vector<std::string>{"Administracao Reimprimir"}));
  EXPECT_TRUE(s.recebeu("transacao=\"Administracao Reimprimir\""));
}

TEST(TEFVeSPague, ServicoQueNaoFinalizaTermina) {
  VeSPague s;
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  s.gp.Responder = [](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // Closing normally answers 1. A manager that keeps answering 0 must lead to an error, not to
    // an endless repetition.
    if (req.Servico() == "finalizar") return FakeVeSPague::Servico(req, 0);
    return FakeVeSPague::Servico(req);
  };
  try {
    s.d.FinalizarRequisicao();
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "O gerenciador padrão VeSPague não finalizou o serviço");
  }
}

TEST(TEFVeSPague, PendenteDesfeitaNoProximoInicio) {
  VeSPague s;
  s.gp.Responder = [](TRUDaTEFDVeSPagueCmd& req) -> std::optional<std::string> {
    // Only the sale, sent with code 1, gets transaction data. The undo names the same transaction
    // with code 9 and receives the plain answer.
    if (req.Servico() == "executar" && req.Retorno() == 1)
      return FakeVeSPague::Servico(req, 0,
                                   "transacao_nsu=\"888\"\r\ntransacao_valor=\"10\"\r\n"
                                   "transacao_comprovante_1via=\"VIA\"\r\n");
    return FakeVeSPague::Servico(req);
  };
  // Keeps the driver from finishing the receipt by itself, so the sale stays unconfirmed and its
  // backup file remains.
  s.c.SetAutoFinalizarCupom(false);
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(10), "01", "5"));
  ASSERT_EQ(ListarArquivos((s.pasta / "backup").string(), "RUDa_VeSPague_", ".tef").size(), 1u);
  // The program stops before the receipt is finished; the next start undoes it.
  s.c.RespostasPendentes().Clear();
  // Clearing the list dropped only what was in memory; the backup file is still on disk. The
  // driver has to be shut down here so that the next Inicializar goes through the start again and
  // finds it.
  s.c.DesInicializar(TRUDaTEFDTipo::gpVeSPague);
  s.c.Inicializar(TRUDaTEFDTipo::gpVeSPague);
  EXPECT_TRUE(s.contem_msg("Há pelo menos uma transação PENDENTE."));
  bool desfez = false;
  for (const auto& f : s.gp.Recebidos())
    if (f.find("retorno=\"9\"") != std::string::npos && f.find("transacao=\"Cartao Vender\"") != std::string::npos)
      desfez = true;
  EXPECT_TRUE(desfez);
  // The undo also removes the backup, so a further start would not undo the sale twice.
  EXPECT_TRUE(ListarArquivos((s.pasta / "backup").string(), "RUDa_", ".tef").empty());
}
