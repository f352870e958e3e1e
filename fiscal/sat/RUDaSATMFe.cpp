/*
 * Carries SAT operations to the Integrador as a method name plus text parameters. The operation
 * methods only choose the name and shape the values, and Comando does the sending for them. The
 * payment methods bypass Comando: they hand typed messages to the Integrador inside Pagamento,
 * which opens and closes the owner's command frame itself. Both paths share one Integrador, whose
 * session-number and log handlers point into this driver for as long as it lives, so the
 * Integrador must outlive the driver.
 */
#include "fiscal/sat/RUDaSATMFe.h"

#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::sat {
namespace {

// Called from the constructor's initializer list, so a missing Integrador throws before any
// handler has been replaced and there is nothing to restore.
TRUDaIntegradorXML& IntegradorDe(TRUDaSAT& sat) {
  if (!sat.Integrador()) throw ERUDaSATErro("Componente RUDaIntegrador não atribuido a RUDaSAT");
  return *sat.Integrador();
}

std::string CDATA(const std::string& s) { return "<![CDATA[" + s + "]]>"; }

}  // namespace

// Works in one pass and then a replacement. Line breaks vanish without leaving a blank, so "a\nb"
// becomes "ab", while a tab counts as a blank. For example "<a>\r\n\t <b>" first becomes "<a> <b>"
// and then "<a><b>". Runs of blanks inside element text shrink as well, not only those between
// tags.
std::string CompactarXML(const std::string& xml) {
  std::string r;
  r.reserve(xml.size());
  for (char c : xml) {
    if (c == '\r' || c == '\n') continue;
    // The test looks at the last character kept, not the last one read, so blanks on both sides of
    // a removed line break also merge into one.
    if ((c == ' ' || c == '\t') && !r.empty() && r.back() == ' ') continue;
    r += c == '\t' ? ' ' : c;
  }
  // One blank at most is left between two tags by now, which is why a single fixed pattern is
  // enough.
  return SubstituirTodos(std::move(r), "> <", "><");
}

TRUDaSATMFe_integrador_XML::TRUDaSATMFe_integrador_XML(TRUDaSAT& owner)
    : TRUDaSATClass(owner, "MFe_Integrador_XML"), integrador_(IntegradorDe(owner)) {
  // The previous handlers have to be copied before the assignments below overwrite them; the
  // destructor puts these copies back.
  oldOnGetNumeroSessao_ = integrador_.OnGetNumeroSessao;
  oldOnGravarLog_ = integrador_.OnGravarLog;
  // The Integrador takes its session number from the owner, so a command carries the same number
  // that the SAT component holds for it. The lambda captures this, so it must not stay installed
  // after the driver is destroyed.
  integrador_.OnGetNumeroSessao = [this](int& n) { n = fpOwner.numeroSessao(); };
  integrador_.OnGravarLog = [this](const std::string& linha, bool& tratado) {
    fpOwner.DoLog(linha);
    // Marks the line as handled, since the owner's log has just received it.
    tratado = true;
  };
}

TRUDaSATMFe_integrador_XML::~TRUDaSATMFe_integrador_XML() {
  integrador_.OnGetNumeroSessao = oldOnGetNumeroSessao_;
  integrador_.OnGravarLog = oldOnGravarLog_;
}

// Clear comes first so that no parameter of the previous command remains in the next one.
// Parameters are defined in the order of the list. An empty value drops its parameter altogether
// instead of sending an empty one, so callers can pass optional values without testing them.
std::string TRUDaSATMFe_integrador_XML::Comando(const std::string& metodo,
                                                const std::vector<std::pair<std::string, std::string>>& params) {
  integrador_.Clear();
  integrador_.NomeComponente = "MF-e";
  integrador_.NomeMetodo = metodo;
  for (const auto& [nome, valor] : params)
    if (!valor.empty()) integrador_.DefinirParametro(nome, valor);
  return integrador_.Enviar(true);
}

std::string TRUDaSATMFe_integrador_XML::AssociarAssinatura(const std::string& cnpj, const std::string& assinatura) {
  return Comando("AssociarAssinatura", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()},
                                        {"cnpjValue", cnpj},
                                        {"assinaturaCNPJs", assinatura}});
}
// The numbers go through to_string and are therefore never empty: a sub of 0 is sent as "0" and
// not dropped by Comando.
std::string TRUDaSATMFe_integrador_XML::AtivarSAT(int sub, const std::string& cnpj, int cUF) {
  return Comando("AtivarMFe", {{"subComando", std::to_string(sub)},
                               {"codigoDeAtivacao", fpOwner.codigoDeAtivacao()},
                               {"CNPJ", cnpj},
                               {"cUF", std::to_string(cUF)}});
}
std::string TRUDaSATMFe_integrador_XML::AtualizarSoftwareSAT() {
  return Comando("AtualizarSoftwareMFe", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}});
}
std::string TRUDaSATMFe_integrador_XML::BloquearSAT() {
  return Comando("BloquearMFe", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}});
}
std::string TRUDaSATMFe_integrador_XML::CancelarUltimaVenda(const std::string& chave, const std::string& dados) {
  // Only the digits of the key are sent, so a key given with its "CFe" prefix works as well as a
  // bare one.
  return Comando("CancelarUltimaVenda", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()},
                                         {"chave", SomenteNumeros(chave)},
                                         {"dadosCancelamento", CDATA(CompactarXML(dados))}});
}
std::string TRUDaSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  return Comando("ComunicarCertificadoICPBRASIL",
                 {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}, {"certificado", certificado}});
}
std::string TRUDaSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const std::string& dados) {
  // The "|||" is added after compacting and sits inside the CDATA section, directly behind the
  // configuration text.
  return Comando("ConfigurarInterfaceDeRedeMFE", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()},
                                                  {"dadosConfiguracao", CDATA(CompactarXML(dados) + "|||")}});
}
std::string TRUDaSATMFe_integrador_XML::ConsultarNumeroSessao(int n) {
  return Comando("ConsultarNumeroSessao",
                 {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}, {"cNumeroDeSessao", std::to_string(n)}});
}
std::string TRUDaSATMFe_integrador_XML::ConsultarSAT() { return Comando("ConsultarMFe", {}); }
std::string TRUDaSATMFe_integrador_XML::ConsultarStatusOperacional() {
  return Comando("ConsultarStatusOperacionalMFE", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}});
}
std::string TRUDaSATMFe_integrador_XML::DesbloquearSAT() {
  return Comando("DesbloquearMFe", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}});
}
std::string TRUDaSATMFe_integrador_XML::EnviarDadosVenda(const std::string& dados) {
  // The XML goes inside CDATA so that its tags travel as plain text within the Integrador's own
  // XML. nrDocumento repeats the session number, read from the same owner as the number the
  // handler supplies.
  return Comando("EnviarDadosVenda", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()},
                                      {"dadosVenda", CDATA(CompactarXML(dados))},
                                      {"nrDocumento", std::to_string(fpOwner.numeroSessao())}});
}
std::string TRUDaSATMFe_integrador_XML::ExtrairLogs() {
  return Comando("ExtrairLogs", {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}});
}
std::string TRUDaSATMFe_integrador_XML::TesteFimAFim(const std::string& dados) {
  return Comando("TesteFimAFim",
                 {{"codigoDeAtivacao", fpOwner.codigoDeAtivacao()}, {"dadosVenda", CDATA(CompactarXML(dados))}});
}
std::string TRUDaSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const std::string& codigo, int opcao,
                                                               const std::string& novo) {
  // An empty codigo falls back on the owner's current activation code. The new code fills both
  // novoCodigo and confNovoCodigo, so the two always agree here; comparing what a user typed twice
  // is up to the caller.
  return Comando("TrocarCodigoDeAtivacao",
                 {{"codigoDeAtivacao", codigo.empty() ? fpOwner.codigoDeAtivacao() : codigo},
                  {"opcao", std::to_string(opcao)},
                  {"novoCodigo", novo},
                  {"confNovoCodigo", novo}});
}

namespace {
// Runs one typed Integrador call between IniciaComando and FinalizaComando. Resp and Msg are named
// explicitly by the callers because a lambda does not let the compiler deduce the std::function
// type. The message is passed on by non-const reference, so the Integrador works on the caller's
// own object.
template <class Resp, class Msg>
Resp Pagamento(TRUDaSAT& sat, const char* nome, Msg& msg,
               const std::function<Resp(Msg&)>& enviar) {
  sat.DoLog(nome);
  sat.IniciaComando(nome);
  Resp r;
  try {
    r = enviar(msg);
  } catch (...) {
    // A failed call must still close the frame opened above; it does so with an empty answer, and
    // the exception then goes on to the caller unchanged.
    sat.FinalizaComando("", false);
    throw;
  }
  sat.FinalizaComando(r.XML, false);
  return r;
}
}  // namespace

TRespostaPagamento TRUDaSATMFe_integrador_XML::EnviarPagamento(TEnviarPagamento& p) {
  return Pagamento<TRespostaPagamento, TEnviarPagamento>(
      fpOwner, "EnviarPagamento", p, [this](TEnviarPagamento& m) { return integrador_.EnviarPagamento(m); });
}
TRespostaStatusPagamento TRUDaSATMFe_integrador_XML::EnviarStatusPagamento(TStatusPagamento& s) {
  return Pagamento<TRespostaStatusPagamento, TStatusPagamento>(
      fpOwner, "EnviarStatusPagamento", s, [this](TStatusPagamento& m) { return integrador_.EnviarStatusPagamento(m); });
}
TRespostaVerificarStatusValidador TRUDaSATMFe_integrador_XML::VerificarStatusValidador(TVerificarStatusValidador& v) {
  return Pagamento<TRespostaVerificarStatusValidador, TVerificarStatusValidador>(
      fpOwner, "VerificarStatusValidador", v,
      [this](TVerificarStatusValidador& m) { return integrador_.VerificarStatusValidador(m); });
}
TRetornoRespostaFiscal TRUDaSATMFe_integrador_XML::RespostaFiscal(TRespostaFiscal& r) {
  return Pagamento<TRetornoRespostaFiscal, TRespostaFiscal>(
      fpOwner, "RespostaFiscal", r, [this](TRespostaFiscal& m) { return integrador_.RespostaFiscal(m); });
}

}  // namespace fiscal::sat
