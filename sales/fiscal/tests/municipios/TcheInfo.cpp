// A sale through TcheInfo 2.04, on a municipality the table gives it none, without a client
// certificate and with the user and password in the header: one RPS, its note queried by
// RPS and cancelled, every message valid by the ABRASF 2.04 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.04/nfse_v2-04.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "TcheInfoOriximina",
    .provedor = "TcheInfo",
    .versao = "2.04",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.04",
    .trocas = {{"NfseWebService.GERARNFSE", "TcheInfo/GerarNfse.xml", "Nfsedadosmsg", kSchema},
               {"NfseWebService.CONSULTARNFSERPS", "TcheInfo/ConsultarNFSePorRps.xml", "Nfsedadosmsg", kSchema},
               {"NfseWebService.CANCELARNFSE", "TcheInfo/Cancelar.xml", "Nfsedadosmsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
    .usuario = "11222333000181",
    .senha = "tk-tche-19",
}};
INSTANTIATE_TEST_SUITE_P(TcheInfo, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
