// The rows of Futurize 2.02 (nfse/provedores/Futurize.cpp): the ABRASF "Request" operations
// without a client certificate, the answer in CDATA under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Futurize(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Futurize" + operacao;
  l.provedor = "Futurize";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "Futurize/" + operacao + ".xml";
  l.certificadoCliente = false;
  return l;
}

// An answer the reader cannot take as the lot's receipt is an error, never a success.
LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Futurize("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "FuturizeResposta" + arquivo;
    l.resposta = "Futurize/" + arquivo + ".xml";
    l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed, the lot not.
    Com(Futurize("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.trechos = {"versao=\"2.02\"", "<ItemListaServico>14.01</ItemListaServico>"};
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;"};
          l.lido = {{"Protocolo", "FT-31"}, {"Sucesso", "S"}};
        }),
    // The synchronous lot under the asynchronous lot's root, answered under that lot's
    // answer.
    Com(Futurize("EnviarLoteSincrono", "RecepcionarLoteRpsSincrono", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Futurize("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(Futurize("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "FuturizeGerarNfseEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}};
        }),
    // The answer's entities are kept: the text reads as the service wrote it.
    Com(Futurize("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(Futurize("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X212"),
};

INSTANTIATE_TEST_SUITE_P(Futurize, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
