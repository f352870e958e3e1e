// The NF-e component's transport from the NF-e settings (the one transport whatever
// Windows library was stored, never a protocol below TLS 1.2) and the NF-e rules of the
// settings.
#include "lib/ConfiguraSSLFiscal.h"

#include <gtest/gtest.h>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "BaseSSLFiscal.h"

namespace {

using ConfiguraSSL = BaseSSLFiscal;

// The rows vary the library, the HTTP library and the protocol, while the helper always stores
// Windows names for the other two. All four library settings must still come out the same.
TEST_F(ConfiguraSSL, EveryStoredLibraryGivesTheOneTransportAndNoProtocolBelowTls12) {
  struct Caso {
    const char *lib, *http, *tipo;
    fiscal::TSSLType esperado;
  };
  // Only the exact name "LT_TLSv1_3" gives TLS 1.3. Older protocols, "LT_all", a wrong case and
  // NULL all end at TLS 1.2.
  const Caso casos[] = {
      {"libWinCrypt", "httpWinHttp", "LT_TLSv1_3", fiscal::LT_TLSv1_3},
      {"libCapicom", "httpWinINet", "LT_TLSv1_2", fiscal::LT_TLSv1_2},
      {"libOpenSSL", "httpOpenSSL", "LT_TLSv1", fiscal::LT_TLSv1_2},
      {"libCapicomDelphiSoap", "httpIndy", "LT_TLSv1_1", fiscal::LT_TLSv1_2},
      {"libNone", "httpNone", "LT_SSLv3", fiscal::LT_TLSv1_2},
      {"libCustom", "httpNone", "LT_SSLv2", fiscal::LT_TLSv1_2},
      {"libOpenSSL", "httpOpenSSL", "LT_all", fiscal::LT_TLSv1_2},
      {"libOpenSSL", "httpOpenSSL", "lt_tlsv1_3", fiscal::LT_TLSv1_2},  // a name in the wrong case
      {"libOpenSSL", "httpOpenSSL", nullptr, fiscal::LT_TLSv1_2},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.lib) + " " + (k.tipo ? k.tipo : "NULL"));
    tnfe(k.lib, k.http, k.tipo);
    fiscal::TRUDaNFe nfe;
    // No case expects this value, so a configuration that left the protocol untouched would fail
    // in each of them.
    nfe.Configuracoes().WebServices().setSSLType(fiscal::LT_SSLv3);  // whatever it held before
    ASSERT_TRUE(lib::ConfiguraSSLNFe(c(), nfe));
    const auto& g = nfe.Configuracoes().Geral();
    EXPECT_EQ(g.SSLLib(), fiscal::libOpenSSL);
    EXPECT_EQ(g.SSLCryptLib(), fiscal::cryOpenSSL);
    EXPECT_EQ(g.SSLHttpLib(), fiscal::httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), fiscal::xsLibXml2);
    EXPECT_EQ(nfe.Configuracoes().WebServices().SSLType(), k.esperado);
    EXPECT_EQ(nfe.SSL().SSLType, k.esperado);  // what the transport negotiates from
  }
}

TEST_F(ConfiguraSSL, TheTag938RuleAndTheInvoiceBlockFollowTheirSettings) {
  tnfe("libOpenSSL", "httpOpenSSL", "LT_TLSv1_2");
  struct Caso {
    const char* valor;
    fiscal::TForcarGeracaoTag esperado;
  };
  // The setting is compared as text, not as a number: "3" selects fgtSempre, but "03" does not.
  // Unlisted values end at fgtSomenteHomologacao, which the component also holds beforehand.
  const Caso casos[] = {{"0", fiscal::fgtNunca},          {"1", fiscal::fgtSomenteProducao},
                        {"2", fiscal::fgtSomenteHomologacao}, {"3", fiscal::fgtSempre},
                        {"", fiscal::fgtSomenteHomologacao},  {"4", fiscal::fgtSomenteHomologacao},
                        {"03", fiscal::fgtSomenteHomologacao}};
  for (const auto& k : casos) {
    setConfig("NFeForcarGerarTagRejeicao938", k.valor);
    fiscal::TRUDaNFe nfe;
    nfe.Configuracoes().Geral().ForcarGerarTagRejeicao938 = fiscal::fgtSomenteHomologacao;
    ASSERT_TRUE(lib::ConfiguraSSLNFe(c(), nfe));
    EXPECT_EQ(nfe.Configuracoes().Geral().ForcarGerarTagRejeicao938, k.esperado) << '"' << k.valor << '"';
  }
  // The first element spells out std::pair so that the bare braces after it take the same type.
  for (const auto& [valor, exibe] : {std::pair{"SIM", true}, {"NAO", false}, {"", false}}) {
    setConfig("NF-eDanfeMostraDadosFatura", valor);
    fiscal::TRUDaNFe nfe;
    fiscal::TRUDaNFeDANFeRL danfe;
    // Starts as the opposite of the expected value, so the check passes only if the call really
    // writes the field, also for an empty setting.
    danfe.ExibeCampoFatura = !exibe;
    // The report component is an optional last argument, left out by the calls above; the invoice
    // block is set only through it.
    ASSERT_TRUE(lib::ConfiguraSSLNFe(c(), nfe, &danfe));
    EXPECT_EQ(danfe.ExibeCampoFatura, exibe) << valor;
  }
}

}  // namespace
