// The rows of GovDigital 2.00 and 2.01 (nfse/provedores/GovDigital.cpp): both sent as 2.00
// on the ABRASF "Request" operations, the answer escaped under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor GovDigital(std::string versao, std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "GovDigital" + std::string(versao == "2.00" ? "200" : "201") + operacao;
  l.provedor = "GovDigital";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  // No ABRASF 2.00 schema is published; the 2.01 one holds the same messages.
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "GovDigital/" + operacao + ".xml";
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // The rate of 5 sent as 0.05; the answer's prefixes taken out.
    Com(GovDigital("2.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"<Aliquota>0.05</Aliquota>", "versao=\"2.00\""};
          l.lido = {{"Protocolo", "GD-5"}, {"Sucesso", "S"}};
        }),
    // A 2.01 municipality sends the lot and the header as 2.00.
    Com(GovDigital("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"versao=\"2.00\""};
          l.ausentes = {"2.01"};
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.00&lt;/versaoDados&gt;"};
          l.lido = {{"Protocolo", "GD-5"}, {"Sucesso", "S"}};
        }),
    // "NaoDividir100:" in the Params: the rate as it is.
    Com(GovDigital("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GovDigital201EnviarLoteNaoDividir100";
          l.params = "NaoDividir100:";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "GD-5"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(GovDigital("2.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GovDigital200EnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Protocolo", "GD-5"}, {"Sucesso", "S"}};
        }),
    Com(GovDigital("2.00", "ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Rps", "5"}}; }),
    Com(GovDigital("2.01", "ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(GovDigital("2.00", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(GovDigital, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
