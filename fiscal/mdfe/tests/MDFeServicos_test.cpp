/*
 * Runs the component's web services against the test server in AmbienteMDFe. A test sets the
 * server's verdict, delay or failure, calls the component, and then compares three views of the
 * result: the manifest's state, the requests the server counted, and the files saved on disk.
 * Sending with true as second argument goes through MDFeRecepcaoSinc in one exchange; with false
 * the result is polled through MDFeRetRecepcao. The cases about lost answers and repeated sending
 * guard one rule: a manifest is authorised once.
 */
#include <gtest/gtest.h>

#include "fiscal/mdfe/ImpressaoMDFe.h"
#include "fiscal/mdfe/tests/AmbienteMDFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/time_factor.h"

namespace fiscal_teste {
namespace {

using fiscal::mdfe::TRUDaMDFe;
using fiscal::mdfe::teste::kSchemas;

// Used in failure messages; an empty list gives an empty text.
std::string Juntar(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& s : v) r += s + "\n";
  return r;
}

// Every mdfeProc file under the folder, each checked against procMDFe.
int ProcessadosValidos(AmbienteMDFe& a) {
  int n = 0;
  for (const auto& f : a.Arquivos(a.inst.dir.path(), "-mdfe.xml")) {
    const std::string xml = testing_support::readFile(f);
    // The file name alone does not tell a processed manifest from one without its protocol, so the
    // content decides. An invalid file is reported but still counted, as the check is not fatal.
    if (xml.find("<mdfeProc") == std::string::npos) continue;
    std::string erros;
    EXPECT_TRUE(fiscal::ValidarXMLComSchema(xml, kSchemas + "procMDFe_v3.00.xsd", erros)) << f << "\n" << erros;
    ++n;
  }
  return n;
}

TEST(MDFeServicos, StatusDoServico) {
  AmbienteMDFe a;
  EXPECT_TRUE(a.mdfe.WebServices().StatusServico.Executar());
  EXPECT_EQ(a.mdfe.WebServices().StatusServico.cStat, 107);
  EXPECT_EQ(a.svrs.Contar("MDFeStatusServico"), 1);
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
}

TEST(MDFeServicos, EnvioGenericoDeUmaMensagemDoChamador) {
  AmbienteMDFe a;
  // Saving is switched on so that finding no file after the generic sending means something.
  a.mdfe.Configuracoes().Geral().Salvar = true;
  auto& g = a.mdfe.WebServices().EnvioWebService;
  g.XMLEnvio = "<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
               "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>";
  g.URLEnvio = a.svrs.Url("MDFeStatusServico");
  g.SoapActionEnvio = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF";
  EXPECT_TRUE(g.Executar());
  // The test does not set Versao; after the call it matches the versao attribute of the message.
  EXPECT_EQ(g.Versao, "3.00");
  EXPECT_EQ(a.svrs.Contar("MDFeStatusServico"), 1);
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
  EXPECT_NE(g.RetWS.find("<cStat>107</cStat>"), std::string::npos) << g.RetWS;
  EXPECT_TRUE(a.Arquivos(a.docs, ".xml").empty()) << "the generic sending saves nothing";
  // Same operation and same settings through the typed service, which does leave files: the
  // contrast shows that saving was active all along.
  EXPECT_TRUE(a.mdfe.WebServices().StatusServico.Executar());
  EXPECT_FALSE(a.Arquivos(a.docs, ".xml").empty()) << "where the status service saves its pair";

  // Affects the coming request to this service, whose transport error has to surface as an
  // exception and not as a false return.
  a.svrs.FalharProximas("MDFeStatusServico", FalhaMDFe::Http500);
  try {
    g.Executar();
    ADD_FAILURE() << "a failed transport is not a success";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Inativo ou Inoperante"), std::string::npos) << e.what();
  }
  // With no address the call stops with an error that names the service class.
  g.URLEnvio.clear();
  try {
    g.Executar();
    ADD_FAILURE() << "sent without an address";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("URL não definida para: TMDFeEnvioWebService"), std::string::npos)
        << e.what();
  }
}

TEST(MDFeServicos, EnvioSincronoAutorizaGravaOProcessadoEOQRCodeDaHomologacao) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  EXPECT_TRUE(a.mdfe.Enviar("1", true));
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
  ASSERT_EQ(a.svrs.Contar("MDFeRecepcaoSinc"), 1);
  // The server unpacked Base64 and gzip into the signed manifest itself.
  const std::string recebido = a.svrs.Pedidos().back().dados;
  // rfind with position 0 tests just the start of the text, so the request begins with the
  // manifest itself and no wrapper.
  EXPECT_EQ(recebido.rfind("<MDFe xmlns", 0), 0u);
  EXPECT_EQ(m.cStat(), 100);
  EXPECT_TRUE(m.Confirmado());
  // Filled during the sending: the QR code joins the address, the manifest's key and the
  // environment code, 2 here.
  EXPECT_EQ(m.MDFe().infMDFeSupl.qrCodMDFe,
            std::string(kUrlQRCode) + "?chMDFe=" + m.NumID() + "&tpAmb=2");
  EXPECT_NE(m.XMLOriginal().find("<mdfeProc"), std::string::npos);
  EXPECT_EQ(ProcessadosValidos(a), 1);
  std::string erro;
  // The stored text is now the mdfeProc wrapper, so the MDFe group is cut out first. It has to
  // keep its namespace declaration, since the signature covers the canonical XML and the namespace
  // is part of that.
  EXPECT_TRUE(a.mdfe.SSL().VerificarAssinatura(fiscal::ExtrairGrupoComNamespace(m.XMLOriginal(), "MDFe",
                                                                                fiscal::mdfe::kNamespaceMDFe),
                                               erro, "infMDFe"))
      << erro;
}

// A print component that records the manifests it was asked to print.
class ImpressaoGravada : public fiscal::mdfe::TRUDaMDFeImpressao {
 public:
  // A null manifest is recorded as -1, so it shows up as a difference from the expected numbers
  // instead of crashing the test.
  void ImprimirDAMDFe(const fiscal::mdfe::TMDFe* m) override { impressos.push_back(m ? m->Ide.nMDF : -1); }
  // The other print calls are merely counted, which lets the test show that sending used none of
  // them.
  void ImprimirDAMDFePDF(const fiscal::mdfe::TMDFe*) override { ++outras; }
  void ImprimirEVENTO(const fiscal::mdfe::TMDFe*) override { ++outras; }
  void ImprimirEVENTOPDF(const fiscal::mdfe::TMDFe*) override { ++outras; }
  std::string ArquivoPDFGerado() const override { return {}; }
  void VincularMDFe(TRUDaMDFe* m) override { ligado = m; }
  std::vector<int> impressos;  // nMDF of each manifest printed
  int outras = 0;
  TRUDaMDFe* ligado = nullptr;
};

TEST(MDFeServicos, EnvioImprimeODAMDFeDoManifestoAutorizadoQuandoPedido) {
  struct Caso {
    const char* nome;
    bool imprimir;
    int cStat;  // the authority's answer
    std::vector<int> impressos;
  };
  // Printing needs both the request and an authorisation: 100 and 150 print manifest 321, while
  // 226 prints nothing even when asked.
  const Caso casos[] = {
      {"authorised, print asked", true, 100, {321}},
      {"authorised late, print asked", true, 150, {321}},
      {"authorised, no print asked", false, 100, {}},
      {"rejected, print asked", true, 226, {}},
  };
  for (const Caso& c : casos) {
    AmbienteMDFe a;
    ImpressaoGravada impressao;
    a.mdfe.setDAMDFE(&impressao);
    // setDAMDFE calls VincularMDFe, so the print component knows its owner before the first
    // sending.
    EXPECT_EQ(impressao.ligado, &a.mdfe) << c.nome;
    const int cStat = c.cStat;
    a.svrs.Decisao = [cStat](const std::string&) { return cStat; };
    a.Novo(321);
    if (cStat == 226) {
      EXPECT_THROW(a.mdfe.Enviar("1", true, c.imprimir), fiscal::ERUDaDFeException) << c.nome;
    } else {
      EXPECT_TRUE(a.mdfe.Enviar("1", true, c.imprimir)) << c.nome;
    }
    EXPECT_EQ(impressao.impressos, c.impressos) << c.nome;
    EXPECT_EQ(impressao.outras, 0) << c.nome;
    // impressao is declared after a and so is destroyed before it; unlinking here keeps the
    // component from holding a pointer to an object that is gone.
    a.mdfe.setDAMDFE(nullptr);
  }
  // Without a print component linked, a print asked is no error.
  AmbienteMDFe a;
  a.Novo();
  EXPECT_TRUE(a.mdfe.Enviar("1", true, true));
}

TEST(MDFeServicos, EnvioSincronoValidaOTextoQueNaoPassouPelaValidacao) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  a.mdfe.Manifestos.Assinar(true);
  // The order matters: the manifest is signed and validated first, so the change below reaches a
  // manifest that has already passed.
  a.mdfe.Manifestos.Validar();
  // The text changed after its validation (an environment code the schema refuses): the
  // sending checks it again and sends nothing.
  std::string xml = m.XMLAssinado();
  const auto at = xml.find("<tpAmb>2</tpAmb>");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 16, "<tpAmb>9</tpAmb>");
  m.setXMLOriginal(xml);
  try {
    // Calls the service collection directly, on the text set above, instead of the component's
    // Enviar used by the other tests.
    a.mdfe.WebServices().Envia("1", true);
    ADD_FAILURE() << "a request outside the schema was sent";
  } catch (const fiscal::ERUDaDFeException& e) {
    EXPECT_NE(std::string(e.what()).find("Falha na validação dos dados do pedido (mdfe_v3.00.xsd)"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(a.svrs.Contar("MDFeRecepcaoSinc"), 0);
}

TEST(MDFeServicos, RejeicaoDaAutoridadeEhFalhaSemProcessado) {
  AmbienteMDFe a;
  a.svrs.Decisao = [](const std::string&) { return 226; };
  auto& m = a.Novo();
  EXPECT_THROW(a.mdfe.Enviar("1", true), fiscal::ERUDaDFeException);
  EXPECT_FALSE(m.Confirmado());
  // The verdict stays readable after the exception, so a caller can tell a rejection from a
  // transport failure.
  EXPECT_EQ(a.mdfe.WebServices().Enviar.cStat, 226);
  EXPECT_EQ(ProcessadosValidos(a), 0);
}

TEST(MDFeServicos, LoteConsultadoAteProcessarEAutorizadoForaDePrazoTemProcessado) {
  AmbienteMDFe a;
  // Two polls are answered as still processing and the third brings the verdict, hence the 3
  // requests expected below.
  a.svrs.ConsultasEmProcessamento = 2;
  a.svrs.Decisao = [](const std::string&) { return 150; };
  a.mdfe.Configuracoes().WebServices().setTentativas(5);
  a.mdfe.Configuracoes().WebServices().setIntervaloTentativas(2000);
  auto& m = a.Novo();
  EXPECT_TRUE(a.mdfe.Enviar("7", false));
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
  EXPECT_EQ(a.svrs.Contar("MDFeRetRecepcao"), 3);
  EXPECT_EQ(a.mdfe.WebServices().Retorno.Consultas, 3);
  EXPECT_EQ(m.cStat(), 150);
  EXPECT_TRUE(m.Confirmado());
  EXPECT_EQ(ProcessadosValidos(a), 1) << "a manifest authorised late keeps its mdfeProc";
  // The waits went to the component's clock: none on the caller's.
  ASSERT_GE(a.esperas.size(), 2u);
  EXPECT_EQ(a.esperas.back(), 2000u);
}

TEST(MDFeServicos, CincoTentativasSaoSeisConsultasEFalham) {
  AmbienteMDFe a;
  // Far more than the attempts allowed, so the limit ends the polling: one first query plus 5
  // further attempts makes 6, and 105 is left as the last status.
  a.svrs.ConsultasEmProcessamento = 100;
  a.mdfe.Configuracoes().WebServices().setTentativas(5);
  a.Novo();
  EXPECT_THROW(a.mdfe.Enviar("8", false), fiscal::ERUDaDFeException);
  EXPECT_EQ(a.svrs.Contar("MDFeRetRecepcao"), 6);
  EXPECT_EQ(a.mdfe.WebServices().Retorno.cStat, 105);
}

TEST(MDFeServicos, RespostaPerdidaRecuperadaPelaConsultaSemReenvio) {
  struct Caso {
    const char* nome;
    FalhaMDFe falha;
  };
  for (const Caso c : {Caso{"tempo esgotado", FalhaMDFe::Atraso}, Caso{"resposta malformada", FalhaMDFe::Malformada},
                       Caso{"resposta vazia", FalhaMDFe::Vazia}}) {
    AmbienteMDFe a;
    a.mdfe.Configuracoes().WebServices().setTimeOut(testing_support::scaledMs(800));
    // At a time factor of 1 the client gives up after 800 ms while the server takes 1600, so the
    // delayed answer comes too late.
    a.svrs.AtrasoMs = 1600;
    // The server authorises the manifest before it fails, so what is lost is the answer and not
    // the authorisation.
    a.svrs.ProcessarAntesDeFalhar = true;
    a.svrs.FalharProximas("MDFeRecepcaoSinc", c.falha);
    auto& m = a.Novo();
    EXPECT_TRUE(a.mdfe.Enviar("1", true)) << c.nome;
    // One sending, one query by key and one authorisation: the component asks what became of the
    // manifest before it would send it again.
    EXPECT_EQ(a.svrs.Contar("MDFeRecepcaoSinc"), 1) << c.nome;
    EXPECT_EQ(a.svrs.Contar("MDFeConsulta"), 1) << c.nome;
    EXPECT_EQ(a.svrs.Autorizacoes().size(), 1u) << c.nome;
    EXPECT_TRUE(m.Confirmado()) << c.nome;
    EXPECT_EQ(ProcessadosValidos(a), 1) << c.nome;
  }
}

TEST(MDFeServicos, FalhasSemProcessamentoSaoFalhasEOReenvioEhOMesmoManifesto) {
  for (FalhaMDFe f : {FalhaMDFe::Http500, FalhaMDFe::FalhaSoap}) {
    AmbienteMDFe a;
    a.svrs.FalharProximas("MDFeRecepcaoSinc", f);
    auto& m = a.Novo();
    // Zero makes the writer choose the numeric code, which is part of the key. Choosing again on
    // the second sending would produce another key, and so another document.
    m.MDFe().Ide.cMDF = 0;
    EXPECT_ANY_THROW(a.mdfe.Enviar("1", true));
    EXPECT_FALSE(m.Confirmado());
    // Copied before the second sending, to be compared with the Id found after it.
    const std::string id = m.MDFe().infMDFe.Id;
    // The shop sends again: the same signed manifest, the same cMDF.
    EXPECT_TRUE(a.mdfe.Enviar("2", true));
    EXPECT_EQ(m.MDFe().infMDFe.Id, id);
    std::vector<std::string> envios;
    for (const auto& p : a.svrs.Pedidos())
      if (p.servico == "MDFeRecepcaoSinc") envios.push_back(p.dados);
    ASSERT_EQ(envios.size(), 2u);
    // The requests are compared whole, so the signature and the date-times must be unchanged too,
    // not just the key.
    EXPECT_EQ(envios[0], envios[1]);
    EXPECT_EQ(a.svrs.Autorizacoes().size(), 1u);
  }
}

TEST(MDFeServicos, ConsultarDevolveOVeredito) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  ASSERT_TRUE(a.mdfe.Enviar("1", true));
  EXPECT_TRUE(a.mdfe.Consultar(m.NumID()));
  EXPECT_EQ(a.mdfe.WebServices().Consulta.cStat, 100);
  const std::string desconhecida = fiscal::mdfe::teste::Chave(58, 999);
  // An unknown key gives false with status 217 and does not raise an exception, unlike a rejected
  // sending.
  EXPECT_FALSE(a.mdfe.Consultar(desconhecida));
  EXPECT_EQ(a.mdfe.WebServices().Consulta.cStat, 217);
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
}

}  // namespace
}  // namespace fiscal_teste
