// A sale of a company in Belo Horizonte, which the table gives to BHISS: one RPS issued at
// once, the note queried by RPS and cancelled, every message valid by BHISS's schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "BHISS/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "BHISSBeloHorizonte",
    .provedor = "BHISS",
    .versao = "",
    .municipio = 3106200,
    .envio = "Gerar",
    .schemas = "BHISS",
    .trocas = {{"GerarNfseRequest", "BHISS/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "BHISS/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "BHISS/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "BHISS/ConsultarNFSePorNumero.xml", "nfseDadosMsg", kSchema}},
    .nota = "701",
}};
INSTANTIATE_TEST_SUITE_P(BHISS, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
