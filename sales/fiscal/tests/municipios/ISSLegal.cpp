// A sale through ISSLegal 2.03, on a municipality the table gives it none, the company's
// authorization key in every request's header: one RPS, its note queried by RPS and
// cancelled, every message valid by the ABRASF 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.03/nfse_v2.0.3.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSLegalOriximina",
    .provedor = "ISSLegal",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.03",
    .trocas = {{"GerarNfseRequest", "ISSLegal/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "ISSLegal/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "ISSLegal/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "ISSLegal/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .usuario = "chave-legal-1",
}};
INSTANTIATE_TEST_SUITE_P(ISSLegal, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
