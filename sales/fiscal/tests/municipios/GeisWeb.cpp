// A sale of a company in Cajamar, which the table gives to GeisWeb with its alias: the RPS
// signed and sent in a synchronous lot, validated by GeisWeb's published schemas, its note
// queried by number and cancelled.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "GeisWebCajamar",
    .provedor = "GeisWeb",
    .versao = "",
    .municipio = 3509205,
    .envio = "Sincrono",
    .consulta = "NFSe",
    .consultaCancelamento = "NFSe",
    .schemas = "GEISWEB",
    .trocas = {{"EnviaLoteRps", "GeisWeb/VendaEnviarLote.xml", "EnviaLoteRps/EnviaLoteRps", "GEISWEB/envio_lote_rps.xsd"},
               {"ConsultaNfse", "GeisWeb/VendaConsultarNFSe.xml", "ConsultaNfse/ConsultaNfse", "GEISWEB/consulta_nfse.xsd"},
               {"CancelaNfse", "GeisWeb/VendaCancelar.xml", "CancelaNfse/CancelaNfse", "GEISWEB/cancela_nfse.xsd"}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(GeisWeb, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
