// The rows of Saatri 2.01 and 2.03 (nfse/provedores/Saatri.cpp): the ABRASF "Request"
// operations under "/Infse/", the company's user and password in a WS-Security
// UsernameToken, the answer escaped under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The token as the UsernameToken profile 1.0 has it with the password as text: the two
// WS-Security namespaces, the user, the password typed PasswordText, no nonce nor
// creation time.
const std::vector<std::string> kToken = {
    "<soapenv:Header><wsse:Security soapenv:mustUnderstand=\"1\" "
    "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
    "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\">"
    "<wsse:UsernameToken wsu:Id=\"UsernameToken-18\"><wsse:Username>saatri.user</wsse:Username>"
    "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#"
    "PasswordText\">S3nha&amp;&lt;Saatri&gt;</wsse:Password></wsse:UsernameToken></wsse:Security></soapenv:Header>"};

LinhaProvedor Saatri(std::string operacao, std::string soap, std::string raiz, std::string versao = "2.01") {
  LinhaProvedor l;
  l.nome = "Saatri" + std::string(versao == "2.01" ? "" : "203") + operacao;
  l.provedor = "Saatri";
  l.versao = versao;
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/Infse/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = versao == "2.01" ? "abrasf/v2.01/nfse_v2-01.xsd" : "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "Saatri/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.usuario = "saatri.user";
  l.senha = "S3nha&<Saatri>";
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

LinhaProvedor Lote(std::string versao = "2.01") {
  return Com(Saatri("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", versao), [](LinhaProvedor& l) {
    l.assinados = kLoteAssinado;
    l.lido = {{"Protocolo", "SA-51"}, {"Sucesso", "S"}};
  });
}

// An answer the reader cannot take as the lot's receipt is an error, never a success.
LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SaatriResposta" + arquivo;
    l.resposta = "Saatri/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed; the value and rate of the tax always written; the
    // token in the SOAP header, its password escaped once there and masked in every saved
    // file. Each declaration's Id names its RPS, so each signature of the lot verifies.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"versao=\"2.01\"", "<ValorIss>0.00</ValorIss>", "<Aliquota>5.00</Aliquota>",
                       "<InfDeclaracaoPrestacaoServico Id=\"Declaracao_11222333000181_7A1\">",
                       "<InfDeclaracaoPrestacaoServico Id=\"Declaracao_11222333000181_8A1\">", "<Rps Id=\"rps7A11\">",
                       "<Rps Id=\"rps8A11\">"};
          l.trechosEnvelope = kToken;
          l.trechosEnvelope.push_back("&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;");
          l.lido = {{"Protocolo", "SA-51"}, {"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // 2.03 leaves the login out of the set-up and still sends the same token.
    Com(Lote("2.03"),
        [](LinhaProvedor& l) {
          l.trechos = {"versao=\"2.03\"", "<Rps Id=\"rps7A11\">"};
          l.trechosEnvelope = kToken;
          l.trechosEnvelope.push_back("&lt;versaoDados&gt;2.03&lt;/versaoDados&gt;");
        }),
    // Only the digits of the RPS number go into its Id; the series and type follow.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SaatriEnviarLoteIdDoRps";
          l.ajustarRps = [](nfse::TNFSe& n) { n.IdentificacaoRps.Numero = "R-" + n.IdentificacaoRps.Numero; };
          l.trechos = {"<Rps Id=\"rps7A11\">", "<Rps Id=\"rps8A11\">", "<Numero>7</Numero>"};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SaatriEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.usuario = "saatri&<user>";
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro", "<wsse:Username>saatri&amp;&lt;user&gt;</"};
        }),
    Com(Saatri("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechosEnvelope = kToken;
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    // The answer's escaped "<" inside a text reads as the service wrote it.
    Com(Saatri("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = kToken;
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    // The range query's answer is named after its operation.
    Com(Saatri("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = kToken;
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(Saatri("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.trechosEnvelope = kToken;
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}, {"SegredosSalvos", "0"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SaatriEnviarLoteRecusado";
          l.resposta = "Saatri/Recusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160"}, {"Erro1", "Usuario ou senha invalidos"}, {"Protocolo", ""}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X212"),
    RespostaRuim("Vazia", "X999"),
};

INSTANTIATE_TEST_SUITE_P(Saatri, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
