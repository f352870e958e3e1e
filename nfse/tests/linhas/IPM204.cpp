// The rows of IPM 2.04 (nfse/provedores/IPM.cpp): the ABRASF second layout over SOAP 1.1,
// each operation a "net:" element of the service's namespace holding the message's
// content, the credentials under Basic authorization.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "nfse.ipm.example";

LinhaProvedor IPM204(std::string operacao, std::string elemento) {
  LinhaProvedor l;
  l.nome = "IPM204" + operacao;
  l.provedor = "IPM";
  l.versao = "2.04";
  l.operacao = std::move(operacao);
  l.acao = std::string(kNs) + "#" + elemento;
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.raiz = elemento;
  l.resposta = "IPM204/" + l.operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kNs;
  l.trechosEnvelope = {std::string("xmlns:net=\"") + kNs + "\"", "<net:" + elemento + "><"};
  // The provider validates the whole message before it sends its content.
  l.pastaSchemas = "abrasf/v2.04";
  l.usuario = "loja";
  l.senha = "s3gredo";
  l.autorizacao = "Basic bG9qYTpzM2dyZWRv";  // "loja:s3gredo"
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // One RPS: the message's children under net:GerarNfseEnvio, which carries no attribute
    // (each child keeps the layout's namespace it is in); the taker as TomadorServico, no country code, the rate with
    // two decimals. The note comes back inside an "item" of CompNfse.
    Com(IPM204("GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.discriminacao = "Oleo <5L> & filtro";
          l.trechos = {"<TomadorServico>", "<Aliquota>5.00</Aliquota>", "<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.ausentes = {"<CodigoPais>", " Id="};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Notas", "1"}, {"Nota1", "201"}, {"Nota1.Rps", "7"},
                    {"CodigoVerificacao", "IPM-201"}, {"SegredosSalvos", "0"}};
        }),
    // The lot with the issuer's group and the version its schema requires; the answer's
    // protocol.
    Com(IPM204("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"versao=\"2.04\"><NumeroLote>0009</NumeroLote><Prestador><CpfCnpj><Cnpj>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "IPM-P9"}};
        }),
    Com(IPM204("ConsultarLote", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Protocolo>PROT1</Protocolo>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}};
        }),
    // The query by RPS, its note inside an "item" of CompNfse.
    Com(IPM204("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}, {"CodigoVerificacao", "IPM-201"}};
        }),
    Com(IPM204("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>101</Numero>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 09:00:00"}};
        }),
    // The service's errors: a JSON object and a "retorno" with "msg" and "code", each one
    // message of the layout read as an error.
    Com(IPM204("GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "IPM204GerarNfseJson";
          l.resposta = "IPM204/GerarNfseJson.json";
          l.lido = {{"Sucesso", "N"}, {"Erros", "L7,X202"}, {"Erro1", "Usuário ou senha inválidos"}};
        }),
    Com(IPM204("GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "IPM204GerarNfseRetornoMsg";
          l.resposta = "IPM204/GerarNfseRetornoMsg.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E42,X202"}, {"Erro1", "Prestador sem permissao"}};
        }),
    // Without the table's namespace nothing is sent.
    Com(IPM204("GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "IPM204SemNameSpace";
          l.ini = std::string("ProNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(IPM204, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
