/*
 * Looks up a product by its GTIN: Consultar stores the number in the Consulta service and runs it
 * through the web-service template, whose steps are overridden here. The steps feed each other
 * through shared fields. DefinirURL must leave VersaoServico ready before DefinirDadosMsg writes
 * the request with it, and Servico and DadosMsg must be filled before MontarEnvelopeSoap wraps
 * them. TratarResposta then cuts the answer out of the envelope, has TRetConsultarGTIN parse it
 * and copies the result into Consulta's public fields, where the caller reads it. Status changes
 * go to the component, which passes them on to its event.
 */
#include "fiscal/lookups/RUDaGTIN.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {
namespace {

std::string Texto(xmlNodePtr n) {
  // xmlNodeGetContent returns an allocated copy, so it is freed here once the std::string holds
  // the text. A null node gives an empty string, which lets calls be chained on Filho without a
  // check.
  xmlChar* c = n ? xmlNodeGetContent(n) : nullptr;
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return Trim(r);
}

int Inteiro(const std::string& s) {
  // Nine digits at most, so the largest value, 999999999, fits a 32-bit int and std::stoi cannot
  // throw. Empty, non-numeric or longer text, such as "1234567890", gives 0.
  if (s.empty() || !SoDigitos(s) || s.size() > 9) return 0;
  return std::stoi(s);
}

xmlNodePtr Filho(xmlNodePtr n, const char* nome) {
  // Looks at direct children only, never deeper, and compares the local name, so a namespace
  // prefix does not matter. A null parent gives null.
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST nome)) return c;
  return nullptr;
}

// The content between the start and end tags of `elemento` (any letter case, with or
// without a namespace prefix); empty when absent.
std::string ConteudoDoElemento(const std::string& xml, const std::string& elemento) {
  // The search runs on a lowercase copy, while the result is cut from the original so its letter
  // case survives. This needs LowerAscii to keep the length, since positions found in one are used
  // in the other.
  const std::string baixo = LowerAscii(xml), nome = LowerAscii(elemento);
  std::size_t p = 0;
  while ((p = baixo.find('<', p)) != std::string::npos) {
    // In a closing tag the slash comes right after "<", so its name comes out empty and it is not
    // taken for an opening tag.
    const std::size_t fimNome = baixo.find_first_of(" \t\r\n/>", p + 1);
    if (fimNome == std::string::npos) return "";
    std::string tag = baixo.substr(p + 1, fimNome - p - 1);
    const std::string prefixo = tag.find(':') == std::string::npos ? "" : tag.substr(0, tag.find(':') + 1);
    if (!prefixo.empty()) tag = tag.substr(prefixo.size());
    const std::size_t fecha = baixo.find('>', p);
    if (fecha == std::string::npos) return "";
    // A self-closing element has no content and is passed over; the search goes on after it.
    if (tag == nome && baixo[fecha - 1] != '/') {
      // The closing tag is looked for with the prefix of the opening one: "<a:x>1</a:x>" searched
      // for "x" gives "1".
      const std::size_t fim = baixo.find("</" + prefixo + nome, fecha);
      if (fim == std::string::npos) return "";
      return xml.substr(fecha + 1, fim - fecha - 1);
    }
    p = fecha;
  }
  return "";
}

std::string DataHora(const rtl::DateTime& d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.date.day, d.date.month, d.date.year, d.time.hour,
                d.time.minute, d.time.second);
  return buf;
}

}  // namespace

// ---- configuration -------------------------------------------------------------------

void TGeralConfGTIN::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  // The source may be a plain TGeralConf; then the common settings are copied and VersaoDF keeps
  // its value.
  if (const auto* g = dynamic_cast<const TGeralConfGTIN*>(&de)) VersaoDF = g->VersaoDF;
}

void TGeralConfGTIN::GravarIni(ini::IniFile& ini) const {
  TGeralConf::GravarIni(ini);
  ini.writeString(conf_.SessaoIni(), "VersaoDF", std::to_string(VersaoDF));
}

void TGeralConfGTIN::LerIni(ini::IniFile& ini) {
  TGeralConf::LerIni(ini);
  const std::string v = ini.readString(conf_.SessaoIni(), "VersaoDF", std::to_string(VersaoDF));
  // The file holds the number of the enumeration, not the version text: "0" is ve100. Any other
  // text leaves the current value in place.
  VersaoDF = v == "0" ? ve100 : VersaoDF;
}

void TArquivosConfGTIN::Assign(TArquivosConf& de) {
  TArquivosConf::Assign(de);
  if (const auto* a = dynamic_cast<const TArquivosConfGTIN*>(&de)) PathGTIN = a->PathGTIN;
}

void TArquivosConfGTIN::GravarIni(ini::IniFile& ini) {
  TArquivosConf::GravarIni(ini);
  ini.writeString(conf_.SessaoIni(), "PathGTIN", PathGTIN);
}

void TArquivosConfGTIN::LerIni(ini::IniFile& ini) {
  TArquivosConf::LerIni(ini);
  PathGTIN = ini.readString(conf_.SessaoIni(), "PathGTIN", PathGTIN);
}

std::string TArquivosConfGTIN::GetPathGTIN(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  return GetPath(PathGTIN, "GTIN", cnpj, ie, data, "GTIN");
}

std::unique_ptr<TWebServicesConf> TConfiguracoesGTIN::CriarWebServicesConf() {
  auto w = std::make_unique<TWebServicesConf>(*this);
  w->ResourceName = "RUDaGTINServicos";
  return w;
}

// ---- request and answer --------------------------------------------------------------

std::string TConsultarGTIN::GerarXML() const {
  // GTIN is reduced to digits and so needs no escaping; versao is written as it stands.
  return std::string("<consGTIN xmlns=\"") + kNamespaceNFe + "\" versao=\"" + versao + "\"><GTIN>" +
         SomenteNumeros(GTIN) + "</GTIN></consGTIN>";
}

bool TRetConsultarGTIN::LerXml() {
  // XML_PARSE_NONET keeps the parser from fetching anything over the network; "ret.xml" is just a
  // name for the document, not a file that is read.
  xmlDocPtr doc = xmlReadMemory(XmlRetorno.data(), static_cast<int>(XmlRetorno.size()), "ret.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  // The answer's root is retConsGTIN itself, or an element that holds it.
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  xmlNodePtr ret = raiz && xmlStrEqual(raiz->name, BAD_CAST "retConsGTIN") ? raiz : Filho(raiz, "retConsGTIN");
  if (ret) {
    xmlChar* v = xmlGetProp(ret, BAD_CAST "versao");
    versao = Trim(v ? reinterpret_cast<const char*>(v) : "");
    xmlFree(v);
    verAplic = Texto(Filho(ret, "verAplic"));
    cStat = Inteiro(Texto(Filho(ret, "cStat")));
    xMotivo = Texto(Filho(ret, "xMotivo"));
    const std::string dh = Texto(Filho(ret, "dhResp"));
    // A malformed date must not escape: it would lose the remaining fields and skip xmlFreeDoc.
    // The date is left at its default instead.
    try {
      // The first 19 characters are yyyy-mm-ddThh:mm:ss; a zone offset such as "-03:00" after them
      // is dropped, so the time stays as the server wrote it.
      dhResp = dh.empty() ? rtl::DateTime{} : rtl::parseIsoDateTime(dh.substr(0, 19));
    } catch (const std::exception&) {
      dhResp = {};
    }
    GTIN = Texto(Filho(ret, "GTIN"));
    tpGTIN = Inteiro(Texto(Filho(ret, "tpGTIN")));
    xProd = Texto(Filho(ret, "xProd"));
    NCM = Texto(Filho(ret, "NCM"));
    CEST = Texto(Filho(ret, "CEST"));
  }
  xmlFreeDoc(doc);
  return true;
}

// ---- web services --------------------------------------------------------------------

TGTINWebService::TGTINWebService(TRUDaGTIN* owner) : TDFeWebService(owner), gtin_(owner) {
  HeaderElement.clear();
  BodyElement = "ccgConsGTIN";
}

TConfiguracoesGTIN& TGTINWebService::Conf() { return gtin_->Configuracoes(); }

void TGTINWebService::Clear() {
  TDFeWebService::Clear();
  status_ = stGTINIdle;
  if (gtin_) gtin_->SSL().UseCertificateHTTP = true;
}

void TGTINWebService::PrepararServico() {
  // Announces the status the derived class put in status_; EncerrarServico takes the component
  // back to idle.
  TDFeWebService::PrepararServico();
  gtin_->SetStatus(status_);
}

void TGTINWebService::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  double versao = 0;
  gtin_->LerServicoDeParams(layout_, versao, URL);
  VersaoServico = gtin_->VersaoParaTexto(versao);
}

void TGTINWebService::MontarEnvelopeSoap() {
  // SoapVersion serves as the namespace prefix of the envelope tags. DadosMsg goes in as XML,
  // unescaped, so it must be well formed and carry no XML declaration.
  const std::string& v = SoapVersion;
  EnvelopeSoap = "<" + v + ":Envelope " + SoapEnvelopeAtributtes + "><" + v + ":Body><" + BodyElement + " xmlns=\"" +
                 Servico + "\"><nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg></" + BodyElement + "></" + v + ":Body></" +
                 v + ":Envelope>";
}

void TGTINWebService::EncerrarServico() { gtin_->SetStatus(stGTINIdle); }

// Clear also gives the service its status, layout and file names, so it has to run once before
// first use.
TGTINConsulta::TGTINConsulta(TRUDaGTIN* owner) : TGTINWebService(owner) { Clear(); }

void TGTINConsulta::setGTIN(const std::string& v) {
  // The stored text is either empty or already filtered, so an equal value needs no work.
  if (v != gtin_texto_) gtin_texto_ = SomenteNumeros(v);
}

void TGTINConsulta::Clear() {
  // The base call resets status_ to idle, so it must come before the assignment below. gtin_texto_
  // is left alone: a number set earlier survives a Clear.
  TGTINWebService::Clear();
  status_ = stGTINConsulta;
  layout_ = LayGTINConsulta;
  ArqEnv = "cons-gtin";
  ArqResp = "gtin";
  verAplic.clear();
  xMotivo.clear();
  versao.clear();
  xProd.clear();
  NCM.clear();
  CEST.clear();
  cStat = 0;
  dhResp = {};
  tpGTIN = 0;
  if (conf_) {
    TpAmb = conf_->WebServices().Ambiente;
    UF = conf_->WebServices().UF();
  }
}

void TGTINConsulta::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  UF = conf_->WebServices().UF();
  // This local number hides the member versao, which holds the version text of the answer.
  double versao = VersaoGTINToDbl(Conf().Geral().VersaoDF);
  gtin_->LerServicoDeParams("GTIN", UF, conf_->WebServices().Ambiente, "GTINConsulta", versao, URL);
  VersaoServico = gtin_->VersaoParaTexto(versao);
}

void TGTINConsulta::DefinirServicoEAction() {
  // Servico is also the namespace of the body element in the envelope, so its letter case matters
  // there as well as in the action.
  Servico = PrefixoSoapAction() + "ccgConsGtin";
  SoapAction = Servico + "/ccgConsGTIN";
}

void TGTINConsulta::DefinirDadosMsg() {
  TConsultarGTIN c;
  c.GTIN = gtin_texto_;
  c.versao = VersaoServico;
  DadosMsg = c.GerarXML();
}

bool TGTINConsulta::TratarResposta() {
  RetWS = ConteudoDoElemento(RetornoWS, "ccgConsGTINResponse");
  // Entities of the answer are read as characters; a bare "&" is written back as an entity
  // so the text stays XML.
  TRetConsultarGTIN r;
  r.XmlRetorno = SubstituirTodos(DecodificarTextoXML(RetWS), "&", "&amp;");
  r.LerXml();
  versao = r.versao;
  verAplic = r.verAplic;
  cStat = r.cStat;
  xMotivo = r.xMotivo;
  dhResp = r.dhResp;
  tpGTIN = r.tpGTIN;
  xProd = r.xProd;
  // NCM is brought to 8 characters: longer text is cut, shorter text is filled with zeros on the
  // left, so "1012100" becomes "01012100" and an absent one becomes eight zeros.
  NCM = r.NCM.size() > 8 ? r.NCM.substr(0, 8) : PreencherEsquerda(r.NCM, 8, '0');
  CEST = r.CEST;
  Msg = xMotivo;
  // The registry's own status does not affect this result; it is found in cStat and xMotivo.
  return true;
}

std::string TGTINConsulta::TextoLog() {
  auto linha = [](const std::string& rotulo, const std::string& valor) { return rotulo + " " + valor + " \r\n"; };
  return linha("Versão Layout:", versao) + linha("GTIN:", gtin_texto_) + linha("Versão Aplicativo:", verAplic) +
         linha("Status Código:", std::to_string(cStat)) + linha("Status Descrição:", xMotivo) +
         linha("Resposta:", DataHora(dhResp)) + linha("Tipo GTIN:", std::to_string(tpGTIN)) +
         linha("Produto:", xProd) + linha("NCM:", NCM) + linha("CEST:", CEST);
}

std::string TGTINConsulta::PrefixoArquivo() { return Trim(gtin_texto_); }

TGTINEnvioWebService::TGTINEnvioWebService(TRUDaGTIN* owner) : TGTINWebService(owner) {
  status_ = stGTINEnvioWebService;
}

void TGTINEnvioWebService::Clear() {
  TGTINWebService::Clear();
  versao_.clear();
}

void TGTINEnvioWebService::DefinirURL() { URL = URLEnvio; }

void TGTINEnvioWebService::DefinirServicoEAction() { Servico = SoapAction; }

void TGTINEnvioWebService::DefinirDadosMsg() {
  TLeitor leitor;
  // The request is parsed just to learn its versao attribute, used by GerarVersaoDadosSoap; the
  // text itself is sent unchanged.
  leitor.Arquivo = XMLEnvio;
  leitor.Grupo = leitor.Documento();
  versao_ = leitor.rAtributo("versao");
  DadosMsg = XMLEnvio;
}

bool TGTINEnvioWebService::TratarResposta() {
  RetWS = ConteudoDoElemento(RetornoWS, "soap:Body");
  return true;
}

std::string TGTINEnvioWebService::TextoErro(const std::exception&) {
  return "WebService: " + Servico + "\r\n- Inativo ou Inoperante tente novamente.";
}

std::string TGTINEnvioWebService::GerarVersaoDadosSoap() { return "<versaoDados>" + versao_ + "</versaoDados>"; }

TWebServicesGTIN::TWebServicesGTIN(TRUDaGTIN* owner) : RUDaGTIN(owner), Consulta(owner), EnvioWebService(owner) {}

// ---- component -----------------------------------------------------------------------

TRUDaGTIN::TRUDaGTIN() { webServices_ = std::make_unique<TWebServicesGTIN>(this); }
TRUDaGTIN::~TRUDaGTIN() = default;

// Configuracoes() casts to TConfiguracoesGTIN without a check, which holds because the object is
// created here with that type.
std::unique_ptr<TConfiguracoes> TRUDaGTIN::CriarConfiguracoes() { return std::make_unique<TConfiguracoesGTIN>(this); }

void TRUDaGTIN::SetStatus(TStatusRUDaGTIN s) {
  if (s == status_) return;
  // Stored before the event fires, so a handler that calls Status() sees the new value. Setting
  // the same status again raises no event.
  status_ = s;
  if (OnStatusChange) OnStatusChange(*this);
}

bool TRUDaGTIN::Consultar(const std::string& aGTIN) {
  WebServices().Consulta.setGTIN(aGTIN);
  WebServices().Consulta.Executar();
  // True means the exchange ended without an exception, not that the product was found; check
  // cStat for that.
  return true;
}

std::string TRUDaGTIN::GetNameSpaceURI() { return kNamespaceNFe; }

std::string TRUDaGTIN::SchemaDoServico(const std::string& nomeServico) {
  bool ok = false;
  const TLayOutGTIN l = ServicoToLayOutGTIN(ok, nomeServico);
  // ok has to be tested because an unknown name still yields a valid layout. "GTINConsulta" leads
  // to schconsGTIN and then to "consGTIN"; other names give an empty string.
  return ok ? SchemaGTINToStr(LayOutToSchemaGTIN(l)) : "";
}

std::string TRUDaGTIN::GerarNomeArqSchema(TLayOutGTIN layout, double versaoServico) {
  const std::string nome = SchemaDoServico(LayOutToServicoGTIN(layout));
  return nome.empty() ? "" : LocalizarSchema(nome, versaoServico);
}

void TRUDaGTIN::LerServicoDeParams(TLayOutGTIN layout, double& versao, std::string& url) {
  // versao is overwritten with the configured version, whatever the caller passed in; ve100 gives
  // 1.00.
  versao = VersaoGTINToDbl(Configuracoes().Geral().VersaoDF);
  url.clear();
  TRUDaDFe::LerServicoDeParams("GTIN", Configuracoes().WebServices().UF(), Configuracoes().WebServices().Ambiente,
                               LayOutToServicoGTIN(layout), versao, url);
}

std::string TRUDaGTIN::LerVersaoDeParams(TLayOutGTIN layout) {
  const double v = TRUDaDFe::LerVersaoDeParams("GTIN", Configuracoes().WebServices().UF(),
                                               Configuracoes().WebServices().Ambiente, LayOutToServicoGTIN(layout),
                                               VersaoGTINToDbl(Configuracoes().Geral().VersaoDF));
  return VersaoParaTexto(v);
}

}  // namespace fiscal
