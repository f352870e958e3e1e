// The rows of geNFe (nfse/provedores/geNFe.cpp): ABRASF 1.00 escaped in "inputXML" of an
// operation element that declares "urn:NFSE", URN actions, no client certificate.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor geNFe(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "geNFe" + operacao;
  l.provedor = "geNFe";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "urn:NFSE#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "inputXML";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 with lower-case "id" attributes, under the namespace the layout published.
  l.schema = "FISSLEX/nfse.xsd";
  l.resposta = "geNFe/" + operacao + ".xml";
  l.trechosEnvelope = {"<ns1:" + soap + "Request xmlns:ns1=\"urn:NFSE\"><inputXML>&lt;"};
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(geNFe("EnviarLote", "RecepcionarLoteRPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps id=\"Lote_0009\">"};
          l.lido = {{"Protocolo", "GN-3"}, {"Sucesso", "S"}};
        }),
    Com(geNFe("EnviarLote", "RecepcionarLoteRPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "geNFeEnviarLoteRecusado";
          l.resposta = "geNFe/EnviarLoteRecusado.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "RPS ja informado"}};
        }),
    // The situation and RPS queries are signed too; the layout's schema, which has no
    // signature there, checks them before they are signed.
    Com(geNFe("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "FISSLEX";
          l.assinados = {""};
          l.lido = {{"Situacao", "4"}};
        }),
    Com(geNFe("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "FISSLEX";
          l.assinados = {""};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(geNFe("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(geNFe, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
