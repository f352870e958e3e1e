// The rows of SysISS 2.02 (nfse/provedores/SysISS.cpp): "ws:ws." operations of its own
// names, the message alone escaped in the operation's "in" parameter.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Builds a table of test rows and runs it as a parameterised suite. The helper fills in what the
// operations share and derives the SOAP names from one mixed-case name. A lambda passed to Com
// then sets what its row expects, after the helper, so it can replace a default such as the answer
// file. The finished vector reaches TabelaProvedores through ValuesIn.
LinhaProvedor SysISS(std::string operacao, std::string nome, std::string raiz) {
  const std::string maiusculas = [&] {
    std::string t = nome;
    // The cast to unsigned char matters because toupper is undefined for a negative char.
    for (auto& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  }();
  // Keeps the first letter and lowers the rest: "EnviarLoteRps" gives "Enviarloterps", hence the
  // field "Enviarloterpsin", beside "ws.ENVIARLOTERPS" for the operation. An empty name would
  // throw at substr(1).
  std::string parametro = nome.substr(0, 1);
  for (char c : nome.substr(1)) parametro += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  LinhaProvedor l;
  l.nome = "SysISS" + operacao;
  l.provedor = "SysISS";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "wsaction/AWS." + maiusculas;
  l.tipoConteudo = "text/xml";
  l.corpo = "ws." + maiusculas;
  l.campo = parametro + "in";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "SysISS/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:ws=\"ws\"", "<ws:ws." + maiusculas + "><ws:" + parametro + "in>&lt;"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed; the item without dot nor leading zero; no header sent.
    Com(SysISS("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.ItemListaServico = "07.02"; };
          l.trechos = {"<ItemListaServico>702</ItemListaServico>", "versao=\"2.02\""};
          l.lido = {{"Protocolo", "SY-2"}, {"Sucesso", "S"}};
        }),
    // An answer's text keeps its escaped "<" and "&".
    Com(SysISS("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SysISS("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(SysISS("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // The first row already holds the name "SysISSEnviarLote", which the helper builds from
          // the operation alone.
          l.nome = "SysISSRespostaCortada";
          l.assinados = {"LoteRps"};
          l.resposta = "SysISS/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SysISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
