// The rows of DataSmart and Desenvolve (nfse/provedores/DataSmart.cpp, Desenvolve.cpp):
// ABRASF v2 services that do not take the usual header-and-message pair alone.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizDataSmart = "http://datasmart.nfse.example";

LinhaProvedor DataSmart(std::string operacao, std::string soap, std::string envio, std::string raiz) {
  LinhaProvedor l;
  l.nome = "DataSmart" + operacao;
  l.provedor = "DataSmart";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = std::string(kRaizDataSmart) + "/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;  // the operation's element, referring to the payload element
  l.campo = envio + "/nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "DataSmart/" + operacao + ".xml";
  l.certificadoCliente = false;
  // The user's data escaped once, the password never saved in clear.
  l.credenciais = {{"Usuario", "loja<1>"}, {"Senha", "s&nh@9"}};
  l.trechosEnvelope = {"<dat:" + soap + "><parameters href=\"#1\"/></dat:" + soap + "><nfse:" + envio + " id=\"1\">",
                       "</nfseDadosMsg><Username>loja&lt;1&gt;</Username><Password>s&amp;nh@9</Password>"
                       "<Prefeitura>BANCO_DEMONSTRACAO</Prefeitura></nfse:" + envio + ">"};
  l.params = "AliasCidade:amparo";
  return l;
}

LinhaProvedor Desenvolve(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Desenvolve" + operacao;
  l.provedor = "Desenvolve";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "\"\"";  // no action: SOAP 1.1 sends the empty one
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "DESENVOLVECIDADE/nfsev203.xsd";
  l.resposta = "Desenvolve/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.ini = "HomNameSpace=http://desenvolve.example/ws";
  // Only the message goes: no header reaches the wire.
  l.trechosEnvelope = {"<tns:" + soap + "><xml>&lt;"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(DataSmart("GerarNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Rps Id=\"", "<InfDeclaracaoPrestacaoServico>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"CodigoVerificacao", "AB12CD"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    // In production the municipality's alias.
    Com(DataSmart("GerarNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DataSmartGerarNfseProducao";
          l.producao = true;
          l.trechosEnvelope = {"<Prefeitura>amparo</Prefeitura>"};
          l.lido = {{"NumeroNota", "101"}};
        }),
    // The service's messages with a note beside them: the messages only, no note stored.
    Com(DataSmart("GerarNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DataSmartGerarNfseMensagens";
          l.resposta = "DataSmart/GerarNfseMensagens.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Erro1", "Usuário ou senha inválidos"}, {"NumeroNota", ""}};
        }),
    // Three notes, in the answer's order.
    Com(DataSmart("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "3"}, {"Nota1", "101"}, {"Resumos", "7:,8:,9:"}};
        }),
    // A cancelled note: the confirmation's time, the date, the situation named.
    Com(DataSmart("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfsePorRpsEnvio", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-07 09:30:00"}, {"DescSituacao", "Nota Cancelada"},
                    {"NumeroNota", "101"}, {"Nota1.Rps", "7"}};
        }),
    Com(DataSmart("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // A cancellation refused by the service gives its message, not a missing answer.
    Com(DataSmart("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "DataSmartCancelarRecusado";
          l.resposta = "DataSmart/CancelarErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E79"}, {"Erro1", "Nota já cancelada"}};
        }),
    // The lots are not this service's.
    Com(DataSmart("EnviarLote", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    Com(Desenvolve("EnviarLote", "enviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "DV-7"}, {"Sucesso", "S"}};
        }),
    Com(Desenvolve("ConsultarLote", "consultarLoteRpsEnvio", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}};
        }),
    Com(Desenvolve("ConsultarNFSePorRps", "consultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    Com(Desenvolve("Cancelar", "cancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The range query is not this service's.
    Com(Desenvolve("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(DataSmart, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
