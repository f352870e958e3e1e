// A sale of a company in Salvador, which the table gives to ISSSalvador: the lot sent and
// read back at the next click, the note queried by RPS, every message valid by the ABRASF
// 1.00 schema with lower-case Ids. The service offers no cancellation: the sale's is
// refused before anything is sent and the note stays on the sale.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "FISSLEX/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSSalvadorSalvador",
    .provedor = "ISSSalvador",
    .versao = "",
    .municipio = 2927408,
    .envio = "Assincrono",
    .schemas = "FISSLEX",
    .trocas = {{"EnviarLoteRPS", "ISSSalvador/EnviarLote.xml", "loteXML", kSchema},
               {"ConsultarLoteRPS", "ISSSalvador/ConsultarLote.xml", "loteXML", kSchema},
               {"ConsultarNfseRPS", "ISSSalvador/ConsultarNFSePorRps.xml", "consultaxml", kSchema},
               {"ConsultarNfse", "ISSSalvador/ConsultarNFSePorNumero.xml", "consultaxml", kSchema}},
    .nota = "201",
    .cancelamento = false,
}};
INSTANTIATE_TEST_SUITE_P(ISSSalvador, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
