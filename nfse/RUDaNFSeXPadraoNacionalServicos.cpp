// The national standard's services beyond the emission: the NFS-e by access key (XML or
// the DANFSe), events sent and queried, documents distributed by NSU or key, and the
// municipal parameters. Every key, NSU and code put into an address is checked first.
#include <libxml/tree.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXIni.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

const char* const kNamespace = "http://www.sped.fazenda.gov.br/nfse";

// Exact length and ASCII digits only, so an empty text, a sign, a blank or a slash is refused;
// ChaveValida builds on it to keep such characters out of an address.
bool SoDigitos(const std::string& s, std::size_t tamanho) {
  if (s.size() != tamanho) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// 50 digits: the only form an access key takes in an address.
bool ChaveValida(const std::string& chave) { return SoDigitos(chave, 50); }

// The result has three characters whatever the number: 7 gives "007", a negative one "000", and of
// a larger one the last three digits stay (1234 gives "234"). Event IDs and paths rely on this
// fixed width.
std::string TresDigitos(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n < 0 ? 0 : n % 1000);
  return b;
}

// The six digits of an event's code ("e101101" -> "101101").
std::string CodigoEvento(TtpEvento t) {
  const std::string c = tpEventoToStr(t);
  // The size test keeps substr from raising on an empty text, which then gives an empty code.
  return c.size() > 1 ? c.substr(1) : "";
}

// Only the value is escaped; the name is written as it comes, so it must be a constant or an event
// code, not outside text.
std::string Elemento(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + TRUDaNFSeXWebservice::Escapar(valor) + "</" + nome + ">";
}

// A missing key, a value that is not a string and a text LerDataIni cannot read all end as a null
// date, not as an exception, so an odd date does not spoil the rest of an answer.
rtl::DateTime DataDe(const nlohmann::json& j, const char* chave) {
  if (!j.contains(chave) || !j[chave].is_string()) return {};
  bool ok = false;
  const rtl::DateTime d = LerDataIni(j[chave].get<std::string>(), ok);
  return ok ? d : rtl::DateTime{};
}

// Values that are not strings come back as their JSON text (5 gives "5", true gives "true"); a
// missing key, a null and a `j` that is not an object give "". Callers can therefore read optional
// fields without testing for them first.
std::string TextoDe(const nlohmann::json& j, const char* chave) {
  if (!j.is_object() || !j.contains(chave)) return "";
  const auto& v = j[chave];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// A document of an answer: Base64 (`vezes` times), then gzip.
std::string Documento(const std::string& codigo, int vezes = 1) {
  std::string d = codigo;
  for (int i = 0; i < vezes; ++i) d = fiscal::Base64Decode(d);
  // An empty text skips the gzip step, which would raise on it; the callers see "" and report a
  // missing document under their own error code.
  return d.empty() ? d : DescompactarGZip(d);
}

// "010101001" -> "01.01.01.001".
std::string CodigoServicoFormatado(const std::string& codigo) {
  const std::string d = Digitos(codigo);
  // A code too short for the four groups is returned as bare digits, since the cuts below need
  // nine; digits after the ninth are dropped.
  if (d.size() < 9) return d;
  return d.substr(0, 2) + "." + d.substr(2, 2) + "." + d.substr(4, 2) + "." + d.substr(6, 3);
}

const xmlNode* Descendente(const xmlNode* no, const char* nome) { return xml::Achar(no, nome); }

}  // namespace

// Builds the text by plain concatenation, in the order of the lines below. p.ID must be filled
// beforehand, as PrepararEnviarEvento does: it is written as it stands after "PRE" and is not
// derived here from the key, type and sequence.
std::string GerarPedRegEvento(const TpedRegEvento& p, const std::string& autor, const std::string& fuso) {
  const std::string codigo = tpEventoToStr(p.tpEvento);
  std::string x = std::string("<pedRegEvento xmlns=\"") + kNamespace + "\" versao=\"1.00\"><infPedReg Id=\"PRE" + p.ID +
                  "\">";
  x += Elemento("tpAmb", std::to_string(p.tpAmb));
  x += Elemento("verAplic", p.verAplic);
  x += Elemento("dhEvento", fiscal::DataHoraComFuso(fuso, p.dhEvento));
  // The length alone picks the element: 14 characters give CNPJAutor, 11 give CPFAutor.
  // Punctuation would count too, so the registration has to come as bare digits.
  x += Elemento(autor.size() > 13 ? "CNPJAutor" : "CPFAutor", autor);
  x += Elemento("chNFSe", p.chNFSe);
  x += Elemento("nPedRegEvento", TresDigitos(p.nPedRegEvento));
  // The event's own code is the name of the element that holds its details, for example e101101;
  // it is closed with the same `codigo` after the switch.
  x += "<" + codigo + ">" + Elemento("xDesc", tpEventoToDesc(p.tpEvento));
  switch (p.tpEvento) {
    case teCancelamento:
    case teAnaliseParaCancelamento:
      x += Elemento("cMotivo", std::to_string(p.cMotivo)) + Elemento("xMotivo", p.xMotivo);
      break;
    // TresDigitos turns 5 into "005" and dropping the first character leaves "05"; 99 becomes
    // "099" and then "99". Unlike in the other cases, the free-text reason is left out when empty,
    // and the key of the substitute note follows it.
    case teCancelamentoSubstituicao:
      // The substitution's reasons are two-digit codes ("01" to "05", "99").
      x += Elemento("cMotivo", TresDigitos(p.cMotivo).substr(1));
      if (!p.xMotivo.empty()) x += Elemento("xMotivo", p.xMotivo);
      x += Elemento("chSubstituta", p.chSubstituta);
      break;
    case teRejeicaoPrestador:
    case teRejeicaoTomador:
    case teRejeicaoIntermediario:
      x += "<infRej>" + Elemento("cMotivo", std::to_string(p.cMotivo)) + Elemento("xMotivo", p.xMotivo) + "</infRej>";
      break;
    // Other events carry their description only.
    default:
      break;
  }
  x += "</" + codigo + "></infPedReg></pedRegEvento>";
  return x;
}

// The modes are tried in turn: the manual offset, then the states' table, and the system's for
// whatever mode is left. `uf` and `momento` matter to the table alone.
std::string FusoDaUF(TRUDaNFSeX& componente, const std::string& uf, const rtl::DateTime& momento) {
  const auto& tz = componente.Configuracoes().WebServices().TimeZoneConf;
  return tz.ModoDeteccao() == fiscal::tzManual ? tz.TimeZoneStr()
         : tz.ModoDeteccao() == fiscal::tzPCN  ? fiscal::FusoHorarioTabelaUF(uf, momento)
                                               : fiscal::FusoHorarioSistema();
}

std::string CaminhoParametros(const TNFSeConsultarParamResponse& r) {
  const std::string base = "/parametros_municipais/" + std::to_string(r.CodigoMunicipio);
  const std::string servico = CodigoServicoFormatado(r.CodigoServico);
  const std::string competencia = r.Competencia.isNull() ? "" : rtl::FormatDateTime("mm-dd-yyyy", r.Competencia);
  switch (r.tpParamMunic) {
    case pmAliquota: return base + "/" + servico + "/" + competencia + "/aliquota";
    case pmHistoricoAliquota: return base + "/" + servico + "/historicoaliquotas";
    case pmConvenio: return base + "/convenio";
    case pmRegimesEspeciais: return base + "/" + servico + "/" + competencia + "/regimes_especiais";
    case pmRetencoes: return base + "/" + competencia + "/retencoes";
    case pmBeneficios: return base + "/" + r.NumeroBeneficio + "/" + competencia + "/beneficio";
  }
  return "";
}

// Turns the pending call into a GET on `path`. Both settings stay in the provider until the call
// is made, and ArquivoEnvio records the path because a GET has no body to show.
void TRUDaNFSeProviderPadraoNacional::Pedido(TNFSeWebserviceResponse& r, const std::string& path) {
  path_ = path;
  method_ = "GET";
  r.ArquivoEnvio = path;
}

bool TRUDaNFSeProviderPadraoNacional::IniciarRetorno(TNFSeWebserviceResponse& r, const char* chaveData) {
  if (rtl::Trim(r.ArquivoRetorno).empty()) {
    Erro(r, "X201", "WebService retornou um XML vazio.");
    return false;
  }
  // LerMensagens must come before the parse below: it refuses a text that is not JSON, which parse
  // would answer with an exception.
  if (!LerMensagens(r, r.ArquivoRetorno)) return false;
  // A first verdict from the message lists only; handlers that go on to store documents work it
  // out again, as storing can add errors.
  r.Sucesso = r.Erros.Count() == 0;
  r.Data = DataDe(nlohmann::json::parse(r.ArquivoRetorno), chaveData);
  return true;
}

bool TRUDaNFSeProviderPadraoNacional::GuardarNFSe(TNFSeWebserviceResponse& r, const std::string& xml, bool porEmitente) {
  if (xml.empty()) {
    Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    return false;
  }
  // `inf`, `dps` and `prest` point into this document's tree, so it has to outlive them.
  fiscal::TDocumentoXml doc(xml);
  const auto* inf = Descendente(doc.Raiz(), "infNFSe");
  const auto* dps = Descendente(inf, "infDPS");
  const std::string nDPS = xml::Texto(dps, "nDPS");
  auto& notas = Owner().NotasFiscais();
  TNotaFiscal* nota = nullptr;
  // A number by itself can repeat between issuers and series. A distribution can bring notes of
  // several issuers, so there the registration and series take part in the search too.
  if (porEmitente) {
    const auto* prest = xml::Filho(dps, "prest");
    // Within this branch the string hides the XML document of the same name. The CPF is read only
    // when the provider has no CNPJ.
    std::string doc = xml::Texto(prest, "CNPJ");
    if (doc.empty()) doc = xml::Texto(prest, "CPF");
    nota = notas.FindByCnpjCpfSerieRps(doc, xml::Texto(dps, "serie"), nDPS);
  } else {
    nota = notas.FindByRps(nDPS);
  }
  // When the search found nothing, `nota` is null here and the call hands back a newly added note,
  // so the result has to replace the pointer before it is saved.
  nota = CarregarXmlNfse(nota, xml);
  SalvarXmlNfse(*nota);
  return true;
}

// Each call overwrites the event fields of the response, r.Data included, so after a list of
// events they describe the last one stored; the list itself is in Resumos.
bool TRUDaNFSeProviderPadraoNacional::GuardarEvento(TNFSeWebserviceResponse& r, const std::string& xml,
                                                   const char* codigoVazio, const char* textoVazio) {
  if (xml.empty()) {
    Erro(r, codigoVazio, textoVazio);
    return false;
  }
  fiscal::TDocumentoXml doc(xml);
  const auto* inf = Descendente(doc.Raiz(), "infEvento");
  std::string id;
  fiscal::AtributoDe(inf, "Id", id);
  r.idEvento = Digitos(id);
  r.nSeqEvento = xml::Inteiro(inf, "nSeqEvento");
  r.Data = xml::DataHora(inf, "dhProc");
  bool ok = false;
  // The digits of an Id start with the 50 of the note's key, followed by the six of the event
  // type, hence position 50 and the minimum of 56. With 101101 there, the lookup is for "e101101";
  // a shorter Id leaves tpEvento as it was.
  if (r.idEvento.size() >= 56) r.tpEvento = StrTotpEvento(ok, "e" + r.idEvento.substr(50, 6));
  r.idNota = xml::Texto(Descendente(inf, "infPedReg"), "chNFSe");
  SalvarXmlEvento(r.idEvento + "-procEveNFSe", xml);
  return true;
}

// ---- the NFS-e by access key ---------------------------------------------------------------

void TRUDaNFSeProviderPadraoNacional::PrepararConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) {
  // A refused key returns before Pedido, so no address is built from it; empty and malformed keys
  // share the code X118 and differ in the text.
  const std::string& chave = r.InfConsultaNFSe.ChaveNFSe;
  if (chave.empty()) return Erro(r, "X118", "Chave da NFSe não informada.");
  if (!ChaveValida(chave)) return Erro(r, "X118", "Chave da NFSe inválida: " + chave);
  r.Metodo = tmConsultarNFSePorChave;
  Pedido(r, (r.InfConsultaNFSe.tpRetorno == trPDF ? "/danfse/" : "/nfse/") + chave);
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) {
  try {
    if (r.InfConsultaNFSe.tpRetorno == trPDF) {
      // The PDF arrives as raw bytes, not inside JSON, so its signature is what tells a document
      // from an error answer.
      if (r.ArquivoRetorno.find("%PDF-") == std::string::npos) {
        IniciarRetorno(r);  // an error answer comes as JSON
        // JSON without any message would otherwise pass with no error at all, though no PDF came.
        // An empty answer already has X201 from IniciarRetorno and gets no second error.
        if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
        r.Sucesso = false;
        return;
      }
      SalvarPDFNfse(r.InfConsultaNFSe.ChaveNFSe, r.ArquivoRetorno);
      r.Sucesso = true;
      return;
    }
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    // A missing field runs through as an empty text and ends as X203 inside GuardarNFSe, which is
    // why its result is not tested here and Sucesso is recounted from the errors.
    GuardarNFSe(r, Documento(TextoDe(j, "nfseXmlGZipB64")), false);
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    // Failures of the gzip, XML and JSON steps land here as well, so X999 does not by itself mean
    // that the connection failed.
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

// ---- events ----------------------------------------------------------------------------------

void TRUDaNFSeProviderPadraoNacional::PrepararEnviarEvento(TNFSeEnviarEventoResponse& r) {
  auto& p = r.InfEvento.pedRegEvento;
  if (p.chNFSe.empty()) return Erro(r, "X004", "Nenhum Evento adicionado ao componente");
  if (!ChaveValida(p.chNFSe)) return Erro(r, "X118", "Chave da NFSe inválida: " + p.chNFSe);
  if (p.tpEvento == teNenhum) return Erro(r, "X004", "Nenhum Evento adicionado ao componente");
  // 50 digits of key, 6 of type and 3 of sequence make 59. It is set on the request itself, and
  // must be set before the XML and the file name below use it.
  p.ID = p.chNFSe + CodigoEvento(p.tpEvento) + TresDigitos(p.nPedRegEvento);
  auto& conf = Owner().Configuracoes();
  // The offset of the configured time zone, read here rather than through the shared
  // setting: a component may run on any thread.
  const std::string fuso = FusoDaUF(Owner(), conf.WebServices().UF(), p.dhEvento);
  r.ArquivoEnvio = TrocarQuebraDeLinha(ConverterXmlUtf8(GerarPedRegEvento(p, conf.Geral().Emitente.CNPJ, fuso)), "");
  chave_ = p.chNFSe;
  SalvarXmlEvento(p.ID + "-pedRegEvento", r.ArquivoEnvio);
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoEnviarEvento(TNFSeEnviarEventoResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    const std::string codigo = TextoDe(j, "eventoXmlGZipB64");
    // An answer without an event is no error: Sucesso stays as the message lists left it. X211 is
    // for a code that is present but decodes to nothing.
    if (codigo.empty()) return;
    GuardarEvento(r, Documento(codigo), "X211", "Não foi retornado nenhum Evento.");
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

void TRUDaNFSeProviderPadraoNacional::PrepararConsultarEvento(TNFSeConsultarEventoResponse& r) {
  if (r.ChaveNFSe.empty()) return Erro(r, "X118", "Chave da NFSe não informada.");
  if (!ChaveValida(r.ChaveNFSe)) return Erro(r, "X118", "Chave da NFSe inválida: " + r.ChaveNFSe);
  std::string path = "/nfse/" + r.ChaveNFSe + "/eventos";
  // A sequence number selects the narrowest query and needs the type before it: type e101101 and
  // sequence 1 add "/101101/001" to the path. The kind is kept in tipoConsultaEvento_ because the
  // answer's decoding depends on it, so the same provider must prepare the query and read its
  // answer.
  if (r.nSeqEvento != 0) {
    path += "/" + CodigoEvento(r.tpEvento) + "/" + TresDigitos(r.nSeqEvento);
    tipoConsultaEvento_ = 3;
  } else if (r.tpEvento == teNenhum) {
    tipoConsultaEvento_ = 1;
  } else {
    path += "/" + CodigoEvento(r.tpEvento);
    tipoConsultaEvento_ = 2;
  }
  Pedido(r, path);
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarEvento(TNFSeConsultarEventoResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    if (!j.contains("eventos") || !j["eventos"].is_array()) return;
    for (const auto& ev : j["eventos"]) {
      // The summary is added before its document is stored, so an event whose document is empty
      // still shows in the list.
      auto& resumo = r.Resumos.New();
      resumo.ChaveDFe = TextoDe(ev, "chaveAcesso");
      bool ok = false;
      resumo.TipoDoc = "Evento de " + tpEventoToDesc(StrTotpEvento(ok, "e" + TextoDe(ev, "tipoEvento")));
      // The answer for one event by type and sequence has its document in Base64 twice, the lists
      // once. An empty document ends the loop; events before it stay stored, and the error it adds
      // makes Sucesso false.
      if (!GuardarEvento(r, Documento(TextoDe(ev, "arquivoXml"), tipoConsultaEvento_ == 3 ? 2 : 1), "X203",
                         "Não foi retornado nenhuma NFSe."))
        break;
    }
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

// ---- distribution of documents ---------------------------------------------------------------

void TRUDaNFSeProviderPadraoNacional::PrepararConsultarDFe(TNFSeConsultarDFeResponse& r) {
  // A key takes precedence and the NSU is then ignored. The capitals of "/NFSe/" and "/Eventos"
  // differ from the path in PrepararConsultarEvento and must be kept, as URL paths are
  // case-sensitive.
  if (!r.ChaveNFSe.empty()) {
    if (!ChaveValida(r.ChaveNFSe)) return Erro(r, "X118", "Chave da NFSe inválida: " + r.ChaveNFSe);
    return Pedido(r, "/NFSe/" + r.ChaveNFSe + "/Eventos");
  }
  if (r.NSU < 0) return Erro(r, "X118", "NSU inválido: " + std::to_string(r.NSU));
  Pedido(r, "/DFe/" + std::to_string(r.NSU));
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarDFe(TNFSeConsultarDFeResponse& r) {
  try {
    // This answer spells the key with a capital D, and JSON keys are case-sensitive; the default
    // name would leave the date null.
    if (!IniciarRetorno(r, "DataHoraProcessamento")) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    r.Situacao = TextoDe(j, "StatusProcessamento");
    // Any other status ends the reading without an error; the caller learns it from Situacao.
    if (r.Situacao != "DOCUMENTOS_LOCALIZADOS" || !j.contains("LoteDFe") || !j["LoteDFe"].is_array()) return;
    for (const auto& d : j["LoteDFe"]) {
      auto& resumo = r.Resumos.New();
      // Only a JSON integer is taken; a quoted number or a missing one gives 0.
      resumo.NSU = d.contains("NSU") && d["NSU"].is_number_integer() ? d["NSU"].get<int>() : 0;
      resumo.ChaveDFe = TextoDe(d, "ChaveAcesso");
      resumo.TipoDoc = TextoDe(d, "TipoDocumento");
      const std::string xml = Documento(TextoDe(d, "ArquivoXml"));
      // Whatever is not exactly "NFSE" is read as an event. Both paths return false on an empty
      // document, which stops the batch at that point.
      const bool seguir = resumo.TipoDoc == "NFSE" ? GuardarNFSe(r, xml, true)
                                                   : GuardarEvento(r, xml, "X203", "Não foi retornado nenhuma NFSe.");
      if (!seguir) break;
    }
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

// ---- municipal parameters ---------------------------------------------------------------------

void TRUDaNFSeProviderPadraoNacional::PrepararConsultarParam(TNFSeConsultarParamResponse& r) {
  // The benefit number goes into the address: letters, digits, "." and "-" only.
  for (char c : r.NumeroBeneficio)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
      return Erro(r, "X118", "Número do benefício inválido: " + r.NumeroBeneficio);
  // The benefit number is the one free text in the path; the other parts are a number, a formatted
  // date and a service code reduced to digits.
  Pedido(r, CaminhoParametros(r));
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultarParam(TNFSeConsultarParamResponse& r) {
  try {
    // Cleared before anything can fail, so an error answer does not leave the lines of an earlier
    // query behind.
    r.Parametros.clear();
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    auto& l = r.Parametros;
    // A date that cannot be read is shown as the service sent it, so no value is lost from the
    // list.
    auto data = [](const nlohmann::json& o, const char* k) {
      bool ok = false;
      const rtl::DateTime d = LerDataIni(TextoDe(o, k), ok);
      return ok ? rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d) : TextoDe(o, k);
    };
    auto historico = [&](const nlohmann::json& o) {
      if (!o.contains("hist") || !o["hist"].is_array()) return;
      for (const auto& h : o["hist"]) {
        l.push_back("Data Inicial: " + data(h, "dtIni"));
        l.push_back("Data Final: " + data(h, "dtFim"));
      }
    };
    // What follows goes by the sections present in the answer, not by the kind of query asked; the
    // result is a flat list of "label: value" lines.
    l.push_back("Mensagem: " + TextoDe(j, "mensagem"));
    if (j.contains("aliquotas") && j["aliquotas"].is_object()) {
      const std::string servico = CodigoServicoFormatado(r.CodigoServico);
      const auto& a = j["aliquotas"];
      if (a.contains(servico) && a[servico].is_array())
        for (const auto& x : a[servico]) {
          l.push_back("Alíquota: " + TextoDe(x, "aliq"));
          l.push_back("Data Inicial: " + data(x, "dtIni"));
        }
    }
    if (j.contains("parametrosConvenio") && j["parametrosConvenio"].is_object()) {
      const auto& c = j["parametrosConvenio"];
      l.push_back("Aderente ao Ambiente Nacional: " + TextoDe(c, "aderenteAmbienteNacional"));
      l.push_back("Aderente ao Emissor Nacional: " + TextoDe(c, "aderenteEmissorNacional"));
      l.push_back("Aderente ao MAN: " + TextoDe(c, "aderenteMAN"));
      l.push_back("orig Cad: " + TextoDe(c, "origCad"));
      l.push_back("Permite Aproveitameto de Créditos: " + TextoDe(c, "permiteAproveitametoDeCreditos"));
    }
    if (j.contains("retencoes") && j["retencoes"].is_object()) {
      const auto& t = j["retencoes"];
      if (t.contains("art6") && t["art6"].is_object()) {
        l.push_back("Habilitado: " + TextoDe(t["art6"], "habilitado"));
        historico(t["art6"]);
      }
      // Nesting is lost in the flat list, so order carries the meaning: services, responsible
      // parties and their periods belong to the last "Descrição" line above them.
      if (t.contains("retMun") && t["retMun"].is_array())
        for (const auto& m : t["retMun"]) {
          l.push_back("Descrição: " + TextoDe(m, "desc"));
          l.push_back("Data Inicial: " + data(m, "dtIni"));
          l.push_back("Data Final: " + data(m, "dtFim"));
          if (m.contains("serv") && m["serv"].is_array())
            for (const auto& s : m["serv"]) {
              l.push_back("Código: " + TextoDe(s, "codigo"));
              historico(s);
            }
          if (m.contains("respTrib") && m["respTrib"].is_array())
            for (const auto& rt : m["respTrib"]) {
              l.push_back("Tipo Inscrição: " + TextoDe(rt, "tpInsc"));
              l.push_back("Inscrição: " + TextoDe(rt, "insc"));
              historico(rt);
            }
        }
    }
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

}  // namespace nfse
