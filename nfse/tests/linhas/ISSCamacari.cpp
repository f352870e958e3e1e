// The rows of ISSCamacari 2.01 (nfse/provedores/ISSCamacari.cpp): the ABRASF "Request"
// operations, the answer escaped or in CDATA under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Builds the fields the rows share; each row then changes only what differs. The operation's name
// and its SOAP name are separate because they can differ in case: "ConsultarNFSePorRps" names the
// row and its answer file, while "ConsultarNfsePorRps" ends the action and, with "Request" added,
// names the body element.
LinhaProvedor ISSCamacari(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSCamacari" + operacao;
  l.provedor = "ISSCamacari";
  l.versao = "2.01";
  // Copied, not moved, since the answer's path below still needs the name.
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "ISSCamacari/" + operacao + ".xml";
  return l;
}

// One entry per signed element: two RPS declarations, then the lot around them. It stands above
// kLinhas because a file's namespace-scope variables are initialized in order and the rows read
// it.
const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed, the lot as 2.01; the item as entered.
    Com(ISSCamacari("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"versao=\"2.01\"", "<ItemListaServico>1401</ItemListaServico>"};
          l.lido = {{"Protocolo", "CM-8"}, {"Sucesso", "S"}};
        }),
    // The item as entered whatever the Params say.
    Com(ISSCamacari("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // Replaces the name the builder gave, which the first EnviarLote row already has; gtest
          // needs distinct names within a suite.
          l.nome = "ISSCamacariEnviarLoteParamsDoItem";
          l.params = "NaoFormatarItemServico:";
          // With the dot here and without it in the first row, the two rows show that a dot is
          // neither removed nor added.
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.ItemListaServico = "14.01"; };
          l.assinados = kLoteAssinado;
          l.trechos = {"<ItemListaServico>14.01</ItemListaServico>"};
          l.lido = {{"Protocolo", "CM-8"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(ISSCamacari("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSCamacariEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          // The second escaping turns only the ampersands of the first: "<" became "&lt;" and is
          // now "&amp;lt;", and "&" ends as "&amp;amp;".
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Protocolo", "CM-8"}, {"Sucesso", "S"}};
        }),
    // The answer in CDATA.
    Com(ISSCamacari("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          // A single RPS goes without a lot, so only its declaration is signed.
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSCamacari("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSCamacari("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSCamacari, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
