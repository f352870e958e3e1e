// The rows of Link3 (nfse/provedores/Link3.cpp): RPC operations named from a lower-case
// letter, the message escaped right inside them, the answer under "return" and "outputXML".
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

LinhaProvedor Link3(std::string operacao, std::string rpc, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Link3" + operacao;
  l.provedor = "Link3";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = rpc;
  l.tipoConteudo = "text/xml";
  l.corpo = rpc;
  l.campo = rpc;  // the message is the element's own text
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "Link3/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:tns=\"http://nfse.link3.com.br/\"", "<tns:" + rpc + ">&lt;"};
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed by its declaration's Id, the lot too.
    Com(Link3("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.lido = {{"Protocolo", "LK-4"}, {"Sucesso", "S"}};
        }),
    // The rate and the ISS written even when zero.
    Com(Link3("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Link3EnviarLoteAliquotaZero";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.Aliquota = nfse::D("0");
            n.Servico.Valores.ValorIss = nfse::D("0");
          };
          l.assinados = kLoteAssinado;
          l.trechos = {"<ValorIss>0.00</ValorIss>", "<Aliquota>0.00</Aliquota>"};
          l.lido = {{"Protocolo", "LK-4"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the element's text.
    Com(Link3("GerarNfse", "gerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Link3GerarNfseEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope.push_back("Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Link3("ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The range query answered under ConsultarNfsePorFaixaResposta.
    Com(Link3("ConsultarNFSePorFaixa", "consultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Link3("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Link3, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
