// CrediSIS's SOAP registration against a loopback service: the header token escaped and
// masked in the log, the title's elements, homologation without an address of its own
// refused, answers and refusals.
#include <libxml/parser.h>

#include <regex>

#include "boleto/webservice/RUDaBoletoW_Credisis.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kCaminho = "/v2/ws";

std::string envelope(const std::string& corpo) {
  return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"urn:CredisisBoletoInterface-CredisisWebService\"><SOAP-ENV:Body>" +
         corpo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class CredisisSOAP : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobCrediSIS);
    boleto.Cedente().Convenio = "12<34";
    boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
    boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Credisis::kEndereco] = servidor->Url("/v2/ws?wsdl");
    servidor->responder = [this](const Pedido& p) { return resposta ? resposta(p) : Resposta{200, "", "text/xml"}; };
  }
  std::function<Resposta(const Pedido&)> resposta;
};

TEST_F(CredisisSOAP, RegistroComTokenEscapadoEElementosDoTitulo) {
  TRUDaTitulo& t = Titulo();
  t.EspecieDoc = "DMI";
  t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  t.PercentualMulta = *rtl::Decimal::parsePlain("2");
  t.DataMulta = t.Vencimento();
  t.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
  t.Adicionais().ValorDesconto3 = *rtl::Decimal::parsePlain("3.5");
  t.Adicionais().DataDesconto3 = rtl::Date{2024, 3, 1};
  resposta = [](const Pedido&) {
    return Resposta{200,
                    envelope("<ns1:gerarBoletosResponse><idWeb>77</idWeb><numeroSequencial>5</numeroSequencial>"
                             "<nossonumero>09710001123456000123</nossonumero><linhaDigitavel>0979</linhaDigitavel>"
                             "<codigoBarras>0979</codigoBarras><dataLimitePagamento>2024-04-05</dataLimitePagamento>"
                             "<code>0</code><message>Sucesso</message></ns1:gerarBoletosResponse>"),
                    "text/xml"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto pedidos = servidor->Pedidos(kCaminho);
  ASSERT_EQ(pedidos.size(), 1u);
  const Pedido& p = pedidos[0];
  EXPECT_EQ(p.alvo, "/v2/ws?wsdl");
  EXPECT_EQ(p.cabecalho("SOAPAction"), "\"INCLUSAO\"");
  EXPECT_NE(p.corpo.find("<soapenv:Header>    <urn:Chave>      <token>s3gr&amp;do=forte</token>      "
                         "<convenio>12&lt;34</convenio>    </urn:Chave>  </soapenv:Header>"),
            std::string::npos)
      << p.corpo;
  xmlDoc* d = xmlReadMemory(p.corpo.data(), static_cast<int>(p.corpo.size()), "e.xml", "UTF-8", XML_PARSE_NONET);
  EXPECT_NE(d, nullptr);
  xmlFreeDoc(d);
  EXPECT_NE(p.corpo.find("<nomeFantasia>José da Silva</nomeFantasia>"), std::string::npos);
  EXPECT_NE(p.corpo.find("<codigoEspecie>03</codigoEspecie>"), std::string::npos);
  EXPECT_NE(p.corpo.find("<multa><valor>2.00</valor><carencia><dias>0</dias><tipo>2</tipo></carencia><tipo>2</tipo></multa>"),
            std::string::npos);
  EXPECT_EQ(p.corpo.find("<desconto1>"), std::string::npos);
  EXPECT_NE(p.corpo.find("<desconto3><valor>3.50</valor><data>2024-03-01</data><tipo>3</tipo></desconto3>"), std::string::npos);
  EXPECT_NE(p.corpo.find("<valor>150.50</valor>"), std::string::npos);
  // "097", the check digit, the agency in 4 and the agreement in 6.
  EXPECT_TRUE(std::regex_search(p.corpo, std::regex("<nossonumero>097[0-9]0001012&lt;34[0-9]{6}</nossonumero>"))) << p.corpo;
  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "09710001123456000123");
  EXPECT_EQ(r.DadosRet.ControleNegocial.OriRetorno, "77");
  EXPECT_EQ(r.DadosRet.TituloRet.DataLimitePagto, (rtl::Date{2024, 4, 5}));

  // Neither the token nor the agreement reaches the log.
  const std::string log = Log();
  EXPECT_NE(log.find("<token>****</token>"), std::string::npos);
  EXPECT_NE(log.find("<convenio>****</convenio>"), std::string::npos);
  EXPECT_EQ(log.find("s3gr"), std::string::npos);
}

TEST_F(CredisisSOAP, HomologacaoSemEnderecoProprioNaoVaiParaProducao) {
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taHomologacao;
  Titulo();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("homologação"), std::string::npos);
  }
  EXPECT_TRUE(servidor->Pedidos().empty());
  boleto.Configuracoes().WebService.ParametrosBancos[TBoletoW_Credisis::kEnderecoHomologacao] = servidor->Url("/homolog/v2/ws");
  resposta = [](const Pedido&) {
    return Resposta{200, envelope("<ns1:gerarBoletosResponse><nossonumero>1</nossonumero></ns1:gerarBoletosResponse>"), "text/xml"};
  };
  EXPECT_TRUE(boleto.Enviar());
  EXPECT_EQ(servidor->Pedidos().back().caminho, "/homolog/v2/ws");
}

TEST_F(CredisisSOAP, RecusasEOperacoesNaoAtendidas) {
  struct Caso {
    int status;
    std::string corpo;
    std::string rejeicao;
  };
  const std::vector<Caso> casos = {
      {200, envelope("<ns1:gerarBoletosResponse><code>12</code><message>Convênio inválido</message></ns1:gerarBoletosResponse>"),
       "12|Convênio inválido"},
      {500, envelope("<SOAP-ENV:Fault><faultstring>Token expirado</faultstring></SOAP-ENV:Fault>"), "500|Token expirado"},
      {200, envelope("<ns1:outra/>"), "200|Resposta sem os dados do banco"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = Titulo();
    resposta = [&](const Pedido&) { return Resposta{c.status, c.corpo, "text/xml"}; };
    EXPECT_FALSE(boleto.Enviar());
    ASSERT_EQ(t.RetornoWeb().ListaRejeicao().Count(), 1);
    const auto& rej = t.RetornoWeb().ListaRejeicao()[0];
    EXPECT_EQ(rej.Codigo + "|" + rej.Mensagem, c.rejeicao);
  }
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_CredisisOperação BAIXA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

}  // namespace
}  // namespace boleto::ws::teste
