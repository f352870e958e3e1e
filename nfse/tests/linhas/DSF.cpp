// The rows of DSF (nfse/provedores/DSF.cpp): 1.00 with the header and the message in CDATA
// sections of the "V3" operations; 2.00 and 2.03 with the message itself, without namespace,
// inside the operation's element, 2.03 signing its queries and cancellation too.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor DSF(std::string versao, std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "DSF" + std::string(versao == "1.00" ? "" : versao == "2.00" ? "200" : "203") + operacao;
  l.provedor = "DSF";
  l.versao = versao;
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  // 1.00: the message in arg1; 2.00 and 2.03: the message itself under the operation.
  l.campo = versao == "1.00" ? "arg1" : soap;
  if (versao == "1.00") l.pastaSchemas = "abrasf/v1.00";
  l.raiz = std::move(raiz);
  l.resposta = "DSF/" + operacao + (versao == "1.00" ? "" : versao == "2.00" ? "200" : "203") + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot in the first layout's namespace (one slash), signed as sent and valid by that
    // schema; the fixed header of version 3 in arg0.
    Com(DSF("1.00", "EnviarLote", "RecepcionarLoteRpsV3", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v1.00/nfse.xsd";
          l.assinados = {"LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_0009\" versao=\"1.00\">"};
          l.lido = {{"Protocolo", "DSF-1"}, {"Sucesso", "S"}};
        }),
    Com(DSF("1.00", "EnviarLote", "RecepcionarLoteRpsV3", "cabecalho"),
        [](LinhaProvedor& l) {
          l.nome = "DSFEnviarLoteCabecalho";
          l.campo = "arg0";
          l.trechos = {"<ns2:cabecalho versao=\"3\" xmlns:ns2=\"http:/www.abrasf.org.br/nfse.xsd\"><versaoDados>3</versaoDados>"};
          l.lido = {{"Protocolo", "DSF-1"}, {"Sucesso", "S"}};
        }),
    // The RPS and the lot signed without namespace, as sent; checked against the ABRASF
    // 2.01 schema in its namespace.
    Com(DSF("2.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.pastaSchemas = "abrasf/v2.01";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio><LoteRps Id=\"Lote_0009\" versao=\"2.00\">"};
          l.lido = {{"Protocolo", "DSF-200"}, {"Sucesso", "S"}};
        }),
    // The range query under the service's own operation name.
    Com(DSF("2.00", "ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.pastaSchemas = "abrasf/v2.01";
          l.trechos = {"<ConsultarNfseFaixaEnvio><Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "77"}};
        }),
    // The query signed whole; valid by DSF's 2.03 schema.
    Com(DSF("2.03", "ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "DSF/nfse_v2-03_ima.xsd";
          l.assinados = {""};
          l.trechos = {"<ConsultarLoteRpsEnvio><Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "77"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(DSF("2.03", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "DSF/nfse_v2-03_ima.xsd";
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(DSF, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
