/*
 * Parses SAT answers into fields, converts status words to enum values and back, keeps document
 * and file settings, and gives the driver base its fallback operations. An answer passes through
 * setRetornoStr, and Legivel then tells whether its session and return code can be relied on as
 * numbers. CalcPath joins the folder settings with the issuer data, clock and handler of the
 * owning component, so that owner must outlive the file settings.
 */
#include "fiscal/sat/RUDaSATClass.h"

#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace fiscal::sat {

// ---- answer ---------------------------------------------------------------------------

void TRUDaSATResposta::Clear() { *this = {}; }

namespace {
// Text that is no number, or a number outside the int range, gives 0, so a parsed 0 may also mean
// an unreadable field.
int Inteiro(const std::string& s) {
  const auto v = LerInteiro(s);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : 0;
}
}  // namespace

// Accepts two layouts. In "12|6000|0000|Ok|0|Fim" the third field is a four-digit error code, so p
// becomes 3 and the messages start at index 3. In "12|6000|Ok|0|Fim" it is not, so p stays 2 and
// codigoDeErro keeps its 0.
void TRUDaSATResposta::setRetornoStr(const std::string& texto) {
  Clear();
  retornoStr_ = texto;
  if (!texto.empty()) {
    std::size_t ini = 0;
    while (true) {
      const auto p = texto.find('|', ini);
      RetornoLst.push_back(texto.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
      if (p == std::string::npos) break;
      ini = p + 1;
    }
  }
  const std::size_t n = RetornoLst.size();
  if (n > 1) {
    numeroSessao = Inteiro(RetornoLst[0]);
    codigoDeRetorno = Inteiro(RetornoLst[1]);
  }
  std::size_t p = 2;
  if (n >= 3) {
    const std::string erro = Trim(RetornoLst[2]);
    if (erro.size() == 4 && SoDigitos(erro)) {
      codigoDeErro = Inteiro(erro);
      p = 3;
    }
  }
  // All three closing fields must be present; a shorter answer becomes the message as a whole, so
  // its text is not lost.
  if (n > p + 2) {
    mensagemRetorno = Trim(RetornoLst[p]);
    codigoSEFAZ = Inteiro(RetornoLst[p + 1]);
    mensagemSEFAZ = Trim(RetornoLst[p + 2]);
  } else {
    mensagemRetorno = texto;
  }
}

// Tests the text and not the parsed numbers, since Inteiro hides an unreadable field behind a 0.
// The third field may be empty.
bool TRUDaSATResposta::Legivel() const {
  const auto numero = [](const std::string& s) {
    const std::string t = Trim(s);
    return !t.empty() && SoDigitos(t);
  };
  return RetornoLst.size() >= 3 && numero(RetornoLst[0]) && numero(RetornoLst[1]);
}

std::string MensagemParaTela(const std::string& mensagem, std::size_t limite) {
  if (rtl::Utf8Length(mensagem) <= limite) return mensagem;
  // The dots come on top of the limit: with the default of 500, a cut text has 503 characters.
  return rtl::Utf8Copy(mensagem, 1, limite) + "...";
}

// ---- status converters ----------------------------------------------------------------

namespace {
const char* const kStatusLan[] = {"CONECTADO", "NAO_CONECTADO"};
const char* const kNivelBateria[] = {"ALTO", "MEDIO", "BAIXO"};
const char* const kEstadoOperacao[] = {"DESBLOQUEADO", "BLOQUEIO_SEFAZ", "BLOQUEIO_CONTRIBUINTE",
                                       "BLOQUEIO_AUTONOMO", "BLOQUEIO_DESATIVACAO", "DESCONHECIDO"};
}  // namespace

std::string StatusLanToStr(TRUDaSATStatusLan t) { return t <= lanNAO_CONECTADO ? kStatusLan[t] : ""; }

// Leaves the flag untouched: every text other than CONECTADO, compared without regard to case,
// counts as not connected.
TRUDaSATStatusLan StrToStatusLan(bool&, const std::string& s) {
  return UpperAscii(s) == "CONECTADO" ? lanCONECTADO : lanNAO_CONECTADO;
}

std::string NivelBateriaToStr(TRUDaSATNivelBateria t) { return t <= batBAIXO ? kNivelBateria[t] : ""; }

TRUDaSATNivelBateria StrToNivelBateria(bool& ok, const std::string& s) {
  for (int i = 0; i <= batBAIXO; ++i)
    if (SameTextAscii(s, kNivelBateria[i])) {
      ok = true;
      return static_cast<TRUDaSATNivelBateria>(i);
    }
  ok = false;
  return batALTO;
}

std::string EstadoOperacaoToStr(TRUDaSATEstadoOperacao t) {
  return t <= opDESCONHECIDO ? kEstadoOperacao[t] : "";
}

TRUDaSATEstadoOperacao StrToEstadoOperacao(bool& ok, const std::string& s) {
  const std::string t = Trim(s);
  if (!t.empty() && SoDigitos(t)) {
    const auto n = LerInteiro(t);
    // The bound leaves out opDESCONHECIDO: "2" gives opBLOQUEIO_CONTRIBUINTE with ok true, "5"
    // gives opDESCONHECIDO with ok false. The word search below stops at the same entry.
    ok = n && *n >= 0 && *n <= opBLOQUEIO_DESATIVACAO;
    return ok ? static_cast<TRUDaSATEstadoOperacao>(*n) : opDESCONHECIDO;
  }
  for (int i = 0; i <= opBLOQUEIO_DESATIVACAO; ++i)
    if (SameTextAscii(t, kEstadoOperacao[i])) {
      ok = true;
      return static_cast<TRUDaSATEstadoOperacao>(i);
    }
  ok = false;
  return opDESCONHECIDO;
}

// ---- settings -------------------------------------------------------------------------

void TRUDaSATConfig::Clear() {
  const unsigned short pagina = PaginaDeCodigo;
  *this = {};
  PaginaDeCodigo = pagina;
}

// Turning UTF-8 off resets the page only if it was 65001; another page, such as 1252, stays.
void TRUDaSATConfig::setEhUTF8(bool v) {
  if (v)
    PaginaDeCodigo = 65001;
  else if (PaginaDeCodigo == 65001)
    PaginaDeCodigo = 0;
}

void TRUDaSATConfigArquivos::Clear() {
  PrefixoArqCFe = "AD";
  PrefixoArqCFeCanc = "ADC";
  SalvarCFe = SalvarCFeCanc = SalvarEnvio = false;
  SepararPorCNPJ = SepararPorModelo = false;
  porMes_ = porDia_ = false;
  pastaVenda_.clear();
  pastaCanc_.clear();
}

std::string TRUDaSATConfigArquivos::semBarraFinal(const std::string& v) {
  // Trimmed first, because a trailing blank would hide the slash from the loop: "/sat/ " becomes
  // "/sat". A lone "/" becomes empty and so reads as the default folder.
  std::string r = Trim(v);
  while (!r.empty() && (r.back() == '/' || r.back() == '\\')) r.pop_back();
  return r;
}

namespace {
// Writes the default into the member on first read, which is why the folder getters are not const.
std::string Padrao(std::string& pasta, const char* nome) {
  if (pasta.empty()) pasta = (os::programFolder() / nome).string();
  return pasta;
}
std::string DoisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

std::string TRUDaSATConfigArquivos::PastaCFeVenda() { return Padrao(pastaVenda_, "Vendas"); }
std::string TRUDaSATConfigArquivos::PastaCFeCancelamento() { return Padrao(pastaCanc_, "Cancelamentos"); }
std::string TRUDaSATConfigArquivos::PastaEnvio() { return Padrao(pastaEnvio_, "Enviado"); }

// The levels come in a fixed order: CNPJ, model, year, month, day. For 5 March 2024 the three date
// levels give 2024/03/05; without the year level the month carries the year, as in 202403/05. The
// folder is named here, not created.
std::string TRUDaSATConfigArquivos::CalcPath(const std::string& pasta, const std::string& cnpjIn,
                                             const rtl::DateTime& dataIn) {
  std::filesystem::path p = pasta.empty() ? PastaCFeVenda() : Trim(pasta);
  std::string cnpj = SomenteNumeros(cnpjIn);
  if (SepararPorCNPJ) {
    if (cnpj.empty()) cnpj = SomenteNumeros(owner_.Config.emit_CNPJ);
    if (!cnpj.empty()) p /= cnpj;
  }
  if (SepararPorModelo) p /= owner_.GetNomeModeloCFe();
  rtl::DateTime data = dataIn;
  if (SepararPorAno || porMes_ || porDia_) {
    // The owner's clock replaces a null date only when a date level is on; otherwise OnCalcPath
    // receives the null date.
    if (data.isNull()) data = owner_.Agora();
    const std::string ano = std::to_string(data.date.year);
    const std::string mes = DoisDigitos(data.date.month);
    if (SepararPorAno) p /= ano;
    if (porMes_) p /= SepararPorAno ? mes : ano + mes;
    if (porDia_) p /= DoisDigitos(data.date.day);
  }
  std::string r = p.string();
  if (owner_.OnCalcPath) owner_.OnCalcPath(r, cnpj, data);
  // Done after the handler has run. An empty path stays empty, since a separator alone would mean
  // the root folder.
  if (!r.empty() && r.back() != '/' && r.back() != '\\') r += std::filesystem::path::preferred_separator;
  return r;
}

// ---- driver base ----------------------------------------------------------------------

void TRUDaSATClass::NaoImplementado(const std::string& procedimento) const {
  throw ERUDaSATErro("Procedure: " + procedimento + "\r\n não implementada para o SAT: " +
                     fpModeloStr + "\r\nEsta operação não está disponível para este modelo.");
}

// These bodies need no return because NaoImplementado is declared noreturn. A driver overrides the
// operations its device offers; the name given here appears in the error text.
std::string TRUDaSATClass::AssociarAssinatura(const std::string&, const std::string&) { NaoImplementado("AssociarAssinatura"); }
std::string TRUDaSATClass::AtivarSAT(int, const std::string&, int) { NaoImplementado("AtivarSAT"); }
std::string TRUDaSATClass::AtualizarSoftwareSAT() { NaoImplementado("AtualizarSoftwareSAT"); }
std::string TRUDaSATClass::BloquearSAT() { NaoImplementado("BloquearSAT"); }
std::string TRUDaSATClass::CancelarUltimaVenda(const std::string&, const std::string&) { NaoImplementado("CancelarUltimaVenda"); }
std::string TRUDaSATClass::ComunicarCertificadoICPBRASIL(const std::string&) { NaoImplementado("ComunicarCertificadoICPBRASIL"); }
std::string TRUDaSATClass::ConfigurarInterfaceDeRede(const std::string&) { NaoImplementado("ConfigurarInterfaceDeRede"); }
std::string TRUDaSATClass::ConsultarNumeroSessao(int) { NaoImplementado("ConsultarNumeroSessao"); }
std::string TRUDaSATClass::ConsultarSAT() { NaoImplementado("ConsultarSAT"); }
std::string TRUDaSATClass::ConsultarStatusOperacional() { NaoImplementado("ConsultarStatusOperacional"); }
std::string TRUDaSATClass::DesbloquearSAT() { NaoImplementado("DesbloquearSAT"); }
std::string TRUDaSATClass::EnviarDadosVenda(const std::string&) { NaoImplementado("EnviarDadosVenda"); }
std::string TRUDaSATClass::ExtrairLogs() { NaoImplementado("ExtrairLogs"); }
std::string TRUDaSATClass::TesteFimAFim(const std::string&) { NaoImplementado("TesteFimAFim"); }
std::string TRUDaSATClass::TrocarCodigoDeAtivacao(const std::string&, int, const std::string&) { NaoImplementado("TrocarCodigoDeAtivacao"); }
std::string TRUDaSATClass::ConsultarUltimaSessaoFiscal() { NaoImplementado("ConsultarUltimaSessaoFiscal"); }

}  // namespace fiscal::sat
