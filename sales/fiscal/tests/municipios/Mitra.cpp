// A sale through Mitra, on a municipality the table gives it none, without a client
// certificate: one RPS, its note queried by RPS and cancelled. Its own schema is not
// published; the component sends its messages unvalidated.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "MitraOriximina",
    .provedor = "Mitra",
    .versao = "2.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .trocas = {{"GerarNfseRequest", "Mitra/GerarNfse.xml", "nfseDadosMsg", ""},
               {"ConsultarNfsePorRpsRequest", "Mitra/ConsultarNFSePorRps.xml", "nfseDadosMsg", ""},
               {"CancelarNfseRequest", "Mitra/Cancelar.xml", "nfseDadosMsg", ""},
               {"ConsultarNfsePorFaixaRequest", "Mitra/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", ""}},
    .nota = "401",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(Mitra, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
