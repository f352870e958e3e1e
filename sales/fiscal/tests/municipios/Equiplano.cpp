// A sale of a company in Balsa Nova, which the table gives to Equiplano with its entity
// number 23: the lot signed and sent, read back from the lot's query at the next click, its
// note queried by RPS and cancelled with the reason the cancellation asks for.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "EquiplanoBalsaNova",
    .provedor = "Equiplano",
    .versao = "",
    .municipio = 4102307,
    .envio = "Assincrono",
    .trocas = {{"esRecepcionarLoteRps", "Equiplano/EnviarLote.xml", "xml", ""},
               {"esConsultarSituacaoLoteRps", "Equiplano/ConsultarSituacao.xml", "xml", ""},
               {"esConsultarLoteRps", "Equiplano/VendaConsultarLote.xml", "xml", ""},
               {"esConsultarNfsePorRps", "Equiplano/ConsultarNFSePorRps.xml", "xml", ""},
               {"esConsultarNfse", "Equiplano/VendaConsultarNFSePorNumero.xml", "xml", ""},
               {"esCancelarNfse", "Equiplano/Cancelar.xml", "xml", ""}},
    .nota = "301",
    .motivo = "Erro na emissao",
}};
INSTANTIATE_TEST_SUITE_P(Equiplano, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
