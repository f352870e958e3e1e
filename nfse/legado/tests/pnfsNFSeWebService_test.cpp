/*
 * Runs the web-service base class from provider settings to transmitted message, without a
 * network. The Servico fixture writes the city and provider files to a temporary folder, points a
 * component at them and records what the transmit and log handlers receive. Some tests call
 * Executar and inspect the recorded call; others set the inputs by hand, call Preparar and look at
 * a single step. The last ones put generated notes into a lot, check it against the XSD files and
 * verify its signature with the xmlsec1 program, which must be installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/webservices/pnfsNFSeWebService.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

namespace fs = std::filesystem;

// A municipality per provider the tests use; each provider's file is given by the test.
const std::map<std::string, int> kMunicipios = {
    {"Betha", 4106902}, {"IPM", 4205407},  {"Centi", 5208707},    {"Smarapd", 3205309}, {"SimplISS", 3548500},
    {"Abaco", 1302603}, {"DBSeller", 4314902}, {"ISSNet", 5103403}, {"DataSmart", 3143302}, {"Fiorilli", 1100023},
    {"Ginfes", 3550308}, {"WebISS", 3106200}, {"Pronim", 3201308}, {"ISSDigital", 4209102},
    {"Bethav2", 4205902}, {"BHISS", 3106201},
};

// One transmission as the OnTransmit handler received it, kept so that tests can look at it after
// Executar returns.
struct Chamada {
  std::string dados, url, acao, mime;
};

// A lot sending as the operations of the web-service set run it: the envelope settings of
// the operation, the data message's steps in their order, and a lot message of the RPS.
class LoteDeTeste : public TNFSeWebService {
 public:
  using TNFSeWebService::TNFSeWebService;
  std::vector<std::string> rps;  // the notes' XML
  std::string lote = "12";

 protected:
  // The base reset runs first, so the operation's own values are set on top of it. ArqEnv later
  // forms part of the file names, as in "12-env-lot.xml".
  void Clear() override {
    TNFSeWebService::Clear();
    Status = stNFSeRecepcao;
    Layout = LayNfseRecepcaoLote;
    ArqEnv = "env-lot";
    ArqResp = "rec";
  }
  // The base method comes last because it works on the service name and action set here.
  void DefinirServicoEAction() override {
    Servico = "RecepcionarLoteRps";
    SoapAction = Geral().ConfigSoapAction().Recepcionar;
    TNFSeWebService::DefinirServicoEAction();
  }
  // The order matters. PrepararDadosMsg empties vNotas and sets up the prefix and namespaces, so
  // it precedes the RPS; DefinirTagsLote builds TagI and TagF from TagGrupo, so the prefix must be
  // on it by then.
  void DefinirDadosMsg() override {
    const TParamEnvelope& e = Geral().ConfigEnvelope().Recepcionar;
    CabecalhoStr = e.CabecalhoStr;
    DadosStr = e.DadosStr;
    TagGrupo = e.TagGrupo;
    // Set before PrepararDadosMsg, which may join the schema name to the namespace, as it does for
    // Ginfes.
    xsdServico = Geral().ConfigSchemas().ServicoEnviar;
    PrepararDadosMsg(e.IncluiEncodingCab);
    if (!Prefixo3.empty()) TagGrupo = Prefixo3 + TagGrupo;
    for (const std::string& x : rps) IncluirRps(x);
    DefinirTagsLote();
    DadosMsg = TagI + "<LoteRps><NumeroLote>" + lote + "</NumeroLote>" + vNotas + "</LoteRps>" + TagF;
    DadosEnvelope = e.Envelope;
    // Works on the finished DadosMsg, so it has to stay after the text is put together.
    AjustarDeclaracaoXML(e.IncluiEncodingDados);
  }
  // Accepts whatever came back: these tests judge the message sent, not the reply.
  bool TratarResposta() override { return true; }
  std::string PrefixoArquivo() override { return lote; }
  std::string NomeClasse() const override { return "TNFSeEnviarLoteRPS"; }
};

// A component with one provider's settings, a lot service on it and a record of its calls. The
// member order counts: ws is built from comp, so comp must be declared first, and dir, being
// first, is removed last. The handlers capture this, so an object must not be copied or moved
// after construction.
struct Servico {
  testing_support::TempDir dir;
  TRUDaNFSe comp;
  LoteDeTeste ws{comp};
  std::vector<Chamada> chamadas;
  std::vector<std::string> log;

  // `arquivo` is the provider's file.
  Servico(const std::string& provedor, const std::string& arquivo) {
    std::string cidades;
    // Lists every municipality of the map, although just the one of the chosen provider is used;
    // the numeric code is the section name.
    for (const auto& [nome, codigo] : kMunicipios)
      cidades += "[" + std::to_string(codigo) + "]\nProvedor=" + nome + "\nNome=Cidade\nNomeURL_H=cidadehml\n"
                 "NomeURL_P=cidade\nBanco_P=BANCO_CIDADE\n";
    testing_support::writeFile(dir / "Cidades.ini", cidades);
    testing_support::writeFile(dir / (provedor + ".ini"), arquivo);
    auto& g = comp.Configuracoes().Geral();
    g.Salvar = false;
    // Both files are written and their folder is set before the municipality code, because that
    // code leads to the provider through Cidades.ini.
    g.PathIniCidades = g.PathIniProvedor = dir.path().string();
    g.setCodigoMunicipio(kMunicipios.at(provedor));
    g.Emitente.CNPJ = "11222333000181";
    g.Emitente.InscMun = "123";
    g.Emitente.RazSocial = "Loja";
    comp.Configuracoes().Arquivos().setPathSalvar((dir / "salvos").string());
    // Takes the place of the network: it records the call and answers with a fixed body and HTTP
    // status 200, so Executar can go on to its end.
    comp.OnTransmit = [this](const std::string& dados, const std::string& url, const std::string& acao,
                             const std::string& mime, std::string& resposta, int& http, int&) {
      chamadas.push_back({dados, url, acao, mime});
      resposta = "<ok/>";
      http = 200;
    };
    comp.OnGerarLog = [this](const std::string& l, bool&) { log.push_back(l); };
  }
  TGeralConfNFSe& g() { return comp.Configuracoes().Geral(); }
  // Gives the message of a fiscal error, or an empty text when nothing is thrown. Exceptions of
  // other types pass through and fail the test.
  std::string Erro(const std::function<void()>& f) {
    try {
      f();
    } catch (const fiscal::ERUDaDFeException& e) {
      return e.what();
    }
    return "";
  }
  // Prepares the data message's texts as a call does, without sending.
  void Preparar(TLayOutNFSe layout = LayNfseRecepcaoLote, const std::string& xsd = "") {
    // PrepararDadosMsg depends on these three values. They are filled by hand because the steps of
    // Executar that would set them do not run here.
    ws.Provedor = g().Provedor();
    ws.Layout = layout;
    ws.xsdServico = xsd;
    ws.PrepararDadosMsg(false);
  }
};

// The two hosts differ so that a test can tell which environment was used. The [URL_H] one applies
// until Ambiente is set to production.
const char* const kURLs = "[URL_H]\nRecepcaoLoteRPS=https://h.example/ws\n[URL_P]\nRecepcaoLoteRPS=https://p.example/ws\n";

TEST(NFSeWebServiceLegado, TheMimeTypeFollowsTheSoapVersion) {
  // "2" shows that a version other than 1.2 still gives text/xml, while an empty one falls back to
  // application/xml.
  const std::pair<const char*, const char*> casos[] = {
      {"1.2", "application/soap+xml"}, {"1.1", "text/xml"}, {"2", "text/xml"}, {"", "application/xml"}};
  for (const auto& [versao, mime] : casos) {
    SCOPED_TRACE(versao);
    Servico s("Betha", std::string("[Geral]\nVersaoSoap=") + versao + "\n" + kURLs +
                           "[Recepcionar]\nTexto1=<e>%DadosMsg%</e>\n");
    ASSERT_TRUE(s.ws.Executar());
    ASSERT_EQ(s.chamadas.size(), 1u);
    EXPECT_EQ(s.chamadas[0].mime, mime);
    EXPECT_EQ(s.chamadas[0].url, "https://h.example/ws");
    EXPECT_EQ(s.chamadas[0].acao, "");  // "*" is no action
    EXPECT_EQ(s.comp.Status(), stNFSeIdle);
  }
}

// Follows the placeholders from the provider file into the sent text. The numbered Texto lines are
// joined in order with no break between them, and %NomeURL_HP% takes the city name that fits the
// environment.
TEST(NFSeWebServiceLegado, TheEnvelopeTemplateIsFilledForTheEnvironment) {
  Servico s("Betha", std::string(kURLs) +
                         "[Geral]\nPrefixo3=ns3\n"
                         "[NameSpace]\nProducao=urn:pro:%NomeURL_P%\nHomologacao=urn:hom:%NomeURL_H%\n"
                         "[XML]\nVersaoXML=2.00\nVersaoDados=2.02\nNameSpace=http://www.abrasf.org.br/nfse.xsd\n"
                         "[Schemas]\nServicoEnviar=nfse_v202.xsd\n"
                         "[SoapAction]\nRecepcionar=urn:%NomeURL_HP%/Recepcionar\n"
                         "[CabecalhoMsg]\nTexto1=<cabecalho versao=\"%VersaoDados%\" xmlns=\"%NameSpaceXML%\"/>\n"
                         "[Recepcionar]\nTexto1=<s:Envelope ns=\"%NameSpace%\">\nTexto2=<c>%CabMsg%</c>\n"
                         "Texto3=<d>%DadosMsg%</d><s>%SenhaMsg%</s><im>%inscricaoMunicipal%</im></s:Envelope>\n"
                         "CabecalhoStr=1\n"
                         "[DadosSenha]\nTexto1=<u>%Usuario%</u><p>%Senha%</p><m>%Municipio%</m>\n");
  s.g().UserWeb = "loja";
  s.g().SenhaWeb = "segredo";
  // Stands in for a generated note: IncluirRps takes it as text, and it must come out unchanged
  // inside the lot.
  s.ws.rps = {"<Rps><InfDeclaracaoPrestacaoServico Id=\"r1\"><Numero>1</Numero></InfDeclaracaoPrestacaoServico></Rps>"};
  ASSERT_TRUE(s.ws.Executar());
  const Chamada& c = s.chamadas.at(0);
  EXPECT_EQ(c.acao, "urn:cidadehml/Recepcionar");
  // CabecalhoStr=1 makes the header travel as escaped text, while the data message has no such
  // setting and stays plain XML. The prefix "ns3" from the file becomes "ns3:" on the group tag,
  // and the 123 at the end is the issuer's InscMun.
  const std::string esperado =
      "<s:Envelope ns=\"urn:hom:cidadehml\">"
      "<c>&lt;cabecalho versao=\"2.02\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/&gt;</c>"
      "<d><ns3:EnviarLoteRpsEnvio xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps><NumeroLote>12</NumeroLote>"
      "<Rps><InfDeclaracaoPrestacaoServico Id=\"r1\"><Numero>1</Numero></InfDeclaracaoPrestacaoServico></Rps>"
      "</LoteRps></ns3:EnviarLoteRpsEnvio></d>"
      "<s><u>loja</u><p>segredo</p><m>4106902</m></s><im>123</im></s:Envelope>";
  EXPECT_NE(c.dados.find(esperado), std::string::npos) << c.dados;

  // Emptied so that at(0) is the next call. The same service object runs again, which shows that
  // the URL, action and namespace are worked out anew on each run, not kept from the first.
  s.chamadas.clear();
  s.comp.Configuracoes().WebServices().Ambiente = fiscal::taProducao;
  ASSERT_TRUE(s.ws.Executar());
  EXPECT_EQ(s.chamadas.at(0).url, "https://p.example/ws");
  EXPECT_EQ(s.chamadas.at(0).acao, "urn:cidade/Recepcionar");
  EXPECT_NE(s.chamadas.at(0).dados.find("<s:Envelope ns=\"urn:pro:cidade\">"), std::string::npos);
}

// No envelope section is given: the IPM message goes out as form parts, not inside a template. The
// password must appear in the sent data and be replaced in the file on disk.
TEST(NFSeWebServiceLegado, IpmSendsAFormWithItsCredentialsMaskedInTheSavedCopy) {
  Servico s("IPM", std::string(kURLs) + "[XML]\nVersaoXML=1.00\n");
  // The blanks around the user name are trimmed: the form carries "usuario".
  s.g().Emitente.WebUser = " usuario ";
  s.g().Emitente.WebSenha = "s3nha";
  s.g().Emitente.WebChaveAcesso = "Basic abc";
  // Turns on the saving of the SOAP texts, which is separate from the Geral().Salvar that the
  // fixture sets to false.
  s.comp.Configuracoes().WebServices().Salvar = true;
  s.ws.rps = {"<nfse><rps>1</rps></nfse>"};
  ASSERT_TRUE(s.ws.Executar());
  const Chamada& c = s.chamadas.at(0);
  const std::string prefixo = "multipart/form-data; boundary=\"";
  ASSERT_EQ(c.mime.rfind(prefixo, 0), 0u) << c.mime;
  // Cuts the boundary out of the header value: the prefix goes from the front and the closing
  // quote from the end, hence the extra 1.
  const std::string b = c.mime.substr(prefixo.size(), c.mime.size() - prefixo.size() - 1);
  // The boundary varies in its 8 other characters, so the test checks its length and reuses the
  // text it found.
  ASSERT_EQ(b.size(), 8 + std::string("_Synapse_boundary").size());
  // The lot starts directly at LoteRps because IPM gets no group tag around it. The file name
  // joins PrefixoArquivo, "12", and ArqEnv, "env-lot".
  const std::string esperado =
      "--" + b + "\r\nContent-Disposition: form-data; name=\"login\"\r\n\r\nusuario\r\n--" + b +
      "\r\nContent-Disposition: form-data; name=\"senha\"\r\n\r\ns3nha\r\n--" + b +
      "\r\nContent-Disposition: form-data; name=\"f1\"; filename=\"12-env-lot.xml\"\r\nContent-Type: text/xml\r\n\r\n"
      "<LoteRps><NumeroLote>12</NumeroLote><nfse><rps>1</rps></nfse></LoteRps>\r\n--" + b + "--\r\n";
  EXPECT_NE(c.dados.find(esperado), std::string::npos) << c.dados;

  // The saved copy has the same base name as the form's file, with "-soap" added.
  std::ifstream in(s.dir / "salvos" / "12-env-lot-soap.xml");
  std::stringstream salvo;
  salvo << in.rdbuf();
  EXPECT_NE(salvo.str().find("name=\"senha\"\r\n\r\n****\r\n"), std::string::npos) << salvo.str();
  EXPECT_EQ(salvo.str().find("s3nha"), std::string::npos);
}

TEST(NFSeWebServiceLegado, IpmAndSmarapdLotsOfMoreThanOneRpsAreRefusedBeforeSending) {
  for (const char* provedor : {"IPM", "Smarapd"}) {
    SCOPED_TRACE(provedor);
    Servico s(provedor, std::string(kURLs) + "[XML]\nVersaoXML=1.00\n[Recepcionar]\nTexto1=%DadosMsg%\n");
    s.g().Emitente.WebUser = "u";
    s.g().Emitente.WebSenha = "p";
    // Two notes go in so that the limit of one RPS is passed; the refusal must come before
    // OnTransmit is reached.
    s.ws.rps = {"<nfd><n>1</n></nfd>", "<nfd><n>2</n></nfd>"};
    EXPECT_EQ(s.Erro([&] { s.ws.Executar(); }),
              std::string("O provedor ") + provedor + " aceita um único RPS por lote: informe um RPS por envio.");
    EXPECT_TRUE(s.chamadas.empty());
    EXPECT_EQ(s.comp.Status(), stNFSeIdle);
    // The same service is used again after the exception: the refused lot must leave neither its
    // two notes nor a busy status behind.
    s.ws.rps = {"<nfd><n>1</n></nfd>"};
    EXPECT_TRUE(s.ws.Executar());
    EXPECT_NE(s.chamadas.at(0).dados.find("<nfd><n>1</n></nfd>"), std::string::npos);
  }
}

TEST(NFSeWebServiceLegado, AnErrorTheLogHandlerTakesEndsTheCall) {
  Servico s("IPM", std::string(kURLs) + "[XML]\nVersaoXML=1.00\n");
  // Replaces the fixture's log handler, so it has to record the lines itself. Setting tratado for
  // the error line makes Executar return false where it would otherwise throw.
  s.comp.OnGerarLog = [&](const std::string& l, bool& tratado) {
    s.log.push_back(l);
    tratado = l.rfind("ERRO: ", 0) == 0;
  };
  EXPECT_FALSE(s.ws.Executar());  // no user
  EXPECT_TRUE(s.chamadas.empty());
  EXPECT_EQ(s.log.back(),
            "ERRO: O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja informada.");
  EXPECT_EQ(s.comp.Status(), stNFSeIdle);
}

// The XML becomes a JSON string value, so its double quotes turn into single ones and its line
// breaks are dropped: "x\r\ny\n" arrives as "xy". The envelope text of the provider file does not
// appear in the result.
TEST(NFSeWebServiceLegado, CentiSendsTheMessageAsOneLineOfJson) {
  Servico s("Centi", std::string(kURLs) + "[XML]\nVersaoXML=2.00\n[Recepcionar]\nTexto1=<e/>\n");
  s.g().UserWeb = "loja";
  s.g().SenhaWeb = "pw";
  s.ws.rps = {"<Rps>\r\n<InfDeclaracaoPrestacaoServico Id=\"a\">x\r\ny\n</InfDeclaracaoPrestacaoServico>\n</Rps>"};
  ASSERT_TRUE(s.ws.Executar());
  const Chamada& c = s.chamadas.at(0);
  EXPECT_EQ(c.mime, "application/json");
  EXPECT_EQ(c.dados,
            "{\"xml\": \"<EnviarLoteRpsEnvio><LoteRps><NumeroLote>12"
            "</NumeroLote><Rps><InfDeclaracaoPrestacaoServico Id='a'>xy</InfDeclaracaoPrestacaoServico></Rps>"
            "</LoteRps></EnviarLoteRpsEnvio>\", \"usuario\": \"loja\", \"senha\": \"pw\"}");
}

TEST(NFSeWebServiceLegado, TheNamespaceAttributesOfTheLot) {
  struct Caso {
    const char* provedor;
    const char* xml;  // the XML section
    const char* xsd;
    const char* esperado;
    const char* uriAssinatura;
  };
  const Caso casos[] = {
      {"Betha", "NameSpace=http://www.abrasf.org.br/nfse.xsd", "nfse.xsd",
       " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"", "http://www.abrasf.org.br/nfse.xsd"},
      {"Ginfes", "NameSpace=http://www.ginfes.com.br/", "servico_enviar_lote_rps_envio_v03.xsd",
       " xmlns=\"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\"",
       "http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd"},
      {"Abaco", "NameSpace=http://www.e-nfs.com.br/", "x.xsd", " xmlns=\"http://www.e-nfs.com.br/x.xsd\"", ""},
      {"WebISS", "NameSpace=http://www.abrasf.org.br/nfse.xsd", "x.xsd",
       " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"", "http://www.abrasf.org.br/nfse.xsd"},
      {"Betha", "NameSpace=http://ns", "", "", "http://ns"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.provedor) + " " + c.xml);
    Servico s(c.provedor, std::string("[XML]\n") + c.xml + "\n");
    s.Preparar(LayNfseRecepcaoLote, c.xsd);
    EXPECT_EQ(s.ws.NameSpaceDad, c.esperado);
    EXPECT_EQ(s.comp.SSL().NameSpaceURI, c.uriAssinatura);
  }
  // The types schema without a service schema: two blanks in front.
  Servico s("Ginfes", "[Geral]\nPrefixo4=ns4\n[XML]\nNameSpace=http://www.ginfes.com.br/\n"
                      "[Schemas]\nDefTipos=tipos_v03.xsd\nCabecalho=cabecalho_v03.xsd\n");
  s.Preparar();
  EXPECT_EQ(s.ws.NameSpaceDad, "  xmlns:ns4=\"http://www.ginfes.com.br/tipos_v03.xsd\"");
  // The header's text, unlike NameSpaceDad, already includes the ">" that closes the opening tag.
  EXPECT_EQ(s.ws.NameSpaceCab, " xmlns=\"http://www.ginfes.com.br/cabecalho_v03.xsd\">");
}

// Covers trimming, escaping and hashing of the password. " a&b<c " loses its outer blanks for all
// four table cases; SimplISS and IPM then escape it for XML, Betha and DataSmart do not. DataSmart
// puts a bank name where the others put the municipality code.
TEST(NFSeWebServiceLegado, PasswordDataByProvider) {
  const std::string modelo = "%Usuario%|%Senha%|%Municipio%|%WebChaveAcesso%|%Token%";
  struct Caso {
    const char* provedor;
    const char* esperado;
  };
  // Smarapd sends this in place of the password: the SHA-1 digest in Base64, taken over the
  // unescaped text.
  const std::string sha1 = fiscal::Base64Encode(fiscal::SHA1("a&b<c"));
  const Caso casos[] = {
      {"SimplISS", "loja|a&amp;b&lt;c|3548500|K|T"},
      {"IPM", "loja|a&amp;b&lt;c|4205407|K|T"},
      {"Betha", "loja|a&b<c|4106902|K|T"},
      {"DataSmart", "loja|a&b<c|BANCO_DEMONSTRACAO|K|T"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.provedor);
    Servico s(c.provedor, "");
    s.g().Emitente.WebUser = "loja";
    s.g().SenhaWeb = " a&b<c ";
    s.g().Emitente.WebChaveAcesso = "K";
    // Extra pairs become placeholders of their own name, so "Token" fills %Token%.
    s.g().Emitente.DadosSenhaParams = {{"Token", "T"}};
    s.ws.Provedor = s.g().Provedor();
    EXPECT_EQ(s.ws.SubstituirParametrosSenha(modelo), c.esperado);
  }
  Servico s("Smarapd", "");
  s.g().Emitente.WebUser = "loja";
  s.g().Emitente.WebSenha = "a&b<c";
  s.ws.Provedor = proSMARAPD;
  EXPECT_EQ(s.ws.SubstituirParametrosSenha("%Senha%"), sha1);

  Servico f("Fiorilli", "");
  f.ws.Provedor = proFiorilli;
  // The text "x" has no placeholder, so the missing credentials are refused whatever the template
  // needs. The user is checked before the password.
  EXPECT_EQ(f.Erro([&] { f.ws.SubstituirParametrosSenha("x"); }),
            "O provedor Fiorilli necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja informada.");
  // UserWeb is enough to pass the user check, although the message names Emitente.WebUser.
  f.g().UserWeb = "u";
  EXPECT_EQ(f.Erro([&] { f.ws.SubstituirParametrosSenha("x"); }),
            "O provedor Fiorilli necessita que a propriedade: Configuracoes.Geral.Emitente.WebSenha seja informada.");
}

// Starts from a complete issuer and then clears one field after another without restoring any.
// That works because the checks run in the opposite order, CNPJ, InscMun, RazSocial, WebFraseSecr,
// so the field cleared last is the one reported.
TEST(NFSeWebServiceLegado, TheGeneratorTakesTheIssuerAndRefusesWhatIsMissing) {
  Servico s("ISSDigital", "[Geral]\nIdentificador=Id\n[XML]\nVersaoDados=1.00\n");
  s.g().CNPJPrefeitura = "12.345.678/0001-95";
  s.g().Emitente.WebUser = "u";
  s.g().Emitente.WebSenha = "p";
  s.g().Emitente.WebFraseSecr = " frase ";
  s.Preparar();
  TNFSeG g;
  s.ws.ConfigurarGerador(g);
  EXPECT_EQ(g.Provedor, proISSDigital);
  EXPECT_EQ(g.CodMunicipio, 4209102);
  EXPECT_EQ(g.CNPJ(), "11222333000181");
  // The city hall's CNPJ is reduced to its 14 digits, and the secret phrase below loses its outer
  // blanks.
  EXPECT_EQ(g.CNPJPrefeitura(), "12345678000195");
  EXPECT_EQ(g.FraseSecreta, "frase");
  EXPECT_EQ(g.Identificador, "Id");

  s.g().Emitente.WebFraseSecr.clear();
  EXPECT_EQ(s.Erro([&] { s.ws.ConfigurarGerador(g); }),
            "O provedor ISSDigital necessita que a propriedade: Configuracoes.Geral.Emitente.WebFraseSecr seja informada.");
  s.g().Emitente.RazSocial.clear();
  EXPECT_EQ(s.Erro([&] { s.ws.ConfigurarGerador(g); }),
            "A Razão Social não informada em: Configuracoes.Geral.Emitente.RazSocial");
  s.g().Emitente.InscMun.clear();
  EXPECT_EQ(s.Erro([&] { s.ws.ConfigurarGerador(g); }), "A I.M. não informada em: Configuracoes.Geral.Emitente.InscMun");
  s.g().Emitente.CNPJ.clear();
  EXPECT_EQ(s.Erro([&] { s.ws.ConfigurarGerador(g); }), "O CNPJ não informado em: Configuracoes.Geral.Emitente.CNPJ");

  // For Betha a missing municipal registration is no error, so the check depends on the provider.
  Servico b("Betha", "");
  b.g().Emitente.InscMun.clear();
  b.Preparar();
  EXPECT_EQ(b.Erro([&] { b.ws.ConfigurarGerador(g); }), "");
}

// Checks the pair of texts put around a message. The layout and provider decide the wrapping:
// DBSeller adds an outer element for the cancelling and the query by RPS, ISSNet and Ginfes bring
// fixed namespaces for the cancelling, and an empty pair means the message stands without a group
// tag. TagF must close in reverse order what TagI opens.
TEST(NFSeWebServiceLegado, TheLotsOpeningAndClosingTexts) {
  struct Caso {
    const char* provedor;
    TLayOutNFSe layout;
    const char* abre;
    const char* fecha;
  };
  const Caso casos[] = {
      {"Betha", LayNfseRecepcaoLote, "<G xmlns=\"urn:x\">", "</G>"},
      {"SimplISS", LayNfseRecepcaoLote, "<G>", "</G>"},
      {"IPM", LayNfseRecepcaoLote, "", ""},
      {"Abaco", LayNfseConsultaLote, "<G>", "</G>"},  // Manaus
      {"Betha", LayNfseCancelaNfse, "", ""},
      {"DBSeller", LayNfseCancelaNfse, "<CancelarNfse><G xmlns=\"urn:x\">", "</G></CancelarNfse>"},
      {"DBSeller", LayNfseConsultaNfseRps, "<ConsultarNfsePorRps><G xmlns=\"urn:x\">", "</G></ConsultarNfsePorRps>"},
      {"ISSNet", LayNfseCancelaNfse,
       "<p1:G xmlns:p1=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_cancelar_nfse_envio.xsd\" "
       "xmlns:tc=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\" "
       "xmlns:ts=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_simples.xsd\">",
       "</p1:G>"},
      {"Ginfes", LayNfseCancelaNfse,
       "<G xmlns=\"http://www.ginfes.com.br/servico_cancelar_nfse_envio\" xmlns:ns4=\"http://www.ginfes.com.br/tipos\">",
       "</G>"},
      {"Betha", LayNfseSubstituiNfse, "<G xmlns=\"urn:x\"><SubstituicaoNfse>", "</SubstituicaoNfse></G>"},
      {"Betha", LayNfseAbrirSessao, "", ""},
      {"IPM", LayNfseConsultaURL, "<G xmlns=\"urn:x\">", "</G>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.provedor) + " " + std::to_string(c.layout));
    Servico s(c.provedor, "[XML]\nNameSpace=urn:x\n");
    s.g().UserWeb = "u";
    s.g().SenhaWeb = "p";
    s.Preparar(c.layout, "x.xsd");
    // Overwrites what Preparar worked out, so the expected texts depend on DefinirTagsLote and not
    // on how the namespace was built.
    s.ws.NameSpaceDad = " xmlns=\"urn:x\"";
    s.ws.TagGrupo = "G";
    s.ws.DefinirTagsLote();
    EXPECT_EQ(s.ws.TagI, c.abre);
    EXPECT_EQ(s.ws.TagF, c.fecha);
  }
}

// The same note goes in twice. IncluirRps drops the XML declaration and the Signature,
// IncluirRpsAssinado drops the declaration but keeps the Signature, and both append to vNotas.
TEST(NFSeWebServiceLegado, RpsEnterTheLotInTheProvidersForm) {
  const std::string v2 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps><InfDeclaracaoPrestacaoServico Id=\"a\"><x/>"
      "</InfDeclaracaoPrestacaoServico><Signature>s</Signature></Rps>";
  Servico s("Betha", "[XML]\nVersaoXML=2.00\n");
  s.Preparar();
  s.ws.IncluirRps(v2);
  s.ws.IncluirRpsAssinado(v2);
  EXPECT_EQ(s.ws.vNotas,
            "<Rps><InfDeclaracaoPrestacaoServico Id=\"a\"><x/></InfDeclaracaoPrestacaoServico></Rps>"
            "<Rps><InfDeclaracaoPrestacaoServico Id=\"a\"><x/></InfDeclaracaoPrestacaoServico><Signature>s</Signature>"
            "</Rps>");

  // Version 1.00 has InfRps as the inner element, here with the prefix from Prefixo4, which must
  // be kept on both tags.
  Servico v1("Ginfes", "[Geral]\nPrefixo4=tipos\n[XML]\nVersaoXML=1.00\n");
  v1.Preparar();
  v1.ws.IncluirRps("<tipos:Rps><tipos:InfRps id=\"1\"><n/></tipos:InfRps></tipos:Rps>");
  EXPECT_EQ(v1.ws.vNotas, "<tipos:Rps><tipos:InfRps id=\"1\"><n/></tipos:InfRps></tipos:Rps>");
  // Preparing again empties the collected notes, so a second run does not send those of the first.
  v1.ws.PrepararDadosMsg(false);
  EXPECT_EQ(v1.ws.vNotas, "");
}

TEST(NFSeWebServiceLegado, WhereTheLotSignatureGoes) {
  Servico s("Betha", "[Geral]\nIdentificador=Id\nPrefixo3=ns3\n[Assinar]\nRPS=1\n[XML]\nNameSpace=urn:x\n");
  s.Preparar(LayNfseConsultaLote);
  s.ws.DefinirNoAssinatura("ns3:ConsultarLoteRpsEnvio");
  // A fragment, not a whole attribute: it begins with a blank and its quote is still open.
  EXPECT_EQ(s.ws.xIdSignature, " Id=\"consultar");
  EXPECT_EQ(s.ws.xSignatureNode, "");
  s.ws.Layout = LayNfseCancelaNfse;
  s.ws.DefinirNoAssinatura("ns3:CancelarNfseEnvio");
  // The three texts are joined so that one comparison proves each of them empty; the Id text of
  // the query above must not remain.
  EXPECT_EQ(s.ws.xIdSignature + s.ws.xSignatureNode + s.ws.xDSIGNSLote, "");

  s.ws.Layout = LayNfseRecepcaoLote;
  s.ws.DadosMsg = "<ns3:EnviarLoteRpsEnvio xmlns:ns3=\"urn:x\"><LoteRps/></ns3:EnviarLoteRpsEnvio>";
  s.ws.DefinirNoAssinatura("ns3:EnviarLoteRpsEnvio");
  EXPECT_EQ(s.ws.xSignatureNode, ".//ns3:EnviarLoteRpsEnvio/ds:Signature");
  EXPECT_EQ(s.ws.xDSIGNSLote, "xmlns:ns3=\"urn:x\"");
  s.ws.URI = "7";
  s.ws.DefinirNoAssinatura("ns3:EnviarLoteRpsEnvio");  // Betha keeps no lot reference
  EXPECT_EQ(s.ws.xSignatureNode, "");

  // With false the declaration is removed and with true it is put in front, so the two calls take
  // the text there and back.
  s.ws.DadosMsg = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>");
  s.ws.AjustarDeclaracaoXML(false);
  EXPECT_EQ(s.ws.DadosMsg, "<a/>");
  s.ws.AjustarDeclaracaoXML(true);
  EXPECT_EQ(s.ws.DadosMsg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>");
}

// The lot sending of the operations: the generator writes the lot around the notes' RPS.
class LoteGerado : public LoteDeTeste {
 public:
  using LoteDeTeste::LoteDeTeste;

 protected:
  // Same order as in the parent class, but the generator writes the lot. DefinirTagsLote must come
  // before TagI and TagF are read, and the notes must be collected before vNotas is handed over.
  void DefinirDadosMsg() override {
    const TParamEnvelope& e = Geral().ConfigEnvelope().Recepcionar;
    CabecalhoStr = e.CabecalhoStr;
    DadosStr = e.DadosStr;
    TagGrupo = e.TagGrupo;
    xsdServico = Geral().ConfigSchemas().ServicoEnviar;
    PrepararDadosMsg(e.IncluiEncodingCab);
    TNFSeG g;
    if (!Prefixo3.empty()) TagGrupo = Prefixo3 + TagGrupo;
    TNotasFiscais& notas = Componente().NotasFiscais();
    // Reads the notes' finished XML, so NotasFiscais().Assinar has to run before Executar.
    for (std::size_t i = 0; i < notas.Count(); ++i) IncluirRps(notas.Items(i).XMLOriginal);
    DefinirTagsLote();
    ConfigurarGerador(g);
    g.NumeroLote = lote;
    // Becomes QuantidadeRps in the lot, so it must match the number of RPS placed in Notas.
    g.QtdeNotas = static_cast<int>(notas.Count());
    g.Notas = vNotas;
    DadosMsg = TagI + g.Gera_DadosMsgEnviarLote() + TagF;
    DadosEnvelope = e.Envelope;
    AjustarDeclaracaoXML(e.IncluiEncodingDados);
  }
};

// Two notes as a shop fills them.
void Notas(TRUDaNFSe& comp) {
  // Two numbers let a test check both the count and that the second note, 22, reached the lot.
  for (const char* numero : {"21", "22"}) {
    TNFSe& n = comp.NotasFiscais().Add().NFSe();
    n.IdentificacaoRps.Numero = numero;
    n.IdentificacaoRps.Serie = "UN";
    n.IdentificacaoRps.Tipo = trRPS;
    n.DataEmissao = rtl::DateTime{{2024, 3, 5}, {10, 0, 0, 0}};
    n.OptanteSimplesNacional = snNao;
    n.IncentivadorCultural = snNao;
    n.Prestador.Cnpj = "11222333000181";
    n.Prestador.InscricaoMunicipal = "123";
    auto& s = n.Servico;
    s.Valores.ValorServicos = rtl::Decimal::fromInt(100);
    // Agrees with the lines around it: 2 percent of 100 is 2.
    s.Valores.ValorIss = rtl::Decimal::fromInt(2);
    s.Valores.Aliquota = 2;
    s.Valores.IssRetido = stNormal;
    s.ItemListaServico = "14.01";
    s.CodigoTributacaoMunicipio = "14.01";
    s.Discriminacao = "Conserto de impressora";
    s.CodigoMunicipio = "4205902";
    s.ExigibilidadeISS = exiExigivel;
    s.MunicipioIncidencia = 4205902;
    n.Tomador.IdentificacaoTomador.CpfCnpj = "12345678909";
    n.Tomador.RazaoSocial = "CLIENTE";
  }
}

// One provider per layout version, 2.02 and 1.00, because the two produce different RPS elements
// and have their own XSD. The envelope is just %DadosMsg%, so what is sent is the lot itself and
// can be validated directly.
TEST(NFSeWebServiceLegado, ALotOfTwoRpsIsAcceptedByTheSchemaOfItsVersion) {
  struct Caso {
    const char* provedor;
    const char* arquivo;
    const char* schema;
  };
  const Caso casos[] = {
      {"Bethav2",
       "[Geral]\nIdentificador=Id\n[XML]\nVersaoXML=2.00\nVersaoDados=2.02\n"
       "NameSpace=http://www.abrasf.org.br/nfse.xsd\n[Schemas]\nServicoEnviar=nfse_v2-02.xsd\n",
       "abrasf/v2.02/nfse_v2-02.xsd"},
      {"BHISS",
       "[Geral]\nIdentificador=Id\n[XML]\nVersaoXML=1.00\nVersaoDados=1.00\n"
       "NameSpace=http://www.abrasf.org.br/nfse.xsd\n[Schemas]\nServicoEnviar=nfse.xsd\n",
       "BHISS/nfse.xsd"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.provedor);
    Servico s(c.provedor, std::string(kURLs) + c.arquivo + "[Recepcionar]\nTexto1=%DadosMsg%\n");
    // A second service on the fixture's component: s.ws stays unused, while the handlers of s.comp
    // still record this one's call.
    LoteGerado ws(s.comp);
    Notas(s.comp);
    // False leaves the notes unsigned; the run gives them the XMLOriginal that the lot is made
    // from.
    s.comp.NotasFiscais().Assinar(false);
    ASSERT_TRUE(ws.Executar());
    std::string lote = s.chamadas.at(0).dados;
    lote.erase(0, lote.find("?>") + 2);
    EXPECT_NE(lote.find("<QuantidadeRps>2</QuantidadeRps>"), std::string::npos) << lote;
    fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + c.schema);
    std::string erros;
    EXPECT_TRUE(schema.Validar(lote, erros)) << erros << "\n" << lote;
    EXPECT_NE(lote.find("<Numero>22</Numero>"), std::string::npos) << lote;
  }
}

// The lot signed where the base says, over RPS signed each.
class LoteAssinado : public LoteGerado {
 public:
  using LoteGerado::LoteGerado;

 protected:
  // Lets the parent build the unsigned lot first, for the prefixed TagGrupo, TagI, TagF and the
  // envelope that it leaves set, and then writes the lot again from the signed RPS. The prefix is
  // not added a second time, since TagGrupo already has it.
  void DefinirDadosMsg() override {
    TNotasFiscais& notas = Componente().NotasFiscais();
    std::vector<std::string> assinados;
    for (std::size_t i = 0; i < notas.Count(); ++i) assinados.push_back(notas.Items(i).XMLAssinado);
    LoteGerado::DefinirDadosMsg();
    // The RPS enter signed.
    vNotas.clear();
    // vNotas has just been emptied because the parent put the two unsigned RPS in it; without that
    // the lot would hold four while QtdeNotas says 2.
    for (const std::string& x : assinados) IncluirRpsAssinado(x);
    TNFSeG g;
    ConfigurarGerador(g);
    g.NumeroLote = lote;
    g.QtdeNotas = static_cast<int>(assinados.size());
    g.Notas = vNotas;
    DadosMsg = TagI + g.Gera_DadosMsgEnviarLote() + TagF;
    // Called once DadosMsg holds the final lot, and before AssinarLote, which needs the
    // xIdSignature set here.
    DefinirNoAssinatura(TagGrupo);
    EXPECT_EQ(xSignatureNode, ".//ds1:EnviarLoteRpsEnvio/ds:Signature");
    EXPECT_EQ(xDSIGNSLote, "xmlns:ds1=\"http://www.abrasf.org.br/nfse.xsd\"");
    // The system's signer places its own template at the end of the lot element.
    DadosMsg = notas.AssinarLote(DadosMsg, TagGrupo, "LoteRps", Geral().ConfigAssinar().Lote, "", "", xIdSignature);
    // Can follow the signing because an XML declaration is not part of the canonical form that a
    // signature covers.
    AjustarDeclaracaoXML(false);
  }
};

// Checks the result twice with code outside the signer: the XSD for the structure and xmlsec1 for
// the signatures. A last run on a changed lot shows that the verification can fail.
TEST(NFSeWebServiceLegado, ASignedLotOfSignedRpsPassesItsSchemaAndAnOutsideVerifier) {
  static fiscal_teste::CertificadosTeste certificados;
  Servico s("Bethav2", std::string(kURLs) +
                           "[Geral]\nIdentificador=Id\n[Assinar]\nRPS=1\nLote=1\nURI=1\n"
                           "[XML]\nVersaoXML=2.00\nVersaoDados=2.02\nNameSpace=http://www.abrasf.org.br/nfse.xsd\n"
                           "[Schemas]\nServicoEnviar=nfse_v2-02.xsd\n[Recepcionar]\nTexto1=%DadosMsg%\n");
  fiscal::TDFeSSL& ssl = s.comp.SSL();
  // The libraries, the PFX file and its password must be set before Assinar(true), which signs
  // each RPS with that key.
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  ssl.setSSLXmlSignLib(fiscal::xsLibXml2);
  ssl.setArquivoPFX(certificados.pfx);
  ssl.setSenha(certificados.senha);
  Notas(s.comp);
  s.comp.NotasFiscais().Assinar(true);
  LoteAssinado ws(s.comp);
  ASSERT_TRUE(ws.Executar());
  std::string lote = s.chamadas.at(0).dados;
  if (lote.rfind("<?xml", 0) == 0) lote.erase(0, lote.find("?>") + 2);
  EXPECT_NE(lote.find("<Numero>22</Numero>"), std::string::npos) << lote;
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.02/nfse_v2-02.xsd"));
  std::string erros;
  EXPECT_TRUE(schema.Validar(lote, erros)) << erros << "\n" << lote;
  const fs::path arquivo = s.dir / "lote.xml";
  testing_support::writeFile(arquivo, lote);
  // Without a DTD xmlsec1 does not know which attributes are Ids, so both signed elements are
  // named here with their namespace; otherwise the references to them could not be resolved.
  const std::string xmlsec = "xmlsec1 --verify --pubkey-cert-pem " + certificados.clienteCert +
                             " --id-attr:Id http://www.abrasf.org.br/nfse.xsd:LoteRps "
                             "--id-attr:Id http://www.abrasf.org.br/nfse.xsd:InfDeclaracaoPrestacaoServico ";
  // The lot's signature closes the lot element; the first RPS's comes first in the text.
  const std::string verificar = xmlsec + "--node-xpath \"/*/*[local-name()='Signature']\" " + arquivo.string();
  EXPECT_TRUE(fiscal_teste::Executar(verificar)) << lote;
  // Without a node path xmlsec1 takes the first Signature in the text, which belongs to the first
  // RPS.
  EXPECT_TRUE(fiscal_teste::Executar(xmlsec + arquivo.string()));
  std::string alterado = lote;
  // "<NumeroLote>12<" has 15 characters and so does its replacement, so the rest of the text stays
  // as it was. The number lies inside the signed LoteRps, so its digest no longer matches. The
  // file is overwritten under the same name, which lets the same command check the changed lot.
  alterado.replace(alterado.find("<NumeroLote>12<"), 15, "<NumeroLote>13<");
  testing_support::writeFile(arquivo, alterado);
  EXPECT_FALSE(fiscal_teste::Executar(verificar));
}

}  // namespace
}  // namespace nfse::legado
