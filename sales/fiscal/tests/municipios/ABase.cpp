// Sales through ABase (Caibaté, whose address the table leaves to the installation, with the
// service's root set there) and, on municipalities the table gives them none, ADPM and Citta
// on version 2.03: each sale issued, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kV201 = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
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
}};
INSTANTIATE_TEST_SUITE_P(ABase, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
