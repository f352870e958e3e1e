// A sale through Giss: Santo André on version 2.04, one RPS at a time, its note queried by
// RPS and cancelled, every message valid by the ABRASF 2.04 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kV204 = "abrasf/v2.04/nfse_v2-04.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "GissSantoAndre",
    .provedor = "Giss",
    .versao = "2.04",
    .municipio = 3547809,
    .envio = "Gerar",
    .schemas = "abrasf/v2.04",
    .trocas = {{"GerarNfseRequest", "Giss/GerarNfse.xml", "nfseDadosMsg", kV204},
               {"ConsultarNfsePorRpsRequest", "Giss/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV204},
               {"CancelarNfseRequest", "Giss/Cancelar.xml", "nfseDadosMsg", kV204},
               {"ConsultarNfsePorFaixaRequest", "Giss/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV204}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(Giss, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
