// A sale through Sudoeste 2.02, on a municipality the table gives it none, in the operations
// of the municipality's namespace: one RPS, its note queried by RPS and cancelled with its
// reason; the issue and the query valid by the ABRASF 2.02 schema, which has no reason in
// the cancellation.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.02/nfse_v2-02.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SudoesteOriximina",
    .provedor = "Sudoeste",
    .versao = "2.02",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.02",
    .trocas = {{"GerarNfse", "Sudoeste/GerarNfse.xml", "Nfsedadosmsg", kSchema},
               {"ConsultarNfsePorRps", "Sudoeste/ConsultarNFSePorRps.xml", "Nfsedadosmsg", kSchema},
               {"CancelarNfse", "Sudoeste/Cancelar.xml", "Nfsedadosmsg", ""}},
    .nota = "401",
    .ini = "ProNameSpace=http://sudoeste.municipio.test\nHomNameSpace=http://sudoeste.municipio.test",
    .motivo = "Erro na emissao",
}};
INSTANTIATE_TEST_SUITE_P(Sudoeste, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
