// The rows of Infisc (nfse/provedores/Infisc.cpp) on the ABRASF second layout: each
// operation its own element holding the header and the message as markup, without an
// action; 2.01 in no namespace, 2.03 in the ABRASF service's; the answer repaired.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Infisc(std::string versao, std::string operacao, const std::string& elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Infisc" + std::string(versao == "2.01" ? "201" : "203") + operacao;
  l.provedor = "Infisc";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "\"\"";  // SOAP 1.1's empty action
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = "Infisc/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 2.01: the header without a namespace, as markup beside the lot; no element of the lot
    // in a namespace; each RPS and the lot signed; the RPS number as it stands; the taker's
    // country written.
    Com(Infisc("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.IdentificacaoRps.Numero = n.IdentificacaoRps.Numero == "7" ? "0012" : n.IdentificacaoRps.Numero;
            n.IdentificacaoRps.Serie = "A";
            n.Tomador.Endereco.CodigoPais = 1058;
          };
          l.trechosEnvelope = {"<RecepcionarLoteRps><nfseCabecMsg><cabecalho versao=\"2.01\"><versaoDados>2.01"
                               "</versaoDados></cabecalho></nfseCabecMsg><nfseDadosMsg><EnviarLoteRpsEnvio"};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Rps><IdentificacaoRps><Numero>0012</Numero><Serie>A</Serie>", "<CodigoPais>1058</CodigoPais>"};
          l.ausentes = {"xmlns=\"http://nfse.abrasf.org.br\"", "xmlns=\"http://www.abrasf.org.br/nfse.xsd\""};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "INF-77"}};
        }),
    // "(<Signature>)" in a message reaches the reader as "([Signature])".
    Com(Infisc("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc201EnviarLoteRecusado";
          l.resposta = "Infisc/EnviarLoteRecusado.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Erro1", "Assinatura invalida ([Signature])"}};
        }),
    // The range query under Infisc's own element, signed; its answer, which ends with an
    // opening tag where its closing one belongs, read after the repair.
    Com(Infisc("2.01", "ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};  // the whole message, which has no Id
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // 2.03: the header and the messages in the ABRASF service's namespace, the RPS Id of the
    // base form.
    Com(Infisc("2.03", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<nfseCabecMsg><cabecalho versao=\"2.03\" xmlns=\"http://nfse.abrasf.org.br\"><versaoDados>"
                               "2.03</versaoDados></cabecalho></nfseCabecMsg><nfseDadosMsg><EnviarLoteRpsEnvio "
                               "xmlns=\"http://nfse.abrasf.org.br\""};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Rps xmlns=\"http://nfse.abrasf.org.br\">"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "INF-77"}};
        }),
    // The query by RPS signed; the note read from the decoded answer.
    Com(Infisc("2.03", "ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};  // the whole message, which has no Id
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Infisc, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
