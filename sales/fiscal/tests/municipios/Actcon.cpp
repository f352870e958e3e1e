// A sale through Actcon 2.02, on a municipality the table gives it none (the table names
// no Actcon municipality): issued, its note queried by RPS and cancelled, every message
// valid by the provider's published schema, which the installation keeps in the
// municipality's own folder of the test environment.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "ActconOriximina",
        .provedor = "Actcon",
        .versao = "2.02",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "ACTCON",
        .subpastaSchemas = "1505304/Homologacao",
        .trocas = {{"GerarNfseRequest", "Actcon/GerarNfse.xml", "nfseDadosMsg", "ACTCON/nfse_v202.xsd"},
                   {"ConsultarNfsePorRpsRequest", "Actcon/VendaConsultarNFSePorRps.xml", "nfseDadosMsg",
                    "ACTCON/nfse_v202.xsd"},
                   {"CancelarNfseRequest", "Actcon/Cancelar.xml", "nfseDadosMsg", "ACTCON/nfse_v202.xsd"}},
        .nota = "301",
        .params = "DataEmissao:Date",
        .ini = "HomNameSpace=http://nfse.actcon.example/nfseserv/webservice/servicos\n"
               "HomSoapAction=http://nfse.actcon.example/nfseserv/\n"
               "HomXMLNameSpace=http://nfejf.portalfacil.com.br/nfseserv/schema/nfse_v202.xsd",
    }};
INSTANTIATE_TEST_SUITE_P(Actcon, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
