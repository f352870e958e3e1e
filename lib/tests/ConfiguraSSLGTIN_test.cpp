// The GTIN component's transport from the NF-e settings, and the GTIN pair as the
// background notices job runs it: its own connection and component on another thread,
// the certificate's expiry stored.
#include <gtest/gtest.h>

#include <thread>

#include "BaseSSLFiscal.h"
#include "fiscal/lookups/RUDaGTIN.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "lib/ConfiguraSSLFiscal.h"
#include "platform/testing/testing.h"

namespace {

using ConfiguraGTIN = BaseSSLFiscal;

TEST_F(ConfiguraGTIN, TheGtinComponentGetsTheOneTransportItsProtocolAndSchemaFolder) {
  struct Caso {
    const char *lib, *http, *tipo;
    fiscal::TSSLType esperado;
  };
  // A shorter table than the NF-e one: the newest protocol kept, an old one raised to TLS 1.2, and
  // a missing one given TLS 1.2.
  const Caso casos[] = {{"libWinCrypt", "httpWinHttp", "LT_TLSv1_3", fiscal::LT_TLSv1_3},
                        {"libCapicom", "httpWinINet", "LT_TLSv1", fiscal::LT_TLSv1_2},
                        {"libOpenSSL", "httpOpenSSL", nullptr, fiscal::LT_TLSv1_2}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.lib);
    tnfe(k.lib, k.http, k.tipo);
    fiscal::TRUDaGTIN gtin;
    ASSERT_TRUE(lib::ConfiguraSSLGTIN(c(), gtin, "/vorlen"));
    EXPECT_EQ(gtin.SSL().SSLType, k.esperado);
    EXPECT_EQ(gtin.Configuracoes().Geral().SSLHttpLib(), fiscal::httpOpenSSL);
    // Tests only that the path begins with the program folder passed above plus the schema folder;
    // whatever follows is left free.
    EXPECT_EQ(gtin.Configuracoes().Arquivos().PathSchemas().rfind("/vorlen/GTIN/Schemas", 0), 0u)
        << gtin.Configuracoes().Arquivos().PathSchemas();
  }
}

TEST_F(ConfiguraGTIN, TheBackgroundJobReadsTheCertificatesExpiryOnItsOwnConnectionAndComponent) {
  tnfe("libWinCrypt", "httpWinHttp", "LT_TLSv1_2");
  fiscal_teste::CertificadosTeste certs(400);
  const std::string pfx = testing_support::readFile(certs.pfx);
  fiscal::TRUDaGTIN referencia;
  referencia.Configuracoes().Geral().setSSLLib(fiscal::libOpenSSL);
  referencia.Configuracoes().Certificados().setDadosPFX(pfx);
  referencia.Configuracoes().Certificados().setSenha(certs.senha);
  // The expected date is read from the same certificate through a separate component, so the test
  // does not depend on the day it runs.
  const std::string vence = rtl::toIsoText(referencia.SSL().CertDataVenc().date);

  struct Caso {
    const char* nome;
    const char* modelo;  // SQL value
    bool lido;
    std::string validade;  // "NULL": left empty
  };
  // All three rows carry the same certificate bytes and password, so the two refusals can come
  // only from the model column.
  const Caso casos[] = {{"A1", "'A1'", true, vence}, {"none chosen", "NULL", false, "NULL"},
                        {"on a token", "'A3'", false, "NULL"}};
  for (const auto& k : casos) {
    c().execute("DELETE FROM tcertificadodigital");
    c().execute(std::string("INSERT INTO tcertificadodigital (Modelo, Nome, Arquivo, Senha, NumeroSerie, DataValidade) "
                            "VALUES (") +
                    k.modelo + ", 'empresa.pfx', :pA, :pS, '1A2B', NULL)",
                {{"pA", pfx}, {"pS", certs.senha}});
    // Starts as the opposite of the expected answer, so a thread that never assigned it would fail
    // the check.
    bool lido = !k.lido;
    // The thread receives connection parameters, not the open connection, and builds its own.
    // Joining at once makes it valid to capture locals by reference and read the answer
    // afterwards.
    std::thread([&] { lido = lib::ConfiguraGTINEmSegundoPlano(c().params(), "/vorlen"); }).join();
    EXPECT_EQ(lido, k.lido) << k.nome;
    // Read through the test's connection, so the expiry must already be visible outside the job's
    // own.
    EXPECT_EQ(campo("SELECT IFNULL(DataValidade, 'NULL') FROM tcertificadodigital"), k.validade) << k.nome;
  }
  // A server out of reach answers false.
  auto longe = c().params();
  // This is a copy, so the test's connection keeps its settings. The socket path is cleared
  // because it could still reach the local server, and the timeout keeps the wait short.
  longe.host = "127.0.0.1";
  longe.port = 1;
  longe.unixSocket.clear();
  longe.connectTimeoutSeconds = 2;
  EXPECT_FALSE(lib::ConfiguraGTINEmSegundoPlano(longe, "/vorlen"));
}

}  // namespace
