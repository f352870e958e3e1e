// A sale of a company in Abelardo Luz, which the table gives to Publica: one RPS issued at
// once, the note queried by RPS and cancelled with the reason the installation asks for
// (Publica's cancellation carries one), every message valid by Publica's schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "PUBLICA/schema_nfse_v03.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "PublicaAbelardoLuz",
    .provedor = "Publica",
    .versao = "",
    .municipio = 4200101,
    .envio = "Gerar",
    .schemas = "PUBLICA",
    .trocas = {{"GerarNfse", "Publica/GerarNfse.xml", "XML", kSchema},
               {"ConsultarNfsePorRps", "Publica/VendaConsultarNFSePorRps.xml", "XML", kSchema},
               {"CancelarNfse", "Publica/Cancelar.xml", "XML", kSchema},
               {"ConsultarNfseFaixa", "Publica/ConsultarNFSePorFaixa.xml", "XML", kSchema}},
    .nota = "801",
    .certificadoCliente = false,
    .motivo = "Servico lancado em duplicidade",
}};
INSTANTIATE_TEST_SUITE_P(Publica, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
