// Sicredi's two boleto APIs against a loopback bank: the e-commerce API with its
// transaction key before every request, and the partner API with its password-grant
// token; bodies, instructions, queries and answers of each.
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIECOMM.h"
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIV2.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kEcomm = "/sicredi-cobranca-ws-ecomm-api/ecomm/v1/boleto";
const char* kChave = "chave-transacao-77aa88bb";

class SicrediBase : public FixtureWS {
 protected:
  void PrepararCedente() {
    Banco(TRUDaTipoCobranca::cobSicred);
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("0101");
    c.AgenciaDigito = "23";
    c.CodigoCedente = "45678";
    c.CedenteWS.ClientID = "acesso-do-beneficiario-01";
    c.CedenteWS.KeyUser = "api-key-sicredi-02";
  }
  // The nosso número as the bank prints it, in digits: year, generation, number, digit.
  std::string N(TRUDaTitulo& t) { return Digits(boleto.Banco().BancoClass().MontarCampoNossoNumero(t)); }
  std::function<Resposta(const Pedido&)> banco;
};

class SicrediEcomm : public SicrediBase {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    PrepararCedente();
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
    boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Sicredi_APIECOMM::kEndereco] = servidor->Url(kEcomm);
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho == std::string(kEcomm) + "/autenticacao") return autenticacao;
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  std::vector<Pedido> Api() {
    std::vector<Pedido> r;
    for (auto& p : servidor->Pedidos(kEcomm))
      if (p.caminho.find("/autenticacao") == std::string::npos) r.push_back(p);
    return r;
  }
  Resposta autenticacao{200, std::string(R"({"chaveTransacao":")") + kChave + R"(","dataExpiracao":"2024-03-05T10:00:00"})"};
};

TEST_F(SicrediEcomm, RegistroComChaveDeTransacaoACadaPedidoECorpoCompleto) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.EspecieDoc = "dmi";
  t.Instrucao1 = "não receber";
  t.Instrucao2 = "após vencimento";
  t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = *rtl::Decimal::parsePlain("2");
  t.SetCodigoMora("A");
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.5");
  t.PercentualMulta = *rtl::Decimal::parsePlain("2");
  t.Sacado().SacadoAvalista().NomeAvalista = "Sem documento";
  Titulo("124");
  banco = [](const Pedido&) {
    return Resposta{201, R"({"linhaDigitavel":"74891.11","codigoBarra":"74891","nossoNumero":"242001232"})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto aut = servidor->Pedidos(std::string(kEcomm) + "/autenticacao");
  ASSERT_EQ(aut.size(), 2u);  // one key per request
  EXPECT_EQ(aut[0].metodo, "POST");
  EXPECT_EQ(aut[0].cabecalho("token"), "acesso-do-beneficiario-01");
  EXPECT_EQ(aut[0].corpo, "");
  const auto api = Api();
  ASSERT_EQ(api.size(), 2u);
  EXPECT_EQ(api[0].alvo, std::string(kEcomm) + "/emissao");
  EXPECT_EQ(api[0].cabecalho("token"), kChave);
  EXPECT_EQ(api[0].corpo,
            "{\"agencia\":\"0101\",\"posto\":\"23\",\"cedente\":\"45678\",\"especieDocumento\":\"A\",\"dataVencimento\":\"05\\/03\\/2024\","
            "\"valor\":150.5,\"mensagem\":\"N\\u00c3O RECEBER AP\\u00d3S VENCIMENTO\",\"descontoAntecipado\":0,\"tipoDesconto\":\"B\","
            "\"valorDesconto1\":2,\"dataDesconto1\":\"01\\/03\\/2024\",\"tipoJuros\":\"A\",\"juros\":0.5,\"multas\":2,"
            "\"tipoPessoa\":1,\"cpfCnpj\":\"11144477735\",\"nome\":\"Jos\\u00e9 da Silva\",\"endereco\":\"Rua das Flores 12\","
            "\"cep\":\"01310100\",\"cidade\":\"Curitiba\",\"uf\":\"PR\",\"telefone\":\"0\",\"email\":\"\","
            "\"seuNumero\":\"00123\",\"nossoNumero\":\"" + N(t) + "\"}");
  EXPECT_EQ(N(t).size(), 9u);
  EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum, "242001232");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.CodBarras, "74891");
  const std::string log = Log();
  EXPECT_EQ(log.find(kChave), std::string::npos);
  EXPECT_EQ(log.find("acesso-do-beneficiario"), std::string::npos);
}

TEST_F(SicrediEcomm, HomologacaoSemEnderecoProprioNaoVaiParaProducao) {
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
  Titulo();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("homologação"), std::string::npos);
  }
  EXPECT_TRUE(servidor->Pedidos().empty());
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Sicredi_APIECOMM::kEnderecoHomologacao] =
      servidor->Url(std::string("/homolog") + kEcomm);
  servidor->responder = [this](const Pedido&) { return autenticacao; };
  EXPECT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos().back().caminho, std::string("/homolog") + kEcomm + "/emissao");
}

TEST_F(SicrediEcomm, InstrucoesBaixaEChaveRecusada) {
  using T = TRUDaTipoOcorrencia;
  struct Caso {
    T ocorrencia;
    const char* resto;
  };
  const std::vector<Caso> casos = {
      {T::toRemessaConcederAbatimento, "\"instrucaoComando\":\"CONCESSAO_ABATIMENTO\",\"complementoInstrucao\":null,\"valor1\":12.3}"},
      {T::toRemessaAlterarVencimento,
       "\"instrucaoComando\":\"ALTERACAO_VENCIMENTO\",\"complementoInstrucao\":null,\"tipoVencimento\":\"DATA_ESPECIFICA\","
       "\"data1\":\"05\\/03\\/2024\"}"},
      {T::toRemessaNaoConcederDesconto,
       "\"instrucaoComando\":\"ALTERACAO_OUTROS_DADOS\",\"complementoInstrucao\":\"DATA_LIMITE_CONCESSAO_DESCONTO\","
       "\"data1\":\"05.03.2024\"}"},
      {T::toRemessaCobrarJurosMora, "\"instrucaoComando\":\"ALTERACAO_OUTROS_DADOS\",\"complementoInstrucao\":\"JUROS_DIA\",\"valor1\":0.33}"},
      {T::toRemessaAlterarSeuNumero, "\"instrucaoComando\":\"ALTERACAO_SEU_NUMERO\",\"complementoInstrucao\":null,\"seuNumero\":\"PARC-01\"}"},
      {T::toRemessaNegativacaoSemProtesto, "\"indicadorNegativar\":\"S\"}"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  for (const Caso& c : casos) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.ocorrencia;
    t.ValorAbatimento = *rtl::Decimal::parsePlain("12.30");
    t.DataDesconto = rtl::Date{2024, 3, 5};
    t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33");
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(Api().back().metodo, "POST");
    EXPECT_EQ(Api().back().alvo, std::string(kEcomm) + "/comandoInstrucao");
    EXPECT_EQ(Api().back().corpo,
              "{\"agencia\":\"0101\",\"posto\":\"23\",\"cedente\":\"45678\",\"nossoNumero\":\"" + N(t) + "\"," + c.resto);
  }
  // Occurrences the bank has no instruction for are refused, nothing sent.
  for (T o : {T::toRemessaAlterarNomeEnderecoSacado, T::toRemessaAlterarMulta, T::toRemessaAlterarPrazoLimiteRecebimento}) {
    boleto.ListadeBoletos().Clear();
    Titulo().OcorrenciaOriginal.Tipo = o;
    const auto antes = servidor->Pedidos().size();
    try {
      boleto.Enviar();
      ADD_FAILURE();
    } catch (const ERUDaBoletoException& e) {
      EXPECT_STREQ(e.what(), "Erro: TBoletoW_Sicredi_APIECOMMOperação ALTERA_BOLETO nao Implementado para este Banco");
    }
    EXPECT_EQ(servidor->Pedidos().size(), antes);
  }
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().corpo, "{\"agencia\":\"0101\",\"posto\":\"23\",\"cedente\":\"45678\",\"nossoNumero\":\"" + N(t) +
                                    "\",\"instrucaoComando\":\"PEDIDO_BAIXA\",\"complementoInstrucao\":null}");

  // A refused key stops the request with the bank's words; an empty key sends nothing.
  autenticacao = {200, R"({"codigo":"E0001","mensagem":"Token inválido","parametro":"token"})"};
  const auto antes = Api().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_Sicredi_APIECOMMErro ao gerar token de Autenticação: Código: -E0001\rToken inválido\rParametro: token");
  }
  autenticacao = {200, R"({"dataExpiracao":"2024-03-05"})"};
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(Api().size(), antes);
}

TEST_F(SicrediEcomm, ConsultasERespostas) {
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  TRUDaBoletoWSFiltroConsulta& f = boleto.Configuracoes().WebService.Filtro;
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  f.dataVencimento = {rtl::Date{2024, 3, 1}, rtl::Date{2024, 3, 31}};
  banco = [](const Pedido&) {
    return Resposta{200, R"([{"nossoNumero":"1","valor":150.5,"situacao":"LIQUIDADO","dataliquidacao":"2024-03-04","dataemissao":"2024-02-20"},)"
                         R"({"nossoNumero":"2","valor":60,"situacao":"LIQUIDADO","valorLiquidado":61},{"nossoNumero":"3","valor":7,"situacao":"EM CARTEIRA"}])"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "GET");
  EXPECT_EQ(Api().back().alvo, std::string(kEcomm) +
                                   "/consulta?agencia=0101&posto=23&cedente=45678&tipoData=DATA_VENCIMENTO&dataInicio=01%2F03%2F2024"
                                   "&dataFim=31%2F03%2F2024");
  auto& l = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, *rtl::Decimal::parsePlain("150.5"));
  EXPECT_EQ(l[0].DadosRet.TituloRet.DataCredito, (rtl::Date{2024, 3, 4}));
  EXPECT_EQ(l[0].DadosRet.TituloRet.DataRegistro, (rtl::Date{2024, 2, 20}));
  EXPECT_EQ(l[1].DadosRet.TituloRet.ValorPago, rtl::Decimal::fromInt(60));  // the list takes the nominal amount
  EXPECT_TRUE(l[2].DadosRet.TituloRet.ValorPago.isZero());

  l.Clear();
  f = {};
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, std::string(kEcomm) + "/consulta?agencia=0101&posto=23&cedente=45678&");

  // The bank's error layout.
  l.Clear();
  banco = [](const Pedido&) { return Resposta{404, R"({"codigo":"0001","mensagem":"x","parametro":"y"})"}; };
  EXPECT_FALSE(boleto.Enviar());
  ASSERT_EQ(l.Count(), 1);
  ASSERT_EQ(l[0].ListaRejeicao().Count(), 1);
  EXPECT_EQ(l[0].ListaRejeicao()[0].Codigo, "0001");
  EXPECT_EQ(l[0].ListaRejeicao()[0].Versao, "y");
  EXPECT_EQ(l[0].ListaRejeicao()[0].Mensagem, "x");

  // Detail: the first element of the list answer, the amount paid from "valorLiquidado".
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  banco = [](const Pedido&) {
    return Resposta{200, R"([{"nossoNumero":"242001232","valor":150.5,"situacao":"BAIXADO POR SOLICITACAO","valorLiquidado":151,)"
                         R"("dataliquidacao":"2024-03-04T10:00:00","dataVencimento":"2024-03-05"}])"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, std::string(kEcomm) + "/consulta?agencia=0101&posto=23&cedente=45678&nossoNumero=" + N(t));
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.ValorPago, rtl::Decimal::fromInt(151));
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.DataCredito, (rtl::Date{2024, 3, 4}));
  // A date that is no date ends the reading.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t2 = Titulo();
  banco = [](const Pedido&) { return Resposta{200, R"([{"nossoNumero":"1","dataVencimento":"ontem"}])"}; };
  EXPECT_FALSE(boleto.Enviar());
  EXPECT_EQ(t2.RetornoWeb().DadosRet.IDBoleto.NossoNum, "1");
}

// --- partner API ------------------------------------------------------------------------

const char* kV2 = "/cobranca/boleto/v1";
const char* kTokenV2 = "/auth/openapi/token";
const char* kTokenAcesso = "tok-sicredi-v2-5566";

class SicrediV2 : public SicrediBase {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    PrepararCedente();
    boleto.Configuracoes().WebService.VersaoDF = "v2";
    boleto.Cedente().CedenteWS.ClientID = "usuario&1";
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Sicredi_APIV2::kEnderecoProducao] = servidor->Url(kV2);
    e[TBoletoW_Sicredi_APIV2::kEnderecoHomologacao] = servidor->Url(std::string("/sb") + kV2);
    e[TBoletoW_Sicredi_APIV2::kEnderecoToken] = servidor->Url(kTokenV2);
    e[TBoletoW_Sicredi_APIV2::kEnderecoTokenHomologacao] = servidor->Url(std::string("/sb") + kTokenV2);
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho.find("/auth/openapi/token") != std::string::npos)
        return Resposta{200, std::string(R"({"access_token":")") + kTokenAcesso + R"(","expires_in":300})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  std::vector<Pedido> Api(const char* prefixo = "/sb/cobranca") { return servidor->Pedidos(prefixo); }
};

TEST_F(SicrediV2, RegistroComTokenDeSenhaCabecalhosECorpo) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.SetDataProtesto(rtl::Date{2024, 3, 15});
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = rtl::Decimal::fromInt(5);
  t.Adicionais().DataDesconto2 = rtl::Date{2000, 1, 1};  // not after 1 January 2000: left out
  t.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(4);
  t.Adicionais().DataDesconto3 = rtl::Date{2024, 3, 3};
  t.Adicionais().ValorDesconto3 = rtl::Decimal::fromInt(3);
  t.SetCodigoMora("2");
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.1");
  t.Mensagem = {"linha 1", std::string(100, 'x'), "linha 3", "linha 4", "linha 5", "linha 6"};
  banco = [](const Pedido&) {
    return Resposta{201, R"({"linhaDigitavel":"7489","codigoBarras":"74899","nossoNumero":242001232,"txid":"TX1","QrCode":"000201"})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos(std::string("/sb") + kTokenV2);
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].corpo, "username=usuario%261&password=s3gr%26do%3Dforte&scope=boleto-cobranca.read%20boleto-cobranca.write"
                         "&grant_type=password");
  EXPECT_FALSE(tk[0].tem("Authorization"));
  EXPECT_EQ(tk[0].cabecalho("context"), "COBRANCA");
  EXPECT_EQ(tk[0].cabecalho("x-api-key"), "api-key-sicredi-02");
  const auto api = Api();
  ASSERT_EQ(api.size(), 1u);
  const Pedido p = api[0];
  EXPECT_EQ(p.alvo, "/sb/cobranca/boleto/v1/boletos");
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kTokenAcesso);
  EXPECT_EQ(p.cabecalho("x-api-key"), "api-key-sicredi-02");
  EXPECT_EQ(p.cabecalho("posto"), "23");
  EXPECT_EQ(p.cabecalho("cooperativa"), "0101");
  EXPECT_FALSE(p.tem("codigoBeneficiario"));
  EXPECT_EQ(p.corpo, "{\"tipoCobranca\":\"NORMAL\",\"codigoBeneficiario\":\"45678\",\"especieDocumento\":\"DUPLICATA_MERCANTIL_INDICACAO\","
                     "\"nossoNumero\":\"" + N(t) + "\",\"seuNumero\":\"PARC-01\",\"dataVencimento\":\"2024-03-05\",\"diasProtestoAuto\":10,"
                     "\"valor\":150.5,\"tipoDesconto\":\"VALOR\",\"valorDesconto1\":5,\"dataDesconto1\":\"2024-03-01\","
                     "\"valorDesconto3\":3,\"dataDesconto3\":\"2024-03-03\",\"tipoJuros\":\"VALOR\",\"juros\":0.1,"
                     "\"pagador\":{\"tipoPessoa\":\"PESSOA_FISICA\",\"documento\":\"11144477735\",\"nome\":\"Jos\\u00e9 da Silva\","
                     "\"endereco\":\"Rua das Flores 12\",\"cidade\":\"Curitiba\",\"uf\":\"PR\",\"cep\":\"01310100\"},"
                     "\"mensagens\":[\"linha 1\",\"" + std::string(80, 'x') + "\",\"linha 3\",\"linha 4\"]}");
  const TRUDaBoletoDadosRet& d = t.RetornoWeb().DadosRet;
  EXPECT_EQ(d.IDBoleto.NossoNum, "242001232");
  EXPECT_EQ(d.TituloRet.TxId, "TX1");
  EXPECT_EQ(d.TituloRet.EMV, "000201");
  const std::string log = Log();
  EXPECT_EQ(log.find(kTokenAcesso), std::string::npos);
  EXPECT_EQ(log.find("api-key-sicredi-02"), std::string::npos);
  EXPECT_EQ(log.find("s3gr"), std::string::npos);

  // Production drops the "/sb" of both paths; a protest date before the due date is refused.
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos(kTokenV2).size(), 1u);
  EXPECT_EQ(Api(kV2).back().alvo, "/cobranca/boleto/v1/boletos");
  t.SetDataProtesto(rtl::Date{2024, 3, 1});
  const auto antes = servidor->Pedidos().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(SicrediV2, AlteracoesBaixaEConsultas) {
  using T = TRUDaTipoOcorrencia;
  using C = TRUDaComplementoOcorrenciaOutrosDados;
  struct Caso {
    T tipo;
    C complemento;
    const char* caminho;
    const char* corpo;
  };
  const std::vector<Caso> casos = {
      {T::toRemessaAlterarVencimento, C::TCompDesconto, "/data-vencimento", "{\"dataVencimento\":\"2024-03-05\"}"},
      {T::toRemessaAlterarOutrosDados, C::TCompDesconto, "/desconto", "{\"valorDesconto1\":5}"},
      {T::toRemessaAlterarOutrosDados, C::TCompJurosDia, "/juros", "{\"valorouPercentual\":0.33}"},
      {T::toRemessaAlterarOutrosDados, C::TCompDataLimiteDesconto, "/data-desconto", "{\"dataDesconto1\":\"2024-03-01\"}"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  banco = [](const Pedido&) { return Resposta{200, R"({"nossoNumero":"242001232","dataMovimento":"2024-03-04"})"}; };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.tipo;
    t.OcorrenciaOriginal.ComplementoOutrosDados = c.complemento;
    t.DataDesconto = rtl::Date{2024, 3, 1};
    t.ValorDesconto = rtl::Decimal::fromInt(5);
    t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33");
    ASSERT_TRUE(boleto.Enviar());
    const Pedido p = Api().back();
    EXPECT_EQ(p.metodo, "PATCH");
    EXPECT_EQ(p.alvo, "/sb/cobranca/boleto/v1/boletos/" + N(t) + c.caminho);
    EXPECT_EQ(p.cabecalho("codigoBeneficiario"), "45678");
    EXPECT_EQ(p.corpo, c.corpo);
    EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.DataMovimento, (rtl::Date{2024, 3, 4}));
  }
  struct Recusa {
    T tipo;
    C complemento;
    const char* mensagem;
  };
  for (const Recusa& r : {Recusa{T::toRemessaProtestar, C::TCompDesconto,
                                 "Erro: TBoletoW_Sicredi_APIV2Operação  RequisicaoAltera/Operação/tpAltera para ocorrência 9 nao "
                                 "Implementado para este Banco"},
                          Recusa{T::toRemessaAlterarOutrosDados, C::TCompDescontoDiasAntecipacao,
                                 "Erro: TBoletoW_Sicredi_APIV2Operação   RequisicaoAltera/Operação/tpAltera para ocorrência 31 - "
                                 "Complemento - 2 nao Implementado para este Banco"},
                          Recusa{T::toRemessaAlterarOutrosDados, C::TCompDesconto,
                                 "Erro: TBoletoW_Sicredi_APIV2Para requisições de alteração de desconto é necessário informar ao "
                                 "menos um dos campo de desconto!"}}) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = r.tipo;
    t.OcorrenciaOriginal.ComplementoOutrosDados = r.complemento;
    const auto antes = servidor->Pedidos().size();
    try {
      boleto.Enviar();
      ADD_FAILURE() << r.mensagem;
    } catch (const ERUDaBoletoException& e) {
      EXPECT_STREQ(e.what(), r.mensagem);
    }
    EXPECT_EQ(servidor->Pedidos().size(), antes);
  }

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  banco = [](const Pedido&) { return Resposta{200, R"({"nossoNumero":"242001232","dataMovimento":"05/03/2024"})"}; };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "PATCH");
  EXPECT_EQ(Api().back().alvo, "/sb/cobranca/boleto/v1/boletos/" + N(t) + "/baixa");
  EXPECT_EQ(Api().back().corpo, "{}");
  EXPECT_EQ(Api().back().cabecalho("codigoBeneficiario"), "45678");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.DataBaixa, (rtl::Date{2024, 3, 5}));

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"nossoNumero":"242001232","situacao":"liquidado","valorNominal":150.5,"dataPagamento":"2024-03-04T14:30:00",)"
                         R"("dadosLiquidacao":{"valor":151.25,"juros":0.75,"data":"2024-03-04T15:00:01"},)"
                         R"("descontos":[{"valorDesconto":1,"dataLimite":"2024-03-01"},{"valorDesconto":2},{"valorDesconto":3},{"valorDesconto":4}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, "/sb/cobranca/boleto/v1/boletos?codigoBeneficiario=45678&nossoNumero=" + N(t));
  const TRUDaBoletoTituloRet& tr = t.RetornoWeb().DadosRet.TituloRet;
  EXPECT_EQ(tr.EstadoTituloCobranca, "LIQUIDADO");
  EXPECT_EQ(tr.CodigoEstadoTituloCobranca, "6");
  EXPECT_EQ(tr.ValorPago, *rtl::Decimal::parsePlain("151.25"));
  EXPECT_EQ(tr.HoraBaixa, "15:00:01");
  EXPECT_EQ(tr.DataDesconto, (rtl::Date{2024, 3, 1}));
  EXPECT_EQ(tr.ValorDesconto3, rtl::Decimal::fromInt(3));

  // The day's settled titles.
  boleto.ListadeBoletos().Clear();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbBaixado;
  boleto.Configuracoes().WebService.Filtro.dataMovimento.DataInicio = rtl::Date{2024, 3, 5};
  banco = [](const Pedido&) {
    return Resposta{200, R"({"hasNext":true,"items":[{"nossoNumero":"1","valor":10,"valorLiquidado":10.5,"dataPagamento":"2024-03-05T08:00:00",)"
                         R"("tipoLiquidacao":"COMPE"},{"nossoNumero":"2"},{"nossoNumero":"3"},{"nossoNumero":"4"},{"nossoNumero":"5"}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().cabecalho("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(Api().back().alvo, "/sb/cobranca/boleto/v1/boletos/liquidados/dia?codigoBeneficiario=45678&dia=05%2F03%2F2024");
  auto& l = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(l.Count(), 5);
  EXPECT_TRUE(l[0].indicadorContinuidade);
  EXPECT_FALSE(l[1].indicadorContinuidade);
  EXPECT_EQ(l[0].HTTPResultCode, 200);
  EXPECT_EQ(l[0].DadosRet.TituloRet.ValorPago, *rtl::Decimal::parsePlain("10.5"));
  EXPECT_EQ(l[0].DadosRet.TituloRet.HoraBaixa, "08:00:00");
  EXPECT_EQ(l[0].DadosRet.TituloRet.Mensagem, std::vector<std::string>{"COMPE"});
  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_Sicredi_APIV2 Informar somente situação baixados. ");
  }
}

TEST_F(SicrediV2, RespostasDeErro) {
  struct Caso {
    TOperacao op;
    int status;
    std::string corpo;
    std::vector<std::string> rejeicoes;
  };
  const std::vector<Caso> casos = {
      {TOperacao::tpInclui, 400, R"({"error":"Bad Request","status":400,"message":"CEP inválido"})", {"400|Bad Request|CEP inválido"}},
      {TOperacao::tpAltera, 400, R"({"errors":[{"status":"422","message":"Data inválida"},{"status":"423","message":"Valor inválido"}]})",
       {"422||Data inválida", "423||Valor inválido"}},
      {TOperacao::tpBaixa, 404, "", {"404||NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado."}},
      {TOperacao::tpBaixa, 503, "",
       {"503|ERRO INTERNO SICREDI|SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. Tente mais tarde."}},
      // Without the bank's layout the status still stands as a rejection.
      {TOperacao::tpInclui, 400, R"({"error":"","message":"?"})", {"400||HTTP_Code=400 Bad Request {\"error\":\"\",\"message\":\"?\"}"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = TRUDaTipoOcorrencia::toRemessaAlterarVencimento;
    boleto.Configuracoes().WebService.Operacao = c.op;
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    EXPECT_FALSE(boleto.Enviar());
    std::vector<std::string> lidas;
    const auto& rl = t.RetornoWeb().ListaRejeicao();
    for (int i = 0; i < rl.Count(); ++i) lidas.push_back(rl[i].Codigo + "|" + rl[i].Versao + "|" + rl[i].Mensagem);
    EXPECT_EQ(lidas, c.rejeicoes);
  }
}

}  // namespace
}  // namespace boleto::ws::teste
