// The table's rows of the tests' two providers: the ABRASF v1 one (served as Ginfes 1.00,
// SOAP 1.1) and the ABRASF v2 one (served as ISSNet 2.04, SOAP 1.2). They run in nfse_test,
// which links the test providers; the rows of the providers of nfse/provedores/ are in
// linhas/ and run in nfse_provedores_test.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor V1(std::string operacao, std::string servico, std::string raiz) {
  LinhaProvedor l;
  l.nome = "TesteV1" + operacao;
  l.provedor = "Ginfes";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://ws.teste.gov/" + servico;
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = servico;
  l.campo = "inputXML";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v1.00/nfse.xsd";
  l.resposta = "TesteABRASFv1/" + operacao + ".xml";
  return l;
}

LinhaProvedor V2(std::string operacao, std::string servico, std::string raiz) {
  LinhaProvedor l;
  l.nome = "TesteV2" + operacao;
  l.provedor = "ISSNet";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + servico;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = servico + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "TesteABRASFv2/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot number goes out as a number, the lot's own message step of the provider.
    Com(V1("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<NumeroLote>9</NumeroLote>", "Id=\"Lote_0009\""};
          l.lido = {{"Protocolo", "V1PROT"}, {"NumeroLote", "9"}, {"Sucesso", "S"}};
        }),
    Com(V1("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Protocolo>PROT1</Protocolo>"};
          l.lido = {{"Situacao", "4"}, {"NumeroLote", "9"}};
        }),
    // The lot's answer holds an issued note and an RPS still in process, read by the
    // provider's own step.
    Com(V1("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Notas", "1"}, {"Nota1", "501"}, {"Resumos", "7:,8:EmProcessamento"}, {"Sucesso", "S"}};
        }),
    Com(V1("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo>"};
          l.lido = {{"Nota1", "501"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(V1("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Numero>101</Numero>", "<CodigoCancelamento>1</CodigoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(V2("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(V2("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<NumeroLote>0009</NumeroLote>"};
          l.lido = {{"Protocolo", "PROT88"}, {"Sucesso", "S"}};
        }),
    Com(V2("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial>"};
          l.lido = {{"Nota1", "101"}};
        }),
    Com(V2("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(V2("Substituir", "SubstituirNfse", "SubstituirNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico"};
          l.trechos = {"Id=\"Sub_7\""};
          l.lido = {{"Notas", "2"}, {"NotaSubstituidora", "102"}, {"NotaSubstituida", "101"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(TesteABRASF, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
