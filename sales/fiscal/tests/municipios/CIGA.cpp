// Sales through CIGA and ISSIntel, on version 1.00 in a municipality the table gives to
// neither: each lot sent and read back at the next click, the note queried by RPS and
// cancelled, every message valid by the ABRASF 1.00 form of BHISS's schema they share.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "BHISS/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "CIGAOriximina",
        .provedor = "CIGA",
        .versao = "1.00",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Assincrono",
        .schemas = "BHISS",
        .trocas = {{"RecepcionarLoteRpsRequest", "CIGA/EnviarLote.xml", "nfseDadosMsg", kSchema},
                   {"ConsultarLoteRpsRequest", "CIGA/ConsultarLote.xml", "nfseDadosMsg", kSchema},
                   {"ConsultarNfseRpsRequest", "CIGA/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
                   {"CancelarNfseRequest", "CIGA/Cancelar.xml", "nfseDadosMsg", kSchema},
                   {"ConsultarNfseRequest", "CIGA/ConsultarNFSePorNumero.xml", "nfseDadosMsg", kSchema}},
        .nota = "701",
    },
    {
        .nome = "ISSIntelOriximina",
        .provedor = "ISSIntel",
        .versao = "1.00",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Assincrono",
        .schemas = "BHISS",
        .trocas = {{"RecepcionarLoteRps", "ISSIntel/EnviarLote.xml", "RecepcionarLoteRps", kSchema},
                   {"ConsultarLoteRps", "ISSIntel/ConsultarLote.xml", "ConsultarLoteRps", kSchema},
                   {"ConsultarNfsePorRps", "ISSIntel/ConsultarNFSePorRps.xml", "ConsultarNfsePorRps",
                    kSchema},
                   {"CancelarNfse", "ISSIntel/Cancelar.xml", "CancelarNfse", kSchema},
                   {"ConsultarNfse", "ISSIntel/ConsultarNFSePorNumero.xml", "ConsultarNfse", kSchema}},
        .nota = "701",
        .ini = "HomNameSpace=urn:nfse.issintel.example\nHomSoapAction=urn:nfse.issintel.example#",
    }};
INSTANTIATE_TEST_SUITE_P(CIGA, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
