// Sales through Etherium on 2.03 and 2.04 (on a municipality the table gives it none): each
// sale issued one RPS at a time, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

// The schema's file name writes the version with dots here but as v2-04 in the next constant, so
// neither path can be made from the other by swapping the number. Its folder repeats the row's
// .schemas value.
const std::string kV203 = "abrasf/v2.03/nfse_v2.0.3.xsd";
const std::string kV204 = "abrasf/v2.04/nfse_v2-04.xsd";

// The rows share municipality and flow but not the wire format: 2.03 names nfseDadosMsg in its
// exchanges and ConsultarNfsePorFaixa for the range query, while 2.04 names xml and
// ConsultarNfseFaixa and adds HomNameSpace through .ini. Designated initializers must follow the
// declaration order of LinhaVenda's fields.
const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "Etherium203Oriximina",
        .provedor = "Etherium",
        .versao = "2.03",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.03",
        .trocas = {{"GerarNfse", "Etherium/GerarNfse.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorRps", "Etherium/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV203},
                   {"CancelarNfse", "Etherium/Cancelar.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorFaixa", "Etherium/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV203}},
        .nota = "101",
    },
    {
        .nome = "Etherium204Oriximina",
        .provedor = "Etherium",
        .versao = "2.04",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.04",
        .trocas = {{"GerarNfse", "Etherium204/GerarNfse.xml", "xml", kV204},
                   {"ConsultarNfsePorRps", "Etherium204/ConsultarNFSePorRps.xml", "xml", kV204},
                   {"CancelarNfse", "Etherium204/Cancelar.xml", "xml", kV204},
                   {"ConsultarNfseFaixa", "Etherium204/ConsultarNFSePorFaixa.xml", "xml", kV204}},
        .nota = "101",
        .ini = "HomNameSpace=http://etherium.example/ws",
    }};
// Each row becomes one parameter, so every VendaPorProvedor test runs twice here. GoogleTest needs
// the names NomeDaVenda returns to be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Etherium, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
