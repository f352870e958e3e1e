// The rows of Etherium (nfse/provedores/Etherium.cpp): 2.03 on a SOAP toolkit's default
// root with month/day/year dates in its answers, 2.04 on the municipality's root.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Etherium203(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Etherium" + operacao;
  l.provedor = "Etherium";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "Etherium/" + operacao + ".xml";
  // The operation's element has no prefix because the root is the default namespace. The header
  // must follow it at once, as escaped text in nfseCabecMsg.
  l.trechosEnvelope = {"<" + soap + "><nfseCabecMsg>&lt;cabecalho versao=\"2.03\" xmlns=\"http://tempuri.org/\"&gt;",
                       "xmlns=\"http://tempuri.org/\""};
  return l;
}

// Base row of a 2.04 operation: the message goes in xml instead of nfseDadosMsg, and the
// operation's element takes the prefix ws.
LinhaProvedor Etherium204(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Etherium204" + operacao;
  l.provedor = "Etherium";
  l.versao = "2.04";
  l.operacao = operacao;
  // Root and operation are joined by "#". The root here is the one of HomNameSpace, so a
  // production row has to replace the action.
  l.acao = "http://etherium.example/ws#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "Etherium204/" + operacao + ".xml";
  // The two roots differ on purpose: the envelope and the action then show which environment's
  // root was used.
  l.ini = "HomNameSpace=http://etherium.example/ws\nProNameSpace=http://etherium.example/prod";
  // The message alone: no header reaches the wire.
  l.trechosEnvelope = {"xmlns:ws=\"http://etherium.example/ws\"", "<ws:" + soap + "><xml>&lt;"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Etherium203("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // One entry for each signature: the two notes of the lot, then the lot that holds them.
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // The service code keeps its dot here, where the ISSDigital and EloTech rows expect
          // 1401.
          l.trechos = {"<ItemListaServico>14.01</ItemListaServico>"};
          l.lido = {{"Protocolo", "ETH-3"}, {"Sucesso", "S"}};
        }),
    // The synchronous lot's answer is found under the operation's own name.
    Com(Etherium203("EnviarLoteSincrono", "RecepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // The note comes in the answer itself, tied to RPS 7, with no protocol to query later.
          l.lido = {{"Sucesso", "S"}, {"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    // The range's answer under the operation's name, not the layout's reply root.
    Com(Etherium203("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}}; }),
    // 12/31/2023 is the last day of 2023.
    Com(Etherium203("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          // 31 cannot be a month, so a reader that took the day first could not arrive at this
          // date.
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2023-12-31 10:20:30"}};
        }),
    Com(Etherium203("ConsultarServicoPrestado", "", ""),
        [](LinhaProvedor& l) {
          // This version refuses the query before anything is sent, and the error is the
          // provider's own X999.
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    // The full issuer in the lot, the taker as TomadorServico with its postal code and
    // without a country.
    Com(Etherium204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          // The first fragment spans two elements, so it also fixes their order: the issuer right
          // after the lot number, which keeps its zeros.
          l.trechos = {"<NumeroLote>0009</NumeroLote><Prestador><CpfCnpj>", "<TomadorServico>", "<Cep>"};
          l.lido = {{"Protocolo", "ETH-4"}, {"Sucesso", "S"}};
        }),
    Com(Etherium204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Etherium204EnviarLoteProducao";
          // Production selects ProNameSpace, so the action and the envelope's fragments inherited
          // from the base row, both with the other root, are replaced together.
          l.producao = true;
          l.acao = "http://etherium.example/prod#RecepcionarLoteRps";
          l.trechosEnvelope = {"xmlns:ws=\"http://etherium.example/prod\""};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Protocolo", "ETH-4"}};
        }),
    // Without the root of its environment nothing is sent.
    Com(Etherium204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Etherium204SemNameSpace";
          // This replaces the whole ini, leaving only the production root. The row runs outside
          // production, so it also shows that the other environment's root is not used instead.
          l.ini = "ProNameSpace=http://etherium.example/prod";
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município 3501905 não tem o namespace do serviço: falta a "
                              "configuração HomNameSpace na tabela de municípios."}};
        }),
    Com(Etherium204("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Nota1", "101"}}; }),
    Com(Etherium204("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

// Each row runs as one test named through NomeDaLinha. GoogleTest wants these names unique and
// made of letters, digits and underscores, so a second row for an operation sets its own nome.
INSTANTIATE_TEST_SUITE_P(Etherium, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
