// Sales through fintelISS: Juramento, which the table gives without a version (served as
// 2.00), and 2.02 on a municipality the table gives it none; each sale issued one RPS at a
// time, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kFintel = "FINTEL/nfseV202.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "fintelISSJuramento",
        .provedor = "fintelISS",
        .versao = "",
        .municipio = 3136702,
        .envio = "Gerar",
        .schemas = "FINTEL",
        .trocas = {{"GerarNfse", "fintelISS/GerarNfse.xml", "xml", kFintel},
                   {"ConsultarNfsePorRps", "fintelISS/ConsultarNFSePorRps.xml", "xml", kFintel},
                   {"CancelarNfse", "fintelISS/Cancelar.xml", "xml", kFintel},
                   {"ConsultarNfseFaixa", "fintelISS/ConsultarNFSePorFaixa.xml", "xml", kFintel}},
        .nota = "101",
    },
    // Its list of services has no published schema.
    {
        .nome = "fintelISS202Oriximina",
        .provedor = "fintelISS",
        .versao = "2.02",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "FINTEL",
        .trocas = {{"GerarNfse", "fintelISS/GerarNfse.xml", "xml"},
                   {"ConsultarNfsePorRps", "fintelISS/ConsultarNFSePorRps.xml", "xml"},
                   {"CancelarNfse", "fintelISS/Cancelar.xml", "xml"},
                   {"ConsultarNfseFaixa", "fintelISS/ConsultarNFSePorFaixa.xml", "xml"}},
        .nota = "101",
        .ini = "ProXMLNameSpace=http://www.abrasf.org.br/nfse.xsd",
    }};
INSTANTIATE_TEST_SUITE_P(fintelISS, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
