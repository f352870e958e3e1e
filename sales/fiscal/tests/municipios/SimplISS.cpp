// A sale through SimplISS 1.00 (Patrocínio, the table's), every body carrying the company's
// web-service user and password: the lot sent and read back by its query at the next click,
// the note queried by RPS and cancelled. The component validates each message by SimplISS's
// schema before its root moves into the service's namespace, so the messages as sent are
// not checked here.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SimplISSPatrocinio",
    .provedor = "SimplISS",
    .versao = "",
    .municipio = 3148103,
    .envio = "Assincrono",
    .schemas = "SIMPLISS",
    .trocas = {{"RecepcionarLoteRps", "SimplISS/EnviarLote.xml", "RecepcionarLoteRps"},
               {"ConsultarSituacaoLoteRps", "SimplISS/ConsultarSituacao.xml", "ConsultarSituacaoLoteRps"},
               {"ConsultarLoteRps", "SimplISS/ConsultarLote.xml", "ConsultarLoteRps"},
               {"ConsultarNfsePorRps", "SimplISS/ConsultarNFSePorRps.xml", "ConsultarNfsePorRps"},
               {"CancelarNfse", "SimplISS/Cancelar.xml", "CancelarNfse"},
               // the note read again by its number once cancelled
               {"ConsultarNfse", "SimplISS/ConsultarNFSe.xml", "ConsultarNfse"}},
    .nota = "601",
    .certificadoCliente = false,
    .usuario = "loja&1",
    .senha = "se&nha<2",
}};
INSTANTIATE_TEST_SUITE_P(SimplISS, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
