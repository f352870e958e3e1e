// A sale through NotaInteligente 2.00 in Itambacuri, which the table gives it: the lot sent
// and its note read from the lot's query at the next click, queried again by the lot (the
// service offers no query by RPS or by number) and cancelled after the same query. No schema of the service's 2.00 messages is published (the 2.01 one refuses its
// TomadorServico), so the exchange checks none.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "NotaInteligenteItambacuri",
    .provedor = "NotaInteligente",
    .versao = "",
    .municipio = 3132701,
    .envio = "Assincrono",
    .consulta = "Protocolo",
    .consultaCancelamento = "Protocolo",
    .trocas = {{"RecepcionarLoteRps", "NotaInteligente/EnviarLote.xml", "Body", ""},
               {"ConsultarLoteRps", "NotaInteligente/ConsultarLote.xml", "Body", ""},
               {"CancelarNfse", "NotaInteligente/Cancelar.xml", "Body", ""}},
    .nota = "401",
    // The table names no namespace for the municipality: the installation gives the service's.
    .ini = "HomNameSpace=http://nfse.notainteligente.example/ws",
}};
INSTANTIATE_TEST_SUITE_P(NotaInteligente, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
