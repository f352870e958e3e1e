/*
 * Runs a whole web service call and checks what is sent, saved, logged, shown and thrown.
 * TStatusServicoTeste fills in the steps of the call, Componente supplies configuration and a log,
 * and the answer comes from Autoridade over local HTTPS, from a fake Integrador or from the
 * OnTransmit hook. A test creates the Instalacao first, then the authority if it needs one, then
 * the component that holds its URL, and last the service. Failures end either as an exception or,
 * when a handler marks them as handled, as a return value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "fiscal/dfe/RUDaDFeWebService.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "fiscal/util/Criptografia.h"

namespace {
using namespace fiscal;
using fiscal_teste::CertificadosTeste;
using fiscal_teste::ServidorHttps;

// Built on first use and shared by all tests here. Server and client must draw on the same set:
// the server presents a certificate from it, and the component trusts the same authority through
// ArquivoCAs and presents the pfx.
CertificadosTeste& Certs() {
  static CertificadosTeste c;
  return c;
}

// The status service as a family would write it: the URL from the tables, the
// namespace and action of the 4.00 layout, the answer's status code.
struct TStatusServicoTeste : TDFeWebService {
  // These names become the endings of the saved files, such as ped-sta.xml and sta-soap.xml. A
  // test that clears ArqEnv keeps the request from being saved.
  explicit TStatusServicoTeste(TRUDaDFe* o) : TDFeWebService(o) {
    ArqEnv = "ped-sta";
    ArqResp = "sta";
  }
  std::string cStat;
  std::string acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";

 protected:
  std::string NomeClasse() const override { return "TStatusServicoTeste"; }
  // The version is passed by reference and read back, because the lookup may settle on an older
  // one than asked. VersaoServico then goes into both the message and the header, so this step has
  // to run before DefinirDadosMsg and GerarVersaoDadosSoap.
  void DefinirURL() override {
    double v = 4.00;
    owner_->LerServicoDeParams("NFe", conf_->WebServices().UF(), conf_->WebServices().Ambiente,
                               "NfeStatusServico", v, URL);
    VersaoServico = owner_->VersaoParaTexto(v);
  }
  void DefinirServicoEAction() override {
    Servico = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
    SoapAction = acao;
  }
  void DefinirDadosMsg() override {
    DadosMsg = "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + VersaoServico +
               "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
  }
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>" + VersaoServico + "</versaoDados>"; }
  // Cuts the answer out of the envelope and reads its status. The opening tag is searched without
  // its ">" because attributes may follow. The 18 is the length of "</retConsStatServ>", so the
  // closing tag is kept, and the 7 skips "<cStat>" to reach the three status digits. Without an
  // opening tag RetWS and cStat end up empty. Any status but 107 makes the step report failure.
  bool TratarResposta() override {
    const auto i = RetornoWS.find("<retConsStatServ");
    const auto f = RetornoWS.find("</retConsStatServ>");
    RetWS = i == std::string::npos ? "" : RetornoWS.substr(i, f + 18 - i);
    const auto c = RetWS.find("<cStat>");
    cStat = c == std::string::npos ? "" : RetWS.substr(c + 7, 3);
    Msg = "cStat " + cStat;
    return cStat == "107";
  }
  std::string TextoLog() override { return "Status: " + Msg; }
};

// Supplies its name and no step at all, so Executar must stop at the first step that has no
// implementation and put this name in the message.
struct ServicoIncompleto : TDFeWebService {
  using TDFeWebService::TDFeWebService;
  std::string NomeClasse() const override { return "ServicoIncompleto"; }
};

// A local HTTPS authority that counts the requests and keeps the last body. The handler holds a
// pointer to this object, so the object must stay where it was built while the server runs. The
// route is registered before Iniciar starts it.
struct Autoridade {
  ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  int pedidos = 0;
  int falhasAntes = 0;  // answers 500 to the first so many
  std::string recebido;
  Autoridade() {
    s.server.Post("/ws/NfeStatusServico4.asmx", [this](const httplib::Request& r, httplib::Response& res) {
      ++pedidos;
      recebido = r.body;
      // The request is counted before the comparison: with falhasAntes at 1, the first request
      // compares 1 <= 1 and gets 500, the second compares 2 <= 1 and gets the answer.
      if (pedidos <= falhasAntes) {
        res.status = 500;
        res.set_content("<soap:Fault>ocupado</soap:Fault>", "application/soap+xml");
        return;
      }
      res.set_content("<soap12:Envelope><soap12:Body><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
                      "<xMotivo>Servico em Operacao</xMotivo></retConsStatServ></soap12:Body></soap12:Envelope>",
                      "application/soap+xml");
    });
    s.Iniciar();
  }
};

// A component set up for the local authority, which keeps its log lines in memory. With a null
// authority Params is left alone, and the test fills it in before running a service that looks up
// its URL.
struct Componente : TRUDaDFe {
  std::vector<std::string> log;
  bool tratarErros = false;
  Componente(fiscal_teste::Instalacao& inst, const Autoridade* a) {
    auto& c = Configuracoes();
    c.Geral().setSSLLib(libOpenSSL);
    c.WebServices().ResourceName = "RUDaNFeServicos";
    // Params comes before the built-in table, so this line sends the call to the local server. The
    // section must match the state and environment in the configuration, which are left as they
    // are here.
    if (a) c.WebServices().Params = {"[NFe_SP_H]", "NfeStatusServico_4.00=" + a->s.Url("/ws/NfeStatusServico4.asmx")};
    c.Certificados().setArquivoPFX(Certs().pfx);
    c.Certificados().setSenha(Certs().senha);
    c.Arquivos().setPathSalvar((inst.dir / "docs").string());
    SSL().ArquivoCAs = Certs().ca;
    OnGerarLog = [this](const std::string& l, bool& t) {
      log.push_back(l);
      // Marks a line as handled just when the test wants that and the line reports an error.
      // Handled errors make Executar return instead of throwing.
      t = tratarErros && l.rfind("ERRO: ", 0) == 0;
    };
  }
};

// Lists a folder by the endings of its file names. The first 15 characters are dropped, leaving
// names such as sta.xml; a shorter name would make substr throw. The result is sorted because a
// directory iterator gives no fixed order.
std::vector<std::string> Arquivos(const std::filesystem::path& p) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(p)) r.push_back(e.path().filename().string().substr(15));
  std::sort(r.begin(), r.end());
  return r;
}

TEST(WebService, ChamadaCompletaPeloHttpsComArquivosELog) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  Componente c(inst, &a);
  c.Configuracoes().WebServices().Salvar = true;
  c.Configuracoes().RespTec().CSRT = "CSRT-DA-SOFTWARE-HOUSE";
  TStatusServicoTeste ws(&c);
  ASSERT_TRUE(ws.Executar());
  EXPECT_EQ(ws.cStat, "107");
  EXPECT_EQ(ws.VersaoServico, "4.00");
  // The envelope as the template builds it: state code, then version in the header.
  EXPECT_EQ(a.recebido.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=", 0), 0u);
  EXPECT_NE(a.recebido.find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                            "NFeStatusServico4\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg>"
                            "</soap12:Header><soap12:Body><nfeDadosMsg xmlns="),
            std::string::npos)
      << a.recebido;
  // Both the bare message and its envelope are saved, for the request and for the answer. The list
  // is in sorted order, where "-" comes before "." and so puts the soap files first.
  const std::vector<std::string> esperados{"ped-sta-soap.xml", "ped-sta.xml", "sta-soap.xml", "sta.xml"};
  EXPECT_EQ(Arquivos(inst.dir / "docs"), esperados);
  // Two lines are needed for the first and the last to be different entries, and reading front or
  // back of an empty vector is undefined.
  ASSERT_GE(c.log.size(), 2u);
  EXPECT_EQ(c.log.front(), "Inicio TStatusServicoTeste");
  EXPECT_EQ(c.log.back(), "Status: cStat 107");
}

TEST(WebService, SegredoNenhumNosArquivosNemNoLog) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  Componente c(inst, &a);
  c.Configuracoes().WebServices().Salvar = true;
  c.Configuracoes().RespTec().CSRT = "CSRT-DA-SOFTWARE-HOUSE";
  // Plants the CSRT and the certificate password in the message and the password in the log text,
  // so the searches below have something to find if they are not removed. The result of the call
  // does not matter here.
  struct ComSegredo : TStatusServicoTeste {
    using TStatusServicoTeste::TStatusServicoTeste;
    void DefinirDadosMsg() override {
      TStatusServicoTeste::DefinirDadosMsg();
      DadosMsg += "<!-- CSRT-DA-SOFTWARE-HOUSE " + Certs().senha + " -->";
    }
    std::string TextoLog() override { return "senha " + Certs().senha; }
  } ws(&c);
  ws.Executar();
  for (const auto& e : std::filesystem::directory_iterator(inst.dir / "docs")) {
    const std::string t = testing_support::readFile(e.path());
    EXPECT_EQ(t.find("CSRT-DA-SOFTWARE-HOUSE"), std::string::npos) << e.path();
    EXPECT_EQ(t.find(Certs().senha), std::string::npos) << e.path();
  }
  for (const auto& l : c.log) EXPECT_EQ(l.find(Certs().senha), std::string::npos) << l;
}

TEST(WebService, FalhaHttpPeloCaminhoDeErro) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  // More failures than the component makes attempts, so no attempt can succeed.
  a.falhasAntes = 100;
  Componente c(inst, &a);
  TStatusServicoTeste ws(&c);
  try {
    ws.Executar();
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_NE(std::string(e.what()).find("Erro HTTP: 500"), std::string::npos) << e.what();
  }
  EXPECT_EQ(c.log.back().rfind("ERRO: \r\nErro Interno: 0\r\nErro HTTP: 500", 0), 0u) << c.log.back();
  c.tratarErros = true;
  TStatusServicoTeste ws2(&c);
  EXPECT_FALSE(ws2.Executar());
}

TEST(WebService, FalhaAoSalvarARespostaPeloCaminhoDeErro) {
  fiscal_teste::Instalacao inst;
  Autoridade a;
  Componente c(inst, &a);
  // An ordinary file takes the place of a parent folder, so the folder "sub" cannot be created
  // under it.
  testing_support::writeFile(inst.dir / "arquivo", "");
  c.Configuracoes().Arquivos().setPathSalvar((inst.dir / "arquivo" / "sub").string());  // cannot be made
  TStatusServicoTeste ws(&c);
  // With no name for the request file, the first save is that of the answer. The failure therefore
  // comes after the request has gone out, which the count of one request confirms.
  ws.ArqEnv.clear();
  try {
    ws.Executar();
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_NE(std::string(e.what()).find("Erro ao salvar."), std::string::npos) << e.what();
  }
  EXPECT_EQ(a.pedidos, 1);
  EXPECT_EQ(ws.cStat, "107");  // the answer was read; only its file failed
  // A log handler that takes errors turns the failed save into a logged line; the answer
  // still counts.
  c.tratarErros = true;
  TStatusServicoTeste ws2(&c);
  ws2.ArqEnv.clear();
  EXPECT_TRUE(ws2.Executar());
  EXPECT_TRUE(std::any_of(c.log.begin(), c.log.end(),
                          [](const std::string& l) { return l.rfind("ERRO: Erro ao salvar.", 0) == 0; }));
}

TEST(WebService, NovasTentativasPedidasPeloGanchoTemLimite) {
  fiscal_teste::Instalacao inst;
  struct Caso {
    const char* nome;
    int falhas;           // the authority's failures before it answers
    int retentarAte;      // the hook asks again while the attempt number is below this
    bool tratar;
    bool sucesso;
    int tentativas;
  };
  // The hook's own count decides each row. With retentarAte at 2, the first failure gives 1 < 2
  // and a retry, the second gives 2 < 2 and the error, so two attempts are made. With 99 the hook
  // keeps asking and the component stops at five. With 0 and the error marked as handled, one
  // attempt ends in false, with no exception and an empty cStat.
  const Caso casos[] = {
      {"uma nova tentativa e responde", 1, 99, false, true, 2},
      {"retentar só na primeira: duas e o erro", 5, 2, false, false, 2},
      {"pede sempre: para no limite de 5", 100, 99, false, false, 5},
      {"só tratado: resposta vazia", 100, 0, true, false, 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // Created anew for each case, because the request count decides which requests fail and is
    // compared with the attempts at the end.
    Autoridade a;
    a.falhasAntes = k.falhas;
    Componente c(inst, &a);
    int chamadas = 0;
    c.OnTransmitError = [&](int http, int, const std::string&, const std::string&, const std::string&, bool& retentar,
                            bool& tratado) {
      EXPECT_EQ(http, 500);
      ++chamadas;
      retentar = chamadas < k.retentarAte;
      tratado = k.tratar;
    };
    TStatusServicoTeste ws(&c);
    bool ok = false;
    bool erro = false;
    try {
      ok = ws.Executar();
    } catch (const ERUDaDFeException&) {
      erro = true;
    }
    EXPECT_EQ(ok, k.sucesso);
    EXPECT_EQ(erro, !k.sucesso && !k.tratar);
    EXPECT_EQ(ws.Tentativas(), k.tentativas);
    EXPECT_EQ(a.pedidos, k.tentativas);
    if (k.tratar) {
      EXPECT_EQ(ws.cStat, "");
    }
  }
}

TEST(WebService, CertificadoVencidoNaoTransmite) {
  fiscal_teste::Instalacao inst;
  const std::string vencido = (inst.dir / "vencido.pfx").string();
  // The certificate expired three days ago; the expected message carries that day as dd/mm/yyyy,
  // which the test works out from today's date.
  fiscal_teste::CriarPFXVencido(vencido, "x", 3);
  Autoridade a;
  Componente c(inst, &a);
  c.Configuracoes().Certificados().setArquivoPFX(vencido);
  c.Configuracoes().Certificados().setSenha("x");
  TStatusServicoTeste ws(&c);
  try {
    ws.Executar();
    FAIL();
  } catch (const ERUDaDFeException& e) {
    const rtl::Date d = rtl::Date::today().addDays(-3);
    char data[16];
    std::snprintf(data, sizeof data, "%02d/%02d/%04d", d.day, d.month, d.year);
    EXPECT_NE(std::string(e.what()).find(std::string("Data de Validade do Certificado já expirou: ") + data),
              std::string::npos)
        << e.what();
  }
  // The validity check comes before the connection, so the authority sees no request.
  EXPECT_EQ(a.pedidos, 0);
  // With the check off the certificate is still used (and this authority trusts no one
  // outside its own authority, so the handshake is what fails now).
  c.Configuracoes().Certificados().VerificarValidade = false;
  TStatusServicoTeste ws2(&c);
  EXPECT_THROW(ws2.Executar(), ERUDaDFeException);
  EXPECT_EQ(c.log.back().find("Data de Validade"), std::string::npos);
}

TEST(WebService, PeloIntegradorOuPeloGancho) {
  fiscal_teste::Instalacao inst;
  const std::string resposta = "<retConsStatServ><cStat>107</cStat></retConsStatServ>";
  struct Caso {
    const char* nome;
    std::string respostaIntegrador;
    std::string erro;
  };
  // The Integrador's answer is split at "|". With seven fields the last one is the service's
  // answer, either in Base64 or as plain text. With six, the third is the error message, here
  // "Falha no SEFAZ". Two fields are too few for either form and count as an invalid answer. An
  // empty erro means that the call must succeed.
  const Caso casos[] = {
      {"sete campos em Base64", "1|2|3|4|5|6|" + Base64Encode(resposta), ""},
      {"sete campos em texto", "1|2|3|4|5|6|" + resposta, ""},
      {"seis campos", "1|2|Falha no SEFAZ|4|5|6", "Falha no SEFAZ"},
      {"dois campos", "1|2", "Resposta do Integrador inválida"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Componente c(inst, nullptr);
    // DefinirURL still needs an entry to find, though the call goes through the Integrador and
    // does not use the address.
    c.Configuracoes().WebServices().Params = {"[NFe_SP_H]", "NfeStatusServico_4.00=https://127.0.0.1:1/nao-usado"};
    TRUDaIntegradorFake integ;
    integ.Responder = [&](const std::string&, const auto&) { return k.respostaIntegrador; };
    c.setIntegrador(&integ);
    struct PeloIntegrador : TStatusServicoTeste {
      using TStatusServicoTeste::TStatusServicoTeste;
      void DefinirParametrosIntegrador() override {
        TStatusServicoTeste::DefinirParametrosIntegrador();
        owner_->Integrador()->NomeMetodo = "NfeStatusServico";
      }
    } ws(&c);
    try {
      EXPECT_TRUE(ws.Executar());
      // Reached when nothing was thrown, so no error may have been expected; the matching check in
      // the handler demands the opposite.
      EXPECT_TRUE(k.erro.empty());
    } catch (const ERUDaDFeException& e) {
      EXPECT_NE(std::string(e.what()).find(k.erro), std::string::npos) << e.what();
      EXPECT_FALSE(k.erro.empty());
    }
    // Stops the test here if the count is wrong, because the next line reads the first request by
    // index.
    ASSERT_EQ(integ.Pedidos.size(), 1u);
    EXPECT_EQ(integ.Pedidos[0][0].first, "numeroSessao");
    EXPECT_EQ(integ.Parametro("versaoDados"), "4.00");
    EXPECT_EQ(integ.Parametro("cUF"), "35");
    EXPECT_NE(Base64Decode(integ.Parametro("dados")).find("<consStatServ"), std::string::npos);
  }
  // The component's hook goes before an Integrador.
  Componente c(inst, nullptr);
  c.Configuracoes().WebServices().Params = {"[NFe_SP_H]", "NfeStatusServico_4.00=https://127.0.0.1:1/x"};
  TRUDaIntegradorFake integ;
  c.setIntegrador(&integ);
  // Starts with a value the service never sends, so an empty string afterwards proves that the
  // hook ran and that the action "*" was passed on as no action.
  std::string acaoRecebida = "nada";
  c.OnTransmit = [&](const std::string&, const std::string&, const std::string& acao, const std::string&,
                     std::string& resp, int& http, int&) {
    acaoRecebida = acao;
    resp = resposta;
    http = 200;
  };
  TStatusServicoTeste ws(&c);
  ws.acao = "*";  // a service called without an action
  EXPECT_TRUE(ws.Executar());
  EXPECT_EQ(acaoRecebida, "");
  EXPECT_TRUE(integ.Pedidos.empty());
}

TEST(WebService, PassosQueFaltamEMensagensNaoExibidasForaDaThread) {
  fiscal_teste::Instalacao inst;
  Componente c(inst, nullptr);
  ServicoIncompleto incompleto(&c);
  try {
    incompleto.Executar();
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "DefinirURL não implementado para: ServicoIncompleto");
  }
  c.Configuracoes().WebServices().Params = {"[NFe_SP_H]", "NfeStatusServico_4.00=https://127.0.0.1:1/x"};
  c.Configuracoes().WebServices().Visualizar = true;
  std::vector<std::string> exibidas;
  c.OnExibirMensagem = [&](const std::string& m) { exibidas.push_back(m); };
  c.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&, std::string& resp,
                     int&, int&) { resp = "<retConsStatServ><cStat>107</cStat></retConsStatServ>"; };
  // Runs the service outside the main thread, where OnExibirMensagem must not be called although
  // Visualizar is on. The join comes before exibidas is read, so the two threads do not touch it
  // at the same time.
  std::thread t([&] {
    TStatusServicoTeste ws(&c);
    ws.Executar();
  });
  t.join();
  EXPECT_TRUE(exibidas.empty());
  TStatusServicoTeste ws(&c);
  ws.Executar();
  EXPECT_EQ(exibidas, std::vector<std::string>{"Status: cStat 107"});
  // No header element: no header part.
  ws.HeaderElement.clear();
  ws.Executar();
  EXPECT_EQ(ws.EnvelopeSoap.find("Header"), std::string::npos);
}

}  // namespace
