/*
 * Drives a SAT fiscal device through a replaceable driver and keeps the receipts it returns in CFe
 * and CFeCanc. Commands run through Executar: IniciaComando claims the component and draws a
 * session number, the driver or a handler makes the call, and FinalizaComando frees the component,
 * parses Resposta and checks that the answer belongs to that session, querying the device again if
 * it does not. Sales and cancellations also leave a pending record before the call, so that an
 * interrupted one is looked up at the next start. The model has to be set first and Inicializar
 * called before any command.
 */
#include "fiscal/sat/RUDaSAT.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fiscal/sat/RUDaSATDinamico.h"
#include "fiscal/sat/RUDaSATMFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/fscLeitor.h"
#include "platform/os/paths.h"

namespace fiscal::sat {
namespace fs = std::filesystem;

namespace {

const char kDeclaracao[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Only the declaration is added; the bytes are not converted, so the text must already be UTF-8.
std::string ParaUTF8(const std::string& xml) {
  if (cfe::DeclaraUTF8(xml)) return xml;
  return kDeclaracao + xml;
}

// Pads but does not cut: 42 at width 6 gives "000042", while 1234567 keeps its seven digits.
std::string Zeros(long long n, int largura) {
  std::string s = std::to_string(n);
  return s.size() >= static_cast<std::size_t>(largura) ? s : std::string(largura - s.size(), '0') + s;
}

std::string DataHoraArquivo(const rtl::DateTime& d) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", d.date.year, d.date.month, d.date.day, d.time.hour,
                d.time.minute, d.time.second);
  return b;
}

std::string MomentoLog(const rtl::DateTime& d) {
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d:%03d", d.date.day, d.date.month, d.date.year % 100,
                d.time.hour, d.time.minute, d.time.second, d.time.msec);
  return b;
}

// Accepts exactly 14 digits, year down to second. Any other text, or an impossible value such as
// month 13, gives an empty DateTime instead of an error.
rtl::DateTime DataHora14(const std::string& s) {
  const std::string t = Trim(s);
  if (t.size() != 14 || !SoDigitos(t)) return {};
  auto n = [&](int p, int l) { return std::stoi(t.substr(p, l)); };
  rtl::DateTime d{{n(0, 4), n(4, 2), n(6, 2)}, {n(8, 2), n(10, 2), n(12, 2), 0}};
  return d.date.isValid() && d.time.isValid() ? d : rtl::DateTime{};
}

bool UTF8Valido(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The lead byte gives the number of continuation bytes, or -1 when it cannot start a
    // character. C3 A7 passes, because C3 asks for one more byte and A7 is a continuation; E7
    // followed by an ASCII letter fails, because E7 asks for two.
    const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size()) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

// The answer bytes as text: unchanged for UTF-8 (65001, or the system's page, which is
// UTF-8 here, when the bytes are UTF-8); Windows-1252 otherwise.
std::string Decodificar(const std::string& bytes, unsigned short pagina) {
  if (pagina == 65001 || (pagina == 0 && UTF8Valido(bytes))) return bytes;
  std::string r;
  for (unsigned char c : bytes) r += ByteCp1252ParaUtf8(c);
  return r;
}

// A failure after which the device may have carried the command out: any failure of the
// driver, and its time-out; not the component's own refusals and session checks.
bool ResultadoDesconhecido(const std::exception& e) {
  // A std::runtime_error matches neither class and counts as unknown, while a plain ERUDaSATErro
  // such as the busy refusal does not.
  return dynamic_cast<const ERUDaSATResultadoDesconhecido*>(&e) || !dynamic_cast<const ERUDaSATErro*>(&e);
}

// A failure after which the device may have carried the command out, as the caller sees it.
[[noreturn]] void FalharDesconhecido(const std::exception& e) {
  // The bare throw passes on the exception being handled, so this may only be called from inside a
  // catch block.
  if (dynamic_cast<const ERUDaSATResultadoDesconhecido*>(&e)) throw;
  throw ERUDaSATResultadoDesconhecido(e.what());
}

// A receipt the device returned, read back: an access key of 44 digits and a number.
bool CFeLegivel(const cfe::TCFe& c) { return SomenteNumeros(c.infCFe.ID).size() == 44 && c.ide.nCFe > 0; }

bool CFeCancLegivel(const cfe::canc::TCFeCanc& c) {
  return SomenteNumeros(c.infCFe.ID).size() == 44 && !Trim(c.infCFe.chCanc).empty();
}

// An index past the end gives empty text, so a short answer reads as missing fields.
std::string Campo(const TRUDaSATResposta& r, std::size_t i) {
  return i < r.RetornoLst.size() ? r.RetornoLst[i] : std::string();
}

}  // namespace

// Finds only the tag written without attributes and in the same case. The replacement has a fixed
// width, so "<x>abc</x>" becomes "<x>********</x>".
std::string MascararElemento(std::string texto, const std::string& tag) {
  const std::string abre = "<" + tag + ">", fecha = "</" + tag + ">";
  for (std::size_t p = texto.find(abre); p != std::string::npos; p = texto.find(abre, p + 1)) {
    const std::size_t ini = p + abre.size();
    const std::size_t fim = texto.find(fecha, ini);
    if (fim == std::string::npos) break;
    texto.replace(ini, fim - ini, "********");
  }
  return texto;
}

// ---- component -------------------------------------------------------------------------

TRUDaSAT::TRUDaSAT() : driver_(std::make_unique<TRUDaSATClass>(*this)) {}

TRUDaSAT::~TRUDaSAT() {
  if (Extrato) Extrato->SATLiberado(this);
  // An exception that leaves a destructor ends the program, so a driver failing at shutdown is
  // swallowed here.
  try {
    if (inicializado_) driver_->DesInicializar();
  } catch (...) {
  }
}

void TRUDaSAT::setNomeDLL(const std::string& v) {
  std::string t = Trim(v);
  if (t == nomeDLL_) return;
  // A path ending in a separator is taken as a folder and gets the default file name: "lib/"
  // becomes "lib/SAT.DLL".
  if (!t.empty() && (t.back() == '/' || t.back() == '\\')) t += "SAT.DLL";
  nomeDLL_ = t;
}

void TRUDaSAT::setModelo(TRUDaSATModelo m) {
  if (m == modelo_) return;
  // Both refusals come before the old driver is dropped, so a refused change leaves the model and
  // the driver as they were.
  if (inicializado_) throw ERUDaSATErro("Não é possível mudar o Modelo com o SAT Inicializado");
  if (m == mfe_Integrador_XML && !integrador_)
    throw ERUDaSATErro("Componente RUDaIntegrador não atribuido a RUDaSAT");
  driver_.reset();
  switch (m) {
    case satDinamico_cdecl: driver_ = std::make_unique<TRUDaSATDinamico_cdecl>(*this); break;
    case satDinamico_stdcall: driver_ = std::make_unique<TRUDaSATDinamico_stdcall>(*this); break;
    case mfe_Integrador_XML: driver_ = std::make_unique<TRUDaSATMFe_integrador_XML>(*this); break;
    default: driver_ = std::make_unique<TRUDaSATClass>(*this); break;
  }
  modelo_ = m;
}

// Asked from the handler at each use and not kept in a field; without a handler the code is empty.
// signAC works the same way.
std::string TRUDaSAT::codigoDeAtivacao() const {
  std::string c;
  if (OnGetcodigoDeAtivacao) OnGetcodigoDeAtivacao(c);
  return c;
}

std::string TRUDaSAT::signAC() const {
  std::string c;
  if (OnGetsignAC) OnGetsignAC(c);
  return c;
}

std::string TRUDaSAT::Mascarar(const std::string& texto) const {
  std::string r = MascararSenhasRede(texto);
  const std::string codigo = codigoDeAtivacao();
  // The code is replaced wherever it occurs, so a very short one would also wipe out unrelated
  // text, and an empty one has nothing to match.
  if (codigo.size() >= 4) r = SubstituirTodos(std::move(r), codigo, "********");
  return r;
}

void TRUDaSAT::DoLog(const std::string& linhaIn) {
  // Masking calls the OnGetcodigoDeAtivacao handler for each line, so that handler must not log
  // through this component or it would call itself without end.
  const std::string linha = Mascarar(linhaIn);
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  // The lock covers only the file, keeping lines from different threads whole. OnGravarLog runs
  // before it is taken and has to cope with concurrent calls itself.
  std::lock_guard l(log_);
  std::ofstream f(ArqLOG, std::ios::app | std::ios::binary);
  if (f) f << MomentoLog(Agora()) << " - " << linha << "\r\n";
}

void TRUDaSAT::Inicializar() {
  if (inicializado_) return;
  if (modelo_ == satNenhum) throw ERUDaSATErro("Modelo de SAT não definido");
  driver_->Inicializar();
  // The recent numbers must be loaded before the first command draws one, which can happen further
  // down in this same method.
  sessoes_.Carregar(ArqSessoes);
  DoLog("RUDaSAT.Inicializado");
  // Set before the version query and the recovery below, because both send commands and
  // IniciaComando refuses them while this is false.
  inicializado_ = true;
  aguardando_ = false;
  PrefixoCFe = "CFe";
  if (!Config.infCFe_versaoDadosEnt.isPositive())
    Config.infCFe_versaoDadosEnt = rtl::Decimal::fromDouble(VerificarVersaoSAT(0));
  RecuperarPendente();
}

void TRUDaSAT::DesInicializar() {
  if (!inicializado_) return;
  // If the driver throws, inicializado_ stays true and the last data are kept, so the call can be
  // repeated.
  driver_->DesInicializar();
  DoLog("RUDaSAT.DesInicializado");
  inicializado_ = false;
  Status.Clear();
  Resposta.Clear();
  Rede.Clear();
}

int TRUDaSAT::GerarnumeroSessao() {
  int n = sessoes_.Gerar();
  if (OnGetNumeroSessao) {
    OnGetNumeroSessao(n);
    // A number chosen by the handler did not come from Gerar, so it has to be recorded separately
    // among the recent ones.
    sessoes_.Lembrar(n);
  }
  numeroSessao_ = n;
  return n;
}

void TRUDaSAT::setAguardando(bool v) {
  aguardando_ = v;
  if (OnAguardandoRespostaChange) OnAguardandoRespostaChange();
}

void TRUDaSAT::IniciaComando(const std::string& comandoLog) {
  if (!inicializado_) throw ERUDaSATErro("RUDaSAT não foi inicializado corretamente");
  bool livre = false;
  // Test and claim are one atomic step, so two threads cannot both start a command. The claim is
  // held until FinalizaComando releases it.
  if (!aguardando_.compare_exchange_strong(livre, true))
    throw ERUDaSATErro("SAT ocupado!\r\nAguardando resposta da sessão " + std::to_string(numeroSessao_.load()));
  comandoLog_ = comandoLog;
  if (errosSessaoCount_ > NumeroTentativasValidarSessao) errosSessaoCount_ = 0;  // left by a failed recovery
  // Zero means an ordinary command whose answer must carry its own number, a positive value is the
  // session being recovered, and -1 turns the check off. A command that needs another value sets
  // it inside its callback, after this reset.
  sessaoAVerificar_ = 0;
  GerarnumeroSessao();
  respostaComando_.clear();
  DoLog("NumeroSessao: " + std::to_string(numeroSessao_.load()) +
        (comandoLog_.empty() ? "" : " - Comando: " + comandoLog_));
  if (OnAguardandoRespostaChange) OnAguardandoRespostaChange();
}

// Releases the component, parses the answer and decides whether it belongs to this command. It may
// send further commands to recover a lost answer, and then returns the recovered text.
std::string TRUDaSAT::FinalizaComando(const std::string& resultado, bool verificarSessao) {
  if (!verificarSessao) sessaoAVerificar_ = -1;
  respostaComando_ = Decodificar(resultado, Config.PaginaDeCodigo);
  // Released before the session check, because a recovery starts a new command, which would
  // otherwise be refused as busy.
  setAguardando(false);
  comandoLog_.clear();
  const int sessao = numeroSessao_.load();
  DoLog("NumeroSessao: " + std::to_string(sessao) +
        (respostaComando_.empty() ? "" : " - Resposta:" + respostaComando_));
  Resposta.setRetornoStr(respostaComando_);

  // Suppose session 200 gets an answer numbered 150: session 200 is queried under a new number,
  // say 201. An answer numbered 200 then ends the recovery, while one numbered 150 is a further
  // mismatch and 200 is asked for again.
  if (Resposta.numeroSessao != sessao) {
    // With no session being recovered every mismatch counts, a lost (empty) answer too.
    if (sessaoAVerificar_ == 0 || (sessaoAVerificar_ > 0 && Resposta.numeroSessao != sessaoAVerificar_)) {
      // Inside a recovery the session to ask for remains the original one, not that of the query
      // that has just failed.
      const int recuperar = sessaoAVerificar_ == 0 ? sessao : sessaoAVerificar_;
      const std::string erro = "ERRO: Sessao retornada pelo SAT [" + std::to_string(Resposta.numeroSessao) +
                               "], diferente da enviada [" + std::to_string(sessao) + "].";
      DoLog("   " + erro);
      // With the validation off, a mismatch is only logged and the answer is accepted.
      if (ValidarNumeroSessaoResposta) {
        ++errosSessaoCount_;
        // Bounds the recursion through ConsultarNumeroSessao: with a limit of 2, the first two
        // mismatches in a row trigger a query and the third throws.
        if (errosSessaoCount_ > NumeroTentativasValidarSessao) throw ERUDaSATErro(erro);
        DoLog("   Consultando Sessao [" + std::to_string(recuperar) + "], tentativa: " +
              std::to_string(errosSessaoCount_));
        // The recovered answer is this command's answer.
        return ConsultarNumeroSessao(recuperar);
      }
    } else if (sessaoAVerificar_ > 0) {
      DoLog("   Sessao [" + std::to_string(sessaoAVerificar_) + "] recuperada com sucesso");
    }
  } else if (Resposta.codigoDeRetorno == 11003 && sessaoAVerificar_ > 0 && errosSessaoCount_ > 0) {
    // Code 11003 under the query's own number is taken as no answer for the recovered session.
    // With no mismatch counted, the same answer is returned to the caller instead.
    throw ERUDaSATErro("ERRO: SAT nao respondeu a sessao [" + std::to_string(sessaoAVerificar_) + "]");
  }
  // An accepted answer ends the series, so the counter measures mismatches in a row.
  errosSessaoCount_ = 0;
  if (OnMensagemSEFAZ && (Resposta.codigoSEFAZ > 0 || !Resposta.mensagemSEFAZ.empty()))
    OnMensagemSEFAZ(Resposta.codigoSEFAZ, Resposta.mensagemSEFAZ);
  return respostaComando_;
}

std::string TRUDaSAT::ChamarComHook(const std::function<void(std::string&)>& hook,
                                    const std::function<std::string()>& driver) {
  if (hook) {
    std::string r;
    hook(r);
    // A handler that leaves its text empty lets the driver do the work; any other text replaces
    // the driver's answer.
    if (!r.empty()) return r;
  }
  return driver();
}

std::string TRUDaSAT::Executar(const std::string& comandoLog, const std::function<std::string()>& chamar) {
  // Kept outside the try block: a refusal here means that another command may hold the claim, and
  // the cleanup below would release it.
  IniciaComando(comandoLog);
  std::string resultado;
  try {
    resultado = chamar();
  } catch (...) {
    // A failed call has no answer whose session could be checked.
    const int verificar = sessaoAVerificar_;
    // With -1 the empty text is not taken for a lost answer and starts no recovery.
    // FinalizaComando is still needed, since it releases the claim.
    sessaoAVerificar_ = -1;
    try {
      FinalizaComando("");
    } catch (...) {
    }
    // Restored before the original exception goes on; errors from the cleanup itself were
    // swallowed so as not to replace it.
    sessaoAVerificar_ = verificar;
    throw;
  }
  return FinalizaComando(resultado);
}

// ---- pending sale ----------------------------------------------------------------------

void TRUDaSAT::GravarPendente(int sessao, const std::string& operacao) {
  // An empty ArqPendente switches the pending record off, here as well as in LimparPendente and
  // RecuperarPendente.
  if (ArqPendente.empty()) return;
  const std::string tmp = ArqPendente + ".tmp";
  {
    std::ofstream f(tmp, std::ios::trunc);
    f << sessao << ' ' << operacao << '\n';
    // The flush brings a write error to light now. The callers write the record before calling the
    // driver, so no command goes out when this throws.
    if (!f.flush()) throw ERUDaSATErro("Não foi possível gravar o arquivo " + ArqPendente);
  }
  // The finished file replaces the old one in one step, so a crash while writing cannot leave half
  // a record under the final name.
  fs::rename(tmp, ArqPendente);
}

void TRUDaSAT::LimparPendente() {
  if (ArqPendente.empty()) return;
  // With the error code a missing file is no failure, so this can be called whether or not a
  // record exists.
  std::error_code ec;
  fs::remove(ArqPendente, ec);
}

// Runs at start-up and settles an operation whose outcome was never seen. The query also loads a
// recovered receipt into CFe or CFeCanc.
void TRUDaSAT::RecuperarPendente() {
  cfeRecuperado_ = false;
  if (ArqPendente.empty() || !fs::exists(ArqPendente)) return;
  std::ifstream f(ArqPendente);
  int sessao = 0;
  std::string operacao;
  f >> sessao >> operacao;
  // Closed before the record is removed, because Windows can refuse to delete an open file.
  f.close();
  // An empty or unreadable record leaves the number at 0, which names no session to ask for, so
  // the record is dropped.
  if (sessao <= 0) {
    LimparPendente();
    return;
  }
  DoLog("  Operação pendente da sessão " + std::to_string(sessao) + " (" + operacao + "): consultando o SAT");
  try {
    ConsultarNumeroSessao(sessao);
  } catch (const std::exception& e) {
    DoLog("  Falha ao consultar a sessão pendente: " + MensagemParaTela(e.what()));
    return;  // kept for the next start
  }
  // Only a completed sale or cancellation counts as recovered, but any readable answer settles the
  // matter, so the record goes in either case.
  cfeRecuperado_ = Resposta.codigoDeRetorno == 6000 || Resposta.codigoDeRetorno == 7000;
  LimparPendente();
}

std::string TRUDaSAT::RespostaIlegivel(int sessao) const {
  return "A resposta do SAT à sessão " + std::to_string(sessao) + " não pôde ser lida (\"" +
         MensagemParaTela(Resposta.RetornoStr(), 200) + "\"): resultado desconhecido";
}

bool TRUDaSAT::RecuperarSessao(int sessao, const std::string& motivo) {
  DoLog("  Resultado desconhecido da sessão " + std::to_string(sessao) + " (" + motivo + "): consultando o SAT");
  try {
    ConsultarNumeroSessao(sessao);
    // The device may also answer under the query's own number. Only an answer that carries the
    // session asked for tells what became of it.
    return Resposta.numeroSessao == sessao;
  } catch (const std::exception& e) {
    DoLog("  Falha ao consultar a sessão " + std::to_string(sessao) + ": " + e.what());
    // A failed query becomes false, so the caller can raise its error with the original cause.
    return false;
  }
}

// ---- files -----------------------------------------------------------------------------

std::string TRUDaSAT::SalvarArquivo(const std::string& caminho, const std::string& conteudo) {
  fs::create_directories(fs::path(caminho).parent_path());
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  if (!f) throw ERUDaSATErro("Não foi possível criar o arquivo " + caminho);
  f << conteudo;
  // The stream buffers its output, so a full disk may show up only at the flush.
  if (!f.flush()) throw ERUDaSATErro("Falha ao gravar o arquivo " + caminho);
  return caminho;
}

std::string TRUDaSAT::CalcCFeNomeArq(const std::string& pasta, const std::string& nomeArquivo,
                                     const std::string& sufixo, const std::string& extensao) {
  // Folder and default name come from the issuer, emission date and ID in CFe, so these must be
  // filled before the call. The folder is joined to the name as it comes from CalcPath, with no
  // separator added.
  const std::string dir = ConfigArquivos.CalcPath(pasta, CFe.Emit.CNPJ, CFe.ide.dhEmi);
  fs::create_directories(dir);
  const std::string nome = nomeArquivo.empty() ? ConfigArquivos.PrefixoArqCFe + CFe.infCFe.ID : nomeArquivo;
  return dir + os::safeFileName(nome + sufixo + extensao);
}

std::string TRUDaSAT::CalcCFeCancNomeArq(const std::string& pasta, const std::string& nomeArquivo,
                                         const std::string& sufixo, const std::string& extensao) {
  const std::string dir = ConfigArquivos.CalcPath(pasta, CFeCanc.Emit.CNPJ, CFeCanc.ide.dhEmi);
  fs::create_directories(dir);
  std::string nome = nomeArquivo;
  if (nome.empty())
    nome = ConfigArquivos.PrefixoArqCFeCanc +
           (CFeCanc.infCFe.ID.empty() ? SomenteNumeros(CFeCanc.infCFe.chCanc) : CFeCanc.infCFe.ID);
  return dir + os::safeFileName(nome + sufixo + extensao);
}

// ---- documents -------------------------------------------------------------------------

void TRUDaSAT::InicializaCFe(cfe::TCFe* alvo) {
  // A null target means the component's own CFe. Clear comes first, so the sale's data must be
  // filled in after this call; only the values that stay the same between sales are set here.
  cfe::TCFe& c = alvo ? *alvo : CFe;
  c.Clear();
  c.ide.CNPJ = Config.ide_CNPJ;
  c.ide.tpAmb = Config.ide_tpAmb;
  c.ide.numeroCaixa = Config.ide_numeroCaixa;
  c.ide.signAC = signAC();
  c.ide.modelo = 59;
  c.Emit.CNPJ = Config.emit_CNPJ;
  c.Emit.IE = Config.emit_IE;
  c.Emit.IM = Config.emit_IM;
  c.Emit.cRegTrib = Config.emit_cRegTrib;
  c.Emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
  c.Emit.indRatISSQN = Config.emit_indRatISSQN;
  c.infCFe.versaoDadosEnt = Config.infCFe_versaoDadosEnt;
}

void TRUDaSAT::CFe2CFeCanc() {
  CFeCanc.Clear();
  CFeCanc.infCFe.versao = CFe.infCFe.versao;
  // With the prefix that Inicializar sets, an ID of 44 digits gives a chCanc of 47 characters. The
  // cancellation's own ID stays empty until the device answers.
  CFeCanc.infCFe.chCanc = PrefixoCFe + CFe.infCFe.ID;
  CFeCanc.infCFe.dhEmi = CFe.ide.dhEmi;
  CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
  CFeCanc.ide.signAC = CFe.ide.signAC;
  CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
  CFeCanc.DestCNPJCPF = CFe.Dest.CNPJCPF;
}

std::string TRUDaSAT::SemDocumentoLegivel(int codigo, const std::string& motivo) const {
  return "O SAT respondeu " + std::to_string(codigo) + " à sessão " + std::to_string(Resposta.numeroSessao) +
         ", mas o documento da resposta não pôde ser lido (" + MensagemParaTela(motivo, 200) +
         "): resultado desconhecido";
}

void TRUDaSAT::DecodificaRetorno6000() {
  // Any other code returns at once, so the session queries can call this and DecodificaRetorno7000
  // in turn and at most one of them acts.
  if (Resposta.codigoDeRetorno != 6000) return;
  // Read into a copy: a receipt that cannot be read leaves CFe as it was.
  cfe::TCFe lido = CFe;
  try {
    // Field 6 carries the receipt in Base64. If it is missing, Campo gives empty text, which then
    // ends as an unreadable receipt and not as an access out of range.
    std::string xml = Base64Decode(Trim(Campo(Resposta, 6)));
    if (xml.find("<?") == std::string::npos || xml.find("?>") == std::string::npos) xml = kDeclaracao + xml;
    lido.SetXMLString(xml);
  } catch (const std::exception& e) {
    throw ERUDaSATResultadoDesconhecido(SemDocumentoLegivel(6000, e.what()));
  }
  // The device has reported success, so a receipt without a key or number is raised as an unknown
  // result and not as a sale that was not issued.
  if (!CFeLegivel(lido)) throw ERUDaSATResultadoDesconhecido(SemDocumentoLegivel(6000, "sem CF-e"));
  // CFe changes only after the copy has passed the check; the file name below is then worked out
  // from the new document.
  CFe = std::move(lido);
  if (ConfigArquivos.SalvarCFe) {
    const std::string arq = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), "");
    CFe.SaveToFile(arq);
    DoLog("  Gravando XML Venda recebido: " + arq);
  }
}

void TRUDaSAT::DecodificaRetorno7000() {
  if (Resposta.codigoDeRetorno != 7000) return;
  // Read into an empty document, so CFeCanc keeps its content when the answer cannot be read.
  cfe::canc::TCFeCanc lido;
  try {
    lido.SetXMLString(Base64Decode(Trim(Campo(Resposta, 6))));
  } catch (const std::exception& e) {
    throw ERUDaSATResultadoDesconhecido(SemDocumentoLegivel(7000, e.what()));
  }
  if (!CFeCancLegivel(lido)) throw ERUDaSATResultadoDesconhecido(SemDocumentoLegivel(7000, "sem CF-e de cancelamento"));
  CFeCanc = std::move(lido);
  if (ConfigArquivos.SalvarCFeCanc) {
    const std::string arq = CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento(), "");
    CFeCanc.SaveToFile(arq);
    DoLog("  Gravando XML Cancelamento recebido: " + arq);
  }
}

bool TRUDaSAT::ValidarDadosVenda(const std::string& dadosVenda, std::string& msgErro) {
  // A missing setting or an empty text throws, while a document that breaks the schema returns
  // false with the reason in msgErro.
  if (Config.ArqSchema.empty()) throw ERUDaSATErro("Config.ArqSchema não informado");
  if (Trim(dadosVenda).empty()) throw ERUDaSATErro("Parâmetro: \"dadosVenda\" não informado");
  return ValidarXMLComSchema(dadosVenda, Config.ArqSchema, msgErro);
}

double TRUDaSAT::VerificarVersaoSAT(double versaoLayout) {
  ConsultarStatusOperacional();
  if (Resposta.codigoDeRetorno != 10000)
    throw ERUDaSATErro("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional");
  // The version may come with a decimal comma: "0,08" is read as 0.08. Text that is no number
  // becomes -1 and fails the test for a positive version.
  std::string v = Trim(Status.VER_LAYOUT);
  for (char& c : v)
    if (c == ',') c = '.';
  const auto d = rtl::Decimal::parsePlain(v);
  const double versao = d ? d->toDouble() : -1;
  if (versao <= 0) throw ERUDaSATErro("VerificarVersaoSAT: Falha ao ler versão do SAT");
  // A versaoLayout of 0 skips the comparison; with 0.08 asked for, a device that reports 0.07 is
  // refused.
  if (versaoLayout > 0 && versao < versaoLayout) {
    throw ERUDaSATErro("VerificarVersaoSAT: SAT não suporta a versão [" +
                       rtl::Decimal::fromDouble(versaoLayout).plain(2) + "]");
  }
  return versao;
}

bool TRUDaSAT::LerLoteCFe(const std::string& arquivo, bool gravarXml) {
  // The previous batch is dropped first, so both lists are empty when the file turns out not to be
  // a batch and the method returns false.
  LoteCFe.clear();
  LoteCFeCanc.clear();
  TLeitor l;
  l.CarregarArquivo(arquivo);
  bool cancelamentos = false;
  if (l.rExtrai(1, "LoteCFe").empty()) {
    if (l.rExtrai(1, "LoteCFeCanc").empty()) return false;
    cancelamentos = true;
  }
  const char* tag = cancelamentos ? "CFeCanc" : "CFe";
  for (int k = 1;; ++k) {
    // Level 1 is selected again before each search, so that k counts the documents inside the
    // batch and the loop ends at the first index without one.
    l.rExtrai(1, cancelamentos ? "LoteCFeCanc" : "LoteCFe");
    const TGrupoXml doc = l.rExtrai(2, tag, k);
    if (doc.empty()) break;
    const std::string texto = doc.Texto();
    if (cancelamentos) {
      auto& c = *LoteCFeCanc.emplace_back(std::make_unique<cfe::canc::TCFeCanc>());
      c.SetXMLString(texto);
      if (gravarXml) {
        // CFeCanc serves as scratch space, since CalcCFeCancNomeArq takes issuer, date and key
        // from it. With gravarXml set, a document the caller kept there is lost.
        CFeCanc.Clear();
        CFeCanc.Emit.CNPJ = c.Emit.CNPJ;
        CFeCanc.ide.dhEmi = c.ide.dhEmi;
        CFeCanc.infCFe.ID = c.infCFe.ID;
        CFeCanc.infCFe.chCanc = c.infCFe.chCanc;
        SalvarArquivo(CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento(), ""), texto);
      }
    } else {
      auto& c = *LoteCFe.emplace_back(std::make_unique<cfe::TCFe>());
      c.SetXMLString(texto);
      if (gravarXml) {
        // CFe is borrowed in the same way for CalcCFeNomeArq. The text saved is the one found in
        // the batch, not one generated again from the parsed fields.
        CFe.Clear();
        CFe.Emit.CNPJ = c.Emit.CNPJ;
        CFe.ide.dhEmi = c.ide.dhEmi;
        CFe.infCFe.ID = c.infCFe.ID;
        SalvarArquivo(CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), ""), texto);
      }
    }
  }
  return true;
}

void TRUDaSAT::ImprimirExtrato() {
  if (!Extrato) throw ERUDaSATErro("Nenhum componente \"RUDaSATExtrato\" associado");
  if (CFe.infCFe.ID.empty()) throw ERUDaSATErro("Nenhum CFe carregado na memória");
  Extrato->ImprimirExtrato(CFe);
}

void TRUDaSAT::ImprimirExtratoResumido() {
  if (!Extrato) throw ERUDaSATErro("Nenhum componente \"RUDaSATExtrato\" associado");
  if (CFe.infCFe.ID.empty()) throw ERUDaSATErro("Nenhum CFe carregado na memória");
  Extrato->ImprimirExtratoResumido(CFe);
}

void TRUDaSAT::ImprimirExtratoCancelamento() {
  if (!Extrato) throw ERUDaSATErro("Nenhum componente \"RUDaSATExtrato\" associado");
  // Refused only when both documents are empty, as both are handed to Extrato.
  if (CFeCanc.infCFe.ID.empty() && CFe.infCFe.ID.empty())
    throw ERUDaSATErro("Nenhum CFeCanc ou CFe carregado na memória");
  Extrato->ImprimirExtratoCancelamento(CFe, CFeCanc);
}

void TRUDaSAT::EnviarEmail(const std::string& para, const std::string& assunto,
                           const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                           const std::vector<std::string>* anexos) {
  if (!MAIL()) throw ERUDaSATErro("Componente RUDaMail não associado");
  const std::string xml = CFe.AsXMLString();
  base_.EnviarEmail(para, assunto, mensagem, cc, anexos, &xml,
                    os::safeFileName("AD" + CFe.infCFe.ID + ".xml"));
}

// ---- device commands -------------------------------------------------------------------

std::string TRUDaSAT::AtivarSAT(int subComando, const std::string& CNPJ, int cUF) {
  // Reduced to digits once, so the log and the driver get the same value whatever punctuation the
  // caller used.
  const std::string cnpj = SomenteNumeros(CNPJ);
  return Executar("AtivarSAT( " + std::to_string(subComando) + ", " + cnpj + ", " + std::to_string(cUF) + " )",
                  [&] { return driver_->AtivarSAT(subComando, cnpj, cUF); });
}

std::string TRUDaSAT::AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) {
  const std::string cnpj = SomenteNumeros(CNPJvalue);
  return Executar("AssociarAssinatura( " + cnpj + ", " + assinaturaCNPJs + " )",
                  [&] { return driver_->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

std::string TRUDaSAT::AtualizarSoftwareSAT() {
  return Executar("AtualizarSoftwareSAT", [&] { return driver_->AtualizarSoftwareSAT(); });
}

std::string TRUDaSAT::BloquearSAT() { return Executar("BloquearSAT", [&] { return driver_->BloquearSAT(); }); }

std::string TRUDaSAT::DesbloquearSAT() {
  return Executar("DesbloquearSAT", [&] { return driver_->DesbloquearSAT(); });
}

std::string TRUDaSAT::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  return Executar("ComunicarCertificadoICPBRASIL( " + certificado + " )",
                  [&] { return driver_->ComunicarCertificadoICPBRASIL(certificado); });
}

std::string TRUDaSAT::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
  // Text from the caller also updates Rede and is then sent as given; without it, the current
  // content of Rede is sent. Parsing comes first, so text that cannot be parsed does not reach the
  // device.
  if (!dadosConfiguracao.empty()) Rede.SetXMLString(dadosConfiguracao);
  const std::string dados = dadosConfiguracao.empty() ? Rede.GetXMLString() : dadosConfiguracao;
  return Executar("ConfigurarInterfaceDeRede( " + dados + " )",
                  [&] { return driver_->ConfigurarInterfaceDeRede(dados); });
}

std::string TRUDaSAT::ConsultarSAT() {
  return Executar("ConsultarSAT", [&] { return ChamarComHook(OnConsultarSAT, [&] { return driver_->ConsultarSAT(); }); });
}

std::string TRUDaSAT::ConsultarStatusOperacional() {
  const std::string r = Executar("ConsultarStatusOperacional", [&] {
    return ChamarComHook(OnConsultaStatusOperacional, [&] { return driver_->ConsultarStatusOperacional(); });
  });
  // For any other code Status and Rede keep the values of the last good answer.
  if (Resposta.codigoDeRetorno != 10000) return r;
  Status.Clear();
  const auto& f = Resposta.RetornoLst;
  auto c = [&](std::size_t i) { return Campo(Resposta, i); };
  bool ok = false;
  Status.NSERIE = c(5);
  Rede.tipoLan = StrToTipoLan(ok, c(6));
  Rede.lanIP = c(7);
  Status.LAN_MAC = c(8);
  Rede.lanMask = c(9);
  Rede.lanGW = c(10);
  Rede.lanDNS1 = c(11);
  Rede.lanDNS2 = c(12);
  Status.STATUS_LAN = StrToStatusLan(ok, c(13));
  Status.NIVEL_BATERIA = StrToNivelBateria(ok, c(14));
  Status.MT_TOTAL = c(15);
  Status.MT_USADA = c(16);
  Status.DH_ATUAL = DataHora14(c(17));
  Status.VER_SB = c(18);
  Status.VER_LAYOUT = c(19);
  Status.ULTIMO_CFe = c(20);
  Status.LISTA_INICIAL = c(21);
  std::size_t k = 22;
  // LISTA_FINAL is optional. With 28 fields or more it is field 22 and the remaining five are 23
  // to 27; in a shorter answer those five start at 22.
  if (f.size() >= 28) Status.LISTA_FINAL = c(k++);
  Status.DH_CFe = DataHora14(c(k));
  Status.DH_ULTIMA = DataHora14(c(k + 1));
  Status.CERT_EMISSAO = DataHora14(c(k + 2));
  Status.CERT_VENCIMENTO = DataHora14(c(k + 3));
  Status.ESTADO_OPERACAO = StrToEstadoOperacao(ok, c(k + 4));
  return r;
}

std::string TRUDaSAT::ConsultarNumeroSessao(int n) {
  const std::string r = Executar("ConsultarNumeroSessao( " + std::to_string(n) + " )", [&] {
    // Set inside the callback because IniciaComando has just reset it to 0. It makes
    // FinalizaComando accept an answer that carries the queried number instead of this command's
    // own.
    sessaoAVerificar_ = n;
    std::string ret;
    if (OnConsultarNumeroSessao) OnConsultarNumeroSessao(std::to_string(n), ret);
    return ret.empty() ? driver_->ConsultarNumeroSessao(n) : ret;
  });
  // An unreadable answer proves nothing about session n, so it is raised as unknown before its
  // codes are looked at.
  if (!Resposta.Legivel()) throw ERUDaSATResultadoDesconhecido(RespostaIlegivel(n));
  DecodificaRetorno6000();
  DecodificaRetorno7000();
  return r;
}

std::string TRUDaSAT::ConsultarUltimaSessaoFiscal() {
  const std::string r = Executar("ConsultarUltimaSessaoFiscal", [&] {
    // The number of the last fiscal session is not known beforehand, so there is nothing to
    // compare the answer with and the check is turned off.
    sessaoAVerificar_ = -1;
    return ChamarComHook(OnConsultarUltimaSessaoFiscal, [&] { return driver_->ConsultarUltimaSessaoFiscal(); });
  });
  DecodificaRetorno6000();
  DecodificaRetorno7000();
  return r;
}

void TRUDaSAT::RecusarSeOcupado() const {
  // This only looks and claims nothing; the binding check is the atomic one in IniciaComando.
  if (aguardando_.load())
    throw ERUDaSATErro("SAT ocupado!\r\nAguardando resposta da sessão " + std::to_string(numeroSessao_.load()));
}

std::string TRUDaSAT::EnviarDadosVenda() {
  RecusarSeOcupado();  // before the documents of the command under way are touched
  return EnviarDadosVenda(CFe.GerarXML(true));
}

std::string TRUDaSAT::EnviarDadosVenda(const std::string& dadosVendaIn) {
  const std::string dadosVenda = Trim(dadosVendaIn);
  if (dadosVenda.empty()) throw ERUDaSATErro("Parâmetro: \"dadosVenda\" não informado");
  const std::string dados = ParaUTF8(dadosVenda);
  // Stays 0 until the callback runs, which lets the catch block tell a command that never started
  // from one that may have reached the device.
  int sessao = 0;
  std::string r;
  try {
    r = Executar("EnviarDadosVenda( " + dados + " )", [&] {
      sessao = numeroSessao_.load();
      if (ConfigArquivos.SalvarEnvio) {
        // The name joins the prefix, a 14-digit time, the session in six digits and "-env",
        // because the receipt has no ID before the device answers.
        const std::string arq = CalcCFeNomeArq(ConfigArquivos.PastaEnvio(),
                                               ConfigArquivos.PrefixoArqCFe + DataHoraArquivo(Agora()) + "-" +
                                                   Zeros(sessao, 6),
                                               "-env");
        SalvarArquivo(arq, dados);
        DoLog("  Gravando XML Venda enviado: " + arq);
      }
      // Must come before the handler and the driver: from here until LimparPendente, a crash
      // leaves a record that the next Inicializar looks up.
      GravarPendente(sessao, "venda");
      DoLog("  Inicio do Envio");
      const auto t0 = std::chrono::steady_clock::now();
      std::string ret;
      if (OnEnviarDadosVenda) OnEnviarDadosVenda(dados, ret);
      if (ret.empty()) ret = driver_->EnviarDadosVenda(dados);
      char b[48];
      std::snprintf(b, sizeof b, "%.3f", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      DoLog(std::string("  Tempo de Processamento: ") + b + " segundos");
      return ret;
    });
  } catch (const std::exception& e) {
    // The frame's own failures (busy, session checks) are final; a driver that failed or
    // timed out after the call may have reached the device: ask for that session.
    if (!ResultadoDesconhecido(e) || sessao == 0) throw;
    // Only a recovered answer with code 6000 settles the sale. Anything else is raised as unknown,
    // and the pending record stays for the next start.
    if (!RecuperarSessao(sessao, e.what()) || Resposta.codigoDeRetorno != 6000) FalharDesconhecido(e);
    // The failed Executar returned nothing, so the text recovered by the session query takes its
    // place.
    r = respostaComando_;
  }
  // An answer or a receipt that cannot be read leaves the journal for the session query.
  if (!Resposta.Legivel()) throw ERUDaSATResultadoDesconhecido(RespostaIlegivel(sessao));
  DecodificaRetorno6000();
  if (Resposta.codigoDeRetorno != 6000) {
    // A readable answer with another code is a definite refusal, so nothing is left to look up;
    // the exception carries the device's code.
    LimparPendente();
    throw ERUDaSATNaoEmitido("CF-e não emitido: " + std::to_string(Resposta.codigoDeRetorno) + " - " +
                                 Resposta.mensagemRetorno,
                             Resposta.codigoDeRetorno);
  }
  // Removed only after the receipt has been read, so an error on the way there keeps the record.
  LimparPendente();
  return r;
}

std::string TRUDaSAT::CancelarUltimaVenda() {
  RecusarSeOcupado();
  // The cancellation is built from CFe, which must therefore still hold the sale that is to be
  // cancelled.
  CFe2CFeCanc();
  return CancelarUltimaVenda(CFeCanc.infCFe.chCanc, CFeCanc.GerarXML(true));
}

std::string TRUDaSAT::CancelarUltimaVenda(const std::string& chaveIn, const std::string& dadosIn) {
  const std::string log = "CancelarUltimaVenda( " + chaveIn + ", " + dadosIn + " )";
  const std::string chave = Trim(chaveIn);
  if (chave.empty()) throw ERUDaSATErro("Parâmetro: \"chave\" não informado");
  const std::string d = Trim(dadosIn);
  if (d.empty()) throw ERUDaSATErro("Parâmetro: \"dadosCancelamento\" não informado");
  const std::string dados = ParaUTF8(d);
  // Unlike in the sale, the file is saved before the command starts, so a failure here uses no
  // session number and leaves no pending record.
  if (ConfigArquivos.SalvarEnvio) {
    const std::string arq = CalcCFeCancNomeArq(ConfigArquivos.PastaEnvio(), "", "-env");
    SalvarArquivo(arq, dados);
    DoLog("  Gravando XML Cancelamento enviado: " + arq);
  }
  int sessao = 0;
  std::string r;
  try {
    r = Executar(log, [&] {
      sessao = numeroSessao_.load();
      // As in the sale, recorded before the handler or the driver is called.
      GravarPendente(sessao, "cancelamento");
      std::string ret;
      if (OnCancelarUltimaVenda) OnCancelarUltimaVenda(dados, ret);
      return ret.empty() ? driver_->CancelarUltimaVenda(chave, dados) : ret;
    });
  } catch (const std::exception& e) {
    if (!ResultadoDesconhecido(e) || sessao == 0) throw;
    // Only code 7000 for that session proves the cancellation; otherwise the outcome is unknown
    // and the record stays.
    if (!RecuperarSessao(sessao, e.what()) || Resposta.codigoDeRetorno != 7000) FalharDesconhecido(e);
    r = respostaComando_;
  }
  if (!Resposta.Legivel()) throw ERUDaSATResultadoDesconhecido(RespostaIlegivel(sessao));
  DecodificaRetorno7000();
  // Any readable answer is final here, refusals included, so the record goes before the code is
  // judged. An unreadable receipt has already thrown and kept it.
  LimparPendente();
  if (Resposta.codigoDeRetorno != 7000)
    throw ERUDaSATNaoEmitido("Cancelamento não efetuado: " + std::to_string(Resposta.codigoDeRetorno) + " - " +
                                 Resposta.mensagemRetorno,
                             Resposta.codigoDeRetorno);
  return r;
}

std::string TRUDaSAT::TesteFimAFim(const std::string& dadosVenda) {
  // A test writes no pending record and tries no recovery after a driver failure; the exception
  // simply reaches the caller.
  const std::string r = Executar("TesteFimAFim(" + dadosVenda + " )", [&] {
    if (ConfigArquivos.SalvarEnvio) {
      const std::string arq = CalcCFeNomeArq(
          ConfigArquivos.PastaEnvio(),
          ConfigArquivos.PrefixoArqCFe + DataHoraArquivo(Agora()) + "-" + Zeros(numeroSessao_.load(), 6),
          "-teste-env");
      SalvarArquivo(arq, dadosVenda);
      DoLog("  Gravando XML TesteFimAFim enviado: " + arq);
    }
    return driver_->TesteFimAFim(dadosVenda);
  });
  if (Resposta.codigoDeRetorno == 9000) {
    // The test receipt comes in field 5, not in field 6 as for a sale, and takes the place of the
    // document held in CFe.
    CFe.SetXMLString(Base64Decode(Trim(Campo(Resposta, 5))));
    if (ConfigArquivos.SalvarCFe) {
      const std::string arq = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), "", "-teste");
      CFe.SaveToFile(arq);
      DoLog("  Gravando XML TesteFimAFim recebido: " + arq);
    }
  }
  return r;
}

std::string TRUDaSAT::TrocarCodigoDeAtivacao(const std::string& codigo, int opcao, const std::string& novoCodigo) {
  // Both codes are written as asterisks here, because Mascarar knows only the code that the
  // handler returns and not the new one.
  return Executar("TrocarCodigoDeAtivacao(" + std::string(8, '*') + ", " + std::to_string(opcao) + ", " +
                      std::string(8, '*') + " )",
                  [&] { return driver_->TrocarCodigoDeAtivacao(codigo, opcao, novoCodigo); });
}

std::string TRUDaSAT::ExtrairLogs(std::ostream& destino) {
  const std::string r = Executar("ExtrairLogs", [&] {
    return ChamarComHook(OnExtrairLogs, [&] { return driver_->ExtrairLogs(); });
  });
  // With another code or too few fields nothing is written to the stream, and the caller has to
  // judge by the returned answer.
  if (Resposta.RetornoLst.size() > 5 && Resposta.codigoDeRetorno == 15000) {
    std::string log;
    try {
      log = Base64Decode(Trim(Campo(Resposta, 5)));
    } catch (const std::invalid_argument&) {
      throw ERUDaSATErro("O log extraído do SAT não pôde ser lido (não está em Base64).");
    }
    destino << log;
    // Flushed so that the test below also sees errors in writing out the buffer.
    destino.flush();
    if (!destino) throw ERUDaSATErro("Não foi possível gravar o log extraído do SAT");
  }
  return r;
}

std::string TRUDaSAT::ExtrairLogs(std::vector<std::string>& linhas) {
  std::stringstream bytes;
  const std::string r = ExtrairLogs(static_cast<std::ostream&>(bytes));
  // Cleared only after the extraction has succeeded, so an exception leaves the caller's lines as
  // they were.
  linhas.clear();
  std::string l;
  while (std::getline(bytes, l)) {
    // Removes the carriage return, so logs with CRLF and with LF endings give the same lines.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linhas.push_back(l);
  }
  return r;
}

std::string TRUDaSAT::ExtrairLogs(const std::string& nomeArquivo) {
  // Checked before the device is asked, so a missing name costs no session.
  if (nomeArquivo.empty()) throw ERUDaSATErro("Nome para Arquivo de Log não especificado");
  std::vector<std::string> linhas;
  const std::string r = ExtrairLogs(linhas);
  std::string texto;
  // Each line is written with CRLF, whatever line ending the device used.
  for (const auto& l : linhas) texto += l + "\r\n";
  SalvarArquivo(nomeArquivo, texto);
  return r;
}

}  // namespace fiscal::sat
