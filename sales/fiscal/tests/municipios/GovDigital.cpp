// A sale through GovDigital 2.01 (sent as 2.00), on a municipality the table gives it none: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF v2.01 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "GovDigitalOriximina",
    .provedor = "GovDigital",
    .versao = "2.01",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfseRequest", "GovDigital/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "GovDigital/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "GovDigital/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "GovDigital/VendaConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(GovDigital, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
