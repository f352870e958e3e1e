// The rows of Betha (nfse/provedores/Betha.cpp): the first layout with each message's root
// "ns3:" in the Betha namespace and the message itself as the SOAP body; version 2.02 with
// "tns:" operations carrying the header and the message escaped.
#include "nfse/tests/TabelaProvedores.h"

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

constexpr const char* kBetha = "http://www.betha.com.br/e-nota-contribuinte-ws";

LinhaProvedor Betha(std::string operacao, std::string raiz, std::string schema) {
  LinhaProvedor l;
  l.nome = "Betha" + operacao;
  l.provedor = "Betha";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = raiz;  // the message itself is the body
  l.raiz = std::move(raiz);
  l.schema = schema.empty() ? "" : "BETHA/" + schema;
  l.resposta = "Betha/" + operacao + ".xml";
  return l;
}

LinhaProvedor Betha202(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Betha202" + operacao;
  l.provedor = "Betha";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = raiz;
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = std::move(elemento);
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "BETHA/nfse_v202.xsd";
  l.resposta = "Betha202/" + operacao + ".xml";
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot's root "ns3:" bound to the Betha namespace, LoteRps unprefixed inside, each
    // RPS and the lot signed; an RPS paid in cash names the condition alone.
    Com(Betha("EnviarLote", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<ns3:EnviarLoteRpsEnvio xmlns:ns3=\"" + std::string(kBetha) + "\"><LoteRps",
                       "<CondicaoPagamento><Condicao>A_VISTA</Condicao></CondicaoPagamento></InfRps>"};
          l.lido = {{"Protocolo", "991"}, {"Sucesso", "S"}};
        }),
    // Three instalments: their count and each one, due dates as day/month/year.
    Com(Betha("EnviarLoteAPrazo", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.resposta = "Betha/EnviarLote.xml";
          l.assinados = {"InfRps", "LoteRps"};
          l.trechos = {"<CondicaoPagamento><Condicao>A_PRAZO</Condicao><QtdParcela>3</QtdParcela><Parcelas><Parcela>1"
                       "</Parcela><DataVencimento>05/04/2024</DataVencimento><Valor>333.33</Valor></Parcelas>",
                       "<Parcela>3</Parcela><DataVencimento>05/06/2024</DataVencimento>"};
          l.lido = {{"Protocolo", "991"}};
        }),
    Com(Betha("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio", "servico_consultar_situacao_lote_rps_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.protocolo = "771";
          l.assinados = {};
          l.lido = {{"Situacao", "4"}};
        }),
    // An escaped ampersand of the answer reaches the note as an ampersand.
    Com(Betha("ConsultarLote", "ConsultarLoteRpsEnvio", "servico_consultar_lote_rps_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.protocolo = "771";
          l.assinados = {};
          l.trechos = {"<ns3:ConsultarLoteRpsEnvio xmlns:ns3=\"" + std::string(kBetha) + "\"><Prestador>"};
          l.lido = {{"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The query by RPS is built under the service's own root name.
    Com(Betha("ConsultarNFSePorRps", "ConsultarNfsePorRpsEnvio", "servico_consultar_nfse_rps_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.resposta = "Betha/ConsultarNFSePorRps.xml";
          l.assinados = {};
          l.trechos = {"<ns3:ConsultarNfsePorRpsEnvio xmlns:ns3=\"" + std::string(kBetha) + "\"><IdentificacaoRps><Numero>7"};
          l.lido = {{"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    // The cancellation's root prefixed, its Pedido signed unprefixed.
    Com(Betha("Cancelar", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v01.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {"<ns3:CancelarNfseEnvio xmlns:ns3=\"" + std::string(kBetha) + "\"><Pedido>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Betha("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    Com(Betha202("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.acao = "RecepcionarLoteRpsEnvio";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"lote0009\" versao=\"2.02\">", "<InfDeclaracaoPrestacaoServico Id=\"rps7\">"};
          l.lido = {{"Protocolo", "B202-3"}, {"Sucesso", "S"}};
        }),
    Com(Betha202("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Betha, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// An RPS of the first layout paid in instalments is read back with its condition, its
// count and each instalment's number, due date and value.
TEST(BethaCondicaoPagamento, RpsAPrazoLidoDeVolta) {
  fiscal_teste::Instalacao inst;
  nfse::TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(1200203);  // Cruzeiro do Sul: Betha
  c.SetProvedor(nfse::proBetha, nfse::ve100);
  ASSERT_NE(c.Provider(), nullptr);
  auto& nota = c.NotasFiscais().New();
  nota.NFSe.IdentificacaoRps.Numero = "7";
  nota.NFSe.IdentificacaoRps.Serie = "A1";
  nota.NFSe.DataEmissao = {{2024, 3, 5}, {10, 0, 0, 0}};
  nota.NFSe.Servico.Valores.ValorServicos = nfse::D("700");
  auto& cp = nota.NFSe.CondicaoPagamento;
  cp.Condicao = nfse::cpAPrazo;
  cp.QtdParcela = 2;
  for (const auto& [numero, vencimento, valor] :
       {std::tuple{"1", rtl::Date{2024, 4, 5}, "300.00"}, std::tuple{"2", rtl::Date{2024, 5, 5}, "400.00"}}) {
    auto& p = cp.Parcelas.New();
    p.Parcela = numero;
    p.DataVencimento = {vencimento, {}};
    p.Valor = nfse::D(valor);
  }
  const std::string xml = nota.GerarXML();
  ASSERT_NE(xml.find("<DataVencimento>05/04/2024</DataVencimento>"), std::string::npos) << xml;

  auto& lida = c.NotasFiscais().New();
  ASSERT_TRUE(lida.LerXML(xml));
  const auto& l = lida.NFSe.CondicaoPagamento;
  EXPECT_EQ(l.Condicao, nfse::cpAPrazo);
  EXPECT_EQ(l.QtdParcela, 2);
  ASSERT_EQ(l.Parcelas.Count(), 2u);
  EXPECT_EQ(l.Parcelas[1].Parcela, "2");
  EXPECT_EQ(l.Parcelas[1].DataVencimento, (rtl::DateTime{{2024, 5, 5}, {}}));
  EXPECT_EQ(l.Parcelas[1].Valor, nfse::D("400"));
}

}  // namespace
}  // namespace nfse_teste
