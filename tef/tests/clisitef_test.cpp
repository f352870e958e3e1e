// The SiTef driver against a fake client library of ours that plays the dialogue.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDCappta.h"
#include "tef/RUDaTEFDCliSiTef.h"
#include "platform/testing/caminhos.h"

using namespace tef;
using namespace tef_teste;

namespace {

// Drives the SiTef driver, and more briefly the Cappta one, through start-up, sales and
// administrative calls with no terminal attached. The fixture opens the same shared library that
// the driver loads, so the script and the record of calls inside it are common to both. A test
// scripts a dialogue, runs an operation on the component, then searches the record for what the
// library was told. Setting a script also clears the record, so calls must be checked before the
// next script is set, and the script of a sale is set only after start-up.
const std::string kPasta = testing_support::CaminhoBuild("tef/tests/fakelib");

struct SiTef {
  // Our own handle keeps the library loaded when the driver is shut down in the middle of a test,
  // so its script, its record and the two function pointers below stay valid. Members are
  // initialised in this order, so the library is open before the component exists.
  void* h = ::dlopen((kPasta + "/" + TRUDaTEFCliSiTefAPI::kNomeBiblioteca).c_str(), RTLD_NOW);
  void (*define)(const char*) = nullptr;
  const char* (*registro)() = nullptr;
  std::filesystem::path pasta = PastaTemporaria("sitef");
  FakeAplicacao app;
  TRUDaTEFD c;
  // Refers to a driver held by c, so c has to be declared first.
  TRUDaTEFDCliSiTef& d = c.TEFCliSiTef();
  std::vector<std::string> campos;  // titles of the typed fields asked
  // Answers for the typed fields, taken from the front, one for each field asked.
  std::deque<std::string> digitar;

  SiTef() {
    define = reinterpret_cast<void (*)(const char*)>(::dlsym(h, "FakeSiTef_Define"));
    registro = reinterpret_cast<const char* (*)()>(::dlsym(h, "FakeSiTef_Registro"));
    app.Liga(c);
    // A fixed clock, so the fiscal date and time in the recorded calls are known: 20261215 and
    // 100000.
    c.Relogio = [] { return rtl::DateTime{{2026, 12, 15}, {10, 0, 0, 0}}; };
    c.SetPathBackup((pasta / "backup").string());
    // Does nothing, but start-up refuses this driver when the event has no handler.
    c.OnAguardaResp = [](const std::string&, int, bool&) {};
    d.SetPathDLL(kPasta);
    d.OnExibeMenu = [](const std::string&, const std::vector<std::string>& op, int& item, bool&) {
      // The index counts from zero, so this chooses the last option: of "1:A vista;2:Parcelado;"
      // it is index 1, and the driver then sends the code 2, not the index.
      item = static_cast<int>(op.size()) - 1;
    };
    d.OnObtemCampo = [this](const std::string& titulo, int, int, int, TRUDaTEFDCliSiTefOperacaoCampo,
                            std::string& resposta, bool& digitado, bool&) {
      campos.push_back(titulo);
      if (digitar.empty()) {
        // With no answer left, the field is reported as not typed and the response stays as it
        // came.
        digitado = false;
        return;
      }
      resposta = digitar.front();
      digitar.pop_front();
    };
  }
  ~SiTef() {
    // The driver lets go of the library before our handle is closed. The component itself is
    // destroyed only after this body ends.
    c.DesInicializar(TRUDaTEFDTipo::gpCliSiTef);
    if (h) ::dlclose(h);
  }
  // Copies the text, because the pointer leads into a string that the library changes on the next
  // recorded call.
  std::string chamadas() { return registro(); }
};

std::string ler(const std::string& arquivo) {
  std::string s;
  LerBytes(arquivo, s);
  return s;
}

}  // namespace

TEST(TEFCliSiTef, ConfiguraComParametros) {
  SiTef s;
  ASSERT_NE(s.define, nullptr);
  s.define("");
  s.d.ParametrosAdicionais = {"A=1", "B=2"};
  s.d.EnderecoIP = "127.0.0.1";
  s.d.CodigoLoja = "00000000";
  s.d.NumeroTerminal = "SE000001";
  s.d.CNPJEstabelecimento = "11222333000181";
  s.d.CNPJSoftwareHouse = "44555666000199";
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  EXPECT_TRUE(s.d.Inicializado());
  // The additional parameters are joined with ";" inside one pair of brackets. The two CNPJs
  // follow in a ParmsClient group of their own, 1 for the establishment and 2 for the software
  // house.
  EXPECT_NE(s.chamadas().find("Configura 127.0.0.1 00000000 SE000001 0 "
                              "[A=1;B=2];[ParmsClient=1=11222333000181;2=44555666000199]"),
            std::string::npos);
  EXPECT_THROW(s.d.AtivarGP(), ERUDaTEFDErro);
}

TEST(TEFCliSiTef, ErrosDeInicializacao) {
  SiTef s;
  // A non-zero result from the configuration call has to become a readable message and leave the
  // driver uninitialised.
  s.define("CONFIGURA=3\n");
  try {
    s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Código de terminal inválido");
  }
  EXPECT_FALSE(s.d.Inicializado());
  // The result has to be put back by hand: a new script clears the steps and the record, but not
  // the configured results.
  s.define("CONFIGURA=0\n");
  // Another library name makes the loading itself fail, and the error has to name both the
  // function and the library.
  s.d.API().NomeBiblioteca = "libIncompleta.so";
  try {
    s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
    FAIL();
  } catch (const ERUDaTEFErro& e) {
    EXPECT_STREQ(e.what(), "Erro ao carregar a função:IniciaFuncaoSiTefInterativo de: libIncompleta.so");
  }
  s.d.OnExibeMenu = nullptr;
  EXPECT_THROW(s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef), ERUDaTEFDErro);
}

TEST(TEFCliSiTef, VendaComDialogoConfirmadaSemDadosEmClaro) {
  SiTef s;
  const std::string log = (s.pasta / "tef.log").string();
  s.c.SetArqLOG(log);
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  // Status 10000 keeps the dialogue going. Command 21 opens a menu, 30 asks for a typed field with
  // its shortest and longest length, and 0 hands over a value for the field number in the third
  // column. When the steps run out the fake answers status 0, which ends the transaction
  // successfully.
  s.define(
      "10000|1|0|0|0|INSIRA OU PASSE O CARTAO\n"
      "10000|4|0|0|0|Forma de pagamento\n"
      "10000|21|0|0|0|1:A vista;2:Parcelado;\n"
      "10000|30|512|13|19|Digite o numero do cartao\n"
      "10000|30|513|4|4|Data de vencimento (MMAA)\n"
      "10000|30|500|1|10|Senha do supervisor\n"
      "10000|0|1002|0|0|1226\n"
      "10000|0|134|0|0|654321\n"
      "10000|0|121|0|0|COMPROVANTE CLIENTE~LINHA 2\n"
      "10000|0|122|0|0|COMPROVANTE LOJA\n"
      "10000|0|133|0|0|999\n"
      "10000|0|156|0|0|REDE X\n");
  // One answer for each of the three command 30 steps, in the same order.
  s.digitar = {"4111111111111111", "1226", "s3nh4"};
  s.app.Estado = 'V';
  // The payment equals the subtotal, so this single card settles the receipt and CRT goes on to
  // print and confirm before it returns.
  s.app.SubTotal = rtl::Decimal::fromDouble(1234.5);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(1234.5), "02", "000777"));
  const std::string ch = s.chamadas();
  // The start: value with the Brazilian separators, restrictions "[10]" by default.
  EXPECT_NE(ch.find("Inicia 0 1.234,50 000777 20261215 100000  [10]"), std::string::npos) << ch;
  // The library received what the operator typed, and the menu's chosen code.
  EXPECT_NE(ch.find("Continua 0 [2]"), std::string::npos);
  EXPECT_NE(ch.find("Continua 0 [4111111111111111]"), std::string::npos);
  EXPECT_NE(ch.find("Continua 0 [s3nh4]"), std::string::npos);
  // Only the typed fields reach this event; the menu was answered through the other one.
  EXPECT_EQ(s.campos.size(), 3u);
  // Closed, printed and confirmed to the library once.
  EXPECT_NE(ch.find("Finaliza 1 000777 20261215 100000"), std::string::npos);
  // The search starts one character past the first match, so finding nothing proves there is no
  // second confirmation.
  EXPECT_EQ(ch.find("Finaliza 1", ch.find("Finaliza 1") + 1), std::string::npos);
  // Field 121 gives the first copy and 122 the second. The "~" of the script arrives as a line
  // break, which is why the first copy has two lines.
  ASSERT_EQ(s.app.Vias.size(), 2u);
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"COMPROVANTE CLIENTE", "LINHA 2"}));
  EXPECT_EQ(s.app.Vias[1], (std::vector<std::string>{"COMPROVANTE LOJA"}));
  EXPECT_TRUE(s.c.RespostasPendentes().empty());
  // Nothing the operator typed, and no card data, is in the log in clear.
  const std::string texto = ler(log);
  EXPECT_NE(texto.find("ContinuaFuncaoSiTefInterativo"), std::string::npos);
  // The expiry 1226 comes in twice, typed by the operator and sent by the library in field 1002,
  // so both paths have to hide it.
  for (const char* segredo : {"4111111111111111", "s3nh4", "1226"}) EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  // The buffer is masked, not dropped: sixteen asterisks for the sixteen digits of the card.
  EXPECT_NE(texto.find("Buffer = ****************"), std::string::npos);
}

TEST(TEFCliSiTef, BackupSemDadosDigitados) {
  SiTef s;
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  // Leaves the approved sale pending after CRT, so its backup file is still there to be read. It
  // has to be set before the sale, because pending responses block the change.
  s.c.SetAutoFinalizarCupom(false);
  s.define(
      "10000|30|512|13|19|Digite o numero do cartao\n"
      "10000|0|1002|0|0|1226\n"
      "10000|0|134|0|0|654321\n"
      "10000|0|121|0|0|VIA\n");
  s.digitar = {"4111111111111111"};
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  // Debug logging is on, so the check of the application's log below covers the more talkative
  // mode too.
  s.d.LogDebug = true;
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(10), "01", "1"));
  auto arquivos = ListarArquivos((s.pasta / "backup").string(), "RUDa_CliSiTef_", ".tef");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string bkp = ler(arquivos[0]);
  // Shows that the backup really holds the response; without this the two absence checks below
  // would also pass on an empty file.
  EXPECT_NE(bkp.find("134-000 = 654321"), std::string::npos);
  EXPECT_EQ(bkp.find("4111111111111111"), std::string::npos);
  // Nobody typed the expiry here. It came from the library in field 1002 and still must not be
  // written to disk.
  EXPECT_EQ(bkp.find("1226"), std::string::npos);
  for (const auto& l : s.app.Log) EXPECT_EQ(l.find("4111111111111111"), std::string::npos) << l;
  // The recovery at the next start undoes it through the library.
  s.c.DesInicializar(TRUDaTEFDTipo::gpCliSiTef);
  // Empties the record between shutdown and start, so the call found below can only come from the
  // recovery.
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  // The 0 means undo, where a confirmation sends 1; the second figure is the document number given
  // to CRT.
  EXPECT_NE(s.chamadas().find("Finaliza 0 1 "), std::string::npos) << s.chamadas();
  EXPECT_TRUE(ListarArquivos((s.pasta / "backup").string(), "RUDa_", ".tef").empty());
}

TEST(TEFCliSiTef, MenuVoltarEDesistir) {
  SiTef s;
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  int chamada = 0;
  s.d.OnExibeMenu = [&](const std::string&, const std::vector<std::string>&, int& item, bool& voltar) {
    if (chamada++ == 0)
      voltar = true;
    else
      item = 9;  // outside the options: not chosen
  };
  // Two menus, one for each answer of the handler, and then a negative status that ends the
  // dialogue as a failure, so ADM returns false.
  s.define(
      "10000|21|0|0|0|1:Um;2:Dois\n"
      "10000|21|0|0|0|1:Um;2:Dois\n"
      "-2|0|0|0|0|\n");
  s.d.ExibirErroRetorno = true;
  EXPECT_FALSE(s.c.ADM());
  const std::string ch = s.chamadas();
  // Going back is sent as 1 and no choice as -1, both with an empty buffer, so no option code is
  // passed by mistake.
  EXPECT_NE(ch.find("Continua 1 []"), std::string::npos) << ch;
  EXPECT_NE(ch.find("Continua -1 []"), std::string::npos) << ch;
  EXPECT_EQ(s.app.Mensagens.back(), "Operação cancelada pelo operador");
}

TEST(TEFCliSiTef, ChequePessoaJuridicaMesmaCodificacaoNosDoisSentidos) {
  SiTef s;
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  s.c.SetAutoFinalizarCupom(false);
  // The library reports field 501 as 1, the same code the driver sends for 'J'; the last check
  // reads it back as 'J'.
  s.define("10000|0|501|0|0|1\n10000|0|134|0|0|1\n10000|0|121|0|0|VIA\n");
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  ASSERT_TRUE(s.c.CHQ(rtl::Decimal::fromDouble(10), "01", "5", "", 'J', "11.222.333/0001-81"));
  // The person type 'J' goes out as 1 and the CNPJ loses its punctuation.
  EXPECT_EQ(s.d.Respostas(),
            (std::vector<std::string>{"501=1", "502=11222333000181", "517=0:00000000000000000000000000000"}));
  // A cheque starts function 1 with its own restrictions, where the card sale above starts
  // function 0.
  EXPECT_NE(s.chamadas().find("Inicia 1 10,00 5 20261215 100000  [15;25]"), std::string::npos) << s.chamadas();
  EXPECT_EQ(s.c.RespostasPendentes()[0].TipoPessoa, 'J');
}

TEST(TEFCliSiTef, ParcelasPadrao) {
  TRUDaTEFDRespCliSiTef r;
  // The amount is in cents, so 10000 is 100.00. Split in three it gives 33.33 twice, and the last
  // instalment takes the remaining cent, 33.34. Due dates step 30 days from 15 December 2026: 14
  // January, 13 February and 15 March.
  r.Conteudo.SetTexto("899-103 = 10000\r\n505-000 = 3\r\n105-000 = 20261215100000\r\n134-000 = 77\r\n");
  r.ConteudoToProperty();
  ASSERT_EQ(r.Parcelas.size(), 3u);
  EXPECT_EQ(r.Parcelas[0].Valor, rtl::Decimal::fromDouble(33.33));
  EXPECT_EQ(r.Parcelas[1].Valor, rtl::Decimal::fromDouble(33.33));
  EXPECT_EQ(r.Parcelas[2].Valor, rtl::Decimal::fromDouble(33.34));
  EXPECT_EQ(r.Parcelas[0].Vencimento, (rtl::Date{2027, 1, 14}));
  EXPECT_EQ(r.Parcelas[2].Vencimento, (rtl::Date{2027, 3, 15}));
  EXPECT_EQ(r.Parcelas[1].NSUParcela, "77");
  // Repeated fields fill the next sequences; others are replaced.
  r.GravaInformacao(600, "A");
  r.GravaInformacao(600, "B");
  r.GravaInformacao(121, "X");
  // The control character is stored as the visible text \x01, so it cannot break the line format.
  r.GravaInformacao(121, "Y\x01");
  EXPECT_EQ(r.Conteudo.LeInformacao(600, 2), "B");
  EXPECT_EQ(r.Conteudo.LeInformacao(121, 0), "Y\\x01");
  // A receipt with only the second copy still asks for confirmation.
  r.Clear();
  // Four escaped line breaks separate five lines, which is the count expected below.
  r.Conteudo.SetTexto("122-000 = 1\\x0A2\\x0A3\\x0A4\\x0A5\r\n");
  r.ConteudoToProperty();
  EXPECT_EQ(r.QtdLinhasComprovante, 5);
  EXPECT_TRUE(r.Confirmar);
}

TEST(TEFCappta, BibliotecaLigadaOperacoesRecusadas) {
  auto pasta = PastaTemporaria("cappta");
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  c.SetPathBackup((pasta / "bkp").string());
  auto& d = dynamic_cast<TRUDaTEFDCappta&>(c.Driver(TRUDaTEFDTipo::gpCappta));
  // Without the library the driver says so when chosen.
  d.PathDLL = (pasta / "nada").string();
  try {
    c.Inicializar(TRUDaTEFDTipo::gpCappta);
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Erro ao carregar a função:AutenticarPdv de: libCappta.Gp.Api.Com.so");
  }
  EXPECT_FALSE(d.Inicializado());
  d.PathDLL = kPasta;
  c.Inicializar(TRUDaTEFDTipo::gpCappta);
  // One for each export of the fake library. Starting again must neither load nor count them
  // twice, and shutting down brings the count to zero so that a later start loads them afresh.
  EXPECT_EQ(d.FuncoesCarregadas(), 9);
  c.Inicializar(TRUDaTEFDTipo::gpCappta);
  EXPECT_EQ(d.FuncoesCarregadas(), 9);
  c.DesInicializar(TRUDaTEFDTipo::gpCappta);
  EXPECT_EQ(d.FuncoesCarregadas(), 0);
  c.Inicializar(TRUDaTEFDTipo::gpCappta);
  EXPECT_EQ(d.FuncoesCarregadas(), 9);
  app.Estado = 'V';
  // State and subtotal suit a sale, so the error expected below is the driver's own refusal.
  app.SubTotal = rtl::Decimal::fromDouble(10);
  try {
    c.CRT(rtl::Decimal::fromDouble(10), "01");
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Cappta: operação CRT não disponível nesta versão");
  }
  EXPECT_THROW(d.AtivarGP(), ERUDaTEFDErro);
}

TEST(TEFCliSiTef, DocumentoFinalizadoUmaVez) {
  SiTef s;
  s.define("");
  s.c.Inicializar(TRUDaTEFDTipo::gpCliSiTef);
  s.define("10000|0|134|0|0|1\n");
  s.d.Restricoes = "";
  EXPECT_TRUE(s.c.ADM());
  s.d.FinalizarTransacao(true, "123", "");
  s.d.FinalizarTransacao(true, "123", "");
  const std::string ch = s.chamadas();
  // Equal first and last positions mean at most one match; the next check rules out that both are
  // simply "not found".
  EXPECT_EQ(ch.find("Finaliza 1 123"), ch.rfind("Finaliza 1 123"));
  EXPECT_NE(ch.find("Finaliza 1 123"), std::string::npos);
  // A reprint dialogue is never finished towards the library.
  s.define("10000|0|56|0|0|X\n");
  EXPECT_TRUE(s.c.ADM());
  // Uses a new document number, so the missing call cannot be explained by the rule that a
  // document is finished once.
  s.d.FinalizarTransacao(true, "999", "");
  EXPECT_EQ(std::string(s.chamadas()).find("Finaliza"), std::string::npos);
}
