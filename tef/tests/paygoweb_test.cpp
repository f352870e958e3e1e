// The PayGo Web binding and driver against a fake client library of ours.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "platform/testing/caminhos.h"

using namespace tef;
using namespace tef_teste;

namespace {

// Fixture that joins the driver, the recording application and the fake library. It opens the
// library itself to reach the FakePGWeb_ functions; the driver loads the same file, so both sides
// see one set of globals. Member order matters: h needs pastaLib, and the reference d is bound to
// a driver owned by c, which must therefore be built first.
struct PGWeb {
  const std::string pastaLib = testing_support::CaminhoBuild("tef/tests/fakelib");
  void* h = ::dlopen((pastaLib + "/" + TRUDaTEFPGWebAPI::kNomeBiblioteca).c_str(), RTLD_NOW);
  void (*roteiro)(const char*) = nullptr;
  void (*limpa)() = nullptr;
  const char* (*registro)() = nullptr;
  std::filesystem::path pasta = PastaTemporaria("pgweb");
  FakeAplicacao app;
  TRUDaTEFD c;
  TRUDaTEFDPayGoWeb& d = dynamic_cast<TRUDaTEFDPayGoWeb&>(c.Driver(TRUDaTEFDTipo::gpPayGoWeb));
  std::deque<std::string> digitar;
  std::vector<TRUDaTEFPGWebAPIDefinicaoCampo> campos;
  PGWeb() {
    roteiro = reinterpret_cast<decltype(roteiro)>(::dlsym(h, "FakePGWeb_Roteiro"));
    limpa = reinterpret_cast<decltype(limpa)>(::dlsym(h, "FakePGWeb_Limpa"));
    registro = reinterpret_cast<decltype(registro)>(::dlsym(h, "FakePGWeb_Registro"));
    // Removes results and calls left by an earlier test and puts the default version back.
    limpa();
    app.Liga(c);
    // Must come after Liga, which installs a real sleep; waits then cost no time in these tests.
    c.Dormir = [](int) {};
    c.EsperaMinimaMensagemFinal = 0;
    c.SetPathBackup((pasta / "backup").string());
    auto& api = d.PGWebAPI();
    api.SetPathLib(pastaLib);
    api.SetDiretorioTrabalho((pasta / "pgweb").string());
    api.OnExibeMenu = [](const std::string&, const std::vector<std::string>& op, int& item, bool&) {
      // Picks the last option, so the script's option order decides the answer: "A
      // vista:1,Parcelado loja:4" gives 4.
      item = static_cast<int>(op.size()) - 1;
    };
    api.OnObtemCampo = [this](const TRUDaTEFPGWebAPIDefinicaoCampo& def, std::string& r, bool&, bool& cancelado) {
      campos.push_back(def);
      // Typed answers are used in order, and running out of them cancels the capture rather than
      // leaving the test waiting.
      if (digitar.empty()) {
        cancelado = true;
        return;
      }
      r = digitar.front();
      digitar.pop_front();
    };
    api.OnExibeMensagem = [](const std::string&, TRUDaTEFPGWebAPITerminalMensagem, int) {};
    api.OnAguardaPinPad = [](TRUDaTEFPGWebAPIOperacaoPinPad, bool&) {};
  }
  ~PGWeb() {
    // Shuts the driver down while c and the fixture's own library handle still exist; the members
    // are destroyed only after this body.
    c.DesInicializar(TRUDaTEFDTipo::gpPayGoWeb);
    if (h) ::dlclose(h);
  }
  // Returns a copy, because the library's pointer goes stale when the next call is recorded.
  std::string chamadas() { return registro(); }
};

}  // namespace

// A complete sale: menu, password and typed card are captured, the sale is confirmed and both
// receipts are printed. The log must show the calls but none of the typed secrets, and no backup
// file may remain.
TEST(TEFPayGoWeb, VendaComCapturaConfirmadaSemSegredosNoLog) {
  PGWeb s;
  ASSERT_NE(s.roteiro, nullptr);
  const std::string log = (s.pasta / "tef.log").string();
  s.c.SetArqLOG(log);
  s.c.Inicializar(TRUDaTEFDTipo::gpPayGoWeb);
  s.roteiro(
      "MENU 59|Forma|A vista:1,Parcelado loja:4\n"
      "TYPED 245|\n"
      "CARD 193|Digite o numero do cartao\n"
      "R 67=1\nR 69=777\nR 68=LOCREF\nR 50=55\nR 53=CIELO\nR 37=1000\nR 54=LOJA1\n"
      "R 84=CLIENTE~L2\nR 83=LOJA\n");
  // Three answers for three steps, though the menu takes none: the CARD step asks twice, for the
  // number (193) and then for the expiry date (194).
  s.digitar = {"s3nh4", "4111111111111111", "1226"};
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(10), "01", "42"));
  const std::string ch = s.chamadas();
  EXPECT_NE(ch.find("NewTransac 33"), std::string::npos);
  // The searched text spans several lines, so the order of the parameters is checked as well; the
  // amount 10 goes out in cents as 1000.
  EXPECT_NE(ch.find("AddParam 39=2\nAddParam 37=1000\nAddParam 38=986\nAddParam 40=42"), std::string::npos) << ch;
  EXPECT_NE(ch.find("AddParam 59=4"), std::string::npos);
  EXPECT_NE(ch.find("AddParam 245=s3nh4"), std::string::npos);
  EXPECT_NE(ch.find("AddParam 193=4111111111111111\nAddParam 194=1226"), std::string::npos);
  // After the status 289 come the results 50, 68, 69, 54 and 53, in that order, as the script set
  // them.
  EXPECT_NE(ch.find("Confirmation 289 55 LOCREF 777 LOJA1 CIELO"), std::string::npos) << ch;
  // The manager's password question came with its own rule and title.
  ASSERT_GE(s.campos.size(), 3u);
  EXPECT_EQ(s.campos[0].ValidacaoDado, 100);
  EXPECT_EQ(s.campos[0].Titulo, "INFORME A SENHA DO GERENTE");
  EXPECT_TRUE(s.campos[0].OcultarDadosDigitados);
  EXPECT_EQ(s.campos[2].Titulo, "VENCIMENTO CARTAO");
  ASSERT_EQ(s.app.Vias.size(), 2u);
  // The "~" in result 84 became a line break, hence two printed lines.
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"CLIENTE", "L2"}));
  std::string texto;
  ASSERT_TRUE(LerBytes(log, texto));
  EXPECT_NE(texto.find("PW_iAddParam"), std::string::npos);
  // The log is searched as a whole, so a secret printed by any part of the driver fails the test.
  for (const char* segredo : {"s3nh4", "4111111111111111", "1226"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  EXPECT_TRUE(ListarArquivos((s.pasta / "backup").string(), "RUDa_", ".tef").empty());
}

// Covers a library older than the minimum, the pin pad data capture, and entry points that the
// library does not export.
TEST(TEFPayGoWeb, VersaoAntigaECDP) {
  PGWeb s;
  s.roteiro("R 66=0004.0000.0081.0009\n");
  try {
    s.d.PGWebAPI().Inicializar();
    FAIL();
  } catch (const ERUDaTEFPayGoWeb& e) {
    EXPECT_NE(std::string(e.what()).find("tem versão 0004.0000.0081.0009, inferior a 0004.0000.0082.0003"),
              std::string::npos);
  }
  EXPECT_TRUE(s.d.PGWebAPI().Inicializada());
  // The version error leaves the binding marked as initialised, so the flag is reset by hand;
  // otherwise the next Inicializar would not start from the uninitialised state.
  s.d.PGWebAPI().SetInicializada(false);
  s.roteiro("R 66=0004.0000.0082.0003\n");
  s.c.Inicializar(TRUDaTEFDTipo::gpPayGoWeb);
  std::string r;
  EXPECT_TRUE(s.c.CDP("F", r));
  EXPECT_EQ(r, "12345678909");
  // The recorded numbers are message 7, minimum 11, maximum 11 and a timeout of 30.
  EXPECT_NE(s.chamadas().find("GetUserData 7 11 11 30"), std::string::npos);
  try {
    s.c.CDP("15", r);
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Captura Tipo: 15 não suportada por: TRUDaTEFDPayGoWeb");
  }
  EXPECT_THROW(s.d.AtivarGP(), ERUDaTEFDErro);
  // Optional entry points the library lacks are never called.
  TArrPW_OperationsEx ops{};
  // A marker value: it is still 7 after the call, so nothing wrote to the array. The pin pad check
  // below throws instead of returning quietly.
  ops[0].bOperType = 7;
  s.d.PGWebAPI().ObterOperacoes(1, ops);
  EXPECT_EQ(ops[0].bOperType, 7);
  EXPECT_THROW(s.d.PGWebAPI().VerificarPresencaPinPad(), ERUDaTEFPayGoWeb);
}

// Parses response texts without the library: instalment rows, receipt lines and the operator
// message, including instalment counts that are out of range.
TEST(TEFPayGoWeb, RespostaEParcelas) {
  TRUDaTEFDRespPayGoWeb r;
  r.Conteudo.SetTexto(
      "000-000 = 0\r\n037-000 = 10000\r\n049-000 = 20261215100000\r\n060-000 = 3\r\n059-000 = 8\r\n"
      "244-000 = 1\r\n084-000 = LONGO\r\n066-000 = \\x0DAPROVADA\r\n");
  r.ViaClienteReduzida = true;
  r.ConteudoToProperty();
  ASSERT_EQ(r.Parcelas.size(), 3u);
  EXPECT_EQ(r.Parcelas[0].Valor, rtl::Decimal::fromDouble(33.33));
  // 10000 cents over 3 is 33.33 each with one cent left, and the last instalment takes it so that
  // the rows add up to 100.00.
  EXPECT_EQ(r.Parcelas[2].Valor, rtl::Decimal::fromDouble(33.34));
  // Thirty days after the transaction date, 15 December 2026.
  EXPECT_EQ(r.Parcelas[0].Vencimento, (rtl::Date{2027, 1, 14}));
  EXPECT_EQ(r.TipoOperacao, TRUDaTEFRespTipoOperacao::opPreDatado);
  // The reduced copy was requested but only the full one (084) came, so the full one is used.
  EXPECT_EQ(r.ImagemComprovante1aVia, (std::vector<std::string>{"LONGO"}));
  EXPECT_TRUE(r.ImagemComprovante2aVia.empty());
  EXPECT_TRUE(r.Sucesso);
  // The escaped carriage return at the start of field 066 is not part of the message.
  EXPECT_EQ(r.TextoEspecialOperador, "APROVADA");
  // A count no card scheme gives builds no rows, and a negative one none either.
  for (const char* conta : {"100000000", "-5", "99999999999999"}) {
    SCOPED_TRACE(conta);
    r.Clear();
    r.Conteudo.SetTexto(std::string("000-000 = 0\r\n037-000 = 10000\r\n060-000 = ") + conta + "\r\n");
    r.ConteudoToProperty();
    EXPECT_LE(r.Parcelas.size(), 99u);
    // The count and the rows must agree, so code that loops up to QtdParcelas stays inside the
    // vector.
    EXPECT_EQ(r.Parcelas.size(), static_cast<std::size_t>(r.QtdParcelas));
  }
  r.Clear();
  r.Conteudo.SetTexto("000-000 = -2491\r\n");
  r.ConteudoToProperty();
  EXPECT_FALSE(r.Sucesso);
  // No message field came, so a default text is used even though the transaction failed.
  EXPECT_EQ(r.TextoEspecialOperador, "TRANSACAO FINALIZADA");
}

// Needs no library: ValidarRespostaCampo returns an empty string for a good answer and the message
// to show for a bad one.
TEST(TEFPayGoWeb, ValidacaoDosCampos) {
  TRUDaTEFPGWebAPI api;
  TRUDaTEFPGWebAPIDefinicaoCampo def;
  def.MsgValidacao = "INVALIDO";
  struct Caso {
    int validacao;
    const char* resposta;
    // Rule 4 takes month and year, so "1326" fails on month 13; rule 5 takes a full date, so 31
    // February fails. Rule 3 differs only in the last check digit. Rule 2 rejects 79927398713,
    // which passes the common Luhn check, so do not replace it with Luhn.
    bool valido;
  } casos[] = {{4, "1226", true},  {4, "1326", false},     {4, "122", false},      {5, "310226", false},
               {5, "280226", true}, {3, "11222333000181", true}, {3, "11222333000180", false}, {1, "", false},
               {2, "79927398711", true}, {2, "79927398713", false}};
  for (const auto& c : casos) {
    def.ValidacaoDado = c.validacao;
    std::string r = c.resposta;
    EXPECT_EQ(api.ValidarRespostaCampo(r, def).empty(), c.valido) << c.validacao << " " << c.resposta;
  }
  def.ValidacaoDado = 0;
  def.TiposEntradaPermitidos = 1;
  def.ValorMaximo = 0;
  def.ValorMinimo = 10;
  def.MsgDadoMenor = "MENOR";
  std::string r = "5";
  EXPECT_EQ(api.ValidarRespostaCampo(r, def), "MENOR");
  r = "999999999";
  EXPECT_EQ(api.ValidarRespostaCampo(r, def), "");  // no upper bound when ValorMaximo is 0
}

// With a limit of zero seconds, a library that keeps answering NOTHING must end the transaction
// with -2490 long before a real wait would.
TEST(TEFPayGoWeb, EsperaDaBibliotecaTemLimite) {
  PGWeb s;
  s.c.Inicializar(TRUDaTEFDTipo::gpPayGoWeb);
  s.d.PGWebAPI().LimiteSegundos = 0;
  std::string roteiro;
  for (int i = 0; i < 50; ++i) roteiro += "NOTHING\n";
  s.roteiro(roteiro.c_str());
  EXPECT_FALSE(s.c.ADM());
  EXPECT_EQ(s.d.Resp().Conteudo.LeInformacao(0, 0), "-2490");
  // Drops the steps that were not consumed; FakePGWeb_Limpa does not clear the queue, so they
  // could reach the next test.
  s.roteiro("");
}

// Checks the two sources of automatic answers, the additional parameter list and PontoCaptura, and
// the failure when a prepared answer does not fit the menu.
TEST(TEFPayGoWeb, ParametrosAdicionais) {
  PGWeb s;
  s.c.Inicializar(TRUDaTEFDTipo::gpPayGoWeb);
  auto& api = s.d.PGWebAPI();
  api.SetPontoCaptura("99");
  api.ParametrosAdicionais.Linhas = {"17=123"};
  s.roteiro("TYPED 17|Ponto de captura\n");
  s.c.ADM();
  std::string ch = s.chamadas();
  // Sent when the transaction opens, then the list is empty; the question during the
  // capture is answered from PontoCaptura without asking the operator.
  EXPECT_NE(ch.find("AddParam 17=123"), std::string::npos) << ch;
  EXPECT_NE(ch.find("AddParam 17=99"), std::string::npos) << ch;
  EXPECT_TRUE(api.ParametrosAdicionais.Linhas.empty());
  EXPECT_TRUE(s.campos.empty());
  EXPECT_TRUE(s.app.ECF.empty());  // no receipt came, none is printed
  // A configured menu answer that is not offered fails the capture and the transaction
  // (the application sets the answer while the transaction runs).
  api.OnExibeMensagem = [&](const std::string& m, TRUDaTEFPGWebAPITerminalMensagem, int) {
    if (m == "PROCESSANDO") api.ParametrosAdicionais.Linhas = {"59=7"};
  };
  // The menu offers only 1 and 4, so the prepared 7 cannot be used, and the result is -2494 rather
  // than a question to the operator.
  s.roteiro("R 111=PROCESSANDO\nMENU 59|Forma|A vista:1,Parcelado:4\n");
  EXPECT_FALSE(s.c.ADM());
  EXPECT_EQ(s.d.Resp().Conteudo.LeInformacao(0, 0), "-2494");
}
