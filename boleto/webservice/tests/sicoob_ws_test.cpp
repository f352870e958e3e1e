// Sicoob's boleto API against a loopback bank: sandbox and production authorization,
// registration body, changes by occurrence, write-off, detail query and answers.
#include <cstdlib>
#include <ctime>

#include "boleto/webservice/RUDaBoletoW_Bancoob.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kSandbox = "/sicoob/sandbox/cobranca-bancaria/v2";
const char* kProducao = "/cobranca-bancaria/v2";
const char* kTokenPath = "/auth/realms/cooperado/protocol/openid-connect/token";

class Sicoob : public FixtureWS {
 protected:
  void SetUp() override {
    // A Brazilian machine: UTC-3 all year.
    const char* tz = std::getenv("TZ");
    tzAntes = tz ? tz : "";
    setenv("TZ", "<-03>3", 1);
    tzset();
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobBancoob);
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Bancoob::kEnderecoHomologacao] = servidor->Url(kSandbox);
    e[TBoletoW_Bancoob::kEnderecoProducao] = servidor->Url(kProducao);
    e[TBoletoW_Bancoob::kEnderecoToken] = servidor->Url(kTokenPath);
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho == kTokenPath) return Resposta{200, R"({"access_token":"tok-sicoob-123456","expires_in":300})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  void TearDown() override {
    if (tzAntes.empty())
      unsetenv("TZ");
    else
      setenv("TZ", tzAntes.c_str(), 1);
    tzset();
  }
  std::string tzAntes;
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(Sicoob, HomologacaoUsaOTokenDoSandboxERegistraOCorpoCompleto) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.NumeroDocumento = "NF123";
  t.SeuNumero = "S9";
  t.Aceite = TRUDaAceiteTitulo::atSim;
  t.SetDataProtesto(rtl::Date{2024, 3, 15});
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = *rtl::Decimal::parsePlain("5");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.DataMoraJuros = rtl::Date{2024, 3, 6};
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("1.99");
  t.PercentualMulta = *rtl::Decimal::parsePlain("2");  // no fine date: the interest date
  t.Instrucao1 = "Não receber após 30 dias";
  banco = [](const Pedido&) {
    return Resposta{200, R"({"resultado":[{"status":{"codigo":200,"mensagem":"OK"},"boleto":{"nossoNumero":1233,)"
                         R"("codigoBarras":"75691000000000000000000000000000000000000001","linhaDigitavel":"7569",)"
                         R"("qrCode":"https://pix.exemplo/qr/1","qrcode":"00020101021226","valor":150.5,"dataVencimento":"2024-03-05T00:00:00-03:00",)"
                         R"("pdfBoleto":"JVBERi0x","valorPrimeiroDesconto":5}}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_TRUE(servidor->Pedidos(kTokenPath).empty());
  const auto pedidos = servidor->Pedidos(kSandbox);
  ASSERT_EQ(pedidos.size(), 1u);
  const Pedido& p = pedidos[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, std::string(kSandbox) + "/boletos");
  EXPECT_EQ(p.cabecalho("Authorization"), "Bearer 5c7e0a92-d4b1-47a6-8e3f-b2d96a0c41e7");
  EXPECT_EQ(p.cabecalho("client_id"), "cliente-id-teste");
  EXPECT_EQ(p.corpo,
            "[{\"numeroContrato\":1234567,\"modalidade\":1,\"numeroContaCorrente\":12345678,\"especieDocumento\":\"DM\","
            "\"dataEmissao\":\"2024-02-20T00:00:00-03:00\",\"nossoNumero\":1233,\"seuNumero\":\"NF123\","
            "\"identificacaoBoletoEmpresa\":\"S9\",\"identificacaoEmissaoBoleto\":2,\"identificacaoDistribuicaoBoleto\":2,"
            "\"valor\":150.5,\"dataVencimento\":\"2024-03-05T00:00:00-03:00\",\"numeroParcela\":1,\"aceite\":true,"
            "\"codigoProtesto\":1,\"numeroDiasProtesto\":10,\"tipoDesconto\":1,"
            "\"dataPrimeiroDesconto\":\"2024-03-01T00:00:00-03:00\",\"valorPrimeiroDesconto\":5,"
            "\"tipoJurosMora\":2,\"dataJurosMora\":\"2024-03-06T00:00:00-03:00\",\"valorJurosMora\":1.99,"
            "\"tipoMulta\":2,\"dataMulta\":\"2024-03-06T00:00:00-03:00\",\"valorMulta\":2,"
            "\"pagador\":{\"numeroCpfCnpj\":\"11144477735\",\"nome\":\"Jos\\u00e9 da Silva\",\"endereco\":\"Rua das Flores 12\","
            "\"bairro\":\"Centro\",\"cidade\":\"Curitiba\",\"cep\":\"01310100\",\"uf\":\"PR\"},"
            "\"mensagensInstrucao\":{\"tipoInstrucao\":1,\"mensagens\":[\"N\\u00e3o receber ap\\u00f3s 30 dias\"]},"
            "\"gerarPdf\":false,\"codigoCadastrarPIX\":0}]");
  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.ListaRejeicao().Count(), 0);
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "1233");
  EXPECT_EQ(r.DadosRet.IDBoleto.URLPDF, "JVBERi0x");
  EXPECT_EQ(r.DadosRet.TituloRet.UrlPix, "https://pix.exemplo/qr/1");
  EXPECT_EQ(r.DadosRet.TituloRet.EMV, "00020101021226");
  EXPECT_EQ(r.DadosRet.TituloRet.ValorDesconto, rtl::Decimal::fromInt(5));
  EXPECT_EQ(r.DadosRet.TituloRet.Vencimento, (rtl::Date{2024, 3, 5}));

  // The sandbox token is a setting.
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Bancoob::kTokenSandbox] = "0f0e0d0c-0000-4000-8000-000000000001";
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos(kSandbox).back().cabecalho("Authorization"), "Bearer 0f0e0d0c-0000-4000-8000-000000000001");
}

TEST_F(Sicoob, ProducaoPedeTokenSemSegredoNoCorpoENuncaUsaOSandbox) {
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
  Titulo();
  banco = [](const Pedido&) { return Resposta{200, R"({"resultado":[{"boleto":{"nossoNumero":1233}}]})"}; };
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos(kTokenPath);
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].corpo, "client_id=cliente-id-teste&scope=boleto-cobranca.read%20boleto-cobranca.write&grant_type=client_credentials");
  EXPECT_TRUE(servidor->Pedidos(kSandbox).empty());
  ASSERT_EQ(servidor->Pedidos(kProducao).size(), 1u);
  EXPECT_EQ(servidor->Pedidos(kProducao)[0].cabecalho("Authorization"), "Bearer tok-sicoob-123456");
}

TEST_F(Sicoob, AlteracoesPorOcorrencia) {
  using T = TRUDaTipoOcorrencia;
  struct Caso {
    T ocorrencia;
    const char* metodo;
    const char* caminho;
    const char* depoisDasChaves;  // body after the three common keys
  };
  const std::vector<Caso> casos = {
      {T::toRemessaBaixar, "PATCH", "/boletos/baixa", ",\"seuNumero\":\"S9\"}]"},
      {T::toRemessaAlterarSeuNumero, "PATCH", "/boletos/seu-numero", ",\"seuNumero\":\"S9\"}]"},
      {T::toRemessaConcederDesconto, "PATCH", "/boletos/descontos", ",\"tipoDesconto\":0}]"},
      {T::toRemessaAlterarVencimento, "PATCH", "/boletos/prorrogacoes/data-vencimento",
       ",\"dataVencimento\":\"2024-03-05T00:00:00-03:00\"}]"},
      {T::toRemessaProtestar, "POST", "/boletos/protestos", "}]"},
      {T::toRemessaSustarProtesto, "DELETE", "/boletos/protestos", "}]"},
      {T::toRemessaAlterarJurosMora, "PATCH", "/boletos/encargos/juros-mora",
       ",\"tipoJurosMora\":1,\"dataJurosMora\":\"2024-03-06T00:00:00-03:00\",\"valorJurosMora\":0.33}]"},
      {T::toRemessaAlterarMulta, "PATCH", "/boletos/encargos/multas", ",\"tipoMulta\":0,\"valorMulta\":0}]"},
      {T::toRemessaAlterarValorAbatimento, "PATCH", "/boletos/abatimentos", ",\"valorAbatimento\":12.3}]"},
      {T::toRemessaAlterarEspecieTitulo, "PATCH", "/boletos/especie-documento", ",\"especieDocumento\":\"DS\"}]"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  for (const Caso& c : casos) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.SeuNumero = " S9 ";
    t.OcorrenciaOriginal.Tipo = c.ocorrencia;
    t.ValorAbatimento = *rtl::Decimal::parsePlain("12.30");
    t.EspecieDoc = "DS";
    t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
    t.DataMoraJuros = rtl::Date{2024, 3, 6};
    t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33");
    ASSERT_TRUE(boleto.Enviar()) << c.caminho;
    const Pedido p = servidor->Pedidos(kSandbox).back();
    EXPECT_EQ(p.metodo, c.metodo) << c.caminho;
    EXPECT_EQ(p.alvo, std::string(kSandbox) + c.caminho);
    EXPECT_EQ(p.corpo, std::string("[{\"numeroContrato\":1234567,\"modalidade\":1,\"nossoNumero\":1233") + c.depoisDasChaves);
  }
  // An occurrence without a request of the bank is refused, nothing sent.
  boleto.ListadeBoletos().Clear();
  Titulo().OcorrenciaOriginal.Tipo = T::toRemessaAlterarNomeEnderecoSacado;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_BancoobOperação ALTERA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(Sicoob, BaixaConsultaEOperacaoRecusada) {
  TRUDaTitulo& t = Titulo();
  t.NumeroDocumento = "NF123";
  t.SeuNumero = "S9";
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  ASSERT_TRUE(boleto.Enviar());
  Pedido p = servidor->Pedidos(kSandbox).back();
  EXPECT_EQ(p.metodo, "PATCH");
  EXPECT_EQ(p.alvo, std::string(kSandbox) + "/boletos/baixa");
  EXPECT_EQ(p.corpo, "[{\"numeroContrato\":1234567,\"modalidade\":1,\"nossoNumero\":1233,\"seuNumero\":\"S9\"}]");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  banco = [](const Pedido&) {
    return Resposta{200,
                    R"({"resultado":{"nossoNumero":1233,"situacaoBoleto":"Liquidado","valor":150.5,"tipoMulta":1,"valorMulta":3,)"
                    R"("dataMulta":"2024-03-06","tipoJurosMora":3,"valorJurosMora":0,"pagador":{"nome":"José","endereco":"Rua A"},)"
                    R"("listaHistorico":[{"tipoHistorico":1,"dataHistorico":"2024-02-20"},)"
                    R"({"tipoHistorico":6,"dataHistorico":"2024-03-04","descricaoHistorico":"Liquidação R$ 1.234,56"}]}})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  p = servidor->Pedidos(kSandbox).back();
  EXPECT_EQ(p.metodo, "GET");
  EXPECT_EQ(p.alvo, std::string(kSandbox) + "/boletos?numeroContrato=1234567&modalidade=1&nossoNumero=1233");
  const TRUDaBoletoTituloRet& tr = t.RetornoWeb().DadosRet.TituloRet;
  EXPECT_EQ(tr.CodigoEstadoTituloCobranca, "6");
  EXPECT_EQ(tr.DataBaixa, (rtl::Date{2024, 3, 4}));
  EXPECT_EQ(tr.ValorPago, *rtl::Decimal::parsePlain("1234.56"));
  EXPECT_TRUE(tr.MultaValorFixo);
  EXPECT_EQ(tr.ValorMulta, rtl::Decimal::fromInt(3));
  EXPECT_EQ(tr.CodigoMoraJuros, TRUDaCodigoJuros::cjIsento);
  EXPECT_EQ(tr.Sacado.Logradouro, "Rua A");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
}

TEST_F(Sicoob, RejeicoesDoBanco) {
  struct Caso {
    int status;
    const char* corpo;
    std::vector<std::string> rejeicoes;
    bool dados;
  };
  const std::vector<Caso> casos = {
      {207,
       R"({"resultado":[{"status":{"codigo":200,"mensagem":"OK"}},{"status":{"codigo":"400","mensagem":"Nosso número já existe"}}]})",
       {"400|Nosso número já existe"}, false},
      {207, R"({"resultado":[{"status":{"codigo":"200"},"boleto":{"nossoNumero":1233}}]})", {}, true},
      {400, R"({"mensagens":[{"codigo":"4001","mensagem":"CEP inválido"},{"codigo":"4002","mensagem":"UF inválida"}]})",
       {"4001|CEP inválido", "4002|UF inválida"}, false},
      {406, R"({"mensagens":[{"codigo":"4060","mensagem":"Contrato inválido"}]})", {"4060|Contrato inválido"}, false},
      {500, "", {"500|HTTP_Code=500 Internal Server Error"}, false},
      {401, R"({"message":"Unauthorized"})", {"401|HTTP_Code=401 Unauthorized {\"message\":\"Unauthorized\"}"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    EXPECT_EQ(boleto.Enviar(), c.status == 207);
    std::vector<std::string> lidas;
    const auto& l = t.RetornoWeb().ListaRejeicao();
    for (int i = 0; i < l.Count(); ++i) lidas.push_back(l[i].Codigo + "|" + l[i].Mensagem);
    EXPECT_EQ(lidas, c.rejeicoes);
    EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum.empty(), !c.dados);
  }
}

TEST_F(Sicoob, CodigoDeMoraQueOLeiauteNaoAceitaParaOEnvio) {
  TRUDaTitulo& t = Titulo();
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorMensal;  // asks the title for "3"; the layout takes 0, 1 and 2
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: Código de Mora/Juros informado não é permitido para este banco!");
  }
  EXPECT_TRUE(servidor->Pedidos(kSandbox).empty());
}

TEST(SicoobTexto, ValorDepoisDeRS) {
  struct Caso {
    const char* texto;
    const char* valor;
  };
  for (const Caso& c : {Caso{"Pago R$ 1.234,56", "1234.56"}, Caso{"R$1,234.56", "1234.56"}, Caso{"R$ 150,5", "150.5"},
                        Caso{"R$ 15", "15"}, Caso{"R$ abc", "0"}, Caso{"sem valor", "0"}})
    EXPECT_EQ(ValorAposRS(c.texto), *rtl::Decimal::parsePlain(c.valor)) << c.texto;
}

}  // namespace
}  // namespace boleto::ws::teste
