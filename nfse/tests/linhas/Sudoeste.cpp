// The rows of Sudoeste 2.02 (nfse/provedores/Sudoeste.cpp): "def:" operations of the
// table's namespace without SOAP action, the header and the message escaped in Nfsecabecmsg
// and Nfsedadosmsg, the answer between "@@RETORNO" marks with its own error elements.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNamespaces = "ProNameSpace=http://sudoeste.municipio.test\nHomNameSpace=http://sudoeste.municipio.test";

LinhaProvedor Sudoeste(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Sudoeste" + operacao;
  l.provedor = "Sudoeste";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "Nfsedadosmsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "Sudoeste/" + operacao + ".xml";
  l.ini = kNamespaces;
  l.trechosEnvelope = {"xmlns:def=\"http://sudoeste.municipio.test\"",
                       "<def:" + soap + "><Nfsecabecmsg>&lt;cabecalho versao=\"2.02\""};
  return l;
}

LinhaProvedor Lote() {
  return Com(Sudoeste("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
             [](LinhaProvedor& l) { l.lido = {{"Protocolo", "SU-9"}, {"Sucesso", "S"}}; });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The inner Rps with its Id; the rate as a fraction of one hundred; the answer found
    // between its "@@RETORNO" marks.
    Com(Lote(), [](LinhaProvedor& l) { l.trechos = {"<Rps Id=\"Rps_7A1\">", "<Aliquota>0.05</Aliquota>"}; }),
    // The service's own error elements, under either of their names; "Codigo" before
    // "ErroID".
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SudoesteEnviarLoteErros";
          l.resposta = "Sudoeste/EnviarLoteErros.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E12,E20"}, {"Erro1", "Inscricao municipal nao cadastrada"}, {"Protocolo", ""}};
        }),
    Com(Sudoeste("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    Com(Sudoeste("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    // The reason is required and sent.
    Com(Sudoeste("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.trechos = {"<MotivoCancelamento>Erro na emissao</MotivoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Sudoeste("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SudoesteCancelarSemMotivo";
          l.motivoCancelamento = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SudoesteSemNamespace";
          l.ini = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SudoesteRespostaCortada";
          l.resposta = "Sudoeste/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Sudoeste, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
