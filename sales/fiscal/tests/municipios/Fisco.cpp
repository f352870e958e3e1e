// A sale through Fisco on version 2.03, on a municipality the test gives it (the table gives
// Fisco none), the service's root in the municipality's section: one RPS issued, its note
// queried by RPS and cancelled; the messages are validated by the provider with the ABRASF
// namespace and go out without it, so the ones sent are not checked against the schema.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "FiscoOriximina",
    .provedor = "Fisco",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.03",
    .trocas = {{"gerarNfse", "Fisco/GerarNfse.xml", "gerarNfse/xml", ""},
               {"consultarNfsePorRps", "Fisco/ConsultarNFSePorRpsEmitida.xml", "consultarNfsePorRps/xml", ""},
               {"cancelarNfse", "Fisco/Cancelar.xml", "cancelarNfse/xml", ""},
               {"consultarNfsePorFaixa", "Fisco/ConsultarNFSePorFaixa.xml", "consultarNfsePorFaixa/xml", ""}},
    .nota = "501",
    .ini = "HomNameSpace=https://nfse.fisco.example",
}};
INSTANTIATE_TEST_SUITE_P(Fisco, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
