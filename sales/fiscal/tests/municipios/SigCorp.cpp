// A sale through SigCorp in Ipatinga, a municipality of the built-in table (which names
// no version: the 2.03 service), without a client certificate: one RPS, its note queried by
// RPS and cancelled, every message valid by the ABRASF 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.03/nfse_v2.0.3.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SigCorpIpatinga",
    .provedor = "SigCorp",
    .versao = "",
    .municipio = 3131307,
    .envio = "Gerar",
    .schemas = "abrasf/v2.03",
    .trocas = {{"GerarNfse", "SigCorp/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRps", "SigCorp/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelaNota", "SigCorp/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(SigCorp, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
