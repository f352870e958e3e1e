// The rows of ISSSJP, SpeedGov and MetropolisWeb (nfse/provedores/ISSSJP.cpp, SpeedGov.cpp,
// MetropolisWeb.cpp): ABRASF 1.00 with the header and the message as two escaped parameters.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Builds the table of test rows for three ABRASF 1.00 providers and hands it to the shared
// parameterized suite. A builder per provider fills in what its rows have in common and derives
// the SOAP names and the answer file from its arguments. The lambda beside each row then adds or
// replaces what differs, such as signed elements, message fragments and the values read from the
// answer. The namespace roots below feed both the settings and the expected envelopes, so a
// changed root changes both sides together.
constexpr const char* kRaizSJP = "http://nfe.sjp.pr.gov.br";
constexpr const char* kRaizSpeedGov = "http://speedgov.example/nfse";
constexpr const char* kRaizMetropolis = "http://metropolis.example";

// operacao names the row and its answer file, while soap names the call: "EnviarLote" with
// "RecepcionarLoteRps" gives ISSSJP/EnviarLote.xml, action RecepcionarLoteRpsV3 and body
// nfse_RecepcionarLoteRpsV3.
LinhaProvedor ISSSJP(std::string operacao, std::string soap, std::string raiz, std::string schema) {
  LinhaProvedor l;
  l.nome = "ISSSJP" + operacao;
  l.provedor = "ISSSJP";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = soap + "V3";
  l.tipoConteudo = "text/xml";
  l.corpo = "nfse_" + soap + "V3";
  l.campo = "arg1";
  l.raiz = std::move(raiz);
  l.schema = "GINFES_SJP/" + schema;
  l.resposta = "ISSSJP/" + operacao + ".xml";
  // The escaped version 3 header in arg0; the prefix of the operation element declared.
  l.trechosEnvelope = {"xmlns:nfse=\"" + std::string(kRaizSJP) + "\"",
               "<arg0>&lt;ns2:cabecalho versao=\"3\" xmlns:ns2=\"" + std::string(kRaizSJP) +
                   "/cabecalho_v03.xsd\"&gt;&lt;versaoDados&gt;3&lt;/versaoDados&gt;&lt;/ns2:cabecalho&gt;</arg0><arg1>&lt;"};
  return l;
}

// Sets no schema, so the field keeps the default of LinhaProvedor.
LinhaProvedor SpeedGov(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SpeedGov" + operacao;
  l.provedor = "SpeedGov";
  l.versao = "1.00";
  l.operacao = operacao;
  // The string itself holds two quote characters, the quoted form SOAP 1.1 uses for an empty
  // SOAPAction.
  l.acao = "\"\"";  // an empty action
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "parameters";
  l.raiz = std::move(raiz);
  l.resposta = "SpeedGov/" + operacao + ".xml";
  l.ini = "HomXMLNameSpace=" + std::string(kRaizSpeedGov);
  l.certificadoCliente = false;
  l.trechosEnvelope = {"<header>&lt;p:cabecalho versao=\"1\" xmlns:p=\"" + std::string(kRaizSpeedGov) + "/cabecalho_v1.xsd\"&gt;"};
  return l;
}

LinhaProvedor Metropolis(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "MetropolisWeb" + operacao;
  l.provedor = "MetropolisWeb";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // an empty action
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  // A path, because the message sits one element deeper here:
  // RecepcionarLoteRpsRequest/nfseDadosMsg inside the operation element.
  l.campo = soap + "Request/nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "METROPOLIS/nfse.xsd";
  l.resposta = "MetropolisWeb/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizMetropolis);
  // Independent of signing: the lot and cancellation rows of this provider still list signed
  // elements.
  l.certificadoCliente = false;
  l.trechosEnvelope = {"xmlns:end=\"" + std::string(kRaizMetropolis) + "/\"",
               "<end:" + soap + "><" + soap + "Request><nfseCabecMsg>&lt;cabecalho"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot under its own schema with the RPS prefixed "tipos".
    Com(ISSSJP("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          // The lot number is compared as text, leading zeros included.
          l.trechos = {"<tipos:NumeroLote>0009</tipos:NumeroLote>"};
          l.lido = {{"Protocolo", "SJP-31"}, {"Sucesso", "S"}};
        }),
    Com(ISSSJP("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio",
               "servico_consultar_situacao_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.lido = {{"Situacao", "4"}};
        }),
    Com(ISSSJP("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio", "servico_consultar_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          // The expected text has plain "<" and "&", so the entities of the answer must already be
          // resolved when it is read.
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    // The cancellation goes unsigned.
    Com(ISSSJP("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v03.xsd"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // No other operation: refused before anything is sent.
    Com(ISSSJP("GerarNfse", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          // X001 marks an operation the provider does not have; a setting left out gives X999, as
          // in SpeedGovSemRaiz.
          l.lido = {{"Erros", "X001"}};
        }),
    // The lot prefixed "p", its contents "p1", nothing signed.
    Com(SpeedGov("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<p:EnviarLoteRpsEnvio xmlns:p=\"" + std::string(kRaizSpeedGov) + "/enviar_lote_rps_envio_v1.xsd\"",
                       "<p1:NumeroLote>0009</p1:NumeroLote>"};
          l.lido = {{"Protocolo", "SG-7"}, {"Sucesso", "S"}};
        }),
    Com(SpeedGov("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    // Without the root of its schemas nothing is sent.
    Com(SpeedGov("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          // Replaces the name the builder derives from the operation, which the first SpeedGov row
          // already bears.
          l.nome = "SpeedGovSemRaiz";
          // Drops HomXMLNameSpace, the one setting the builder wrote.
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}};
        }),
    Com(Metropolis("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.lido = {{"Protocolo", "MW-8"}, {"Sucesso", "S"}};
        }),
    // An answer in UTF-8 is read with its accented letters.
    Com(Metropolis("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "MetropolisWebEnviarLoteRecusado";
          // The answer file follows the operation, not the row's name, so renaming the row does
          // not change it.
          l.resposta = "MetropolisWeb/EnviarLoteRecusado.xml";
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          // Saving this source in an encoding other than UTF-8 would change the expected text.
          l.lido = {{"Sucesso", "N"}, {"Erros", "E45"}, {"Erro1", "Município de prestação inválido"}};
        }),
    Com(Metropolis("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(Metropolis("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSSJP, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
