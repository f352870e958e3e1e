// An A3 certificate on a PKCS#11 token: a SoftHSM token made by the test, the company's
// key imported into it and its certificate written next to the key, as a token maker's
// tool leaves them. The private key never leaves the token: it signs there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/TokenPKCS11.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "fiscal/ssl/tests/TokenTeste.h"
#include "platform/testing/testing.h"

namespace {
using namespace fiscal;
using fiscal_teste::Executar;
using testing_support::writeFile;

using fiscal_teste::kModuloSoftHSM;

fiscal_teste::TokenTeste& T() {
  static fiscal_teste::TokenTeste t;
  return t;
}

void Preparar(TDFeSSL& ssl, const std::string& pin = T().pin) {
  ssl.setSSLCryptLib(cryOpenSSL);
  ssl.setSSLXmlSignLib(xsLibXml2);
  ssl.ModuloPKCS11 = kModuloSoftHSM;
  ssl.setNumeroSerie(T().serie);
  ssl.setSenha(pin);
}

TEST(TokenA3, AssinaNoTokenEOXmlsec1Confere) {
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  EXPECT_EQ(ssl.CertCNPJ(), T().certs.cnpj);
  EXPECT_EQ(ssl.CertRazaoSocial(), T().certs.razao);

  for (TSSLDgst digest : {dgstSHA1, dgstSHA256}) {
    SCOPED_TRACE(digest == dgstSHA1 ? "SHA-1" : "SHA-256");
    ssl.SSLDgst = digest;
    const std::string assinado = ssl.Assinar(fiscal_teste::DocumentoNFe(5), "NFe", "infNFe");
    std::string erro;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, erro, "infNFe")) << erro;
    testing_support::TempDir d;
    const std::string arquivo = d.path() / "nfe.xml";
    writeFile(arquivo, assinado);
    EXPECT_TRUE(Executar("xmlsec1 --verify --pubkey-cert-pem " + T().certs.clienteCert +
                         " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe " + arquivo + " 2>/dev/null"));
    // The same text altered after signing is refused.
    std::string alterado = assinado;
    alterado.replace(alterado.find("<vProd>"), 7, "<vProd>9");
    EXPECT_FALSE(ssl.VerificarAssinatura(alterado, erro, "infNFe"));
  }

  // A digest signed on the token checks against the certificate's public key.
  const std::string assinatura = ssl.CalcHash("conteudo", dgstSHA256, outBinary, true);
  EXPECT_EQ(assinatura.size(), 256u);
  EXPECT_TRUE(ssl.ValidarHash("conteudo", dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl.ValidarHash("outro conteudo", dgstSHA256, assinatura, true));
}

TEST(TokenA3, PINErradoRecusadoSemAparecerNaMensagem) {
  const std::string errado = "917364";
  TDFeSSL ssl;
  Preparar(ssl, errado);
  try {
    ssl.CarregarCertificado();
    FAIL() << "carregou com o PIN errado";
  } catch (const ERUDaDFeException& e) {
    const std::string m = e.what();
    EXPECT_EQ(m, "PIN do certificado A3 incorreto");
    EXPECT_EQ(m.find(errado), std::string::npos);
  }
  EXPECT_FALSE(ssl.CertificadoLido());
  // The right PIN afterwards loads it.
  ssl.setSenha(T().pin);
  ssl.CarregarCertificado();
  EXPECT_TRUE(ssl.CertificadoLido());
}

TEST(TokenA3, OModuloPadraoAchaOTokenRegistradoNoSistema) {
  T();
  TDFeSSL ssl;
  EXPECT_EQ(ssl.ModuloPKCS11, ModuloPKCS11Padrao());  // p11-kit's proxy
  ssl.setSSLCryptLib(cryOpenSSL);
  ssl.setNumeroSerie(T().serie);
  ssl.setSenha(T().pin);
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  EXPECT_EQ(ssl.CertCNPJ(), T().certs.cnpj);
}

TEST(TokenA3, SerieAusenteOuModuloInexistente) {
  T();
  {
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setNumeroSerie("0A0B0C");
    EXPECT_THROW(
        {
          try {
            ssl.CarregarCertificado();
          } catch (const ERUDaDFeException& e) {
            EXPECT_STREQ(e.what(), "Certificado 0A0B0C não encontrado no token");
            throw;
          }
        },
        ERUDaDFeException);
  }
  {
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.ModuloPKCS11 = "/nao/existe/modulo.so";
    EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeException);
  }
}

TEST(TokenA3, ListaEEscolhaDosCertificadosDoToken) {
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.LerCertificadosStore();
  ASSERT_EQ(ssl.ListaCertificados().size(), 1u);
  const TDadosCertificado& c = ssl.ListaCertificados().front();
  EXPECT_EQ(c.NumeroSerie, T().serie);
  EXPECT_EQ(c.CNPJ, T().certs.cnpj);
  EXPECT_EQ(c.Tipo, tpcA3);
  EXPECT_FALSE(c.ThumbPrint.empty());
  EXPECT_FALSE(ssl.CertificadoLido());  // listing needs no PIN and loads nothing

  // Picking: the choice comes back and is loaded; giving up loads nothing.
  ssl.setNumeroSerie("");
  std::size_t mostrados = 0;
  ssl.OnSelecionarCertificado = [&](const TListaCertificados& l) {
    mostrados = l.size();
    return std::string();
  };
  EXPECT_EQ(ssl.SelecionarCertificado(), "");
  EXPECT_EQ(mostrados, 1u);
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.OnSelecionarCertificado = [](const TListaCertificados& l) { return l.front().NumeroSerie; };
  EXPECT_EQ(ssl.SelecionarCertificado(), T().serie);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  EXPECT_EQ(ssl.NumeroSerie(), T().serie);
}

TEST(TokenA3, OCertificadoDoTokenAbreOHttpsDaAutoridade) {
  // The authority answers only a client certificate of the test authority; the key that
  // signs the handshake is on the token.
  fiscal_teste::ServidorHttps s(T().certs.servidorCert, T().certs.servidorChave, T().certs.ca);
  std::string recebido;
  s.server.Post("/ws", [&](const httplib::Request& r, httplib::Response& res) {
    recebido = r.body;
    res.set_content("<retorno>ok</retorno>", "application/soap+xml");
  });
  s.Iniciar();
  for (TSSLType tls : {LT_TLSv1_2, LT_TLSv1_3}) {
    SCOPED_TRACE(tls == LT_TLSv1_2 ? "TLS 1.2" : "TLS 1.3");
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setSSLHttpLib(httpOpenSSL);
    ssl.ArquivoCAs = T().certs.ca;
    ssl.SSLType = tls;
    ssl.TimeOut = 60000;  // only ends a hang: the handshake can take seconds (see ServidorHttps)
    recebido.clear();
    EXPECT_EQ(ssl.Enviar("<consulta/>", s.Url("/ws"), "acao"), "<retorno>ok</retorno>");
    EXPECT_EQ(recebido, "<consulta/>");
  }
  // Without the certificate the authority does not answer.
  TDFeSSL semCertificado;
  semCertificado.setSSLHttpLib(httpOpenSSL);
  semCertificado.ArquivoCAs = T().certs.ca;
  semCertificado.UseCertificateHTTP = false;
  EXPECT_THROW(semCertificado.Enviar("<consulta/>", s.Url("/ws"), "acao"), ERUDaDFeException);
}

}  // namespace
