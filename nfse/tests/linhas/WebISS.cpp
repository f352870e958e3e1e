// The rows of WebISS 1.00 and 2.02 (nfse/provedores/WebISS.cpp).
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor WebISS202(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "WebISS202" + operacao;
  l.provedor = "WebISS";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "WEBISS/nfse_v2_02.xsd";
  l.resposta = "WebISS/" + operacao + "202.xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed; the service item without its dot.
    Com(WebISS202("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<ItemListaServico>1401</ItemListaServico>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "WI-2"}};
        }),
    // A company of the Simples Nacional writes its rate even when it is zero.
    Com(WebISS202("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "WebISS202EnviarLoteSimplesSemAliquota";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.OptanteSimplesNacional = nfse::snSim;
            n.Servico.Valores.Aliquota = nfse::D("0");
          };
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Aliquota>0"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "WI-2"}};
        }),
    Com(WebISS202("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The first layout validates each message by the service's own schema of it, which the
    // project's reference data does not hold: an installation without them sends nothing.
    Com(WebISS202("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "WebISS100SemSchemaDoServico";
          l.versao = "1.00";
          l.schema.clear();
          l.pastaSchemas = "WEBISS";
          l.ini = "HomNameSpace=http://tempuri.org";
          l.recusado = true;
          l.lido = {{"Erros", "X800"}, {"Sucesso", "N"}};
        }),
    // A message the service has no schema for is an operation it does not offer.
    Com(WebISS202("Substituir", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "WebISS100Substituir";
          l.versao = "1.00";
          l.schema.clear();
          l.pastaSchemas = "WEBISS";
          l.ini = "HomNameSpace=http://tempuri.org";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(WebISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
