// The company's A1 certificate put on a fiscal component from its row: the expiry stored
// in the row follows the certificate in use, whatever date the row held before.
#include "lib/CertificadoFiscal.h"

#include <gtest/gtest.h>

#include <memory>

#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

class Certificado : public BaseDocumento {};

TEST_F(Certificado, TheStoredExpiryFollowsTheA1CertificateInUse) {
  fiscal_teste::CertificadosTeste certs(400);
  const std::string pfx = testing_support::readFile(certs.pfx);
  // The component as the installation sets it up before the certificate.
  const auto componente = [] {
    auto n = std::make_unique<fiscal::TRUDaNFe>();
    n->Configuracoes().Geral().setSSLLib(fiscal::libOpenSSL);
    return n;
  };
  auto ref = componente();
  fiscal::TRUDaNFe& referencia = *ref;
  referencia.Configuracoes().Certificados().setDadosPFX(pfx);
  referencia.Configuracoes().Certificados().setSenha(certs.senha);
  const std::string vence = rtl::toIsoText(referencia.SSL().CertDataVenc().date);
  ASSERT_GT(vence, rtl::toIsoText(rtl::Date::today()));

  const struct {
    const char* caso;
    const char* antes;  // SQL value
  } casos[] = {{"never read", "NULL"}, {"an older certificate's", "'2020-05-31'"}, {"already this one's", nullptr}};
  for (const auto& k : casos) {
    c().execute("DELETE FROM tcertificadodigital");
    c().execute(std::string("INSERT INTO tcertificadodigital (Modelo, Nome, Arquivo, Senha, DataValidade) VALUES ('A1', "
                            "'empresa.pfx', :pA, :pS, ") +
                    (k.antes ? k.antes : "'" + vence + "'") + ")",
                {{"pA", pfx}, {"pS", certs.senha}});
    auto nfe = componente();
    lib::ConfiguraCertificadoFiscal(c(), *nfe);
    EXPECT_EQ(campo("SELECT DataValidade FROM tcertificadodigital"), vence) << k.caso;
    EXPECT_EQ(rtl::toIsoText(nfe->SSL().CertDataVenc().date), vence) << k.caso;
  }
  // No certificate chosen: refused, the row untouched.
  c().execute("UPDATE tcertificadodigital SET Modelo = NULL, DataValidade = '2020-05-31'");
  fiscal::TRUDaNFe nfe;
  EXPECT_THROW(lib::ConfiguraCertificadoFiscal(c(), nfe), std::runtime_error);
  EXPECT_EQ(campo("SELECT DataValidade FROM tcertificadodigital"), "2020-05-31");
}

}  // namespace
