// A sale through Infisc 2.03, which the table gives no municipality, in one the test gives
// it: one RPS issued, its note queried by RPS and cancelled. No published schema takes the
// layout in the service's namespace; the provider table's rows check its messages' texts.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "Infisc203Oriximina",
    .provedor = "Infisc",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .trocas = {{"GerarNfse", "Infisc/GerarNfse.xml", "", ""},
               {"ConsultarNfsePorRps", "Infisc/ConsultarNFSePorRps.xml", "", ""},
               {"CancelarNfse", "Infisc/Cancelar.xml", "", ""},
               {"ConsultarNfseFaixa", "Infisc/ConsultarNFSePorFaixa.xml", "", ""}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(Infisc, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
