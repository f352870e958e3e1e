// The rows of GovBR (nfse/provedores/GovBR.cpp): ABRASF 1.00 escaped in "tem:xmlEnvio"
// under the default service namespace of a common SOAP toolkit, no client certificate.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor GovBR(std::string operacao, std::string caminho, std::string raiz) {
  LinhaProvedor l;
  l.nome = "GovBR" + operacao;
  l.provedor = "GovBR";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + caminho;
  l.tipoConteudo = "text/xml";
  l.corpo = caminho.substr(caminho.find('/') + 1);
  l.campo = "xmlEnvio";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 with lower-case "id" attributes, under the namespace the layout published.
  l.schema = "FISSLEX/nfse.xsd";
  l.resposta = "GovBR/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:tem=\"http://tempuri.org/\"", "<tem:" + l.corpo + "><tem:xmlEnvio>&lt;"};
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed, the lot not.
    Com(GovBR("EnviarLote", "INFSEGeracao/RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps"};
          l.lido = {{"Protocolo", "GB-4"}, {"Sucesso", "S"}};
        }),
    Com(GovBR("ConsultarSituacao", "INFSEConsultas/ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(GovBR("ConsultarNFSePorRps", "INFSEConsultas/ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Nota1.Rps", "7"}}; }),
    Com(GovBR("Cancelar", "INFSEGeracao/CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(GovBR, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
