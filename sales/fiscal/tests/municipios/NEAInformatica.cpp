// A sale through NEAInformatica 2.00, on a municipality the table gives it none: one RPS,
// its note queried by RPS and cancelled, every message valid by the ABRASF 2.01 schema (no
// 2.00 one is published).
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "NEAInformaticaOriximina",
    .provedor = "NEAInformatica",
    .versao = "2.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfse", "NEAInformatica/GerarNfse.xml", "GerarNfseEnvio", kSchema},
               {"ConsultarNfsePorRps", "NEAInformatica/ConsultarNFSePorRps.xml", "ConsultarNfsePorRpsEnvio", kSchema},
               {"CancelarNfse", "NEAInformatica/Cancelar.xml", "CancelarNfseEnvio", kSchema},
               {"ConsultarNfsePorFaixa", "NEAInformatica/ConsultarNFSePorFaixa.xml", "ConsultarNfsePorFaixaEnvio",
                kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(NEAInformatica, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
