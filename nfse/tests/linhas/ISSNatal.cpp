// The rows of ISSNatal (nfse/provedores/ISSNatal.cpp): ABRASF 1.00 with the header and the
// message escaped, an empty action and the homologation root with its port.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor ISSNatal(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSNatal" + operacao;
  l.provedor = "ISSNatal";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // an empty action
  l.tipoConteudo = "text/xml";
  l.corpo = elemento + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "NATALENSE/nfse.xsd";
  l.resposta = "ISSNatal/" + operacao + ".xml";
  // The header with version "1" and data version "1", beside the message.
  l.trechosEnvelope = {"xmlns:wsn=\"https://wsnfsev1homologacao.natal.rn.gov.br:8443\"",
               "<nfseCabecMsg>&lt;cabecalho versao=\"1\" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"&gt;"
               "&lt;versaoDados&gt;1&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg>"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS and the lot signed; the base of calculation always written, the rate as a
    // fraction.
    Com(ISSNatal("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<BaseCalculo>"};
          l.lido = {{"Protocolo", "NT-6"}, {"Sucesso", "S"}};
        }),
    Com(ISSNatal("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNatalEnviarLoteRecusado";
          l.resposta = "ISSNatal/EnviarLoteRecusado.xml";
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}};
        }),
    // A service text with "&" and "<" is escaped once in the message, which goes escaped
    // once more inside its parameter.
    Com(ISSNatal("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNatalEnviarLoteEscapadoUmaVez";
          l.discriminacao = "Kit <Filtro> & oleo";
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<Discriminacao>Kit &lt;Filtro&gt; &amp; oleo</Discriminacao>"};
          l.trechosEnvelope.push_back("&lt;Discriminacao&gt;Kit &amp;lt;Filtro&amp;gt; &amp;amp; oleo&lt;/Discriminacao&gt;");
          l.lido = {{"Protocolo", "NT-6"}, {"Sucesso", "S"}};
        }),
    Com(ISSNatal("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(ISSNatal("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Discriminacao1", "Kit <Filtro> & oleo"}}; }),
    Com(ISSNatal("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSNatal, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
