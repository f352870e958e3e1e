// Sales of a company in Barcarena, which the table gives to ISSNet 1.00: the lot sent and
// read back at the next click, the note queried by RPS and cancelled, every message valid
// by the ISSNet schemas.
#include "../VendaProvedor.h"

namespace {

std::string Schema(const char* arquivo) { return std::string("ISSNET/") + arquivo; }

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSNetBarcarena",
    .provedor = "ISSNet",
    .versao = "",
    .municipio = 1501303,
    .envio = "Assincrono",
    .schemas = "ISSNET",
    .trocas = {{"RecepcionarLoteRps", "ISSNet/EnviarLote.xml", "xml", Schema("servico_enviar_lote_rps_envio.xsd")},
               {"ConsultarLoteRps", "ISSNet/ConsultarLote.xml", "xml", Schema("servico_consultar_lote_rps_envio.xsd")},
               {"ConsultarNFSePorRPS", "ISSNet/ConsultarNFSePorRps.xml", "xml", Schema("servico_consultar_nfse_rps_envio.xsd")},
               {"CancelarNfse", "ISSNet/Cancelar.xml", "xml", Schema("servico_cancelar_nfse_envio.xsd")},
               {"ConsultarNfse", "ISSNet/ConsultarNFSePorNumero.xml", "xml", Schema("servico_consultar_nfse_envio.xsd")}},
    .nota = "301",
}};
INSTANTIATE_TEST_SUITE_P(ISSNet, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace

namespace {

// Version 2.04 serves no municipality of the table: a company in Oriximiná set to it.
std::string Schema204() { return "ISSNET/nfse_v2-04.xsd"; }

const vendas_teste::LinhaVenda kVendas204[] = {{
    .nome = "ISSNet204Oriximina",
    .provedor = "ISSNet",
    .versao = "2.04",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "ISSNET",
    .trocas = {{"GerarNfse", "ISSNet204/GerarNfse.xml", "nfseDadosMsg", Schema204()},
               {"ConsultarNfsePorRps", "ISSNet204/ConsultarNFSePorRps.xml", "nfseDadosMsg", Schema204()},
               {"ConsultarNfsePorFaixa", "ISSNet204/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", Schema204()},
               {"CancelarNfse", "ISSNet204/Cancelar.xml", "nfseDadosMsg", Schema204()}},
    .nota = "201",
}};
INSTANTIATE_TEST_SUITE_P(ISSNet204, VendaPorProvedor, testing::ValuesIn(kVendas204), vendas_teste::NomeDaVenda);

}  // namespace
