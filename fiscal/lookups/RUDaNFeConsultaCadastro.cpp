/*
 * Asks a state's tax authority for taxpayer registrations by IE, CNPJ or CPF and reads the answer.
 * TNFeConsultaCadastro supplies the steps of its base web service class: address, SOAP names,
 * message and answer. DefinirDadosMsg has TConsCad write the request, and TratarResposta unwraps
 * the reply, lets TRetConsCad parse it and copies the status fields. PrepararServico changes the
 * SOAP element names for some calls and EncerrarServico puts them back, so the two belong
 * together.
 */
#include "fiscal/lookups/RUDaNFeConsultaCadastro.h"

#include <cstdio>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {
namespace {

// Restores leading zeros lost on the way: 13 digits gain one zero. A blank value stays blank, so
// it still reads as absent.
std::string CNPJNormal(const std::string& s) {
  const std::string t = Trim(s);
  return !t.empty() && t.size() < 14 ? PreencherEsquerda(t, 14, '0') : t;
}

std::string CPFNormal(const std::string& s) {
  const std::string t = Trim(s);
  return !t.empty() && t.size() < 11 ? PreencherEsquerda(t, 11, '0') : t;
}

std::string XmlEscapado(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

// The CNPJ/CPF field: more than 11 digits is a CNPJ (14 digits), otherwise a CPF (11).
std::string CampoCNPJCPF(const std::string& valor) {
  // The digit count decides the tag, not the field the value came from, so a CNPJ needs at least
  // 12 digits left after its punctuation is removed to be sent as one.
  const std::string d = SomenteNumeros(valor);
  if (d.size() > 11) return "<CNPJ>" + PreencherEsquerda(d, 14, '0') + "</CNPJ>";
  return "<CPF>" + PreencherEsquerda(d, 11, '0') + "</CPF>";
}

// Keeps the first ten characters, so "2024-03-05T00:00:00" reads as 2024-03-05. A bad date is
// caught here and becomes the default date; otherwise it would reach the catch in LerXML and fail
// the whole answer.
rtl::Date Data(TLeitor& l, const char* tag) {
  const std::string s = Trim(LerTexto(l.rCampo(tcStr, tag)));
  if (s.size() < 10) return {};
  try {
    return rtl::parseIsoDate(s.substr(0, 10));
  } catch (const std::exception&) {
    return {};
  }
}

std::string DataHora(const rtl::DateTime& d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.date.day, d.date.month, d.date.year, d.time.hour,
                d.time.minute, d.time.second);
  return buf;
}

// The content of the first element of these names (with or without a prefix).
std::string Resultado(const std::string& xml, std::initializer_list<const char*> nomes) {
  // The names are tried in the given order and the first element found wins; its content is
  // returned without the wrapper.
  for (const char* nome : nomes) {
    TLeitor l;
    l.Arquivo = xml;
    TGrupoXml g;
    try {
      g = l.rExtrai(1, nome);
    } catch (const EXmlInvalido&) {
      return "";  // the answer is then refused as unreadable
    }
    if (g.empty()) continue;
    return ConteudoXmlDe(g.No());
  }
  return "";
}

}  // namespace

// At most one identifier is written, IE before CNPJ before CPF. With none set, the query names
// only the state.
std::string TConsCad::GerarXML() const {
  std::string x = std::string("<ConsCad xmlns=\"") + kNamespaceNFe + "\" versao=\"" + Versao + "\"><infCons>" +
                  "<xServ>CONS-CAD</xServ><UF>" + XmlEscapado(UF) + "</UF>";
  if (!IE.empty())
    x += "<IE>" + XmlEscapado(IE) + "</IE>";
  else if (!CNPJ.empty())
    x += CampoCNPJCPF(CNPJ);
  else if (!CPF.empty())
    x += CampoCNPJCPF(CPF);
  return x + "</infCons></ConsCad>";
}

// Returns false without an infCons group or on any exception. Fields read up to that point keep
// their new values, so a false result does not mean an untouched object.
bool TRetConsCad::LerXML() {
  try {
    TLeitor l;
    l.Arquivo = Arquivo;
    l.Grupo = l.Documento();
    versao = l.rAtributo("versao");
    if (l.rExtrai(1, "infCons").empty()) return false;
    CNPJ = CNPJNormal(LerTexto(l.rCampo(tcStr, "CNPJ")));
    CPF = CPFNormal(LerTexto(l.rCampo(tcStr, "CPF")));
    verAplic = LerTexto(l.rCampo(tcStr, "verAplic"));
    cStat = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "cStat")));
    xMotivo = LerTexto(l.rCampo(tcStr, "xMotivo"));
    UF = LerTexto(l.rCampo(tcStr, "UF"));
    IE = LerTexto(l.rCampo(tcStr, "IE"));
    dhCons = VarToDateTime(l.rCampo(tcDatHor, "dhCons"));
    cUF = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "cUF")));
    InfCad.clear();
    for (int i = 1; !l.rExtrai(2, "infCad", i).empty(); ++i) {
      TInfCadCollectionItem c;
      auto txt = [&l](const char* t) { return LerTexto(l.rCampo(tcStr, t)); };
      auto num = [&l](const char* t) { return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, t))); };
      // The answer's own CNPJ and CPF are overwritten by each entry and end up with the last
      // one's.
      c.CNPJ = CNPJ = CNPJNormal(txt("CNPJ"));
      c.CPF = CPF = CPFNormal(txt("CPF"));
      c.IE = txt("IE");
      c.UF = txt("UF");
      c.cSit = num("cSit");
      c.indCredNFe = num("indCredNFe");
      c.indCredCTe = num("indCredCTe");
      c.xNome = txt("xNome");
      c.xFant = txt("xFant");
      c.xRegApur = txt("xRegApur");
      c.CNAE = num("CNAE");
      c.dIniAtiv = Data(l, "dIniAtiv");
      c.dUltSit = Data(l, "dUltSit");
      c.dBaixa = Data(l, "dBaixa");
      c.IEUnica = txt("IEUnica");
      c.IEAtual = txt("IEAtual");
      c.xLgr = txt("xLgr");
      c.nro = txt("nro");
      c.xCpl = txt("xCpl");
      c.xBairro = txt("xBairro");
      c.cMun = num("cMun");
      c.xMun = txt("xMun");
      c.CEP = num("CEP");
      InfCad.push_back(std::move(c));
    }
    // Guarantees one element, so InfCad[0] exists even when no registration came back. A size of 1
    // may therefore mean a blank entry.
    if (InfCad.empty()) InfCad.emplace_back();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {
// The NF-e table, named before the default override file name is fixed from it.
struct TConfiguracoesNFeCadastro : TConfiguracoes {
  using TConfiguracoes::TConfiguracoes;
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override {
    auto w = std::make_unique<TWebServicesConf>(*this);
    w->ResourceName = "RUDaNFeServicos";
    return w;
  }
};
}  // namespace

TRUDaNFeCadastro::TRUDaNFeCadastro() = default;

std::unique_ptr<TConfiguracoes> TRUDaNFeCadastro::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoesNFeCadastro>(this, "NFe");
}

std::string TRUDaNFeCadastro::GetNameSpaceURI() { return kNamespaceNFe; }

TNFeConsultaCadastro::TNFeConsultaCadastro(TRUDaNFeCadastro* owner) : TDFeWebService(owner), nfe_(owner) { Clear(); }

// The three setters keep one identifier at a time: setting a CNPJ and then an IE leaves only the
// IE. An empty value blanks its own field and spares the others.
void TNFeConsultaCadastro::setCNPJ(const std::string& v) {
  if (!v.empty()) ie_.clear(), cpf_.clear();
  cnpj_ = v;
}

void TNFeConsultaCadastro::setCPF(const std::string& v) {
  if (!v.empty()) ie_.clear(), cnpj_.clear();
  cpf_ = v;
}

void TNFeConsultaCadastro::setIE(const std::string& v) {
  if (!v.empty()) cnpj_.clear(), cpf_.clear();
  ie_ = v;
}

void TNFeConsultaCadastro::Clear() {
  TDFeWebService::Clear();
  ArqEnv = "ped-cad";
  ArqResp = "cad";
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  cStat = 0;
  DhCons = {};
  cUF = conf_ ? conf_->WebServices().UFCodigo() : 0;
  // Replaces the answer object, so references to the previous one become invalid. The constructor
  // calls Clear, which gives ret_ its first object.
  ret_ = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::PrepararServico() {
  TDFeWebService::PrepararServico();
  // Layout 4.00 sends no SOAP header.
  headerAnterior_ = HeaderElement;
  if (nfe_->VersaoDF == ve400) HeaderElement.clear();
  bodyAnterior_ = BodyElement;
  if (nfe_->VersaoDF == ve400 && UpperAscii(UF) == "MT") BodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
  TDFeWebService::EncerrarServico();
  // Only non-empty saved names are put back; an empty one leaves the current value in place.
  if (!bodyAnterior_.empty()) BodyElement = bodyAnterior_;
  if (!headerAnterior_.empty()) HeaderElement = headerAnterior_;
}

void TNFeConsultaCadastro::DefinirURL() {
  static const double kVersoes[] = {2.00, 3.00, 3.10, 4.00};
  // VersaoDF is used as an index, so this table must keep the order and length of that enum.
  double versao = kVersoes[nfe_->VersaoDF];
  if (UF.empty()) UF = conf_->WebServices().UF();
  URL.clear();
  owner_->LerServicoDeParams(owner_->GetNomeModeloDFe(), UpperAscii(UF), conf_->WebServices().Ambiente,
                             "NfeConsultaCadastro", versao, URL);
  VersaoServico = owner_->VersaoParaTexto(versao);
}

// Values already set are kept. Servico comes first because SoapAction is built from it.
void TNFeConsultaCadastro::DefinirServicoEAction() {
  if (!Servico.empty() && !SoapAction.empty()) return;
  if (nfe_->VersaoDF == ve400) {
    if (Servico.empty()) Servico = PrefixoSoapAction() + "CadConsultaCadastro4";
    if (SoapAction.empty()) SoapAction = Servico + "/consultaCadastro";
  } else {
    if (Servico.empty()) Servico = PrefixoSoapAction() + "CadConsultaCadastro2";
    if (SoapAction.empty()) SoapAction = Servico;
  }
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad c;
  c.UF = UF;
  c.IE = ie_;
  c.CNPJ = cnpj_;
  c.CPF = cpf_;
  // The message layout stays at 2.00 whatever VersaoDF is; VersaoServico is set separately in
  // DefinirURL.
  c.Versao = "2.00";
  DadosMsg = c.GerarXML();
  if (nfe_->VersaoDF == ve400 && UpperAscii(UF) == "MT") DadosMsg = "<nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg>";
}

std::string TNFeConsultaCadastro::GerarVersaoDadosSoap() { return "<versaoDados>" + VersaoServico + "</versaoDados>"; }

std::string TNFeConsultaCadastro::MontarUFSoap() { return "<cUF>" + std::to_string(CodigoUFDaSigla(UF)) + "</cUF>"; }

bool TNFeConsultaCadastro::TratarResposta() {
  RetWS = Resultado(RetornoWS, {"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
  // Below, a missing "&lt;" gives npos, the largest position, so plain XML is left alone, while a
  // reply whose first markup is escaped gets decoded.
  ExigirRetorno();
  // Some authorities answer the message as escaped text.
  ret_->Arquivo = RetWS.find("&lt;") < RetWS.find('<') ? DecodificarTextoXML(RetWS) : RetWS;
  ret_->LerXML();
  versao = ret_->versao;
  verAplic = ret_->verAplic;
  cStat = ret_->cStat;
  xMotivo = ret_->xMotivo;
  DhCons = ret_->dhCons;
  cUF = ret_->cUF;
  Msg = xMotivo;
  // Success rests on cStat alone: 111 and 112 give true, anything else false, with the reason in
  // Msg.
  return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::TextoLog() {
  return "Versão Layout: " + ret_->versao + " \r\n" + "Versão Aplicativo: " + ret_->verAplic + " \r\n" +
         "Status Código: " + std::to_string(ret_->cStat) + " \r\n" + "Status Descrição: " + ret_->xMotivo + " \r\n" +
         "UF: " + ret_->UF + " \r\n" + "Consulta: " + DataHora(ret_->dhCons) + " \r\n";
}

}  // namespace fiscal
