// Sales through Coplan (a municipality of Mato Grosso the table gives it, on 2.01),
// Digifred (Ibirubá, 2.00), eReceita (2.02, its roots set by the installation) and, on a
// municipality the table gives it none, DeISS on 2.03: each sale issued one RPS at a time,
// its note queried by RPS and cancelled.
#include "../VendaProvedor.h"

namespace {

// Strings defined at namespace scope in one source file are built in the order they stand, so the
// schema paths have to stay above kVendas, which reads them while it is built. Coplan's four
// messages name this one, Digifred's all but its GerarNfse.
const std::string kV201 = "abrasf/v2.01/nfse_v2-01.xsd";
// Only the DeISS row uses it. The file name writes its version with dots where the 2.01 one has a
// hyphen, so a path can't be made from the other by changing the number.
const std::string kV203 = "abrasf/v2.03/nfse_v2.0.3.xsd";
const std::string kReceita = "E_RECEITA/nfse_v2-02.xsd";

// Designated initialisers must follow the order in which LinhaVenda declares its fields, and a
// field left out takes its default. An empty versao goes with a municipality the table gives the
// provider; DeISS, which has none there, names 2.03 itself and sets tabela to false. Coplan's
// messages sit one level deeper than the others', as in Gerarnfserequest/nfseDadosMsg.
const vendas_teste::LinhaVenda kVendas[] = {
    {
        .nome = "CoplanMatoGrosso",
        .provedor = "Coplan",
        .versao = "",
        .municipio = 5102637,
        .envio = "Gerar",
        .schemas = "abrasf/v2.01",
        .trocas = {{"nfse_web_service.GERARNFSE", "Coplan/GerarNfse.xml", "Gerarnfserequest/nfseDadosMsg", kV201},
                   {"nfse_web_service.CONSULTARNFSEPORRPS", "Coplan/ConsultarNFSePorRps.xml",
                    "Consultarnfseporrpsrequest/nfseDadosMsg", kV201},
                   {"nfse_web_service.CANCELARNFSE", "Coplan/Cancelar.xml", "Cancelarnfserequest/nfseDadosMsg", kV201},
                   {"nfse_web_service.CONSULTARNFSEFAIXA", "Coplan/ConsultarNFSePorFaixa.xml",
                    "Consultarnfseporfaixarequest/nfseDadosMsg", kV201}},
        .nota = "101",
    },
    {
        .nome = "DeISSOriximina",
        .provedor = "DeISS",
        .versao = "2.03",
        .municipio = 1505304,
        .tabela = false,
        .envio = "Gerar",
        .schemas = "abrasf/v2.03",
        .trocas = {{"GerarNfseRequest", "DeISS/GerarNfse.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorRpsRequest", "DeISS/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV203},
                   {"CancelarNfseRequest", "DeISS/Cancelar.xml", "nfseDadosMsg", kV203},
                   {"ConsultarNfsePorFaixaRequest", "DeISS/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV203}},
        .nota = "101",
        .ini = "HomNameSpace=http://hom.deiss.example/ws\nHomSoapAction=http://hom.deiss.example/ws#",
    },
    // Its RPS's dates carry their time, which the 2.01 schema does not take.
    {
        .nome = "DigifredIbiruba",
        .provedor = "Digifred",
        .versao = "",
        .municipio = 4310009,
        .envio = "Gerar",
        .schemas = "abrasf/v2.01",
        .trocas = {{"GerarNfseRequest", "Digifred/GerarNfse.xml", "nfseDadosMsg"},
                   {"ConsultarNfsePorRpsRequest", "Digifred/ConsultarNFSePorRps.xml", "nfseDadosMsg", kV201},
                   {"CancelarNfseRequest", "Digifred/Cancelar.xml", "nfseDadosMsg", kV201},
                   {"ConsultarNfsePorFaixaRequest", "Digifred/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kV201}},
        .nota = "101",
    },
    {
        .nome = "eReceitaMinas",
        .provedor = "eReceita",
        .versao = "",
        .municipio = 3132909,
        .envio = "Gerar",
        .schemas = "E_RECEITA",
        .trocas = {{"GerarNfseRequest", "eReceita/GerarNfse.xml", "nfseDadosMsg", kReceita},
                   {"ConsultarNfsePorRpsRequest", "eReceita/ConsultarNFSePorRps.xml", "nfseDadosMsg", kReceita},
                   {"CancelarNfseRequest", "eReceita/Cancelar.xml", "nfseDadosMsg", kReceita},
                   {"ConsultarNfseFaixaRequest", "eReceita/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kReceita}},
        .nota = "101",
        .ini = "HomNameSpace=https://hom.ereceita.example\nHomSoapAction=https://hom.ereceita.example/acao",
        .certificadoCliente = false,
    }};
INSTANTIATE_TEST_SUITE_P(Coplan, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
