// Caixa's SOAP service bus against a loopback service: the message as the bank takes it
// (the digest recomputed here with OpenSSL), the operations' groups, homologation at its
// own address only, answers, refusals and faults.
#include <libxml/parser.h>
#include <openssl/evp.h>

#include "boleto/webservice/RUDaBoletoW_Caixa.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

// The paths that result from the base address /sibar/ plus the driver's own ending. Registration
// is looked up under the first, and the query must arrive at the second.
const char* kManutencao = "/sibar/ManutencaoCobrancaBancaria/Boleto/Externo";
const char* kConsulta = "/sibar/ConsultaCobrancaBancaria/Boleto";

// Computes the expected digest independently of the driver. The Base64 is taken over the 32 raw
// bytes, not over their hexadecimal text, which gives 44 characters.
std::string sha256Base64(const std::string& s) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
  // Base64 turns each started group of 3 bytes into 4 characters: for n = 32, (32 + 2) / 3 = 11
  // groups and 44 characters. The extra byte is for the terminating NUL that EVP_EncodeBlock
  // writes.
  std::string out(4 * ((n + 2) / 3) + 1, '\0');
  // EVP_EncodeBlock returns the length without the NUL, so the resize from 45 to 44 drops it. Left
  // in, it would make the comparison with the message fail.
  out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), md, static_cast<int>(n))));
  return out;
}

// Builds the bus answer around the operation's data. Two return codes exist: cod fills the outer
// one, and dados may bring another inside CONTROLE_NEGOCIAL. The header says INCLUI_BOLETO
// whatever the operation, and the query test reads its answer through it all the same.
std::string resposta(const std::string& dados, const std::string& cod = "0") {
  return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
         "<manutencaocobrancabancaria:SERVICO_SAIDA xmlns:manutencaocobrancabancaria=\"http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo\" "
         "xmlns:sibar_base=\"http://caixa.gov.br/sibar\"><sibar_base:HEADER><VERSAO>1.2</VERSAO><OPERACAO>INCLUI_BOLETO</OPERACAO>"
         "<UNIDADE>1</UNIDADE><DATA_HORA>20240221100000</DATA_HORA></sibar_base:HEADER>"
         "<COD_RETORNO>" + cod + "</COD_RETORNO><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><MSG_RETORNO>msg</MSG_RETORNO>"
         "<DADOS>" + dados + "</DADOS></manutencaocobrancabancaria:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>";
}

// No token is involved here: each message carries its own digest in the AUTENTICACAO element, so
// one Enviar with one title means one request. The responder answers with a registered title
// unless a test puts its own answer in banco.
class CaixaSOAP : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobCaixaEconomica);
    // With no ClientID, the service user in the message comes from the bank setting or, when that
    // is missing too, is the UEAJC55C expected by the first test.
    boleto.Cedente().CedenteWS.ClientID.clear();
    // kEndereco serves the production environment, so this choice is what leads the requests to
    // the loopback address set below. Homologation reads another setting, as the last test shows.
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
    boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Caixa::kEndereco] = servidor->Url("/sibar/");
    // A fixed clock, because the message carries the time as DATA_HORA 20240221100000 and is
    // compared as a whole.
    boleto.Relogio = [] { return rtl::DateTime{rtl::Date{2024, 2, 21}, rtl::Time{10, 0, 0, 0}}; };
    servidor->responder = [this](const Pedido& p) {
      return banco ? banco(p)
                   : Resposta{200,
                              resposta("<CONTROLE_NEGOCIAL><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><COD_RETORNO>0</COD_RETORNO>"
                                       "<NSU>77</NSU><MENSAGENS><RETORNO>(0) OPERACAO EFETUADA</RETORNO></MENSAGENS></CONTROLE_NEGOCIAL>"
                                       "<INCLUI_BOLETO><CODIGO_BARRAS>10491</CODIGO_BARRAS><LINHA_DIGITAVEL>10490.1</LINHA_DIGITAVEL>"
                                       "<NOSSO_NUMERO>14000000000000123</NOSSO_NUMERO><URL>https://boletoonline.caixa/1</URL></INCLUI_BOLETO>"),
                              "text/xml"};
    };
  }
  // Looked up at each request; while empty, the successful answer above is used.
  std::function<Resposta(const Pedido&)> banco;
};

// Follows one registration both ways: title and settings into the exact message, then the bank's
// answer into the fields of the title's return.
TEST_F(CaixaSOAP, RegistroComDigestoEMensagemDoBanco) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.NumeroDocumento = "NF000001001";
  // Exemption gives JUROS_MORA with type ISENTO and 0.00, without a DATA element.
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
  t.Mensagem = {"Pagável em qualquer banco"};
  ASSERT_TRUE(boleto.Enviar());
  const auto pedidos = servidor->Pedidos(kManutencao);
  ASSERT_EQ(pedidos.size(), 1u);
  // Refers into the local list above, which keeps the first message available while later sends
  // add others.
  const Pedido& p = pedidos[0];
  EXPECT_EQ(p.cabecalho("SOAPAction"), "\"INCLUI_BOLETO\"");
  // The digest inside the body takes the place of an authorization header.
  EXPECT_FALSE(p.tem("Authorization"));
  // The digest: assignor in 7, "14" and the number in 15, due date, cents in 15, CNPJ in 14.
  const std::string digesto = sha256Base64("1234567" "14000000000000123" "05032024" "000000000015050" "11222333000181");
  // The same values appear here in other forms than in the digest: the due date is 2024-03-05
  // instead of 05032024 and the amount 150.50 instead of 000000000015050. The bank's number is the
  // same in both, 14 followed by 123 filled to 15 digits.
  EXPECT_EQ(p.corpo,
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
            "<manutencaocobrancabancaria:SERVICO_ENTRADA xmlns:manutencaocobrancabancaria=\"http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo\" "
            "xmlns:sib=\"http://caixa.gov.br/sibar\"><sib:HEADER><VERSAO>1.2</VERSAO><AUTENTICACAO>" + digesto + "</AUTENTICACAO>"
            "<USUARIO_SERVICO>UEAJC55C</USUARIO_SERVICO><OPERACAO>INCLUI_BOLETO</OPERACAO><SISTEMA_ORIGEM>SIGCB</SISTEMA_ORIGEM>"
            "<UNIDADE>00001</UNIDADE><DATA_HORA>20240221100000</DATA_HORA></sib:HEADER><DADOS><INCLUI_BOLETO>"
            "<CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO><TITULO><NOSSO_NUMERO>14000000000000123</NOSSO_NUMERO>"
            "<NUMERO_DOCUMENTO>NF000001001</NUMERO_DOCUMENTO><DATA_VENCIMENTO>2024-03-05</DATA_VENCIMENTO><VALOR>150.50</VALOR>"
            "<TIPO_ESPECIE>02</TIPO_ESPECIE><FLAG_ACEITE>N</FLAG_ACEITE><DATA_EMISSAO>2024-02-20</DATA_EMISSAO>"
            "<JUROS_MORA><TIPO>ISENTO</TIPO><VALOR>0.00</VALOR></JUROS_MORA><VALOR_ABATIMENTO>0.00</VALOR_ABATIMENTO>"
            "<POS_VENCIMENTO><ACAO>DEVOLVER</ACAO><NUMERO_DIAS>000</NUMERO_DIAS></POS_VENCIMENTO><CODIGO_MOEDA>9</CODIGO_MOEDA>"
            "<PAGADOR><CPF>11144477735</CPF><NOME>José da Silva</NOME><ENDERECO><LOGRADOURO>Rua das Flores</LOGRADOURO>"
            "<BAIRRO>Centro</BAIRRO><CIDADE>Curitiba</CIDADE><UF>PR</UF><CEP>01310-100</CEP></ENDERECO></PAGADOR>"
            "<IDENTIFICACAO_EMPRESA>PARC-01</IDENTIFICACAO_EMPRESA><FICHA_COMPENSACAO><MENSAGENS>"
            "<MENSAGEM>Pagável em qualquer banco</MENSAGEM></MENSAGENS></FICHA_COMPENSACAO><PAGAMENTO>"
            "<TIPO>ACEITA_QUALQUER_VALOR</TIPO><PERCENTUAL_MINIMO>0.0000</PERCENTUAL_MINIMO>"
            "<PERCENTUAL_MAXIMO>0.0000</PERCENTUAL_MAXIMO></PAGAMENTO></TITULO></INCLUI_BOLETO></DADOS>"
            "</manutencaocobrancabancaria:SERVICO_ENTRADA></soapenv:Body></soapenv:Envelope>");
  // Checks that the message is also well formed, which comparing text cannot show.
  xmlDoc* d = xmlReadMemory(p.corpo.data(), static_cast<int>(p.corpo.size()), "e.xml", "UTF-8", XML_PARSE_NONET);
  EXPECT_NE(d, nullptr);
  xmlFreeDoc(d);
  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.ListaRejeicao().Count(), 0);
  EXPECT_EQ(r.CodRetorno, "0");
  // Parsed from the header's 20240221100000. The extra parentheses are needed because the
  // preprocessor would split the braces at their commas into several macro arguments.
  EXPECT_EQ(r.Header.Data_Hora.date, (rtl::Date{2024, 2, 21}));
  // Read from CONTROLE_NEGOCIAL, while CodRetorno above also exists outside it in the answer.
  EXPECT_EQ(r.DadosRet.ControleNegocial.NSU, "77");
  EXPECT_EQ(r.DadosRet.ControleNegocial.Retorno, "(0) OPERACAO EFETUADA");
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "14000000000000123");
  EXPECT_EQ(r.DadosRet.IDBoleto.URL, "https://boletoonline.caixa/1");

  // The service user is a setting; the assignor's own wins over it.
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Caixa::kUsuario] = "USR00001";
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_NE(servidor->Pedidos().back().corpo.find("<USUARIO_SERVICO>USR00001</USUARIO_SERVICO>"), std::string::npos);
}

// Checks the digest's source text directly on the writer, without sending, and then the reduced
// messages of write-off and change through normal sends.
TEST_F(CaixaSOAP, DigestoPorOperacaoEGruposDaBaixaEDaAlteracao) {
  // 25000000.01 is 2,500,000,001 cents, above the 2,147,483,647 of a signed 32-bit integer.
  TRUDaTitulo& t = Titulo("123", "25000000.01");  // more cents than 32 bits hold
  boleto.Cedente().CedenteWS.ClientID.clear();
  TBoletoWS driver(boleto);
  driver.SetBanco(TRUDaTipoCobranca::cobCaixaEconomica);
  // The writer is borrowed from driver, which therefore has to stay alive while w is used. The
  // cast to a reference throws std::bad_cast if SetBanco chose another class.
  auto& w = dynamic_cast<TBoletoW_Caixa&>(*driver.Escritor());
  // Set by hand, since no Enviar runs here to do it.
  w.Titulo = &t;
  // The adjacent literals join into one text of 61 characters: 7 + 17 + 8 + 15 + 14. Fixed widths
  // keep each field at its place.
  EXPECT_EQ(w.TextoAutenticacao(), "1234567" "14000000000000123" "05032024" "000002500000001" "11222333000181");
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  // The writer was created before the operation changed, so it must read the setting at the moment
  // of the call. A write-off keeps the positions of due date and amount but fills them with zeros,
  // leaving the length at 61.
  EXPECT_EQ(w.TextoAutenticacao(), "1234567" "14000000000000123" "00000000" "000000000000000" "11222333000181");
  // (The layout keeps at most 15 digits, so a 17-character number never reaches the digest.)

  // The write-off and the query carry the number alone; the change has no issue date,
  // currency or payer document.
  boleto.ListadeBoletos().Clear();
  // The list has just been emptied, so the sends below work on this title alone; t and w are not
  // used again.
  Titulo();
  ASSERT_TRUE(boleto.Enviar());
  EXPECT_NE(servidor->Pedidos().back().corpo.find("<DADOS><BAIXA_BOLETO><CODIGO_BENEFICIARIO>1234567</CODIGO_BENEFICIARIO>"
                                                  "<NOSSO_NUMERO>14000000000000123</NOSSO_NUMERO></BAIXA_BOLETO></DADOS>"),
            std::string::npos);
  EXPECT_EQ(servidor->Pedidos().back().cabecalho("SOAPAction"), "\"BAIXA_BOLETO\"");
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpAltera;
  boleto.ListadeBoletos()[0].SetDataProtesto({});
  // Three days after the due date of 5 March, hence DEVOLVER with NUMERO_DIAS 003 below. The
  // protest date is emptied first so that only the write-off date is left to determine this group.
  boleto.ListadeBoletos()[0].DataBaixa = rtl::Date{2024, 3, 8};
  ASSERT_TRUE(boleto.Enviar());
  const std::string altera = servidor->Pedidos().back().corpo;
  EXPECT_EQ(altera.find("DATA_EMISSAO"), std::string::npos);
  EXPECT_EQ(altera.find("CODIGO_MOEDA"), std::string::npos);
  EXPECT_EQ(altera.find("<CPF>"), std::string::npos);
  EXPECT_NE(altera.find("<ACAO>DEVOLVER</ACAO><NUMERO_DIAS>003</NUMERO_DIAS>"), std::string::npos);
  // An interest type other than exempt brings the DATA element, empty here because the title has
  // no interest date. The body is printed if the search fails.
  EXPECT_NE(altera.find("<JUROS_MORA><TIPO>VALOR_POR_DIA</TIPO><DATA/><VALOR>0.00</VALOR></JUROS_MORA>"), std::string::npos) << altera;
}

// Runs the other way: the bank's title is read into TituloRet, with each group present in a form
// that forces a choice, such as a percentage next to a zero value.
TEST_F(CaixaSOAP, ConsultaLeOTituloDoBanco) {
  TRUDaTitulo& t = Titulo();
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  banco = [](const Pedido&) {
    return Resposta{200,
                    resposta("<CONTROLE_NEGOCIAL><COD_RETORNO>0</COD_RETORNO></CONTROLE_NEGOCIAL><CONSULTA_BOLETO><TITULO>"
                             "<NUMERO_DOCUMENTO>NF1</NUMERO_DOCUMENTO><DATA_VENCIMENTO>2024-03-05</DATA_VENCIMENTO><VALOR>21474836.48</VALOR>"
                             "<FLAG_ACEITE>S</FLAG_ACEITE><JUROS_MORA><TIPO>TAXA_MENSAL</TIPO><PERCENTUAL>1.5000</PERCENTUAL></JUROS_MORA>"
                             "<PAGADOR><CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>Auto Pe&ccedil;as</RAZAO_SOCIAL></PAGADOR>"
                             "<MULTA><DATA>2024-03-06</DATA><VALOR>0</VALOR><PERCENTUAL>2.0000</PERCENTUAL></MULTA>"
                             "<DESCONTOS><DESCONTO><DATA>2024-03-01</DATA><VALOR>5.00</VALOR></DESCONTO>"
                             "<DESCONTO><DATA>2024-03-02</DATA><PERCENTUAL>1.0000</PERCENTUAL></DESCONTO></DESCONTOS>"
                             "<RECIBO_PAGADOR><MENSAGENS><MENSAGEM>um</MENSAGEM><MENSAGEM>dois</MENSAGEM></MENSAGENS></RECIBO_PAGADOR>"
                             "</TITULO></CONSULTA_BOLETO>"),
                    "text/xml"};
  };
  ASSERT_TRUE(boleto.Enviar());
  // The query has its own path and its own namespace prefix, checked below, besides its own
  // SOAPAction.
  EXPECT_EQ(servidor->Pedidos().back().caminho, kConsulta);
  EXPECT_EQ(servidor->Pedidos().back().cabecalho("SOAPAction"), "\"CONSULTA_BOLETO\"");
  EXPECT_NE(servidor->Pedidos().back().corpo.find("<consultacobrancabancaria:SERVICO_ENTRADA"), std::string::npos);
  const TRUDaBoletoTituloRet& r = t.RetornoWeb().DadosRet.TituloRet;
  // 21474836.48 is 2,147,483,648 cents, exactly one more than a signed 32-bit integer holds.
  EXPECT_EQ(r.ValorDocumento, *rtl::Decimal::parsePlain("21474836.48"));  // beyond 32-bit cents
  EXPECT_EQ(r.CodigoMoraJuros, TRUDaCodigoJuros::cjTaxaMensal);
  // With TAXA_MENSAL the number comes from PERCENTUAL, yet lands in the same field that holds an
  // amount for other types.
  EXPECT_EQ(r.ValorMoraJuros, *rtl::Decimal::parsePlain("1.5"));
  // The name comes from RAZAO_SOCIAL, used with a CNPJ. &ccedil; is an HTML entity that plain XML
  // does not define, so the reader has to resolve it itself to give ç.
  EXPECT_EQ(r.Sacado.NomeSacado, "Auto Peças");
  // The fine arrives with VALOR 0 and PERCENTUAL 2.0000; the zero amount must not win over the
  // percentage.
  EXPECT_EQ(r.CodigoMulta, TRUDaCodigoMulta::cmPercentual);
  EXPECT_EQ(r.PercentualMulta, rtl::Decimal::fromInt(2));
  EXPECT_EQ(r.ValorDesconto, rtl::Decimal::fromInt(5));
  // Discounts are told apart by position. The second has only a PERCENTUAL, and its 1 goes into
  // ValorDesconto2 just as the first one's VALOR 5.00 goes into ValorDesconto.
  EXPECT_EQ(r.ValorDesconto2, rtl::Decimal::fromInt(1));
  EXPECT_EQ(r.Instrucao2, "dois");

  // A query without titles has no reader here: nothing goes out.
  boleto.ListadeBoletos().Clear();
  const auto antes = servidor->Pedidos().size();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

// Bad answers become one rejection on the title and a false result; an operation or environment
// that cannot be served throws with nothing sent.
TEST_F(CaixaSOAP, RecusasFalhasEHomologacao) {
  struct Caso {
    int status;
    std::string corpo;
    std::string rejeicao;
  };
  // In the first case the outer code stays 0 and only the one in CONTROLE_NEGOCIAL is 1, so the
  // inner code must be enough to refuse. The other three have no bank code and are reported under
  // the HTTP status, even when that is 200.
  const std::vector<Caso> casos = {
      {200, resposta("<CONTROLE_NEGOCIAL><COD_RETORNO>1</COD_RETORNO><MENSAGENS><RETORNO>(54) NOSSO NUMERO JA CADASTRADO</RETORNO>"
                     "</MENSAGENS></CONTROLE_NEGOCIAL>"),
       "1|(54) NOSSO NUMERO JA CADASTRADO"},
      {500, "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
            "<faultstring>Erro de barramento</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>",
       "500|Erro de barramento"},
      {200, "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body/></soapenv:Envelope>",
       "200|Resposta sem os dados do banco"},
      {200, "<html>não é XML", "200|Resposta não é XML"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    // Captures the loop's variables by reference, which holds only while this pass runs; the next
    // pass replaces it.
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo, "text/xml"}; };
    EXPECT_FALSE(boleto.Enviar());
    ASSERT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 1);
    EXPECT_EQ(t.RetornoWeb().ListaRejeicao()[0].Codigo + "|" + t.RetornoWeb().ListaRejeicao()[0].Mensagem, c.rejeicao);
  }
  // An operation the bus does not serve, and homologation without its own address.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpPIXCriar;
  // Taken once for both refusals below, so the later comparison covers the unsupported operation
  // and the missing address together.
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_CaixaOperação PIX_CRIAR nao Implementado para este Banco");
  }
  // Back to a supported operation, so the next exception can only be due to the environment.
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpInclui;
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
  // kEndereco is still set, but homologation must not fall back to the production address.
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_EQ(servidor->Pedidos().size(), antes);
  // Restores the default successful answer. The last handler would reply with text that is not
  // XML, and it refers to variables of a loop that has ended.
  banco = nullptr;
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Caixa::kEnderecoHomologacao] = servidor->Url("/homolog/sibar/");
  EXPECT_TRUE(boleto.Enviar());
  // The path shows that the homologation base was used, with the same ending as in production.
  EXPECT_EQ(servidor->Pedidos().back().caminho, "/homolog/sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
}

}  // namespace
}  // namespace boleto::ws::teste
