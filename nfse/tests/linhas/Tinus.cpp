// The rows of Tinus (nfse/provedores/Tinus.cpp): ABRASF 1.00 to 1.02 with the message itself
// in each "tin:" operation element, in homologation.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Tinus(std::string versao, std::string operacao, std::string soap, std::string raiz) {
  const bool v102 = versao == "1.02";
  LinhaProvedor l;
  l.nome = "Tinus" + std::string(1, versao[0]) + versao.substr(2) + operacao;
  l.provedor = "Tinus";
  l.versao = versao;
  l.operacao = operacao;
  // The action on the production root, the namespace on the homologation one (1.02: on
  // the ABRASF namespace both).
  l.acao = std::string(v102 ? "http://www.abrasf.org.br/nfse.xsd" : "http://www.tinus.com.br") + "/WSNFSE." + soap +
           "." + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = soap;
  l.raiz = std::move(raiz);
  // Validated as built, before its namespaces go to the homologation root.
  if (v102)
    l.schema = "BHISS/nfse.xsd";
  else
    l.pastaSchemas = "TINUS";
  l.resposta = "Tinus/" + operacao + ".xml";
  l.trechosEnvelope = {std::string("xmlns:tin=\"") + (v102 ? "http://www.abrasf.org.br/nfse.xsd" : "http://www2.tinus.com.br") + "\""};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 1.00: the lot's root goes as "Arg", its namespaces on the homologation root.
    Com(Tinus("1.00", "EnviarLote", "RecepcionarLoteRps", "Arg"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<Arg xmlns=\"http://www2.tinus.com.br\"><LoteRps id=\"Lote_0009\">", "</Signature></Arg>"};
          l.lido = {{"Protocolo", "TN-12"}, {"Sucesso", "S"}};
        }),
    Com(Tinus("1.00", "ConsultarSituacao", "ConsultarSituacaoLoteRps", "Arg"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(Tinus("1.00", "Cancelar", "CancelarNfse", "Arg"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Tinus("1.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio xmlns=\"http://www2.tinus.com.br\">"};
          l.lido = {{"Protocolo", "TN-12"}, {"Sucesso", "S"}};
        }),
    // 1.02: the ABRASF namespace, schema and Id.
    Com(Tinus("1.02", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\""};
          l.lido = {{"Protocolo", "TN-12"}, {"Sucesso", "S"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Tinus, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
