// The rows of Tiplan (nfse/provedores/Tiplan.cpp): ABRASF 1.00 escaped in "inputXML" under
// Tiplan's root, and 2.03 on the ABRASF actions with the header and the message escaped.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Tiplan(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Tiplan" + operacao;
  l.provedor = "Tiplan";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://www.nfe.com.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "inputXML";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 in its namespace as the services use it (the copy BHISS publishes).
  l.schema = "BHISS/nfse.xsd";
  l.resposta = "Tiplan/" + operacao + ".xml";
  // The operation element declares Tiplan's root, with its final "/", as its namespace.
  l.trechosEnvelope = {"<" + soap + "Request xmlns=\"http://www.nfe.com.br/\"><inputXML>&lt;"};
  return l;
}

LinhaProvedor Tiplan203(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Tiplan203" + operacao;
  l.provedor = "Tiplan";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "TIPLAN/nfse_v2-03.xsd";
  l.resposta = "Tiplan203/" + operacao + ".xml";
  // Unlike the other services on the ABRASF actions, the prefix's root ends in "/"; the
  // header is escaped beside the message.
  l.trechosEnvelope = {"xmlns:nfse=\"http://nfse.abrasf.org.br/\"",
               "<nfseCabecMsg>&lt;cabecalho versao=\"2.03\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;"
               "&lt;versaoDados&gt;2.03&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg>"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Tiplan("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          // The service item without its dot.
          l.trechos = {"<ItemListaServico>1401</ItemListaServico>",
                       "<LoteRps Id=\"Lote_0009\" versao=\"1.00\">"};
          l.lido = {{"Protocolo", "TP-900"}, {"Sucesso", "S"}};
        }),
    Com(Tiplan("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(Tiplan("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // Each RPS's declaration carries the ABRASF namespace itself, and stays signed so.
    Com(Tiplan203("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<InfDeclaracaoPrestacaoServico Id=\"Dec_7A1\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"};
          l.lido = {{"Protocolo", "TP203-3"}, {"Sucesso", "S"}};
        }),
    Com(Tiplan203("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    // At most three RPS are issued at once: a fourth is refused before anything is sent.
    Com(Tiplan203("GerarNfseQuatroRps", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X003"}, {"Erro1", "Conjunto de RPS transmitidos (máximo de 3 RPS) excedido. Quantidade atual: 4"}};
        }),
    Com(Tiplan203("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Tiplan, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
