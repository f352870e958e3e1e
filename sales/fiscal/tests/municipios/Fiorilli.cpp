// Sales through Fiorilli (a municipality of Rondônia the table gives it, on 2.01) and, on
// a municipality the table gives it none, ISSDigital: each sale issued one RPS at a time,
// its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kFiorilli = "FIORILLI/nfse_v201.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "FiorilliRondonia",
        .provedor = "Fiorilli",
        .versao = "2.01",
        .municipio = 1100023,
        .envio = "Gerar",
        .schemas = "FIORILLI",
        .trocas = {{"gerarNfse", "Fiorilli/GerarNfse.xml", "gerarNfse", kFiorilli},
                   {"consultarNfsePorRps", "Fiorilli/ConsultarNFSePorRps.xml", "consultarNfsePorRps", kFiorilli},
                   {"cancelarNfse", "Fiorilli/Cancelar.xml", "cancelarNfse", kFiorilli},
                   {"consultarNfsePorFaixa", "Fiorilli/ConsultarNFSePorFaixa.xml", "consultarNfsePorFaixa", kFiorilli}},
        .nota = "101",
    },
    // No schema of the service was published.
    {
        .nome = "ISSDigitalOriximina",
        .provedor = "ISSDigital",
        .versao = "2.00",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .trocas = {{"GerarNfse", "ISSDigital/GerarNfse.xml", "xml"},
                   {"ConsultarNfsePorRps", "ISSDigital/ConsultarNFSePorRps.xml", "xml"},
                   {"CancelarNfse", "ISSDigital/Cancelar.xml", "xml"},
                   {"ConsultarNfseFaixa", "ISSDigital/ConsultarNFSePorFaixa.xml", "xml"}},
        .nota = "101",
        .ini = "HomNameSpace=http://issdigital.example/ws",
        .certificadoCliente = false,
    }};
INSTANTIATE_TEST_SUITE_P(Fiorilli, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
