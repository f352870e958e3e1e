// Sales through AEG (on a municipality the table gives it none) and Asten (Pelotas, whose
// address the table leaves to the installation), version 2.02: each sale issued one RPS
// at a time, its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

const std::string kAsten = "AVMB_ASTEN/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {
    // The messages go rebuilt under their method's root, which no schema publishes: the
    // installation validates them as the layout writes them.
    {
        .nome = "AEGOriximina",
        .provedor = "AEG",
        .versao = "2.02",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.02",
        .trocas = {{"GerarNfse", "AEG/GerarNfse.xml", "nfseDadosMsg"},
                   {"ConsultarNfsePorRps", "AEG/ConsultarNFSePorRps.xml", "nfseDadosMsg"},
                   {"CancelarNfse", "AEG/Cancelar.xml", "nfseDadosMsg"},
                   {"ConsultarNfsePorFaixa", "AEG/ConsultarNFSePorFaixa.xml", "nfseDadosMsg"}},
        .nota = "101",
        .certificadoCliente = false,
    },
    // The cancellation carries the token where the schema has none: validated without it.
    {
        .nome = "AstenPelotas",
        .provedor = "Asten",
        .versao = "",
        .municipio = 4314407,
        .envio = "Gerar",
        .schemas = "AVMB_ASTEN",
        .trocas = {{"GerarNfse", "Asten/GerarNfse.xml", "parameters/nfseDadosMsg", kAsten},
                   {"ConsultarNfsePorRps", "Asten/ConsultarNFSePorRps.xml", "parameters/nfseDadosMsg", kAsten},
                   {"CancelarNfse", "Asten/Cancelar.xml", "parameters/nfseDadosMsg"},
                   {"ConsultarNfsePorFaixa", "Asten/ConsultarNFSePorFaixa.xml", "parameters/nfseDadosMsg", kAsten}},
        .nota = "101",
        .certificadoCliente = false,
        .usuario = "chave-asten-1",
    }};
INSTANTIATE_TEST_SUITE_P(AEG, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
