// The rows of SH3 2.00 (nfse/provedores/SH3.cpp): the ABRASF "Request" operations, the
// lot signed, each answer below the element the municipality's Params "ResponseTag" names.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor SH3(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SH3" + operacao;
  l.provedor = "SH3";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "SH3/nfse_v202.xsd";
  l.resposta = "SH3/" + operacao + ".xml";
  l.params = "ResponseTag:return";
  return l;
}

LinhaProvedor Lote() {
  return Com(SH3("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [](LinhaProvedor& l) {
    l.assinados = {"LoteRps"};
    l.lido = {{"Protocolo", "SH-3"}, {"Sucesso", "S"}};
  });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SH3Resposta" + arquivo;
    l.resposta = "SH3/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot alone signed; the tax value and rate always written; the answer in CDATA
    // with blanks between its tags, found below "return".
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<ValorIss>0.00</ValorIss>", "<Aliquota>5.00</Aliquota>", "versao=\"2.00\""};
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.00&lt;/versaoDados&gt;"};
        }),
    // Another municipality names the element otherwise.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SH3EnviarLoteOutraTag";
          l.params = "ResponseTag:RecepcionarLoteRpsResult";
          l.resposta = "SH3/EnviarLoteOutraTag.xml";
          l.lido = {{"Protocolo", "SH-4"}, {"Sucesso", "S"}};
        }),
    // Without ResponseTag the answer is the Body's own element.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SH3EnviarLoteSemTag";
          l.params = "";
          l.resposta = "SH3/EnviarLoteSemTag.xml";
          l.lido = {{"Protocolo", "SH-5"}, {"Sucesso", "S"}};
        }),
    // A line break of the service text is written as the service's break.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SH3EnviarLoteQuebraDeLinha";
          l.discriminacao = "Troca de oleo;Filtro <novo> & junta";
          l.trechos = {"<Discriminacao>Troca de oleo&amp;lt;br&amp;gtFiltro &lt;novo&gt; &amp; junta</Discriminacao>"};
        }),
    Com(SH3("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    Com(SH3("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SH3("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X212"),
};

INSTANTIATE_TEST_SUITE_P(SH3, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
