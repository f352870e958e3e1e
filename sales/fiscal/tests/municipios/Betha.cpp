// Sales through Betha: Divinópolis on version 1.00 (its lot sent and read back at the next
// click) and Cruzeiro do Sul on 2.02 (one RPS at a time); each note queried by RPS and
// cancelled, every message valid by Betha's schemas.
#include "../VendaProvedor.h"

namespace {

std::string V1(const char* arquivo) { return std::string("BETHA/") + arquivo; }
const std::string kV202 = "BETHA/nfse_v202.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "BethaDivinopolis",
        .provedor = "Betha",
        .versao = "",
        .municipio = 3122306,
        .envio = "Assincrono",
        .schemas = "BETHA",
        .trocas = {{"EnviarLoteRpsEnvio", "Betha/EnviarLote.xml", "", V1("servico_enviar_lote_rps_envio_v01.xsd")},
                   {"ConsultarLoteRpsEnvio", "Betha/ConsultarLote.xml", "", V1("servico_consultar_lote_rps_envio_v01.xsd")},
                   {"ConsultarNfsePorRpsEnvio", "Betha/ConsultarNFSePorRps.xml", "",
                    V1("servico_consultar_nfse_rps_envio_v01.xsd")},
                   {"CancelarNfseEnvio", "Betha/Cancelar.xml", "", V1("servico_cancelar_nfse_envio_v01.xsd")},
                   {"ConsultarNfseEnvio", "Betha/ConsultarNFSePorNumero.xml", "", V1("servico_consultar_nfse_envio_v01.xsd")}},
        .nota = "401",
    },
    {
        .nome = "Betha202CruzeiroDoSul",
        .provedor = "Betha",
        .versao = "2.02",
        .municipio = 1200203,
        .envio = "Gerar",
        .schemas = "BETHA",
        .trocas = {{"GerarNfse", "Betha202/GerarNfse.xml", "nfseDadosMsg", kV202},
                   {"ConsultarNfsePorRps", "Betha202/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV202},
                   {"CancelarNfse", "Betha202/Cancelar.xml", "nfseDadosMsg", kV202},
                   {"ConsultarNfseFaixa", "Betha202/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV202}},
        .nota = "201",
        .certificadoCliente = false,
    }};
INSTANTIATE_TEST_SUITE_P(Betha, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
