// The MF-e driver and the payment messages, through the Integrador played on a virtual clock.
#include <gtest/gtest.h>

#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/sat/RUDaSATMFe.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "fiscal/sat/tests/IntegradorTocado.h"
#include "fiscal/util/Criptografia.h"

using namespace fiscal::sat;
using namespace integrador_teste;
using cfe_teste::Dec;

namespace {

bool Contem(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }

// The MF-e behind the Integrador: sales become CF-e, queries answer from its memory.
struct MFe {
  // The order matters: choosing the MF-e model fails while no Integrador is set, and Inicializar
  // needs the model and the events in place. The lambdas hold this, so the object must stay where
  // it was built.
  MFe() {
    tocado.Configurar(integ);
    integ.Relogio = &relogio;
    tocado.Ligar(relogio);
    tocado.Responder = [this](const Comando& c) { return Responder(c); };
    sat.setIntegrador(&integ);
    sat.setModelo(mfe_Integrador_XML);
    sat.OnGetcodigoDeAtivacao = [this](std::string& c) { c = codigo; };
    sat.ArqPendente = (tocado.dir.path() / "pendente.txt").string();
    sat.Inicializar();
  }
  // Plays the device by method name. A sale is parsed, completed and returned in Base64 as the
  // seventh field; a session query returns the stored answer unchanged, so it carries the session
  // of the sale and not that of the query; other methods get a plain 08000.
  std::string Responder(const Comando& c) {
    const std::string s = c.Parametro("numeroSessao");
    if (c.metodo == "EnviarDadosVenda") {
      fiscal::cfe::TCFe cfe;
      cfe.SetXMLString(c.Parametro("dadosVenda"));
      cfe_teste::CompletarComoDispositivo(cfe);
      return s + "|06000|0000|Emitido com sucesso|||" + fiscal::Base64Encode(cfe.GerarXML(false)) + "|x";
    }
    if (c.metodo == "ConsultarNumeroSessao") {
      auto it = tocado.memoria.find(std::stoi(c.Parametro("cNumeroDeSessao")));
      // An unknown session is answered with 11003 under the number of the query itself.
      return it != tocado.memoria.end() ? it->second : s + "|11003|Sessão não existe|||";
    }
    return s + "|08000|MF-e em operação|||";
  }
  IntegradorTocado tocado;
  RelogioVirtual relogio;
  TRUDaIntegradorXML integ;
  // Declared after integ, to which it holds a pointer, and therefore destroyed before it.
  TRUDaSAT sat;
  // Read again each time the component asks for the code, so a test can change it between two
  // commands.
  std::string codigo = "12345678";
};

}  // namespace

TEST(MFe, VendaEmUmComandoDoIntegrador) {
  MFe m;
  m.sat.InicializaCFe();
  cfe_teste::PreencherVenda(m.sat.CFe);
  // Indentation is switched on to put line breaks in the sale data, which the driver must then
  // remove.
  m.sat.CFe.IdentarXML = true;
  m.sat.EnviarDadosVenda();
  EXPECT_EQ(m.sat.CFe.ide.nCFe, 123);
  ASSERT_EQ(m.tocado.recebidos.size(), 1u);
  const Comando& c = m.tocado.recebidos[0];
  EXPECT_EQ(c.componente, "MF-e");
  EXPECT_EQ(c.metodo, "EnviarDadosVenda");
  const std::string sessao = std::to_string(m.sat.numeroSessao());
  // The four are numeroSessao, codigoDeAtivacao, nrDocumento and dadosVenda. nrDocumento repeats
  // the session number.
  ASSERT_EQ(c.parametros.size(), 4u);
  EXPECT_EQ(c.parametros[0], std::make_pair(std::string("numeroSessao"), sessao));
  EXPECT_EQ(c.numero, m.sat.numeroSessao());
  EXPECT_EQ(c.Parametro("codigoDeAtivacao"), "12345678");
  EXPECT_EQ(c.Parametro("nrDocumento"), sessao);
  // Indented sale data reaches the Integrador on one line, declaration kept, in CDATA.
  EXPECT_TRUE(Contem(c.xml, "<Valor><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>")) << c.xml;
  EXPECT_FALSE(Contem(c.Parametro("dadosVenda"), "\n"));
}

TEST(MFe, ParametrosDosComandos) {
  MFe m;
  // With an empty code the parameter is left out altogether, so only numeroSessao remains.
  m.codigo.clear();
  m.sat.ConsultarStatusOperacional();
  EXPECT_EQ(m.tocado.recebidos.back().metodo, "ConsultarStatusOperacionalMFE");
  EXPECT_EQ(m.tocado.recebidos.back().parametros.size(), 1u) << "no empty activation code";
  m.codigo = "12345678";
  fiscal::sat::TRede rede;
  m.sat.ConfigurarInterfaceDeRede(rede.GetXMLString());
  // The network configuration goes with "|||" added after its closing tag, inside the same CDATA.
  EXPECT_TRUE(Contem(m.tocado.recebidos.back().xml, "</config>|||]]></Valor>")) << m.tocado.recebidos.back().xml;
  // Option 2 sends the code given here, "EMERG". With option 1 and an empty first argument, the
  // call further down falls back to the code from the event.
  m.sat.TrocarCodigoDeAtivacao("EMERG", 2, "novo1234");
  // Refers into recebidos, so it is read before the next command adds to that list.
  const Comando& t = m.tocado.recebidos.back();
  EXPECT_EQ(t.Parametro("codigoDeAtivacao"), "EMERG");
  EXPECT_EQ(t.Parametro("confNovoCodigo"), "novo1234");
  m.sat.TrocarCodigoDeAtivacao("", 1, "novo1234");
  EXPECT_EQ(m.tocado.recebidos.back().Parametro("codigoDeAtivacao"), "12345678");
  m.sat.ConsultarSAT();
  EXPECT_EQ(m.tocado.recebidos.back().metodo, "ConsultarMFe");
  // The lambda is called on the spot and turns the exception into its text; if nothing is thrown
  // the empty string makes the check fail.
  EXPECT_TRUE(Contem([&] {
    try {
      m.sat.ConsultarUltimaSessaoFiscal();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  }(), "Procedure: ConsultarUltimaSessaoFiscal\r\n não implementada para o SAT: MFe_Integrador_XML"));
}

TEST(MFe, TempoEsgotadoNaVendaConsultaASessaoAntesDeRepetir) {
  MFe m;
  m.tocado.modo = IntegradorTocado::PerdeResposta;  // takes the sale, its answer never comes
  m.sat.InicializaCFe();
  cfe_teste::PreencherVenda(m.sat.CFe);
  m.sat.EnviarDadosVenda();
  EXPECT_EQ(m.sat.Resposta.codigoDeRetorno, 6000);
  EXPECT_EQ(m.sat.CFe.ide.nCFe, 123);
  // A second EnviarDadosVenda could issue the same sale twice. The 6000 must therefore come from
  // the session query, which is the last command received, after the minimum wait of 25 seconds
  // has passed.
  std::size_t vendas = 0;
  for (const auto& c : m.tocado.recebidos) vendas += c.metodo == "EnviarDadosVenda";
  EXPECT_EQ(vendas, 1u);
  EXPECT_EQ(m.tocado.recebidos.back().metodo, "ConsultarNumeroSessao");
  EXPECT_GE(m.relogio.t, std::chrono::seconds(25));
}

TEST(MFe, TrocaDeModeloDevolveOsEventosDoIntegrador) {
  TRUDaIntegradorXML integ;
  int proprio = 0;
  integ.OnGetNumeroSessao = [&](int& n) { n = proprio = 77; };
  TRUDaSAT sat;
  sat.setIntegrador(&integ);
  sat.setModelo(mfe_Integrador_XML);
  EXPECT_EQ(sat.ModeloStr(), "MFe_Integrador_XML");
  // Leaving the MF-e model must put back the handler that integ had before. The handler writes
  // both n and proprio, so the two checks show that it is the original one that runs.
  sat.setModelo(satNenhum);
  int n = 0;
  integ.OnGetNumeroSessao(n);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(proprio, 77);
}

TEST(MFePagamento, MensagensEscritas) {
  TEnviarPagamento p;
  p.ChaveAcessoValidador = "25CFE38D-3B92-46C0-91CA-CFF751A82D3D";
  p.ChaveAcessoValidadorTeste = "00000000-0000-0000-0000-000000000000";
  p.Identificador = 9;
  // Written as 1234.50 with an ordinary validator key, but as 1234,5, with a comma and no padding,
  // once the key equals the test key.
  p.ValorTotalVenda = Dec("1234.5");
  p.HabilitarMultiplosPagamentos = true;
  const std::string x = p.AsXMLString();
  EXPECT_EQ(x.rfind("<Integrador><Identificador><Valor>9</Valor></Identificador><Componente Nome=\"VFP-e\">"
                    "<Metodo Nome=\"EnviarPagamento\"><Construtor><Parametros><Parametro><Nome>chaveAcessoValidador"
                    "</Nome><Valor>25CFE38D-3B92-46C0-91CA-CFF751A82D3D</Valor></Parametro></Parametros>"
                    "</Construtor><Parametros>", 0), 0u) << x;
  EXPECT_TRUE(Contem(x, "<Nome>IcmsBase</Nome><Valor>0.00</Valor>"));
  EXPECT_TRUE(Contem(x, "<Nome>ValorTotalVenda</Nome><Valor>1234.50</Valor>"));
  EXPECT_TRUE(Contem(x, "<Nome>HabilitarMultiplosPagamentos</Nome><Valor>true</Valor>"));
  EXPECT_TRUE(Contem(x, "<Nome>EmitirCupomNFCE</Nome><Valor>false</Valor>"));
  EXPECT_TRUE(Contem(x, "<Nome>OrigemPagamento</Nome><Valor/>"));
  p.ChaveAcessoValidador = p.ChaveAcessoValidadorTeste;
  EXPECT_TRUE(Contem(p.AsXMLString(), "<Nome>ValorTotalVenda</Nome><Valor>1234,5</Valor>"));
  p.EmitirCupomNFCE = true;
  // Clear zeroes the amounts and empties the keys but keeps EmitirCupomNFCE, which is set to true
  // first to show it.
  p.Clear();
  EXPECT_TRUE(p.EmitirCupomNFCE);
  EXPECT_EQ(p.ValorTotalVenda, rtl::Decimal());
  EXPECT_TRUE(p.ChaveAcessoValidador.empty());
}

TEST(MFePagamento, PedidoLidoDeUmXmlPlano) {
  TEnviarPagamento p;
  // Set before reading and absent from the XML: fields without a tag keep their value.
  p.CodigoMoeda = "BRL";
  // The tags may start in lower case, and the amount comes with a decimal comma: 10,25 is read as
  // 10.25.
  p.SetXMLString("<EnviarPagamento><identificador>12</identificador><chaveAcessoValidador>K</chaveAcessoValidador>"
                 "<chaveRequisicao>R</chaveRequisicao><CNPJ>11222333000181</CNPJ><ValorTotalVenda>10,25</ValorTotalVenda>"
                 "</EnviarPagamento>");
  EXPECT_EQ(p.Identificador, 12);
  EXPECT_EQ(p.ChaveAcessoValidador, "K");
  EXPECT_EQ(p.ChaveRequisicao, "R");
  EXPECT_EQ(p.ValorTotalVenda, Dec("10.25"));
  EXPECT_EQ(p.CodigoMoeda, "BRL");
}

TEST(MFePagamento, RespostasLidas) {
  TRetornoRespostaFiscal f;
  // Text that is not XML is taken whole as the identifier.
  f.setXML("4711");
  EXPECT_EQ(f.IdRespostaFiscal, "4711");
  TRespostaPagamento r;
  r.setXML("<Integrador><Identificador><Valor>9</Valor></Identificador><IntegradorResposta><Codigo>AP</Codigo>"
           "<Valor>ok</Valor></IntegradorResposta><Resposta><RETORNO>123</RETORNO><IDPagamento>55</IDPagamento>"
           "<StatusPagamento>Aprovado</StatusPagamento></Resposta></Integrador>");
  EXPECT_EQ(r.Retorno, "123");
  EXPECT_EQ(r.IDPagamento, 55);
  EXPECT_EQ(r.StatusPagamento, "Aprovado");
  // The number comes from the Identificador element beside IntegradorResposta, not from inside it.
  EXPECT_EQ(r.IntegradorResposta.Identificador, 9);
  EXPECT_EQ(r.IntegradorResposta.Codigo, "AP");
  TRespostaVerificarStatusValidador v;
  v.setXML("<Integrador><Resposta><ValorPagamento>10.5</ValorPagamento><Parcelas>3</Parcelas></Resposta></Integrador>");
  EXPECT_EQ(v.ValorPagamento, Dec("10.5"));
  EXPECT_EQ(v.Parcelas, 3);
}

TEST(MFePagamento, PagamentoPeloQuadroDoSAT) {
  MFe m;
  m.sat.ArqLOG = (m.tocado.dir.path() / "sat.log").string();
  m.integ.PastaBackup = (m.tocado.dir.path() / "Backup").string();
  // Replaces the responder set by MFe, since a payment is answered with XML and not with a
  // separated line.
  m.tocado.Responder = [](const Comando& c) {
    return "<Integrador><Identificador><Valor>" + std::to_string(c.numero) +
           "</Valor></Identificador><Resposta><retorno>ok</retorno><IDPagamento>1</IDPagamento></Resposta></Integrador>";
  };
  // The cast to a reference throws std::bad_cast if another driver is active, so the test fails
  // here rather than going on with a wrong type.
  auto& driver = dynamic_cast<TRUDaSATMFe_integrador_XML&>(m.sat.SAT());
  TEnviarPagamento p;
  p.ChaveAcessoValidador = "25CFE38D-3B92-46C0-91CA-CFF751A82D3D";
  p.ValorTotalVenda = Dec("10");
  // The driver writes the session number into p.Identificador, so the payment shares the numbering
  // of the SAT commands, and it must leave the component free afterwards.
  const TRespostaPagamento r = driver.EnviarPagamento(p);
  EXPECT_EQ(p.Identificador, m.sat.numeroSessao());
  EXPECT_EQ(m.tocado.recebidos.back().numero, m.sat.numeroSessao());
  EXPECT_FALSE(m.sat.AguardandoResposta());
  EXPECT_TRUE(Contem(m.tocado.recebidos.back().xml, "25CFE38D-3B92-46C0-91CA-CFF751A82D3D"));
  // The key reaches the Integrador in full but must not appear in the copies or in the log. The
  // walk is recursive because the copies lie in day folders.
  for (const auto& e : fs::recursive_directory_iterator(m.tocado.dir.path() / "Backup")) {
    if (!e.is_regular_file()) continue;
    EXPECT_FALSE(Contem(testing_support::readFile(e.path()), "25CFE38D")) << e.path();
  }
  EXPECT_FALSE(Contem(testing_support::readFile(m.sat.ArqLOG), "25CFE38D"));
}
