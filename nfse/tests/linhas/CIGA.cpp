// The rows of CIGA (nfse/provedores/CIGA.cpp): ABRASF 1.00 with the header and the message
// in CDATA sections on the ABRASF actions; an HTML error page read as the answer's message.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor CIGA(std::string operacao, std::string elemento, std::string acao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "CIGA" + operacao;
  l.provedor = "CIGA";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = std::move(elemento);
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 in its namespace as the services use it (the copy BHISS publishes; the
  // ABRASF copy spells the namespace with one slash).
  l.schema = "BHISS/nfse.xsd";
  l.resposta = "CIGA/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(CIGA("EnviarLote", "RecepcionarLoteRpsRequest", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.lido = {{"Protocolo", "CG-5"}, {"Sucesso", "S"}};
        }),
    // An error page: one error without a code, the error div's text with its entities
    // decoded and its line break removed.
    Com(CIGA("EnviarLote", "RecepcionarLoteRpsRequest", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CIGAEnviarLotePaginaDeErro";
          l.resposta = "CIGA/ErroHtml.html";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Lote com Inscrição Municipal inválida & CNPJ"}};
        }),
    // The same page under a server error status is read all the same.
    Com(CIGA("EnviarLote", "RecepcionarLoteRpsRequest", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CIGAEnviarLotePaginaDeErroStatus500";
          l.resposta = "CIGA/ErroHtml.html";
          l.status = 500;
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Lote com Inscrição Municipal inválida & CNPJ"}};
        }),
    // Read from Cancelamento itself when it has no NfseCancelamento.
    Com(CIGA("Cancelar", "CancelarNfseRequest", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(CIGA, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
