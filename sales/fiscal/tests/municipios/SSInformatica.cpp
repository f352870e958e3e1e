// A sale through SSInformatica 2.03, on a municipality the table gives it none, a
// UsernameToken of its own in every call: one RPS, its note queried by RPS and cancelled,
// every message valid by the ABRASF 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.03/nfse_v2.0.3.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SSInformaticaOriximina",
    .provedor = "SSInformatica",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.03",
    .trocas = {{"GerarNfseRequest", "SSInformatica/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "SSInformatica/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "SSInformatica/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .usuario = "ss.user",
}};
INSTANTIATE_TEST_SUITE_P(SSInformatica, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
