// A sale of a company in Natal, which the table gives to ISSNatal, and of one in Lauro de
// Freitas, which it gives to MetropolisWeb (the service's root given by the installation):
// the lot sent and read back at the next click, the note queried by RPS and cancelled,
// every message valid by the layout's schema as each service publishes it.
#include "../VendaProvedor.h"

namespace {

const std::string kNatal = "NATALENSE/nfse.xsd", kMetropolis = "METROPOLIS/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSNatalNatal",
    .provedor = "ISSNatal",
    .versao = "",
    .municipio = 2408102,
    .envio = "Assincrono",
    .schemas = "NATALENSE",
    .trocas = {{"RecepcionarLoteRpsRequest", "ISSNatal/EnviarLote.xml", "nfseDadosMsg", kNatal},
               {"ConsultarLoteRpsRequest", "ISSNatal/ConsultarLote.xml", "nfseDadosMsg", kNatal},
               {"ConsultarNfsePorRpsRequest", "ISSNatal/ConsultarNFSePorRps.xml", "nfseDadosMsg", kNatal},
               {"CancelarNfseRequest", "ISSNatal/Cancelar.xml", "nfseDadosMsg", kNatal},
               {"ConsultarNfseRequest", "ISSNatal/ConsultarNFSePorNumero.xml", "nfseDadosMsg", kNatal}},
    .nota = "201",
}, {
    .nome = "MetropolisWebLauroDeFreitas",
    .provedor = "MetropolisWeb",
    .versao = "",
    .municipio = 2919207,
    .envio = "Assincrono",
    .schemas = "METROPOLIS",
    .trocas = {{"RecepcionarLoteRps", "MetropolisWeb/EnviarLote.xml", "RecepcionarLoteRpsRequest/nfseDadosMsg", kMetropolis},
               {"ConsultarLoteRps", "MetropolisWeb/ConsultarLote.xml", "ConsultarLoteRpsRequest/nfseDadosMsg", kMetropolis},
               {"ConsultarNfsePorRps", "MetropolisWeb/ConsultarNFSePorRps.xml", "ConsultarNfsePorRpsRequest/nfseDadosMsg",
                kMetropolis},
               {"CancelarNfse", "MetropolisWeb/Cancelar.xml", "CancelarNfseRequest/nfseDadosMsg", kMetropolis},
               {"ConsultarNfse", "MetropolisWeb/ConsultarNFSePorNumero.xml", "ConsultarNfseRequest/nfseDadosMsg", kMetropolis}},
    .nota = "201",
    .ini = "HomNameSpace=http://metropolis.example",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(ISSNatal, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
