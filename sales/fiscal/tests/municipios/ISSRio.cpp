// A sale of a company in Rio de Janeiro, which the table gives to ISSRio: one RPS issued at
// once under Rio's schema, which asks each RPS for the service's municipal tax code (the
// installation's service set-up gives it), the note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kAbrasf = "NATALENSE/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSRioRioDeJaneiro",
    .provedor = "ISSRio",
    .versao = "",
    .municipio = 3304557,
    .envio = "Gerar",
    .schemas = "CARIOCA,NATALENSE",
    .trocas = {{"GerarNfseRequest", "ISSRio/GerarNfse.xml", "inputXML", "CARIOCA/nfse_pcrj_v01.xsd"},
               {"ConsultarNfsePorRpsRequest", "ISSRio/ConsultarNFSePorRps.xml", "inputXML", kAbrasf},
               {"CancelarNfseRequest", "ISSRio/Cancelar.xml", "inputXML", kAbrasf},
               {"ConsultarNfseRequest", "ISSRio/ConsultarNFSePorNumero.xml", "inputXML", kAbrasf}},
    .nota = "501",
    .codigoTributacaoMunicipio = "140101",
}};
INSTANTIATE_TEST_SUITE_P(ISSRio, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
