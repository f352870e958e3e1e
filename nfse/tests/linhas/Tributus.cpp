// The rows of Tributus 2.04 (nfse/provedores/Tributus.cpp): "api:" operations of the
// service's API, the header and the message in CDATA, the company's authorisation key as
// the address's "tokenAuth".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kApi = "ProNameSpace=http://tributus.municipio.test\nHomNameSpace=http://tributus.municipio.test";

LinhaProvedor Tributus(std::string operacao, std::string soap, std::string raiz, bool assinatura) {
  LinhaProvedor l;
  l.nome = "Tributus" + operacao;
  l.provedor = "Tributus";
  l.versao = "2.04";
  l.operacao = operacao;
  l.consulta = "tokenAuth=chave%2Bde%26teste";
  l.acao = "http://tributus.municipio.test/nfse/api/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = "Tributus/" + operacao + ".xml";
  l.ini = kApi;
  l.chaveAutorizacao = " chave+de&teste ";
  l.trechosEnvelope = {
      std::string("xmlns:api=\"http://tributus.municipio.test/nfse/api/\"") +
          (assinatura ? " xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">" : "><soapenv:Header/>"),
      "<api:" + l.corpo + "><nfseCabecMsg><![CDATA[<cabecalho", "<nfseDadosMsg><![CDATA[<" + l.raiz};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The key trimmed and URL-encoded in the address, in no saved file; every RPS and the
    // lot signed by their "id"; the lot declares only the API's namespace. (The ABRASF 2.04
    // schema names the attribute "Id": no message is validated.)
    Com(Tributus("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", false),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps id=\"Lote_0009\" versao=\"2.04\">", "<Rps id=\"Rps_7A1\">", "<TomadorServico>"};
          l.lido = {{"Protocolo", "TR-4"}, {"Sucesso", "S"}};
        }),
    // The key in no saved file, as typed nor escaped.
    Com(Tributus("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", false),
        [](LinhaProvedor& l) {
          l.nome = "TributusChaveMascarada";
          l.chaveAutorizacao.clear();
          l.credenciais = {{"ChaveAutoriz", "chave+de&teste"}};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Protocolo", "TR-4"}, {"Sucesso", "S"}};
        }),
    Com(Tributus("GerarNfse", "GerarNfse", "GerarNfseEnvio", false),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // The range query declares the signature namespace too.
    Com(Tributus("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio", true),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Tributus("Cancelar", "CancelarNfse", "CancelarNfseEnvio", true),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Without a key nothing is sent.
    Com(Tributus("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", false),
        [](LinhaProvedor& l) {
          l.nome = "TributusSemChave";
          l.chaveAutorizacao = "  ";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Tributus("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", false),
        [](LinhaProvedor& l) {
          l.nome = "TributusRespostaCortada";
          l.resposta = "Tributus/Cortada.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Tributus, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
