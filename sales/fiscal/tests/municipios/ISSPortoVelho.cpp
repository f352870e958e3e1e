// A sale through ISSPortoVelho 2.00, on a municipality the table gives it none: one RPS, its
// note queried by RPS and cancelled. The company has no special regime, which the service
// takes as an empty code the ABRASF schema refuses: the messages are checked unvalidated,
// as the component sends them.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSPortoVelhoOriximina",
    .provedor = "ISSPortoVelho",
    .versao = "2.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .trocas = {{"GerarNfseRequest", "ISSPortoVelho/GerarNfse.xml", "nfseDadosMsg", ""},
               {"ConsultarNfsePorRpsRequest", "ISSPortoVelho/ConsultarNFSePorRps.xml", "nfseDadosMsg", ""},
               {"CancelarNfseRequest", "ISSPortoVelho/Cancelar.xml", "nfseDadosMsg", ""},
               {"ConsultarNfsePorFaixaRequest", "ISSPortoVelho/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", ""}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(ISSPortoVelho, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
