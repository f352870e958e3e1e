// Santander's SOAP registration against a loopback bank: the envelope (well-formed, the
// golden text), the SOAP action per operation, answers, faults and entity handling.
#include <libxml/parser.h>

#include "boleto/webservice/RUDaBoletoW_Santander.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

const char* kCobranca = "/ymbsrv/CobrancaV3EndpointService";
const char* kTicket = "/dl-ticket-services/TicketEndpointService";

std::string envelope(const std::string& corpo) {
  return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>" + corpo +
         "</soapenv:Body></soapenv:Envelope>";
}

class SantanderSOAP : public FixtureWS {
 protected:
  void SetUp() override {
    FixtureWS::SetUp();
    Banco(TRUDaTipoCobranca::cobSantander);
    boleto.Configuracoes().WebService.VersaoDF = "V1 ";  // not the API pair
    auto& e = boleto.Configuracoes().WebService.ParametrosBancos;
    e[TBoletoW_Santander::kEnderecoCobranca] = servidor->Url(kCobranca);
    e[TBoletoW_Santander::kEnderecoTicket] = servidor->Url(kTicket);
    servidor->responder = [this](const Pedido& p) { return resposta(p); };
  }
  std::function<Resposta(const Pedido&)> resposta;
};

TEST_F(SantanderSOAP, RegistroComEnvelopeDoBancoENsuDoDocumentoEParcela) {
  TRUDaTitulo& t = Titulo();
  t.NumeroDocumento = "123";
  t.SetParcela(2);
  t.Mensagem = {"TICKET-", "ABC&1"};
  resposta = [](const Pedido&) {
    return Resposta{200,
                    envelope("<ns2:registraTituloResponse xmlns:ns2=\"http://impl\"><return><nsu>1232</nsu>"
                             "<nossoNumero>000000123</nossoNumero><linDig>0339</linDig><cdBarra>03391</cdBarra>"
                             "<descricaoErro></descricaoErro><sacado>Jo&atilde;o &amp;lt;/nossoNumero&amp;gt;</sacado>"
                             "</return></ns2:registraTituloResponse>"),
                    "text/xml"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto pedidos = servidor->Pedidos(kCobranca);
  ASSERT_EQ(pedidos.size(), 1u);
  const Pedido& p = pedidos[0];
  EXPECT_EQ(p.metodo, "POST");
  EXPECT_EQ(p.cabecalho("SOAPAction"), "\"INCLUI_BOLETO\"");
  EXPECT_EQ(p.cabecalho("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(p.corpo,
            "<soapenv:Envelope xmlns:impl=\"http://impl.webservice.ymb.app.bsbr.altec.com/\" "
            "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" ><soapenv:Header/><soapenv:Body>"
            "<impl:registraTitulo><dto><dtNsu>20022024</dtNsu><estacao>cliente-id-teste</estacao><nsu>1232</nsu>"
            "<ticket>TICKET-ABC&amp;1</ticket><tpAmbiente>T</tpAmbiente></dto></impl:registraTitulo>"
            "</soapenv:Body></soapenv:Envelope>");
  xmlDoc* d = xmlReadMemory(p.corpo.data(), static_cast<int>(p.corpo.size()), "e.xml", "UTF-8", XML_PARSE_NONET);
  EXPECT_NE(d, nullptr);
  xmlFreeDoc(d);
  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  EXPECT_EQ(r.DadosRet.ControleNegocial.NSU, "1232");
  EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, "000000123");
  EXPECT_EQ(r.DadosRet.IDBoleto.CodBarras, "03391");
  EXPECT_EQ(r.ListaRejeicao().Count(), 0);
}

TEST_F(SantanderSOAP, FalhasRecusasERespostasSemDadosNuncaSaoSucesso) {
  struct Caso {
    int status;
    std::string corpo;
    std::string rejeicao;
  };
  const std::vector<Caso> casos = {
      {500, envelope("<soapenv:Fault><faultcode>S:Server</faultcode><faultstring>Estação inválida</faultstring></soapenv:Fault>"),
       "500|Estação inválida"},
      {200, envelope("<ns2:registraTituloResponse xmlns:ns2=\"x\"><return><descricaoErro>00007 - Título já existe</descricaoErro>"
                     "</return></ns2:registraTituloResponse>"),
       "|00007 - Título já existe"},
      {200, envelope("<outraCoisa/>"), "200|Resposta sem os dados do banco"},
      {200, "<html><body>manutenção", "200|Resposta não é XML"},
      {503, "", "503|Resposta não é XML"},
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
}

TEST_F(SantanderSOAP, TicketSemCorpoNoSeuEnderecoEOutrasOperacoesRecusadas) {
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpTicket;
  boleto.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
  TRUDaTitulo& t = Titulo();
  resposta = [](const Pedido&) {
    return Resposta{200, envelope("<TicketResponse><retCode>0</retCode><ticket>TK123</ticket></TicketResponse>"), "text/xml"};
  };
  ASSERT_TRUE(boleto.Enviar());
  const auto pedidos = servidor->Pedidos(kTicket);
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].cabecalho("SOAPAction"), "\"GERA_TICKET\"");
  EXPECT_NE(pedidos[0].corpo.find("xmlns:impl=\"http://impl.webservice.dl.app.bsbr.altec.com/\""), std::string::npos);
  EXPECT_NE(pedidos[0].corpo.find("<soapenv:Body></soapenv:Body>"), std::string::npos);
  EXPECT_EQ(t.RetornoWeb().CodRetorno, "0");
  EXPECT_EQ(t.RetornoWeb().DadosRet.ControleNegocial.Retorno, "TK123");

  boleto.Configuracoes().WebService.Operacao = TOperacao::tpBaixa;
  const auto antes = servidor->Pedidos().size();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoW_SantanderOperação BAIXA_BOLETO nao Implementado para este Banco");
  }
  EXPECT_EQ(servidor->Pedidos().size(), antes);
}

TEST(EntidadesSOAP, UmaPassagemSoParaAsLetras) {
  struct Caso {
    const char* entrada;
    const char* saida;
  };
  for (const Caso& c : {Caso{"Jo&atilde;o", "João"}, Caso{"&amp;lt;", "&amp;lt;"}, Caso{"&Ccedil;&ordm;", "Çº"},
                        Caso{"&lt;tag&gt;", "&lt;tag&gt;"}, Caso{"a & b", "a & b"}, Caso{"&xyz;", "&xyz;"}})
    EXPECT_EQ(MapearEntidades(c.entrada), c.saida) << c.entrada;
  // Parsed once: an escaped "<" in a payer's name stays text and closes no tag.
  TXmlResposta x(MapearEntidades("<a><nome>Jo&atilde;o &amp;lt;/nome&amp;gt;</nome><b>1</b></a>"));
  EXPECT_EQ(x.Texto("nome"), "João &lt;/nome&gt;");
  EXPECT_EQ(x.Texto("b"), "1");
  // A DTD's entities are not expanded and nothing is fetched.
  const TXmlResposta dtd("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>x&e;y</a>");
  EXPECT_EQ(dtd.Texto("a").find("root"), std::string::npos);
}

}  // namespace
}  // namespace boleto::ws::teste
