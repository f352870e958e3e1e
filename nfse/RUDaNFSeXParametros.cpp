/*
 * Turns the text settings of a provider into values the program can query: free parameters,
 * service addresses for two environments, and lists over the message and schema settings. A
 * parameter text such as "A:1|B:2" is split once, when assigned, and the queries then search the
 * resulting pairs. Addresses come from an INI section under the prefixes "Pro" and "Hom"; an
 * operation without its own key takes the address of Recepcionar, and ChaveDaUrl names the key of
 * a method. The lists hand out pointers to members, so that callers can go through them in a loop.
 */
#include "nfse/RUDaNFSeXParametros.h"

#include "platform/rtl/text.h"

namespace nfse {

void TRUDaNFSeXConfigParams::setAsString(const std::string& v) {
  if (v == texto_) return;
  texto_ = rtl::Trim(v);
  // The old pairs go before the empty test, so assigning an empty text removes every parameter.
  entradas_.clear();
  if (texto_.empty()) return;
  std::string copia = texto_;
  // Both ":" and "=" may separate a name from its value. The change is made on a copy, so texto_
  // keeps the text as given.
  for (auto& c : copia)
    if (c == ':') c = '=';
  std::size_t de = 0;
  // Runs once more after the last bar, so the final piece is read too; "A:1|B:2" gives the pairs
  // A, 1 and B, 2. The split is at the first "=", and later ones stay in the value.
  while (true) {
    const auto ate = copia.find('|', de);
    const std::string peca = copia.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
    const auto igual = peca.find('=');
    if (igual == std::string::npos)
      entradas_.emplace_back("", "");  // no name: no query finds it
    else
      entradas_.emplace_back(peca.substr(0, igual), peca.substr(igual + 1));
    if (ate == std::string::npos) break;
    de = ate + 1;
  }
}

// Names are compared without regard to case and the first of two equal names wins. An empty name
// is refused at once because pieces without a separator are stored under one. The pointer leads
// into entradas_ and is void after the next setAsString.
const std::string* TRUDaNFSeXConfigParams::Achar(const std::string& nome) const {
  if (nome.empty()) return nullptr;
  for (const auto& [n, v] : entradas_)
    if (rtl::SameText(n, nome)) return &v;
  return nullptr;
}

// True also for a parameter whose value is empty, a case ValorParametro alone cannot tell from a
// missing one.
bool TRUDaNFSeXConfigParams::TemParametro(const std::string& aParam) const {
  return Achar(rtl::Trim(aParam)) != nullptr;
}

std::string TRUDaNFSeXConfigParams::ValorParametro(const std::string& aParam) const {
  const auto* v = Achar(aParam);
  return v ? *v : "";
}

bool TRUDaNFSeXConfigParams::ParamTemValor(const std::string& aParam, const std::string& aValor) const {
  // An empty text is found in any string, so without this test each parameter, even a missing one,
  // would seem to have the value.
  if (aValor.empty()) return false;
  // A part of the value is enough, in any case: "Abc,Def" matches "def" and also "bc".
  return rtl::LowerCase(ValorParametro(aParam)).find(rtl::LowerCase(aValor)) != std::string::npos;
}

void TConfigGeral::LoadParams(const ini::IniFile& ini, const std::string& secao) {
  // A section without the key gives "", which clears parameters loaded earlier.
  Params.setAsString(ini.readString(secao, "Params", ""));
}

namespace {

void LoadUrl(TWebserviceInfo& w, const ini::IniFile& ini, const std::string& secao, const std::string& p) {
  w.Recepcionar = ini.readString(secao, p + "Recepcionar", "");
  // A reference, so Recepcionar has to be read before the first call of `ler`.
  const std::string& r = w.Recepcionar;
  auto ler = [&](const char* chave) {
    // The presence of the key decides, not its content. With prefix "Pro" and no ProConsultarLote,
    // ConsultarLote takes the address in ProRecepcionar.
    return ini.valueExists(secao, p + chave) ? ini.readString(secao, p + chave) : r;
  };
  w.ConsultarSituacao = ler("ConsultarSituacao");
  w.ConsultarLote = ler("ConsultarLote");
  w.ConsultarNFSeRps = ler("ConsultarNFSeRps");
  w.ConsultarNFSe = ler("ConsultarNFSe");
  w.ConsultarLinkNFSe = ler("ConsultarLinkNFSe");
  w.CancelarNFSe = ler("CancelarNFSe");
  w.GerarNFSe = ler("GerarNFSe");
  w.RecepcionarSincrono = ler("RecepcionarSincrono");
  w.SubstituirNFSe = ler("SubstituirNFSe");
  w.AbrirSessao = ler("AbrirSessao");
  w.FecharSessao = ler("FecharSessao");
  w.GerarToken = ler("GerarToken");
  w.EnviarEvento = ler("EnviarEvento");
  w.ConsultarEvento = ler("ConsultarEvento");
  w.ConsultarDFe = ler("ConsultarDFe");
  w.ConsultarParam = ler("ConsultarParam");
  w.ConsultarNFSePorChave = ler("ConsultarNFSePorChave");
  w.ConsultarNFSePorFaixa = ler("ConsultarNFSePorFaixa");
  w.ConsultarNFSeServicoPrestado = ler("ConsultarNFSeServicoPrestado");
  w.ConsultarNFSeServicoTomado = ler("ConsultarNFSeServicoTomado");
  w.TesteEnvio = ler("TesteEnvio");
  w.ConsultarSeqRps = ler("ConsultarSeqRps");
}

}  // namespace

// The names match the keys LoadUrl reads, without the prefix. Some differ from the method's own
// name, as tmGerar with "GerarNFSe" and tmTeste with "TesteEnvio", so they cannot be derived from
// it.
std::string ChaveDaUrl(TMetodo m) {
  switch (m) {
    case tmRecepcionar: return "Recepcionar";
    case tmConsultarSituacao: return "ConsultarSituacao";
    case tmConsultarLote: return "ConsultarLote";
    case tmConsultarNFSePorRps: return "ConsultarNFSeRps";
    case tmConsultarNFSe: return "ConsultarNFSe";
    case tmConsultarNFSePorFaixa: return "ConsultarNFSePorFaixa";
    case tmConsultarNFSeServicoPrestado: return "ConsultarNFSeServicoPrestado";
    case tmConsultarNFSeServicoTomado: return "ConsultarNFSeServicoTomado";
    case tmConsultarNFSePorChave: return "ConsultarNFSePorChave";
    case tmConsultarLinkNFSe: return "ConsultarLinkNFSe";
    case tmCancelarNFSe: return "CancelarNFSe";
    case tmGerar: return "GerarNFSe";
    case tmRecepcionarSincrono: return "RecepcionarSincrono";
    case tmSubstituirNFSe: return "SubstituirNFSe";
    case tmAbrirSessao: return "AbrirSessao";
    case tmFecharSessao: return "FecharSessao";
    case tmTeste: return "TesteEnvio";
    case tmGerarToken: return "GerarToken";
    case tmEnviarEvento: return "EnviarEvento";
    case tmConsultarEvento: return "ConsultarEvento";
    case tmConsultarDFe: return "ConsultarDFe";
    case tmConsultarParam: return "ConsultarParam";
    case tmConsultarSeqRps: return "ConsultarSeqRps";
    default: return "Recepcionar";
  }
}

void TConfigWebServices::LoadUrlProducao(const ini::IniFile& ini, const std::string& s) { LoadUrl(Producao, ini, s, "Pro"); }
void TConfigWebServices::LoadUrlHomologacao(const ini::IniFile& ini, const std::string& s) { LoadUrl(Homologacao, ini, s, "Hom"); }
// The link address is read by itself and does not fall back to Recepcionar.
void TConfigWebServices::LoadLinkUrlProducao(const ini::IniFile& ini, const std::string& s) { Producao.LinkURL = ini.readString(s, "ProLinkURL"); }
void TConfigWebServices::LoadLinkUrlHomologacao(const ini::IniFile& ini, const std::string& s) { Homologacao.LinkURL = ini.readString(s, "HomLinkURL"); }
void TConfigWebServices::LoadNameSpaceProducao(const ini::IniFile& ini, const std::string& s) { Producao.NameSpace = ini.readString(s, "ProNameSpace"); }
void TConfigWebServices::LoadNameSpaceHomologacao(const ini::IniFile& ini, const std::string& s) { Homologacao.NameSpace = ini.readString(s, "HomNameSpace"); }
void TConfigWebServices::LoadXMLNameSpaceProducao(const ini::IniFile& ini, const std::string& s) { Producao.XMLNameSpace = ini.readString(s, "ProXMLNameSpace"); }
void TConfigWebServices::LoadXMLNameSpaceHomologacao(const ini::IniFile& ini, const std::string& s) { Homologacao.XMLNameSpace = ini.readString(s, "HomXMLNameSpace"); }
void TConfigWebServices::LoadSoapActionProducao(const ini::IniFile& ini, const std::string& s) { Producao.SoapAction = ini.readString(s, "ProSoapAction"); }
void TConfigWebServices::LoadSoapActionHomologacao(const ini::IniFile& ini, const std::string& s) { Homologacao.SoapAction = ini.readString(s, "HomSoapAction"); }

// The pointers refer to this object's members, so they last only as long as it does, and a copy
// needs a list of its own.
std::vector<TDocElement*> TConfigMsgDados::Elementos() {
  return {&XmlRps, &LoteRps, &LoteRpsSincrono, &ConsultarSituacao, &ConsultarLote, &ConsultarNFSeRps,
          &ConsultarNFSe, &ConsultarNFSePorChave, &ConsultarNFSePorFaixa, &ConsultarNFSeServicoPrestado,
          &ConsultarNFSeServicoTomado, &ConsultarLinkNFSe, &CancelarNFSe, &GerarNFSe, &SubstituirNFSe,
          &AbrirSessao, &FecharSessao, &GerarToken, &EnviarEvento, &ConsultarEvento, &ConsultarDFe,
          &ConsultarParam, &ConsultarSeqRps};
}

// The order is not that of Elementos, so the two lists must not be paired by position.
std::vector<std::string*> TConfigSchemas::Nomes() {
  return {&Recepcionar, &ConsultarSituacao, &ConsultarLote, &ConsultarNFSeRps, &ConsultarNFSe,
          &ConsultarNFSePorChave, &ConsultarNFSePorFaixa, &ConsultarNFSeServicoPrestado,
          &ConsultarNFSeServicoTomado, &CancelarNFSe, &GerarNFSe, &RecepcionarSincrono, &SubstituirNFSe,
          &AbrirSessao, &FecharSessao, &Teste, &GerarToken, &EnviarEvento, &ConsultarEvento, &ConsultarDFe,
          &ConsultarParam, &ConsultarSeqRps, &ConsultarLinkNFSe};
}

}  // namespace nfse
