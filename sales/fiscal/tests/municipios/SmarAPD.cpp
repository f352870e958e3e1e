// A sale through SmarAPD 2.04 on a municipality the table gives SmarAPD's own layout: one
// RPS, its note queried by RPS and cancelled, every message valid by SmarAPD's own 2.04
// schema. The own layout has no sale: it offers no query of a note by its RPS or number.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "SMARAPD/nfse_v2-04.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SmarAPD204Cariacica",
    .provedor = "SmarAPD",
    .versao = "2.04",
    .municipio = 3201308,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "SMARAPD",
    .trocas = {{"GerarNfseRequest", "SmarAPD204/VendaGerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "SmarAPD204/VendaConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "SmarAPD204/VendaCancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "SmarAPD204/VendaConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .ini = "HomNameSpace=http://nfse.abrasf.smarapd.example\nProNameSpace=http://nfse.abrasf.smarapd.example",
}};
INSTANTIATE_TEST_SUITE_P(SmarAPD, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
