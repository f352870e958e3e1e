// A sale through DSF on version 2.03, on a municipality the test gives it (the table gives
// DSF none): one RPS issued signed, its note queried by RPS and cancelled with signed
// requests, every message valid by DSF's 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string k203 = "DSF/nfse_v2-03_ima.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "DSF203Oriximina",
    .provedor = "DSF",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "DSF",
    .trocas = {{"GerarNfse", "DSF/GerarNfse203.xml", "GerarNfse", k203},
               {"ConsultarNfsePorRps", "DSF/ConsultarNFSePorRps203.xml", "ConsultarNfsePorRps", k203},
               {"CancelarNfse", "DSF/Cancelar203.xml", "CancelarNfse", k203},
               {"ConsultarNfseFaixa", "DSF/ConsultarNFSePorFaixa203.xml", "ConsultarNfseFaixa", k203}},
    .nota = "77",
}};
INSTANTIATE_TEST_SUITE_P(DSF, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
