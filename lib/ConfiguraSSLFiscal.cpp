/*
 * Sets up the fiscal components from database settings: the TLS library and protocol first, then
 * the NF-e's tag-938 rule and the DANFE's invoice block. ConfiguraTransporteFiscal lets exceptions
 * through, while ConfiguraSSLNFe, which calls it, turns them into an error box and false.
 */
#include "lib/ConfiguraSSLFiscal.h"

#include <exception>
#include <string>

#include "fiscal/impressao/RUDaNFeDANFEClass.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace lib {

void ConfiguraTransporteFiscal(db::Connection& c, fiscal::TRUDaDFe& componente) {
  const auto r = c.query("SELECT SSLType FROM tnfe WHERE Controle = :pControle", {{"pControle", std::int64_t{1}}});
  componente.Configuracoes().Geral().setSSLLib(fiscal::libOpenSSL);
  // Without a tnfe row r[0] is not read, and TLS 1.2 is chosen, as for any text but exactly
  // "LT_TLSv1_3".
  const bool tls13 = !r.empty() && r[0]["SSLType"].asString() == "LT_TLSv1_3";
  componente.Configuracoes().WebServices().setSSLType(tls13 ? fiscal::LT_TLSv1_3 : fiscal::LT_TLSv1_2);
}

bool ConfiguraSSLNFe(db::Connection& c, fiscal::TRUDaNFe& nfe, fiscal::TRUDaNFeDANFEClass* danfe) {
  try {
    ConfiguraTransporteFiscal(c, nfe);
    const std::string regra = RetornaConfiguracao(c, "NFeForcarGerarTagRejeicao938");
    static const fiscal::TForcarGeracaoTag regras[] = {fiscal::fgtNunca, fiscal::fgtSomenteProducao,
                                                       fiscal::fgtSomenteHomologacao, fiscal::fgtSempre};
    // The length test guards regra[0]: "2" selects fgtSomenteHomologacao, while "", "4" or "10"
    // keep the component's present rule.
    if (regra.size() == 1 && regra[0] >= '0' && regra[0] <= '3')
      nfe.Configuracoes().Geral().ForcarGerarTagRejeicao938 = regras[regra[0] - '0'];
    if (danfe) danfe->ExibeCampoFatura = RetornaConfiguracao(c, "NF-eDanfeMostraDadosFatura") == "SIM";
    return true;
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de configurar SSL da NF-e.\r\rErro: " + std::string(e.what()) + "\r\r" +
                        ui::kSupportSolution,
                    ui::Icon::Error);
    return false;
  }
}

}  // namespace lib
