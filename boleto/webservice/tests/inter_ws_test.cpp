// Banco Inter's boleto API against a loopback bank: token, registration, cancellation,
// list and detail queries, refusals, HTTP errors, lost answers and the log.
#include <sys/stat.h>
#include <zlib.h>

#include <thread>

#include "boleto/webservice/RUDaBoletoW_Inter_API.h"
#include "platform/testing/time_factor.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kToken = "tok-inter-9f8e7d6c5b4a";

class Inter : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobBancoInter);
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Inter_API::kEnderecoCobranca] = servidor->Url("/cobranca/v2");
    e[TBoletoW_Inter_API::kEnderecoToken] = servidor->Url("/oauth/v2/token");
    servidor->responder = [this](const Pedido& p) { return Responder(p); };
  }
  Resposta Responder(const Pedido& p) {
    if (p.caminho == "/oauth/v2/token")
      return {200, std::string("{\"access_token\":\"") + kToken + "\",\"token_type\":\"Bearer\",\"expires_in\":" +
                       std::to_string(expiraEm) + "}"};
    if (banco) return banco(p);
    return {200, "{}"};
  }
  std::vector<Pedido> Cobranca() { return servidor->Pedidos("/cobranca/v2"); }
  std::vector<Pedido> Tokens() { return servidor->Pedidos("/oauth/v2/token"); }
  std::function<Resposta(const Pedido&)> banco;
  int expiraEm = 300;
};

TEST_F(Inter, RegistraComTokenEChecaCadaCampoEnviado) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.DataMulta = rtl::Date{2024, 3, 6};
  t.PercentualMulta = *rtl::Decimal::parsePlain("2");
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.05");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.Sacado().Email = "jose@exemplo.com.br";
  banco = [](const Pedido&) {
    return Resposta{200, R"({"seuNumero":"PARC-01","nossoNumero":"00000000123","codigoBarras":"07790000000000000000000000000000000000000001",)"
                         R"("linhaDigitavel":"07790000000000000000000000000000000000000000001"})"};
  };
  ASSERT_TRUE(boleto.Enviar());

  ASSERT_EQ(Tokens().size(), 1u);
  const Pedido tk = Tokens()[0];
  EXPECT_EQ(tk.metodo, "POST");
  EXPECT_EQ(tk.alvo, "/oauth/v2/token");  // parameters in the body, none in the address
  // "&" and "=" of the secret are encoded, so they cannot change the request.
  EXPECT_EQ(tk.corpo,
            "client_id=cliente-id-teste&client_secret=s3gr%26do%3Dforte&scope=boleto-cobranca.read%20boleto-cobranca.write"
            "&grant_type=client_credentials");
  EXPECT_EQ(tk.cabecalho("Authorization"), "Basic Y2xpZW50ZS1pZC10ZXN0ZTpzM2dyJmRvPWZvcnRl");
  EXPECT_EQ(tk.cabecalho("Content-Type"), "application/x-www-form-urlencoded");

  ASSERT_EQ(Cobranca().size(), 1u);
  const Pedido p = Cobranca()[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.alvo, "/cobranca/v2/boletos");
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(p.cabecalho("Accept"), "application/json");
  EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
  EXPECT_EQ(p.corpo,
            "{\"seuNumero\":\"PARC-01\",\"valorNominal\":150.5,\"dataVencimento\":\"2024-03-05\",\"numDiasAgenda\":60,"
            "\"desconto1\":{\"codigoDesconto\":\"NAOTEMDESCONTO\",\"valor\":0,\"taxa\":0},"
            "\"mora\":{\"codigoMora\":\"TAXAMENSAL\",\"data\":\"2024-03-06\",\"taxa\":0.05,\"valor\":0},"
            "\"multa\":{\"codigoMulta\":\"PERCENTUAL\",\"data\":\"2024-03-06\",\"taxa\":2,\"valor\":0},"
            "\"pagador\":{\"cpfCnpj\":\"11144477735\",\"tipoPessoa\":\"FISICA\",\"nome\":\"Jos\\u00e9 da Silva\","
            "\"endereco\":\"Rua das Flores\",\"numero\":\"12\",\"complemento\":\"\",\"bairro\":\"Centro\",\"cep\":\"01310100\","
            "\"cidade\":\"Curitiba\",\"uf\":\"PR\",\"telefone\":\"0\",\"email\":\"jose@exemplo.com.br\"}}");
  EXPECT_EQ(t.CodigoMora(), "2");  // set on the title from its interest kind

  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.HTTPResultCode, 200);
  EXPECT_EQ(r.ListaRejeicao().Count(), 0);
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "00000000123");
  EXPECT_EQ(r.DadosRet.TituloRet.LinhaDig, "07790000000000000000000000000000000000000000001");
  EXPECT_EQ(r.DadosRet.TituloRet.SeuNumero, "PARC-01");
  EXPECT_EQ(r.JSONEnvio, p.corpo);
  EXPECT_FALSE(r.ResultadoIncerto);
}

TEST_F(Inter, CorpoDeDescontosGarantidorEDocumentos) {
  struct Caso {
    const char* documento;
    const char* tipo;
  };
  for (const Caso& c : {Caso{"111.444.777-35", "FISICA"}, Caso{"11.222.333/0001-81", "JURIDICA"}, Caso{"", "JURIDICA"}}) {
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    t.Sacado().CNPJCPF = c.documento;
    t.Sacado().Fone = "4133334444";
    t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
    t.DataDesconto = rtl::Date{2024, 3, 1};
    t.ValorDesconto = *rtl::Decimal::parsePlain("1.5");
    t.Adicionais().DataDesconto2 = rtl::Date{2024, 3, 3};
    t.Adicionais().ValorDesconto2 = *rtl::Decimal::parsePlain("0.75");
    t.PercentualMulta = *rtl::Decimal::parsePlain("2");  // no fine date: no "multa"
    t.Sacado().SacadoAvalista().NomeAvalista = "Maria / Filhos";
    t.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
    t.Sacado().SacadoAvalista().CEP = "80000-000";
    ASSERT_TRUE(boleto.Enviar());
    const std::string corpo = Cobranca().back().corpo;
    SCOPED_TRACE(corpo);
    EXPECT_NE(corpo.find("\"desconto1\":{\"data\":\"2024-03-01\",\"codigoDesconto\":\"PERCENTUALDATAINFORMADA\",\"taxa\":1.5,\"valor\":0}"),
              std::string::npos);
    EXPECT_NE(corpo.find("\"desconto2\":{\"data\":\"2024-03-03\",\"codigoDesconto\":\"PERCENTUALDATAINFORMADA\",\"taxa\":0.75,\"valor\":0}"),
              std::string::npos);
    EXPECT_EQ(corpo.find("\"multa\""), std::string::npos);
    EXPECT_EQ(corpo.find("\"mora\""), std::string::npos);
    EXPECT_NE(corpo.find(std::string("\"tipoPessoa\":\"") + c.tipo + "\",\"nome\":\"Jos"), std::string::npos);
    EXPECT_NE(corpo.find("\"telefone\":\"4133334444\""), std::string::npos);
    EXPECT_NE(corpo.find("\"beneficiarioFinal\":{\"nome\":\"Maria \\/ Filhos\",\"cpfCnpj\":\"11222333000181\","
                         "\"tipoPessoa\":\"JURIDICA\",\"cep\":\"80000-000\""),
              std::string::npos);
  }
  EXPECT_EQ(Tokens().size(), 3u);  // each call has a token client of its own
}

TEST_F(Inter, TokenReusadoAte299sERenovadoAos300s) {
  rtl::DateTime agora{{2024, 3, 1}, {10, 0, 0}};
  boleto.Relogio = [&] { return agora; };
  Titulo("1");
  Titulo("2");
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Tokens().size(), 1u);  // two titles, one token
  EXPECT_EQ(Cobranca().size(), 2u);
  // The token and both titles went over one connection (one TLS handshake).
  EXPECT_EQ(Cobranca()[0].portaCliente, Tokens()[0].portaCliente);
  EXPECT_EQ(Cobranca()[1].portaCliente, Tokens()[0].portaCliente);

  // The host keeps the token sealed through the events and hands it back.
  std::string guardado;
  rtl::DateTime validade;
  boleto.OnDepoisAutenticar = [&](const std::string& tk, const rtl::DateTime& v) {
    guardado = tk;
    validade = v;
  };
  boleto.OnAntesAutenticar = [&](std::string& tk, rtl::DateTime& v) {
    tk = guardado;
    v = validade;
  };
  boleto.ListadeBoletos().Clear();
  Titulo("3");
  ASSERT_TRUE(boleto.Enviar());
  ASSERT_EQ(Tokens().size(), 2u);
  EXPECT_TRUE(secrets::isSealed(guardado));
  EXPECT_EQ(guardado.find(kToken), std::string::npos);
  EXPECT_EQ(validade, (rtl::DateTime{{2024, 3, 1}, {10, 5, 0}}));

  struct Caso {
    int segundos;
    std::size_t tokens;
  };
  std::size_t antes = Tokens().size();
  for (const Caso& c : {Caso{299, 0}, Caso{300, 1}}) {
    agora = rtl::DateTime{{2024, 3, 1}, {10, 0, 0}};
    agora.time.minute += c.segundos / 60;
    agora.time.second += c.segundos % 60;
    validade = rtl::DateTime{{2024, 3, 1}, {10, 5, 0}};
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(Tokens().size() - antes, c.tokens) << c.segundos << " s";
    antes = Tokens().size();
  }
  EXPECT_EQ(Cobranca().back().cabecalho("Authorization"), std::string("Bearer ") + kToken);
}

TEST_F(Inter, SemExpiresInCadaTituloPedeUmToken) {
  servidor->responder = [this](const Pedido& p) {
    if (p.caminho == "/oauth/v2/token") return Resposta{200, std::string("{\"access_token\":\"") + kToken + "\"}"};
    return Resposta{200, "{}"};
  };
  Titulo("1");
  Titulo("2");
  Titulo("3");
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Tokens().size(), 3u);
}

TEST_F(Inter, RejeicoesEErrosHTTPNuncaSaoSucesso) {
  struct Caso {
    int status;
    std::string corpo;
    std::vector<std::string> rejeicoes;  // "codigo|parametro|mensagem"
  };
  const std::vector<Caso> casos = {
      {400,
       R"({"title":"Requisição inválida","violacoes":[{"razao":"deve ser informado","propriedade":"pagador.nome","valor":""},)"
       R"({"razao":"inválido","propriedade":"pagador.cep","valor":"1"},{"razao":"vencido","propriedade":"dataVencimento","valor":"2020-01-01"}]})",
       {"||deve ser informado de pagador.nome Valor :", "||inválido de pagador.cep Valor :1",
        "||vencido de dataVencimento Valor :2020-01-01"}},
      {404, R"({"codigo":"BOLETO_NAO_ENCONTRADO","parametro":"nossoNumero","mensagem":"Boleto não encontrado"})",
       {"BOLETO_NAO_ENCONTRADO|nossoNumero|Boleto não encontrado"}},
      {401, R"({"title":"Não autorizado"})", {"401||Não autorizado"}},
      {403, "", {"403||HTTP_Code=403 Forbidden"}},
      {409, R"({"mensagem":"Boleto já registrado"})", {"409||Boleto já registrado"}},
      {422, R"({"mensagem":"Conta bloqueada"})", {"422||Conta bloqueada"}},
      {500, "<html>erro interno</html>", {"500||HTTP_Code=500 Internal Server Error <html>erro interno</html>"}},
      {503, "", {"503||HTTP_Code=503 Service Unavailable"}},
      {208, "{}", {"208||HTTP_Code=208"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo}; };
    EXPECT_FALSE(boleto.Enviar());
    const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
    EXPECT_EQ(r.HTTPResultCode, c.status);
    std::vector<std::string> lidas;
    for (int i = 0; i < r.ListaRejeicao().Count(); ++i) {
      const auto& j = r.ListaRejeicao()[i];
      lidas.push_back(j.Codigo + "|" + j.Versao + "|" + j.Mensagem);
    }
    EXPECT_EQ(lidas, c.rejeicoes);
    EXPECT_TRUE(r.DadosRet.IDBoleto.NossoNum.empty());
  }
  // 207 is still success.
  boleto.ListadeBoletos().Clear();
  Titulo();
  banco = [](const Pedido&) { return Resposta{207, R"({"nossoNumero":"00000000123"})"}; };
  EXPECT_TRUE(boleto.Enviar());
}

TEST_F(Inter, RespostaIlegivelFalhaEGuardaOQueLeu) {
  struct Caso {
    const char* corpo;
  };
  for (const char* corpo : {"{\"nossoNumero\":", "{\"nossoNumero\":123}", "<xml/>"}) {
    SCOPED_TRACE(corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{200, corpo}; };
    EXPECT_FALSE(boleto.Enviar());
    EXPECT_TRUE(t.RetornoWeb().DadosRet.IDBoleto.NossoNum.empty());
  }
}

TEST_F(Inter, RespostaComprimidaELidaDescomprimida) {
  const std::string json = R"({"nossoNumero":"00000000777","seuNumero":"PARC-01"})";
  uLongf n = compressBound(json.size());
  std::string z(n, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(json.data()), json.size(), 9), Z_OK);
  z.resize(n);
  TRUDaTitulo& t = Titulo();
  banco = [&](const Pedido&) { return Resposta{200, z, "application/octet-stream"}; };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum, "00000000777");
  EXPECT_NE(Log().find("Retorno Envio: " + json), std::string::npos);
}

TEST_F(Inter, TempoEsgotadoDeixaResultadoIncertoENaoReenvia) {
  // Long enough for the other requests on a busy machine, short against the lost answer.
  boleto.Configuracoes().WebService.TimeOut = testing_support::scaledMs(1500);
  TRUDaTitulo& t = Titulo();
  banco = [](const Pedido&) {
    std::this_thread::sleep_for(testing_support::scaled(std::chrono::milliseconds(4000)));
    return Resposta{200, R"({"nossoNumero":"00000000123"})"};
  };
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_TRUE(t.RetornoWeb().ResultadoIncerto);
  EXPECT_EQ(Cobranca().size(), 1u);

  // Registering again is refused before anything goes out.
  banco = [](const Pedido&) { return Resposta{200, R"({"nossoNumero":"00000000123"})"}; };
  try {
    boleto.Enviar();
    ADD_FAILURE() << "registrou de novo sem consultar";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("consulte o título antes de registrá-lo de novo"), std::string::npos);
  }
  EXPECT_EQ(Cobranca().size(), 1u);

  // The detail query answers it; then the title can be sent again.
  banco = [](const Pedido&) {
    return Resposta{200, R"({"nossoNumero":"00000000123","situacao":"EMABERTO","valorNominal":150.5})"};
  };
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsultaDetalhe;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_FALSE(t.RetornoWeb().ResultadoIncerto);
  EXPECT_EQ(Cobranca().back().alvo, "/cobranca/v2/boletos/00000000123");
  EXPECT_EQ(Cobranca().back().metodo, "GET");
  EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.ValorDocumento, *rtl::Decimal::parsePlain("150.5"));
}

TEST_F(Inter, CertificadoErradoDoServidorRecusaAConexao) {
  ServidorBanco falso(Certificados(), true, Certificados().estranhoCert, Certificados().estranhoChave);
  auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
  e[TBoletoW_Inter_API::kEnderecoCobranca] = falso.Url("/cobranca/v2");
  TRUDaTitulo& t = Titulo();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(Tokens().size(), 1u);
  EXPECT_TRUE(falso.Pedidos().empty());
  EXPECT_FALSE(t.RetornoWeb().ResultadoIncerto);  // the handshake failed: nothing went out
  e[TBoletoW_Inter_API::kEnderecoToken] = falso.Url("/oauth/v2/token");
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_TRUE(falso.Pedidos().empty());
  EXPECT_TRUE(Cobranca().empty());
}

TEST_F(Inter, ServidorExigeOCertificadoDoCliente) {
  boleto.Configuracoes().WebService.ArquivoCRT.clear();
  boleto.Configuracoes().WebService.ArquivoKEY.clear();
  Titulo();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_TRUE(servidor->Pedidos().empty());
  // The same material from memory (PEM text) is accepted.
  boleto.Configuracoes().WebService.SetCertificado(LerArquivo(Certificados().clienteCert));
  boleto.Configuracoes().WebService.SetChavePrivada(LerArquivo(ChaveCliente()));
  EXPECT_TRUE(boleto.Enviar());
}

TEST_F(Inter, FalhaDoTokenParaAntesDoBanco) {
  struct Caso {
    int status;
    std::string corpo;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {401, R"({"error":"invalid_client","error_description":"cliente inválido"})",
       "Erro: Falha na Autenticação: HTTP_Code=401 Erro=cliente inválido"},
      {400, R"({"error_title":"pedido inválido"})", "Erro: Falha na Autenticação: HTTP_Code=400 Erro=pedido inválido"},
      {206, R"({"access_token":"x"})", "Erro: Falha na Autenticação: HTTP_Code=206 Erro="},
      {200, "não é json", "Erro: Falha na Autenticação: HTTP_Code=200 Erro=não é json"},
      {200, R"({"token_type":"Bearer"})", "Erro: Token de autenticação vazio: requisição não enviada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    boleto.ListadeBoletos().Clear();
    Titulo();
    servidor->responder = [&](const Pedido& p) {
      if (p.caminho == "/oauth/v2/token") return Resposta{c.status, c.corpo};
      return Resposta{200, "{}"};
    };
    try {
      boleto.Enviar();
      ADD_FAILURE() << "enviou sem token";
    } catch (const ERUDaBoletoException& e) {
      EXPECT_EQ(e.what(), c.mensagem);
    }
  }
  EXPECT_TRUE(Cobranca().empty());
  // Without a secret nothing is asked.
  boleto.Cedente().CedenteWS.ClientSecret.clear();
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: Client_Secret não Informado");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(Inter, CancelamentoConsultaEOperacaoRecusada) {
  Titulo("123");
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Cobranca().back().metodo, "POST");
  EXPECT_EQ(Cobranca().back().alvo, "/cobranca/v2/boletos/00000000123/cancelar");
  EXPECT_EQ(Cobranca().back().corpo, "{\"motivoCancelamento\":\"PAGODIRETOAOCLIENTE\"}");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_Inter_APIOperação ALTERA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST_F(Inter, ConsultaPaginadaPreencheUmRegistroPorBoleto) {
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  TRUDaBoletoWSFiltroConsulta& f = boleto.Configuracoes().WebService.Filtro;
  banco = [](const Pedido&) {
    return Resposta{200,
                    R"({"last":false,"content":[{"nossoNumero":"00000000001","situacao":"PAGO","dataHoraSituacao":"2024-03-04T10:11:12",)"
                    R"("valorNominal":1234.50,"valorTotalRecebimento":"1234.5","pagador":{"nome":"José","cpfCnpj":"11144477735"},)"
                    R"("multa":{"codigo":"VALORFIXO","valor":3.1,"data":"2024-03-06"},"mora":{"codigo":"VALORDIA","valor":0.33,"data":"2024-03-06"},)"
                    R"("desconto1":{"codigo":"PERCENTUALDATAINFORMADA","taxa":2.5,"data":"2024-03-01"}},)"
                    R"({"NOSSONUMERO":"00000000002","situacao":"EMABERTO","dataVencimento":"2024-13-01"}]})"};
  };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Cobranca().back().alvo, "/cobranca/v2/boletos?itensPorPagina=1000");
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb().Count(), 2);
  const TRUDaBoletoRetornoWS& a = boleto.ListaConsultaRetornoWeb()[0];
  EXPECT_TRUE(a.indicadorContinuidade);
  EXPECT_EQ(a.proximoIndice, 1);
  const TRUDaBoletoTituloRet& t = a.DadosRet.TituloRet;
  EXPECT_EQ(t.NossoNumero, "00000000001");
  EXPECT_EQ(t.ValorDocumento, *rtl::Decimal::parsePlain("1234.5"));
  EXPECT_EQ(t.ValorPago, *rtl::Decimal::parsePlain("1234.5"));
  EXPECT_EQ(t.DataBaixa, (rtl::Date{2024, 3, 4}));
  EXPECT_TRUE(t.MultaValorFixo);
  EXPECT_EQ(t.ValorMulta, *rtl::Decimal::parsePlain("3.1"));
  EXPECT_EQ(t.CodigoMoraJuros, TRUDaCodigoJuros::cjValorDia);
  EXPECT_EQ(t.ValorMoraJuros, *rtl::Decimal::parsePlain("0.33"));
  EXPECT_EQ(t.CodigoDesconto, TRUDaCodigoDesconto::cdPercentual);
  EXPECT_EQ(t.ValorDesconto, *rtl::Decimal::parsePlain("2.5"));
  EXPECT_EQ(t.Sacado.NomeSacado, "José");
  const TRUDaBoletoRetornoWS& b = boleto.ListaConsultaRetornoWeb()[1];
  EXPECT_EQ(b.DadosRet.TituloRet.NossoNumero, "00000000002");  // names matched ignoring case
  EXPECT_TRUE(b.DadosRet.TituloRet.Vencimento.isNull());        // month 13 is no date
  EXPECT_FALSE(b.indicadorContinuidade);

  // The next page, with the filters of open titles by due date and registration.
  f.indiceContinuidade = 3;
  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbAberto;
  f.dataVencimento = {rtl::Date{2024, 3, 1}, rtl::Date{2024, 3, 31}};
  f.dataRegistro = {rtl::Date{2024, 2, 1}, rtl::Date{2024, 2, 29}};
  banco = [](const Pedido&) { return Resposta{200, R"({"last":false,"content":[]})"}; };
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_EQ(Cobranca().back().alvo,
            "/cobranca/v2/boletos?itensPorPagina=1000&paginaAtual=3&filtrarDataPor=VENCIMENTO&situacao=EMABERTO%2CVENCIDO"
            "&dataInicial=2024-03-01&dataFinal=2024-03-31&ordenarPor=DATAVENCIMENTO&filtrarDataPor=EMISSAO"
            "&situacao=EMABERTO%2CVENCIDO&dataInicial=2024-02-01&dataFinal=2024-02-29&ordenarPor=DATASITUACAO");
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb().Count(), 1);
  EXPECT_EQ(boleto.ListaConsultaRetornoWeb()[0].proximoIndice, 4);
  EXPECT_TRUE(boleto.ListaConsultaRetornoWeb()[0].indicadorContinuidade);

  f.indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbBaixado;
  f.indiceContinuidade = 0;
  f.dataMovimento = {rtl::Date{2024, 4, 1}, rtl::Date{2024, 4, 2}};
  banco = [](const Pedido&) {
    return Resposta{404, R"({"codigo":"SEM_BOLETOS","parametro":"dataInicial","mensagem":"Nenhum boleto"})"};
  };
  EXPECT_FALSE(boleto.Enviar());
  EXPECT_EQ(Cobranca().back().alvo,
            "/cobranca/v2/boletos?itensPorPagina=1000&filtrarDataPor=SITUACAO&situacao=PAGO%2CCANCELADO"
            "&dataInicial=2024-04-01&dataFinal=2024-04-02&ordenarPor=DATASITUACAO");
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb().Count(), 1);
  ASSERT_EQ(boleto.ListaConsultaRetornoWeb()[0].ListaRejeicao().Count(), 1);
  EXPECT_EQ(boleto.ListaConsultaRetornoWeb()[0].ListaRejeicao()[0].Codigo, "SEM_BOLETOS");
}

TEST_F(Inter, LogSemSegredosSoParaODono) {
  Titulo("1");
  Titulo("2");
  // The first token is stale at once; the second request fails with an answer that
  // echoes the first token and the secret.
  int pedidos = 0;
  servidor->responder = [&](const Pedido& p) {
    if (p.caminho != "/oauth/v2/token") return Resposta{200, R"({"nossoNumero":"00000000123"})"};
    if (++pedidos == 1) return Resposta{200, std::string("{\"access_token\":\"") + kToken + "\",\"expires_in\":0}"};
    return Resposta{400, std::string("{\"error_description\":\"token ") + kToken + " e s3gr&do=forte recusados\"}"};
  };
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  const std::string log = Log();
  EXPECT_NE(log.find("Autenticando Token... "), std::string::npos);
  EXPECT_NE(log.find("Comando Enviar: {\"seuNumero\":\"PARC-01\""), std::string::npos);
  EXPECT_NE(log.find("Retorno Envio: {\"nossoNumero\":\"00000000123\"}"), std::string::npos);
  EXPECT_NE(log.find("Falha Envio: Falha na Autenticação: HTTP_Code=400"), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  EXPECT_EQ(log.find("s3gr&do=forte"), std::string::npos) << log;
  EXPECT_EQ(log.find("Y2xpZW50ZS1pZC10ZXN0ZTpzM2dy"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(::stat((dir.path() / "log" / "ArqBoletoWS.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace boleto::ws::teste
