// The rows of Libre (nfse/provedores/Libre.cpp): lots only, without Id or version
// attributes; the operations in the table's NameSpace, without SOAP action; the service's
// own error answer read as a message.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://nfse.libre.example/ws";

LinhaProvedor Libre(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Libre" + operacao;
  l.provedor = "Libre";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "\"\"";  // the empty SOAP action
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.resposta = "Libre/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kNs;
  l.trechosEnvelope = {std::string("xmlns:nfse=\"") + kNs + "\""};
  return l;
}

LinhaProvedor Lote(std::string nome, std::string resposta, std::map<std::string, std::string> lido) {
  return Com(Libre("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "LibreEnviarLote" + nome;
    l.resposta = "Libre/" + resposta + ".xml";
    l.lido = std::move(lido);
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // No Id and no version on the lot, the whole provider group, the taker as
    // TomadorServico, the rate with two decimals, messages under the service's namespace.
    Com(Libre("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {
              "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><LoteRps>"
              "<NumeroLote>0009</NumeroLote><Prestador><CpfCnpj><Cnpj>",
              "<InfDeclaracaoPrestacaoServico><Rps>", "<TomadorServico>", "<Aliquota>5.00</Aliquota>"};
          l.ausentes = {" Id=", "versao=", "<CodigoPais>"};
          l.lido = {{"Protocolo", "LB-3"}, {"Sucesso", "S"}};
        }),
    // The service's own error form becomes the one message of the answer.
    Lote("ErroDoServico", "EnviarLoteErroDoServico",
         {{"Sucesso", "N"}, {"Erros", "L12"}, {"Erro1", "Prestador não habilitado & bloqueado"}, {"Protocolo", ""}}),
    // Beside a list that has messages the answer is read as it came.
    Lote("ErroComLista", "EnviarLoteErroComLista", {{"Sucesso", "N"}, {"Erros", "E160"}, {"Protocolo", ""}}),
    // A value is escaped once in the message and once more as the message's text.
    Com(Libre("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "LibreEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope.push_back("Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro");
          l.lido = {{"Protocolo", "LB-3"}, {"Sucesso", "S"}};
        }),
    // Without the table's NameSpace of the environment nothing is sent, and the error
    // names the setting.
    Com(Libre("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "LibreSemNameSpace";
          l.ini = std::string("ProNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1",
                     "Erro de Conexão: O município 3501905 não tem o namespace do serviço: falta a configuração "
                     "HomNameSpace na tabela de municípios."},
                    {"Sucesso", "N"}};
        }),
    // One RPS at a time is not offered.
    Com(Libre("GerarNfse", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    Com(Libre("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Libre("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The cancellation without Id.
    Com(Libre("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InfPedidoCancelamento><IdentificacaoNfse>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Libre, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
