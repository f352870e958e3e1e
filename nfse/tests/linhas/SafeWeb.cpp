// The rows of SafeWeb 2.00 (nfse/provedores/SafeWeb.cpp): a generic SOAP service whose
// operations take the service's own header and the message escaped, the answer escaped
// below each operation's "Result".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The header as the service reads it, escaped inside "cabecalho": the environment of the
// call, the web-service user as the Cnpj, the municipality's code.
std::string Cabecalho(const std::string& ambiente, const std::string& usuario = "11222333000181") {
  return "<cabecalho>&lt;CabecalhoEnvio versao=\"2\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;&lt;versaoDados&gt;2"
         "&lt;/versaoDados&gt;&lt;TpAmb&gt;" + ambiente + "&lt;/TpAmb&gt;&lt;Cnpj&gt;" + usuario +
         "&lt;/Cnpj&gt;&lt;CodigoIbge&gt;3501905&lt;/CodigoIbge&gt;&lt;/CabecalhoEnvio&gt;</cabecalho>";
}

LinhaProvedor SafeWeb(std::string operacao, std::string soap, std::string dados, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SafeWeb" + operacao;
  l.provedor = "SafeWeb";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = std::move(dados);
  l.raiz = std::move(raiz);
  l.resposta = "SafeWeb/" + operacao + ".xml";
  l.usuario = "11222333000181";
  l.senha = "safeweb-senha";
  l.trechosEnvelope = {Cabecalho("2")};
  return l;
}

LinhaProvedor Lote() {
  return Com(SafeWeb("EnviarLote", "RecepcionarLoteRps", "enviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
             [](LinhaProvedor& l) {
               l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
               l.lido = {{"Protocolo", "SW-77"}, {"Sucesso", "S"}};
             });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SafeWebResposta" + arquivo;
    l.resposta = "SafeWeb/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The RPS dates with their times, the rate always written; each declaration's Id is
    // its own, so each RPS's signature verifies inside the lot; the envelope declares no
    // namespace of the service, its element does.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<Rps Id=\"rps7A1\">", "<Rps Id=\"rps8A1\">", "<InfDeclaracaoPrestacaoServico Id=\"dec7A1\">",
                       "<DataEmissao>2024-03-05T", "<Competencia>2024-03-05T", "<Aliquota>5.00</Aliquota>"};
          l.trechosEnvelope.push_back("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                      "<soapenv:Header/><soapenv:Body><RecepcionarLoteRps xmlns=\"http://tempuri.org/\">"
                                      "<cabecalho>");
          l.lido = {{"Protocolo", "SW-77"}, {"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // A company that goes over to production after its provider was made sends the
    // production environment at once.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SafeWebEnviarLoteAmbienteMudado";
          l.depoisDoProvedor = [](nfse::TRUDaNFSeX& c) { c.Configuracoes().WebServices().Ambiente = fiscal::taProducao; };
          l.trechosEnvelope = {Cabecalho("1")};
        }),
    // The header's Cnpj is the web-service user as typed, whatever its form; escaped once.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SafeWebEnviarLoteCnpjDoUsuario";
          l.usuario = "oficina&<01>";
          l.trechosEnvelope = {Cabecalho("2", "oficina&amp;amp;&amp;lt;01&amp;gt;")};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SafeWebEnviarLoteRecusado";
          l.resposta = "SafeWeb/Recusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E45"}, {"Protocolo", ""}};
        }),
    // The service has no synchronous lot nor one-RPS issue: refused before anything is sent.
    Com(SafeWeb("EnviarLoteSincrono", "RecepcionarLoteRps", "enviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    Com(SafeWeb("GerarNfse", "GerarNfse", "gerarNfseEnvio", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    Com(SafeWeb("ConsultarLote", "ConsultarLoteRps", "consultarLoteRpsEnvio", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(SafeWeb("ConsultarNFSePorRps", "ConsultarNfsePorRps", "consultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SafeWeb("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "consultarNfseFaixaEnvio", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(SafeWeb("Cancelar", "CancelarNfse", "cancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X212"),
};

INSTANTIATE_TEST_SUITE_P(SafeWeb, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
