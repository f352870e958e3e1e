// Itaú's cash-management boleto API against a loopback bank: its own token request,
// identification headers, registration body, instructions by occurrence, write-off,
// queries and the bank's answers.
#include <regex>

#include "boleto/webservice/RUDaBoletoW_Itau_API.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

// These path prefixes differ from the start, so the path of a request shows which endpoint was
// chosen. Pedidos(prefix) picks the requests to one endpoint, and the tests compare alvo, the
// target with its query string, against prefix plus the rest.
const char* kBase = "/cash_management/v2";
const char* kConsulta = "/boletoscash/v2";
const char* kSandbox = "/sandboxapi/cash_management_ext_v2/v2";
const char* kTokenPath = "/api/oauth/token";
const char* kToken = "tok-itau-0a1b2c3d4e";
// Agency, account and digit run together without separators, 4 + 7 + 1 = 12 digits. Both the
// id_beneficiario values and the title addresses are built on it.
const char* kB = "012300045678";  // agency 0123, account 0004567, digit 8

// Points the Itaú endpoints at the loopback server and answers the token requests by itself, so a
// test has to describe just the bank's answer in banco. Production is the default environment; a
// test that needs the sandbox changes Ambiente before it calls Enviar.
class ItauAPI : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobItau);
    boleto.Configuracoes().WebService.VersaoDF = "v2";
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
    // Agency and account are given without leading zeros on purpose: "123" and "4567" must reach
    // the bank as "0123" and "0004567", which is the form kB holds.
    boleto.Cedente().SetAgencia("123");
    boleto.Cedente().SetConta("4567");
    boleto.Cedente().ContaDigito = "8";
    // Production, query, sandbox and both token addresses are all overridden. One left out would
    // not point at the loopback server, and its requests would be missing from servidor->Pedidos.
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Itau_API::kEnderecoProducao] = servidor->Url(kBase);
    e[TBoletoW_Itau_API::kEnderecoConsulta] = servidor->Url(kConsulta);
    e[TBoletoW_Itau_API::kEnderecoHomologacao] = servidor->Url(kSandbox);
    e[TBoletoW_Itau_API::kEnderecoToken] = servidor->Url(kTokenPath);
    e[TBoletoW_Itau_API::kEnderecoTokenHomologacao] = servidor->Url("/api/jwt");
    // The lambda reads banco through this when a request arrives, so a test may set or replace
    // banco after SetUp. Token paths are matched first, which keeps token requests away from
    // banco; with banco empty the answer is 200 and an empty object.
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho == kTokenPath || p.caminho == "/api/jwt")
        return Resposta{200, std::string(R"({"access_token":")") + kToken + R"(","token_type":"Bearer","expires_in":300})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  // Requests under the production base alone: tokens, queries and sandbox calls have other
  // prefixes and must be asked for separately. The list comes back by value, so call it again
  // after another Enviar.
  std::vector<Pedido> Api() { return servidor->Pedidos(kBase); }
  std::function<Resposta(const Pedido&)> banco;
};

// Follows one registration from end to end: the token request, the headers, the exact body, then
// the fields read back from the bank's answer into RetornoWeb, and last what the log may hold.
TEST_F(ItauAPI, RegistroComTokenProprioCabecalhosECorpoCompleto) {
  TRUDaTitulo& t = Titulo("12345678", "150.50");
  t.SetCarteira("109");
  // The title is due on 2024-03-05, as the expected body shows, so a penalty from 03-06 gives
  // quantidade_dias_multa 1. The interest date below gives quantidade_dias_juros 1 in the same
  // way.
  t.DataMulta = rtl::Date{2024, 3, 6};
  t.PercentualMulta = *rtl::Decimal::parsePlain("2.5");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33");
  t.DataMoraJuros = rtl::Date{2024, 3, 6};
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = *rtl::Decimal::parsePlain("5");
  // The four digits carry two values: "09" becomes codigo_instrucao_cobranca and "05" becomes
  // quantidade_dias_apos_vencimento.
  t.Instrucao1 = "0905";
  t.SetDiasDeProtesto(10);
  // The answer mixes two amount formats on purpose: valor_total_titulo is zero-filled cents, while
  // valor_desconto has a decimal point. The reader has to treat them differently, as the checks on
  // ValorDocumento and ValorDesconto show.
  banco = [](const Pedido&) {
    return Resposta{200, R"({"dado_boleto":{"codigo_carteira":"109","valor_total_titulo":"00000000000015050","codigo_especie":"01",)"
                         R"("data_emissao":"2024-02-20","pagador":{"pessoa":{"nome_razao_social_pagador":"José da Silva",)"
                         R"("tipo_pessoa":{"codigo_tipo_pessoa":"F","numero_cadastro_pessoa_fisica":"11144477735"}},)"
                         R"("endereco":{"nome_cidade":"Curitiba","numero_CEP":"01310100"}},)"
                         R"("dados_individuais_boleto":[{"id_boleto_individual":"b1d2","numero_nosso_numero":"12345678",)"
                         R"("codigo_barras":"34191","numero_linha_digitavel":"34191.09008","data_vencimento":"2024-03-05",)"
                         R"("valor_desconto":"1234.50","local_pagamento":"Pagável em qualquer banco"}]}})"};
  };
  ASSERT_TRUE(boleto.Enviar());

  const auto tk = servidor->Pedidos(kTokenPath);
  // ASSERT rather than EXPECT, because tk[0] is read next and would be out of range on an empty
  // list.
  ASSERT_EQ(tk.size(), 1u);
  // alvo includes any query string, so equality with the bare path proves that the credentials
  // travel in the form body and not in the address.
  EXPECT_EQ(tk[0].alvo, kTokenPath);
  // The secret's "&" and "=" are encoded: they cannot change the form.
  EXPECT_EQ(tk[0].corpo, "grant_type=client_credentials&client_id=cliente-id-teste&client_secret=s3gr%26do%3Dforte");
  EXPECT_EQ(tk[0].cabecalho("Content-Type"), "application/x-www-form-urlencoded");

  ASSERT_EQ(Api().size(), 1u);
  // Copied, not bound by reference: Api() returns a temporary vector, and a reference to its
  // element would dangle after this statement.
  const Pedido p = Api()[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, std::string(kBase) + "/boletos");
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kToken);
  // Production carries the token in Authorization; the sandbox test below checks the reverse
  // arrangement.
  EXPECT_FALSE(p.tem("x-sandbox-token"));
  EXPECT_NE(p.cabecalho("Accept"), "application/json");  // the writer sends none of its own
  EXPECT_EQ(p.cabecalho("x-itau-apikey"), "cliente-id-teste");
  EXPECT_EQ(p.cabecalho("x-itau-flowID"), "1");
  // regex_match must cover the whole value, so the braces, the upper-case hex digits and the
  // 8-4-4-4-12 grouping are all required.
  EXPECT_TRUE(std::regex_match(p.cabecalho("x-itau-correlationID"),
                               std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")));
  EXPECT_EQ(p.corpo,
            std::string("{\"data\":{\"etapa_processo_boleto\":\"efetivacao\",\"codigo_canal_operacao\":\"API\",") +
                "\"beneficiario\":{\"id_beneficiario\":\"" + kB + "\"},\"dado_boleto\":{"
                "\"descricao_instrumento_cobranca\":\"boleto\",\"tipo_boleto\":\"a vista\",\"codigo_carteira\":109,"
                "\"valor_total_titulo\":\"00000000000015050\",\"codigo_especie\":\"01\",\"valor_abatimento\":\"00000000000000000\","
                "\"data_emissao\":\"2024-02-20\",\"indicador_pagamento_parcial\":\"True\",\"quantidade_maximo_parcial\":0,"
                "\"desconto_expresso\":\"False\",\"pagador\":{\"pessoa\":{\"nome_pessoa\":\"Jos\\u00e9 da Silva\","
                "\"tipo_pessoa\":{\"codigo_tipo_pessoa\":\"F\",\"numero_cadastro_pessoa_fisica\":\"11144477735\"}},"
                "\"endereco\":{\"nome_logradouro\":\"Rua das Flores 12\",\"nome_bairro\":\"Centro\",\"nome_cidade\":\"Curitiba\","
                "\"sigla_UF\":\"PR\",\"numero_CEP\":\"01310-100\"}},"
                "\"dados_individuais_boleto\":[{\"numero_nosso_numero\":\"12345678\",\"data_vencimento\":\"2024-03-05\","
                "\"valor_titulo\":\"00000000000015050\",\"texto_uso_beneficiario\":\"0\",\"texto_seu_numero\":\"12345678\"}],"
                "\"multa\":{\"codigo_tipo_multa\":\"02\",\"percentual_multa\":\"000000250000\",\"quantidade_dias_multa\":1},"
                "\"juros\":{\"codigo_tipo_juros\":\"93\",\"quantidade_dias_juros\":1,\"valor_juros\":\"00000000000000033\"},"
                "\"desconto\":[{\"codigo_tipo_desconto\":\"01\",\"data_desconto\":\"2024-03-01\",\"valor_desconto\":\"00000000000000500\"}],"
                "\"recebimento_divergente\":{\"codigo_tipo_autorizacao\":\"01\",\"codigo_tipo_recebimento\":\"P\"},"
                "\"instrucao_cobranca\":[{\"codigo_instrucao_cobranca\":\"09\",\"quantidade_dias_apos_vencimento\":\"05\"}],"
                "\"protesto\":{\"protesto\":\"True\",\"quantidade_dias_protesto\":10}}}}");
  // The body above carries interest code "93", worked out from CodigoMoraJuros while writing. It
  // must not be stored back in the title, where a later send could take it for the caller's own
  // value.
  EXPECT_TRUE(t.CodigoMora().empty());  // the title is not changed

  const TRUDaBoletoDadosRet& d = t.RetornoWeb().DadosRet;
  EXPECT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 0);
  EXPECT_EQ(d.IDBoleto.IDBoleto, "b1d2");
  EXPECT_EQ(d.TituloRet.NossoNumero, "12345678");
  EXPECT_EQ(d.TituloRet.LinhaDig, "34191.09008");
  EXPECT_EQ(d.TituloRet.ValorDocumento, *rtl::Decimal::parsePlain("150.50"));  // cents
  EXPECT_EQ(d.TituloRet.ValorDesconto, *rtl::Decimal::parsePlain("1234.50"));  // whatever the locale
  EXPECT_EQ(d.TituloRet.Sacado.NomeSacado, "José da Silva");
  EXPECT_EQ(d.TituloRet.Sacado.CNPJCPF, "11144477735");
  EXPECT_EQ(d.TituloRet.Vencimento, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(d.TituloRet.Mensagem, std::vector<std::string>{"Pagável em qualquer banco"});

  // The API key and the token stay out of the log.
  const std::string log = Log();
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find("cliente-id-teste"), std::string::npos);
  EXPECT_EQ(log.find("s3gr"), std::string::npos);
}

// In the sandbox the token comes from the sandbox token address, goes out in x-sandbox-token
// instead of Authorization, and the body asks for "validacao" where production asks for
// "efetivacao".
TEST_F(ItauAPI, HomologacaoValidaNoSandboxComCabecalhoProprioECorrelacaoNova) {
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
  Titulo("1");
  Titulo("2");
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos("/api/jwt").size(), 1u);  // one token for both titles
  EXPECT_TRUE(servidor->Pedidos(kTokenPath).empty());
  const auto s = servidor->Pedidos(kSandbox);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].cabecalho("x-sandbox-token"), std::string("Bearer ") + kToken);
  EXPECT_FALSE(s[0].tem("Authorization"));
  EXPECT_NE(s[0].corpo.find("\"etapa_processo_boleto\":\"validacao\""), std::string::npos);
  // The two titles share a token but not a correlation ID: a new one is made for each request.
  EXPECT_NE(s[0].cabecalho("x-itau-correlationID"), s[1].cabecalho("x-itau-correlationID"));
}

// Registers a title per case and looks for one fragment of its body. The fragments pin down how a
// single setting is written without repeating the whole body, which the first test already
// compares in full.
TEST_F(ItauAPI, CorposDoRegistroPorCaso) {
  struct Caso {
    const char* nome;
    // Changes the title that Titulo() has just built; whatever it leaves alone keeps the fixture's
    // default.
    std::function<void(TRUDaTitulo&)> preparar;
    std::string trecho;
  };
  // The "sem multa" fragment stops before the number of days, so that number is left unchecked.
  // The "negativação" fragment ends with four closing braces, for its own block, dado_boleto, data
  // and the root, which proves that no block follows it.
  const std::vector<Caso> casos = {
      {"espécie desconhecida", [](TRUDaTitulo& t) { t.EspecieDoc = "xx"; }, "\"codigo_especie\":\"99\""},
      {"espécie em minúsculas", [](TRUDaTitulo& t) { t.EspecieDoc = "rec"; }, "\"codigo_especie\":\"05\""},
      {"sem multa", [](TRUDaTitulo&) {}, "\"multa\":{\"codigo_tipo_multa\":\"03\",\"quantidade_dias_multa\":"},
      {"multa fixa", [](TRUDaTitulo& t) {
         // Three days after the due date of 2024-03-05, hence quantidade_dias_multa 3.
         t.DataMulta = rtl::Date{2024, 3, 8};
         t.PercentualMulta = *rtl::Decimal::parsePlain("3");
         // This flag turns PercentualMulta into an amount: 3 is written as valor_multa in cents,
         // 300, with code "01" instead of "02".
         t.MultaValorFixo = true;
       }, "\"multa\":{\"codigo_tipo_multa\":\"01\",\"valor_multa\":\"00000000000000300\",\"quantidade_dias_multa\":3}"},
      {"juros de taxa mensal", [](TRUDaTitulo& t) {
         // A monthly rate is written as percentual_juros, so 1.5 becomes 150000 in 12 digits. A
         // value per day, as in the first test, is written as valor_juros in cents.
         t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
         t.ValorMoraJuros = *rtl::Decimal::parsePlain("1.5");
         t.DataMoraJuros = rtl::Date{2024, 3, 6};
       }, "\"juros\":{\"codigo_tipo_juros\":\"90\",\"quantidade_dias_juros\":1,\"percentual_juros\":\"000000150000\"}"},
      {"dois descontos", [](TRUDaTitulo& t) {
         // The discount type decides both the code and the field. The percentage 2.5 goes to
         // percentual_desconto as 250000, and the second discount of 1 goes to valor_desconto as
         // 100 cents. The first discount stays ahead of the second in the array.
         t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
         t.DataDesconto = rtl::Date{2024, 3, 1};
         t.ValorDesconto = *rtl::Decimal::parsePlain("2.5");
         t.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdValorAntecipacaoDiaUtil;
         t.Adicionais().DataDesconto2 = rtl::Date{2024, 3, 2};
         t.Adicionais().ValorDesconto2 = *rtl::Decimal::parsePlain("1");
       }, "\"desconto\":[{\"codigo_tipo_desconto\":\"02\",\"data_desconto\":\"2024-03-01\",\"percentual_desconto\":\"000000250000\"},"
          "{\"codigo_tipo_desconto\":\"91\",\"data_desconto\":\"2024-03-02\",\"valor_desconto\":\"00000000000000100\"}]"},
      {"valores entre mínimo e máximo", [](TRUDaTitulo& t) {
         // The same setup as the next case. This one checks that accepting a range turns
         // indicador_pagamento_parcial to "False"; the full body in the first test has "True".
         t.Adicionais().TipoPagamento = TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo;
         t.Adicionais().ValorMinPagamento = *rtl::Decimal::parsePlain("100");
         t.Adicionais().ValorMaxPagamento = *rtl::Decimal::parsePlain("200");
       }, "\"indicador_pagamento_parcial\":\"False\""},
      {"mínimo e máximo", [](TRUDaTitulo& t) {
         // The fragment is contiguous, so it also proves that codigo_tipo_recebimento is absent
         // when the limits are amounts: 100 and 200 become 10000 and 20000 cents.
         t.Adicionais().TipoPagamento = TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo;
         t.Adicionais().ValorMinPagamento = *rtl::Decimal::parsePlain("100");
         t.Adicionais().ValorMaxPagamento = *rtl::Decimal::parsePlain("200");
       }, "\"recebimento_divergente\":{\"codigo_tipo_autorizacao\":\"02\",\"valor_minimo\":\"00000000000010000\","
          "\"valor_maximo\":\"00000000000020000\"}"},
      {"percentuais", [](TRUDaTitulo& t) {
         // TipoPagamento keeps its default here, so the authorization code stays "01" with type
         // "P" and the limits go out as percentages: 10 becomes 1000000 and 90 becomes 9000000,
         // each in 12 digits.
         t.Adicionais().PercentualMinPagamento = *rtl::Decimal::parsePlain("10");
         t.Adicionais().PercentualMaxPagamento = *rtl::Decimal::parsePlain("90");
       }, "\"recebimento_divergente\":{\"codigo_tipo_autorizacao\":\"01\",\"codigo_tipo_recebimento\":\"P\","
          "\"percentual_minimo\":\"000001000000\",\"percentual_maximo\":\"000009000000\"}"},
      {"negativação", [](TRUDaTitulo& t) { t.SetDiasDeNegativacao(20); },
       "\"negativacao\":{\"negativacao\":\"True\",\"quantidade_dias_negativacao\":20}}}}"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Enviar works through the list of titles, so the previous case must be removed first, or its
    // title would be sent again along with this one.
    boleto.ListadeBoletos().Clear();
    c.preparar(Titulo());
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_NE(Api().back().corpo.find(c.trecho), std::string::npos) << Api().back().corpo;
  }
}

// Runs in phases on the same boleto: instructions by occurrence, refused instructions, write-off,
// detail query, list query, and a missing account digit. Operacao, the filter and the list of
// titles carry over from one phase to the next, so moving a phase means setting them again.
TEST_F(ItauAPI, InstrucoesBaixaEConsultas) {
  using T = TRUDaTipoOcorrencia;
  struct Caso {
    T ocorrencia;
    // Last part of the address, after the title's identification. Several occurrences share a
    // segment and differ in the body alone.
    const char* segmento;
    const char* corpo;
  };
  // Instructions do not use the zero-filled formats of the registration: the same 2.5 percent is
  // "2.50000" here and a discount of 5 is "5.00". The discount counts days back from the due date,
  // so 2024-03-01 against 2024-03-05 gives 4.
  const std::vector<Caso> casos = {
      {T::toRemessaConcederAbatimento, "abatimento", "{\"valor_abatimento\":12.3}"},
      {T::toRemessaCancelarAbatimento, "abatimento", "{\"valor_abatimento\":\"0\"}"},
      {T::toRemessaAlterarDesconto, "desconto",
       "{\"desconto\":{\"codigo_tipo_desconto\":\"1\",\"descontos\":[{\"quantidade_dias_desconto\":4,\"valor_desconto\":\"5.00\"}]}}"},
      {T::toRemessaNaoConcederDesconto, "desconto", "{\"desconto\":{\"codigo_tipo_desconto\":\"00\"}}"},
      {T::toRemessaAlterarVencimento, "data_vencimento", "{\"data_vencimento\":\"2024-03-05\"}"},
      {T::toRemessaProtestar, "protesto", "{\"protesto\":{\"codigo_tipo_protesto\":1,\"quantidade_dias_protesto\":5}}"},
      {T::toRemessaSustarProtesto, "protesto", "{\"protesto\":{\"codigo_tipo_protesto\":4}}"},
      {T::toRemessaCancelarInstrucaoProtesto, "protesto", "{\"protesto\":{\"codigo_tipo_protesto\":9}}"},
      {T::toRemessaAlterarSeuNumero, "seu_numero", "{\"texto_seu_numero\":\"000PARC-01\"}"},
      {T::toRemessaCobrarJurosMora, "juros",
       "{\"juros\":{\"codigo_tipo_juros\":\"93\",\"quantidade_dias_juros\":1,\"valor_juros\":\"0.33\"}}"},
      {T::toRemessaAlterarMulta, "multa",
       "{\"multa\":{\"codigo_tipo_multa\":\"02\",\"percentual_multa\":\"2.50000\",\"quantidade_dias_multa\":1}}"},
      {T::toRemessaDispensarMulta, "multa", "{\"multa\":{\"codigo_tipo_multa\":\"03\"}}"},
      {T::toRemessaAlterarPrazoLimiteRecebimento, "data_limite_pagamento", "{\"data_limite_pagamento\":\"2024-04-04\"}"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  // A title is addressed by assignor, carteira and nosso número joined without separators:
  // 012300045678, 109 and 12345678 give 01230004567810912345678.
  const std::string titulo = std::string(kB) + "109" + "12345678";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.segmento);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo("12345678");
    t.SetCarteira("109");
    t.OcorrenciaOriginal.Tipo = c.ocorrencia;
    // From here on every title gets the data for all the instructions. The exact body comparison
    // then shows that an occurrence sends its own fields and none of the others.
    t.ValorAbatimento = *rtl::Decimal::parsePlain("12.30");
    t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = rtl::Date{2024, 3, 1};
    t.ValorDesconto = rtl::Decimal::fromInt(5);
    t.SetDiasDeProtesto(5);
    t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33");
    t.DataMoraJuros = rtl::Date{2024, 3, 6};
    t.PercentualMulta = *rtl::Decimal::parsePlain("2.5");
    t.DataMulta = rtl::Date{2024, 3, 6};
    t.Adicionais().DataLimitePagto = rtl::Date{2024, 4, 4};
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(Api().back().metodo, "PATCH");
    EXPECT_EQ(Api().back().alvo, std::string(kBase) + "/boletos/" + titulo + "/" + c.segmento);
    EXPECT_EQ(Api().back().corpo, c.corpo);
  }
  // Checks of the title's data raise before anything is sent; an occurrence without a
  // segment is refused rather than sent as {} to ".../".
  struct Recusa {
    T ocorrencia;
    std::function<void(TRUDaTitulo&)> preparar;
    const char* mensagem;
  };
  // Each row leaves out or spoils the data its occurrence needs. The interest row sets a value, so
  // that what gets refused is the code cjIsento and not a missing amount. Messages are compared in
  // full, line breaks included.
  const std::vector<Recusa> recusas = {
      {T::toRemessaProtestar, [](TRUDaTitulo&) {}, "Erro: DiasDeProtesto obrigatório !"},
      {T::toRemessaAlterarDesconto, [](TRUDaTitulo&) {}, "Erro: Valor do desconto é obrigatório\r\n"},
      {T::toRemessaAlterarMulta, [](TRUDaTitulo&) {},
       "Erro: A propriedade do titulo DataMulta ou PercentualMulta não foi informada ! \r\n"},
      {T::toRemessaCobrarJurosMora, [](TRUDaTitulo& t) {
         t.ValorMoraJuros = rtl::Decimal::fromInt(1);
         t.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
       }, "Erro: CodigoMoraJuros permitido somente \r\n cjValorDia ou cjTaxaMensal !\r\n"},
      {T::toRemessaAlterarNumeroControle, [](TRUDaTitulo&) {},
       "Erro: TBoletoW_Itau_APIOperação ALTERA_BOLETO nao Implementado para este Banco"},
  };
  for (const Recusa& r : recusas) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.SeuNumero.clear();
    t.OcorrenciaOriginal.Tipo = r.ocorrencia;
    r.preparar(t);
    // Counts requests to every address, the token's included, so a refusal has to come before the
    // token is even asked for.
    const auto antes = servidor->Pedidos().size();
    try {
      boleto.Enviar();
      // Reached when Enviar returns normally; without it, a check that stopped raising would go
      // unnoticed here.
      ADD_FAILURE() << r.mensagem;
    } catch (const ERUDaBoletoException& e) {
      EXPECT_STREQ(e.what(), r.mensagem);
    }
    EXPECT_EQ(servidor->Pedidos().size(), antes) << r.mensagem;
  }

  // This title serves both the write-off and the detail query that follows, so the list is not
  // cleared between them.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo("12345678");
  t.SetCarteira("109");
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "PATCH");
  EXPECT_EQ(Api().back().alvo, std::string(kBase) + "/boletos/" + titulo + "/baixa");
  // The write-off has no body at all, not even an empty object.
  EXPECT_EQ(Api().back().corpo, "");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  boleto.Configuracoes().WebService.Filtro.carteira = 109;
  ASSERT_TRUE(boleto.Enviar());
  // Queries go to their own base address, so Api() does not see them.
  const auto q = servidor->Pedidos(kConsulta);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].metodo, "GET");
  EXPECT_EQ(q[0].alvo, std::string(kConsulta) + "/boletos?id_beneficiario=" + kB + "&codigo_carteira=109&nosso_numero=12345678");

  // A list query without titles, carteira or dates asks by the assignor alone.
  boleto.ListadeBoletos().Clear();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  // Undoes the 109 set for the detail query. Zero means no carteira filter, and the parameter is
  // left out of the address.
  boleto.Configuracoes().WebService.Filtro.carteira = 0;
  banco = [](const Pedido&) { return Resposta{200, R"({"data":[]})"}; };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos(kConsulta).back().alvo, std::string(kConsulta) + "/boletos?id_beneficiario=" + kB);
  // An empty data array still yields one result, which holds a rejection with code "00", while
  // Enviar returns true. A caller cannot take Count() above zero as proof that titles were found.
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb().Count(), 1);
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb()[0].ListaRejeicao().Count(), 1);
  EXPECT_EQ(boleto.ListaConsultaRetornoWeb()[0].ListaRejeicao()[0].Codigo, "00");
  EXPECT_EQ(boleto.ListaConsultaRetornoWeb()[0].ListaRejeicao()[0].Mensagem, "Lista de retorno vazia!");

  // The account's check digit is part of every title address: without it nothing goes out.
  boleto.Cedente().ContaDigito.clear();
  const auto antes = servidor->Pedidos().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

// Covers reading a list answer with several titles, then how different error bodies become
// rejections, and last a token answer without a token.
TEST_F(ItauAPI, ListaDeBoletosEErros) {
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  // Just the start date is set, and the address checked below carries it as data_inclusao with no
  // end date.
  boleto.Configuracoes().WebService.Filtro.dataVencimento.DataInicio = rtl::Date{2024, 3, 1};
  // The first title is paid, the second is "Em Aberto" but also has a baixa block. Amounts come in
  // two forms: valor_titulo is the JSON number 150.5, valor_pago_total_cobranca is the text
  // "15050" in cents. Both must end up as 150.5.
  banco = [](const Pedido&) {
    return Resposta{200, R"({"data":[{"id_boleto":"a1","valor_titulo":150.5,"dado_boleto":{"data_emissao":"2024-02-20",)"
                         R"("dados_individuais_boleto":[{"situacao_geral_boleto":"Pago","numero_nosso_numero":"1","data_vencimento":"2024-03-05"}],)"
                         R"("pagamentos_cobranca":[{"data_inclusao_pagamento":"2024-03-04","valor_pago_total_cobranca":"15050"}]}},)"
                         R"({"id_boleto":"a2","dado_boleto":{"dados_individuais_boleto":[{"situacao_geral_boleto":"Em Aberto"}],)"
                         R"("baixa":{"motivo_baixa":"Baixa por ter sido liquidado","data_inclusao_alteracao_baixa":"2024-03-10"}}}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos(kConsulta).back().alvo,
            std::string(kConsulta) + "/boletos?id_beneficiario=" + kB + "&data_inclusao=2024-03-01");
  auto& l = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0].DadosRet.IDBoleto.IDBoleto, "a1");
  EXPECT_EQ(l[0].DadosRet.TituloRet.EstadoTituloCobranca, "Pago");
  EXPECT_EQ(l[0].DadosRet.TituloRet.CodigoEstadoTituloCobranca, "06");
  EXPECT_EQ(l[0].DadosRet.TituloRet.ValorDocumento, *rtl::Decimal::parsePlain("150.5"));
  EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, *rtl::Decimal::parsePlain("150.5"));
  EXPECT_EQ(l[0].DadosRet.TituloRet.DataRegistro, (rtl::Date{2024, 2, 20}));
  EXPECT_EQ(l[0].DadosRet.TituloRet.DataProcessamento, (rtl::Date{2024, 3, 4}));
  // The baixa block takes precedence over the title's own "Em Aberto": its reason becomes the
  // state text, gives code "06", and its date fills DataBaixa.
  EXPECT_EQ(l[1].DadosRet.TituloRet.CodigoEstadoTituloCobranca, "06");
  EXPECT_EQ(l[1].DadosRet.TituloRet.EstadoTituloCobranca, "Baixa por ter sido liquidado");
  EXPECT_EQ(l[1].DadosRet.TituloRet.DataBaixa, (rtl::Date{2024, 3, 10}));

  // Errors of a title's request.
  struct Caso {
    int status;
    std::string corpo;
    std::vector<std::string> rejeicoes;  // Codigo|Mensagem|Valor
    std::string codRetorno, msgRetorno;
  };
  // A "campos" list gives one rejection per entry, without a code, and the outer code and message
  // go to CodRetorno and MsgRetorno. A codigo_erro of "12" becomes the single rejection. A
  // codigo_erro of 0, or a JSON without known fields, falls back to the HTTP status line plus the
  // raw body. A body of blanks adds nothing after the status line.
  const std::vector<Caso> casos = {
      {400, R"({"codigo":"400","mensagem":"Dados inválidos","campos":[{"campo":"cep","mensagem":"CEP inválido","valor":"0"},)"
            R"({"mensagem":"UF inválida","valor":"XX"}]})",
       {"|CEP inválido|0", "|UF inválida|XX"}, "400", "Dados inválidos"},
      {422, R"({"codigo_erro":"12","mensagem_erro":"Nosso número em uso"})", {"12|Nosso número em uso|"}, "", ""},
      {500, R"({"codigo_erro":0,"mensagem_erro":"Falha"})", {"500|HTTP_Code=500 Internal Server Error {\"codigo_erro\":0,\"mensagem_erro\":\"Falha\"}|"}, "", ""},
      {503, "   ", {"503|HTTP_Code=503 Service Unavailable|"}, "", ""},
      {401, R"({"error":"invalid_token"})", {"401|HTTP_Code=401 Unauthorized {\"error\":\"invalid_token\"}|"}, "", ""},
  };
  // Back to registration, since the list query above left Operacao at tpConsulta.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    // Captures the loop's c by reference. That holds while Enviar runs inside the same iteration;
    // after the loop the responder is replaced by one that does not call banco.
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    // An HTTP error makes Enviar return false and fill the title's rejections; it does not raise,
    // unlike the refusals of the previous test.
    EXPECT_FALSE(boleto.Enviar());
    std::vector<std::string> lidas;
    const auto& rl = t.RetornoWeb().ListaRejeicao();
    for (int i = 0; i < rl.Count(); ++i) lidas.push_back(rl[i].Codigo + "|" + rl[i].Mensagem + "|" + rl[i].Valor);
    EXPECT_EQ(lidas, c.rejeicoes);
    EXPECT_EQ(t.RetornoWeb().CodRetorno, c.codRetorno);
    EXPECT_EQ(t.RetornoWeb().MsgRetorno, c.msgRetorno);
    EXPECT_TRUE(t.RetornoWeb().DadosRet.IDBoleto.NossoNum.empty());
  }
  // A token that did not come stops the request: no "Bearer " alone goes out.
  servidor->responder = [](const Pedido& p) {
    if (p.caminho == kTokenPath) return Resposta{200, R"({"token_type":"Bearer"})"};
    return Resposta{200, "{}"};
  };
  boleto.ListadeBoletos().Clear();
  Titulo();
  // Counts the production base alone, since the token request itself does go out in this case.
  const auto antes = Api().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(Api().size(), antes);
}

// Checks the number formats directly, without a server: amounts as cents in 17 digits, percentages
// with five implied decimals in 12 digits, and cents read back into a decimal.
TEST(ItauFormatos, ValoresPercentuaisECentavos) {
  EXPECT_EQ(ValorItau17(*rtl::Decimal::parsePlain("150.50")), "00000000000015050");
  // 0.005 is half a cent, and it rounds up to 1 instead of being cut to 0.
  EXPECT_EQ(ValorItau17(*rtl::Decimal::parsePlain("0.005")), "00000000000000001");
  EXPECT_EQ(PercentualItau12(*rtl::Decimal::parsePlain("2.5")), "000000250000");
  EXPECT_EQ(CentavosItau("15050"), *rtl::Decimal::parsePlain("150.50"));
  // Text that is not a number gives the default Decimal instead of raising, so a malformed amount
  // does not stop the reading of an answer.
  EXPECT_EQ(CentavosItau("abc"), rtl::Decimal());
}

}  // namespace
}  // namespace boleto::ws::teste
