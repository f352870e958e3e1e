// A sale through Libre in Sete Lagoas (table, its address and the service's namespace from
// the installation): a lot read back from its query at the next click, its note queried by
// RPS and cancelled. No published schema takes its messages; the component sends them
// unvalidated.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "LibreSeteLagoas",
    .provedor = "Libre",
    .versao = "",
    .municipio = 3167202,
    .envio = "Assincrono",
    .trocas = {{"RecepcionarLoteRps", "Libre/EnviarLote.xml", "xml", ""},
               {"ConsultarLoteRps", "Libre/ConsultarLote.xml", "xml", ""},
               {"ConsultarNfsePorRps", "Libre/ConsultarNFSePorRps.xml", "xml", ""},
               {"CancelarNfse", "Libre/Cancelar.xml", "xml", ""},
               {"ConsultarNfsePorFaixa", "Libre/ConsultarNFSePorFaixa.xml", "xml", ""}},
    .nota = "401",
    .ini = "HomNameSpace=http://nfse.libre.example/ws\nProNameSpace=http://nfse.libre.example/ws",
}};
INSTANTIATE_TEST_SUITE_P(Libre, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
