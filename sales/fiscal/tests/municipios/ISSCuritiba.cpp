// A sale of a company in Curitiba, which the table gives to ISSCuritiba over SOAP 1.2: the
// lot sent and read back at the next click, the note queried by RPS and cancelled. Its
// schema is not published: the messages go unvalidated.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSCuritibaCuritiba",
    .provedor = "ISSCuritiba",
    .versao = "2.01",
    .municipio = 4106902,
    .envio = "Assincrono",
    .trocas = {{"RecepcionarLoteRps", "ISSCuritiba/EnviarLote.xml"},
               {"ConsultarLoteRps", "ISSCuritiba/ConsultarLote.xml"},
               {"ConsultarNfsePorRps", "ISSCuritiba/ConsultarNFSePorRps.xml"},
               {"CancelarNfse", "ISSCuritiba/Cancelar.xml"},
               {"ConsultarNfse", "ISSCuritiba/ConsultarNFSePorNumero.xml"}},
    .nota = "701",
}};
INSTANTIATE_TEST_SUITE_P(ISSCuritiba, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
