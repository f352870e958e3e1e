// The rows of Siam 2.00 (nfse/provedores/Siam.cpp): a generic SOAP service that takes the
// message alone, escaped in "tem:param", in the Siam namespace the municipality table
// gives; the synchronous lot, the lot query and the cancellation.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNamespaces = "ProXMLNameSpace=https://siam.municipio.test/siam/nfse.xsd\n"
                                    "HomXMLNameSpace=https://siam.municipio.test/siam/nfse.xsd";

LinhaProvedor Siam(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Siam" + operacao;
  l.provedor = "Siam";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/INfse/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "param";
  l.raiz = std::move(raiz);
  l.resposta = "Siam/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.ini = kNamespaces;
  return l;
}

LinhaProvedor Lote() {
  return Com(Siam("EnviarLoteSincrono", "EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoEnvio"),
             [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SiamResposta" + arquivo;
    l.resposta = "Siam/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Notas", "2"}, {"Nota1", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The message in the Siam namespace is the wrapper's only content: no header element,
    // no SOAP header.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<EnviarLoteRpsSincronoEnvio xmlns=\"https://siam.municipio.test/siam/nfse.xsd\">"};
          l.trechosEnvelope = {"xmlns:tem=\"http://tempuri.org/\"><soapenv:Header/><soapenv:Body>"
                               "<tem:EnviarLoteRpsSincronoEnvio><tem:param>&lt;EnviarLoteRpsSincronoEnvio"};
        }),
    Com(Siam("ConsultarLote", "ConsultarLoteRpsEnvio", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Siam("Cancelar", "CancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // A municipality without the Siam namespace is refused before anything is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SiamSemNamespace";
          l.ini = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The services the Siam service lacks.
    Com(Siam("EnviarLote", "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    Com(Siam("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X999"),
};

INSTANTIATE_TEST_SUITE_P(Siam, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
