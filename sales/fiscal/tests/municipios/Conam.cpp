// A sale of a company in Taubaté, which the table gives to Conam 2.00: the lot of its one
// record sent with the company's login group and read back by its protocol at the next
// click, queried again by that protocol, and cancelled after the lot's query finds the
// note. Conam publishes no schema: its messages are checked by the provider table's rows.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ConamTaubate",
    .provedor = "Conam",
    .versao = "2.00",
    .municipio = 3554102,
    .envio = "Assincrono",
    .consulta = "Protocolo",
    .consultaCancelamento = "Protocolo",
    .trocas = {{"ws_nfe.PROCESSARPS", "Conam/EnviarLote.xml", "ws_nfe.PROCESSARPS", ""},
               {"ws_nfe.CONSULTANOTASPROTOCOLO", "Conam/VendaConsultarLote.xml", "ws_nfe.CONSULTANOTASPROTOCOLO", ""},
               {"ws_nfe.CANCELANOTAELETRONICA", "Conam/Cancelar.xml", "ws_nfe.CANCELANOTAELETRONICA", ""}},
    .nota = "201",
    .params = "AliasCidade:sp.taubate",
    .certificadoCliente = false,
    .usuario = "loja",
    .senha = "S&nha<1>",
    .motivo = "Erro na emissao",
}};
INSTANTIATE_TEST_SUITE_P(Conam, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
