// A sale through NFSeBrasil (on a municipality the table gives it none): the lot sent with
// the company's access key and read back by its query at the next click, the note queried
// by RPS and cancelled by its number. No schema of the service was published.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "NFSeBrasilOriximina",
    .provedor = "NFSeBrasil",
    .versao = "1.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Assincrono",
    .trocas = {{"tm_lote_rps_service.importarLoteRPS", "NFSeBrasil/EnviarLote.xml", "xml"},
               {"tm_lote_rps_service.consultarLoteRPS", "NFSeBrasil/ConsultarLote.xml", "protocolo"},
               {"tm_lote_rps_service.consultarRPS", "NFSeBrasil/ConsultarNFSePorRps.xml", "numeroRPS"},
               {"tm_lote_rps_service.cancelarNFSE", "NFSeBrasil/Cancelar.xml", "numeroNFSE"},
               // the note read again by its number once cancelled
               {"tm_lote_rps_service.consultarNFSE", "NFSeBrasil/ConsultarNFSe.xml", "numeroNFSE"}},
    .nota = "801",
    .ini = "HomXMLNameSpace=http://nfse.nfsebrasil.example/rps.xsd",
    .certificadoCliente = false,
    .usuario = "HashDaLoja&77",
}};
INSTANTIATE_TEST_SUITE_P(NFSeBrasil, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
