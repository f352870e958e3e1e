// A sale of a company in Arapongas, which the table gives to IPM on its own layout 1.00:
// one RPS posted as the file of a multipart form with the company's login and password,
// its note queried by RPS and cancelled with the reason the service requires. Every request goes to the one address of the
// service, which answers each with the note of the sale's RPS (the note group its answers
// to an issue, a query and a cancellation carry).
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "IPMArapongas",
    .provedor = "IPM",
    .versao = "",
    .municipio = 4101507,
    .envio = "Gerar",
    .trocas = {{"/nfse", "IPM/VendaNota.xml", "f1", ""}},
    .nota = "201",
    .certificadoCliente = false,
    .usuario = "loja",
    .senha = "S&nha<1>",
    .motivo = "Venda desfeita",
}};
INSTANTIATE_TEST_SUITE_P(IPM, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
