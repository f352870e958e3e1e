// A sale of a company in Ananindeua, which the table gives to Ginfes: its lot sent and
// read back at the next click, the note queried by RPS and cancelled, every message valid
// by the Ginfes schemas of version 3.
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
}};
INSTANTIATE_TEST_SUITE_P(Ginfes, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
