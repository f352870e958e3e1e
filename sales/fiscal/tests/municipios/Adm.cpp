// A sale of a company in Boa Vista, which the table gives to Adm: the lot sent with the
// company's login and keys (the installation's web-service user, which serves as its keys)
// and read back at the next click, the note queried by RPS and cancelled. The messages go
// out with the credentials, for which the schema has no place: the provider validates
// them before they go in, the provider table's rows check them as sent.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "AdmBoaVista",
    .provedor = "Adm",
    .versao = "",
    .municipio = 1400100,
    .envio = "Assincrono",
    .schemas = "ADM_SISTEMAS",
    .trocas = {{"RecepcionarLoteRpsRequest", "Adm/EnviarLote.xml"},
               {"ConsultarLoteRpsRequest", "Adm/ConsultarLote.xml"},
               {"ConsultarNfseRpsRequest", "Adm/VendaConsultarNFSePorRps.xml"},
               {"CancelarNfseRequest", "Adm/Cancelar.xml"}},
    .nota = "401",
    .ini = "HomNameSpace=http://nfse.adm.example/ws",
    .usuario = "loja-adm",
}};
INSTANTIATE_TEST_SUITE_P(Adm, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
