// The rows of Sintese 2.04 (nfse/provedores/Sintese.cpp): operation elements named after
// the messages, the actions on the service's host from the municipality table, the answer
// escaped under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Builds a table of Sintese cases and hands it to the shared parameterised suite. Sintese() fills
// in what the operations have in common, Lote() adds the signatures and result of an asynchronous
// lot, and RespostaRuim() swaps in an unreadable answer. Each row's lambda then edits that base,
// so a list assigned there replaces the earlier one whole. Production and homologation share one
// host here, which Sintese() repeats in the expected action, so the two must change together.
constexpr const char* kHost = "ProSoapAction=http://sintese.municipio.test/nfse\n"
                              "HomSoapAction=http://sintese.municipio.test/nfse";

LinhaProvedor Sintese(std::string operacao, std::string elemento, std::string acao) {
  LinhaProvedor l;
  // The operation names the row, the operation and the answer file: "Cancelar" gives
  // SinteseCancelar and Sintese/Cancelar.xml. A second row for the same operation has to set its
  // own name.
  l.nome = "Sintese" + operacao;
  l.provedor = "Sintese";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://sintese.municipio.test/nfse/" + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = "nfseDadosMsg";
  l.raiz = elemento;
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "Sintese/" + operacao + ".xml";
  l.ini = kHost;
  return l;
}

// One entry per signature: the declarations of the lot's two RPS, then the LoteRps that encloses
// them.
const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

LinhaProvedor Lote() {
  return Com(Sintese("EnviarLote", "EnviarLoteRpsEnvio", "RecepcionarLoteRps"), [](LinhaProvedor& l) {
    l.assinados = kLoteAssinado;
    l.lido = {{"Protocolo", "SI-4"}, {"Sucesso", "S"}};
  });
}

// The request stays that of Lote(), signatures included; only the answer differs. "Cortada" gives
// the row SinteseRespostaCortada and reads Sintese/Cortada.xml. The empty Protocolo checks that no
// protocol is taken from such an answer.
LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SinteseResposta" + arquivo;
    l.resposta = "Sintese/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The issuer in Prestador, the taker as TomadorServico without its country code.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.04\">", "<Prestador><CpfCnpj>", "<TomadorServico>"};
          l.ausentes = {"<CodigoPais>"};
          // Looked for in its escaped form, because the header travels as text inside the
          // envelope.
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.04&lt;/versaoDados&gt;"};
        }),
    Com(Sintese("EnviarLoteSincrono", "EnviarLoteRpsSincronoEnvio", "RecepcionarLoteRpsSincrono"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(Sintese("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRps"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(Sintese("Cancelar", "CancelarNfseEnvio", "CancelarNfse"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // A municipality without the service's host is refused before anything is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SinteseSemHost";
          // Clears both entries of kHost, leaving no host for either environment.
          l.ini = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X999"),
};

INSTANTIATE_TEST_SUITE_P(Sintese, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
