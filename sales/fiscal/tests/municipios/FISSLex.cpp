// Sales through FISSLex and Horus, on the first layout in a municipality the test gives each
// (the table gives them none): the lot sent and read back at the next click, the note
// queried by RPS and cancelled. FISSLex's queries go without their root, so they are
// validated by the installation before they are sent and not checked as sent.
#include "../VendaProvedor.h"

namespace {

const std::string kFISSLex = "FISSLEX/nfse.xsd", kBHISS = "BHISS/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "FISSLexOriximina",
        .provedor = "FISSLex",
        .versao = "1.00",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Assincrono",
        .schemas = "FISSLEX",
        .trocas = {{"WS_RecepcionarLoteRps.Execute", "FISSLex/EnviarLote.xml", "Enviarloterpsenvio", kFISSLex},
                   {"WS_ConsultaLoteRps.Execute", "FISSLex/ConsultarLoteVenda.xml", "", ""},
                   {"WS_ConsultaNfsePorRps.Execute", "FISSLex/ConsultarNFSePorRps.xml", "", ""},
                   {"WS_CancelarNfse.Execute", "FISSLex/Cancelar.xml", "Cancelarnfseenvio", kFISSLex},
                   {"WS_ConsultaNfse.Execute", "FISSLex/ConsultarNFSePorNumero.xml", "", ""}},
        .nota = "201",
    },
    {
        .nome = "HorusOriximina",
        .provedor = "Horus",
        .versao = "1.00",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Assincrono",
        .schemas = "BHISS",
        .trocas = {{"EnviarLoteRpsEnvio", "Horus/EnviarLote.xml", "xml", kBHISS},
                   {"ConsultarLoteRpsEnvio", "Horus/ConsultarLote.xml", "xml", kBHISS},
                   {"ConsultarNfseRpsEnvio", "Horus/ConsultarNFSePorRps.xml", "xml", kBHISS},
                   {"CancelarNfseEnvio", "Horus/Cancelar.xml", "xml", kBHISS},
                   {"ConsultarNfseEnvio", "Horus/ConsultarNFSePorNumero.xml", "xml", kBHISS}},
        .nota = "201",
        .ini = "HomNameSpace=horus.example",
    },
};
INSTANTIATE_TEST_SUITE_P(FISSLex, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
