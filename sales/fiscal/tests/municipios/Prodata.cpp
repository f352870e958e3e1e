// A sale through Prodata in Catalão (table, its address from the installation): a lot read
// back from its query at the next click, its note queried by RPS and cancelled, every message
// valid by the ABRASF 2.01 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ProdataCatalao",
    .provedor = "Prodata",
    .versao = "",
    .municipio = 5205109,
    .envio = "Assincrono",
    .schemas = "abrasf/v2.01",
    .trocas = {{"RecepcionarLoteRpsRequest", "Prodata/EnviarLote.xml", "nfseDadosMsg", kSchema},
               {"ConsultarLoteRpsRequest", "Prodata/ConsultarLote.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "Prodata/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "Prodata/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "Prodata/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(Prodata, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
