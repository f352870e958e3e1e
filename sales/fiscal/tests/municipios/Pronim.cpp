// Sales through Pronim 2.02 and 2.03, which the table gives no municipality (its Pronim
// municipalities are on the first layout): one RPS issued at once, the note queried by RPS
// and cancelled. The messages go out without the ABRASF namespace, which the installation
// validates them with; as sent they are checked by the provider table's rows.
#include "../VendaProvedor.h"

namespace {

vendas_teste::LinhaVenda Venda(std::string versao, std::string schemas) {
  vendas_teste::LinhaVenda v;
  v.nome = "Pronim" + versao.substr(0, 1) + versao.substr(2) + "Oriximina";
  v.provedor = "Pronim";
  v.versao = std::move(versao);
  v.municipio = 1505304;
  v.tabela = false;
  v.envio = "Gerar";
  v.schemas = std::move(schemas);
  v.trocas = {{"GerarNfse", "Pronim202/GerarNfse.xml"},
              {"ConsultarNfsePorRps", "Pronim202/ConsultarNFSePorRps.xml"},
              {"CancelarNfse", "Pronim202/Cancelar.xml"},
              {"ConsultarNfsePorFaixa", "Pronim202/ConsultarNFSePorFaixa.xml"}};
  v.nota = "101";
  v.ini = "HomNameSpace=http://tempuri.org";
  v.certificadoCliente = false;
  return v;
}

const vendas_teste::LinhaVenda kVendas[] = {Venda("2.02", "abrasf/v2.02"), Venda("2.03", "PRONIN")};
INSTANTIATE_TEST_SUITE_P(Pronim, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
