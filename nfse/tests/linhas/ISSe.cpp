// The rows of ISSe 2.01 (nfse/provedores/ISSe.cpp): the operations' namespace and action
// from the municipality table's SoapAction, the message escaped in "xml", the answer under
// "return".
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://nfse.isse.example/ws";

LinhaProvedor ISSe(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSe" + operacao;
  l.provedor = "ISSe";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = std::string(kRaiz) + "#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "ISSe/" + operacao + ".xml";
  l.ini = std::string("HomSoapAction=") + kRaiz + "\nProSoapAction=http://nfse.isse.example/producao";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed, its RPS not; the homologation SoapAction as the namespace and the
    // action's root; no header; the answer under the synchronous lot's element.
    Com(ISSe("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"versao=\"2.01\"", "<ItemListaServico>1401</ItemListaServico>"};
          l.trechosEnvelope = {std::string("xmlns:ws=\"") + kRaiz + "\"", "<xml>&lt;EnviarLoteRpsEnvio"};
          l.lido = {{"Protocolo", "IE-4"}, {"Sucesso", "S"}};
        }),
    // In production the production SoapAction.
    Com(ISSe("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSeEnviarLoteProducao";
          l.producao = true;
          l.acao = "http://nfse.isse.example/producao#EnviarLoteRps";
          l.assinados = {"LoteRps"};
          l.trechosEnvelope = {"xmlns:ws=\"http://nfse.isse.example/producao\""};
          l.lido = {{"Protocolo", "IE-4"}, {"Sucesso", "S"}};
        }),
    // Zero taxes and rate written all the same.
    Com(ISSe("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSeEnviarLoteValoresZero";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.Aliquota = nfse::D("0");
            n.Servico.Valores.ValorIss = nfse::D("0");
            n.Servico.Valores.ValorPis = nfse::D("0");
          };
          l.assinados = {"LoteRps"};
          l.trechos = {"<ValorPis>0.00</ValorPis>", "<ValorCofins>0.00</ValorCofins>", "<ValorInss>0.00</ValorInss>",
                       "<ValorIr>0.00</ValorIr>", "<ValorCsll>0.00</ValorCsll>", "<ValorIss>0.00</ValorIss>",
                       "<Aliquota>0.00</Aliquota>"};
          l.lido = {{"Protocolo", "IE-4"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(ISSe("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSeEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = {"LoteRps"};
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Protocolo", "IE-4"}, {"Sucesso", "S"}};
        }),
    // Without the table's SoapAction of the environment nothing is sent, and the error
    // names the setting.
    Com(ISSe("EnviarLote", "EnviarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSeSemSoapAction";
          l.ini = "ProSoapAction=http://nfse.isse.example/producao";
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1",
                     "Erro de Conexão: O município 3501905 não tem a ação SOAP do serviço: falta a configuração "
                     "HomSoapAction na tabela de municípios."},
                    {"Sucesso", "N"}};
        }),
    Com(ISSe("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(ISSe("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSe("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSe, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
