// Santander's REST collection API against a loopback bank: token, application key,
// compressed answers, registration body, instructions, write-off, detail queries and the
// bank's error layout.
#include <zlib.h>

#include "boleto/webservice/RUDaBoletoW_Santander_API.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kBase = "/collection_bill_management/v2";
const char* kTokenPath = "/auth/oauth/v2/token";
const char* kToken = "tok-santander-31415";

std::string gzip(const std::string& s) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(s.size() + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class SantanderAPI : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobSantander);
    boleto.Configuracoes().WebService.VersaoDF = "v1";
    boleto.Cedente().Convenio = "3567206";
    boleto.Cedente().CedenteWS.KeyUser = "workspace-8f2e";
    boleto.Relogio = [] { return rtl::DateTime{rtl::Date{2024, 2, 21}, rtl::Time{10, 0, 0, 0}}; };
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Santander_API::kEnderecoHomologacao] = servidor->Url(std::string("/sandbox") + kBase);
    e[TBoletoW_Santander_API::kEnderecoProducao] = servidor->Url(kBase);
    e[TBoletoW_Santander_API::kEnderecoTokenHomologacao] = servidor->Url(std::string("/sandbox") + kTokenPath);
    e[TBoletoW_Santander_API::kEnderecoToken] = servidor->Url(kTokenPath);
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho.find(kTokenPath) != std::string::npos)
        return Resposta{200, std::string(R"({"access_token":")") + kToken + R"(","expires_in":900})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  std::vector<Pedido> Api() { return servidor->Pedidos(std::string("/sandbox") + kBase); }
  const std::string kSlips = std::string("/sandbox") + kBase + "/workspaces/workspace-8f2e/bank_slips";
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(SantanderAPI, RegistroEmHomologacaoComRespostaComprimida) {
  // The layout keeps the nosso número in 12 digits: homologation prefixes "TST" to it.
  TRUDaTitulo& t = Titulo("123", "1234.5");
  t.Sacado().CEP = "1310100";
  t.Sacado().Logradouro = "Avenida Presidente Juscelino Kubitschek de Oliveira";
  t.PercentualMulta = rtl::Decimal::fromInt(2);
  t.DataMulta = rtl::Date{2024, 3, 3};  // two days before the due date
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("1");
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = rtl::Decimal::fromInt(10);
  t.EspecieDoc = "dm";
  t.Mensagem = {"Não receber após 30 dias"};
  boleto.Cedente().PIX.TipoChavePIX = TRUDaPIXTipoChave::tchCNPJ;
  boleto.Cedente().PIX.Chave = "11222333000181";
  banco = [](const Pedido&) {
    return Resposta{201,
                    gzip(R"({"bankNumber":"123","barCode":"03399","digitableLine":"03399.1","nominalValue":"1234.50",)"
                         R"("dueDate":"2024-03-05","entryDate":"2024-02-21","payer":{"name":"José","zipCode":"01310-100"},)"
                         R"("qrCodePix":"00020101","qrCodeUrl":"https://pix.santander/qr/1","txId":"TX9"})"),
                    "application/json"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos(std::string("/sandbox") + kTokenPath);
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].corpo, "grant_type=client_credentials&client_id=cliente-id-teste&client_secret=s3gr%26do%3Dforte");
  ASSERT_EQ(Api().size(), 1u);
  const Pedido p = Api()[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, kSlips);
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(p.cabecalho("X-Application-Key"), "cliente-id-teste");
  EXPECT_EQ(p.cabecalho("Accept-Encoding"), "gzip, deflate, compress");
  EXPECT_EQ(p.corpo,
            "{\"nsuCode\":\"TST000000000123\",\"environment\":\"TESTE\",\"nsuDate\":\"2024-02-21\",\"covenantCode\":\"3567206\","
            "\"bankNumber\":\"000000000123\",\"clientNumber\":\"NF-1001\",\"dueDate\":\"2024-03-05\",\"issueDate\":\"2024-02-21\","
            "\"nominalValue\":\"1234.50\",\"payer\":{\"name\":\"Jos\\u00e9 da Silva\",\"documentType\":\"CPF\","
            "\"documentNumber\":\"11144477735\",\"address\":\"Avenida Presidente Juscelino Kubitschek\","
            "\"neighborhood\":\"Centro\",\"city\":\"Curitiba\",\"state\":\"PR\",\"zipCode\":\"01310-100\"},"
            "\"documentKind\":\"DUPLICATA_MERCANTIL\",\"discount\":{\"type\":\"VALOR_DATA_FIXA\","
            "\"discountOne\":{\"value\":\"10.00\",\"limitDate\":\"2024-03-01\"}},\"finePercentage\":\"2.00\","
            "\"fineQuantityDays\":\"2\",\"interestPercentage\":\"1.00\",\"protestType\":\"SEM_PROTESTO\","
            "\"paymentType\":\"REGISTRO\",\"key\":{\"type\":\"CNPJ\",\"dictKey\":\"11222333000181\"},"
            "\"messages\":[\"N\\u00e3o receber ap\\u00f3s 30 dias\"]}");
  const TRUDaBoletoDadosRet& d = t.RetornoWeb().DadosRet;
  EXPECT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 0);
  EXPECT_EQ(d.IDBoleto.NossoNum, "123");
  EXPECT_EQ(d.TituloRet.LinhaDig, "03399.1");
  EXPECT_EQ(d.TituloRet.ValorDocumento, *rtl::Decimal::parsePlain("1234.5"));  // whatever the locale
  EXPECT_EQ(d.TituloRet.Sacado.CEP, "01310-100");
  EXPECT_EQ(d.TituloRet.TxId, "TX9");
  EXPECT_EQ(d.TituloRet.UrlPix, "https://pix.santander/qr/1");
  const std::string log = Log();
  EXPECT_NE(log.find("Token Gerado: \n"), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find("cliente-id-teste"), std::string::npos);
}

TEST_F(SantanderAPI, CasosDoRegistro) {
  struct Caso {
    const char* nome;
    std::function<void(TRUDaTitulo&)> preparar;
    std::string trecho;  // empty: refused with `recusa`
    std::string recusa;
  };
  const std::vector<Caso> casos = {
      {"produção", [this](TRUDaTitulo&) { boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao; },
       "{\"nsuCode\":\"000000000123\",\"environment\":\"PRODUCAO\"", ""},
      {"sem multa", [](TRUDaTitulo&) {}, "\"finePercentage\":\"0\",\"fineQuantityDays\":\"0\"", ""},
      {"protesto em dias úteis", [](TRUDaTitulo& t) {
         t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
         t.SetDiasDeProtesto(5);
       }, "\"protestType\":\"DIAS_UTEIS\",\"protestQuantityDays\":\"5\"", ""},
      {"CNPJ e avalista", [](TRUDaTitulo& t) {
         t.Sacado().CNPJCPF = "11.222.333/0001-81";
         t.Sacado().SacadoAvalista().CNPJCPF = "111.444.777-35";
         t.Sacado().SacadoAvalista().NomeAvalista = "Avalista";
       }, "\"documentType\":\"CNPJ\",\"documentNumber\":\"11222333000181\"", ""},
      {"avalista", [](TRUDaTitulo& t) {
         t.Sacado().SacadoAvalista().CNPJCPF = "111.444.777-35";
         t.Sacado().SacadoAvalista().NomeAvalista = "Avalista";
       }, "\"beneficiary\":{\"name\":\"Avalista\",\"documentType\":\"CPF\",\"documentNumber\":\"11144477735\"}", ""},
      {"abatimento e espécie desconhecida", [](TRUDaTitulo& t) {
         t.ValorAbatimento = *rtl::Decimal::parsePlain("7.5");
         t.EspecieDoc = "XX";
       }, "\"documentKind\":\"OUTROS\"", ""},
      {"abatimento", [](TRUDaTitulo& t) { t.ValorAbatimento = *rtl::Decimal::parsePlain("7.5"); },
       "\"interestPercentage\":\"0.00\",\"deductionValue\":\"7.50\"", ""},
      {"multa em valor", [](TRUDaTitulo& t) {
         t.PercentualMulta = rtl::Decimal::fromInt(2);
         t.MultaValorFixo = true;
       }, "", "Erro: Permitido multa apenas como percentual!"},
      {"juros por dia", [](TRUDaTitulo& t) { t.ValorMoraJuros = rtl::Decimal::fromInt(1); }, "",
       "Erro: Permitido apenas taxa mensal de juros"},
      {"desconto percentual", [](TRUDaTitulo& t) { t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada; }, "",
       "Erro: Modalidade de desconto não permitida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    boleto.ListadeBoletos().Clear();
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
    TRUDaTitulo& t = Titulo();
    c.preparar(t);
    const auto antes = servidor->Pedidos().size();
    if (c.trecho.empty()) {
      try {
        boleto.Enviar();
        ADD_FAILURE();
      } catch (const ERUDaBoletoException& e) {
        EXPECT_EQ(e.what(), c.recusa);
      }
      EXPECT_EQ(servidor->Pedidos().size(), antes);
      continue;
    }
    ASSERT_TRUE(boleto.Enviar());
    const std::string corpo = servidor->Pedidos().back().corpo;
    EXPECT_NE(corpo.find(c.trecho), std::string::npos) << corpo;
  }
  EXPECT_EQ(CEPSantander("01310-100"), "01310-100");
  EXPECT_EQ(CEPSantander("1310100"), "01310-100");
}

TEST_F(SantanderAPI, InstrucoesBaixaEDetalhe) {
  using T = TRUDaTipoOcorrencia;
  struct Caso {
    T ocorrencia;
    const char* resto;
  };
  const std::vector<Caso> casos = {
      {T::toRemessaConcederAbatimento, "\"deductionValue\":\"12.30\"}"},
      {T::toRemessaCancelarAbatimento, "\"deductionValue\":\"0.00\"}"},
      {T::toRemessaAlterarDesconto, "\"discountOne\":{\"type\":\"VALOR_DATA_FIXA\",\"value\":\"10.00\",\"limitDate\":\"2024-03-01\"}}"},
      {T::toRemessaNaoConcederDesconto, "\"discountOne\":{\"type\":\"ISENTO\",\"value\":\"0.00\",\"limitDate\":\"2024-03-01\"}}"},
      {T::toRemessaAlterarVencimento, "\"dueDate\":\"2024-03-05\"}"},
      {T::toRemessaProtestar, "\"operation\":\"PROTESTAR\"}"},
      {T::toRemessaCancelarInstrucaoProtesto, "\"operation\":\"CANCELAR_PROTESTO\"}"},
      {T::toRemessaDispensarJuros, "\"interestPercentage\":\"0.00\"}"},
      {T::toRemessaAlterarSeuNumero, "\"clientNumber\":\"NF-1001\"}"},
      {T::toRemessaAlterarNumeroDiasProtesto, "\"protestQuatilyDays\":\"5\"}"},
      {T::toRemessaAlterarMulta, "\"finePercentage\":\"2.00\",\"FineDate\":\"2024-03-06\"}"},
      {T::toRemessaDispensarMulta, "\"finePercentage\":\"0.00\"}"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  for (const Caso& c : casos) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.ocorrencia;
    t.ValorAbatimento = *rtl::Decimal::parsePlain("12.30");
    t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
    t.DataDesconto = rtl::Date{2024, 3, 1};
    t.ValorDesconto = rtl::Decimal::fromInt(10);
    t.SetDiasDeProtesto(5);
    t.PercentualMulta = rtl::Decimal::fromInt(2);
    t.DataMulta = rtl::Date{2024, 3, 6};
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(Api().back().metodo, "PATCH");
    EXPECT_EQ(Api().back().alvo, kSlips);
    EXPECT_EQ(Api().back().corpo, std::string("{\"covenantCode\":\"3567206\",\"bankNumber\":\"000000000123\",") + c.resto);
  }
  // A second discount of a kind the bank does not take refuses the change, even with only
  // the first date set; an occurrence without an instruction is refused as well.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& d = Titulo();
  d.OcorrenciaOriginal.Tipo = T::toRemessaAlterarDesconto;
  d.DataDesconto = rtl::Date{2024, 3, 1};
  d.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  d.OcorrenciaOriginal.Tipo = T::toRemessaAlterarNomeEnderecoSacado;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_Santander_APIOperação ALTERA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "PATCH");
  EXPECT_EQ(Api().back().corpo, "{\"covenantCode\":\"3567206\",\"bankNumber\":\"000000000123\",\"operation\":\"BAIXAR\"}");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbBaixado;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"bankNumber":"123","status":"LIQUIDADO","nominalValue":150.5,"settlementData":[)"
                         R"({"settlementCreditDate":"2024-03-04","settlementValue":150.5},{"settlementCreditDate":"2024-03-06","settlementValue":"151.20"}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "GET");
  EXPECT_EQ(Api().back().alvo, std::string("/sandbox") + kBase + "/bills/3567206.000000000123?tipoConsulta=settlement");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.EstadoTituloCobranca, "LIQUIDADO");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.ValorPago, *rtl::Decimal::parsePlain("151.2"));  // the last settlement
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.DataCredito, (rtl::Date{2024, 3, 6}));

  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"bankNumber":"123","bankSlipData":{"digitableLine":"0339","protestQuantityDays":3},)"
                         R"("payerData":{"payerName":"José","payerCounty":"Curitiba"}})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, std::string("/sandbox") + kBase + "/bills/3567206.000000000123?tipoConsulta=bankslip");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.LinhaDig, "0339");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.DiasDeProtesto, 3);
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.Sacado.Cidade, "Curitiba");

  // No kind of query: refused rather than a bare "/bills/"; no list query without a title.
  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbNenhum;
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  boleto.ListadeBoletos().Clear();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_Santander_APIMetodo LerListaRetorno nao Implementado ");
  }
}

TEST_F(SantanderAPI, RespostasDeErro) {
  struct Caso {
    int status;
    std::string corpo;
    std::vector<std::string> rejeicoes;  // Codigo|Campo|Mensagem|Valor
    std::string codRetorno;
  };
  const std::vector<Caso> casos = {
      {400, R"({"_errorCode":"400","_message":"Erro de validação","_errors":[{"_code":"E1","_field":"payer.zipCode","_message":"CEP inválido"},)"
            R"({"_code":"E2","_field":"dueDate","_message":"Data inválida"}]})",
       {"400|E1|CEP inválido|payer.zipCode", "400|E2|Data inválida|dueDate"}, "400"},
      {401, "", {"401||Não autorizado/Autenticado|"}, ""},
      {500, "", {"500||Erro de Servidor, Aplicação está fora|"}, ""},
      // Without the bank's layout the status still stands as a rejection.
      {400, R"({"_errorCode":"400","_errors":[]})", {"400||HTTP_Code=400 Bad Request {\"_errorCode\":\"400\",\"_errors\":[]}|"}, ""},
      {503, "", {"503||HTTP_Code=503 Service Unavailable|"}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    EXPECT_FALSE(boleto.Enviar());
    std::vector<std::string> lidas;
    const auto& rl = t.RetornoWeb().ListaRejeicao();
    for (int i = 0; i < rl.Count(); ++i) lidas.push_back(rl[i].Codigo + "|" + rl[i].Campo + "|" + rl[i].Mensagem + "|" + rl[i].Valor);
    EXPECT_EQ(lidas, c.rejeicoes);
    EXPECT_EQ(t.RetornoWeb().CodRetorno, c.codRetorno);
  }
}

}  // namespace
}  // namespace boleto::ws::teste
