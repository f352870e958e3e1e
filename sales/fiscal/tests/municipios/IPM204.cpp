// A sale through IPM 2.04 (the ABRASF layout over SOAP, the credentials under Basic
// authorization), on a municipality the table gives IPM's own layout: one RPS whose answer
// holds the note, queried by RPS and cancelled; the provider validates each message by the
// installation's ABRASF 2.04 schema before it sends its content.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "IPM204Arapongas",
    .provedor = "IPM",
    .versao = "2.04",
    .municipio = 4101507,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.04",
    .trocas = {{"GerarNfseEnvio", "IPM204/GerarNfse.xml", "", ""},
               {"ConsultarNfseRpsEnvio", "IPM204/ConsultarNFSePorRps.xml", "", ""},
               {"CancelarNfseEnvio", "IPM204/Cancelar.xml", "", ""}},
    .nota = "201",
    .ini = "HomNameSpace=nfse.ipm.example",
    .usuario = "loja",
    .senha = "s3gredo",
}};
INSTANTIATE_TEST_SUITE_P(IPM204, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
