// A sale of a company in Recife, which the table gives to Tiplan on its first layout: the
// lot escaped in inputXML, sent and read back at the next click, the note queried by RPS and
// cancelled, every message valid by the ABRASF 1.00 schema in the namespace the services use.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "BHISS/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "TiplanRecife",
    .provedor = "Tiplan",
    .versao = "",
    .municipio = 2611606,
    .envio = "Assincrono",
    .schemas = "BHISS",
    .trocas = {{"RecepcionarLoteRpsRequest", "Tiplan/EnviarLote.xml", "inputXML", kSchema},
               {"ConsultarLoteRpsRequest", "Tiplan/ConsultarLote.xml", "inputXML", kSchema},
               {"ConsultarNfsePorRpsRequest", "Tiplan/ConsultarNFSePorRps.xml", "inputXML", kSchema},
               {"CancelarNfseRequest", "Tiplan/Cancelar.xml", "inputXML", kSchema},
               {"ConsultarNfseRequest", "Tiplan/ConsultarNFSePorNumero.xml", "inputXML", kSchema}},
    .nota = "201",
}};
INSTANTIATE_TEST_SUITE_P(Tiplan, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
