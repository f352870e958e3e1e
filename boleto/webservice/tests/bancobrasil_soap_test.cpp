// Banco do Brasil's SOAP registration against a loopback service: the bearer token, the
// message elements, the fixed-amount discount, the built-in key user as a setting, the
// answer, the bank's refusal and the operations it does not serve.
#include <libxml/parser.h>

#include "boleto/webservice/RUDaBoletoW_BancoBrasil.h"
#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

// Travels the whole round: the loopback token endpoint hands it out, the registration must bring
// it back as the Bearer value, and the log must not contain it. An unusual text keeps the log
// search from matching by chance.
const char* kToken = "tok-bb-soap-2718";

// Wraps the bank's elements in an envelope that binds the prefix ns0, so the fragments passed in
// must use that prefix. They are pasted as they are, without escaping. The prefixes differ from
// those of the request (soapenv, sch), so a reader that looked for the request's prefixes would
// find nothing.
std::string resposta(const std::string& corpo) {
  return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
         "<ns0:resposta xmlns:ns0=\"http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd\">" +
         corpo + "</ns0:resposta></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// One call to Enviar makes two requests to the loopback service: first for a token, then the
// registration that carries it. The service answers both through the responder set here, and the
// tests then look at the recorded requests and at what was read into the title.
class BancoBrasilSOAP : public FixtureWS {
 protected:
  // The base set-up runs first, so nothing it sets can overwrite the settings made below.
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobBancoDoBrasilWS);
    // Comes out in the message as numeroVariacaoCarteira 19.
    boleto.Cedente().Modalidade = "19";
    // Has to be a reference: a copy would take the loopback addresses and leave the real settings
    // unchanged.
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    // A base address with its closing slash; the operation is appended to it, giving
    // /hm/registrarBoleto. The token address below is a separate setting and already holds the
    // full path.
    e[TBoletoW_BancoBrasil::kEnderecoHomologacao] = servidor->Url("/hm/");
    e[TBoletoW_BancoBrasil_API::kEnderecoTokenHomologacao] = servidor->Url("/hm/oauth/token");
    // The token path is answered before banco is looked at, so a test that replaces the bank's
    // answer still gets a valid token. banco is read at each request, which lets a test set it
    // after SetUp.
    servidor->responder = [this](const Pedido& p) {
      if (p.caminho == "/hm/oauth/token") return Resposta{200, std::string(R"({"access_token":")") + kToken + R"(","expires_in":600})"};
      return banco ? banco(p)
                   : Resposta{200,
                              resposta("<ns0:codigoRetornoPrograma>0</ns0:codigoRetornoPrograma><ns0:codigoCliente>704950143</ns0:codigoCliente>"
                                       "<ns0:numeroContratoCobranca>17414296</ns0:numeroContratoCobranca>"
                                       "<ns0:codigoBarraNumerico>00191</ns0:codigoBarraNumerico><ns0:linhaDigitavel>00190.0</ns0:linhaDigitavel>"
                                       "<ns0:textoNumeroTITULOCobrancaBb>00012345670000000123</ns0:textoNumeroTITULOCobrancaBb>"),
                              "text/xml"};
    };
  }
  // Left empty, it selects the successful answer above. A test that sets it decides the answer to
  // every request except the token's.
  std::function<Resposta(const Pedido&)> banco;
};

TEST_F(BancoBrasilSOAP, RegistroComTokenEElementosDaMensagem) {
  TRUDaTitulo& t = Titulo("123", "150.50");
  t.SetCarteira("17");
  t.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto = rtl::Date{2024, 3, 1};
  t.ValorDesconto = rtl::Decimal::fromInt(5);
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorMensal;
  t.ValorMoraJuros = *rtl::Decimal::parsePlain("0.5");
  ASSERT_TRUE(boleto.Enviar());
  const auto tk = servidor->Pedidos("/hm/oauth/token");
  ASSERT_EQ(tk.size(), 1u);
  // alvo keeps the query string, while caminho, which the responder compares, is the path alone.
  // The space between the two scopes has to arrive as %20.
  EXPECT_EQ(tk[0].alvo, "/hm/oauth/token?grant_type=client_credentials&scope=boleto-cobranca.read%20boleto-cobranca.write");
  const auto r = servidor->Pedidos("/hm/registrarBoleto");
  ASSERT_EQ(r.size(), 1u);
  const Pedido p = r[0];
  EXPECT_EQ(p.cabecalho("Authorization"), std::string("Bearer ") + kToken);
  // The quotes belong to the header value, as SOAP 1.1 writes it.
  EXPECT_EQ(p.cabecalho("SOAPAction"), "\"registrarBoleto\"");
  EXPECT_EQ(p.cabecalho("Content-Type"), "text/xml; charset=utf-8");
  // Comparing the whole body also fixes the order of the elements and the absence of those without
  // a value, such as the fine's date and the payer's phone. textoNumeroTituloCliente has 20
  // digits: 000, the agreement 1234567 and the number 123 filled to ten, 0000000123.
  EXPECT_EQ(p.corpo,
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:sch=\"http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd\"><soapenv:Header/><soapenv:Body>"
            "<sch:requisicao><sch:numeroConvenio>1234567</sch:numeroConvenio><sch:numeroCarteira>17</sch:numeroCarteira>"
            "<sch:numeroVariacaoCarteira>19</sch:numeroVariacaoCarteira><sch:codigoModalidadeTitulo>1</sch:codigoModalidadeTitulo>"
            "<sch:dataEmissaoTitulo>20.02.2024</sch:dataEmissaoTitulo><sch:dataVencimentoTitulo>05.03.2024</sch:dataVencimentoTitulo>"
            "<sch:valorOriginalTitulo>150.50</sch:valorOriginalTitulo><sch:codigoTipoDesconto>1</sch:codigoTipoDesconto>"
            "<sch:dataDescontoTitulo>01.03.2024</sch:dataDescontoTitulo><sch:valorDescontoTitulo>5.00</sch:valorDescontoTitulo>"
            "<sch:valorAbatimentoTitulo>0.00</sch:valorAbatimentoTitulo><sch:codigoTipoJuroMora>0</sch:codigoTipoJuroMora>"
            "<sch:valorJuroMoraTitulo>0.50</sch:valorJuroMoraTitulo><sch:codigoTipoMulta>0</sch:codigoTipoMulta>"
            "<sch:codigoAceiteTitulo>N</sch:codigoAceiteTitulo><sch:codigoTipoTitulo>2</sch:codigoTipoTitulo>"
            "<sch:textoDescricaoTipoTitulo>DM</sch:textoDescricaoTipoTitulo>"
            "<sch:indicadorPermissaoRecebimentoParcial>S</sch:indicadorPermissaoRecebimentoParcial>"
            "<sch:textoNumeroTituloBeneficiario>PARC-01</sch:textoNumeroTituloBeneficiario>"
            "<sch:textoCampoUtilizacaoBeneficiario>1234567</sch:textoCampoUtilizacaoBeneficiario>"
            "<sch:codigoTipoContaCaucao>0</sch:codigoTipoContaCaucao>"
            "<sch:textoNumeroTituloCliente>00012345670000000123</sch:textoNumeroTituloCliente>"
            "<sch:codigoTipoInscricaoPagador>1</sch:codigoTipoInscricaoPagador><sch:numeroInscricaoPagador>11144477735</sch:numeroInscricaoPagador>"
            "<sch:nomePagador>José da Silva</sch:nomePagador><sch:textoEnderecoPagador>Rua das Flores</sch:textoEnderecoPagador>"
            "<sch:numeroCepPagador>01310-100</sch:numeroCepPagador><sch:nomeMunicipioPagador>Curitiba</sch:nomeMunicipioPagador>"
            "<sch:nomeBairroPagador>Centro</sch:nomeBairroPagador><sch:siglaUfPagador>PR</sch:siglaUfPagador>"
            "<sch:codigoChaveUsuario>K8406193</sch:codigoChaveUsuario><sch:codigoTipoCanalSolicitacao>5</sch:codigoTipoCanalSolicitacao>"
            "</sch:requisicao></soapenv:Body></soapenv:Envelope>");
  // Equal text does not prove well-formed XML, so a real parser reads it too. XML_PARSE_NONET
  // keeps that parser off the network.
  xmlDoc* d = xmlReadMemory(p.corpo.data(), static_cast<int>(p.corpo.size()), "e.xml", "UTF-8", XML_PARSE_NONET);
  EXPECT_NE(d, nullptr);
  // Reached even after a failed parse, because the check above is an EXPECT; xmlFreeDoc accepts
  // null.
  xmlFreeDoc(d);
  const TRUDaBoletoDadosRet& dr = t.RetornoWeb().DadosRet;
  EXPECT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 0);
  EXPECT_EQ(dr.IDBoleto.NossoNum, "00012345670000000123");
  // Taken from numeroContratoCobranca, not from codigoCliente, which the same answer carries with
  // another value.
  EXPECT_EQ(dr.ControleNegocial.CodRetorno, "17414296");
  EXPECT_EQ(Log().find(kToken), std::string::npos);

  // The key user is a setting; the assignor's own wins over it. A percentage discount and
  // a percentage fine go as percentages.
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_BancoBrasil::kChaveUsuario] = "J1234567";
  // ValorDesconto is still 5 from the first send. Only the type changes, and the same number now
  // goes as percentualDescontoTitulo 5.0000 with code 2 instead of valorDescontoTitulo 5.00 with
  // code 1.
  t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  t.PercentualMulta = rtl::Decimal::fromInt(2);
  // One day after the due date of 5 March. The first send had no fine and so gave codigoTipoMulta
  // 0 with no date element.
  t.DataMulta = rtl::Date{2024, 3, 6};
  t.Sacado().Fone = "41 3333-0000";
  ASSERT_TRUE(boleto.Enviar());
  // Both sends are recorded under this path, so back() picks the second.
  const std::string c = servidor->Pedidos("/hm/registrarBoleto").back().corpo;
  EXPECT_NE(c.find("<sch:codigoChaveUsuario>J1234567</sch:codigoChaveUsuario>"), std::string::npos);
  EXPECT_NE(c.find("<sch:codigoTipoDesconto>2</sch:codigoTipoDesconto><sch:dataDescontoTitulo>01.03.2024</sch:dataDescontoTitulo>"
                   "<sch:percentualDescontoTitulo>5.0000</sch:percentualDescontoTitulo>"),
            std::string::npos);
  EXPECT_NE(c.find("<sch:codigoTipoMulta>2</sch:codigoTipoMulta><sch:dataMultaTitulo>06.03.2024</sch:dataMultaTitulo>"
                   "<sch:percentualMultaTitulo>2.00</sch:percentualMultaTitulo>"),
            std::string::npos);
  EXPECT_NE(c.find("<sch:textoNumeroTelefonePagador>41 3333-0000</sch:textoNumeroTelefonePagador>"), std::string::npos);
  EXPECT_EQ(servidor->Pedidos("/hm/oauth/token").size(), 2u);  // each call asks for its own token
}

// Two kinds of failure are kept apart: a bad answer from the bank makes Enviar return false and
// leaves one rejection on the title, while an operation without support throws before any request.
TEST_F(BancoBrasilSOAP, RecusasEOperacoesNaoAtendidas) {
  struct Caso {
    int status;
    std::string corpo;
    // Expected code and message joined by a bar. The code is the bank's own when the answer has
    // one, otherwise the HTTP status, as in 500 for the fault and 200 for the empty body.
    std::string rejeicao;
  };
  const std::vector<Caso> casos = {
      {200, resposta("<ns0:codigoRetornoPrograma>92</ns0:codigoRetornoPrograma><ns0:textoMensagemErro>Nosso número já registrado"
                     "</ns0:textoMensagemErro>"),
       "92|Nosso número já registrado"},
      {500, "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
            "<faultstring>Token inválido</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
       "500|Token inválido"},
      {200, "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body/></SOAP-ENV:Envelope>",
       "200|Resposta sem os dados do banco"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    // A new title for each case, so the single rejection counted below cannot be left over from
    // the case before.
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    banco = [&](const Pedido&) { return Resposta{c.status, c.corpo, "text/xml"}; };
    EXPECT_FALSE(boleto.Enviar());
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 1);
    EXPECT_EQ(t.RetornoWeb().ListaRejeicao()[0].Codigo + "|" + t.RetornoWeb().ListaRejeicao()[0].Mensagem, c.rejeicao);
  }
  // Counts requests on all paths, so the final comparison also proves that no token was asked for.
  const auto antes = servidor->Pedidos().size();
  for (TOperacao op : {TOperacao::tpBaixa, TOperacao::tpConsulta}) {
    boleto.Configuracoes().WebService.Operacao = op;
    // The write-off is tried with the title of the last case, the query with an empty list; both
    // must be refused alike.
    if (op == TOperacao::tpConsulta) boleto.ListadeBoletos().Clear();
    try {
      boleto.Enviar();
      // Reached only if Enviar returns instead of throwing.
      ADD_FAILURE();
    } catch (const ERUDaBoletoException& e) {
      EXPECT_EQ(std::string(e.what()), "Erro: TBoletoW_BancoBrasilOperação " + OperacaoToString(op) + " nao Implementado para este Banco");
    }
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

}  // namespace
}  // namespace boleto::ws::teste
