// A sale through RLZ 2.03, on a municipality the table gives that version none, without a
// client certificate: one RPS, its note queried by RPS and cancelled, every message valid by
// RLZ's own 2.03 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "RLZ_INFORMATICA/XSDRLZ_INFORMATICA.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "RLZ203Oriximina",
    .provedor = "RLZ",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "RLZ_INFORMATICA",
    .trocas = {{"GerarNfseRequest", "RLZ203/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "RLZ203/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "RLZ203/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "RLZ203/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(RLZ203, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
