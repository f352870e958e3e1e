// A sale of a company in Recife, which the table gives to Tiplan on its first layout: the
// lot escaped in inputXML, sent and read back at the next click, the note queried by RPS and
// cancelled, every message valid by the ABRASF 1.00 schema in the namespace the services use.
// On 2.03, which the table gives no municipality, one RPS issued at once on the ABRASF
// actions, every message valid by Tiplan's 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "BHISS/nfse.xsd", kSchema203 = "TIPLAN/nfse_v2-03.xsd";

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
}, {
    .nome = "Tiplan203Oriximina",
    .provedor = "Tiplan",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "TIPLAN",
    .trocas = {{"GerarNfseRequest", "Tiplan203/GerarNfse.xml", "nfseDadosMsg", kSchema203},
               {"ConsultarNfsePorRpsRequest", "Tiplan203/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema203},
               {"CancelarNfseRequest", "Tiplan203/Cancelar.xml", "nfseDadosMsg", kSchema203}},
    .nota = "101",
}};
INSTANTIATE_TEST_SUITE_P(Tiplan, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
