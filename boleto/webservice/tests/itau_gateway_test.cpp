// Itaú's first-generation registration gateway against a loopback bank: token, key and
// identifier headers, the registration body, the answer and the bank's error layout.
#include "boleto/webservice/RUDaBoletoW_Itau.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kRegistro = "/router-gateway-app/public/codigo_barras/registro";
const char* kTokenPath = "/identity/connect/token";

class ItauGateway : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobItau);
    boleto.Cedente().SetAgencia("123");
    boleto.Cedente().SetConta("4567");
    boleto.Cedente().ContaDigito = "8";
    boleto.Cedente().CedenteWS.KeyUser = "chave-itau-0001";
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Itau::kEndereco] = servidor->Url(kRegistro);
    e[TBoletoW_Itau::kEnderecoToken] = servidor->Url(kTokenPath);
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho == kTokenPath) return Resposta{200, R"({"access_token":"tok-gw-99","expires_in":300})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(ItauGateway, RegistroComCabecalhosECorpo) {
  TRUDaTitulo& t = Titulo("12345678", "1234.56");
  t.SetCarteira("109");
  t.Instrucao1 = "0905";
  t.Instrucao2 = "09";
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.DataMoraJuros = rtl::Date{2024, 3, 6};
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("1.5");
  t.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(2);
  t.Sacado().Email = "jose@exemplo.com.br";
  banco = [](const Pedido&) {
    return Resposta{200, R"({"codigo_barras":"34191","numero_linha_digitavel":"34191.09","nosso_numero":"12345678",)"
                         R"("vencimento_titulo":"2024-03-05","valor_titulo":"1234.56","pagador":{"nome_razao_social_pagador":"JOSE"},)"
                         R"("local_pagamento":"ATE O VENCIMENTO"})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos(kTokenPath);
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].corpo, "grant_type=client_credentials&scope=boleto-cobranca.read%20boleto-cobranca.write");
  const auto r = servidor->Pedidos(kRegistro);
  ASSERT_EQ(r.size(), 1u);
  const Pedido p = r[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.cabecalho("access_token"), "tok-gw-99");
  EXPECT_EQ(p.cabecalho("itau-chave"), "chave-itau-0001");
  EXPECT_EQ(p.cabecalho("identificador"), "11222333000181");
  EXPECT_EQ(p.cabecalho("Accept"), "application/vnd.itau");
  const std::string dv = boleto.Banco().BancoClass().CalcularDigitoVerificador(t);
  EXPECT_EQ(p.corpo,
            "{\"tipo_ambiente\":1,\"tipo_registro\":1,\"tipo_cobranca\":1,\"tipo_produto\":\"00006\",\"subproduto\":\"00008\","
            "\"beneficiario\":{\"cpf_cnpj_beneficiario\":\"11222333000181\",\"agencia_beneficiario\":\"0123\","
            "\"conta_beneficiario\":\"0004567\",\"digito_verificador_conta_beneficiario\":\"8\"},"
            "\"identificador_titulo_empresa\":\"NF-1001\",\"uso_banco\":\"\",\"titulo_aceite\":\"S\","
            "\"pagador\":{\"cpf_cnpj_pagador\":\"11144477735\",\"nome_pagador\":\"Jos\\u00e9 da Silva\","
            "\"logradouro_pagador\":\"Rua das Flores 12\",\"bairro_pagador\":\"Centro\",\"cidade_pagador\":\"Curitiba\","
            "\"uf_pagador\":\"PR\",\"cep_pagador\":\"01310100\",\"grupo_email_pagador\":[{\"email_pagador\":\"jose@exemplo.com.br\"}]},"
            "\"tipo_carteira_titulo\":109,\"moeda\":{\"codigo_moeda_cnab\":\"09\"},\"nosso_numero\":\"12345678\","
            "\"digito_verificador_nosso_numero\":\"" + dv + "\",\"data_vencimento\":\"2024-03-05\","
            "\"valor_cobrado\":\"00000000000123456\",\"seu_numero\":\"PARC-01\",\"especie\":\"01\",\"data_emissao\":\"2024-02-20\","
            "\"tipo_pagamento\":3,\"indicador_pagamento_parcial\":true,\"quantidade_pagamento_parcial\":0,"
            "\"instrucao_cobranca_1\":\"09\",\"quantidade_dias_1\":\"05\",\"instrucao_cobranca_2\":\"09\","
            "\"juros\":{\"tipo_juros\":3,\"data_juros\":\"2024-03-06\",\"percentual_juros\":\"000000150000\"},"
            "\"multa\":{\"tipo_multa\":3},\"grupo_desconto\":[{\"tipo_desconto\":0},{\"tipo_desconto\":0}],"
            "\"recebimento_divergente\":{\"tipo_autorizacao_recebimento\":\"1\"}}");
  EXPECT_EQ(t.CodigoMora(), "3");
  const TRUDaBoletoTituloRet& tr = t.RetornoWeb().DadosRet.TituloRet;
  EXPECT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 0);
  EXPECT_EQ(tr.NossoNumero, "12345678");
  EXPECT_EQ(tr.LinhaDig, "34191.09");
  EXPECT_EQ(tr.ValorDocumento, *rtl::Decimal::parsePlain("1234.56"));  // whatever the locale
  EXPECT_EQ(tr.Sacado.NomeSacado, "JOSE");
  EXPECT_EQ(tr.Mensagem, std::vector<std::string>{"ATE O VENCIMENTO"});
  const std::string log = Log();
  EXPECT_EQ(log.find("tok-gw-99"), std::string::npos);
  EXPECT_EQ(log.find("chave-itau-0001"), std::string::npos);
}

TEST_F(ItauGateway, ErrosERecusas) {
  TRUDaTitulo& t = Titulo();
  banco = [](const Pedido&) {
    return Resposta{400, R"({"codigo":"400","mensagem":"Erro de validação","detalhes":[{"mensagem":{"campo":"cep","mensagem":"CEP inválido","valor":"0"}},)"
                         R"({"mensagem":{"campo":"uf","mensagem":"UF inválida","valor":"XX"}}]})"};
  };
  EXPECT_FALSE(boleto.Enviar());
  const auto& l = t.RetornoWeb().ListaRejeicao();
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[1].Campo + "|" + l[1].Mensagem + "|" + l[1].Valor, "uf|UF inválida|XX");
  EXPECT_EQ(t.RetornoWeb().CodRetorno, "400");
  EXPECT_TRUE(t.RetornoWeb().DadosRet.TituloRet.NossoNumero.empty());

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t2 = Titulo();
  banco = [](const Pedido&) { return Resposta{503, ""}; };
  EXPECT_FALSE(boleto.Enviar());
  ASSERT_EQ(t2.RetornoWeb().ListaRejeicao().Count(), 1);
  EXPECT_EQ(t2.RetornoWeb().ListaRejeicao()[0].Codigo, "503");

  const auto antes = servidor->Pedidos().size();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TRUDaTituloOperação BAIXA_BOLETO nao Implementado para este Banco");
  }
  boleto.ListadeBoletos().Clear();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

}  // namespace
}  // namespace boleto::ws::teste
