// Sales through ABase (Caibaté, whose address the table leaves to the installation, with the
// service's root set there) and, on municipalities the table gives them none, ADPM and Citta
// on version 2.03: each sale issued, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kV201 = "abrasf/v2.01/nfse_v2-01.xsd";
const std::string kV203 = "abrasf/v2.03/nfse_v2.0.3.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
    .nome = "ABaseCaibate",
    .provedor = "ABase",
    .versao = "",
    .municipio = 4303301,
    .envio = "Assincrono",
    .schemas = "abrasf/v2.01",
    .trocas = {{"RecepcionarLoteRps", "ABase/EnviarLote.xml", "nfseDadosMsg", kV201},
               {"ConsultaLoteRps", "ABase/ConsultarLote.xml", "nfseDadosMsg", kV201},
               {"ConsultaNfseRps", "ABase/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV201},
               {"CancelaNfse", "ABase/Cancelar.xml", "nfseDadosMsg", kV201}},
    .nota = "501",
    .ini = "HomNameSpace=https://nfse.abase.example",
    .certificadoCliente = false,
},
    {
        .nome = "ADPMOriximina",
        .provedor = "ADPM",
        .versao = "2.03",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.03",
        .trocas = {{"GerarNfseRequest", "ADPM/GerarNfse.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorRpsRequest", "ADPM/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV203},
                   {"CancelarNfseRequest", "ADPM/Cancelar.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorFaixaRequest", "ADPM/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV203}},
        .nota = "201",
    },
    // Its form on the wire has no published schema: the message is validated as the layout
    // writes it, before it is rewritten.
    {
        .nome = "CittaOriximina",
        .provedor = "Citta",
        .versao = "2.03",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.03",
        .trocas = {{"GerarNfseEnvio", "Citta/GerarNfse.xml"},
                   {"ConsultarNfseRpsEnvio", "Citta/ConsultarNFSePorRps.xml"},
                   {"CancelarNfseEnvio", "Citta/Cancelar.xml"},
                   {"ConsultarNfsePorFaixaEnvio", "Citta/ConsultarNFSePorFaixa.xml"}},
        .nota = "601",
    }};
INSTANTIATE_TEST_SUITE_P(ABase, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
