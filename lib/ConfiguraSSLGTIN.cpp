// The GTIN routines of lib/ConfiguraSSLFiscal.h: the GTIN component's headers clash with
// the NF-e ones, so they live apart.
#include "lib/ConfiguraSSLFiscal.h"

#include <exception>

#include "fiscal/lookups/RUDaGTIN.h"
#include "lib/CertificadoFiscal.h"
#include "platform/db/db.h"

namespace lib {

bool ConfiguraSSLGTIN(db::Connection& c, fiscal::TRUDaGTIN& gtin, const std::filesystem::path& instalacao) {
  try {
    ConfiguraTransporteFiscal(c, gtin);
    gtin.Configuracoes().Arquivos().setPathSchemas((instalacao / "GTIN" / "Schemas").string());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ConfiguraCertificadoGTIN(db::Connection& c, fiscal::TRUDaGTIN& gtin) {
  try {
    ConfiguraCertificadoFiscal(c, gtin);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ConfiguraGTINEmSegundoPlano(const db::ConnectParams& conexao, const std::filesystem::path& instalacao) {
  try {
    db::Connection c;
    c.connect(conexao);
    fiscal::TRUDaGTIN gtin;
    return ConfiguraSSLGTIN(c, gtin, instalacao) && ConfiguraCertificadoGTIN(c, gtin);
  } catch (const std::exception&) {
    return false;  // the server out of reach: the notice waits for the next start
  }
}

}  // namespace lib
