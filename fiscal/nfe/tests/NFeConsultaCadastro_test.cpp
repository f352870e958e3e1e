// The taxpayer registry query against a loopback HTTPS server that plays a state
// authority and requires the company's certificate.
#include <gtest/gtest.h>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;

// Built on the first call and kept until the program ends, so server and client work from one set:
// the server's certificate and key, the client's PFX with its password, and the CA file handed to
// both sides.
fiscal_teste::CertificadosTeste& Certs() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}

// infCons is inserted as it stands, without escaping, so the caller passes well-formed elements.
std::string Resposta(const std::string& infCons) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
         "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>" +
         infCons + "</infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
}

// The two records differ where the reader has a rule to show: the first has a CNPJ of 13 digits, a
// CEP of seven and no dBaixa; the second has a full CNPJ, a dBaixa and no address.
const char* kDoisEstabelecimentos =
    "<verAplic>SP_NFE_PL009</verAplic><cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma ocorrencia"
    "</xMotivo><UF>SP</UF><CNPJ>1222333000181</CNPJ><dhCons>2026-12-15T09:30:00-03:00</dhCons><cUF>35</cUF>"
    "<infCad><IE>110042490114</IE><CNPJ>1222333000181</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
    "<indCredCTe>4</indCredCTe><xNome>AUTO PECAS TESTE LTDA</xNome><xRegApur>NORMAL</xRegApur><CNAE>4530703</CNAE>"
    "<dIniAtiv>2010-03-01</dIniAtiv><dUltSit>2010-03-01</dUltSit><ender><xLgr>RUA A</xLgr><nro>10</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>"
    "<infCad><IE>110042490200</IE><CNPJ>11222333000262</CNPJ><UF>SP</UF><cSit>0</cSit><xNome>AUTO PECAS TESTE LTDA"
    "</xNome><dIniAtiv>2015-05-02</dIniAtiv><dBaixa>2020-01-31</dBaixa></infCad>";

// Answers with whatever resposta holds when a request arrives, so a test fills it before Executar,
// and keeps the last body and content type for the checks. The handler captures this, so the
// object must stay where it was built.
struct Autoridade {
  fiscal_teste::ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  std::string pedido, tipo, resposta;
  Autoridade() {
    s.server.Post("/ws/cadconsultacadastro4.asmx", [this](const httplib::Request& r, httplib::Response& res) {
      pedido = r.body;
      tipo = r.get_header_value("Content-Type");
      res.set_content(resposta, "application/soap+xml; charset=utf-8");
    });
    // Started once the route is in place, so no request can find the server without it.
    s.Iniciar();
  }
};

struct Componente : TRUDaNFe {
  // ufConfigurada is the component's own state; a query can ask another one through its UF field.
  Componente(Autoridade& a, const std::string& ufConfigurada = "SP") {
    auto& c = Configuracoes();
    c.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4");
    c.Geral().setSSLLib(libOpenSSL);
    c.Certificados().setArquivoPFX(Certs().pfx);
    c.Certificados().setSenha(Certs().senha);
    c.WebServices().setUF(ufConfigurada);
    c.WebServices().Ambiente = taProducao;
    const std::string url = a.s.Url("/ws/cadconsultacadastro4.asmx");
    // The addresses take the form of an INI text, a section line followed by its entries. SP has
    // one for 4.00, MT has one for 4.00 and one for 3.10, and they all lead to the same server, so
    // the checks tell the states apart by what the request contains and not by where it arrives.
    c.WebServices().Params = {"[NFe_SP_P]", "NfeConsultaCadastro_4.00=" + url, "[NFe_MT_P]",
                              "NfeConsultaCadastro_4.00=" + url, "NfeConsultaCadastro_3.10=" + url};
    // The server's certificate belongs to the test CA, which the client has to be given to accept
    // the connection.
    SSL().ArquivoCAs = Certs().ca;
  }
};

TEST(ConsultaCadastro, CNPJNoEstadoConfiguradoComDoisEstabelecimentos) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  a.resposta = Resposta(kDoisEstabelecimentos);
  Componente nfe(a);
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  // The mask is accepted here; the request checked below carries the 14 digits alone.
  cad.setCNPJ("11.222.333/0001-81");
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.UF, "SP");  // the configured state, kept
  // The request: version 2.00 whatever the service version, the CNPJ's digits, the
  // state's code in the header, the 4.00 action.
  EXPECT_NE(a.pedido.find("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                          "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                          "<xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>11222333000181</CNPJ></infCons></ConsCad>"
                          "</nfeDadosMsg>"),
            std::string::npos)
      << a.pedido;
  EXPECT_EQ(a.pedido.find("Header"), std::string::npos);  // layout 4.00: no SOAP header
  EXPECT_NE(a.tipo.find("action=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro\""),
            std::string::npos)
      << a.tipo;
  // The answer.
  EXPECT_EQ(cad.cStat, 112);
  EXPECT_EQ(cad.Msg, "Consulta cadastro com mais de uma ocorrencia");
  const TRetConsCad& r = cad.RetConsCad();
  EXPECT_EQ(r.IE, "110042490114");  // the first registration the answer carries
  ASSERT_EQ(r.InfCad.size(), 2u);
  EXPECT_EQ(r.InfCad[0].CNPJ, "01222333000181");  // 13 digits read as 14
  EXPECT_EQ(r.InfCad[0].xMun, "SAO PAULO");
  // The CEP is held as a number, so a leading zero has no place in it.
  EXPECT_EQ(r.InfCad[0].CEP, 1001000);
  EXPECT_EQ(r.InfCad[0].dIniAtiv, (rtl::Date{2010, 3, 1}));
  // A record without dBaixa keeps the default date, which is how an establishment still open is
  // told from a closed one.
  EXPECT_EQ(r.InfCad[0].dBaixa, rtl::Date{});
  EXPECT_EQ(r.InfCad[1].IE, "110042490200");
  EXPECT_EQ(r.InfCad[1].dBaixa, (rtl::Date{2020, 1, 31}));
  EXPECT_EQ(r.CNPJ, "11222333000262");  // the last record's
  EXPECT_EQ(r.dhCons.date.day, 15);
}

TEST(ConsultaCadastro, RecusaNaoEErroEMatoGrossoEmbrulhaOPedido) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  a.resposta = Resposta("<verAplic>MT</verAplic><cStat>259</cStat><xMotivo>Rejeicao: CNPJ da consulta nao "
                        "cadastrado como contribuinte na UF</xMotivo><UF>MT</UF><cUF>51</cUF>");
  Componente nfe(a);
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  // Set on the query, this takes the place of the configured SP for the state asked, and lower
  // case is accepted.
  cad.UF = "mt";
  cad.setCNPJ("11222333000181");
  // A refusal by the authority gives false and leaves cStat and xMotivo filled, without an
  // exception.
  EXPECT_FALSE(cad.Executar());
  EXPECT_EQ(cad.cStat, 259);
  EXPECT_EQ(cad.xMotivo.rfind("Rejeicao: CNPJ", 0), 0u);
  ASSERT_EQ(cad.RetConsCad().InfCad.size(), 1u);  // one empty record
  EXPECT_EQ(cad.RetConsCad().InfCad[0].IE, "");
  EXPECT_EQ(cad.RetConsCad().IE, "");
  // The body element of that state, the request wrapped once more; afterwards the
  // template's element.
  EXPECT_NE(a.pedido.find("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                          "<nfeDadosMsg><ConsCad"),
            std::string::npos)
      << a.pedido;
  EXPECT_EQ(cad.BodyElement, "nfeDadosMsg");

  // Layout 3.10: the SOAP header carries the asked state's code, not the configured
  // one's (SP), the 2 service and the version of the registry message found among the
  // schemas (2.00); the request is not wrapped.
  nfe.Configuracoes().Geral().VersaoDF = ve310;
  // A second query object on the same component, so nothing left in cad by the first query can
  // satisfy these checks.
  TNFeConsultaCadastro cad310(&nfe);
  cad310.UF = "MT";
  cad310.setCNPJ("11222333000181");
  // The server still holds the 259 refusal set at the start, hence false again; what matters here
  // is the request it received.
  EXPECT_FALSE(cad310.Executar());
  EXPECT_NE(a.pedido.find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                          "CadConsultaCadastro2\"><cUF>51</cUF><versaoDados>2.00</versaoDados></nfeCabecMsg>"),
            std::string::npos)
      << a.pedido;
  EXPECT_NE(a.pedido.find("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro2\">"
                          "<ConsCad"),
            std::string::npos);
  EXPECT_EQ(cad310.HeaderElement, "nfeCabecMsg");
}

// Works without a server: the first half covers how the identifier setters displace one another,
// the second what the request writer makes of the fields.
TEST(ConsultaCadastro, IdentificadoresEPedido) {
  fiscal_teste::Instalacao inst;
  TRUDaNFe nfe;
  TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  cad.setCNPJ("11222333000181");
  cad.setIE("110042490114");
  EXPECT_EQ(cad.CNPJ(), "");
  EXPECT_EQ(cad.IE(), "110042490114");
  cad.setCNPJ("11222333000181");
  // An empty value does not count as a choice: the CNPJ set just before stays. A filled one
  // displaces the others, as setIE did to the CNPJ above and setCNPJ to the IE.
  cad.setCPF("");
  EXPECT_EQ(cad.CNPJ(), "11222333000181");
  EXPECT_EQ(cad.IE(), "");

  // The writer puts in one identifier at most. The IE wins over a CNPJ given with it; a value of
  // 11 digits in the CNPJ field goes out as CPF; with no identifier at all, the UF is directly
  // followed by the end of infCons.
  struct Caso {
    TConsCad pedido;
    const char* identificador;
  } casos[] = {
      {{"SP", "110042490114", "11222333000181", "", "2.00"}, "<IE>110042490114</IE>"},
      {{"SP", "", "111.444.777-35", "", "2.00"}, "<CPF>11144477735</CPF>"},
      {{"SP", "", "", "11144477735", "2.00"}, "<CPF>11144477735</CPF>"},
      {{"SP", "", "", "", "2.00"}, "<UF>SP</UF></infCons>"},
  };
  for (const auto& c : casos) {
    const std::string x = c.pedido.GerarXML();
    EXPECT_NE(x.find(c.identificador), std::string::npos) << x;
    // Holds for all four cases, including the two that do fill the CNPJ field.
    EXPECT_EQ(x.find("<CNPJ>"), std::string::npos) << x;
  }
}

}  // namespace
