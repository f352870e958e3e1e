// A sale through Saatri 2.01, on a municipality the table gives it none, without a client
// certificate and with the company's user and password in every call's UsernameToken: one
// RPS, its note queried by RPS and cancelled, every message valid by the ABRASF 2.01 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SaatriOriximina",
    .provedor = "Saatri",
    .versao = "2.01",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfseRequest", "Saatri/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "Saatri/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "Saatri/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "Saatri/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
    .usuario = "saatri.user",
    .senha = "S3nha&<Saatri>",
}};
INSTANTIATE_TEST_SUITE_P(Saatri, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
