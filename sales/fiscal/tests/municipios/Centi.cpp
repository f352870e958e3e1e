// A sale through Centi (Tangará da Serra, the table's), its JSON requests carrying the
// company's web-service user and password: one RPS issued at a time, its note queried by
// RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kCenti = "CENTI/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "CentiTangaraDaSerra",
    .provedor = "Centi",
    .versao = "",
    .municipio = 5107958,
    .envio = "Gerar",
    .schemas = "CENTI",
    .trocas = {{"GerarNfseEnvio", "Centi/GerarNfse.xml", "xml", kCenti},
               {"ConsultarNfseRpsEnvio", "Centi/ConsultarNFSePorRps.xml",
                "xml", kCenti},
               // Not checked by the schema, which gives the motive nine characters.
               {"CancelarNfseEnvio", "Centi/CancelarVenda.xml", "xml"}},
    .nota = "301",
    .certificadoCliente = false,
    .usuario = "loja.centi",
    .senha = "se\"nh&a<9",
    .codigoTributacaoMunicipio = "1401",
}};
INSTANTIATE_TEST_SUITE_P(Centi, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
