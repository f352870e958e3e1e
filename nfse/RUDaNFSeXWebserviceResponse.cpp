/*
 * Fills the parameter objects of the queries, the cancellation and the events from INI text, and
 * returns the response objects to their starting state between operations. Each LerFromIni opens
 * one named section through SecaoIni, whose readers turn a key into text, integer, date or
 * enumeration, and then overwrites the fields one by one. The response classes chain Clear
 * upwards: an override runs its parent's first and then resets what it adds. Since Clear also
 * empties the parameter object inside a query or cancellation response, those parameters have to
 * be filled after it.
 */
#include "nfse/RUDaNFSeXWebserviceResponse.h"

#include "nfse/RUDaNFSeXIni.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// One section of a parameter object's INI text.
class SecaoIni {
 public:
  // The INI is loaded while the reader is being built, so an exception from CarregarIniNFSe leaves
  // the calling LerFromIni before its first assignment and the object keeps its earlier values.
  SecaoIni(const std::string& arg, const char* secao) : ini_(CarregarIniNFSe(arg)), s_(secao) {}
  // The default replaces a missing key only. A key that is present with nothing after the equals
  // sign is still read, and it is returned without LerValorIni only when it is absent.
  std::string T(const char* k, const std::string& def = "") const {
    return ini_.valueExists(s_, k) ? LerValorIni(ini_.readString(s_, k)) : def;
  }
  // Missing, empty and non-numeric texts all end in def: "Pagina=abc" read with a default of 1
  // gives 1.
  int I(const char* k, int def) const { return rtl::StrToIntDef(T(k), def); }
  // A date, or zero for "0", an empty text or one that cannot be read.
  DateTime D(const char* k) const {
    bool ok = false;
    const DateTime d = LerDataIni(T(k), ok);
    return ok ? d : DateTime{};
  }
  // E is deduced from the converter passed in, so one reader serves every enumeration. The default
  // is given as the code text and goes through the same converter as a value from the INI.
  template <class E>
  E C(const char* k, const char* def, E (*f)(bool&, std::string_view)) const {
    bool ok = false;
    // The converter's ok flag is dropped, so for an unrecognised code the field takes whatever
    // value f returns.
    return f(ok, T(k, def));
  }

 private:
  ini::IniFile ini_;
  std::string s_;
};

}  // namespace

bool TInfConsultaNFSe::LerFromIni(const std::string& arg) {
  const SecaoIni l(arg, "ConsultarNFSe");
  tpConsulta = l.C("tpConsulta", "1", &StrTotpConsulta);
  tpPeriodo = l.C("tpPeriodo", "1", &StrTotpPeriodo);
  tpRetorno = l.C("tpRetorno", "XML", &StrTotpRetorno);
  NumeroIniNFSe = l.T("NumeroIniNFSe");
  NumeroFinNFSe = l.T("NumeroFinNFSe");
  SerieNFSe = l.T("SerieNFSe");
  NumeroLote = l.T("NumeroLote");
  DataInicial = l.D("DataInicial");
  DataFinal = l.D("DataFinal");
  CNPJPrestador = l.T("CNPJPrestador");
  IMPrestador = l.T("IMPrestador");
  CNPJTomador = l.T("CNPJTomador");
  IMTomador = l.T("IMTomador");
  CNPJInter = l.T("CNPJInter");
  IMInter = l.T("IMInter");
  RazaoInter = l.T("RazaoInter");
  CadEconomico = l.T("CadEconomico");
  CodServ = l.T("CodServ");
  CodVerificacao = l.T("CodVerificacao");
  ChaveNFSe = l.T("ChaveNFSe");
  // Pages start at 1 here, while the link query below falls back to 0; both match the initialisers
  // of their structs.
  Pagina = l.I("Pagina", 1);
  return true;
}

bool TInfConsultaLinkNFSe::LerFromIni(const std::string& arg) {
  const SecaoIni l(arg, "ConsultarLinkNFSe");
  Competencia = l.D("Competencia");
  DtEmissao = l.D("DtEmissao");
  NumeroRps = l.I("NumeroRps", 0);
  NumeroNFSe = l.T("NumeroNFSe");
  SerieNFSe = l.T("SerieNFSe");
  SerieRps = l.T("SerieRps");
  TipoRps = l.T("TipoRps");
  Pagina = l.I("Pagina", 0);
  return true;
}

bool TInfCancelamento::LerFromIni(const std::string& arg) {
  const SecaoIni l(arg, "CancelarNFSe");
  NumeroNFSe = l.T("NumeroNFSe");
  SerieNFSe = l.T("SerieNFSe");
  ChaveNFSe = l.T("ChaveNFSe");
  DataEmissaoNFSe = l.D("DataEmissaoNFSe");
  CodCancelamento = l.T("CodCancelamento");
  MotCancelamento = l.T("MotCancelamento");
  NumeroLote = l.T("NumeroLote");
  NumeroRps = l.I("NumeroRps", 0);
  SerieRps = l.T("SerieRps");
  // The amount is read as text first and converted by LerNumeroIni, which receives an empty text
  // when the key is missing.
  ValorNFSe = LerNumeroIni(l.T("ValorNFSe"));
  CodVerificacao = l.T("CodVerificacao");
  email = l.T("email");
  NumeroNFSeSubst = l.T("NumeroNFSeSubst");
  SerieNFSeSubst = l.T("SerieNFSeSubst");
  CodServ = l.T("CodServ");
  return true;
}

bool TInfEvento::LerFromIni(const std::string& arg) {
  const SecaoIni l(arg, "Evento");
  // Only the nested request is filled. The outer ID, verAplic, nSeqEvento and the other fields of
  // TInfEvento, as well as the request's own ID, keep what they held before.
  auto& p = pedRegEvento;
  p.tpAmb = l.I("tpAmb", 0);
  p.verAplic = l.T("verAplic");
  p.dhEvento = l.D("dhEvento");
  p.chNFSe = l.T("chNFSe");
  p.nPedRegEvento = l.I("nPedRegEvento", 0);
  p.tpEvento = l.C("tpEvento", "e101101", &StrTotpEvento);
  p.cMotivo = l.I("cMotivo", 0);
  p.xMotivo = l.T("xMotivo");
  p.chSubstituta = l.T("chSubstituta");
  return true;
}

// Both halves are needed: a date with a Motivo of blanks only is not a cancellation, nor is a
// reason whose DataHora is still zero.
bool TNFSeCancelamento::Cancelada() const { return DataHora.toSerial() > 0 && !rtl::Trim(Motivo).empty(); }

void TNFSeWebserviceResponse::Clear() {
  Situacao.clear();
  DescSituacao.clear();
  NumeroLote.clear();
  Sucesso = false;
  NumeroNota.clear();
  SerieNota.clear();
  Data = {};
  DataCanc = {};
  idNota.clear();
  Link.clear();
  Protocolo.clear();
  NumeroRps.clear();
  SerieRps.clear();
  CodigoVerificacao.clear();
  idEvento.clear();
  tpEvento = teCancelamento;
  nSeqEvento = 0;
  Alertas.Clear();
  Erros.Clear();
  Resumos.Clear();
  ArquivoEnvio.clear();
  ArquivoRetorno.clear();
  HtmlRetorno.clear();
  EnvelopeEnvio.clear();
  EnvelopeRetorno.clear();
}

void TNFSeWebserviceResponse::Erro(const std::string& codigo, const std::string& descricao,
                                   const std::string& correcao) {
  // New returns a reference to the item already in the list, so it is filled in place. Sucesso is
  // left alone; the caller sets it.
  auto& e = Erros.New();
  e.Codigo = codigo;
  e.Descricao = descricao;
  e.Correcao = correcao;
}

void TNFSeEmiteResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  MaxRps = MinRps = 0;
  ModoEnvio = meLoteAssincrono;
  NomeArq.clear();
}
void TNFSeConsultaNFSeporRpsResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  TipoRps.clear();
  NumNotaSubstituidora.clear();
  Cancelamento = {};
}
void TNFSeConsultaNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  // Assigning an empty value restores the struct's initialisers rather than zeros, so Pagina
  // returns to 1 and tpConsulta to tcPorNumero.
  InfConsultaNFSe = {};
  Metodo = tmConsultarNFSe;
}
void TNFSeConsultaLinkNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Metodo = tmConsultarLinkNFSe;
  InfConsultaLinkNFSe = {};
}
void TNFSeCancelaNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  InfCancelamento = {};
  RetCancelamento = {};
}
void TNFSeSubstituiNFSeResponse::Clear() {
  // Runs the cancellation's Clear, which in turn runs the base one, so the cancellation data is
  // reset along with the common fields.
  TNFSeCancelaNFSeResponse::Clear();
  TipoRps.clear();
  PedCanc.clear();
  NumNotaSubstituida.clear();
  NumNotaSubstituidora.clear();
}
void TNFSeGerarTokenResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Token.clear();
  DataExpiracao = {};
}
void TNFSeEnviarEventoResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Token.clear();
  DataExpiracao = {};
}
void TNFSeConsultarEventoResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  ChaveNFSe.clear();
  // Has to follow the base Clear, which sets tpEvento to teCancelamento; in the other order the
  // query would start with that event type instead of teNenhum.
  tpEvento = teNenhum;
  nSeqEvento = 0;
}
void TNFSeConsultarDFeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  // Back to -1, the value of a new object, and not to 0.
  NSU = -1;
  ChaveNFSe.clear();
}
void TNFSeConsultarParamResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  tpParamMunic = pmConvenio;
  CodigoMunicipio = 0;
  CodigoServico.clear();
  Competencia = {};
  NumeroBeneficio.clear();
  Parametros.clear();
}
void TNFSeConsultarSeqRpsResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  CodCid.clear();
  IMPrestador.clear();
  CPFCNPJRemetente.clear();
  NroUltimoRps = 0;
}

}  // namespace nfse
