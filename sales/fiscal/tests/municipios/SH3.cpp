// A sale through SH3 in Barroso, a municipality of the built-in table (which names no
// version: 2.00), its answers below the element its Params "ResponseTag" names: one RPS,
// its note queried by RPS and cancelled, every message valid by SH3's schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "SH3/nfse_v202.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SH3Barroso",
    .provedor = "SH3",
    .versao = "",
    .municipio = 3105905,
    .envio = "Gerar",
    .schemas = "SH3",
    .trocas = {{"GerarNfseRequest", "SH3/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "SH3/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "SH3/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .params = "ResponseTag:return",
}};
INSTANTIATE_TEST_SUITE_P(SH3, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
