// A sale through ModernizacaoPublica in Eunápolis (table, its address from the
// installation), without a client certificate: one RPS, its note queried by RPS and
// cancelled with the sale's reason, every message valid by the service's own ABRASF 2.02
// schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "MODERNIZACAO_PUBLICA/nfse_v202.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ModernizacaoPublicaEunapolis",
    .provedor = "ModernizacaoPublica",
    .versao = "",
    .municipio = 2910727,
    .envio = "Gerar",
    .schemas = "MODERNIZACAO_PUBLICA",
    .trocas = {{"GerarNfse", "ModernizacaoPublica/GerarNfse.xml", "Nfsedadosmsg", kSchema},
               {"ConsultarNfsePorRps", "ModernizacaoPublica/ConsultarNFSePorRps.xml", "Nfsedadosmsg", kSchema},
               {"CancelarNfse", "ModernizacaoPublica/Cancelar.xml", "Nfsedadosmsg", kSchema},
               {"ConsultarNfsePorFaixa", "ModernizacaoPublica/ConsultarNFSePorFaixa.xml", "Nfsedadosmsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
    .motivo = "Servico nao prestado",
}};
INSTANTIATE_TEST_SUITE_P(ModernizacaoPublica, VendaPorProvedor, testing::ValuesIn(kVendas),
                         vendas_teste::NomeDaVenda);

}  // namespace
