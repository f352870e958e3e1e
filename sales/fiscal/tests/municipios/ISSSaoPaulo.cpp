// A sale of a company in São Paulo, which the table gives to ISSSaoPaulo: the lot sent
// signed, read back at the next click by the lot's number, its note queried by RPS and
// cancelled with the note's signed key. São Paulo's service has no homologation address:
// the company issues in production. The lot is written in the layout's first version,
// which no published schema describes; the queries and the cancellation are checked by
// the published ones.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSSaoPauloSaoPaulo",
    .provedor = "ISSSaoPaulo",
    .versao = "",
    .municipio = 3550308,
    .envio = "Assincrono",
    .schemas = "PAULISTANA",
    .trocas = {{"EnvioLoteRPSRequest", "ISSSaoPaulo/EnviarLote.xml", "MensagemXML", ""},
               {"ConsultaLoteRequest", "ISSSaoPaulo/ConsultarLote.xml", "MensagemXML", "PAULISTANA/PedidoConsultaLote_v02.xsd"},
               {"ConsultaNFeRequest", "ISSSaoPaulo/ConsultarNFSe.xml", "MensagemXML", "PAULISTANA/PedidoConsultaNFe_v02.xsd"},
               {"CancelamentoNFeRequest", "ISSSaoPaulo/Cancelar.xml", "MensagemXML",
                "PAULISTANA/PedidoCancelamentoNFe_v02.xsd"}},
    .nota = "201",
    .producao = true,
}};
INSTANTIATE_TEST_SUITE_P(ISSSaoPaulo, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
