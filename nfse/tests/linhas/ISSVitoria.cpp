// The rows of ISSVitoria (nfse/provedores/ISSVitoria.cpp): each operation declaring the
// ABRASF namespace as its default, the message escaped in "mensagemXML", the answer under
// its Result.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

LinhaProvedor ISSVitoria(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSVitoria" + operacao;
  l.provedor = "ISSVitoria";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://www.abrasf.org.br/nfse.xsd/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "mensagemXML";
  l.raiz = std::move(raiz);
  l.schema = "VITORIA_ES/nfse_v2-01.xsd";
  l.resposta = "ISSVitoria/" + operacao + ".xml";
  l.trechosEnvelope = {"<" + soap + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><mensagemXML>"};
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed, the lot as 2.01; the envelope declares no namespace of
    // its own.
    Com(ISSVitoria("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"versao=\"2.01\""};
          l.lido = {{"Protocolo", "VT-3"}, {"Sucesso", "S"}};
        }),
    // The taxes written even when zero.
    Com(ISSVitoria("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSVitoriaEnviarLoteValoresZero";
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.Valores.ValorPis = nfse::D("0"); };
          l.assinados = kLoteAssinado;
          l.trechos = {"<ValorPis>0.00</ValorPis>", "<ValorCofins>0.00</ValorCofins>", "<ValorInss>0.00</ValorInss>",
                       "<ValorIr>0.00</ValorIr>", "<ValorCsll>0.00</ValorCsll>"};
          l.lido = {{"Protocolo", "VT-3"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(ISSVitoria("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSVitoriaGerarNfseEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope.push_back("Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(ISSVitoria("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSVitoria("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(ISSVitoria("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSVitoria, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
