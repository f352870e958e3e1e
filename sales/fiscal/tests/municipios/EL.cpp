// A sale of a company in Porto Velho, which the table gives to EL on its own layout: the
// lot sent inside a session opened with the company's password and closed after it, read
// back at the next click, its note queried by RPS and cancelled. The lot is not checked
// by EL's schema here: the schema requires the issuer's and the taker's e-mail, which the
// sale's RPS does not carry (the provider table's rows check the lot by it).
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ELPortoVelho",
    .provedor = "EL",
    .versao = "",
    .municipio = 1100205,
    .envio = "Assincrono",
    .schemas = "EL",
    .trocas = {{"autenticarContribuinte", "EL/AbrirSessao.xml", "", ""},
               {"EnviarLoteRpsEnvio", "EL/EnviarLote.xml", "arquivo", ""},
               {"finalizarSessao", "EL/FecharSessao.xml", "", ""},
               {"ConsultarLoteRpsEnvio", "EL/ConsultarLote.xml", "", ""},
               {"ConsultarNfseRpsEnvio", "EL/ConsultarNFSePorRps.xml", "", ""},
               {"ConsultarNfseEnvio", "EL/ConsultarNFSePorNumero.xml", "", ""},
               {"CancelarNfseEnvio", "EL/VendaCancelar.xml", "", ""}},
    .nota = "201",
    .certificadoCliente = false,
    .usuario = "loja",
    .senha = "S&nha<1>",
}};
INSTANTIATE_TEST_SUITE_P(EL, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
