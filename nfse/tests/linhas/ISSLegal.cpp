// The rows of ISSLegal 2.03 (nfse/provedores/ISSLegal.cpp): the ABRASF "Request" operations
// with the company's authorization key in the "Authorization" header.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor ISSLegal(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSLegal" + operacao;
  l.provedor = "ISSLegal";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "ISSLegal/" + operacao + ".xml";
  l.autorizacao = "LEGAL-5577";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The key in the header, never in a saved file; the header message as 2.03.
    Com(ISSLegal("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.chaveAutorizacao = l.autorizacao;
          l.trechos = {"versao=\"2.03\""};
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.03&lt;/versaoDados&gt;"};
          l.lido = {{"Protocolo", "LG-9"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(ISSLegal("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSLegalGerarNfseEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(ISSLegal("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSLegal("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(ISSLegal("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
};

INSTANTIATE_TEST_SUITE_P(ISSLegal, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
