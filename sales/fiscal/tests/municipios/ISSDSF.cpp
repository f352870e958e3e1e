// A sale of a company in Campinas, which the table gives to ISSDSF: the lot sent signed,
// read back at the next click by the number the service gave it, its note then read by
// its RPS (the service's series "99") and cancelled with the reason the service requires. The company's RPS series is "NF", the only one the service's schema admits,
// and its municipal registration has the seven digits the schema asks for;
// the table names no namespace of the service, which the row adds.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSDSFCampinas",
    .provedor = "ISSDSF",
    .versao = "",
    .municipio = 3509502,
    .envio = "Assincrono",
    .schemas = "DSF",
    .trocas = {{"enviar", "ISSDSF/EnviarLoteAssincrono.xml", "mensagemXml", "DSF/ReqEnvioLoteRPS.xsd"},
               {"consultarLote", "ISSDSF/ConsultarLote.xml", "mensagemXml", "DSF/ReqConsultaLote.xsd"},
               {"consultarNFSeRps", "ISSDSF/ConsultarNFSePorRps.xml", "mensagemXml", "DSF/ReqConsultaNFSeRPS.xsd"},
               {"cancelar", "ISSDSF/VendaCancelar.xml", "mensagemXml", "DSF/ReqCancelamentoNFSe.xsd"}},
    .nota = "201",
    .ini = "HomNameSpace=http://proces.wsnfe2.dsfnet.com.br",
    .motivo = "Erro na emissao",
    .serie = "NF",
    .inscricaoMunicipal = "1234567",
}};
INSTANTIATE_TEST_SUITE_P(ISSDSF, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
