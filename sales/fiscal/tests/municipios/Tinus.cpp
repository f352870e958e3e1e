// A sale of a company in Parnamirim, which the table gives to Tinus on its first layout: the
// lot sent (its root as "Arg") and read back at the next click, the note queried by RPS and
// cancelled. The messages are validated by the installation against Tinus's schema before
// their root is renamed; as sent they are checked by the provider table's rows. On 1.02,
// which the table gives no municipality, the messages go on the ABRASF namespace and are
// valid as sent by the ABRASF 1.00 schema in that namespace.
#include "../VendaProvedor.h"

namespace {

const std::string kAbrasf = "BHISS/nfse.xsd";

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
}, {
    .nome = "Tinus102Parnamirim",
    .provedor = "Tinus",
    .versao = "1.02",
    .municipio = 2403251,
    .tabela = false,
    .envio = "Assincrono",
    .schemas = "BHISS",
    .trocas = {{"RecepcionarLoteRps", "Tinus/EnviarLote.xml", "RecepcionarLoteRps", kAbrasf},
               {"ConsultarLoteRps", "Tinus/ConsultarLote.xml", "ConsultarLoteRps", kAbrasf},
               {"ConsultarNfsePorRps", "Tinus/ConsultarNFSePorRps.xml", "ConsultarNfsePorRps", kAbrasf},
               {"CancelarNfse", "Tinus/Cancelar.xml", "CancelarNfse", kAbrasf},
               {"ConsultarNfse", "Tinus/ConsultarNFSePorNumero.xml", "ConsultarNfse", kAbrasf}},
    .nota = "201",
}};
INSTANTIATE_TEST_SUITE_P(Tinus, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
