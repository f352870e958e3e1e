// A sale through Link3 2.00, on a municipality the table gives it none: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF 2.01 schema (no 2.00 one
// is published).
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "Link3Oriximina",
    .provedor = "Link3",
    .versao = "2.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"gerarNfse", "Link3/GerarNfse.xml", "gerarNfse", kSchema},
               {"consultarNfsePorRps", "Link3/ConsultarNFSePorRps.xml", "consultarNfsePorRps", kSchema},
               {"cancelarNfse", "Link3/Cancelar.xml", "cancelarNfse", kSchema},
               {"consultarNfsePorFaixa", "Link3/ConsultarNFSePorFaixa.xml", "consultarNfsePorFaixa", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(Link3, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
