// Web-service answer model, settings and the conversions to the services' texts.
#include <gtest/gtest.h>

#include "boleto/RUDaBoletoRetornoWS.h"

namespace boleto {
namespace {

TEST(ConversoesWS, TextosDosServicos) {
  auto [op, achou] = StringToOperacao("consulta_boleto");
  EXPECT_EQ(op, TOperacao::tpConsulta);
  EXPECT_TRUE(achou);
  auto [op2, achou2] = StringToOperacao("NAO_EXISTE");
  EXPECT_EQ(op2, TOperacao::tpInclui);
  EXPECT_FALSE(achou2);
  EXPECT_EQ(OperacaoToString(TOperacao::tpTicket), "GERA_TICKET");
  EXPECT_EQ(StringToCodigoNegativacao("DEVOLVER").first, TRUDaCodigoNegativacao::cnNaoProtestar);
  EXPECT_EQ(StringToCodigoJuros("taxa_mensal").first, TRUDaCodigoJuros::cjTaxaMensal);
  EXPECT_EQ(CodigoJurosToString(TRUDaCodigoJuros::cjTaxaDiaria), "TAXA_DIARIA");
  EXPECT_EQ(TipoPagamentoToString(TTipo_Pagamento::tpSomente_Valor_Minimo), "SOMENTE_VALOR_MINIMO");
  EXPECT_EQ(StringToAceiteTitulo("s").first, TRUDaAceiteTitulo::atSim);
  EXPECT_EQ(AceiteTituloToString(TRUDaAceiteTitulo::atNao), "N");
  EXPECT_EQ(MetodoHTTPToString(TMetodoHTTP::htPATCH), "PATCH");
}

TEST(ConfiguracaoWS, CertificadoEChaveEmMemoriaSubstituemArquivos) {
  TRUDaWebService ws;
  EXPECT_EQ(ws.Ambiente, TfscTipoAmbiente::taHomologacao);
  EXPECT_EQ(ws.VersaoDF, "1.2");
  ws.ArquivoCRT = "cert.pem";
  ws.ArquivoKEY = "key.pem";
  ws.SetCertificado("-----BEGIN CERTIFICATE-----");
  EXPECT_EQ(ws.ArquivoCRT, "");
  EXPECT_EQ(ws.ArquivoKEY, "key.pem");
  ws.SetChavePrivada("-----BEGIN PRIVATE KEY-----");
  EXPECT_EQ(ws.ArquivoKEY, "");
  try {
    ws.Enviar();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Método Enviar não implementado no RUDaBoleto!");
  }
}

TEST(ConfiguracaoWS, LimparFiltroMantemVariacao) {
  TRUDaBoletoWSFiltroConsulta f;
  f.carteiraVariacao = 5;
  f.carteira = 17;
  f.cnpjCpfPagador = "111";
  f.dataVencimento.DataInicio = rtl::Date{2025, 1, 1};
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbBaixado;
  f.Clear();
  EXPECT_EQ(f.carteiraVariacao, 5);
  EXPECT_EQ(f.carteira, 0);
  EXPECT_EQ(f.cnpjCpfPagador, "");
  EXPECT_TRUE(f.dataVencimento.DataInicio.isNull());
  EXPECT_EQ(f.indicadorSituacao, TRUDaIndicadorSituacaoBoleto::isbNenhum);
}

TEST(RespostaWS, AtribuirSomaRejeicoesECopiaDados) {
  TRUDaBoletoRetornoWS origem, destino;
  origem.CodRetorno = "200";
  origem.MsgRetorno = "OK";
  origem.JSON = "{\"a\":1}";
  origem.JSONEnvio = "{\"pedido\":1}";
  origem.DadosRet.TituloRet.EMV = "0002";
  origem.DadosRet.TituloRet.CodigoOcorrenciaCartorio = "C1";
  origem.DadosRet.TituloRet.Mensagem = {"linha"};
  origem.DadosRet.IDBoleto.LinhaDig = "00190";
  origem.CriarRejeicaoLista().Campo = "cep";
  origem.CriarRejeicaoLista().Mensagem = "inválido";
  destino.CriarRejeicaoLista().Codigo = "1";
  destino.DadosRet.TituloRet.CodigoOcorrenciaCartorio = "manter";
  destino.Assign(origem);
  EXPECT_EQ(destino.ListaRejeicao().Count(), 3);
  EXPECT_EQ(destino.ListaRejeicao()[1].Campo, "cep");
  EXPECT_EQ(destino.ListaRejeicao()[2].Mensagem, "inválido");
  EXPECT_EQ(destino.CodRetorno, "200");
  EXPECT_EQ(destino.JSON, "{\"a\":1}");
  EXPECT_EQ(destino.JSONEnvio, "");  // the request is not copied
  EXPECT_EQ(destino.DadosRet.TituloRet.EMV, "0002");
  EXPECT_EQ(destino.DadosRet.TituloRet.Mensagem, (std::vector<std::string>{"linha"}));
  EXPECT_EQ(destino.DadosRet.TituloRet.CodigoOcorrenciaCartorio, "manter");
  EXPECT_EQ(destino.DadosRet.IDBoleto.LinhaDig, "00190");
}

}  // namespace
}  // namespace boleto
