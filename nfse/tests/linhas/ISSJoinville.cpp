// The rows of ISSJoinville 2.04 (nfse/provedores/ISSJoinville.cpp): the message itself the
// SOAP body in the city's namespace, the roots of production and test, the lot query's own
// reading.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNsTeste = "http://nfemwshomologacao.joinville.sc.gov.br";

LinhaProvedor ISSJoinville(std::string operacao, std::string soap) {
  LinhaProvedor l;
  l.nome = "ISSJoinville" + operacao;
  l.provedor = "ISSJoinville";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://homologacao.joinville.sc.gov.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;  // the message itself is the body
  l.raiz = soap;
  // The city's schema has no namespace: the component checks its messages without it.
  l.pastaSchemas = "PROPRIOJOINVILLESC";
  l.resposta = "ISSJoinville/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns=\"https://nfemwshomologacao.joinville.sc.gov.br/\""};
  return l;
}

LinhaProvedor Lote(std::string nome, std::map<std::string, std::string> lido) {
  return Com(ISSJoinville("ConsultarLote", "ConsultarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "ISSJoinvilleConsultarLote" + nome;
    l.resposta = "ISSJoinville/ConsultarLote" + nome + ".xml";
    l.lido = std::move(lido);
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed, the whole provider group, the taker as TomadorServico,
    // the item formatted without its leading zero, the RPS with its Id.
    Com(ISSJoinville("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNsTeste + "\">", "<Prestador><CpfCnpj>",
                       "<TomadorServico>", "<ItemListaServico>14.01</ItemListaServico>", "<Aliquota>5.00</Aliquota>"};
          l.ausentes = {"<CodigoPais>"};
          l.lido = {{"Protocolo", "JV-10"}, {"Sucesso", "S"}};
        }),
    // In production the production roots: the namespaces and the action on its host.
    Com(ISSJoinville("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSJoinvilleEnviarLoteProducao";
          l.producao = true;
          l.acao = "https://nfemws.joinville.sc.gov.br/EnviarLoteRpsEnvio";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio xmlns=\"http://nfemws.joinville.sc.gov.br\">"};
          l.trechosEnvelope = {"xmlns=\"https://nfemws.joinville.sc.gov.br/\""};
          l.lido = {{"Protocolo", "JV-10"}, {"Sucesso", "S"}};
        }),
    // The notes stored in the notes of their RPS, the situation "4".
    Com(ISSJoinville("ConsultarLote", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    // A note list without notes is an error, never a success.
    Lote("SemNotas", {{"Sucesso", "N"}, {"Erros", "X203"}, {"Situacao", "4"}}),
    // The lot's messages read from their own list; without Situacao the situation is empty.
    Lote("SemSituacao", {{"Sucesso", "N"}, {"Erros", "E10,X202"}, {"Erro1", "RPS ja informado"}, {"Situacao", ""}}),
    Com(ISSJoinville("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSJoinville("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // One RPS at a time is not offered.
    Com(ISSJoinville("GerarNfse", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSJoinville, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
