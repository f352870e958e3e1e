// The rows of SmarAPD 2.03 and 2.04 (nfse/provedores/SmarAPD.cpp): the ABRASF second
// layout, 2.03 with the message in CDATA of lower-case operations and no action, 2.04 with
// header and message escaped in ABRASF "Request" elements under the service's actions.
// Every message is valid by SmarAPD's own schema of its version.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://nfse.abrasf.smarapd.example";

LinhaProvedor SmarAPD(std::string versao, std::string operacao, std::string corpo, std::string raiz) {
  LinhaProvedor l;
  const bool v203 = versao == "2.03";
  l.provedor = "SmarAPD";
  l.versao = std::move(versao);
  l.nome = std::string("SmarAPD") + (v203 ? "203" : "204") + operacao;
  l.operacao = std::move(operacao);
  l.acao = v203 ? "\"\"" : std::string(kNs) + "/" + corpo.substr(0, corpo.size() - (v203 ? 0 : 7));
  l.tipoConteudo = "text/xml";
  l.corpo = corpo;
  l.campo = v203 ? "xml" : "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = std::string(v203 ? "SmarAPD203/" : "SmarAPD204/") + l.operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kNs;
  l.schema = std::string("SMARAPD/") + (v203 ? "nfse_v2-03.xsd" : "nfse_v2-04.xsd");
  l.trechosEnvelope = {std::string("xmlns:nfse=\"") + kNs + "\""};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 2.03: the lot in CDATA, its version, the rate with two decimals; signed, the RPS not.
    Com(SmarAPD("2.03", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.discriminacao = "Oleo <5L> & filtro";
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.03\">", "<Aliquota>5.00</Aliquota>",
                       "<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope.push_back("<xml><![CDATA[<EnviarLoteRpsEnvio");
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "SM-P9"}};
        }),
    Com(SmarAPD("2.03", "EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SmarAPD203EnviarLoteErro";
          l.resposta = "SmarAPD203/EnviarLoteErro.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "Prestador não habilitado"}};
        }),
    Com(SmarAPD("2.03", "Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 09:00:00"}};
        }),
    // 2.04: the header of version 2.04 and the lot escaped; the RPS and the lot signed,
    // the taker as TomadorServico without its country.
    Com(SmarAPD("2.04", "EnviarLote", "RecepcionarLoteRpsRequest", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.04\">", "<TomadorServico>", "<Aliquota>5.00</Aliquota>"};
          l.ausentes = {"<CodigoPais>"};
          l.trechosEnvelope.push_back("<nfseCabecMsg>&lt;cabecalho");
          l.trechosEnvelope.push_back("versao=\"2.04\"");
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "SM-P9"}};
        }),
    Com(SmarAPD("2.04", "Cancelar", "CancelarNfseRequest", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 09:00:00"}};
        }),
    // Without the table's namespace nothing is sent.
    Com(SmarAPD("2.04", "EnviarLote", "RecepcionarLoteRpsRequest", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SmarAPD204SemNameSpace";
          l.ini = std::string("ProNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SmarAPD2, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
