// The rows of ABase, ADPM and Citta (nfse/provedores/ABase.cpp, ADPM.cpp, Citta.cpp): ABRASF
// 2.01 and 2.03 services that take the layout's messages with few changes.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizABase = "https://nfse.abase.example";

LinhaProvedor ABase(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ABase" + operacao;
  l.provedor = "ABase";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = std::string(kRaizABase) + "/NFSeWS/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "ABase/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizABase);
  l.certificadoCliente = false;
  return l;
}

LinhaProvedor ADPM(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ADPM" + operacao;
  l.provedor = "ADPM";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "ADPM/" + operacao + ".xml";
  l.autorizacao = "chave-ADPM-77";
  return l;
}

LinhaProvedor Citta(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Citta" + operacao;
  l.provedor = "Citta";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = raiz;  // the message itself is the body, its root in the envelope's "nfse"
  l.raiz = std::move(raiz);
  // Validated as the layout writes it; the service's form has no published schema.
  l.pastaSchemas = "abrasf/v2.03";
  l.resposta = "Citta/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(ABase("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.01\"><NumeroLote>0009</NumeroLote><CpfCnpj>"};
          l.lido = {{"Protocolo", "AB-31"}, {"Sucesso", "S"}};
        }),
    // Without the service's root in the municipality's table nothing is sent.
    Com(ABase("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ABaseSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
    // The note directly under the root, stored in a note of its RPS.
    Com(ABase("ConsultarNFSePorRps", "ConsultaNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "501"}, {"Notas", "1"}, {"Nota1.Rps", "7"}, {"DescSituacao", ""}};
        }),
    Com(ABase("ConsultarNFSePorRps", "ConsultaNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ABaseConsultarNFSePorRpsCancelada";
          l.resposta = "ABase/ConsultarNFSePorRpsCancelada.xml";
          l.assinados = {};
          l.lido = {{"Sucesso", "S"}, {"DescSituacao", "Nota Cancelada"}, {"DataCancelamento", "2024-03-06 08:00:00"},
                    {"Notas", "1"}};
        }),
    // A cancellation without its confirmation is an answer cut short: an error, nothing stored.
    Com(ABase("ConsultarNFSePorRps", "ConsultaNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ABaseConsultarNFSePorRpsCanceladaSemConfirmacao";
          l.resposta = "ABase/ConsultarNFSePorRpsSemConfirmacao.xml";
          l.assinados = {};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X204"}, {"Notas", "0"}};
        }),
    Com(ABase("Cancelar", "CancelaNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(ABase("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    // The company's authorization key in the header; rates with two decimals.
    Com(ADPM("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "ADPM-8"}, {"Sucesso", "S"}};
        }),
    Com(ADPM("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The lot's root renamed at both ends, without the default namespace; each RPS lower case.
    Com(Citta("EnviarLote", "RecepcionarLoteRps", "RecepcionarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.03\">",
                       "</ListaRps></LoteRps></nfse:RecepcionarLoteRpsEnvio>", "<rps><InfDeclaracaoPrestacaoServico",
                       "</InfDeclaracaoPrestacaoServico></rps>"};
          l.ausentes = {"xmlns=\"http://www.abrasf.org.br/nfse.xsd\""};
          l.lido = {{"Protocolo", "CT-4"}, {"Sucesso", "S"}};
        }),
    // A retained-ISS code 0 in the returned note reads as not retained.
    Com(Citta("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.trechos = {"\"><IdentificacaoRps>", "</nfse:ConsultarNfseRpsEnvio>"};
          l.ausentes = {"xmlns=\"http://www.abrasf.org.br/nfse.xsd\""};
          l.lido = {{"Nota1", "601"}, {"Nota1.IssRetido", "normal"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ABase, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
