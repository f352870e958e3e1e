// A sale of a company in Parnamirim, which the table gives to Tinus on its first layout: the
// lot sent (its root as "Arg") and read back at the next click, the note queried by RPS and
// cancelled. The messages are validated by the installation against Tinus's schema before
// their root is renamed; as sent they are checked by the provider table's rows.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "TinusParnamirim",
    .provedor = "Tinus",
    .versao = "",
    .municipio = 2403251,
    .envio = "Assincrono",
    .schemas = "TINUS",
    .trocas = {{"RecepcionarLoteRps", "Tinus/EnviarLote.xml"},
               {"ConsultarLoteRps", "Tinus/ConsultarLote.xml"},
               {"ConsultarNfsePorRps", "Tinus/ConsultarNFSePorRps.xml"},
               {"CancelarNfse", "Tinus/Cancelar.xml"},
               {"ConsultarNfse", "Tinus/ConsultarNFSePorNumero.xml"}},
    .nota = "201",
}};
INSTANTIATE_TEST_SUITE_P(Tinus, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
