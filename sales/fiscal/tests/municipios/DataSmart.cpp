// Sales through DataSmart (2.02, on a municipality the table gives it none) and Desenvolve
// (Paragominas, its service's root set by the installation): each sale issued one RPS at a
// time, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kV202 = "abrasf/v2.02/nfse_v2-02.xsd";
const std::string kDesenvolve = "DESENVOLVECIDADE/nfsev203.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "DataSmartOriximina",
        .provedor = "DataSmart",
        .versao = "2.02",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.02",
        .trocas = {{"GerarNfse", "DataSmart/GerarNfse.xml", "GerarNfseEnvio/nfseDadosMsg", kV202},
                   {"ConsultarNfsePorRps", "DataSmart/ConsultarNFSePorRps.xml", "ConsultarNfsePorRpsEnvio/nfseDadosMsg", kV202},
                   {"CancelarNfse", "DataSmart/Cancelar.xml", "CancelarNfseEnvio/nfseDadosMsg", kV202},
                   {"ConsultarNfseFaixa", "DataSmart/ConsultarNFSePorFaixa.xml", "ConsultarNfseFaixaEnvio/nfseDadosMsg", kV202}},
        .nota = "101",
        .certificadoCliente = false,
    },
    {
        .nome = "DesenvolveParagominas",
        .provedor = "Desenvolve",
        .versao = "",
        .municipio = 1505502,
        .envio = "Gerar",
        .schemas = "DESENVOLVECIDADE",
        .trocas = {{"gerarNfseEnvio", "Desenvolve/GerarNfse.xml", "xml", kDesenvolve},
                   {"consultarNfseRpsEnvio", "Desenvolve/ConsultarNFSePorRps.xml", "xml", kDesenvolve},
                   {"cancelarNfseEnvio", "Desenvolve/Cancelar.xml", "xml", kDesenvolve}},
        .nota = "101",
        .ini = "HomNameSpace=http://desenvolve.example/ws",
        .certificadoCliente = false,
    }};
INSTANTIATE_TEST_SUITE_P(DataSmart, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
