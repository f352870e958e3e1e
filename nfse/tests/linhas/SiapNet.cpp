// The rows of SiapNet 2.00 (nfse/provedores/SiapNet.cpp): the ABRASF "Request"
// operations, each RPS and the lot signed, the answer escaped under "outputXML" with
// blanks, line breaks and a declaration.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor SiapNet(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SiapNet" + operacao;
  l.provedor = "SiapNet";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "SiapNet/" + operacao + ".xml";
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

LinhaProvedor Lote() {
  return Com(SiapNet("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [](LinhaProvedor& l) {
    l.assinados = kLoteAssinado;
    l.lido = {{"Protocolo", "SN-8"}, {"Sucesso", "S"}};
  });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SiapNetResposta" + arquivo;
    l.resposta = "SiapNet/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot's receipt is read under its own name.
    Com(Lote(), [](LinhaProvedor& l) { l.trechosEnvelope = {"&lt;versaoDados&gt;2.00&lt;/versaoDados&gt;"}; }),
    Com(SiapNet("EnviarLoteSincrono", "RecepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(SiapNet("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    // An answer with blanks, line breaks, a declaration and entities reads as plain XML,
    // the escaped "<" of a text kept.
    Com(SiapNet("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SiapNet("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(SiapNet("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X212"),
};

INSTANTIATE_TEST_SUITE_P(SiapNet, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
