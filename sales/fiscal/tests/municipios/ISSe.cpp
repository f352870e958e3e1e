// A sale through ISSe 2.01, on a municipality the table gives it none, the operations'
// namespace and action from its SoapAction: one RPS, its note queried by RPS and cancelled,
// every message valid by the ABRASF 2.01 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSeOriximina",
    .provedor = "ISSe",
    .versao = "2.01",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfse", "ISSe/GerarNfse.xml", "xml", kSchema},
               {"ConsultarNfseRps", "ISSe/ConsultarNFSePorRps.xml", "xml", kSchema},
               {"CancelarNfse", "ISSe/Cancelar.xml", "xml", kSchema},
               {"ConsultarNfseFaixa", "ISSe/ConsultarNFSePorFaixa.xml", "xml", kSchema}},
    .nota = "401",
    .ini = "HomSoapAction=http://nfse.isse.example/ws\nProSoapAction=http://nfse.isse.example/ws",
}};
INSTANTIATE_TEST_SUITE_P(ISSe, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
