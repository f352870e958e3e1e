// A sale through ISSVitoria in Vitória (table, its address from the installation): one RPS,
// its note queried by RPS and cancelled, every message valid by Vitória's ABRASF 2.01
// schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "VITORIA_ES/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSVitoriaVitoria",
    .provedor = "ISSVitoria",
    .versao = "",
    .municipio = 3205309,
    .envio = "Gerar",
    .schemas = "VITORIA_ES",
    .trocas = {{"GerarNfse", "ISSVitoria/GerarNfse.xml", "mensagemXML", kSchema},
               {"ConsultarNfsePorRps", "ISSVitoria/ConsultarNFSePorRps.xml", "mensagemXML", kSchema},
               {"CancelarNfse", "ISSVitoria/Cancelar.xml", "mensagemXML", kSchema},
               {"ConsultarNfseFaixa", "ISSVitoria/ConsultarNFSePorFaixa.xml", "mensagemXML", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(ISSVitoria, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
