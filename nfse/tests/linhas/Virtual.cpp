// The rows of Virtual 2.02 (nfse/provedores/Virtual.cpp): the ABRASF "Request" operations
// on the actions of its one service, the answer as markup under "return" and "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Virtual(std::string operacao, std::string soap, std::string acao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Virtual" + operacao;
  l.provedor = "Virtual";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.braction/awsnfsebarradogarcas." + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "Virtual/" + operacao + ".xml";
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Every declaration's Id two double quotes, whatever the RPS; the tax values written.
    Com(Virtual("EnviarLote", "RecepcionarLoteRps", "RECEPCIONARLOTERPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InfDeclaracaoPrestacaoServico Id=\"&quot;&quot;\">", "<ValorIss>0.00</ValorIss>",
                       "<OutrasRetencoes>0.00</OutrasRetencoes>"};
          l.ausentes = {"<Rps Id="};
          l.lido = {{"Protocolo", "VI-2"}, {"Sucesso", "S"}};
        }),
    // Without "return" the answer is the Body's own element.
    Com(Virtual("EnviarLote", "RecepcionarLoteRps", "RECEPCIONARLOTERPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "VirtualEnviarLoteSemReturn";
          l.resposta = "Virtual/EnviarLoteSemReturn.xml";
          l.lido = {{"Protocolo", "VI-3"}, {"Sucesso", "S"}};
        }),
    Com(Virtual("GerarNfse", "GerarNfse", "GERARNFSE", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Virtual("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "CONSULTARNFSEFAIXA", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Virtual("Cancelar", "CancelarNfse", "CANCELARNFSE", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(Virtual("EnviarLote", "RecepcionarLoteRps", "RECEPCIONARLOTERPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "VirtualRespostaCortada";
          l.resposta = "Virtual/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Virtual, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
