// Banco do Brasil's collection API against a loopback bank: the token in each
// environment, registration body, instructions by occurrence, write-off, PIX, list and
// detail queries, and the bank's error layouts.
#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kBase = "/cobrancas/v2";
const char* kTokenPath = "/oauth/token";
const char* kToken = "tok-bb-4f5e6d7c8b9a";

class BancoBrasilAPI : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobBancoDoBrasilAPI);
    boleto.Cedente().Modalidade = "19";
    boleto.Cedente().CedenteWS.KeyUser = "chave&app=9";
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_BancoBrasil_API::kEnderecoHomologacao] = servidor->Url("/hm/cobrancas/v2");
    e[TBoletoW_BancoBrasil_API::kEnderecoProducao] = servidor->Url(kBase);
    e[TBoletoW_BancoBrasil_API::kEnderecoTokenHomologacao] = servidor->Url("/hm/oauth/token");
    e[TBoletoW_BancoBrasil_API::kEnderecoToken] = servidor->Url(kTokenPath);
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho.find("/oauth/token") != std::string::npos)
        return Resposta{200, std::string(R"({"access_token":")") + kToken + R"(","expires_in":600})"};
      return banco ? banco(p) : Resposta{200, "{}"};
    };
  }
  std::vector<Pedido> Api() { return servidor->Pedidos(kBase); }
  // "000", the agreement in 7 and the nosso número in 10.
  std::string Id() const { return "00012345670000000123"; }
  const std::string K = "?gw-dev-app-key=chave%26app%3D9";
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(BancoBrasilAPI, RegistroComTokenNaQueryEmProducaoECorpoCompleto) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.SetCarteira("17");
  t.EspecieDoc = "DM";
  t.Aceite = TRUDaAceiteTitulo::atSim;
  t.SetDataProtesto(rtl::Date{2024, 3, 15});
  t.Adicionais().DataLimitePagto = rtl::Date{2024, 4, 4};
  t.Mensagem = {"Pagável em qualquer banco;", "até o vencimento!"};
  t.Instrucao1 = "não receber após";
  t.Instrucao2 = "30 dias";
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = *rtl::Decimal::parsePlain("5");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("2");
  t.DataMulta = rtl::Date{2024, 3, 6};
  t.PercentualMulta = *rtl::Decimal::parsePlain("2.5");
  t.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
  t.Sacado().SacadoAvalista().NomeAvalista = "Distribuidora Sul";
  banco = [](const Pedido&) {
    return Resposta{201, R"({"numero":"00012345670000000123","numeroCarteira":"17","numeroVariacaoCarteira":19,)"
                         R"("codigoCliente":704950143,"linhaDigitavel":"00190000090123456700000000123178196590000015050",)"
                         R"("codigoBarraNumerico":"00191965900000150500000001234567000000012317","numeroContratoCobranca":"19581316",)"
                         R"("qrCode":{"url":"qrcodepix.bb.com.br/pix/v2/abc","txId":"BOLETO0001","emv":"00020101021226"}})"};
  };
  ASSERT_TRUE(boleto.Enviar());

  const auto tk = servidor->Pedidos(kTokenPath);
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].metodo, "POST");
  // Production sends the parameters in the token address, each value encoded.
  EXPECT_EQ(tk[0].alvo, "/oauth/token?grant_type=client_credentials&scope=boleto-cobranca.read%20boleto-cobranca.write");
  EXPECT_EQ(tk[0].corpo, "");
  EXPECT_EQ(tk[0].cabecalho("Authorization"), "Basic Y2xpZW50ZS1pZC10ZXN0ZTpzM2dyJmRvPWZvcnRl");

  ASSERT_EQ(Api().size(), 1u);
  const Pedido p = Api()[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, std::string(kBase) + "/boletos" + K);
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(p.cabecalho("Accept"), "application/json");
  EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
  EXPECT_EQ(p.corpo,
            "{\"numeroConvenio\":1234567,\"numeroCarteira\":17,\"numeroVariacaoCarteira\":19,\"codigoModalidade\":1,"
            "\"dataEmissao\":\"20.02.2024\",\"dataVencimento\":\"05.03.2024\",\"valorOriginal\":150.5,\"valorAbatimento\":0,"
            "\"quantidadeDiasProtesto\":10,\"indicadorAceiteTituloVencido\":\"S\",\"numeroDiasLimiteRecebimento\":30,"
            "\"codigoAceite\":\"A\",\"codigoTipoTitulo\":2,\"descricaoTipoTitulo\":\"DM\","
            "\"indicadorPermissaoRecebimentoParcial\":\"S\",\"numeroTituloBeneficiario\":\"NF-1001\","
            "\"campoUtilizacaoBeneficiario\":\"PAG\\u00c1VEL EM QUALQUER BANCOAT\\u00c9 O\","
            "\"numeroTituloCliente\":\"00012345670000000123\","
            "\"mensagemBloquetoOcorrencia\":\"N\\u00c3O RECEBER AP\\u00d3S 30 DIAS\","
            "\"desconto\":{\"tipo\":1,\"dataExpiracao\":\"01.03.2024\",\"valor\":5},"
            "\"jurosMora\":{\"tipo\":2,\"porcentagem\":2},"
            "\"multa\":{\"tipo\":2,\"data\":\"06.03.2024\",\"porcentagem\":2.5},"
            "\"pagador\":{\"tipoInscricao\":1,\"numeroInscricao\":11144477735,\"nome\":\"Jos\\u00e9 da Silva\","
            "\"endereco\":\"Rua das Flores 12\",\"cep\":1310100,\"cidade\":\"Curitiba\",\"bairro\":\"Centro\",\"uf\":\"PR\"},"
            "\"beneficiarioFinal\":{\"tipoInscricao\":2,\"numeroInscricao\":11222333000181,\"nome\":\"Distribuidora Sul\"},"
            "\"indicadorPix\":\"N\"}");
  EXPECT_EQ(t.CodigoMora(), "2");  // filled in on the title

  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.ListaRejeicao().Count(), 0);
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "00012345670000000123");
  EXPECT_EQ(r.DadosRet.TituloRet.NossoNumero, "00012345670000000123");
  EXPECT_EQ(r.DadosRet.TituloRet.CodBarras, "00191965900000150500000001234567000000012317");
  EXPECT_EQ(r.DadosRet.TituloRet.Modalidade, 19);
  EXPECT_EQ(r.DadosRet.TituloRet.Contrato, "19581316");
  EXPECT_EQ(r.DadosRet.TituloRet.TxId, "BOLETO0001");
  EXPECT_EQ(r.DadosRet.TituloRet.EMV, "00020101021226");
  EXPECT_EQ(r.DadosRet.TituloRet.UrlPix, "qrcodepix.bb.com.br/pix/v2/abc");

  // Neither the token, the secret nor the application key reaches the log.
  const std::string log = Log();
  EXPECT_NE(log.find("Comando Enviar: {\"numeroConvenio\""), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find("chave&app"), std::string::npos);
  EXPECT_EQ(log.find("s3gr"), std::string::npos);
}

TEST_F(BancoBrasilAPI, HomologacaoPedeTokenComFormularioNoCorpo) {
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
  Titulo();
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos("/hm/oauth/token");
  ASSERT_EQ(tk.size(), 1u);
  EXPECT_EQ(tk[0].alvo, "/hm/oauth/token");
  EXPECT_EQ(tk[0].corpo, "grant_type=client_credentials&scope=boleto-cobranca.read%20boleto-cobranca.write");
  EXPECT_EQ(tk[0].cabecalho("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(servidor->Pedidos(kTokenPath).empty());
  ASSERT_EQ(servidor->Pedidos("/hm/cobrancas/v2").size(), 1u);
  EXPECT_TRUE(Api().empty());
}

TEST_F(BancoBrasilAPI, CasosDoCorpoDeRegistro) {
  struct Caso {
    const char* nome;
    std::function<void(TRUDaTitulo&)> preparar;
    std::string presente, ausente;
  };
  const std::vector<Caso> casos = {
      {"espécie em minúsculas", [](TRUDaTitulo& t) { t.EspecieDoc = "dm"; }, "\"codigoTipoTitulo\":0,", ""},
      {"espécie NP", [](TRUDaTitulo& t) { t.EspecieDoc = "NP"; }, "\"codigoTipoTitulo\":12,", ""},
      {"sem protesto", [](TRUDaTitulo&) {}, "\"valorAbatimento\":0,\"codigoAceite\":\"N\"", "quantidadeDiasProtesto"},
      {"multa fixa", [](TRUDaTitulo& t) {
         t.DataMulta = rtl::Date{2024, 3, 6};
         t.PercentualMulta = *rtl::Decimal::parsePlain("3.1");
         t.MultaValorFixo = true;
       }, "\"multa\":{\"tipo\":1,\"data\":\"06.03.2024\",\"valor\":3.1}", ""},
      {"data de multa sem multa", [](TRUDaTitulo& t) { t.DataMulta = rtl::Date{2024, 3, 6}; }, "\"multa\":{\"tipo\":0}", ""},
      {"juros por dia", [](TRUDaTitulo& t) { t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.33"); },
       "\"jurosMora\":{\"tipo\":1,\"valor\":0.33}", ""},
      {"juros de código não aceito", [](TRUDaTitulo& t) {
         t.ValorMoraJuros = *rtl::Decimal::parsePlain("1");
         t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaDiaria;
       }, "\"jurosMora\":{\"tipo\":3}", ""},
      {"segundo desconto percentual", [](TRUDaTitulo& t) {
         t.Adicionais().DataDesconto2 = rtl::Date{2024, 3, 2};
         t.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdPercentualAteDataInformada;
         t.Adicionais().ValorDesconto2 = *rtl::Decimal::parsePlain("1.5");
       }, "\"segundoDesconto\":{\"tipo\":2,\"dataExpiracao\":\"02.03.2024\",\"porcentagem\":1.5}", "\"desconto\""},
      {"negativação", [](TRUDaTitulo& t) {
         t.SetDiasDeNegativacao(15);
         t.Adicionais().OrgaoNegativador = "10";
       }, "\"quantidadeDiasNegativacao\":15,\"orgaoNegativador\":10,\"indicadorPix\":\"N\"}", ""},
      {"pagamento só do valor", [](TRUDaTitulo& t) { t.Adicionais().TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente; },
       "\"descricaoTipoTitulo\":\"DM\",\"numeroTituloBeneficiario\"", "indicadorPermissaoRecebimentoParcial"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    c.preparar(t);
    ASSERT_TRUE(boleto.Enviar());
    const std::string corpo = Api().back().corpo;
    EXPECT_NE(corpo.find(c.presente), std::string::npos) << corpo;
    if (!c.ausente.empty()) EXPECT_EQ(corpo.find(c.ausente), std::string::npos) << corpo;
  }
  // A payer without a document number cannot be sent.
  boleto.ListadeBoletos().Clear();
  Titulo().Sacado().CNPJCPF = "";
  const auto antes = Api().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(Api().size(), antes);
}

TEST_F(BancoBrasilAPI, InstrucoesPorOcorrencia) {
  using T = TRUDaTipoOcorrencia;
  struct Caso {
    T ocorrencia;
    const char* depoisDoConvenio;
  };
  const std::vector<Caso> casos = {
      {T::toRemessaConcederAbatimento, ",\"indicadorIncluirAbatimento\":\"S\",\"abatimento\":{\"valorAbatimento\":12.3}}"},
      {T::toRemessaCancelarAbatimento, ",\"indicadorAlterarAbatimento\":\"S\",\"alteracaoAbatimento\":{\"novoValorAbatimento\":12.3}}"},
      {T::toRemessaAlterarVencimento, ",\"indicadorNovaDataVencimento\":\"S\",\"alteracaoData\":{\"novaDataVencimento\":\"05.03.2024\"}}"},
      {T::toRemessaProtestar, ",\"indicadorProtestar\":\"S\",\"protesto\":{\"quantidadeDiasProtesto\":5}}"},
      {T::toRemessaSustarProtesto, ",\"indicadorSustacaoProtesto\":\"S\"}"},
      {T::toRemessaDispensarJuros, ",\"indicadorDispensarJuros\":\"S\"}"},
      {T::toRemessaAlterarNomeEnderecoSacado,
       ",\"indicadorAlterarEnderecoPagador\":\"S\",\"alteracaoEndereco\":{\"enderecoPagador\":\"Rua das Flores\","
       "\"bairroPagador\":\"Centro\",\"cidadePagador\":\"Curitiba\",\"UFPagador\":\"PR\",\"CEPPagador\":\"01310-100\"}}"},
      {T::toRemessaAlterarSeuNumero, ",\"indicadorAlterarSeuNumero\":\"S\",\"alteracaoSeuNumero\":{\"codigoSeuNumero\":\"PARC-01\"}}"},
      {T::toRemessaCobrarJurosMora, ",\"indicadorCobrarJuros\":\"S\",\"juros\":{\"tipoJuros\":3}}"},
      {T::toRemessaAlterarMulta,
       ",\"indicadorCobrarMulta\":\"S\",\"multa\":{\"tipoMulta\":2,\"dataInicioMulta\":\"06.03.2024\",\"taxaMulta\":2}}"},
      // Only a second discount: the object holds the second discount's three keys.
      {T::toRemessaAlterarDesconto,
       ",\"indicadorAlterarDesconto\":\"S\",\"alteracaoDesconto\":{\"tipoSegundoDesconto\":1,\"novoValorSegundoDesconto\":5,"
       "\"novaDataLimiteSegundoDesconto\":\"02.03.2024\"}}"},
      {T::toRemessaConcederDesconto,
       ",\"indicadorAtribuirDesconto\":\"S\",\"desconto\":{\"tipoSegundoDesconto\":1,\"valorSegundoDesconto\":5,"
       "\"dataSegundoDesconto\":\"02.03.2024\"}}"},
      {T::toRemessaNaoConcederDesconto,
       ",\"indicadorAlterarDataDesconto\":\"S\",\"alteracaoDataDesconto\":{\"novaDataLimiteSegundoDesconto\":\"02.03.2024\"}}"},
      {T::toRemessaAlterarPrazoLimiteRecebimento,
       ",\"indicadorAlterarPrazoBoletoVencido\":\"S\",\"alteracaoPrazo\":{\"quantidadeDiasAceite\":10}}"},
      {T::toRemessaNegativacaoSemProtesto,
       ",\"indicadorNegativar\":\"S\",\"negativacao\":{\"quantidadeDiasNegativacao\":20,\"tipoNegativacao\":1}}"},
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"numeroContratoCobranca":19581316,"dataAtualizacao":"04.03.2024","horarioAtualizacao":"10:11:12"})"};
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.ocorrencia));
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = c.ocorrencia;
    t.ValorAbatimento = *rtl::Decimal::parsePlain("12.30");
    t.SetDiasDeProtesto(5);
    t.SetDiasDeNegativacao(20);
    t.DataMulta = rtl::Date{2024, 3, 6};
    t.PercentualMulta = rtl::Decimal::fromInt(2);
    t.ValorMoraJuros = rtl::Decimal::fromInt(1);
    t.Adicionais().DataDesconto2 = rtl::Date{2024, 3, 2};
    t.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
    t.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(5);
    t.Adicionais().DataLimitePagto = rtl::Date{2024, 3, 15};
    ASSERT_TRUE(boleto.Enviar());
    const Pedido p = Api().back();
    EXPECT_EQ(p.metodo, "PATCH");
    EXPECT_EQ(p.alvo, std::string(kBase) + "/boletos/" + Id() + K);
    EXPECT_EQ(p.corpo, std::string("{\"numeroConvenio\":1234567") + c.depoisDoConvenio);
    EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.Contrato, "19581316");
    EXPECT_EQ(t.RetornoWeb().DadosRet.Comprovante.Data, (rtl::Date{2024, 3, 4}));
    EXPECT_EQ(t.RetornoWeb().DadosRet.Comprovante.Hora, "10:11:12");
  }
  // An occurrence the bank has no instruction for is refused: a PATCH with the
  // agreement alone would change nothing.
  boleto.ListadeBoletos().Clear();
  Titulo().OcorrenciaOriginal.Tipo = T::toRemessaAlterarEspecieTitulo;
  const auto antes = Api().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_BancoBrasil_APIOperação ALTERA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(Api().size(), antes);
}

TEST_F(BancoBrasilAPI, BaixaPixEDetalhe) {
  struct Caso {
    TOperacao op;
    const char* metodo;
    std::string alvo;
    const char* corpo;
  };
  const std::string b = std::string(kBase) + "/boletos/" + Id();
  const std::vector<Caso> casos = {
      {TOperacao::tpBaixa, "POST", b + "/baixar" + K, "{\"numeroConvenio\":1234567}"},
      {TOperacao::tpPIXCriar, "POST", b + "/gerar-pix" + K, "{\"numeroConvenio\":1234567}"},
      {TOperacao::tpPIXCancelar, "POST", b + "/cancelar-pix" + K, "{\"numeroConvenio\":1234567}"},
      {TOperacao::tpPIXConsultar, "GET", b + "/pix" + K + "&numeroConvenio=1234567", ""},
      {TOperacao::tpConsultaDetalhe, "GET", b + K + "&numeroConvenio=1234567", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(OperacaoToString(c.op));
    boleto.ListadeBoletos().Clear();
    Titulo();
    boleto.Configuracoes().WebService.Operacao = c.op;
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(Api().back().metodo, c.metodo);
    EXPECT_EQ(Api().back().alvo, c.alvo);
    EXPECT_EQ(Api().back().corpo, c.corpo);
  }

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"id":"00012345670000000123","codigoLinhaDigitavel":"0019","textoCodigoBarrasTituloCobranca":"00191",)"
                         R"("numeroTituloCedenteCobranca":"NF-1001","numeroCarteiraCobranca":17,"numeroVariacaoCarteiraCobranca":19,)"
                         R"("dataRegistroTituloCobranca":"20.02.2024","dataVencimentoTituloCobranca":"31.12.2024",)"
                         R"("dataEmissaoTituloCobranca":"2024-02-20","dataRecebimentoTitulo":"04.03.2024",)"
                         R"("valorOriginalTituloCobranca":1234.5,"valorAtualTituloCobranca":"1234.50","valorPagoSacado":1240.12,)"
                         R"("valorMultaRecebido":3.5,"codigoEstadoTituloCobranca":6,"codigoTipoBaixaTitulo":14,)"
                         R"("codigoOcorrenciaCartorio":0,"nomeSacadoCobranca":"JOSE DA SILVA","nomeMunicipioSacadoCobranca":"CURITIBA"})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const TRUDaBoletoTituloRet& tr = t.RetornoWeb().DadosRet.TituloRet;
  EXPECT_EQ(tr.NossoNumero, "00012345670000000123");
  EXPECT_EQ(tr.SeuNumero, "NF-1001");
  EXPECT_EQ(tr.NumeroDocumento, "NF-1001");
  EXPECT_EQ(tr.Carteira, "17");
  EXPECT_EQ(tr.Modalidade, 19);
  EXPECT_EQ(tr.DataRegistro, (rtl::Date{2024, 2, 20}));
  EXPECT_EQ(tr.DataMovimento, (rtl::Date{2024, 2, 20}));
  EXPECT_EQ(tr.Vencimento, (rtl::Date{2024, 12, 31}));
  EXPECT_TRUE(tr.DataDocumento.isNull());  // 2024-02-20 is not the bank's form
  EXPECT_EQ(tr.DataBaixa, (rtl::Date{2024, 3, 4}));
  EXPECT_EQ(tr.ValorDocumento, *rtl::Decimal::parsePlain("1234.5"));
  EXPECT_EQ(tr.ValorAtual, *rtl::Decimal::parsePlain("1234.5"));  // read locale-independently
  EXPECT_EQ(tr.ValorPago, *rtl::Decimal::parsePlain("1240.12"));
  EXPECT_EQ(tr.PercentualMulta, *rtl::Decimal::parsePlain("3.5"));
  EXPECT_TRUE(tr.MultaValorFixo);
  EXPECT_EQ(tr.CodigoEstadoTituloCobranca, "6");
  EXPECT_EQ(tr.EstadoTituloCobranca, "");  // write-off type 14 has no text
  EXPECT_EQ(tr.Sacado.NomeSacado, "JOSE DA SILVA");
  EXPECT_EQ(tr.Sacado.Cidade, "CURITIBA");

  // Ticket is refused before anything goes out.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpTicket;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_BancoBrasil_APIOperação GERA_TICKET nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(BancoBrasilAPI, ConsultaDeListaComFiltrosEContinuacao) {
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  boleto.Cedente().SetAgencia("1234");
  boleto.Cedente().SetConta("56789");
  TRUDaBoletoWSFiltroConsulta& f = boleto.Configuracoes().WebService.Filtro;
  const std::string base = std::string(kBase) + "/boletos" + K + "&indicadorSituacao=A&agenciaBeneficiario=1234&contaBeneficiario=" +
                           Digits(boleto.Cedente().Conta());
  // No filter but the state: the query carries the three items alone.
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"indicadorContinuidade":"N","proximoIndice":0,"boletos":[)"
                         R"({"numeroBoletoBB":"00012345670000000001","dataVencimento":"05.03.2024","valorOriginal":150.5,)"
                         R"("carteiraConvenio":17,"codigoEstadoTituloCobranca":1,"estadoTituloCobranca":"Normal","valorAtual":150.5},)"
                         R"({"numeroBoletoBB":"00012345670000000002","valorOriginal":"60"},{"numeroBoletoBB":"00012345670000000003"}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().metodo, "GET");
  EXPECT_EQ(Api().back().alvo, base);
  auto& lista = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(lista.Count(), 3);
  EXPECT_EQ(lista[0].DadosRet.TituloRet.NossoNumero, "00012345670000000001");
  EXPECT_EQ(lista[0].DadosRet.TituloRet.Vencimento, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(lista[0].DadosRet.TituloRet.Carteira, "17");
  EXPECT_EQ(lista[0].DadosRet.TituloRet.EstadoTituloCobranca, "Normal");
  EXPECT_EQ(lista[1].DadosRet.TituloRet.ValorDocumento, rtl::Decimal::fromInt(60));
  EXPECT_EQ(lista[2].DadosRet.IDBoleto.NossoNum, "00012345670000000003");
  EXPECT_FALSE(lista[0].indicadorContinuidade);

  // Every filter, the payer's CNPJ split into base and digits, and the next index.
  lista.Clear();
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbBaixado;
  f.cnpjCpfPagador = "12.345.678/0001-90";
  f.carteira = 17;
  f.carteiraVariacao = 19;
  f.dataMovimento = {rtl::Date{2024, 3, 1}, rtl::Date{2024, 3, 5}};
  f.boletoVencido = TRUDaIndicadorBoletoVencido::ibvSim;
  f.indiceContinuidade = 300;
  banco = [](const Pedido&) {
    return Resposta{200, R"({"indicadorContinuidade":"S","proximoIndice":600,"boletos":[{"numeroBoletoBB":"1"}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, std::string(kBase) + "/boletos" + K + "&indicadorSituacao=B&agenciaBeneficiario=1234&contaBeneficiario=" +
                                   Digits(boleto.Cedente().Conta()) +
                                   "&carteiraConvenio=17&variacaoCarteiraConvenio=19&cnpjPagador=123456780001&digitoCNPJPagador=90"
                                   "&dataInicioMovimento=01.03.2024&dataFimMovimento=05.03.2024&boletoVencido=S&indice=300");
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_TRUE(lista[0].indicadorContinuidade);
  EXPECT_EQ(lista[0].proximoIndice, 600);

  // A CPF goes as base and digits; a document of 10 digits adds nothing.
  f = {};
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  f.cnpjCpfPagador = "111.444.777-35";
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, base + "&cpfPagador=111444777&digitoCPFPagador=35");
  f.cnpjCpfPagador = "1114447773";
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Api().back().alvo, base);

  // The checks stop the query before it goes out.
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbNenhum;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_BancoBrasil_API Obrigatório informar o indicadorSituacao diferente de isbNenhum. ");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(BancoBrasilAPI, RespostasDeErroDoBanco) {
  struct Caso {
    TOperacao op;
    int status;
    std::string corpo;
    std::vector<std::string> rejeicoes;  // Codigo|Versao|Mensagem|Ocorrencia
  };
  const std::vector<Caso> casos = {
      {TOperacao::tpInclui, 400,
       R"({"erros":[{"codigo":"4874915","versao":"1","mensagem":"Nosso número já incluído","ocorrencia":"CBR0001"}]})",
       {"4874915|1|Nosso número já incluído|CBR0001"}},
      {TOperacao::tpBaixa, 400, R"({"errors":[{"code":"4678420","message":"Boleto já baixado"}]})", {"4678420||Boleto já baixado|"}},
      {TOperacao::tpInclui, 401, R"({"statusCode":401,"error":"Unauthorized","message":"Token expirado"})",
       {"401|Unauthorized|Token expirado|"}},
      {TOperacao::tpConsultaDetalhe, 503, "",
       {"503|ERRO INTERNO BB|SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. Tente mais "
        "tarde.|ERRO INTERNO nos servidores do Banco do Brasil."}},
      {TOperacao::tpBaixa, 404, "", {"404||NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado.|"}},
      // Errors without the bank's layout still leave the status and its text.
      {TOperacao::tpPIXConsultar, 503, "", {"503||HTTP_Code=503 Service Unavailable|"}},
      {TOperacao::tpInclui, 500, R"({"mensagem":"falha"})", {"500||HTTP_Code=500 Internal Server Error {\"mensagem\":\"falha\"}|"}},
      {TOperacao::tpAltera, 422, "<html>erro</html>", {"422||HTTP_Code=422 Unprocessable Entity <html>erro</html>|"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(OperacaoToString(c.op) + " " + std::to_string(c.status));
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.OcorrenciaOriginal.Tipo = TRUDaTipoOcorrencia::toRemessaDispensarJuros;
    boleto.Configuracoes().WebService.Operacao = c.op;
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    EXPECT_FALSE(boleto.Enviar());
    std::vector<std::string> lidas;
    const auto& l = t.RetornoWeb().ListaRejeicao();
    for (int i = 0; i < l.Count(); ++i) lidas.push_back(l[i].Codigo + "|" + l[i].Versao + "|" + l[i].Mensagem + "|" + l[i].Ocorrencia);
    EXPECT_EQ(lidas, c.rejeicoes);
    EXPECT_TRUE(t.RetornoWeb().DadosRet.IDBoleto.NossoNum.empty());
  }
  // A list query's errors come in their own layout.
  boleto.ListadeBoletos().Clear();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  boleto.Configuracoes().WebService.Filtro.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  banco = [](const Pedido&) {
    return Resposta{400, R"({"erros":[{"codigoMensagem":"5","versaoMensagem":"2","textoMensagem":"Agência inválida","codigoRetorno":"9"}]})"};
  };
  EXPECT_FALSE(boleto.Enviar());
  auto& lista = boleto.ListaConsultaRetornoWeb();
  ASSERT_EQ(lista.Count(), 1);
  ASSERT_EQ(lista[0].ListaRejeicao().Count(), 1);
  EXPECT_EQ(lista[0].ListaRejeicao()[0].Mensagem, "Agência inválida");
  EXPECT_EQ(lista[0].ListaRejeicao()[0].Ocorrencia, "9");
}

TEST(BancoBrasilData, DiaMesAnoComPontos) {
  EXPECT_EQ(DataPontos("31.12.2024"), (rtl::Date{2024, 12, 31}));
  EXPECT_EQ(DataPontos("05/03/2024"), (rtl::Date{2024, 3, 5}));
  EXPECT_TRUE(DataPontos("2024-12-31").isNull());
  EXPECT_TRUE(DataPontos("32.01.2024").isNull());
  EXPECT_TRUE(DataPontos("").isNull());
}

}  // namespace
}  // namespace boleto::ws::teste
