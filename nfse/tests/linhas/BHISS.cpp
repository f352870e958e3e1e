// The rows of BHISS (nfse/provedores/BHISS.cpp): ABRASF 1.00 with the header and the message
// in CDATA sections under the service's root, and the issue of up to three RPS at once.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizBHISS = "https://bhissdigital.example/bhiss-ws/nfse";

LinhaProvedor BHISS(std::string operacao, std::string acao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "BHISS" + operacao;
  l.provedor = "BHISS";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kRaizBHISS) + "/" + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = acao + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "BHISS/nfse.xsd";
  l.resposta = "BHISS/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizBHISS);
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(BHISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"1.00\">", "<ItemListaServico>14.01</ItemListaServico>"};
          l.lido = {{"Protocolo", "BH-12"}, {"Sucesso", "S"}};
        }),
    // One RPS issued at once: the lot under GerarNfseEnvio, the note of the answer stored in
    // the note of its RPS.
    Com(BHISS("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.corpo = "GerarNfseRequest";
          l.assinados = {"InfRps", "LoteRps"};
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_0009\""};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "701"}, {"Nota1.Rps", "7"}};
        }),
    Com(BHISS("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "BHISSGerarNfseSemNota";
          l.resposta = "BHISS/GerarNfseSemNota.xml";
          l.assinados = {"InfRps", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(BHISS("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.lido = {{"Situacao", "4"}};
        }),
    // The query by number is the range from that number to itself; the range query itself
    // the service does not take.
    Com(BHISS("ConsultarNFSePorNumero", "ConsultarNfse", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.corpo = "ConsultarNfsePorFaixaRequest";
          l.assinados = {};
          l.trechos = {"<Faixa><NumeroNfseInicial>201</NumeroNfseInicial><NumeroNfseFinal>201</NumeroNfseFinal></Faixa>"
                       "<Pagina>1</Pagina>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "701"}};
        }),
    Com(BHISS("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    Com(BHISS("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(BHISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
