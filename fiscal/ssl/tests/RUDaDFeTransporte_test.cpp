/*
 * Runs the facade's sending and its certificate download against HTTPS servers on loopback.
 * Autoridade requires a client certificate and notes what its handlers receive; tests that need
 * other conditions start a bare ServidorHttps or put ProxyTeste in between. A handler fills the
 * noted fields on a server thread before it answers, so a test reads them after Enviar has
 * returned. Failures are judged by the exception's text together with HTTPResultCode and
 * InternalErrorCode.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ProxyTeste.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "platform/testing/testing.h"

namespace {
using namespace fiscal;
using fiscal_teste::CertificadosTeste;
using fiscal_teste::ServidorHttps;

// One certificate set for the whole file: servers and clients must come from the same set, or they
// would not trust each other.
CertificadosTeste& Certs() {
  static CertificadosTeste c;
  return c;
}

void Preparar(TDFeSSL& ssl) {
  ssl.setSSLCryptLib(cryOpenSSL);
  ssl.setSSLHttpLib(httpWinHttp);  // an old configuration's choice: the same transport
  ssl.setSSLXmlSignLib(xsLibXml2);
  ssl.setArquivoPFX(Certs().pfx);
  ssl.setSenha(Certs().senha);
  ssl.ArquivoCAs = Certs().ca;
  ssl.TimeOut = 60000;  // only ends a hang: the handshake can take seconds (see ServidorHttps)
}

// The authority: answers the envelope, a SOAP fault, or late: "/ws/lento" answers only
// once the test lets it (at the latest when the authority goes, or after a minute).
struct Autoridade {
  // The third argument makes the server demand a client certificate issued by that authority.
  ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  std::string tipoRecebido, acaoRecebida, corpoRecebido, certificadoCliente;
  std::atomic<int> lentosIniciados{0}, lentosTerminados{0};
  std::mutex m;
  std::condition_variable cv;
  // Read and written under m, so that a waiting handler cannot miss the change.
  bool lentosLiberados = false;
  void liberaLentos() {
    std::lock_guard<std::mutex> l(m);
    lentosLiberados = true;
    cv.notify_all();
  }
  // Lets held answers go before the server's own destructor stops and joins it, which would
  // otherwise have to wait out their minute.
  ~Autoridade() { liberaLentos(); }
  Autoridade() {
    s.server.Post("/ws/NfeStatusServico4", [this](const httplib::Request& r, httplib::Response& res) {
      tipoRecebido = r.get_header_value("Content-Type");
      acaoRecebida = r.get_header_value("SOAPAction");
      corpoRecebido = r.body;
      res.set_content("<soap:Envelope><retConsStatServ><cStat>107</cStat></retConsStatServ></soap:Envelope>",
                      "application/soap+xml");
    });
    s.server.Post("/ws/falha", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("<soap:Fault><soap:Reason>Rejeicao: schema</soap:Reason></soap:Fault>", "application/soap+xml");
    });
    s.server.Post("/ws/lento", [this](const httplib::Request&, httplib::Response& res) {
      ++lentosIniciados;
      std::unique_lock<std::mutex> l(m);
      // The condition is checked before waiting and at every wake-up, so an early release or a
      // spurious wake-up does no harm.
      cv.wait_for(l, std::chrono::minutes(1), [this] { return lentosLiberados; });
      res.set_content("<tarde/>", "text/xml");
      ++lentosTerminados;
    });
    // Comes last so that the handlers are in place before the first request can arrive.
    s.Iniciar();
  }
};

TEST(Transporte, EnvelopeEnviadoComCertificadoDoClienteEAcao) {
  Autoridade a;
  TDFeSSL ssl;
  Preparar(ssl);
  // The "ç" is two bytes in UTF-8; the body must arrive with them unchanged.
  const std::string resposta = ssl.Enviar("<soap12:Envelope>ç</soap12:Envelope>", a.s.Url("/ws/NfeStatusServico4"),
                                          "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
  EXPECT_NE(resposta.find("<cStat>107</cStat>"), std::string::npos);
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  EXPECT_EQ(ssl.InternalErrorCode(), 0);
  EXPECT_EQ(a.corpoRecebido, "<soap12:Envelope>ç</soap12:Envelope>");
  // With no type given the envelope goes as SOAP 1.2, with the action inside the content type.
  // SOAPAction is sent as well, in double quotes.
  EXPECT_EQ(a.tipoRecebido,
            "application/soap+xml; charset=utf-8; action=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"");
  EXPECT_EQ(a.acaoRecebida, "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"");

  // SOAP 1.1: the caller's type, the action in its header.
  ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:acao", "text/xml; charset=utf-8");
  EXPECT_EQ(a.tipoRecebido, "text/xml; charset=utf-8");
  EXPECT_EQ(a.acaoRecebida, "\"urn:acao\"");
}

TEST(Transporte, PeloProxyComUsuarioESenha) {
  Autoridade a;
  fiscal_teste::ProxyTeste proxy;
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.ProxyHost = "127.0.0.1";
  ssl.ProxyPort = std::to_string(proxy.porta());
  ssl.ProxyUser = "loja";
  ssl.ProxyPass = "senha-proxy";
  EXPECT_NE(ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a").find("<cStat>107</cStat>"),
            std::string::npos);
  // ProxyTeste notes the request line and the credentials before it opens the tunnel, so both are
  // complete once the answer is here. One entry means one tunnel for the one send.
  ASSERT_EQ(proxy.conexoes.size(), 1u);
  EXPECT_EQ(proxy.conexoes[0], "CONNECT 127.0.0.1:" + std::to_string(a.s.port));
  // Basic authentication is the base64 of user, colon and password.
  EXPECT_EQ(proxy.autorizacao, "Basic " + Base64Encode("loja:senha-proxy"));
}

TEST(Transporte, SemCertificadoDoClienteOServidorRecusa) {
  Autoridade a;
  TDFeSSL ssl;
  Preparar(ssl);
  // The certificate stays configured; it is just not offered in the handshake.
  ssl.UseCertificateHTTP = false;
  try {
    ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    // rfind with position 0 tests for a prefix, so what follows it in the message is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Erro Interno: ", 0), 0u) << e.what();
    // No exact code is asked for: depending on the TLS version a missing certificate can show in
    // the handshake or only at the first read.
    EXPECT_NE(ssl.InternalErrorCode(), 0);
  }
}

TEST(Transporte, FalhaSOAPComStatus500) {
  Autoridade a;
  TDFeSSL ssl;
  Preparar(ssl);
  try {
    ssl.Enviar("<x/>", a.s.Url("/ws/falha"), "urn:a");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    const std::string m = e.what();
    // The internal code is 0 because the transport itself worked; the failure is the HTTP status.
    EXPECT_EQ(m.rfind("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + a.s.Url("/ws/falha") + "\r\n", 0), 0u) << m;
    EXPECT_NE(m.find("Rejeicao: schema</soap:Reason></soap:Fault>"), std::string::npos);
    // "</soap:Fault>" has 13 characters, so the server's body must close the message with nothing
    // after it.
    EXPECT_EQ(m.substr(m.size() - 13), "</soap:Fault>");
  }
  // Without the status check the fault is the answer.
  EXPECT_NE(ssl.Enviar("<x/>", a.s.Url("/ws/falha"), "urn:a", "", "", false).find("soap:Fault"), std::string::npos);
  // The status stays readable even when it does not raise an error.
  EXPECT_EQ(ssl.HTTPResultCode(), 500);
}

TEST(Transporte, ServidorNaoConfiavelERecusado) {
  // No client authority is given, so this server accepts anyone and the refusal can only come from
  // the client.
  ServidorHttps estranho(Certs().estranhoCert, Certs().estranhoChave);
  estranho.server.Post("/ws", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/xml"); });
  estranho.Iniciar();
  TDFeSSL ssl;
  Preparar(ssl);
  try {
    ssl.Enviar("<x/>", estranho.Url("/ws"), "urn:a");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_EQ(ssl.InternalErrorCode(), 5) << e.what();  // TLS
  }
}

TEST(Transporte, TLS13QuandoPedido) {
  Autoridade a;
  // With the server capped at TLS 1.2, the default settings must still connect, while asking for
  // TLS 1.3 must fail and not fall back to the lower version.
  SSL_CTX_set_max_proto_version(a.s.server.ssl_context(), TLS1_2_VERSION);
  TDFeSSL ssl;
  Preparar(ssl);
  EXPECT_NO_THROW(ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a"));
  ssl.SSLType = LT_TLSv1_3;
  EXPECT_THROW(ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a"), ERUDaDFeException);
  EXPECT_EQ(ssl.InternalErrorCode(), 5);
}

TEST(Transporte, TempoLimiteEmMilissegundos) {
  Autoridade a;
  // The limit can be kept by the connection itself or by a separate thread; both ways run against
  // the same authority.
  for (bool porThread : {false, true}) {
    SCOPED_TRACE(porThread ? "por thread" : "direto");
    TDFeSSL ssl;
    Preparar(ssl);
    // Loaded beforehand so that reading the certificate does not use up part of the 700 ms below.
    ssl.CarregarCertificado();
    ssl.TimeOutPorThread = porThread;
    // Proves the route works under the long limit, so the failure that follows is down to the held
    // answer.
    EXPECT_NE(ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a").find("107"), std::string::npos);
    // Under a second, read as milliseconds: a limit read as seconds, or rounded down to no
    // limit, would wait for the held answer.
    ssl.TimeOut = 700;
    try {
      ssl.Enviar("<x/>", a.s.Url("/ws/lento"), "urn:a");
      FAIL();
    } catch (const ERUDaDFeException& e) {
      // Each way has its own message: the thread reports a timeout in words, the connection an
      // internal error 2.
      if (porThread) EXPECT_STREQ(e.what(), "Timeout - Não foi possível obter a resposta do servidor");
      else EXPECT_NE(std::string(e.what()).find("Erro Interno: 2"), std::string::npos) << e.what();
    }
    // The abandoned send does not hold the facade: the next one is answered while the
    // authority still holds the late one.
    ssl.TimeOut = 60000;
    EXPECT_NE(ssl.Enviar("<x/>", a.s.Url("/ws/NfeStatusServico4"), "urn:a").find("107"), std::string::npos);
    // Still zero in the second round too, as nothing releases the held answers before the
    // authority is destroyed.
    EXPECT_EQ(a.lentosTerminados.load(), 0);
  }
}

TEST(CertificadoPorURL, SoPorHttpsVerificadoEGuardaOArquivo) {
  // No client certificate is required, because the client comes here to fetch the one it does not
  // have yet.
  ServidorHttps s(Certs().servidorCert, Certs().servidorChave);
  // Atomic because the handler counts on a server thread while the test reads.
  std::atomic<int> baixados{0};
  const std::string pfx = testing_support::readFile(Certs().pfx);
  s.server.Get("/cert.pfx", [&](const httplib::Request&, httplib::Response& res) {
    ++baixados;
    res.set_content(pfx, "application/x-pkcs12");
  });
  s.server.Get("/lixo.pfx", [](const httplib::Request&, httplib::Response& res) { res.set_content("lixo", "x"); });
  s.Iniciar();
  testing_support::TempDir d;
  const std::string cache = (d / "baixado.pfx").string();
  {
    TDFeSSL ssl;
    Preparar(ssl);
    // Clears the file set by Preparar, leaving the URL as the only source.
    ssl.setArquivoPFX("");
    ssl.setURLPFX("http://127.0.0.1:" + std::to_string(s.port) + "/cert.pfx");
    EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeException);
    EXPECT_EQ(baixados, 0);
  }
  {
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setArquivoPFX("");
    ssl.setURLPFX(s.Url("/lixo.pfx"));
    try {
      ssl.CarregarCertificado();
      FAIL();
    } catch (const ERUDaDFeException& e) {
      // Bytes that are not a PKCS#12 are reported with the address they came from.
      EXPECT_EQ(std::string(e.what()), "Certificado obtido de " + s.Url("/lixo.pfx") + " é inválido");
    }
  }
  for (int vez = 0; vez < 2; ++vez) {
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setURLPFX(s.Url("/cert.pfx"));
    // Set after the URL, which a file does not clear. In the first round the path does not exist,
    // so the download creates it; the second round finds it there.
    ssl.setArquivoPFX(cache);
    ssl.CarregarCertificado();
    EXPECT_EQ(ssl.CertCNPJ(), Certs().cnpj);
    EXPECT_TRUE(std::filesystem::exists(cache));
  }
  EXPECT_EQ(baixados, 1);  // the second time the cached file (a year of validity) was used
  // A server nobody trusts does not hand out the certificate.
  TDFeSSL ssl;
  Preparar(ssl);
  // Without the test authority's certificate the server is no longer trusted, so the download must
  // stop before the request reaches the handler.
  ssl.ArquivoCAs.clear();
  ssl.setArquivoPFX("");
  ssl.setURLPFX(s.Url("/cert.pfx"));
  EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeException);
  EXPECT_EQ(baixados, 1);
}

TEST(CertificadoPorURL, PertoDoVencimentoBaixaDeNovoUmaVezPorDia) {
  // Only the certificate to download comes from this set. The server uses the one from Certs(),
  // whose authority is the one Preparar trusts.
  CertificadosTeste perto(10);  // ten days of validity left
  ServidorHttps s(Certs().servidorCert, Certs().servidorChave);
  std::atomic<int> baixados{0};
  const std::string pfx = testing_support::readFile(perto.pfx);
  s.server.Get("/cert.pfx", [&](const httplib::Request&, httplib::Response& res) {
    ++baixados;
    res.set_content(pfx, "application/x-pkcs12");
  });
  s.Iniciar();
  testing_support::TempDir d;
  const auto cache = d / "cache.pfx";
  testing_support::writeFile(cache, pfx);
  // A new object each time, so what carries over between loads is the cache file alone.
  auto carregar = [&] {
    TDFeSSL ssl;
    Preparar(ssl);
    // Replaces the password set by Preparar, which belongs to the other certificate set.
    ssl.setSenha(perto.senha);
    ssl.setURLPFX(s.Url("/cert.pfx"));
    ssl.setArquivoPFX(cache.string());
    ssl.CarregarCertificado();
    EXPECT_EQ(ssl.CertCNPJ(), perto.cnpj);
  };
  // Written today: kept.
  carregar();
  EXPECT_EQ(baixados, 0);
  // Written yesterday with ten days left: fetched again and the file replaced.
  std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
  carregar();
  EXPECT_EQ(baixados, 1);
  // A recent time shows that the cache was rewritten, and that same time is what keeps a further
  // load today from downloading again.
  EXPECT_GT(std::filesystem::last_write_time(cache),
            std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
}

}  // namespace
