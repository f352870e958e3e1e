// A sale through GestaoISS 2.02, on a municipality the table gives it none: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF v2.02 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.02/nfse_v2-02.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "GestaoISSOriximina",
    .provedor = "GestaoISS",
    .versao = "2.02",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.02",
    .trocas = {{"GerarNfseRequest", "GestaoISS/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "GestaoISS/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "GestaoISS/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "GestaoISS/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(GestaoISS, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
