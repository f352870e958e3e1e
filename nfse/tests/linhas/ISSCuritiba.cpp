// The rows of ISSCuritiba and ISSIntel (nfse/provedores/ISSCuritiba.cpp, ISSIntel.cpp):
// ABRASF 1.00 with the signed message itself in each operation element.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizCuritiba = "https://iss.curitiba.example";
constexpr const char* kNsIntel = "urn:nfse.issintel.example";

LinhaProvedor ISSCuritiba(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSCuritiba" + operacao;
  l.provedor = "ISSCuritiba";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kRaizCuritiba) + "/" + elemento;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = elemento;
  l.campo = elemento;
  l.raiz = std::move(raiz);
  l.resposta = "ISSCuritiba/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizCuritiba);
  return l;
}

LinhaProvedor ISSIntel(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSIntel" + operacao;
  l.provedor = "ISSIntel";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kNsIntel) + "#" + elemento;
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = elemento;
  l.raiz = std::move(raiz);
  // ABRASF 1.00 in its namespace as the services use it (the copy BHISS publishes).
  l.schema = "BHISS/nfse.xsd";
  l.resposta = "ISSIntel/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kNsIntel) + "\nHomSoapAction=" + kNsIntel + "#";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // SOAP 1.2: the action in the content type; the operation element declares the
    // service's root and holds the lot, signed on its lowercase "id".
    Com(ISSCuritiba("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio xmlns=\"" + std::string(kRaizCuritiba) + "/iss/nfse.xsd\"><LoteRps id=\"Lote_0009\">"};
          l.lido = {{"Protocolo", "CW-1"}, {"Sucesso", "S"}};
        }),
    Com(ISSCuritiba("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.lido = {{"Situacao", "4"}};
        }),
    Com(ISSIntel("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.lido = {{"Protocolo", "IN-3"}, {"Sucesso", "S"}};
        }),
    // Without an action root in the table the action is the operation's bare name.
    Com(ISSIntel("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSIntelEnviarLoteSemSoapAction";
          l.ini = "HomNameSpace=" + std::string(kNsIntel);
          l.acao = "RecepcionarLoteRps";
          l.assinados = {"LoteRps"};
          l.lido = {{"Protocolo", "IN-3"}};
        }),
    // A message with its elements in lower case: one error, from the second reading.
    Com(ISSIntel("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSIntelEnviarLoteMensagemMinuscula";
          l.resposta = "ISSIntel/EnviarLoteRecusado.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "RPS já informado"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSCuritiba, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
