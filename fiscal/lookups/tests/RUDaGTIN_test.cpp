// The GTIN registry query against a loopback HTTPS server that plays the shared virtual
// authority and requires the company's certificate.
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/dfe/RUDaDFeServicos.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/lookups/RUDaGTIN.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;

// The certificate set is a function-local static, created on first use and then shared, so that
// the server's certificate, the client's PFX and the CA that both sides are given belong together.
fiscal_teste::CertificadosTeste& Certs() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}

// `corpo` goes into the envelope as it stands, without escaping: the caller passes XML with its
// entities already written, and can pass broken XML on purpose to see how the reader copes.
std::string Resposta(const std::string& corpo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><ccgConsGTINResponse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\"><nfeResultMsg>" +
         corpo + "</nfeResultMsg></ccgConsGTINResponse></soap:Body></soap:Envelope>";
}

// Keeps the last request for the test to inspect and answers with whatever `resposta` holds at
// that moment, so one server can give a different answer to each query. The handler captures
// `this`, so the object must stay where it was built.
struct Autoridade {
  fiscal_teste::ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  std::string pedido, tipo, resposta;
  Autoridade() {
    s.server.Post("/ws/ccgConsGTIN/ccgConsGTIN.asmx", [this](const httplib::Request& r, httplib::Response& res) {
      pedido = r.body;
      tipo = r.get_header_value("Content-Type");
      res.set_content(resposta, "application/soap+xml; charset=utf-8");
    });
    // The route is registered before the server starts, so the first request already finds it.
    s.Iniciar();
  }
};

// A component set up as the product registry sets it: the certificate, the schema folder
// of the installation (with the GTIN schemas of the NF-e pack) and the services table
// whose shared virtual authority section points at the loopback server.
struct Componente : TRUDaGTIN {
  std::vector<TStatusRUDaGTIN> estados;
  // The authority must be built first, because the constructor asks its server for the address to
  // write in the services table.
  Componente(fiscal_teste::Instalacao& inst, Autoridade& a) {
    auto& c = Configuracoes();
    c.Geral().setSSLLib(libOpenSSL);
    c.Certificados().setArquivoPFX(Certs().pfx);
    c.Certificados().setSenha(Certs().senha);
    c.WebServices().setUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    // Schemas and saved files both live under the installation's folder, so a run doesn't write
    // into the source tree it copies from.
    const auto schemas = inst.dir / "GTIN" / "Schemas";
    std::filesystem::create_directories(schemas);
    for (const char* x : {"consGTIN_v1.00.xsd", "retConsGTIN_v1.00.xsd", "leiauteCcgConsGTIN_v1.00.xsd",
                          "tiposBasicosCcgConsGTIN_v1.00.xsd"})
      std::filesystem::copy_file(std::filesystem::path(testing_support::CaminhoFonte("fiscal/schemas")) / "nfe" / "PL_009_V4" / x, schemas / x);
    c.Arquivos().setPathSchemas(schemas.string() + "/");
    c.Arquivos().setPathSalvar((inst.dir / "salvar").string());
    // The loopback section goes ahead of the lines of the built-in table, which are appended after
    // it, one entry per line. With the order turned round, a section of the same name in the table
    // would come before the test's address.
    std::vector<std::string> params = {"[GTIN_SVRS_H]",
                                       "GTINConsulta_1.00=" + a.s.Url("/ws/ccgConsGTIN/ccgConsGTIN.asmx")};
    std::istringstream tabela(RecursoServicos("RUDaGTINServicos"));
    for (std::string l; std::getline(tabela, l);) params.push_back(l);
    c.WebServices().Params = params;
    SSL().ArquivoCAs = Certs().ca;
    // Each status change is appended, so the test can check the whole sequence and not just the
    // final state. The lambda captures `this`, so the component must not be moved.
    OnStatusChange = [this](TRUDaGTIN& g) { estados.push_back(g.Status()); };
  }
};

// One query followed from end to end: the code typed with a hyphen and a space, the envelope sent,
// the fields read, the status changes, the files and the log.
TEST(GTIN, ConsultaPeloHttpsComCertificadoLeARespostaEGravaOsArquivos) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  a.resposta = Resposta(
      "<retConsGTIN versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><verAplic>SVRS2024</verAplic>"
      "<cStat>9490</cStat><xMotivo>Consulta realizada com sucesso</xMotivo>"
      "<dhResp>2026-12-15T10:20:30-03:00</dhResp><GTIN>7891234567895</GTIN><tpGTIN>13</tpGTIN>"
      "<xProd>OLEO 5W30 &amp; ADITIVO</xProd><NCM>2710193</NCM><CEST>0600700</CEST></retConsGTIN>");
  Componente g(inst, a);
  // Without this switch the check for saved files further down would have nothing to look for.
  g.Configuracoes().Geral().Salvar = true;
  std::vector<std::string> log;
  g.OnGerarLog = [&](const std::string& l, bool&) { log.push_back(l); };

  // An assertion and not an expectation, since all that follows reads the outcome of this call.
  ASSERT_TRUE(g.Consultar("789-1234 567895"));
  const TGTINConsulta& r = g.WebServices().Consulta;
  // What was sent: the SOAP 1.2 envelope without header, the action in the content type.
  EXPECT_NE(a.pedido.find("<soap12:Body><ccgConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\">"
                          "<nfeDadosMsg><consGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                          "<GTIN>7891234567895</GTIN></consGTIN></nfeDadosMsg></ccgConsGTIN></soap12:Body>"),
            std::string::npos)
      << a.pedido;
  EXPECT_EQ(a.pedido.find("Header"), std::string::npos);
  EXPECT_NE(a.tipo.find("action=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin/ccgConsGTIN\""),
            std::string::npos)
      << a.tipo;
  // What was read.
  EXPECT_EQ(r.cStat, 9490);
  EXPECT_EQ(r.xMotivo, "Consulta realizada com sucesso");
  EXPECT_EQ(r.versao, "1.00");
  EXPECT_EQ(r.verAplic, "SVRS2024");
  // The answer carries `&amp;`, and the field must hold the decoded character.
  EXPECT_EQ(r.xProd, "OLEO 5W30 & ADITIVO");
  // The answer has seven digits, 2710193, and the field is filled with zeros on the left to eight:
  // 02710193.
  EXPECT_EQ(r.NCM, "02710193");
  EXPECT_EQ(r.CEST, "0600700");
  EXPECT_EQ(r.tpGTIN, 13);
  EXPECT_EQ(r.dhResp.date.day, 15);
  EXPECT_EQ(r.dhResp.time.minute, 20);
  // The answer has no UF element; this value is the one set in the configuration.
  EXPECT_EQ(r.UF, "SP");
  // The component moved to the query's status and back.
  EXPECT_EQ(g.estados, (std::vector<TStatusRUDaGTIN>{stGTINConsulta, stGTINIdle}));
  EXPECT_EQ(g.Status(), stGTINIdle);
  // The files carry the GTIN as their prefix.
  const auto pasta = inst.dir / "salvar";
  EXPECT_TRUE(std::filesystem::exists(pasta / "7891234567895-cons-gtin.xml"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "7891234567895-gtin.xml"));
  // The log's summary.
  bool resumo = false;
  // The three fragments must stand in the same log message; finding them spread over several
  // messages is not enough.
  for (const auto& l : log)
    resumo = resumo || (l.find("Status Código: 9490 \r\n") != std::string::npos &&
                        l.find("Resposta: 15/12/2026 10:20:30 \r\n") != std::string::npos &&
                        l.find("NCM: 02710193 \r\n") != std::string::npos);
  EXPECT_TRUE(resumo);
}

// An answer without the expected element and one cut off inside `cStat` both count as a finished
// query with nothing read. In the second the digit 1 has already arrived, yet `cStat` must stay 0,
// so no half-read value gets through.
TEST(GTIN, RespostaSemRetornoOuIlegivelTerminaSemErroECamposVazios) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  Componente g(inst, a);
  for (const std::string& corpo : {std::string("<outraCoisa/>"), std::string("<retConsGTIN><cStat>1")}) {
    SCOPED_TRACE(corpo);
    a.resposta = Resposta(corpo);
    EXPECT_TRUE(g.Consultar("7891234567895"));
    const TGTINConsulta& r = g.WebServices().Consulta;
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.xProd, "");
    // An empty code is padded like a short one, which gives eight zeros and not an empty string.
    EXPECT_EQ(r.NCM, "00000000");
  }
  // A server that is not there is a transport error raised through the component.
  a.s.server.stop();
  EXPECT_THROW(g.Consultar("7891234567895"), ERUDaDFeException);
  // The status must return to idle when the query ends in an exception too, or the component would
  // look busy for good.
  EXPECT_EQ(g.Status(), stGTINIdle);
}

TEST(GTIN, ServicosEsquemasECodigo) {
  fiscal_teste::Instalacao inst;
  TRUDaGTIN g;
  // The service name is matched without regard to case, and an unknown name gives an empty string,
  // not an exception.
  EXPECT_EQ(g.SchemaDoServico("gtinconsulta"), "consGTIN");
  EXPECT_EQ(g.SchemaDoServico("NfeStatusServico"), "");
  EXPECT_EQ(g.IdentificaSchema("<consGTIN/>"), schErro);
  EXPECT_EQ(SchemaGTINToStr(schErro), "Erro");
  EXPECT_EQ(g.GetNomeModeloDFe(), "GTIN");
  EXPECT_EQ(g.Configuracoes().SessaoIni(), "GTIN");
  EXPECT_EQ(g.Configuracoes().WebServices().ResourceName, "RUDaGTINServicos");
  TGTINConsulta& c = g.WebServices().Consulta;
  c.setGTIN("789 1234-567895");
  EXPECT_EQ(c.GTIN(), "7891234567895");
  // Saved and read back from the INI with the base keys.
  testing_support::TempDir d;
  {
    // The inner block closes the first INI object after saving, so the second component reads what
    // reached the disk.
    ini::IniFile ini((d.path() / "gtin.ini").string());
    g.Configuracoes().Arquivos().PathGTIN = "/dados/gtin";
    g.Configuracoes().GravarIni(ini);
    ini.save();
  }
  TRUDaGTIN outro;
  ini::IniFile ini((d.path() / "gtin.ini").string());
  outro.Configuracoes().LerIni(ini);
  EXPECT_EQ(outro.Configuracoes().Arquivos().PathGTIN, "/dados/gtin");
  EXPECT_EQ(outro.Configuracoes().Geral().VersaoDF, ve100);
}

}  // namespace
