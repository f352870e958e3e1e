// The rows of ISSSalvador and Lexsom (nfse/provedores/ISSSalvador.cpp, Lexsom.cpp): ABRASF
// 1.00 with only the data message in each operation, under the default service namespace
// of a common SOAP toolkit.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor ISSSalvador(std::string operacao, std::string soap, std::string servico, std::string parametro,
                          std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSSalvador" + operacao;
  l.provedor = "ISSSalvador";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + servico + "/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = parametro;
  l.raiz = std::move(raiz);
  // ABRASF 1.00 with lower-case "id" attributes, under the namespace the layout published.
  l.schema = "FISSLEX/nfse.xsd";
  l.resposta = "ISSSalvador/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:tem=\"http://tempuri.org/\"", "<tem:" + soap + "><tem:" + parametro + "><![CDATA[<"};
  return l;
}

LinhaProvedor Lexsom(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Lexsom" + operacao;
  l.provedor = "Lexsom";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "LEXSOM/NFSE.xsd";
  l.resposta = "Lexsom/" + operacao + ".xml";
  // The message itself, neither escaped nor in CDATA.
  l.trechosEnvelope = {"<" + soap + " xmlns=\"http://tempuri.org/\"><xml><"};
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Ids "rps" and the number, whole amounts without decimals, the reception date read as
    // day/month/year.
    Com(ISSSalvador("EnviarLote", "EnviarLoteRPS", "IEnvioLoteRPS", "loteXML", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<InfRps id=\"rps7\">", "<ValorServicos>1000</ValorServicos>"};
          l.lido = {{"Protocolo", "SSA-9"}, {"Sucesso", "S"}, {"Data", "2024-03-15 00:00:00"}};
        }),
    Com(ISSSalvador("ConsultarSituacao", "ConsultarSituacaoLoteRPS", "IConsultaSituacaoLoteRPS", "loteXML",
                    "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    // No cancellation: refused before anything is sent.
    Com(ISSSalvador("Cancelar", "", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    Com(Lexsom("EnviarLote", "RecebeLoteRPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<ItemListaServico>14.01</ItemListaServico>"};
          l.lido = {{"Protocolo", "LX-10"}, {"Sucesso", "S"}};
        }),
    // The message itself in the body: its service text escaped once, as markup.
    Com(Lexsom("EnviarLote", "RecebeLoteRPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "LexsomEnviarLoteEscapadoUmaVez";
          l.discriminacao = "Kit <Filtro> & oleo";
          l.assinados = {"LoteRps"};
          l.trechosEnvelope.push_back("<Discriminacao>Kit &lt;Filtro&gt; &amp; oleo</Discriminacao>");
          l.lido = {{"Protocolo", "LX-10"}, {"Sucesso", "S"}};
        }),
    Com(Lexsom("ConsultarSituacao", "ConsultarSituacaoLoteRPS", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Situacao", "4"}}; }),
    Com(Lexsom("Cancelar", "CancelamentoNFSE", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSSalvador, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
