/*
 * Drives card payments through the PGWebLib library, whose functions are looked up by name at run
 * time and called through typed pointers. IniciarTransacao opens a transaction and sends its
 * parameters; ExecutarTransacao then calls PW_iExecTransac in a loop, and while the library asks
 * for more data, obterDados answers each item from settings, from the host's event handlers or
 * from the PIN pad. At the end the results are copied to dados_, the transaction is left, and a
 * pending one reported by the host is settled. Errors are logged and thrown by falha. The flags
 * inicializada_ and emTransacao_ decide which calls take effect, and text crosses the library
 * border as CP1252 while the class works in UTF-8.
 */
#include "tef/RUDaTEFPGWebAPI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "boleto/RUDaCalcDigito.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFPayGoCodigos.h"

namespace tef {

namespace {
// Codes of the library used here.
constexpr std::int16_t OK = 0, INVPARAM = -2499, NOTINST = -2498, MOREDATA = -2497, NODATA = -2496,
                       DISPLAY = -2495, INVCALL = -2494, NOTHING = -2493, BUFOVFLW = -2492, CANCEL = -2491,
                       TIMEOUT = -2490, TRNNOTINIT = -2488, DLLNOTINIT = -2487, FALLBACK = -2486, WRITERR = -2485,
                       PPCOMERR = -2484, NOMANDATORY = -2483, INVALIDTRN = -2482, FROMHOSTPENDTRN = -2599,
                       PPS_CANCEL = -2113, PPS_TIMEOUT = -2112, PPS_CANCEL2 = -402, PPS_TIMEOUT2 = -400;
constexpr const char* kNaoInicializada = "Biblioteca PGWebLib não foi inicializada";
constexpr const char* kInstalacao = "É necessário efetuar uma transação de Instalação";
constexpr const char* kSemTransacao = "Não foi iniciada uma Transação";
constexpr const char* kIndice = "O valor de uiIndex informado não corresponde a uma captura de dados deste tipo.";
constexpr const char* kPinPad = "Falha na comunicação com o PIN-pad.";

// One library entry point. When requerida is true a missing function makes carregar throw;
// otherwise the gap is logged and the callers of that function must cope with a null pointer from
// f.
struct Entrada {
  const char* nome;
  bool requerida;
};
const Entrada kEntradas[] = {
    {"PW_iInit", true},          {"PW_iGetResult", true},      {"PW_iNewTransac", true},
    {"PW_iAddParam", true},      {"PW_iExecTransac", true},    {"PW_iConfirmation", true},
    {"PW_iIdleProc", true},      {"PW_iGetOperations", true},  {"PW_iPPEventLoop", true},
    {"PW_iPPAbort", true},       {"PW_iPPGetCard", true},      {"PW_iPPGetPIN", true},
    {"PW_iPPGetData", true},     {"PW_iPPGoOnChip", true},     {"PW_iPPFinishChip", true},
    {"PW_iPPConfirmData", true}, {"PW_iPPGenericCMD", true},   {"PW_iPPDisplay", true},
    {"PW_iPPGetUserData", true}, {"PW_iPPWaitEvent", true},    {"PW_iPPRemoveCard", true},
    {"PW_iPPGetPINBlock", false}, {"PW_iPPCommTest", false},   {"PW_iTransactionInquiry", true},
    {"PW_iPPDataConfirmation", false}, {"PW_iPPTestKey", false}, {"PW_iWaitConfirmation", false},
    {"PW_iGetOperationsEx", false}};

using FInit = std::int16_t (*)(const char*);
using FGetResult = std::int16_t (*)(std::int16_t, char*, std::uint32_t);
using FNew = std::int16_t (*)(std::uint8_t);
using FAdd = std::int16_t (*)(std::uint16_t, const char*);
using FExec = std::int16_t (*)(PW_GetData*, std::int16_t*);
using FConf = std::int16_t (*)(std::uint32_t, const char*, const char*, const char*, const char*, const char*);
using F0 = std::int16_t (*)();
using FLoop = std::int16_t (*)(char*, std::uint32_t);
using FIdx = std::int16_t (*)(std::uint16_t);
using FDisplay = std::int16_t (*)(const char*);
using FUser = std::int16_t (*)(std::uint16_t, std::uint8_t, std::uint8_t, std::int16_t, char*);
using FComm = std::int16_t (*)(char*, std::uint32_t, std::uint8_t*);

// Reads a fixed-size field from the library: stops at the first zero byte or at n, so a field
// filled to its last byte without a terminator is still read within bounds.
std::string texto(const char* c, std::size_t n) {
  std::size_t k = 0;
  while (k < n && c[k]) ++k;
  return Cp1252ParaUtf8(std::string(c, k));
}
// Keeps ASCII digits and drops the rest, so "12.345-6" becomes "123456". Text without digits gives
// an empty string.
std::string digitos(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}
const char* nomeTerminal(TRUDaTEFPGWebAPITerminalMensagem t) {
  return t == TRUDaTEFPGWebAPITerminalMensagem::tmTodas ? "tmTodas"
         : t == TRUDaTEFPGWebAPITerminalMensagem::tmOperador ? "tmOperador"
                                                               : "tmCliente";
}
// The enum value is used as the index into the table, so the names must stay in the numeric order
// of the enum, and a new operation needs its name added here.
const char* nomeOperacaoPinPad(TRUDaTEFPGWebAPIOperacaoPinPad o) {
  static const char* const n[] = {"ppGetCard", "ppGetPIN", "ppGetData", "ppGoOnChip", "ppFinishChip",
                                  "ppConfirmData", "ppGenericCMD", "ppDataConfirmation", "ppDisplay",
                                  "ppGetUserData", "ppWaitEvent", "ppRemoveCard", "ppGetPINBlock", "ppTestKey",
                                  "ppLerQRCode"};
  return n[static_cast<int>(o)];
}
// Compares dotted versions part by part as numbers, not as text: "4.10" is above "4.9" because 10
// > 9. Missing parts count as 0, so "4.1" equals "4.1.0". Returns -1, 0 or 1.
int comparaVersao(const std::string& a, const std::string& b) {
  auto partes = [](const std::string& s) {
    std::vector<long> v;
    std::size_t i = 0;
    // The test is <= so that a trailing dot still yields a last part: for "4." the second pass
    // starts at i = 2, which equals the size, reads an empty piece and stores 0.
    while (i <= s.size()) {
      auto f = s.find('.', i);
      v.push_back(rtl::StrToInt64Def(s.substr(i, f == std::string::npos ? std::string::npos : f - i), 0));
      if (f == std::string::npos) break;
      i = f + 1;
    }
    return v;
  };
  auto x = partes(a), y = partes(b);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}
}  // namespace

TRUDaTEFPGWebAPI::TRUDaTEFPGWebAPI() {
  // The pause used by the polling loops is a replaceable function; this default blocks the calling
  // thread.
  Dormir = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

TRUDaTEFPGWebAPI::~TRUDaTEFPGWebAPI() { descarregar(); }

// Returns null for a name that was not found or when nothing is loaded yet. Callers that use the
// result without a test rely on carregar having run, since it throws if a required name is
// missing.
void* TRUDaTEFPGWebAPI::f(const char* nome) const {
  for (const auto& e : funcoes_)
    if (e.first == nome) return e.second;
  return nullptr;
}

void TRUDaTEFPGWebAPI::GravarLog(const std::string& linha, bool traduz) {
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(traduz ? TraduzControles(linha) : linha, tratado);
}

// Logs first and then throws, so the message reaches the log even if a caller swallows the
// exception. Control does not come back, and callers rely on that: code after a call to falha is
// not reached.
void TRUDaTEFPGWebAPI::falha(const std::string& msg) {
  GravarLog("ERUDaTEFPayGoWeb: " + msg);
  throw ERUDaTEFPayGoWeb(msg);
}

// Takes the result of a check that reports problems as text; a blank message means there is
// nothing to report.
void TRUDaTEFPGWebAPI::falhaSe(const std::string& msg) {
  if (!rtl::Trim(msg).empty()) falha(msg);
}

// The path can change only before initialisation, because the library is loaded from it. Setting
// the same value again is accepted at any time, as the comparison comes before the check.
void TRUDaTEFPGWebAPI::SetPathLib(const std::string& v) {
  if (v == pathLib_) return;
  GravarLog("TRUDaTEFPGWebAPI.SetPathLib( " + v + " )");
  if (inicializada_) falha("Biblioteca PGWebLib já foi inicializada");
  pathLib_ = v;
}

// Same rule as SetPathLib: PW_iInit receives this directory once, so a different value is refused
// after initialisation.
void TRUDaTEFPGWebAPI::SetDiretorioTrabalho(const std::string& v) {
  if (v == diretorioTrabalho_) return;
  GravarLog("TRUDaTEFPGWebAPI.SetDiretorioTrabalho( " + v + " )");
  if (inicializada_) falha("Biblioteca PGWebLib já foi inicializada");
  diretorioTrabalho_ = v;
}

// Trimming comes before the cut, so surrounding spaces do not use up the length limit. The setters
// below work the same way with their own limits.
void TRUDaTEFPGWebAPI::SetSoftwareHouse(const std::string& v) { SoftwareHouse = rtl::Utf8Copy(rtl::Trim(v), 0, 50); }
void TRUDaTEFPGWebAPI::SetNomeAplicacao(const std::string& v) { NomeAplicacao = rtl::Utf8Copy(rtl::Trim(v), 0, 128); }
void TRUDaTEFPGWebAPI::SetVersaoAplicacao(const std::string& v) {
  VersaoAplicacao = rtl::Utf8Copy(rtl::Trim(v), 0, 128);
}
void TRUDaTEFPGWebAPI::SetNomeEstabelecimento(const std::string& v) {
  NomeEstabelecimento = rtl::Utf8Copy(rtl::Trim(v), 0, 100);
}
// Stores digits only. An empty value, or one without digits, clears the field without validation;
// a number that fails validation throws and leaves the previous one in place.
void TRUDaTEFPGWebAPI::SetCNPJEstabelecimento(const std::string& v) {
  std::string d = digitos(v);
  if (!d.empty()) {
    std::string erro = fiscal::ValidarCNPJ(d);
    if (!erro.empty()) falha("SetCNPJEstabelecimento: " + erro);
  }
  CNPJEstabelecimento = d;
}
void TRUDaTEFPGWebAPI::SetPontoCaptura(const std::string& v) { PontoCaptura = digitos(v).substr(0, 11); }

void TRUDaTEFPGWebAPI::SetInicializada(bool v) {
  if (v == inicializada_) return;
  GravarLog(std::string("TRUDaTEFPGWebAPI.SetInicializada( ") + (v ? "True" : "False") + " )");
  if (v)
    Inicializar();
  else
    DesInicializar();
}

// Resolves the functions in kEntradas once and stores them by name. It is called from several
// methods, so the library can be loaded without Inicializar having run. carregada_ is set only
// after the full pass; if a required function is missing the next call tries again.
void TRUDaTEFPGWebAPI::carregar() {
  if (carregada_) return;
  GravarLog("TRUDaTEFPGWebAPI.LoadDLLFunctions");
  const std::string arquivo = TRUDaTEFBiblioteca::Caminho(pathLib_, NomeBiblioteca);
  for (const auto& e : kEntradas) {
    // Functions found by an earlier attempt that failed midway are kept and not stored twice.
    if (f(e.nome)) continue;
    GravarLog(std::string("   ") + e.nome);
    if (!lib_.Carregada()) lib_.Carregar(arquivo);
    void* p = lib_.Funcao(e.nome);
    if (p) {
      funcoes_.push_back({e.nome, p});
    } else if (e.requerida) {
      falha(std::string("Erro ao carregar a função: ") + e.nome + " de: " + arquivo);
    } else {
      GravarLog(std::string("     Função não requerida: ") + e.nome + " não encontrada em: " + arquivo);
    }
  }
  carregada_ = true;
}

// The stored pointers lead into the library being released, so they are dropped with it and the
// next carregar looks them up afresh.
void TRUDaTEFPGWebAPI::descarregar() {
  lib_.Liberar();
  funcoes_.clear();
  carregada_ = false;
}

// Fetches the library's own text for the last result. It is called while another error is being
// reported, so its own failure is swallowed and gives an empty string instead of replacing that
// error.
std::string TRUDaTEFPGWebAPI::msgResultado() {
  try {
    return ObterInfo(66);
  } catch (...) {
    return {};
  }
}

// Checks the handlers, prepares the working directory, loads the library and initialises it, then
// runs a small transaction to read its version. A second call returns at once.
void TRUDaTEFPGWebAPI::Inicializar() {
  if (inicializada_) return;
  GravarLog("TRUDaTEFPGWebAPI.Inicializar");
  // These four handlers are mandatory because the capture code calls most of them without testing
  // for null.
  if (!OnObtemCampo) falha("Evento OnObtemCampo não atribuido");
  if (!OnExibeMenu) falha("Evento OnExibeMenu não atribuido");
  if (!OnExibeMensagem) falha("Evento OnExibeMensagem não atribuido");
  if (!OnAguardaPinPad) falha("Evento OnAguardaPinPad não atribuido");
  // Without a handler to draw the QR code at the checkout, display moves to the PIN pad, which
  // changes both the capability sum and parameter 32592 sent later.
  if (!OnExibeQRCode && ExibicaoQRCode == TRUDaTEFPGWebAPIExibicaoQRCode::qreExibirNoCheckOut)
    ExibicaoQRCode = TRUDaTEFPGWebAPIExibicaoQRCode::qreExibirNoPinPad;
  if (diretorioTrabalho_.empty()) diretorioTrabalho_ = (os::programFolder() / "TEF" / "PGWeb").string();
  std::error_code ec;
  // An error here is not raised. If the directory cannot be written to, PW_iInit can report it as
  // WRITERR, which gets its own message below.
  std::filesystem::create_directories(CaminhoLocal(diretorioTrabalho_), ec);
  carregar();
  GravarLog("PW_iInit( " + diretorioTrabalho_ + " )");
  std::int16_t r = reinterpret_cast<FInit>(f("PW_iInit"))(Utf8ParaCp1252(diretorioTrabalho_).c_str());
  GravarLog("  " + PWRETToStr(r));
  // INVCALL is accepted along with OK, so initialisation goes on in both cases.
  if (r != OK && r != INVCALL) {
    if (r == WRITERR) falha("Falha de gravação no diretório " + diretorioTrabalho_);
    falha(msgResultado());
  }
  // Must be set before VersaoLib, which calls Inicializar while the flag is false and would
  // recurse without end. IniciarTransacao also marks a transaction as open only when the flag is
  // set.
  inicializada_ = true;
  const std::string versao = VersaoLib();
  if (comparaVersao(versao, kVersaoMinima) < 0)
    falha("Biblioteca " + TRUDaTEFBiblioteca::Caminho(pathLib_, NomeBiblioteca) + " tem versão " + versao +
          ", inferior a " + kVersaoMinima);
}

// Besides unloading, clears emTransacao_, so a transaction that was open is forgotten here without
// being confirmed or reversed.
void TRUDaTEFPGWebAPI::DesInicializar() {
  GravarLog("TRUDaTEFPGWebAPI.DesInicializar");
  descarregar();
  inicializada_ = false;
  emTransacao_ = false;
}

// Asks the library for one item and returns it in UTF-8. An item without data gives an empty
// string; other failures throw. Loads the library if needed.
std::string TRUDaTEFPGWebAPI::ObterInfo(std::uint16_t info) {
  carregar();
  std::vector<char> buf(10240, 0);
  // The library takes the identifier as a signed 16-bit number, so ids above 32767 travel as
  // negatives with the same bits: 49040 is passed as -16496.
  std::int16_t r = reinterpret_cast<FGetResult>(f("PW_iGetResult"))(static_cast<std::int16_t>(info), buf.data(),
                                                                     static_cast<std::uint32_t>(buf.size()));
  if (r == OK) {
    std::string t = texto(buf.data(), buf.size());
    return t;
  }
  // falha throws, so the cases do not fall through into one another. The default uses the code's
  // name and not msgResultado, because that calls back into ObterInfo and could recurse endlessly
  // on a lasting error.
  switch (r) {
    case NODATA: return {};
    case NOTINST: falha(kInstalacao);
    case BUFOVFLW: falha("O valor da informação solicitada não cabe no Buffer alocado");
    case TRNNOTINIT: falha(kSemTransacao);
    case DLLNOTINIT: falha(kNaoInicializada);
    default: falha(PWRETToStr(r));
  }
}

// Adds up one power of two per supported feature, so each stays readable as a bit. The 4 is always
// present. With SuportaSaque, SuportaDesconto and a QR code display mode the result is 4 + 1 + 2 +
// 256 = 263.
int TRUDaTEFPGWebAPI::capacidades() const {
  int c = 4;
  if (SuportaSaque) c += 1;
  if (SuportaDesconto) c += 2;
  if (SuportaViasDiferenciadas) c += 8;
  if (ImprimeViaClienteReduzida) c += 16;
  if (UtilizaSaldoTotalVoucher) c += 32;
  if (RemocaoCartaoPinPad) c += 64;
  if (ExibeMensagemCheckout) c += 128;
  if (ExibicaoQRCode != TRUDaTEFPGWebAPIExibicaoQRCode::qreNaoSuportado) c += 256;
  return c;
}

void TRUDaTEFPGWebAPI::adicionarObrigatorios() {
  GravarLog("TRUDaTEFPGWebAPI.AdicionarDadosObrigatorios");
  AdicionarParametro(21, NomeAplicacao);
  AdicionarParametro(22, VersaoAplicacao);
  AdicionarParametro(23, SoftwareHouse);
  AdicionarParametro(36, std::to_string(capacidades()));
  AdicionarParametro(243, "RUDaTEFPGWebAPI 1.0.1");
  // The QR code preference is sent only for the two display modes; with qreNaoSuportado the
  // parameter is left out.
  if (ExibicaoQRCode == TRUDaTEFPGWebAPIExibicaoQRCode::qreExibirNoCheckOut)
    AdicionarParametro(32592, "2");
  else if (ExibicaoQRCode == TRUDaTEFPGWebAPIExibicaoQRCode::qreExibirNoPinPad)
    AdicionarParametro(32592, "1");
}

// Opens a transaction of type oper and sends the fixed parameters, then ParametrosAdicionais, then
// params. Throws if one is already open. Should a parameter be refused, the transaction is undone
// and left before the error is passed on.
void TRUDaTEFPGWebAPI::IniciarTransacao(std::uint8_t oper, const std::vector<std::string>& params) {
  // Overdue idle work runs before the new transaction is opened, not in the middle of it.
  ProcessarOcioso();
  if (emTransacao_) falha("Já foi iniciada uma Transação");
  carregar();
  GravarLog("PW_iNewTransac( " + PWOPERToStr(oper) + " )");
  std::int16_t r = reinterpret_cast<FNew>(f("PW_iNewTransac"))(oper);
  GravarLog("  " + PWRETToStr(r));
  if (r != OK) {
    if (r == NOTINST) falha(kInstalacao);
    if (r == DLLNOTINIT) falha(kNaoInicializada);
    falha(msgResultado());
  }
  // If the library was loaded but Inicializar has not run, emTransacao_ stays false, and then
  // sairDaTransacao and EstornarTransacaoEmAndamento do nothing.
  if (inicializada_) {
    emTransacao_ = true;
    dados_.Linhas.clear();
    usouPinPad_ = false;
  }
  try {
    adicionarObrigatorios();
    for (const auto& l : ParametrosAdicionais.Linhas) AdicionarParametro(l);
    // Emptied once sent, so these parameters are not repeated in the next transaction. Lines added
    // after this point are the ones respostaAutomatica finds during execution.
    ParametrosAdicionais.Linhas.clear();
    for (const auto& l : params) AdicionarParametro(l);
  } catch (const std::exception& e) {
    const std::string msg = e.what();
    // A failure while undoing must not hide the parameter error, so it is swallowed and the first
    // message is thrown below.
    try {
      EstornarTransacaoEmAndamento();
    } catch (...) {
    }
    // Comes after the reversal, which does nothing once emTransacao_ is false.
    sairDaTransacao();
    falha(msg);
  }
}

// Sends one value to the library. With sigiloso the value is hidden in the log and in the error
// message; without it the log line goes through MascararCartoes. The library must be loaded
// already, as this method does not call carregar.
void TRUDaTEFPGWebAPI::AdicionarParametro(std::uint16_t info, const std::string& valor, bool sigiloso) {
  GravarLog("PW_iAddParam( " + PWINFOToStr(info) + ", " + (sigiloso ? Ocultar(valor) : MascararCartoes(valor)) + " )");
  std::int16_t r = reinterpret_cast<FAdd>(f("PW_iAddParam"))(info, Utf8ParaCp1252(valor).c_str());
  GravarLog("  " + PWRETToStr(r));
  if (r == OK) return;
  if (r == INVPARAM) falha("Valor " + (sigiloso ? Ocultar(valor) : valor) + " Inválido para parâmetro " + PWINFOToStr(info));
  if (r == NOTINST) falha(kInstalacao);
  if (r == TRNNOTINIT) falha(kSemTransacao);
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  falha(msgResultado());
}

// Accepts "code=value" and splits at the first '=', so the value may contain more of them:
// "21=a=b" sends "a=b" for code 21. Lines without '=', with an empty or non-numeric code, or with
// a code above 65535 are skipped silently.
void TRUDaTEFPGWebAPI::AdicionarParametro(const std::string& kv) {
  auto p = kv.find('=');
  if (p == std::string::npos || p == 0) return;
  std::int64_t c = rtl::StrToInt64Def(kv.substr(0, p), -1);
  if (c < 0 || c > 65535) return;
  AdicionarParametro(static_cast<std::uint16_t>(c), kv.substr(p + 1));
}

void TRUDaTEFPGWebAPI::exibirMensagem(std::string t, TRUDaTEFPGWebAPITerminalMensagem term, int ms) {
  GravarLog("  OnExibeMensagem( " + t + ", " + nomeTerminal(term) + ", " + std::to_string(ms) + " )");
  // One leading carriage return is removed so that the handler does not start with an empty line;
  // the log above keeps the text as received.
  if (!t.empty() && t[0] == '\r') t.erase(0, 1);
  if (OnExibeMensagem) OnExibeMensagem(t, term, ms);
}

// Runs the open transaction to its end and returns true only if the final code is OK. Most errors
// are turned into an operator message and a code stored as item 0 of dados_, so callers should
// look there for the reason of a false result.
bool TRUDaTEFPGWebAPI::ExecutarTransacao() {
  GravarLog("TRUDaTEFPGWebAPI.ExecutarTransacao");
  ultimoQRCode_.clear();
  usouPinPad_ = false;
  // Starts as CANCEL so that an exception from the first ObterInfo counts as a failure; it becomes
  // OK just before the loop, whose condition needs it.
  std::int16_t codigo = CANCEL;
  std::string mensagem;
  try {
    const std::string proc = ObterInfo(111);
    if (!proc.empty()) exibirMensagem(proc, TRUDaTEFPGWebAPITerminalMensagem::tmCliente, -1);
    codigo = OK;
    // One element more than the 10 that the library is told it may fill.
    std::vector<PW_GetData> capturas(11);
    const auto inicio = std::chrono::steady_clock::now();
    while (codigo == OK || codigo == NOTHING || codigo == MOREDATA) {
      // The limit covers the whole loop, including the time operators spend in captures, but it is
      // tested only between passes. With a limit of 300 seconds, a menu left open for 310 is still
      // answered before the transaction ends as TIMEOUT.
      if (std::chrono::steady_clock::now() - inicio > std::chrono::seconds(LimiteSegundos)) {
        codigo = TIMEOUT;
        break;
      }
      // Cleared on each pass so that fields left from the previous request are not taken as part
      // of the new one.
      std::memset(capturas.data(), 0, capturas.size() * sizeof(PW_GetData));
      std::int16_t n = 10;
      GravarLog("PW_iExecTransac()");
      codigo = reinterpret_cast<FExec>(f("PW_iExecTransac"))(capturas.data(), &n);
      GravarLog("  " + PWRETToStr(codigo) + ", NumParams: " + std::to_string(n));
      // When every capture is answered obterDados returns OK, which keeps the loop going for
      // another PW_iExecTransac. An OK coming from the library itself takes the last branch and
      // ends it.
      if (codigo == MOREDATA)
        codigo = obterDados(capturas.data(), std::clamp<int>(n, 0, 10));
      else if (codigo == NOTHING)
        Dormir(300);
      else if (codigo == OK)
        break;
    }
    // An empty code tells the handler to take down the QR code shown earlier.
    if (!ultimoQRCode_.empty() && OnExibeQRCode) OnExibeQRCode("");
    switch (codigo) {
      case OK: break;
      case NOMANDATORY: mensagem = "Parâmetros obrigatórios não informados"; break;
      case DLLNOTINIT: mensagem = kNaoInicializada; break;
      case NOTINST: mensagem = kInstalacao; break;
      case CANCEL: mensagem = ObterInfo(116); break;
      case TRNNOTINIT: mensagem = kSemTransacao; break;
      case TIMEOUT:
        mensagem = msgResultado();
        if (mensagem.empty()) mensagem = "Tempo limite de espera excedido";
        break;
      default: mensagem = msgResultado(); break;
    }
  } catch (const std::exception& e) {
    mensagem = e.what();
    if (codigo == MOREDATA) codigo = OK;  // the capture did not end: counts as a failure below
  }
  try {
    if (!mensagem.empty()) {
      exibirMensagem(mensagem, TRUDaTEFPGWebAPITerminalMensagem::tmOperador, 5000);
      // Item 117 holds a separate text for the PIN pad, shown there only if the library supplies
      // one.
      const std::string pp = ObterInfo(117);
      if (!pp.empty()) {
        GravarLog("xPW_iPPDisplay( " + pp + " )");
        GravarLog("  " + PWRETToStr(reinterpret_cast<FDisplay>(f("PW_iPPDisplay"))(Utf8ParaCp1252(pp).c_str())));
      }
      EstornarTransacaoEmAndamento();
      // Turns a capture that threw into a failure. For example, an unknown data type throws with
      // codigo at MOREDATA, the catch above makes it OK, and here it ends as INVCALL, so the
      // method returns false.
      if (codigo == OK) codigo = INVCALL;
    }
  } catch (...) {
    if (codigo == OK) codigo = INVCALL;
  }
  // Results are gathered for failed transactions too, and an error here does not change the
  // outcome already decided.
  try {
    ObterDadosDaTransacao();
  } catch (...) {
  }
  // Set after ObterDadosDaTransacao, which empties dados_ and would erase it.
  dados_.SetValueInfo(0, std::to_string(codigo));
  sairDaTransacao();
  // Works from the data gathered above and runs after the transaction was left. It is outside the
  // try blocks, so its errors reach the caller, and the method still returns false even if the
  // pending transaction is settled.
  if (codigo == FROMHOSTPENDTRN) TratarTransacaoPendente();
  return codigo == OK;
}

// Closes the transaction on this side: clears the flag, plans the next idle call and sends an
// empty message to clear both displays. Does nothing if no transaction is open, so calling it
// twice is harmless.
void TRUDaTEFPGWebAPI::sairDaTransacao() {
  if (!inicializada_ || !emTransacao_) return;
  emTransacao_ = false;
  AgendarOcioso();
  if (OnExibeMensagem) OnExibeMensagem("", TRUDaTEFPGWebAPITerminalMensagem::tmTodas, -1);
}

// Answers the n items requested by the library in order and stops at the first that does not end
// in OK; that code goes back to ExecutarTransacao and ends its loop.
std::int16_t TRUDaTEFPGWebAPI::obterDados(PW_GetData* d, int n) {
  GravarLog("TRUDaTEFPGWebAPI.ObterDados( " + std::to_string(n) + " )");
  std::int16_t codigo = OK;
  for (int i = 0; i < n && codigo == OK; ++i) {
    PW_GetData& r = d[i];
    // The PIN pad functions receive this position to find their item, so it must match the place
    // in the array.
    r.bIndice = static_cast<std::uint8_t>(i);
    GravarLog(" PW_GetData: " + std::to_string(i));
    GravarLog("  wIdentificador: " + PWINFOToStr(r.wIdentificador));
    GravarLog("  bTipoDeDado: " + PWDATToStr(r.bTipoDeDado));
    GravarLog("  szPrompt: " + texto(r.szPrompt, sizeof r.szPrompt));
    GravarLog("  bTiposEntradaPermitidos: " + PWTYPToStr(r.bTiposEntradaPermitidos));
    GravarLog("  bValidacaoDado: " + PWVALToStr(r.bValidacaoDado));
    if (respostaAutomatica(r)) continue;
    const std::string previa = texto(r.szMsgPrevia, sizeof r.szMsgPrevia);
    if (!previa.empty()) exibirMensagem(previa, TRUDaTEFPGWebAPITerminalMensagem::tmOperador, 5000);
    using OP = TRUDaTEFPGWebAPIOperacaoPinPad;
    // An item may ask for several captures; 0 is treated as one.
    for (int vez = 0; vez < std::max<int>(r.bNumeroCapturas, 1) && codigo == OK; ++vez) {
      switch (r.bTipoDeDado) {
        case 0: break;
        case 1: codigo = menu(r); break;
        case 2:
        case 17: {
          std::string resp;
          if (!capturarCampo(r, resp)) {
            codigo = CANCEL;
            break;
          }
          // Item 28 is sent as bare digits, so punctuation typed by the operator is dropped.
          if (r.wIdentificador == 28) resp = digitos(resp);
          AdicionarParametro(r.wIdentificador, resp, true);
          codigo = OK;
          break;
        }
        case 3: codigo = cartao(r); break;
        case 5: codigo = operacaoPinPad(OP::ppGetData, r.bIndice); break;
        case 6: codigo = operacaoPinPad(OP::ppGetPIN, r.bIndice); break;
        case 9: codigo = operacaoPinPad(OP::ppGoOnChip, r.bIndice); break;
        case 10: codigo = operacaoPinPad(OP::ppFinishChip, r.bIndice); break;
        case 11: codigo = operacaoPinPad(OP::ppConfirmData, r.bIndice); break;
        case 12: {
          std::string resp;
          if (!capturarCampo(r, resp)) {
            codigo = CANCEL;
            break;
          }
          // A bar code needs two parameters: 234 carries the content and 233 how it was entered.
          AdicionarParametro(234, resp);
          AdicionarParametro(233, std::to_string(r.bTipoEntradaCodigoBarras));
          codigo = OK;
          break;
        }
        case 13:
          // The removal message appears only if a PIN pad operation has already run in this
          // execution. The test must come before operacaoPinPad, which sets the flag itself.
          if (usouPinPad_) {
            exibirMensagem("REMOVER O CARTAO", TRUDaTEFPGWebAPITerminalMensagem::tmTodas, -1);
            usouPinPad_ = false;
          }
          codigo = operacaoPinPad(OP::ppRemoveCard, r.bIndice);
          break;
        case 14: codigo = operacaoPinPad(OP::ppGenericCMD, r.bIndice); break;
        case 16: codigo = operacaoPinPad(OP::ppDataConfirmation, r.bIndice); break;
        case 18: codigo = exibirCheckout(r, false); break;
        case 19: codigo = operacaoPinPad(OP::ppTestKey, r.bIndice); break;
        case 20: codigo = exibirCheckout(r, true); break;
        // An unknown type throws instead of being skipped, since the library would otherwise go on
        // without its answer.
        default: {
          char m[64];
          std::snprintf(m, sizeof m, "Não sei tratar Tipo de Dado: %d", r.bTipoDeDado);
          falha(m);
        }
      }
    }
  }
  return codigo;
}

// Tries to answer a menu or typed item without the operator: first from a matching line in
// ParametrosAdicionais, then from the properties of this class. Returns false if there is no
// value, and the item is then captured as usual.
bool TRUDaTEFPGWebAPI::respostaAutomatica(PW_GetData& d) {
  if (d.bTipoDeDado != 1 && d.bTipoDeDado != 2 && d.bTipoDeDado != 17) return false;
  const std::string codigo = std::to_string(d.wIdentificador);
  std::string resposta;
  bool configurada = false;
  for (const auto& l : ParametrosAdicionais.Linhas) {
    auto p = l.find('=');
    // Without '=' the position is npos and the whole line is compared, so a line holding just the
    // code matches here and is rejected below for lacking a value.
    if (l.substr(0, p) != codigo) continue;
    if (p == std::string::npos)
      falha("ParametrosAdicionais: Valor " + l + " é inválido para " + PWINFOToStr(d.wIdentificador));
    resposta = l.substr(p + 1);
    configurada = true;
    break;
  }
  if (!configurada) {
    switch (d.wIdentificador) {
      case 17: resposta = PontoCaptura; break;
      case 27:
        if (!EnderecoIP.empty()) {
          // The default port is also stored in PortaTCP, so it stays set for later transactions.
          if (PortaTCP.empty()) PortaTCP = "17502";
          resposta = EnderecoIP + ":" + PortaTCP;
        }
        break;
      case 28: resposta = digitos(CNPJEstabelecimento); break;
      case 7993: resposta = NomeEstabelecimento; break;
      // A negative PortaPinPad answers "0" here; 0 or above answers "1", and the next item then
      // gives the port number.
      case 32513: resposta = PortaPinPad >= 0 ? "1" : "0"; break;
      case 32514: resposta = std::to_string(PortaPinPad); break;
      default: break;
    }
  }
  if (resposta.empty()) return false;
  GravarLog("  ParametrosAdicionais");
  // For a menu the value must equal one of the offered option values, not the text shown. The
  // bound of 40 keeps the index inside the library's arrays.
  if (d.bNumOpcoesMenu > 0) {
    bool achou = false;
    for (int i = 0; i < std::min<int>(d.bNumOpcoesMenu, 40); ++i)
      achou = achou || texto(d.vszValorMenu[i], 256) == resposta;
    if (!achou) falha("ParametrosAdicionais: Valor " + resposta + " é inválido para " + PWINFOToStr(d.wIdentificador));
  }
  AdicionarParametro(d.wIdentificador, resposta);
  return true;
}

// Shows the options through the handler and sends the value paired with the chosen one, not its
// label.
std::int16_t TRUDaTEFPGWebAPI::menu(PW_GetData& d) {
  const int n = std::min<int>(d.bNumOpcoesMenu, 40);
  std::vector<std::string> opcoes;
  for (int i = 0; i < n; ++i) {
    std::string o = rtl::Trim(texto(d.vszTextoMenu[i], 41));
    // The labels count from 1 but item counts from 0: choosing "2 - X" must come back as item 1.
    if (d.bTeclasDeAtalho == 1) o = std::to_string(i + 1) + " - " + o;
    opcoes.push_back(o);
  }
  int item = d.bItemInicial;
  bool cancelado = false;
  const std::string prompt = texto(d.szPrompt, sizeof d.szPrompt);
  GravarLog("  OnExibeMenu( " + prompt + " )");
  OnExibeMenu(rtl::Trim(prompt), opcoes, item, cancelado);
  GravarLog("    Resposta: " + std::to_string(item) + ", Cancelado: " + (cancelado ? "True" : "False"));
  // An index outside the list counts as a cancellation, which also protects the array access below
  // and covers an empty menu.
  if (item < 0 || item >= n) cancelado = true;
  if (cancelado) return CANCEL;
  AdicionarParametro(d.wIdentificador, texto(d.vszValorMenu[item], 256));
  return OK;
}

// Builds the field definition from the library's request and repeats OnObtemCampo until the answer
// is accepted or cancelled. Returns false on cancellation. The optional arguments let
// cartaoDigitado reuse the same request for a different field.
bool TRUDaTEFPGWebAPI::capturarCampo(PW_GetData& d, std::string& resposta, const std::string& titulo,
                                     const std::string& mascara, int validacao, bool semInicial) {
  TRUDaTEFPGWebAPIDefinicaoCampo def;
  def.Titulo = rtl::Trim(titulo.empty() ? texto(d.szPrompt, sizeof d.szPrompt) : titulo);
  def.MascaraDeCaptura = rtl::Trim(mascara.empty() ? texto(d.szMascaraDeCaptura, 41) : mascara);
  def.TiposEntradaPermitidos = std::min<int>(d.bTiposEntradaPermitidos, 7);
  def.TamanhoMinimo = d.bTamanhoMinimo;
  def.TamanhoMaximo = d.bTamanhoMaximo;
  def.ValorMinimo = d.ulValorMinimo;
  def.ValorMaximo = d.ulValorMaximo;
  def.OcultarDadosDigitados = d.bOcultarDadosDigitados == 1;
  // An explicit validacao wins; otherwise a library value above 6 is reduced to 0, which has no
  // check of its own.
  def.ValidacaoDado = validacao >= 0 ? validacao : (d.bValidacaoDado > 6 ? 0 : d.bValidacaoDado);
  def.AceitaNulo = d.bAceitaNulo == 1;
  def.ValorInicial = semInicial ? std::string() : rtl::Trim(texto(d.szValorInicial, 41));
  def.bTeclasDeAtalho = d.bTeclasDeAtalho == 1;
  def.MsgValidacao = rtl::Trim(texto(d.szMsgValidacao, 84));
  def.MsgConfirmacao = rtl::Trim(texto(d.szMsgConfirmacao, 84));
  def.MsgDadoMaior = rtl::Trim(texto(d.szMsgDadoMaior, 84));
  def.MsgDadoMenor = rtl::Trim(texto(d.szMsgDadoMenor, 84));
  def.TipoEntradaCodigoBarras = d.bTipoEntradaCodigoBarras;
  def.OmiteMsgAlerta = d.bOmiteMsgAlerta == 1;
  if (d.wIdentificador == 245 || d.wIdentificador == 246) {
    // Passwords get the codes 100 and 101, so that the handler can tell them apart.
    // ValidarRespostaCampo has no rule for either, which leaves checking the password to the
    // handler.
    def.ValidacaoDado = d.wIdentificador == 245 ? 100 : 101;
    def.TiposEntradaPermitidos = 7;
    def.OcultarDadosDigitados = true;
    if (def.Titulo.empty())
      def.Titulo = d.wIdentificador == 245 ? "INFORME A SENHA DO GERENTE" : "INFORME A SENHA TÉCNICA";
  }
  resposta = def.ValorInicial;
  std::string primeira;
  bool temPrimeira = false;
  for (int vezes = 0;; ++vezes) {
    bool validado = false, cancelado = false;
    GravarLog("  OnObtemCampo");
    OnObtemCampo(def, resposta, validado, cancelado);
    // What the operator typed never reaches the log.
    GravarLog("    Resposta: " + Ocultar(resposta) + ", Valido: " + (validado ? "True" : "False") +
              ", Cancelado: " + (cancelado ? "True" : "False"));
    std::string erro;
    // A handler that sets validado takes over the checking, and its answer is used as it stands,
    // without trimming. Otherwise the answer is validated here.
    if (!validado && !cancelado) {
      resposta = rtl::Trim(resposta);
      // Type 6 asks twice. The first answer is kept, the title changes to the confirmation text
      // and the field is asked again; later answers are compared with that first one.
      if (def.ValidacaoDado == 6) {
        if (!temPrimeira) {
          primeira = resposta;
          temPrimeira = true;
          def.Titulo = def.MsgConfirmacao;
          resposta = def.ValorInicial;
          continue;
        }
        if (resposta != primeira) erro = def.MsgValidacao;
      } else {
        erro = ValidarRespostaCampo(resposta, def);
      }
      validado = erro.empty();
      if (!validado && !def.OmiteMsgAlerta)
        exibirMensagem(erro, TRUDaTEFPGWebAPITerminalMensagem::tmOperador, 5000);
    }
    // Cancellation wins if the handler sets both flags.
    if (validado || cancelado) return !cancelado;
    if (vezes > 100) return false;  // a handler that never settles ends as cancelled
  }
}

// Checks r against the rule in def and returns the message to show, or an empty string if
// accepted. For types 2 to 5 it also rewrites r to digits only, so "12/27" leaves here as "1227".
std::string TRUDaTEFPGWebAPI::ValidarRespostaCampo(std::string& r, const TRUDaTEFPGWebAPIDefinicaoCampo& def) {
  const std::string erro = rtl::Trim(def.MsgValidacao);
  const int v = def.ValidacaoDado;
  if (v >= 2 && v <= 5) {
    r = digitos(r);
    if (v == 2) {
      // At least two digits are needed: one or more for the number and the last one as its modulo
      // 10 check digit.
      if (r.size() < 2) return erro;
      boleto::TRUDaCalcDigito c;
      c.CalculoPadrao();
      c.FormulaDigito = boleto::TRUDaCalcDigFormula::frModulo10;
      c.Documento = r.substr(0, r.size() - 1);
      c.Calcular();
      return (r.back() - '0') == c.DigitoFinal ? std::string() : erro;
    }
    // Length decides the document: more than 11 digits is checked as a CNPJ, anything shorter as a
    // CPF.
    if (v == 3) return (r.size() > 11 ? fiscal::ValidarCNPJ(r) : fiscal::ValidarCPF(r)).empty() ? "" : erro;
    // Takes day, month and two-digit year and uses the current century. In this century "310225"
    // reads as 31 February 2025 and is refused. The size test comes first, so stoi receives two
    // digits each time.
    auto dataValida = [](const std::string& ddmmaa) {
      if (ddmmaa.size() != 6) return false;
      rtl::Date d{(rtl::Date::today().year / 100) * 100 + std::stoi(ddmmaa.substr(4, 2)), std::stoi(ddmmaa.substr(2, 2)),
                  std::stoi(ddmmaa.substr(0, 2))};
      return d.isValid();
    };
    // Month and year only: day 01 is put in front, so "1227" is checked as "011227", 1 December
    // 2027.
    if (v == 4) return r.size() == 4 && dataValida("01" + r) ? "" : erro;
    return dataValida(r) ? "" : erro;
  }
  if (v == 1 && r.empty()) return erro;
  if (def.TiposEntradaPermitidos == 1) {
    // A non-numeric answer becomes -1 and so falls below a minimum that is set. A limit of 0 means
    // there is none.
    std::int64_t n = rtl::StrToInt64Def(r, -1);
    if (def.ValorMaximo != 0 && n > static_cast<std::int64_t>(def.ValorMaximo)) return rtl::Trim(def.MsgDadoMaior);
    if (def.ValorMinimo != 0 && n < static_cast<std::int64_t>(def.ValorMinimo)) return rtl::Trim(def.MsgDadoMenor);
  }
  return {};
}

// Captures the card number by typing and, if requested, the expiry date, sending both as hidden
// values. A cancellation in either field returns CANCEL.
std::int16_t TRUDaTEFPGWebAPI::cartaoDigitado(PW_GetData& d) {
  // With no entry type given, 1 is used, the type for which ValidarRespostaCampo applies the value
  // limits.
  if (d.bTiposEntradaPermitidos == 0) d.bTiposEntradaPermitidos = 1;
  std::string numero;
  if (!capturarCampo(d, numero)) return CANCEL;
  AdicionarParametro(193, numero, true);
  // Here 0 means that the expiry date is to be asked for. The same request is reused with its own
  // title, mask and check 4, and without the initial value, which belongs to the card number.
  if (d.bCapturarDataVencCartao == 0) {
    std::string venc;
    if (!capturarCampo(d, venc, "VENCIMENTO CARTAO", "@@/@@", 4, true)) return CANCEL;
    AdicionarParametro(194, venc, true);
  }
  return OK;
}

// Type 1 goes straight to typing; the rest start with the PIN pad. FALLBACK leads to typing even
// for type 2, while a cancelled read does so only for other types and with the option switched on.
std::int16_t TRUDaTEFPGWebAPI::cartao(PW_GetData& d) {
  using OP = TRUDaTEFPGWebAPIOperacaoPinPad;
  if (d.ulTipoEntradaCartao == 1) return cartaoDigitado(d);
  std::int16_t r = operacaoPinPad(OP::ppGetCard, d.bIndice);
  if (r == FALLBACK || (d.ulTipoEntradaCartao != 2 && r == CANCEL && PerguntarCartaoDigitadoAposCancelarLeitura))
    return cartaoDigitado(d);
  return r;
}

// Starts one PIN pad operation and, if the library accepts it, waits for its end in
// aguardarPinPad, whose code is returned. Refusals throw.
std::int16_t TRUDaTEFPGWebAPI::operacaoPinPad(TRUDaTEFPGWebAPIOperacaoPinPad op, std::uint8_t indice) {
  using OP = TRUDaTEFPGWebAPIOperacaoPinPad;
  usouPinPad_ = true;
  // Stays CANCEL when an optional function such as PW_iPPTestKey is absent, because the call below
  // is then skipped.
  std::int16_t r = CANCEL;
  const char* nome = nullptr;
  switch (op) {
    case OP::ppGetCard: nome = "PW_iPPGetCard"; break;
    case OP::ppGetPIN: nome = "PW_iPPGetPIN"; break;
    case OP::ppGetData: nome = "PW_iPPGetData"; break;
    case OP::ppGoOnChip: nome = "PW_iPPGoOnChip"; break;
    case OP::ppFinishChip: nome = "PW_iPPFinishChip"; break;
    case OP::ppConfirmData: nome = "PW_iPPConfirmData"; break;
    case OP::ppGenericCMD: nome = "PW_iPPGenericCMD"; break;
    case OP::ppDataConfirmation: nome = "PW_iPPDataConfirmation"; break;
    case OP::ppTestKey: nome = "PW_iPPTestKey"; break;
    case OP::ppRemoveCard: nome = "PW_iPPRemoveCard"; break;
    default: falha("Parâmetros obrigatórios não informados");
  }
  // Kept apart because this function takes no index, so it needs a different pointer type.
  if (op == OP::ppRemoveCard) {
    GravarLog("PW_iPPRemoveCard( )");
    r = reinterpret_cast<F0>(f(nome))();
  } else if (void* fn = f(nome)) {
    GravarLog(std::string(nome) + "( " + std::to_string(indice) + " )");
    r = reinterpret_cast<FIdx>(fn)(indice);
  }
  GravarLog("  " + PWRETToStr(r));
  if (r == INVPARAM) falha(kIndice);
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  if (r == OK) return aguardarPinPad(op);
  // Tells the two cases of CANCEL apart: a missing function returns it quietly, while a CANCEL
  // from the library at the start goes on to throw.
  if (r == CANCEL && !f(nome)) return r;
  falha(msgResultado());
}

// Polls the library until the operation ends, is cancelled by the handler or exceeds
// LimiteSegundos. OK, CANCEL, TIMEOUT and FALLBACK go back to the caller; messages are shown and
// polling continues; other codes throw.
std::int16_t TRUDaTEFPGWebAPI::aguardarPinPad(TRUDaTEFPGWebAPIOperacaoPinPad op) {
  char buf[512];
  const auto inicio = std::chrono::steady_clock::now();
  for (;;) {
    if (std::chrono::steady_clock::now() - inicio > std::chrono::seconds(LimiteSegundos)) return AbortarTransacao();
    std::memset(buf, 0, sizeof buf);
    GravarLog("PW_iPPEventLoop");
    std::int16_t r = reinterpret_cast<FLoop>(f("PW_iPPEventLoop"))(buf, sizeof buf);
    if (r == OK || r == CANCEL || r == TIMEOUT || r == FALLBACK) return r;
    if (r == DISPLAY)
      exibirMensagem(texto(buf, sizeof buf), TRUDaTEFPGWebAPITerminalMensagem::tmTodas, -1);
    else if (r == NOTHING)
      Dormir(300);
    else if (r == INVCALL)
      falha("Não há captura de dados no PIN-pad em curso.");
    else if (r == DLLNOTINIT)
      falha(kNaoInicializada);
    else if (r == PPCOMERR)
      falha(kPinPad);
    else
      falha(msgResultado());
    bool cancelar = false;
    GravarLog(std::string("  OnAguardaPinPad( ") + nomeOperacaoPinPad(op) + " )");
    // Called on each pass that does not end the wait, which gives the host its chance to cancel. A
    // slow handler delays the next poll.
    OnAguardaPinPad(op, cancelar);
    GravarLog(std::string("    Cancelado: ") + (cancelar ? "True" : "False"));
    if (cancelar) return AbortarTransacao();
  }
}

// Shows a prompt, and for qr also the QR code, then lets the handler cancel. It does not wait by
// itself: it answers the item and returns, and the loop in ExecutarTransacao asks the library
// again.
std::int16_t TRUDaTEFPGWebAPI::exibirCheckout(PW_GetData& d, bool qr) {
  if (qr) {
    const std::string q = ObterInfo(8055);
    // The library can repeat the request while it waits, so the handler is called only when the
    // code changes. ExecutarTransacao empties ultimoQRCode_ at the start.
    if (q != ultimoQRCode_) {
      ultimoQRCode_ = q;
      GravarLog("  OnExibeQRCode( " + q + " )");
      if (OnExibeQRCode) OnExibeQRCode(q);
    }
  }
  const std::string p = rtl::Trim(texto(d.szPrompt, sizeof d.szPrompt));
  if (!p.empty()) exibirMensagem(p, TRUDaTEFPGWebAPITerminalMensagem::tmCliente, -1);
  bool cancelar = false;
  OnAguardaPinPad(TRUDaTEFPGWebAPIOperacaoPinPad::ppLerQRCode, cancelar);
  if (cancelar) return AbortarTransacao();
  AdicionarParametro(d.wIdentificador, "");
  return OK;
}

// Stops the PIN pad operation and turns a successful abort into CANCEL, so callers can return the
// result directly. A timeout in aguardarPinPad therefore also ends as CANCEL.
std::int16_t TRUDaTEFPGWebAPI::AbortarTransacao() {
  GravarLog("PW_iPPAbort");
  std::int16_t r = reinterpret_cast<F0>(f("PW_iPPAbort"))();
  if (r == OK) return CANCEL;
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  if (r == PPCOMERR) falha(kPinPad);
  falha(msgResultado());
}

// Refills dados_ with the items the library can supply. It calls PW_iGetResult directly, so an
// item without a value is skipped instead of throwing.
void TRUDaTEFPGWebAPI::ObterDadosDaTransacao() {
  GravarLog("TRUDaTEFPGWebAPI.ObterDadosDaTransacao");
  dados_.Linhas.clear();
  std::vector<char> buf(10240);
  bool ocioso = false;
  try {
    for (std::uint16_t c : PWINFOComNome()) {
      if (c < 2 || c > 49040 || c == 32533) continue;
      std::fill(buf.begin(), buf.end(), 0);
      std::int16_t r = reinterpret_cast<FGetResult>(f("PW_iGetResult"))(static_cast<std::int16_t>(c), buf.data(),
                                                                         static_cast<std::uint32_t>(buf.size()));
      if (r != OK) continue;
      std::size_t n = 0;
      while (n < buf.size() && buf[n]) ++n;
      // Values are stored as escaped CP1252 bytes, not UTF-8. Readers must undo both steps in
      // order, DesescaparBytes and then Cp1252ParaUtf8, as the calls below do.
      const std::string valor = EscaparBytes(std::string(buf.data(), n));
      // Card number and expiry are logged masked.
      GravarLog("  " + PWINFOToStr(c) + "=" + (c == 193 || c == 194 ? Ocultar(valor) : valor));
      dados_.Linhas.push_back(std::to_string(c) + "=" + valor);
      // Only noted here. AgendarOcioso may call PW_iIdleProc at once if the time is due, so it
      // waits until all items have been read.
      if (c == 32516) ocioso = true;
    }
  } catch (...) {
    // The idle time already read is still planned if the loop fails, for example in a log handler,
    // before the error is passed on.
    if (ocioso) AgendarOcioso(Cp1252ParaUtf8(DesescaparBytes(dados_.ValueInfo(32516))));
    throw;
  }
  if (ocioso) AgendarOcioso(Cp1252ParaUtf8(DesescaparBytes(dados_.ValueInfo(32516))));
}

// Sends the final status of a transaction identified by its five references. It loads the library
// if needed and does not require emTransacao_, so it also serves transactions from an earlier run.
void TRUDaTEFPGWebAPI::FinalizarTransacao(std::uint32_t status, const std::string& req, const std::string& loc,
                                          const std::string& ext, const std::string& virt, const std::string& auth) {
  GravarLog("PW_iConfirmation( " + PWCNFToStr(status) + ", " + req + ", " + loc + ", " + ext + ", " + virt + ", " +
            auth + " ) ");
  carregar();
  std::int16_t r = reinterpret_cast<FConf>(f("PW_iConfirmation"))(
      status, Utf8ParaCp1252(req).c_str(), Utf8ParaCp1252(loc).c_str(), Utf8ParaCp1252(ext).c_str(),
      Utf8ParaCp1252(virt).c_str(), Utf8ParaCp1252(auth).c_str());
  GravarLog("  " + PWRETToStr(r));
  if (r == OK) return;
  if (r == NOTINST) falha(kInstalacao);
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  if (r == INVALIDTRN)
    falha("A transação informada para confirmação não existe ou já foi confirmada anteriormente");
  falha(msgResultado());
}

// Undoes the current transaction, but only if item 67 reads "1"; otherwise there is nothing to
// reverse. It must run before sairDaTransacao clears emTransacao_.
void TRUDaTEFPGWebAPI::EstornarTransacaoEmAndamento() {
  GravarLog("TRUDaTEFPGWebAPI.EstornarTransacaoEmAndamento");
  if (!emTransacao_ || rtl::Trim(ObterInfo(67)) != "1") return;
  FinalizarTransacao(0x43131, rtl::Trim(ObterInfo(50)), rtl::Trim(ObterInfo(68)), rtl::Trim(ObterInfo(69)),
                     rtl::Trim(ObterInfo(54)), rtl::Trim(ObterInfo(53)));
}

void TRUDaTEFPGWebAPI::TratarTransacaoPendente() {
  // Prefers the value already gathered in dados_ and asks the library only if it is blank there.
  auto valor = [&](std::uint16_t c) {
    std::string v = Cp1252ParaUtf8(DesescaparBytes(dados_.ValueInfo(c)));
    return v.empty() ? rtl::Trim(ObterInfo(c)) : v;
  };
  const std::string auth = valor(32517), virt = valor(32518), req = valor(32519), loc = valor(32520),
                    ext = valor(32521);
  // The starting status is a proposal: the handler may replace it, or set 0 to leave the
  // transaction unsettled. Without a handler, ConfirmarTransacoesPendentesNoHost decides between
  // the two values.
  std::uint32_t status = 0x3221;
  if (OnAvaliarTransacaoPendente)
    OnAvaliarTransacaoPendente(status, req, loc, ext, virt, auth);
  else if (!ConfirmarTransacoesPendentesNoHost)
    status = 0x3231;
  if (status != 0) FinalizarTransacao(status, req, loc, ext, virt, auth);
}

std::uint8_t TRUDaTEFPGWebAPI::VerificarPresencaPinPad() {
  void* fn = f("PW_iPPCommTest");
  if (!fn) falha(msgResultado().empty() ? "PW_iPPCommTest não disponível na biblioteca" : msgResultado());
  char buf[512];
  // NOTHING means that the test is still running, so its text is shown and it is polled again.
  // After 1000 polls without an answer it counts as a communication failure.
  for (int n = 0; n < 1000; ++n) {
    std::memset(buf, 0, sizeof buf);
    std::uint8_t st = 0;
    GravarLog("PW_iPPCommTest");
    std::int16_t r = reinterpret_cast<FComm>(fn)(buf, sizeof buf, &st);
    GravarLog("  " + PWRETToStr(r) + " " + texto(buf, sizeof buf) + " " + std::to_string(st));
    if (r == NOTHING) {
      exibirMensagem(texto(buf, sizeof buf), TRUDaTEFPGWebAPITerminalMensagem::tmOperador, -1);
      continue;
    }
    if (r == OK) return st;
    if (r == INVPARAM) falha(kIndice);
    if (r == DLLNOTINIT) falha(kNaoInicializada);
    falha(msgResultado());
  }
  falha(kPinPad);
}

void TRUDaTEFPGWebAPI::ExibirMensagemPinPad(const std::string& msg) {
  std::string t = msg;
  // A '|' in the text marks a line break, since the PIN pad expects a carriage return: "A|B" shows
  // as two lines.
  std::replace(t.begin(), t.end(), '|', '\r');
  GravarLog("PW_iPPDisplay( " + t + " )");
  carregar();
  std::int16_t r = reinterpret_cast<FDisplay>(f("PW_iPPDisplay"))(Utf8ParaCp1252(t).c_str());
  if (r != OK) falha(msgResultado());
}

// Lets the customer type on the PIN pad. Cancellation and timeout return an empty string, so the
// caller cannot tell them from an empty answer; other failures throw.
std::string TRUDaTEFPGWebAPI::ObterDadoPinPad(std::uint16_t msg, std::uint8_t min, std::uint8_t max,
                                              std::int16_t timeout) {
  GravarLog("PW_iPPGetUserData( " + PWDPINToStr(msg) + ", " + std::to_string(min) + ", " + std::to_string(max) + ", " +
            std::to_string(timeout) + " )");
  carregar();
  // Has at least 51 bytes and room for a terminator after max characters: a max of 80 gives 81.
  std::vector<char> buf(std::max<std::size_t>(50, max) + 1, 0);
  std::int16_t r = reinterpret_cast<FUser>(f("PW_iPPGetUserData"))(msg, min, max, timeout, buf.data());
  if (r == OK) return texto(buf.data(), buf.size());
  if (r == CANCEL || r == TIMEOUT || r == PPS_CANCEL || r == PPS_TIMEOUT || r == PPS_CANCEL2 || r == PPS_TIMEOUT2)
    return {};
  if (r == NOTINST) falha(kInstalacao);
  if (r == INVCALL) falha("Não é possível capturar dados em um PIN-pad não ABECS");
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  if (r == PPCOMERR) falha(kPinPad);
  falha(msgResultado());
}

void TRUDaTEFPGWebAPI::ObterOperacoes(std::uint8_t tipo, TArrPW_OperationsEx& operacoes) {
  carregar();
  void* fn = f("PW_iGetOperationsEx");
  // The function is optional in the library; without it operacoes is left as the caller passed it
  // and no error is raised.
  if (!fn) return;
  GravarLog("xPW_iGetOperationsEx");
  std::int16_t n = 11;
  using FOper = std::int16_t (*)(std::uint8_t, TPW_OperationsEx*, std::int16_t*, std::int16_t);
  std::int16_t r = reinterpret_cast<FOper>(fn)(tipo, operacoes, &n, static_cast<std::int16_t>(sizeof(TPW_OperationsEx)));
  GravarLog("  " + PWRETToStr(r));
  if (r == OK) return;
  if (r == NOTINST) falha(kInstalacao);
  if (r == DLLNOTINIT) falha(kNaoInicializada);
  falha(msgResultado());
}

// Reads the version by running a transaction of type 252, so it replaces the contents of dados_,
// empties ParametrosAdicionais and throws if another transaction is open.
std::string TRUDaTEFPGWebAPI::VersaoLib() {
  if (!inicializada_) Inicializar();
  IniciarTransacao(252);
  ExecutarTransacao();
  return Cp1252ParaUtf8(DesescaparBytes(dados_.ValueInfo(66)));
}

// Plans the next idle call from a time in the form yymmddhhmmss: "240315103000" means 15 March
// 2024 at 10:30:00. Without an argument it asks the library. Text that is too short or not a valid
// date leaves the plan unchanged.
void TRUDaTEFPGWebAPI::AgendarOcioso(const std::string& textoDado) {
  const rtl::DateTime agora = Relogio();
  // A plan still in the future is kept without asking the library again; a given text replaces it.
  if (textoDado.empty() && !tempoOcioso_.isNull() && tempoOcioso_ > agora) return;
  std::string t = textoDado;
  if (t.empty()) {
    try {
      t = rtl::Trim(ObterInfo(32516));
    } catch (...) {
      return;
    }
  }
  if (t.size() < 12) return;
  rtl::DateTime m;
  try {
    m.date = {(agora.date.year / 100) * 100 + std::stoi(t.substr(0, 2)), std::stoi(t.substr(2, 2)),
              std::stoi(t.substr(4, 2))};
    m.time = {std::stoi(t.substr(6, 2)), std::stoi(t.substr(8, 2)), std::stoi(t.substr(10, 2)), 0};
  } catch (...) {
    return;
  }
  if (!m.date.isValid() || !m.time.isValid()) return;
  tempoOcioso_ = m;
  // A time that has already arrived is handled now instead of waiting for the next transaction.
  if (!(m > agora)) ProcessarOcioso();
}

// Makes the idle call once its time has come, if the library is initialised. There is no timer
// here: it runs when a transaction starts or when a due time is planned.
void TRUDaTEFPGWebAPI::ProcessarOcioso() {
  if (!inicializada_ || tempoOcioso_.isNull() || tempoOcioso_ > Relogio()) return;
  // Cleared before the call, so one planned time leads to a single call even if the log handler
  // throws.
  tempoOcioso_ = {};
  GravarLog("PW_iIdleProc");
  if (void* fn = f("PW_iIdleProc")) GravarLog("  " + PWRETToStr(reinterpret_cast<F0>(fn)()));
}

}  // namespace tef
