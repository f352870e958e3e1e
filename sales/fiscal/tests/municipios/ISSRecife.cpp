// A sale through ISSRecife, in a municipality the test gives it (the table gives Recife to
// Tiplan): one RPS issued at once, the note queried by RPS and cancelled. Recife publishes
// no schema: the messages go unvalidated.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSRecifeOriximina",
    .provedor = "ISSRecife",
    .versao = "1.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .trocas = {{"GerarNfseRequest", "ISSRecife/GerarNfse.xml"},
               {"ConsultarNfsePorRpsRequest", "ISSRecife/ConsultarNFSePorRps.xml"},
               {"CancelarNfseRequest", "ISSRecife/Cancelar.xml"},
               {"ConsultarNfseRequest", "ISSRecife/ConsultarNFSePorNumero.xml"}},
    .nota = "601",
}};
INSTANTIATE_TEST_SUITE_P(ISSRecife, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
