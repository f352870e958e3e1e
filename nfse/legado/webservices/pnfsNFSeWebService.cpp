/*
 * Prepares a municipal invoice web-service call for many providers, from the configured namespaces
 * and credentials to the finished request text. State passes between the steps through member
 * fields: PrepararDadosMsg resets them and works out version, prefixes and namespaces, and the
 * tag, RPS and generator steps build on those values. DefinirNoAssinatura reads the data message
 * itself, so it needs DadosMsg filled, and MontarEnvelopeSoap joins header, message and
 * credentials into the final request. Provider differences are kept as lists and branches inside
 * each step, where a later test often overrides an earlier one. Failed checks go through
 * LancarErro, which does not return to its caller, and Executar turns an error already handled
 * into a false result.
 */
#include "nfse/legado/webservices/pnfsNFSeWebService.h"

#include <cstdio>
#include <initializer_list>

#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/webservices/pnfsRetornoWS.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

namespace {

// Published namespaces, and the providers' own as their schemas declare them.
const char* const kXSI = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXSD = "http://www.w3.org/2001/XMLSchema";
const char* const kDSIG = "http://www.w3.org/2000/09/xmldsig#";
const char* const kSoapEnc = "http://schemas.xmlsoap.org/soap/encoding/";
const char* const kABRASF1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
const char* const kABRASF2 = "http://www.abrasf.org.br/nfse.xsd";
const char* const kGinfesCanc = "http://www.ginfes.com.br/servico_cancelar_nfse_envio";
const char* const kGinfesTipos = "http://www.ginfes.com.br/tipos";
const char* const kISSNetCanc = "http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_cancelar_nfse_envio.xsd";
const char* const kISSNetTC = "http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd";
const char* const kISSNetTS = "http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_simples.xsd";
// Used both to add the declaration and to find and remove it, so a declaration written with other
// quotes, case or spacing is not recognised by the removals.
const char* const kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char Q = '"';

// Thrown when the log handler took an error: the call ends all the same.
struct ErroTratado {};

void Trocar(std::string& texto, const std::string& de, const std::string& para) {
  // An empty search text matches at every position, so without this exit the loop would insert
  // forever.
  if (de.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again and the loop ends.
  for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
    texto.replace(p, de.size(), para);
}

bool Um(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (TnfseProvedor x : lista)
    if (x == p) return true;
  return false;
}

// Changes angle brackets and leaves ampersands alone, so a second pass over the same text alters
// nothing: "<a>" becomes "&lt;a&gt;" and then stays so.
std::string Escapar(std::string s) {
  Trocar(s, "<", "&lt;");
  Trocar(s, ">", "&gt;");
  return s;
}

// The text after the first `a` up to the first `b` after it; empty when either is missing.
std::string Entre(const std::string& xml, const std::string& a, const std::string& b) {
  const auto i = xml.find(a);
  if (i == std::string::npos) return "";
  // The start marker is not part of the result, which is why the callers write it again in front
  // of what they get back.
  const auto ini = i + a.size();
  const auto f = xml.find(b, ini);
  if (f == std::string::npos) return "";
  return xml.substr(ini, f - ini);
}

// Drops the last character of the prefix, so the prefix must already end in a colon: "ns3:" gives
// xmlns:ns3=" and an empty one gives the default xmlns=". The quote stays open for the caller to
// add the address and close it.
std::string Abertura(const std::string& prefixo) {
  if (prefixo.empty()) return "xmlns=\"";
  return "xmlns:" + prefixo.substr(0, prefixo.size() - 1) + "=\"";
}

// Makes the form the other code counts on: "ns3" and "ns3:" both give "ns3:", while an empty
// prefix stays empty and does not turn into a lone colon.
std::string ComDoisPontos(const std::string& p) { return p.empty() || p.back() == ':' ? p : p + ":"; }

}  // namespace

bool ProvedorEm(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (TnfseProvedor x : lista)
    if (x == p) return true;
  return false;
}

// Must run before the tags and the envelope are built: TagGrupo names the group in
// DefinirTagsLote, and the two Str flags decide in MontarEnvelopeSoap whether header and data are
// escaped.
void TNFSeWebService::CopiarEnvelope(const TParamEnvelope& e) {
  CabecalhoStr = e.CabecalhoStr;
  DadosStr = e.DadosStr;
  TagGrupo = e.TagGrupo;
  TagElemento = e.TagElemento;
  DocElemento = e.DocElemento;
  InfElemento = e.InfElemento;
}

std::string TNFSeWebService::ExtrairRetorno(const std::string& grupoOperacao) {
  TOpcoesRetornoWS o;
  o.Remover = Geral().ConfigRemover();
  o.Provedor = Provedor;
  o.RetirarAcentos = Geral().RetirarAcentos;
  return ExtrairRetornoWS(RetornoWS, Geral().ConfigGrupoMsgRet().GrupoMsg, grupoOperacao, o);
}

// Sends the RPS of these providers to IncluirUnico in both the signed and the unsigned path.
// proGiap is not listed here; the signed path adds it by its own test.
bool LoteDeUmRps(TnfseProvedor p) { return p == proIPM || p == proSMARAPD; }

TNFSeWebService::TNFSeWebService(TRUDaNFSe& owner) : fiscal::TDFeWebService(&owner), comp_(owner) {}

// Catches the handled-error signal and nothing else, so other exceptions still reach the caller.
bool TNFSeWebService::Executar() {
  try {
    return fiscal::TDFeWebService::Executar();
  } catch (const ErroTratado&) {
    return false;
  }
}

// The base reports the error first. Should it return, the throw still stops the call, so code
// after a failed check may rely on the checked value being there.
void TNFSeWebService::LancarErro(const std::string& msg, const std::exception* e) {
  fiscal::TDFeWebService::LancarErro(msg, e);
  throw ErroTratado{};
}

// The base masks first and the general configuration then masks its result, so both sets of rules
// apply to the same text.
std::string TNFSeWebService::SemSegredos(const std::string& texto) {
  return Geral().Mascarar(fiscal::TDFeWebService::SemSegredos(texto));
}

bool TNFSeWebService::Homologacao() { return Conf().WebServices().Ambiente == fiscal::taHomologacao; }

// The provider is read before the base preparation, so steps run from there already see the right
// one. The content type follows the SOAP version: empty gives application/xml, "1.2" gives
// application/soap+xml, and other values give text/xml. MontarEnvelopeSoap may still replace it.
void TNFSeWebService::PrepararServico() {
  Provedor = Geral().Provedor();
  fiscal::TDFeWebService::PrepararServico();
  const std::string& soap = Geral().ConfigGeral().VersaoSoap;
  MimeType = soap.empty() ? "application/xml" : soap == "1.2" ? "application/soap+xml" : "text/xml";
  comp_.SSL().UseCertificateHTTP = Geral().ConfigGeral().UseCertificateHTTP;
  if (Provedor == proIPM || Provedor == proGiap) AuthorizationHeader = Geral().Emitente.WebChaveAcesso;
  comp_.SetStatus(Status);
}

void TNFSeWebService::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  double versao = 0;
  comp_.LerServicoDeParams(Layout, versao, URL);
  char buf[32];
  // Writes the version with two decimals from whole numbers, so no locale decimal sign can slip
  // in. Adding 0.5 rounds to the nearest hundredth: 2.03 times 100 may land just under 203, but
  // 203.5 truncates to 203, the remainder is 3 and the text is "2.03".
  std::snprintf(buf, sizeof buf, "%d.%02d", static_cast<int>(versao), static_cast<int>(versao * 100 + 0.5) % 100);
  VersaoServico = buf;
}

// Fills the placeholders of SoapAction in place, so the field must already hold its template. The
// address placeholder goes first, which lets an %Ambiente% inside the inserted address be filled
// too for the Actcon family.
void TNFSeWebService::DefinirServicoEAction() {
  const bool hom = Homologacao();
  Trocar(SoapAction, "%NomeURL_HP%", hom ? Geral().xNomeURL_H() : Geral().xNomeURL_P());
  if (Provedor == proActcon) Trocar(SoapAction, "%Ambiente%", hom ? "homologacao" : "nfseserv");
  if (Provedor == proActconv202 || Provedor == proActconv204)
    Trocar(SoapAction, "%Ambiente%",
           hom ? "homologacao" : Geral().CodigoMunicipio() == 3167202 ? "nfse" : "nfseserv");
}

// Makes one of three request forms: multipart form data for proIPM, a JSON object for proCenti,
// and for the others the envelope template with its placeholders filled. DadosMsg, CabMsg and
// DadosSenha must be final by now, because they are copied in.
void TNFSeWebService::MontarEnvelopeSoap() {
  std::string env = DadosEnvelope;
  TGeralConfNFSe& g = Geral();
  if (Provedor == proIPM) {
    char hex[16];
    // The random part is padded to eight hex digits, so 255 gives "000000FF_Synapse_boundary". The
    // same text must appear in the content type and, after two dashes, before each part; the
    // closing one has two more dashes at its end.
    std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(fiscal::NumeroAleatorio(2147483647)));
    const std::string b = std::string(hex) + "_Synapse_boundary";
    // The issuer's own login wins and the general one is the fallback. Trimming first makes a
    // value of blanks count as missing.
    std::string usuario = rtl::Trim(g.Emitente.WebUser);
    if (usuario.empty()) usuario = rtl::Trim(g.UserWeb);
    std::string senha = rtl::Trim(g.Emitente.WebSenha);
    if (senha.empty()) senha = rtl::Trim(g.SenhaWeb);
    if (usuario.empty())
      LancarErro("O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja informada.");
    if (senha.empty())
      LancarErro("O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebSenha seja informada.");
    const std::string arquivo = PrefixoArquivo() + "-" + ArqEnv + ".xml";
    const std::string crlf = "\r\n";
    env += "--" + b + crlf + "Content-Disposition: form-data; name=\"login\"" + crlf + crlf + usuario + crlf + "--" +
           b + crlf + "Content-Disposition: form-data; name=\"senha\"" + crlf + crlf + senha + crlf + "--" + b +
           crlf + "Content-Disposition: form-data; name=\"f1\"; filename=\"" + arquivo + "\"" + crlf +
           "Content-Type: text/xml" + crlf + crlf + DadosMsg + crlf + "--" + b + "--" + crlf;
    // Replaces the type chosen in PrepararServico, since the receiver can split the parts only if
    // it is told the boundary.
    MimeType = "multipart/form-data; boundary=\"" + b + "\"";
  } else {
    const std::string ns = Homologacao() ? g.ConfigNameSpace().Homologacao : g.ConfigNameSpace().Producao;
    // Done before the header is escaped, so tags inside the credentials are escaped together with
    // the rest of the header.
    if (Provedor == proSafeWeb || Provedor == proTcheInfov2) Trocar(CabMsg, "%SenhaMsg%", DadosSenha);
    // The copy is escaped before its other placeholders are filled, so namespace and version
    // values go in exactly as configured.
    std::string cab = CabecalhoStr ? Escapar(CabMsg) : CabMsg;
    Trocar(cab, "%NameSpace%", ns);
    Trocar(cab, "%NameSpaceXML%", NameSpace);
    Trocar(cab, "%VersaoAtrib%", g.ConfigXML().VersaoAtrib);
    Trocar(cab, "%VersaoDados%", g.ConfigXML().VersaoDados);
    std::string dados = DadosStr ? Escapar(DadosMsg) : DadosMsg;
    // Guarantees escaped data for this cancellation whatever DadosStr says. When the line above
    // has already escaped it, no angle brackets are left and this pass changes nothing.
    if (Provedor == proGINFES && Layout == LayNfseCancelaNfse) dados = Escapar(dados);
    // Takes out the default namespace declaration alone; a prefixed one, such as xmlns:ns3, does
    // not match the searched text and stays.
    if (Provedor == proPronim) Trocar(dados, std::string(" xmlns=\"") + kABRASF1 + "\"", "");
    if (Provedor == proPronimv2) Trocar(dados, std::string(" xmlns=\"") + kABRASF2 + "\"", "");
    Trocar(env, "%SenhaMsg%", DadosSenha);
    Trocar(env, "%NameSpace%", ns);
    // Header and data go in after the password and namespace placeholders are done, so those two
    // are not looked for inside them. The municipal registration comes last and is therefore
    // filled in the header and data as well.
    Trocar(env, "%CabMsg%", cab);
    Trocar(env, "%DadosMsg%", dados);
    Trocar(env, "%inscricaoMunicipal%", g.Emitente.InscMun);
  }
  // Runs on the whole envelope and matches the start of a name, so opening and closing tags change
  // together: "dsf:enviarX" becomes "dsf:testeEnviarX".
  if (Provedor == proIssDSF && Homologacao()) Trocar(env, "dsf:enviar", "dsf:testeEnviar");
  EnvelopeSoap = env;
  if (Provedor == proCenti) {
    // Starts again from the raw message and discards the envelope built above. XML accepts single
    // quotes around attributes, so swapping the double ones keeps them from ending the JSON
    // string, and line breaks are dropped because a JSON string cannot hold them raw.
    std::string xml = DadosMsg;
    Trocar(xml, "\"", "'");
    Trocar(xml, "\n", "");
    Trocar(xml, "\r", "");
    MimeType = "application/json";
    EnvelopeSoap = "{\"xml\": \"" + xml + "\", \"usuario\": \"" + g.UserWeb + "\", \"senha\": \"" + g.SenhaWeb + "\"}";
  }
}

void TNFSeWebService::EncerrarServico() { comp_.SetStatus(stNFSeIdle); }

std::string TNFSeWebService::GerarVersaoDadosSoap() {
  // A version already set by DefinirURL is kept; the parameters are read here just when none is
  // there yet.
  if (VersaoServico.empty()) VersaoServico = comp_.LerVersaoDeParams(Layout);
  return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

// ---- the data message ------------------------------------------------------------------

void TNFSeWebService::PrepararDadosMsg(bool incluiEncodingCab) {
  // Clears what an earlier call on the same object left behind. Without this, old RPS would enter
  // the new lot and IncluirUnico would refuse the first RPS of a later call.
  vNotas.clear();
  rpsNoLote_ = 0;
  URI.clear();
  URISig.clear();
  URIRef.clear();
  TGeralConfNFSe& g = Geral();
  const bool hom = Homologacao();
  Conf().WebServices().QuebradeLinha = g.ConfigGeral().QuebradeLinha;
  NameSpace = g.ConfigXML().NameSpace;
  if (Provedor == proActcon || Provedor == proActconv202)
    Trocar(NameSpace, "%Ambiente%", hom ? "homologacao" : "nfseserv");
  if (NameSpace.find("%NomeURL_HP%") != std::string::npos) {
    if (hom) {
      Trocar(NameSpace, "%NomeURL_HP%", g.xNomeURL_H());
      // These providers also carry the environment as a fixed piece of the address, so the test
      // environment has to swap it after the host name is filled in. For municipality 3167202 it
      // is the start of the host, "//nfse.x" becoming "//homologacao.x"; for others it is the path
      // segment "/nfseserv/".
      if (Um(Provedor, {proActcon, proActconv202, proActconv204})) {
        if (g.CodigoMunicipio() == 3167202)
          Trocar(NameSpace, "//nfse", "//homologacao");
        else
          Trocar(NameSpace, "/nfseserv/", "/homologacao/");
      }
    } else {
      Trocar(NameSpace, "%NomeURL_HP%", g.xNomeURL_P());
    }
  }
  VersaoXML = g.ConfigXML().VersaoXML;
  bool ok = false;
  VersaoNFSe = StrToVersaoNFSe(ok, VersaoXML);
  DefTipos = g.ConfigSchemas().DefTipos;
  Cabecalho = g.ConfigSchemas().Cabecalho;
  // The prefixes get their colon here, before Abertura cuts it off again and before the tag and
  // RPS methods paste them in front of element names.
  Prefixo2 = ComDoisPontos(g.ConfigGeral().Prefixo2);
  Prefixo3 = ComDoisPontos(g.ConfigGeral().Prefixo3);
  Prefixo4 = ComDoisPontos(g.ConfigGeral().Prefixo4);
  CabMsg = g.ConfigEnvelope().CabecalhoMsg;
  const std::string x2 = Abertura(Prefixo2), x3 = Abertura(Prefixo3), x4 = Abertura(Prefixo4);
  if (incluiEncodingCab) CabMsg = kDeclaracao + CabMsg;
  // Keeps a single slash between namespace and schema name. It also serves as a test further down:
  // "/" there means the namespace had no slash at its end.
  Separador = !NameSpace.empty() && NameSpace.back() == '/' ? "" : "/";
  // Ends with the bracket that closes the header's opening tag, so with no header schema it is
  // that bracket alone.
  NameSpaceCab = Cabecalho.empty() ? ">" : " " + x2 + NameSpace + Separador + Cabecalho + Q + ">";
  fiscal::TDFeSSL& ssl = comp_.SSL();
  // A starting value: the default branch below may extend it with the schema name or empty it.
  ssl.NameSpaceURI = NameSpace;

  const std::string& ns = NameSpace;
  const std::string& sep = Separador;
  const std::string& xsds = xsdServico;
  // Stays empty when the service has no schema name, unless the types schema adds its own
  // declaration further down.
  NameSpaceDad.clear();
  if (!xsds.empty()) {
    switch (Provedor) {
      case proWebISS:
      case proWebISSv2:
      case proInfisc:
      case proInfiscv11:
      case proSMARAPD:
      case proGiap: NameSpaceDad = x3 + ns + Q; break;
      case proGovBR:
        NameSpaceDad = std::string("xmlns:ns2=\"") + kDSIG + "\" xmlns:ns3=\"" + kABRASF1 + "\"";
        break;
      case proEL:
        NameSpaceDad = "xmlns=\"" + ns + sep + xsds + "\" xmlns:xsi=\"" + kXSI + "\" xmlns:xsd=\"" + kXSD +
                       "\" xsi:schemaLocation=\"" + ns + sep + xsds + " " + xsds + " \"";
        break;
      case proSigep:
        NameSpaceDad = std::string("xsi:schemaLocation=\"") + kABRASF2 + " nfse-v2.xsd\" xmlns:xsi=\"" + kXSI +
                       "\" " + x3 + ns + "\" xmlns:ds=\"" + kDSIG + "\"";
        break;
      case proTiplanv2:
        NameSpaceDad = x3 + ns + "\" xmlns:xsd=\"" + kXSD + "\" xmlns:xsi=\"" + kXSI + "\"";
        break;
      case proWebFisco: NameSpaceDad = x3 + ns + "\" xmlns:enc=\"" + kSoapEnc + "\""; break;
      default:
        // A namespace without a final slash is declared whole. One that ends in a slash is a base
        // address and gets the schema name: "x/" with "envio.xsd" declares "x/envio.xsd", and the
        // SSL namespace must follow so that both name the same one.
        if (sep == "/") {
          NameSpaceDad = x3 + ns + Q;
        } else {
          NameSpaceDad = x3 + ns + xsds + Q;
          ssl.NameSpaceURI = ns + xsds;
        }
        if (g.CodigoMunicipio() == 1302603) ssl.NameSpaceURI.clear();
    }
  }
  if (!DefTipos.empty()) NameSpaceDad += " " + x4 + ns + sep + DefTipos + Q;
  // The leading blank lets the text be pasted straight after a tag name, as DefinirTagsLote does.
  if (!NameSpaceDad.empty()) NameSpaceDad = " " + NameSpaceDad;
  DadosSenha = SubstituirParametrosSenha(g.ConfigGeral().DadosSenha);
}

// Works on its own copy of the template and returns it filled. Providers outside the lists below
// may lack a user or password; their placeholder then becomes empty text instead of an error.
std::string TNFSeWebService::SubstituirParametrosSenha(std::string texto) {
  TGeralConfNFSe& g = Geral();
  auto falta = [&](const char* prop) {
    LancarErro("O provedor " + g.xProvedor() + " necessita que a propriedade: Configuracoes.Geral.Emitente." + prop +
               " seja informada.");
  };
  std::string usuario = rtl::Trim(g.Emitente.WebUser);
  if (usuario.empty()) usuario = rtl::Trim(g.UserWeb);
  std::string senha = rtl::Trim(g.Emitente.WebSenha);
  if (senha.empty()) senha = rtl::Trim(g.SenhaWeb);
  if (usuario.empty() && Um(Provedor, {proSimplISS, proSaatri, proFiorilli, proEL, proNFSeBrasil, proCONAM,
                                       proSMARAPD, proSafeWeb, proIPM}))
    falta("WebUser");
  Trocar(texto, "%Usuario%", usuario);
  if (senha.empty() && Um(Provedor, {proSimplISS, proSaatri, proFiorilli, proEL, proCONAM, proSMARAPD, proIPM}))
    falta("WebSenha");
  // The form of the password depends on the provider: escaped as XML text, sent as the Base64 of
  // its SHA-1, or placed unchanged.
  if (Provedor == proSimplISS || Provedor == proIPM)
    Trocar(texto, "%Senha%", fiscal::EscaparTextoXML(senha));
  else if (Provedor == proSMARAPD)
    Trocar(texto, "%Senha%", fiscal::Base64Encode(fiscal::SHA1(senha)));
  else
    Trocar(texto, "%Senha%", senha);
  if (Provedor == proDataSmart)
    Trocar(texto, "%Municipio%", Homologacao() ? g.Banco_H() : g.Banco_P());
  else
    Trocar(texto, "%Municipio%", std::to_string(g.CodigoMunicipio()));
  if (g.Emitente.WebChaveAcesso.empty() && Provedor == proNFSeBrasil) falta("WebChaveAcesso");
  Trocar(texto, "%WebChaveAcesso%", g.Emitente.WebChaveAcesso);
  // The configured extra parameters come last, so the fixed names above win: an extra one called
  // "Usuario" finds no placeholder left, while "X" fills "%X%".
  for (const auto& p : g.Emitente.DadosSenhaParams) Trocar(texto, "%" + p.Param + "%", p.Conteudo);
  return texto;
}

// Run it after PrepararDadosMsg, whose version, prefixes and NameSpaceDad are copied here. IdCanc
// takes the value URI has at this moment, so a URI set later does not reach the generator.
void TNFSeWebService::ConfigurarGerador(TNFSeG& gd) {
  TGeralConfNFSe& g = Geral();
  auto falta = [&](const char* prop) {
    LancarErro("O provedor " + g.xProvedor() + " necessita que a propriedade: Configuracoes.Geral.Emitente." + prop +
               " seja informada.");
  };
  gd.Provedor = Provedor;
  gd.VersaoNFSe = VersaoNFSe;
  gd.Prefixo3 = Prefixo3;
  gd.Prefixo4 = Prefixo4;
  gd.NameSpaceDad = NameSpaceDad;
  gd.VersaoXML = VersaoXML;
  gd.CodMunicipio = g.CodigoMunicipio();
  gd.Identificador = g.ConfigGeral().Identificador;
  gd.VersaoDados = g.ConfigXML().VersaoDados;
  gd.IdCanc = URI;
  gd.SetCNPJPrefeitura(g.CNPJPrefeitura);
  gd.SetCNPJ(g.Emitente.CNPJ);
  // Tests what the setter stored, not the configured text, so a CNPJ with no digits in it is
  // refused as missing.
  if (gd.CNPJ().empty()) LancarErro("O CNPJ não informado em: Configuracoes.Geral.Emitente.CNPJ");
  gd.IM = g.Emitente.InscMun;
  // The two Betha providers may go without a municipal registration; for the others an empty one
  // ends the call here.
  if (gd.IM.empty() && Provedor != proBetha && Provedor != proBethav2)
    LancarErro("A I.M. não informada em: Configuracoes.Geral.Emitente.InscMun");
  gd.RazaoSocial = g.Emitente.RazSocial;
  if (gd.RazaoSocial.empty()) LancarErro("A Razão Social não informada em: Configuracoes.Geral.Emitente.RazSocial");
  gd.UserWeb = rtl::Trim(g.Emitente.WebUser);
  if (gd.UserWeb.empty()) gd.UserWeb = rtl::Trim(g.UserWeb);
  if (gd.UserWeb.empty() && Provedor == proCONAM) falta("WebUser");
  gd.SenhaWeb = rtl::Trim(g.Emitente.WebSenha);
  if (gd.SenhaWeb.empty()) gd.SenhaWeb = rtl::Trim(g.SenhaWeb);
  if (gd.SenhaWeb.empty() && Um(Provedor, {proISSDigital, proEL, proCONAM})) falta("WebSenha");
  gd.FraseSecreta = rtl::Trim(g.Emitente.WebFraseSecr);
  if (gd.FraseSecreta.empty() && Provedor == proISSDigital) falta("WebFraseSecr");
  gd.ChaveAcessoPrefeitura = g.Emitente.WebChaveAcesso;
  if (gd.ChaveAcessoPrefeitura.empty() &&
      Um(Provedor, {proAgili, proGoverna, proAgiliv2, proCTA, proAsten, proGiap, proiiBrasilv2, proAEG}))
    falta("WebChaveAcesso");
  gd.Key = g.Key;
  gd.Auth = g.Auth;
  gd.RequestId = g.RequestId;
  gd.Resposta = g.Resposta;
}

// Chooses TagI and TagF, the text placed before and after the operation's content. The starting
// point is the group with its namespaces, and each layout then lists the providers that take the
// bare group, another opening or none at all.
void TNFSeWebService::DefinirTagsLote() {
  const std::string& G = TagGrupo;
  const std::string& nsd = NameSpaceDad;
  const std::string d = "<" + G + nsd + ">", a = "<" + G + ">", c = "</" + G + ">";
  const TnfseProvedor p = Provedor;
  const bool manaus = Geral().CodigoMunicipio() == 1302603;
  const std::string ab = manaus ? a : d;
  // Opens the group and adds a complete UnidadeGestora element inside it, so the plain group
  // closing still matches.
  const std::string ug = d + "<UnidadeGestora>" + fiscal::SomenteNumeros(Geral().CNPJPrefeitura) + "</UnidadeGestora>";
  const std::string id = "<" + G + nsd + " Id=\"consultar\">";
  std::string abre = d, fecha = c;
  // The second list wins over the first for a provider in both. Only the opening is changed, so
  // each case must clear the closing for the same providers, or a closing tag would remain without
  // its opening.
  auto regras = [&](std::initializer_list<TnfseProvedor> comA, std::initializer_list<TnfseProvedor> vazios) {
    if (Um(p, comA)) abre = a;
    if (Um(p, vazios)) abre.clear();
  };
  switch (Layout) {
    case LayNfseRecepcaoLote:
      regras({proSimplISS, proFISSLex, proEL, proCONAM, proGiap, proDSFv2},
             {proInfisc, proGoverna, proInfiscv11, proSMARAPD, proIPM, proAssessorPublico, proSigIss});
      // Stands after the lists because it sets the opening outright; the bare group is used for
      // municipality 1302603 and the namespaced one elsewhere.
      if (p == proAbaco) abre = ab;
      if (p == proSaatri) abre = "<" + G + nsd + " xmlns:xsi=\"" + kXSI + "\" xmlns:xsd=\"" + kXSD + "\">";
      if (p == proABase) abre = "<" + G + nsd + " xmlns:xsi=\"" + kXSI + "\">";
      if (Um(p, {proInfisc, proGoverna, proInfiscv11, proSMARAPD, proIPM, proAssessorPublico, proSigIss}))
        fecha.clear();
      break;
    case LayNfseConsultaLote:
    case LayNfseConsultaSitLoteRps: {
      // The lot query and the status query share this branch but not their lists: proGeisWeb takes
      // the bare group in the lot query, and the two Infisc providers take it in the status query.
      const bool lote = Layout == LayNfseConsultaLote;
      if (lote)
        regras({proSimplISS, proEL, proTinus, proGeisWeb, proDSFv2},
               {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico});
      else
        regras({proSimplISS, proEL, proInfisc, proTinus, proInfiscv11},
               {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico});
      if (p == proAbaco) abre = ab;
      if (lote && p == proAgili) abre = ug;
      if (p == proSJP) abre = id;
      if (Um(p, {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico})) fecha.clear();
      break;
    }
    case LayNfseConsultaNfseRps:
      regras({proSimplISS, proEL, proTinus, proDSFv2},
             {proFISSLex, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss});
      if (p == proAbaco) abre = ab;
      // The group is nested in one more element here, and the closing set below must end both, the
      // inner one first.
      if (p == proDBSeller) abre = "<ConsultarNfsePorRps>" + d;
      if (p == proSJP) abre = id;
      if (Um(p, {proFISSLex, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss})) fecha.clear();
      if (p == proDBSeller) fecha = c + "</ConsultarNfsePorRps>";
      break;
    case LayNfseConsultaNfse:
      regras({proSimplISS, proEL, proInfisc, proTinus, proSP, proInfiscv11, proNotaBlu, proGeisWeb, proDSFv2},
             {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss});
      if (p == proAbaco) abre = ab;
      if (p == proSJP) abre = id;
      if (Um(p, {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss})) fecha.clear();
      break;
    case LayNfseCancelaNfse:
      // A cancellation may need other declarations than the remaining operations. Three providers
      // get their own set, and the others reuse NameSpaceDad.
      NameSpaceCan.clear();
      if (p == proISSNet) {
        NameSpaceCan = std::string(" xmlns:p1=\"") + kISSNetCanc + "\" xmlns:tc=\"" + kISSNetTC + "\" xmlns:ts=\"" +
                       kISSNetTS + "\"";
        abre = "<p1:" + G + NameSpaceCan + ">";
      } else if (p == proGINFES) {
        NameSpaceCan = std::string(" xmlns=\"") + kGinfesCanc + "\" xmlns:ns4=\"" + kGinfesTipos + "\"";
        abre = "<" + G + NameSpaceCan + ">";
      } else if (p == proDSFSJC) {
        const std::string s1 = "http:/www.abrasf.org.br/nfse.xsd";
        NameSpaceCan = " xmlns=\"" + s1 + "\" xmlns:ns3=\"" + s1 + "\" xmlns:ns4=\"" + s1 + "\"";
        abre = "<" + G + NameSpaceCan + ">";
      } else {
        NameSpaceCan = nsd;
        abre = d;
      }
      regras({proSimplISS, proEL, proInfisc, proTinus, proCONAM, proPronimv2, proInfiscv11, proGeisWeb, proDSFv2},
             {proBetha, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss});
      if (p == proAbaco) abre = ab;
      if (p == proAgili) abre = ug;
      // Adds to the opening already chosen, so it has to follow the lists that may replace that
      // opening.
      if (p == proDBSeller) abre = "<CancelarNfse>" + abre;
      if (Um(p, {proBetha, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss})) fecha.clear();
      // The opening for this provider carries the p1 prefix, so the usual closing without it would
      // not match.
      if (p == proISSNet) fecha = "</p1:" + G + ">";
      if (p == proDBSeller) fecha = c + "</CancelarNfse>";
      break;
    case LayNfseGerar:
      regras({proSimplISS, proEgoverneISS, proTinus, proDSFv2},
             {proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss, proWebFisco, proLencois});
      if (Um(p, {proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss, proWebFisco, proLencois})) fecha.clear();
      break;
    case LayNfseRecepcaoLoteSincrono:
      regras({proDSFv2}, {proAssessorPublico});
      if (p == proAssessorPublico) fecha.clear();
      break;
    case LayNfseSubstituiNfse:
      // Two levels are opened by default, the group and SubstituicaoNfse. The two Agili providers
      // get the group level alone, which is why their closing is cut back to the group further
      // down.
      abre = d + "<" + Prefixo3 + "SubstituicaoNfse>";
      fecha = "</" + Prefixo3 + "SubstituicaoNfse>" + c;
      if (p == proAgili) abre = ug;
      if (p == proAgiliv2) abre = d;
      regras({proDSFv2}, {proSMARAPD, proIPM, proGiap, proAssessorPublico});
      if (p == proAgili || p == proAgiliv2) fecha = c;
      if (Um(p, {proSMARAPD, proIPM, proGiap, proAssessorPublico})) fecha.clear();
      break;
    case LayNfseAbrirSessao:
    case LayNfseFecharSessao:
      // Session messages get no wrapping here, so their content must bring its own root element.
      abre.clear();
      fecha.clear();
      break;
    // Keeps the starting pair, the group with its namespaces and its plain closing.
    case LayNfseConsultaURL: break;
  }
  TagI = abre;
  TagF = fecha;
}

// The counter goes up before the test, so the first RPS passes with 1 and the second fails with 2.
// PrepararDadosMsg sets it back to zero for the next message.
void TNFSeWebService::IncluirUnico(const std::string& rps) {
  // A lot of these providers carries one RPS: a second is refused rather than sent in
  // place of the first.
  if (++rpsNoLote_ > 1)
    LancarErro("O provedor " + Geral().xProvedor() + " aceita um único RPS por lote: informe um RPS por envio.");
  vNotas = rps;
}

// Cuts each RPS from its opening tag through the end of its signature and writes the closing tags
// again, which drops the XML declaration and whatever surrounded the element. The opening marker
// lacks its bracket, so attributes such as the Id come along with the cut.
void TNFSeWebService::IncluirRpsAssinado(const std::string& xml) {
  const std::string& p4 = Prefixo4;
  const std::string s = "</Signature>";
  if (VersaoNFSe == ve200) {
    // The closing tags depend on where the signature sits: inside tcDeclaracaoPrestacaoServico for
    // ProTecnos, so that element is closed after it, and next to the declaration in the last two
    // branches, where just the Rps is closed. For proFriburgo the Id is built from the first
    // Numero, so 12 gives Id="12".
    if (Um(Provedor, {profintelISS, proSimplISSv2, proSmarAPDv23}))
      vNotas += "<" + p4 + "Rps" + Entre(xml, "<" + p4 + "Rps", s) + s + "</" + p4 + "Rps>";
    else if (Provedor == ProTecnos)
      vNotas += "<" + p4 + "Rps><" + p4 + "tcDeclaracaoPrestacaoServico" +
                Entre(xml, "<" + p4 + "tcDeclaracaoPrestacaoServico", s) + s + "</" + p4 +
                "tcDeclaracaoPrestacaoServico></" + p4 + "Rps>";
    else if (Provedor == proFriburgo)
      vNotas += "<" + p4 + "Rps><" + p4 + "InfDeclaracaoPrestacaoServico Id=\"" + Entre(xml, "<Numero>", "</Numero>") +
                "\"" + Entre(xml, "<" + p4 + "InfDeclaracaoPrestacaoServico", s) + s + "</" + p4 + "Rps>";
    else
      vNotas += "<" + p4 + "Rps><" + p4 + "InfDeclaracaoPrestacaoServico" +
                Entre(xml, "<" + p4 + "InfDeclaracaoPrestacaoServico", s) + s + "</" + p4 + "Rps>";
    return;
  }
  if (Provedor == proEgoverneISS)
    vNotas += "<rgm:NotaFiscal" + Entre(xml, "<rgm:NotaFiscal", s) + s + "</rgm:NotaFiscal>";
  else if (LoteDeUmRps(Provedor) || Provedor == proGiap)
    IncluirUnico(xml);
  else if (Provedor == proGeisWeb)
    vNotas += "<" + p4 + "Rps" + Entre(xml, "<" + p4 + "Rps", s) + s + "</" + p4 + "Rps>";
  else
    vNotas += "<" + p4 + "Rps><" + p4 + "InfRps" + Entre(xml, "<" + p4 + "InfRps", s) + s + "</" + p4 + "Rps>";
}

// The unsigned counterpart of IncluirRpsAssinado: with no signature to mark the end, most cuts run
// to the element's own closing tag, which is then written back. Some providers take the RPS text
// whole.
void TNFSeWebService::IncluirRps(const std::string& xml) {
  const std::string& p4 = Prefixo4;
  if (VersaoNFSe == ve200) {
    const std::string inf = "InfDeclaracaoPrestacaoServico";
    if (Provedor == ProTecnos)
      vNotas += "<" + p4 + "Rps><" + p4 + "tcDeclaracaoPrestacaoServico" +
                Entre(xml, "<" + p4 + "tcDeclaracaoPrestacaoServico", "</" + p4 + "tcDeclaracaoPrestacaoServico>") +
                "</" + p4 + "tcDeclaracaoPrestacaoServico></" + p4 + "Rps>";
    else if (Provedor == proCONAM || Provedor == proGiap)
      vNotas += xml;
    else if (Provedor == proAgiliv2)
      vNotas += "<" + p4 + "DeclaracaoPrestacaoServico" + Entre(xml, "<" + p4 + inf, "</" + p4 + inf + ">") + "</" +
                p4 + "DeclaracaoPrestacaoServico>";
    else if (Provedor == proSigep)
      vNotas += "<" + p4 + "credenciais>" + Entre(xml, "<" + p4 + "credenciais>", "</" + p4 + inf + ">") + "</" +
                p4 + inf + "></" + p4 + "Rps>";
    else
      vNotas += "<" + p4 + "Rps><" + p4 + inf + Entre(xml, "<" + p4 + inf, "</" + p4 + inf + ">") + "</" + p4 + inf +
                "></" + p4 + "Rps>";
    return;
  }
  if (Um(Provedor, {proIssDSF, proEquiplano, proAssessorPublico, proSiat})) {
    // XML allows a declaration just at the start of a document, so each RPS loses its own before
    // joining the others in the lot.
    std::string t = xml;
    Trocar(t, kDeclaracao, "");
    vNotas += t;
  } else if (Provedor == proAgili) {
    // The element changes its name on the way into the lot: the cut keeps attributes and content
    // of InfDeclaracaoPrestacaoServico, and new tags without "Inf" go around them.
    vNotas += "<" + p4 + "DeclaracaoPrestacaoServico" +
              Entre(xml, "<" + p4 + "InfDeclaracaoPrestacaoServico", "</" + p4 + "InfDeclaracaoPrestacaoServico>") +
              "</" + p4 + "DeclaracaoPrestacaoServico>";
  } else if (Um(Provedor, {proEL, proGoverna, proGeisWeb})) {
    vNotas += xml;
  } else if (Provedor == proEgoverneISS) {
    vNotas += "<rgm:NotaFiscal>" + Entre(xml, "<rgm:NotaFiscal>", "</rgm:NotaFiscal>") + "</rgm:NotaFiscal>";
  } else if (Provedor == proInfisc || Provedor == proInfiscv11) {
    vNotas += "<NFS-e" + Entre(xml, "<NFS-e", "</NFS-e>") + "</NFS-e>";
  } else if (Provedor == proNFSeBrasil) {
    std::string t = xml;
    Trocar(t, "</Rps>", "");
    Trocar(t, "<Rps>", "");
    Trocar(t, "<InfRps>", "");
    vNotas += "<Rps>" + t + "</Rps>";
  } else if (Um(Provedor, {proSP, proNotaBlu, proCTA})) {
    // The empty xmlns cancels the default namespace of the surrounding group, so the RPS and its
    // unprefixed children belong to no namespace.
    vNotas += "<RPS xmlns=\"\"" + Entre(xml, "<RPS", "</RPS>") + "</RPS>";
  } else if (LoteDeUmRps(Provedor)) {
    IncluirUnico(xml);
  } else if (Um(Provedor, {proLencois, proSigIss, proWebFisco})) {
    vNotas = xml;
  } else {
    // The RPS ends at its own closing tag, prefix included: a prefixed RPS searched for
    // "</Rps>" would enter the lot empty.
    vNotas += "<" + p4 + "Rps><" + p4 + "InfRps" + Entre(xml, "<" + p4 + "InfRps", "</" + p4 + "Rps>") + "</" + p4 +
              "Rps>";
  }
}

// Works out how the lot's signature will be found: a path to its node, the namespace declaration
// that path needs, and an Id attribute. All three are emptied first, so a layout or provider
// without a lot signature leaves nothing from an earlier call.
void TNFSeWebService::DefinirNoAssinatura(const std::string& tagLote) {
  std::string nome = RetirarPrefixos("<" + tagLote, Provedor);
  if (!nome.empty() && nome[0] == '<') nome.erase(0, 1);
  xSignatureNode.clear();
  xDSIGNSLote.clear();
  xIdSignature.clear();
  const std::string id = Geral().ConfigGeral().Identificador;
  switch (Layout) {
    case LayNfseConsultaLote:
    case LayNfseConsultaNfseRps:
    case LayNfseConsultaSitLoteRps:
    // The attribute is left without its closing quote, as in the lot case below, so whoever uses
    // the value has to close it.
    case LayNfseConsultaNfse: xIdSignature = " " + id + "=\"consultar"; return;
    case LayNfseRecepcaoLote:
    case LayNfseGerar:
    case LayNfseRecepcaoLoteSincrono: break;
    default: return;
  }
  const TConfigAssinar& a = Geral().ConfigAssinar();
  if (!a.RPS && !a.RpsGerar) return;
  // With a URI the signature is found by its own Id: Identificador "Id" and URI "L1" look for
  // Id="AssLote_L1". The listed providers leave the fields empty.
  if (!URI.empty()) {
    if (!Um(Provedor, {proAbaco, proBetha, proRecife, proRJ, proPublica, proFISSLex, proIssCuritiba})) {
      xSignatureNode = ".//ds:Signature[@" + id + "=\"AssLote_" + URI + "\"]";
      xIdSignature = " " + id + "=\"AssLote_" + URI;
    }
    return;
  }
  // An XPath 1.0 name without a prefix matches no namespace, so a message using the default
  // namespace needs a prefix for the search, and "ds1:" is supplied.
  const std::string p = Prefixo3.empty() ? "ds1:" : Prefixo3;
  const std::string o = Prefixo3.empty() ? " xmlns=\"" : " xmlns:" + Prefixo3.substr(0, Prefixo3.size() - 1) + "=\"";
  const std::string semDoisPontos = p.substr(0, p.size() - 1);
  std::size_t inicio = std::string::npos;
  if (Provedor == proInfisc || Provedor == proInfiscv11) {
    xSignatureNode = ".//ds:Signature";
    const auto i = DadosMsg.find(nome);
    if (i != std::string::npos) inicio = i + (nome + o).size();
  } else {
    xSignatureNode = ".//" + p + nome + "/ds:Signature";
    const auto i = DadosMsg.find(nome + o);
    // Steps back one character so the cut starts at the opening quote. In <ns3:Env xmlns:ns3="U">
    // it runs from that quote to the one before the bracket, giving xmlns:ns3="U".
    if (i != std::string::npos) inicio = i + (nome + o).size() - 1;
  }
  // Takes the first quote followed by a bracket in the whole message. The later check that it does
  // not come before the start keeps the unsigned length from wrapping round.
  const auto fim = DadosMsg.find("\">");
  if (Provedor == proIssDSF || Provedor == proSiat)
    xDSIGNSLote = "xmlns:" + semDoisPontos + "=\"" + rtl::Trim(NameSpace) + "\"";
  else if (inicio != std::string::npos && fim != std::string::npos && fim >= inicio)
    xDSIGNSLote = "xmlns:" + semDoisPontos + "=" + DadosMsg.substr(inicio, fim - inicio + 1);
  else
    xDSIGNSLote = "xmlns:" + semDoisPontos + "=";
  if (Provedor == proSigep) xDSIGNSLote += "xmlns:ds=";
}

// Removes the declarations wherever they stand, including those brought in by pasted parts, and
// then puts at most one in front. Calling it again therefore does not pile them up.
void TNFSeWebService::AjustarDeclaracaoXML(bool incluiEncodingDados) {
  Trocar(DadosMsg, kDeclaracao, "");
  if (incluiEncodingDados) DadosMsg = kDeclaracao + DadosMsg;
}

}  // namespace nfse::legado
