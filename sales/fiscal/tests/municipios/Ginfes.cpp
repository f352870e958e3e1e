// A sale of a company in Ananindeua, which the table gives to Ginfes, and of one in
// Fortaleza, whose own service the table gives (its address left to the installation): the lot sent and read back at the next click, the
// note queried by RPS and cancelled, every message valid by the Ginfes schemas of version 3
// (Fortaleza's cancellation by its version 2).
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "GinfesAnanindeua",
    .provedor = "Ginfes",
    .versao = "",
    .municipio = 1500800,
    .envio = "Assincrono",
    .schemas = "GINFES_V03",
    .trocas = {{"RecepcionarLoteRpsV3", "Ginfes/EnviarLote.xml", "arg1", "GINFES_V03/servico_enviar_lote_rps_envio_v03.xsd"},
               {"ConsultarLoteRpsV3", "Ginfes/ConsultarLote.xml", "arg1", "GINFES_V03/servico_consultar_lote_rps_envio_v03.xsd"},
               {"ConsultarNfsePorRpsV3", "Ginfes/ConsultarNFSePorRps.xml", "arg1",
                "GINFES_V03/servico_consultar_nfse_rps_envio_v03.xsd"},
               {"CancelarNfseV3", "Ginfes/Cancelar.xml", "arg1", "GINFES_V03/servico_cancelar_nfse_envio_v03.xsd"},
               {"ConsultarNfseV3", "Ginfes/ConsultarNFSePorNumero.xml", "arg1", "GINFES_V03/servico_consultar_nfse_envio_v03.xsd"}},
    .nota = "201",
}, {
    .nome = "ISSFortalezaFortaleza",
    .provedor = "ISSFortaleza",
    .versao = "",
    .municipio = 2304400,
    .envio = "Assincrono",
    .schemas = "GINFES_V03",
    .trocas = {{"RecepcionarLoteRpsV3", "ISSFortaleza/EnviarLote.xml", "EnviarLoteRpsEnvio",
                "GINFES_V03/servico_enviar_lote_rps_envio_v03.xsd"},
               {"ConsultarLoteRpsV3", "ISSFortaleza/ConsultarLote.xml", "ConsultarLoteRpsEnvio",
                "GINFES_V03/servico_consultar_lote_rps_envio_v03.xsd"},
               {"ConsultarNfsePorRpsV3", "ISSFortaleza/ConsultarNFSePorRps.xml", "ConsultarNfseRpsEnvio",
                "GINFES_V03/servico_consultar_nfse_rps_envio_v03.xsd"},
               {"CancelarNfse", "ISSFortaleza/Cancelar.xml", "CancelarNfseEnvio", "GINFES_V03/servico_cancelar_nfse_envio_v02.xsd"},
               {"ConsultarNfseV3", "ISSFortaleza/ConsultarNFSePorNumero.xml", "ConsultarNfseEnvio",
                "GINFES_V03/servico_consultar_nfse_envio_v03.xsd"}},
    .nota = "201",
    .ini = "HomNameSpace=http://isshomo.sefin.fortaleza.ce.gov.br",
}};
INSTANTIATE_TEST_SUITE_P(Ginfes, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
