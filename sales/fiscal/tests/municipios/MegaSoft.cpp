// A sale through MegaSoft 1.00 in Cromínia, which the table gives it: one RPS, its note
// queried by RPS, every message valid by the service's schema; the service offers no
// cancellation, so the sale's is refused before anything is sent and the note stays.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "MEGASOFT/nfse_v01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "MegaSoftCrominia",
    .provedor = "MegaSoft",
    .versao = "",
    .municipio = 5206503,
    .envio = "Gerar",
    .schemas = "MEGASOFT",
    .trocas = {{"GerarNfseRequest", "MegaSoft/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "MegaSoft/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .cancelamento = false,
}};
INSTANTIATE_TEST_SUITE_P(MegaSoft, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
