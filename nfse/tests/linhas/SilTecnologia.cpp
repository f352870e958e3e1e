// The rows of SilTecnologia (nfse/provedores/SilTecnologia.cpp): ABRASF 1.00 and 2.03 with
// an empty SOAP action, the message in one CDATA section under "xml" and the answer under
// "return".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Sil(std::string versao, std::string operacao, std::string elemento, std::string raiz) {
  const bool v2 = versao != "1.00";
  LinhaProvedor l;
  l.nome = std::string(v2 ? "SilTecnologia203" : "SilTecnologia") + operacao;
  l.provedor = "SilTecnologia";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "\"\"";  // an empty action
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 in its namespace as the services use it (the copy BHISS publishes).
  l.schema = v2 ? "abrasf/v2.03/nfse_v2.0.3.xsd" : "BHISS/nfse.xsd";
  l.resposta = std::string(v2 ? "SilTecnologia203/" : "SilTecnologia/") + operacao + ".xml";
  // The message is one CDATA section, the operation under the ABRASF actions' root.
  l.trechosEnvelope = {"<" + std::string(v2 ? "nfse:" : "ns2:") + elemento + "><xml><![CDATA[<",
               std::string(v2 ? "xmlns:nfse" : "xmlns:ns2") + "=\"http://nfse.abrasf.org.br\""};
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Sil("1.00", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.lido = {{"Protocolo", "SIL-41"}, {"Sucesso", "S"}};
        }),
    // In CDATA the message goes as it is, its service text escaped once.
    Com(Sil("1.00", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SilTecnologiaEnviarLoteEscapadoUmaVez";
          l.discriminacao = "Kit <Filtro> & oleo";
          l.assinados = {"LoteRps"};
          l.trechos = {"<Discriminacao>Kit &lt;Filtro&gt; &amp; oleo</Discriminacao>"};
          l.trechosEnvelope.push_back("<![CDATA[<EnviarLoteRpsEnvio");
          l.lido = {{"Protocolo", "SIL-41"}, {"Sucesso", "S"}};
        }),
    Com(Sil("1.00", "ConsultarSituacao", "consultarSituacaoLoteRPS", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(Sil("1.00", "ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Discriminacao1", "Troca de oleo & filtro"}}; }),
    Com(Sil("1.00", "ConsultarNFSePorRps", "consultarNFSePorRPS", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Nota1.Rps", "7"}}; }),
    // The cancellation's answer is the whole "return", whatever its root.
    Com(Sil("1.00", "Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // 2.03: the lot, its line breaks between elements dropped from the answer.
    Com(Sil("2.03", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.03\">"};
          l.lido = {{"Protocolo", "SIL203-8"}, {"Sucesso", "S"}};
        }),
    // A refused lot answered by a plain text: that text is an error without code.
    Com(Sil("2.03", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SilTecnologia203EnviarLoteTexto";
          l.resposta = "SilTecnologia203/EnviarLoteTexto.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Lote recusado: prestador nao habilitado"}};
        }),
    // A refused lot whose answer has its message list and "return" around it: only the
    // list's error.
    Com(Sil("2.03", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SilTecnologia203EnviarLoteRecusado";
          l.resposta = "SilTecnologia203/EnviarLoteRecusado.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160"}, {"Erro1", "Lote invalido"}};
        }),
    Com(Sil("2.03", "GerarNfse", "gerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    // The query goes signed, as the service asks; the ABRASF 2.03 schema has no place for
    // its signature, so the provider validates it without.
    Com(Sil("2.03", "ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "abrasf/v2.03";
          l.assinados = {""};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    Com(Sil("2.03", "Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SilTecnologia, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
