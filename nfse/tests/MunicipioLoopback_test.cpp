// The loopback municipality refuses what a municipal service refuses before it reads a
// message, and hands tokens only to the client it knows.
#include "nfse/tests/MunicipioLoopback.h"

#include <gtest/gtest.h>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse_teste {
namespace {

// The company's key as PEM, for a client of its own certificate.
std::string ChaveDaEmpresa(const std::filesystem::path& pasta) {
  // The key goes into the caller's folder, next to the test's other files, and the path is
  // returned because httplib takes a file name and not the key itself.
  const std::string chave = (pasta / "chave.pem").string();
  // Only the key has to be extracted, since Certs() already offers the certificate as PEM. With
  // -nocerts the output holds nothing but the key, and -nodes leaves it unencrypted, so the client
  // can load it without a password. EXPECT is used because gtest's ASSERT macros cannot return
  // from a function that has a result.
  EXPECT_TRUE(fiscal_teste::Executar("openssl pkcs12 -in " + Certs().pfx + " -nocerts -nodes -passin pass:'" +
                                     Certs().senha + "' -out " + chave));
  return chave;
}

// The two envelopes differ only in the namespace of their root, so a case that changes its status
// between them does so because of the SOAP version.
const std::string kSoap11 = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><Op/></e:Body></e:Envelope>";
const std::string kSoap12 = "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><Op/></e:Body></e:Envelope>";

TEST(MunicipioLoopback, RecusaOQueOServicoRecusaEDaTokenSoAoClienteQueConhece) {
  testing_support::TempDir d;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the server is asked to answer with it.
  std::ofstream(d.path() / "ok.xml") << kSoap11;
  MunicipioLoopback m(d.path());
  m.Responder("ok.xml");
  const int porta = std::stoi(m.Url("").substr(m.Url("").rfind(':') + 1));
  httplib::SSLClient cliente("127.0.0.1", porta, Certs().clienteCert, ChaveDaEmpresa(d.path()));
  // This client is given no authority to check the server's certificate against, so the check is
  // switched off.
  cliente.enable_server_certificate_verification(false);

  // The order of the cases matters: the checks after the loop pick requests 0, 3 and 4 by
  // position.
  struct Caso {
    const char* nome;
    std::string tipo, corpo;
    httplib::Headers cabecalhos;
    int status;
  } casos[] = {
      {"SOAP 1.2 em text/xml", "text/xml; charset=utf-8", kSoap12, {}, 415},
      {"SOAP 1.1 em application/soap+xml", "application/soap+xml", kSoap11, {{"SOAPAction", "x"}}, 415},
      {"SOAP 1.1 sem SOAPAction", "text/xml", kSoap11, {}, 500},
      {"SOAP 1.1 com SOAPAction", "text/xml", kSoap11, {{"SOAPAction", "urn:Op"}}, 200},
      {"SOAP 1.2 com action", "application/soap+xml; action=\"urn:Op\"", kSoap12, {}, 200},
  };
  for (const auto& c : casos) {
    const auto r = cliente.Post("/nfse", c.cabecalhos, c.corpo, c.tipo);
    // A failed connection gives an empty result, and reading its status would dereference null, so
    // the test stops here.
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->status, c.status) << c.nome;
  }
  const auto pedidos = m.Pedidos();
  // Refused requests are logged as well: five posts, three of them refused, leave five entries.
  ASSERT_EQ(pedidos.size(), 5u);
  // The action comes from the SOAPAction header in SOAP 1.1 and from the action parameter of the
  // content type in SOAP 1.2; both end up in the same field.
  EXPECT_EQ(pedidos[3].acao, "urn:Op");
  EXPECT_EQ(pedidos[4].acao, "urn:Op");
  EXPECT_EQ(pedidos[4].envelope, Envelope::Soap12);
  EXPECT_EQ(pedidos[0].recusa.substr(0, 3), "415");

  // Without the client certificate there is no connection at all.
  httplib::SSLClient anonimo("127.0.0.1", porta);
  // With this check off, the failure expected below cannot come from the server's certificate.
  anonimo.enable_server_certificate_verification(false);
  EXPECT_FALSE(anonimo.Post("/nfse", {{"SOAPAction", "urn:Op"}}, kSoap11, "text/xml"));

  // From this call on /nfse wants a token: the request that got 200 in the loop now gets 401.
  m.ExigirToken("loja", "s3gredo");
  const httplib::Headers acao = {{"SOAPAction", "urn:Op"}};
  EXPECT_EQ(cliente.Post("/nfse", acao, kSoap11, "text/xml")->status, 401);
  const httplib::Params errado = {{"grant_type", "client_credentials"}, {"client_id", "loja"}, {"client_secret", "x"}};
  EXPECT_EQ(cliente.Post("/oauth/token", errado)->status, 401);
  const httplib::Params certo = {{"grant_type", "client_credentials"}, {"client_id", "loja"}, {"client_secret", "s3gredo"}};
  const auto token = cliente.Post("/oauth/token", certo);
  ASSERT_TRUE(token);
  ASSERT_EQ(token->status, 200);
  // One token after two attempts: the wrong secret added none.
  ASSERT_EQ(m.Tokens().size(), 1u);
  EXPECT_NE(token->body.find("\"access_token\":\"" + m.Tokens()[0] + "\""), std::string::npos) << token->body;
  // A bearer value that was not issued is refused just like a missing one.
  EXPECT_EQ(cliente.Post("/nfse", {{"SOAPAction", "urn:Op"}, {"Authorization", "Bearer outro"}}, kSoap11, "text/xml")->status,
            401);
  EXPECT_EQ(cliente.Post("/nfse", {{"SOAPAction", "urn:Op"}, {"Authorization", "Bearer " + m.Tokens()[0]}}, kSoap11,
                         "text/xml")->status,
            200);
  // The client's id and secret as Basic authorization.
  const auto basico = cliente.Post("/oauth/token", {{"Authorization", "Basic bG9qYTpzM2dyZWRv"}},  // "loja:s3gredo"
                                   "grant_type=client_credentials", "application/x-www-form-urlencoded");
  ASSERT_TRUE(basico);
  EXPECT_EQ(basico->status, 200);
  // A second grant issues a further token and does not hand out the first again.
  EXPECT_EQ(m.Tokens().size(), 2u);
}

// The body forms without SOAP, as the framework's transports send them, reach the
// municipality with their message readable: a plain body, the JSON member and the form's
// file part.
TEST(MunicipioLoopback, MensagemDeCadaFormaDeCorpo) {
  testing_support::TempDir d;
  std::ofstream(d.path() / "ok.xml") << "<Resposta/>";
  MunicipioLoopback m(d.path());
  m.Responder("ok.xml");
  // The two addresses only complete the municipality file; the transports below are each given
  // their own.
  Instalacao inst(m.Url("/v2"), m.Url("/v1"));
  nfse::TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  c.Configuracoes().Geral().Emitente.WSUser = "loja";
  c.Configuracoes().Geral().Emitente.WSSenha = "s3nha";
  // Quotes and XML entities make a wrong escape visible: one escape too many or too few on the way
  // would change the text compared below.
  const std::string mensagem = "<Msg xmlns=\"urn:m\"><Texto>Kit &lt;Filtro&gt; &amp; oleo</Texto></Msg>";
  nfse::TRUDaNFSeXWebserviceNoSoap plano(c, nfse::tmGerar, m.Url("/plano"));
  nfse::TRUDaNFSeXWebserviceRest2 json(c, nfse::tmGerar, m.Url("/json"));
  nfse::TRUDaNFSeXWebserviceMulti1 formulario(c, nfse::tmGerar, m.Url("/form"));
  // The field says where the message sits: nowhere special for a plain body, the member "xml" in
  // JSON, the file part "f1" in the form.
  struct Caso {
    nfse::TRUDaNFSeXWebservice* t;
    Envelope envelope;
    const char* campo;
  } casos[] = {{&plano, Envelope::Nenhum, ""}, {&json, Envelope::Json, "xml"}, {&formulario, Envelope::Multipart, "f1"}};
  // The form has to stay last, because the checks after the loop read its parts from the newest
  // request.
  for (const auto& caso : casos) {
    EXPECT_EQ(caso.t->Executar("", mensagem, {}, {}), "<Resposta/>") << NomeEnvelope(caso.envelope);
    const auto p = m.Pedidos().back();
    EXPECT_EQ(p.recusa, "");
    EXPECT_EQ(p.envelope, caso.envelope);
    EXPECT_EQ(MensagemDoPedido(p, caso.campo), mensagem) << p.corpo;
  }
  // The form's other parts: the user and password the service asks for.
  const auto partes = m.Pedidos().back().partes;
  ASSERT_EQ(partes.size(), 3u);
  EXPECT_EQ(MensagemDoPedido(m.Pedidos().back(), "login"), "loja");
}

}  // namespace
}  // namespace nfse_teste
