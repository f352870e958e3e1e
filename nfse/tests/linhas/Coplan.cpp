// The rows of Coplan, DeISS, Digifred and eReceita (nfse/provedores/Coplan.cpp, DeISS.cpp,
// Digifred.cpp, eReceita.cpp): ABRASF v2 services that take the header and the message as
// the two texts nfseCabecMsg and nfseDadosMsg of one operation element.
#include "nfse/tests/TabelaProvedores.h"

#include <fstream>

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse_teste {
namespace {

// Builds the base row of a Coplan operation for the test environment. With "GERARNFSE" and
// "Gerarnfserequest" the action ends in "ANFSE_WEB_SERVICE.GERARNFSE", the body element is
// "nfse_web_service.GERARNFSE" and the message is found at "Gerarnfserequest/nfseDadosMsg", one
// level below the request element.
LinhaProvedor Coplan(std::string operacao, std::string codigo, std::string pedido, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Coplan" + operacao;
  l.provedor = "Coplan";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = "Tributarioaction/ANFSE_WEB_SERVICE." + codigo;
  l.tipoConteudo = "text/xml";
  l.corpo = "nfse_web_service." + codigo;
  l.campo = pedido + "/nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  // Named after the operation, not the row, so the production variant of EnviarLote uses the same
  // answer without setting it.
  l.resposta = "Coplan/" + operacao + ".xml";
  // The message travels as it is, in a CDATA section; the second namespace is the test
  // environment's.
  l.trechosEnvelope = {"xmlns:trib=\"Tributario\"", "xmlns:trib1=\"TributarioGx16New\"",
                       "<trib1:nfseCabecMsg><![CDATA[<cabecalho versao=\"2.01\"", "<trib1:nfseDadosMsg><![CDATA[<"};
  return l;
}

// DeISS, Digifred and eReceita: the escaped texts in "<prefix>...Request".
LinhaProvedor Escapada(std::string provedor, std::string versao, std::string operacao, std::string acao,
                       std::string corpo, std::string raiz) {
  // Common base for three providers whose header and message travel as escaped text. The
  // provider's name serves as row prefix and as folder of the answers: "DeISS" and "Cancelar" give
  // the row DeISSCancelar and the file DeISS/Cancelar.xml.
  LinhaProvedor l;
  l.nome = provedor + operacao;
  l.provedor = provedor;
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = std::move(acao);
  l.tipoConteudo = "text/xml";
  l.corpo = std::move(corpo);
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = provedor + "/" + operacao + ".xml";
  // Reads l.versao because the parameter versao was moved from above. The "<" of the header is
  // expected escaped while its quotes stay as they are.
  l.trechosEnvelope = {"&lt;cabecalho versao=\"" + l.versao + "\""};
  return l;
}

// Both environments are configured at once, so a row changes environment through producao alone.
// The action roots end in "#", and the operation's name follows it directly.
constexpr const char* kIniDeISS =
    "HomNameSpace=http://hom.deiss.example/ws\nHomSoapAction=http://hom.deiss.example/ws#\n"
    "ProNameSpace=http://deiss.example/ws\nProSoapAction=http://deiss.example/ws#";

// Expects the test environment's action and namespace. A production row therefore has to replace
// acao and trechosEnvelope as well as set producao.
LinhaProvedor DeISS(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l = Escapada("DeISS", "2.03", operacao, "http://hom.deiss.example/ws#" + soap, soap + "Request",
                             std::move(raiz));
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.ini = kIniDeISS;
  // Added to the list so that the check of the escaped header made by Escapada stays in force.
  l.trechosEnvelope.push_back("xmlns:tns=\"http://hom.deiss.example/ws\"");
  return l;
}

// Action and namespace are fixed here, so unlike DeISS and eReceita this row needs no ini text.
LinhaProvedor Digifred(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l =
      Escapada("Digifred", "2.00", operacao, "http://nfse.abrasf.org.br/" + soap, soap + "Request", std::move(raiz));
  // No 2.00 schema was published: its messages are those of 2.01.
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.trechosEnvelope.push_back("xmlns:ns2=\"http://nfse.abrasf.org.br\"");
  return l;
}

// These action roots have no separator at the end. The expected action has a "/" before the
// operation, and the expected namespace is HomNameSpace with a path added, so both are completed
// from the configured values.
constexpr const char* kIniReceita =
    "HomNameSpace=https://hom.ereceita.example\nHomSoapAction=https://hom.ereceita.example/acao\n"
    "ProNameSpace=https://ereceita.example\nProSoapAction=https://ereceita.example/acao";

LinhaProvedor eReceita(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l = Escapada("eReceita", "2.02", operacao, "https://hom.ereceita.example/acao/" + soap,
                             soap + "Request", std::move(raiz));
  l.schema = "E_RECEITA/nfse_v2-02.xsd";
  l.ini = kIniReceita;
  // Agrees with UseCertificateHTTP, which the last test of this file expects to be false for an
  // eReceita municipality.
  l.certificadoCliente = false;
  l.trechosEnvelope.push_back("xmlns:nfs=\"https://hom.ereceita.example/soap/NfseWebService\"");
  return l;
}

// Each entry begins from a new base row, so signatures and other expectations have to be repeated
// in every variant of an operation.
const std::vector<LinhaProvedor> kLinhas = {
    Com(Coplan("EnviarLote", "RECEPCIONARLOTERPS", "Recepcionarloterpsrequest", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // In order, one signature for each of the two RPS and then one for the lot around them.
          // GerarNfse below sends a single RPS without a lot and so expects one.
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // Items unformatted, the taxes always written, no party for an ISS not retained.
          l.trechos = {"<ItemListaServico>1401</ItemListaServico>", "<ValorCofins>0.00</ValorCofins>",
                       "<DescontoCondicionado>0.00</DescontoCondicionado>"};
          l.lido = {{"Protocolo", "CP-5"}, {"Sucesso", "S"}};
        }),
    Com(Coplan("EnviarLote", "RECEPCIONARLOTERPS", "Recepcionarloterpsrequest", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CoplanEnviarLoteProducao";
          l.producao = true;
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // Replaces the base list instead of adding to it, since that list asks for the test
          // environment's namespace, which a production envelope does not carry.
          l.trechosEnvelope = {"xmlns:trib1=\"Tributario_PRODUCAO_FULL\""};
          l.lido = {{"Protocolo", "CP-5"}};
        }),
    Com(Coplan("GerarNfse", "GERARNFSE", "Gerarnfserequest", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          // The description comes back as plain text, with "<", ">" and "&" no longer escaped.
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(Coplan("Cancelar", "CANCELARNFSE", "Cancelarnfserequest", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),

    Com(DeISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // OutrasRetencoes is written even at zero. ValorIss is the element that the Params
          // setting tested further down can suppress.
          l.trechos = {"<ValorIss>", "<OutrasRetencoes>0.00</OutrasRetencoes>"};
          l.lido = {{"Protocolo", "DE-4"}, {"Sucesso", "S"}};
        }),
    // In production the namespace and the action root are production's.
    Com(DeISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DeISSEnviarLoteProducao";
          l.producao = true;
          // Taken from ProSoapAction and ProNameSpace of the same ini text. A mix of the two
          // environments would fail on this line or the next.
          l.acao = "http://deiss.example/ws#RecepcionarLoteRps";
          l.trechosEnvelope = {"xmlns:tns=\"http://deiss.example/ws\""};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Protocolo", "DE-4"}};
        }),
    // Without the action root of its environment nothing is sent, and the text names it.
    Com(DeISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DeISSSemSoapAction";
          // The namespace is kept and only the action root is missing, so the refusal can be put
          // down to HomSoapAction, the key the message must name.
          l.ini = "HomNameSpace=http://hom.deiss.example/ws";
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município 3501905 não tem a ação SOAP do serviço: falta a configuração "
                              "HomSoapAction na tabela de municípios."}};
        }),
    Com(DeISS("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>"};
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),

    Com(Digifred("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // Issue and competence with their time, which the 2.01 schema does not take.
          l.schema.clear();
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // These times are the reason the lot rows clear the schema. The range query and the
          // cancellation keep the one set in Digifred().
          l.trechos = {"<DataEmissao>2024-03-05T10:00:00</DataEmissao>", "<Competencia>2024-03-05T00:00:00</Competencia>"};
          l.lido = {{"Protocolo", "DG-2"}, {"Sucesso", "S"}};
        }),
    Com(Digifred("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DigifredEnviarLoteRecusado";
          l.schema.clear();
          l.resposta = "Digifred/EnviarLoteErro.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // A well-formed refusal keeps the service's code and text, unlike the unreadable answers
          // below, which all end in X999.
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "RPS já informado"}};
        }),
    // An empty body, an HTML page or an answer cut short is an error, never a success.
    Com(Digifred("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DigifredEnviarLoteVazio";
          l.schema.clear();
          l.resposta = "Digifred/Vazio.xml";
          // The request itself is sound and is sent, so its three signatures are still expected;
          // only the answer is bad.
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Digifred("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DigifredEnviarLoteHtml";
          l.schema.clear();
          l.resposta = "Digifred/Html.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Digifred("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DigifredEnviarLoteCortada";
          l.schema.clear();
          l.resposta = "Digifred/Cortada.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Digifred("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal>"};
          l.lido = {{"Nota1", "101"}};
        }),
    Com(Digifred("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),

    Com(eReceita("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // The service item is written with its point, 14.01, where Coplan writes 1401 for the
          // same field.
          l.trechos = {"<ItemListaServico>14.01</ItemListaServico>", "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "ER-6"}, {"Sucesso", "S"}};
        }),
    // Its range query under names of its own.
    Com(eReceita("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Nota1", "101"}}; }),
    Com(eReceita("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The queries of the services rendered and taken, which it does not offer, are
    // refused before anything is sent.
    Com(eReceita("ConsultarServicoPrestado", "", ""),
        [](LinhaProvedor& l) {
          // The empty SOAP name and root passed to eReceita() do no harm: the row is refused with
          // X001 before any envelope is needed.
          l.recusado = true;
          l.lido = {{"Erros", "X001"}, {"Sucesso", "N"}};
        }),
    Com(eReceita("ConsultarServicoTomado", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}, {"Sucesso", "N"}};
        }),
};

// The suite is shared with other files and each instantiation needs its own prefix. This one
// covers all four providers, whose names already begin the row names.
INSTANTIATE_TEST_SUITE_P(Coplan, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The RPS a provider writes for the installation's municipality `codigo`, whose ISS is
// retained when `retido`, with the party responsible for the retention set.
std::string RpsEscrito(int codigo, bool retido) {
  // The caller must have created an Instalacao first, and written its municipality table if it
  // needs one, because setting the code below is what selects the provider.
  nfse::TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(codigo);
  EXPECT_NE(c.Provider(), nullptr) << codigo;
  // ASSERT macros cannot be used in a function that returns a value, hence the EXPECT and this
  // early return. An empty text would satisfy a check that a tag is absent, but the failure has
  // been recorded by then.
  if (!c.Provider()) return "";
  auto& n = c.NotasFiscais().New().NFSe;
  // Fills the whole note first, so the retention fields set next are not overwritten.
  PreencherRps(n, "7");
  n.Servico.Valores.IssRetido = retido ? nfse::stRetencao : nfse::stNormal;
  // Set in both cases, which leaves IssRetido as the only difference between the two texts.
  n.Servico.ResponsavelRetencao = nfse::rtTomador;
  return c.NotasFiscais().Items(0).GerarXML();
}

// A Coplan municipality of the program's table writes the party responsible for the
// retention only for a retained ISS.
TEST(CoplanNaTabela, ResponsavelPelaRetencaoSoComIssRetido) {
  fiscal_teste::Instalacao inst;
  // No table is written into this installation, so 5102637 is looked up in the program's own. The
  // taker, rtTomador, is written as 1.
  EXPECT_NE(RpsEscrito(5102637, true).find("<ResponsavelRetencao>1</ResponsavelRetencao>"), std::string::npos);
  // Searches for the bare name, so an empty or differently filled element would also fail.
  EXPECT_EQ(RpsEscrito(5102637, false).find("ResponsavelRetencao"), std::string::npos);
}

// DeISS writes the ISS value always, or never when its Params say so.
TEST(DeISSParams, NaoGerarTagValorIss) {
  for (const std::string params : {"", "NaoGerarTag:ValorIss"}) {
    // A new installation on each pass gives every Params value a table of its own.
    fiscal_teste::Instalacao inst;
    std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
        << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=DeISS\nVersao=2.03\nParams=" << params << "\n";
    const std::string rps = RpsEscrito(3501905, false);
    // Compares two truth values: with empty Params the tag must be found, with
    // NaoGerarTag:ValorIss it must not. One line thus covers both directions.
    EXPECT_EQ(rps.find("<ValorIss>") != std::string::npos, params.empty()) << params << "\n" << rps;
  }
}

// The table's eReceita municipalities reach the class, which declares the rendered and
// taken queries not offered.
TEST(eReceitaNaTabela, ConsultasDeServicosNaoOferecidas) {
  fiscal_teste::Instalacao inst;
  nfse::TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(3132909);
  ASSERT_NE(c.Provider(), nullptr);
  // Read only after the municipality is set, since the services on offer are declared by the
  // provider chosen there.
  const auto& s = c.Configuracoes().Geral().ServicosDisponibilizados;
  // A service that is offered is checked too, so flags that were simply all false would not pass.
  EXPECT_TRUE(s.ConsultarFaixaNfse);
  EXPECT_FALSE(s.ConsultarServicoPrestado);
  EXPECT_FALSE(s.ConsultarServicoTomado);
  EXPECT_FALSE(c.Provider()->ConfigGeral().UseCertificateHTTP);
}

}  // namespace
}  // namespace nfse_teste
