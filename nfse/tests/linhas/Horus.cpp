// The rows of Horus (nfse/provedores/Horus.cpp): ABRASF 1.00 escaped in "xml" under an
// address made of the city's alias and the service's domain.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// In homologation the alias is "teste", whatever the Params say.
constexpr const char* kUri = "http://teste.horus.example/service?wsdl";

LinhaProvedor Horus(std::string operacao, std::string mensagem) {
  LinhaProvedor l;
  l.nome = "Horus" + operacao;
  l.provedor = "Horus";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kUri) + "#" + mensagem;
  l.tipoConteudo = "text/xml";
  l.corpo = mensagem;
  l.campo = "xml";
  l.raiz = std::move(mensagem);
  // ABRASF 1.00 in its namespace as the services use it (the copy BHISS publishes).
  l.schema = "BHISS/nfse.xsd";
  l.resposta = "Horus/" + operacao + ".xml";
  l.ini = "HomNameSpace=horus.example";
  l.params = "AliasCidade:amparo";
  l.trechosEnvelope = {"xmlns:ser=\"" + std::string(kUri) + "\""};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Horus("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"1.00\">"};
          l.lido = {{"Protocolo", "HR-5"}, {"Sucesso", "S"}};
        }),
    Com(Horus("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"), [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    // A text escaped in the answer is read as it was written.
    Com(Horus("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(Horus("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // Without the service's domain nothing is sent.
    Com(Horus("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "HorusSemDominio";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Horus, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
