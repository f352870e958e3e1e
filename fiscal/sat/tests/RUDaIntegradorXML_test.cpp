// The Integrador's file exchange against the Integrador played through two folders.
#include <gtest/gtest.h>

#include "fiscal/sat/tests/IntegradorTocado.h"
#include "platform/os/paths.h"

using namespace fiscal::sat;
using namespace integrador_teste;

namespace {

bool Contem(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }

// Counts regular files at every depth and leaves folders out: is_regular_file gives a bool that
// adds 0 or 1. The folder must exist, since the iterator throws otherwise.
std::size_t Arquivos(const fs::path& p) {
  std::size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(p)) n += e.is_regular_file();
  return n;
}

std::string ComandoXml(int n) {
  return "<Integrador><Identificador><Valor>" + std::to_string(n) +
         "</Valor></Identificador><Componente Nome=\"MF-e\"><Metodo Nome=\"ConsultarMFe\"><Parametros/></Metodo>"
         "</Componente></Integrador>";
}

// Exchange wired to the player and to a virtual clock, so the long waits can be measured exactly.
// The constructor hands out pointers to its own members and a lambda that holds this, so an object
// must not be copied or moved.
struct Troca {
  Troca() {
    tocado.Configurar(integ);
    integ.Relogio = &relogio;
    integ.OnGravarLog = [this](const std::string& l, bool& t) {
      log += l + "\n";
      t = true;
    };
    tocado.Ligar(relogio);
  }
  IntegradorTocado tocado;
  RelogioVirtual relogio;
  TRUDaIntegradorXML integ;
  std::string log;
};

}  // namespace

TEST(IntegradorTroca, ComandoERespostaPelasPastas) {
  IntegradorTocado tocado;
  // The default folders: the Integrador's own on Windows, under the work folder here.
  os::setWorkFolder(tocado.dir.path());
  TRUDaIntegradorXML integ;
  // Reset before the folders are read: the paths expected below must have been taken while integ
  // was built, and later tests must not inherit this work folder.
  os::setWorkFolder({});
  EXPECT_EQ(integ.PastaInput(), (tocado.entrada() / "").string());
  EXPECT_EQ(integ.PastaOutput(), (tocado.saida() / "").string());
  tocado.Iniciar();  // a thread of its own, on the real clock
  integ.NomeComponente = "MF-e";
  integ.NomeMetodo = "ConsultarMFe";
  integ.DefinirParametro("dados", "<![CDATA[<a>ção</a>]]>");
  integ.DefinirParametro("texto", "ação <b> & 'c'");
  const std::string r = integ.Enviar(true);
  // The player's thread fills recebidos, so it is stopped before the test reads that list.
  tocado.Parar();
  const int n = integ.NumeroSessao();
  EXPECT_EQ(r, std::to_string(n) + "|08000|MF-e em operação|||");
  EXPECT_EQ(integ.Respostas, (std::vector<std::string>{std::to_string(n), "08000", "MF-e em operação", "", "", ""}));
  ASSERT_EQ(tocado.recebidos.size(), 1u);
  const Comando& c = tocado.recebidos[0];
  EXPECT_EQ(c.arquivo.rfind("consultarmfe-", 0), 0u) << c.arquivo;  // method, date and time, number
  // The real clock makes the date unpredictable, so only the length is checked: 28 characters up
  // to the second hyphen, then the digits of the number, then 4 for ".xml".
  EXPECT_EQ(c.arquivo.size(), std::string("consultarmfe-yyyymmddhhnnss-").size() + std::to_string(n).size() + 4);
  EXPECT_TRUE(Contem(c.arquivo, "-" + std::to_string(n) + ".xml"));
  // The test defined only dados and texto; the component puts numeroSessao ahead of them. A value
  // already in CDATA passes untouched, accents included, while plain text loses its accents and is
  // escaped: "ação <b>" becomes "acao &lt;b&gt;".
  EXPECT_EQ(c.xml, "<Integrador><Identificador><Valor>" + std::to_string(n) +
                       "</Valor></Identificador><Componente Nome=\"MF-e\"><Metodo Nome=\"ConsultarMFe\"><Parametros>"
                       "<Parametro><Nome>numeroSessao</Nome><Valor>" + std::to_string(n) +
                       "</Valor></Parametro><Parametro><Nome>dados</Nome><Valor><![CDATA[<a>ção</a>]]></Valor>"
                       "</Parametro><Parametro><Nome>texto</Nome><Valor>acao &lt;b&gt; &amp; &#39;c&#39;</Valor>"
                       "</Parametro></Parametros></Metodo></Componente></Integrador>");
  // Both sides clean up: the command was taken and its answer deleted once read.
  EXPECT_EQ(Arquivos(tocado.entrada()), 0u);
  EXPECT_EQ(Arquivos(tocado.saida()), 0u);
  integ.SetNomeMetodo("EnviarDadosVenda", true);
  EXPECT_EQ(integ.NomeMetodo, "HEnviarDadosVenda");
}

TEST(IntegradorTroca, EsperaMinimaDe25Segundos) {
  // All in seconds. The wait is the largest of 25, the component's Timeout and the limit given
  // with the command: 10 and 0 give 25, 60 and 0 give 60, 30 and 40 give 40.
  struct Caso {
    int timeout, comando, espera;
  } casos[] = {{10, 0, 25}, {60, 0, 60}, {30, 40, 40}};
  for (const auto& k : casos) {
    // A new exchange for each case, so that the clock starts from zero and the folders are empty.
    Troca t;
    t.tocado.modo = IntegradorTocado::Nunca;
    t.integ.Timeout = k.timeout;
    try {
      t.integ.EnviaComando(7, "Teste", ComandoXml(7), k.comando);
      FAIL();
    } catch (const EComandoIntegradorException& e) {
      EXPECT_STREQ(e.what(), "Sem Resposta do Integrador");
      EXPECT_TRUE(e.TempoEsgotado);
    }
    EXPECT_TRUE(t.integ.ErroTimeout());
    EXPECT_GE(t.relogio.t, std::chrono::seconds(k.espera)) << k.timeout;
    EXPECT_LT(t.relogio.t, std::chrono::seconds(k.espera + 1)) << k.timeout;
    EXPECT_EQ(Arquivos(t.tocado.entrada()), 0u) << "a stale command stays for the Integrador";
  }
}

TEST(IntegradorTroca, ReenviaOComandoNaoTomado) {
  Troca t;
  t.tocado.modo = IntegradorTocado::Depois7s;
  // The clock starts at 14:00:00. The first file lies untouched, is deleted and is written again
  // under a new name at 14:00:05; the player takes that one after 7 seconds. Deleting before
  // rewriting is what keeps recebidos at one command instead of two.
  const std::string r = t.integ.EnviaComando(42, "EnviarDadosVenda", ComandoXml(42), 0);
  EXPECT_EQ(r, "42|08000|MF-e em operação|||");
  ASSERT_EQ(t.tocado.recebidos.size(), 1u);
  EXPECT_EQ(t.tocado.recebidos[0].arquivo, "enviardadosvenda-42-140005.xml");
  EXPECT_TRUE(Contem(t.log, "Apagando arquivo não processado: ")) << t.log;
  EXPECT_GE(t.relogio.t, std::chrono::seconds(7));
}

TEST(IntegradorTroca, UmaRespostaPorNumero) {
  Troca t;
  t.tocado.modo = IntegradorTocado::DuasVezes;
  t.tocado.Escrever(99, "99|08000|de outro comando|||", "x");  // another number: left alone
  EXPECT_EQ(t.integ.EnviaComando(5, "ConsultarMFe", ComandoXml(5), 0), "5|08000|MF-e em operação|||");
  EXPECT_EQ(t.integ.EnviaComando(6, "ConsultarMFe", ComandoXml(6), 0), "6|08000|MF-e em operação|||");
  std::vector<std::string> restantes;
  for (const auto& e : fs::directory_iterator(t.tocado.saida())) restantes.push_back(e.path().filename().string());
  // Directory order is unspecified. Once sorted, "resposta-6-" comes before "resposta-99-" because
  // '6' is less than '9'.
  std::sort(restantes.begin(), restantes.end());
  // The second answer of 5 was removed, never taken; one of 6 waits for the next search.
  ASSERT_EQ(restantes.size(), 2u);
  EXPECT_EQ(restantes[0].rfind("resposta-6-", 0), 0u);
  EXPECT_EQ(restantes[1], "resposta-99-x.xml");
}

TEST(IntegradorTroca, FormasDaResposta) {
  Troca t;
  // The text starts with a backslash and a quote, and both must be gone from what Enviar returns.
  t.tocado.Responder = [](const Comando&) { return "\\\"1|2|3"; };
  t.integ.NomeMetodo = "M";
  EXPECT_EQ(t.integ.Enviar(false), "1|2|3");
  EXPECT_EQ(t.integ.Respostas.size(), 3u);
  // When the Integrador reports its own error, Enviar gives back the whole XML document instead of
  // a separated line, and the code and text are read from IntegradorResposta.
  t.tocado.erroIntegrador = "Falha no Integrador";
  const std::string todo = t.integ.Enviar(false);
  EXPECT_EQ(todo.rfind("<?xml", 0), 0u);
  EXPECT_EQ(t.integ.IntegradorResposta().Codigo, "EE");
  EXPECT_EQ(t.integ.IntegradorResposta().Valor, "Falha no Integrador");
  t.integ.NomeMetodo.clear();
  EXPECT_THROW(t.integ.Enviar(false), fiscal::EIntegradorException);
}

TEST(IntegradorTroca, CopiasDoDiaComSegredosMascarados) {
  Troca t;
  t.integ.PastaBackup = (t.tocado.dir.path() / "Backup").string();
  t.integ.ArqLOG = (t.tocado.dir.path() / "integrador.log").string();
  // Without the handler of Troca the log goes to ArqLOG, which is searched below.
  t.integ.OnGravarLog = nullptr;
  t.integ.NomeComponente = "MF-e";
  t.integ.NomeMetodo = "TrocarCodigoDeAtivacao";
  t.integ.DefinirParametro("codigoDeAtivacao", "12345678");
  t.integ.DefinirParametro("novoCodigo", "87654321");
  t.integ.Enviar(true);
  const int n = t.integ.NumeroSessao();
  const fs::path dia = t.tocado.dir.path() / "Backup" / "20240305";
  // The day folder and the time come from the virtual clock. The copy of the command has the
  // method in lower case, while the copy of the answer keeps it as written and adds "-resposta-".
  const fs::path comando = dia / ("trocarcodigodeativacao-20240305140000-" + std::to_string(n) + ".xml");
  const fs::path resposta = dia / ("TrocarCodigoDeAtivacao-20240305140000-resposta-" + std::to_string(n) + ".xml");
  ASSERT_TRUE(fs::exists(comando));
  ASSERT_TRUE(fs::exists(resposta));
  EXPECT_TRUE(Contem(t.tocado.recebidos[0].xml, "<Valor>12345678</Valor>"));  // the Integrador gets it whole
  for (const auto& arq : {comando.string(), t.integ.ArqLOG}) {
    const std::string s = testing_support::readFile(arq);
    EXPECT_FALSE(Contem(s, "12345678")) << arq;
    EXPECT_FALSE(Contem(s, "87654321")) << arq;
    EXPECT_TRUE(Contem(s, "<Nome>codigoDeAtivacao</Nome><Valor>********</Valor>")) << arq;
  }
}

TEST(IntegradorTroca, ServeOsServicosFiscaisPelaInterfaceComum) {
  Troca t;
  t.tocado.Responder = [](const Comando& c) {
    // Six separators make seven fields, so the echoed dados lands in Respostas[6], where the test
    // looks for it.
    return c.Parametro("numeroSessao") + "|0|0|ok|||" + c.Parametro("dados");
  };
  fiscal::TRUDaIntegrador& comum = t.integ;  // what the NF-e services hold
  comum.Clear();
  comum.NomeComponente = "NF-e";
  comum.NomeMetodo = "NfeStatusServico";
  comum.DefinirParametro("versaoDados", "4.00");
  comum.DefinirParametro("dados", "PGVudmVsb3BlLz4=");
  comum.Enviar(true);
  ASSERT_EQ(comum.Respostas.size(), 7u);
  EXPECT_EQ(comum.Respostas[6], "PGVudmVsb3BlLz4=");
  EXPECT_EQ(comum.Respostas[0], std::to_string(comum.NumeroSessao()));
  EXPECT_EQ(t.tocado.recebidos.back().Parametro("versaoDados"), "4.00");
}
