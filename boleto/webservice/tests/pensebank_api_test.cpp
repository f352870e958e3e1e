// PenseBank's boleto API against a loopback bank: the assignor's credential as bearer
// token, registration body, extension and protest, write-off, queries and the bank's
// "success" layout.
#include "boleto/webservice/RUDaBoletoW_PenseBank_API.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

class PenseBank : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobPenseBankAPI);
    boleto.Cedente().CedenteWS.ClientID = "credencial-pensebank-42";
    boleto.Cedente().CedenteWS.KeyUser = "11222333000181";
    boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_PenseBank_API::kEnderecoHomologacao] = servidor->Url("/sandbox");
    servidor->responder = [this](const Pedido& p) {
      return banco ? banco(p) : Resposta{200, R"({"success":true,"message":{"idboleto":"0042","linhaDigitavel":"3419",)"
                                              R"("codigoBarraNumerico":"34191","numeroTituloCliente":"123","url_pdf":"https://p/1.pdf",)"
                                              R"("pixQrCode":"000201","pixHash":"H1","idexterno":"PARC-01"}})"};
    };
  }
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(PenseBank, RegistroComCredencialDoCedenteECorpo) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.EspecieDoc = "05";
  t.Mensagem = {"ab", "cd"};
  t.ValorMoraJuros = rtl::Decimal::fromInt(1);
  t.DataMulta = rtl::Date{2024, 3, 6};
  t.Adicionais().TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
  ASSERT_TRUE(boleto.Enviar());
  ASSERT_EQ(servidor->Pedidos().size(), 1u);  // no token request
  const Pedido p = servidor->Pedidos()[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, "/sandbox/Boleto");
  EXPECT_EQ(p.cabecalho("Authorization"), "Bearer credencial-pensebank-42");
  const std::string nn = boleto.Banco().BancoClass().MontarCampoNossoNumero(t);
  EXPECT_EQ(p.corpo,
            "{\"idexterno\":\"PARC-01\",\"dataEmissao\":\"20\\/02\\/2024\",\"dataVencimento\":\"05\\/03\\/2024\",\"valorOriginal\":150.5,"
            "\"valorAbatimento\":0,\"codigoAceite\":\"N\",\"codigoTipoTitulo\":5,\"descricaoTipoTitulo\":\"05\","
            "\"numeroTituloBeneficiario\":\"NF-1001\",\"campoUtilizacaoBeneficiario\":\"AB CD\",\"numeroTituloCliente\":\"" + nn +
                "\",\"mensagemBloquetoOcorrencia\":\"\",\"jurosMora\":{\"tipo\":3},\"multa\":{\"tipo\":3,\"data\":\"06.03.2024\"},"
                "\"pagador\":{\"tipoInscricao\":1,\"numeroInscricao\":\"11144477735\",\"nome\":\"Jos\\u00e9 da Silva\","
                "\"endereco\":\"Rua das Flores 12\",\"cep\":1310100,\"cidade\":\"Curitiba\",\"bairro\":\"Centro\",\"uf\":\"PR\","
                "\"telefone\":\"\",\"email\":\"\"},\"cnpjSh\":\"11222333000181\",\"pix\":false,\"emailGeracao\":false,\"sms\":false}");
  const TRUDaBoletoDadosRet& d = t.RetornoWeb().DadosRet;
  EXPECT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 0);
  EXPECT_EQ(d.IDBoleto.IDBoleto, "42");
  EXPECT_EQ(d.IDBoleto.URLPDF, "https://p/1.pdf");
  EXPECT_EQ(d.TituloRet.TxId, "H1");
  EXPECT_EQ(d.TituloRet.NossoNumero, "123");
  EXPECT_EQ(Log().find("credencial-pensebank"), std::string::npos);
}

TEST_F(PenseBank, AlteracoesBaixaCancelamentoEConsultas) {
  struct Caso {
    TOperacao op;
    TRUDaTipoOcorrencia oc;
    const char *metodo, *alvo, *corpo;
  };
  using T = TRUDaTipoOcorrencia;
  const std::vector<Caso> casos = {
      {TOperacao::tpAltera, T::toRemessaAlterarVencimento, "POST", "/sandbox/BoletoProrrogacao",
       "{\"idboleto\":\"NF-1001\",\"dataVencimento\":\"05\\/03\\/2024\",\"numeroTituloCliente\":\"0000000123\"}"},
      {TOperacao::tpAltera, T::toRemessaProtestar, "POST", "/sandbox/BoletoProtesto",
       "{\"idboleto\":\"NF-1001\",\"numeroTituloCliente\":\"0000000123\",\"quantidadeDiasProtesto\":5}"},
      {TOperacao::tpBaixa, T::toRemessaRegistrar, "POST", "/sandbox/BoletoBaixa", "{\"idboleto\":\"NF-1001\",\"numeroTituloCliente\":\"0000000123\"}"},
      {TOperacao::tpCancelar, T::toRemessaRegistrar, "POST", "/sandbox/BoletoCancelamento",
       "{\"idboleto\":\"NF-1001\",\"numeroTituloCliente\":\"0000000123\"}"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.alvo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.oc;
    t.SetDiasDeProtesto(5);
    boleto.Configuracoes().WebService.Operacao = c.op;
    banco = [](const Pedido&) { return Resposta{200, R"({"success":true,"message":"ok"})"}; };
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(servidor->Pedidos().back().metodo, c.metodo);
    EXPECT_EQ(servidor->Pedidos().back().alvo, c.alvo);
    EXPECT_EQ(servidor->Pedidos().back().corpo, c.corpo);
  }
  // A protest without days and another occurrence have no request: refused, not {}.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  for (T o : {T::toRemessaProtestar, T::toRemessaConcederAbatimento}) {
    boleto.ListadeBoletos().Clear();
    Titulo().OcorrenciaOriginal.Tipo = o;
    const auto antes = servidor->Pedidos().size();
    EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
    EXPECT_EQ(servidor->Pedidos().size(), antes);
  }

  // Detail: a list of one.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  banco = [](const Pedido&) {
    return Resposta{200, R"([{"idboleto":7,"codigoLinhaDigitavel":"3419","dataVencimentoTituloCobranca":"05/03/2024",)"
                         R"("valorOriginalTituloCobranca":150.5,"situacaoEstadoTituloCobranca":"LIQUIDADO","valor":151}])"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos().back().metodo, "GET");
  EXPECT_EQ(servidor->Pedidos().back().alvo, "/sandbox/BoletoConsultaLista");
  EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.IDBoleto, "7");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.Vencimento, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.ValorPago, rtl::Decimal::fromInt(151));

  // The list query: every record carries the whole answer.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  banco = [](const Pedido&) { return Resposta{200, R"([{"idboleto":1},{"idboleto":2,"dataVencimentoTituloCobranca":"ontem"}])"}; };
  EXPECT_FALSE(boleto.Enviar());  // the second date is no date
  auto& l = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0].JSON, l[1].JSON);
  EXPECT_EQ(l[1].DadosRet.IDBoleto.IDBoleto, "2");
}

TEST_F(PenseBank, RecusasDoBanco) {
  struct Caso {
    int status;
    std::string corpo;
    std::string rejeicao;
  };
  const std::vector<Caso> casos = {
      {200, R"({"success":false,"message":"x"})", "|x"},
      {200, R"({"message":"sem success"})", "|sem success"},
      {500, "", "500|HTTP_Code=500 Internal Server Error"},
      {401, R"({"erro":"token"})", "401|HTTP_Code=401 Unauthorized {\"erro\":\"token\"}"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    boleto.Enviar();
    ASSERT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 1);
    EXPECT_EQ(t.RetornoWeb().ListaRejeicao()[0].Codigo + "|" + t.RetornoWeb().ListaRejeicao()[0].Mensagem, c.rejeicao);
    EXPECT_TRUE(t.RetornoWeb().DadosRet.IDBoleto.NossoNum.empty());
  }
  // No credential, no request.
  boleto.Cedente().CedenteWS.ClientID.clear();
  const auto antes = servidor->Pedidos().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpPIXCriar;
  boleto.Cedente().CedenteWS.ClientID = "x1234";
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_PenseBank_APIOperação PIX_CRIAR nao Implementado para este Banco");
  }
}

}  // namespace
}  // namespace boleto::ws::teste
