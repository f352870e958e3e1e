// The rows of Sigep 2.00 (nfse/provedores/Sigep.cpp): each message escaped in a parameter
// named after its root, no SOAP action, the company's credentials first under the
// message's root; its own RPS status and type.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNamespaces = "ProNameSpace=http://sigep.municipio.test/\nHomNameSpace=http://sigep.municipio.test/";

// The credentials block as the message carries it.
std::string Credenciais(const std::string& chave = "chave-privada-77") {
  return "<credenciais><usuario>sigep.user</usuario><senha>Sig&amp;&lt;p&gt;</senha>" +
         (chave.empty() ? std::string("<chavePrivada></chavePrivada>") : "<chavePrivada>" + chave + "</chavePrivada>") +
         "</credenciais>";
}

LinhaProvedor Sigep(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Sigep" + operacao;
  l.provedor = "Sigep";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = raiz;
  l.raiz = raiz;
  l.resposta = "Sigep/" + operacao + ".xml";
  l.ini = kNamespaces;
  l.usuario = "sigep.user";
  l.senha = "Sig&<p>";
  l.chaveAcesso = "chave-privada-77";
  l.trechos = {"<" + raiz + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + Credenciais()};
  l.trechosEnvelope = {"xmlns:ws=\"http://sigep.municipio.test/\"", "<ws:" + elemento + "><" + raiz + ">&lt;" + raiz};
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

LinhaProvedor Lote() {
  return Com(Sigep("EnviarLoteSincrono", "enviarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio"), [](LinhaProvedor& l) {
    l.assinados = kLoteAssinado;
    l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}, {"SegredosSalvos", "0"}};
  });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SigepResposta" + arquivo;
    l.resposta = "Sigep/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Nota1", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The credentials escaped once and masked in every saved file; each RPS with status
    // "CO" and type "R1", its dates with their times, none of the elements the service lacks.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos.insert(l.trechos.end(), {"<Tipo>R1</Tipo>", "<Status>CO</Status>", "<DataEmissao>2024-03-05T",
                                             "<ExigibilidadeISS>01</ExigibilidadeISS>", "ID=\""});
          l.ausentes = {"<Serie>", "<Competencia>", "<ValorIss>", "<IssRetido>", "<OptanteSimplesNacional>",
                        "<IncentivoFiscal>", " Id=\""};
        }),
    // A cancelled note's RPS still goes with status "CO".
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SigepEnviarLoteSincronoCancelada";
          l.ajustarRps = [](nfse::TNFSe& n) { n.StatusRps = nfse::srCancelado; };
          l.trechos = {"<Status>CO</Status>"};
          l.ausentes = {"<Status>2</Status>"};
        }),
    // An empty private key goes as an empty element.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SigepEnviarLoteSincronoSemChave";
          l.chaveAcesso = "";
          l.trechos = {Credenciais("")};
        }),
    // Without user or password nothing is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SigepSemUsuario";
          l.usuario = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X119"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SigepSemSenha";
          l.senha = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X120"}};
        }),
    Com(Sigep("GerarNfse", "gerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Sigep("ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    // The RPS named by its number and type, without its series.
    Com(Sigep("ConsultarNFSePorRps", "consultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<Numero>7</Numero><Tipo>1</Tipo>");
          l.ausentes = {"<Serie>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    // The reason as DescricaoCancelamento, the verification code, no municipality; signed
    // as sent.
    Com(Sigep("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.codigoVerificacao = "CV101";
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos.push_back("<CodigoVerificacao>CV101</CodigoVerificacao></IdentificacaoNfse><CodigoCancelamento>1"
                              "</CodigoCancelamento><DescricaoCancelamento>Erro na emissao</DescricaoCancelamento>");
          l.ausentes = {"MotivoCancelamento", "<CodigoMunicipio>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Sigep("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SigepCancelarSemCodigoVerificacao";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X117"}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X999"),
};

INSTANTIATE_TEST_SUITE_P(Sigep, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
