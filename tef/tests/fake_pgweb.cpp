// A stand-in for the PayGo Web client library: answers PW_iGetResult from a table the test
// sets, plays scripted capture steps from PW_iExecTransac and records every call.
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>

#include "tef/RUDaTEFPGWebAPI.h"

using tef::PW_GetData;

namespace {
// The scripted side of the library: resultados maps an information code to the text PW_iGetResult
// gives, passos queues what successive PW_iExecTransac calls do, and registro logs the calls.
// FakePGWeb_Roteiro loads the first two and FakePGWeb_Limpa resets the results and the log.
std::map<int, std::string> resultados;
std::deque<std::string> passos;
std::string registro;
void anota(const std::string& s) { registro += s + "\n"; }
}  // namespace

extern "C" {
// Lines "R code=value" (a result), "MENU id|prompt|text:value,text:value", "TYPED id|prompt",
// "CARD id|prompt" (typed card), "NOTHING", "FAIL code".
void FakePGWeb_Roteiro(const char* roteiro) {
  // Only the steps start afresh; results from earlier scripts stay and are overwritten code by
  // code, so a second script can change a single value.
  passos.clear();
  std::istringstream in(roteiro);
  std::string l;
  while (std::getline(in, l)) {
    if (l.rfind("R ", 0) == 0) {
      // Splits at the first "=", so a value may contain others: "R 67=1" has it at index 4, which
      // gives code 67 and value "1".
      auto p = l.find('=');
      std::string v = l.substr(p + 1);
      for (auto& ch : v)
        if (ch == '~') ch = '\n';  // a line break inside a value
      resultados[std::stoi(l.substr(2, p - 2))] = v;
    } else if (!l.empty()) {
      passos.push_back(l);
    }
  }
}
// Leaves the queued steps alone; loading a script, even an empty one, is what clears them.
void FakePGWeb_Limpa() {
  resultados.clear();
  registro.clear();
  // The default version is exactly the minimum the binding accepts, so a test that says nothing
  // about versions initialises without an error.
  resultados[66] = "0004.0000.0082.0003";
}
const char* FakePGWeb_Registro() { return registro.c_str(); }

std::int16_t PW_iInit(const char* dir) {
  anota(std::string("Init ") + dir);
  return 0;
}
std::int16_t PW_iGetResult(std::int16_t info, char* buf, std::uint32_t tam) {
  // Codes above 32767 arrive negative in the signed parameter: 49040 comes as -16496, and the cast
  // turns it back into the map key.
  auto it = resultados.find(static_cast<std::uint16_t>(info));
  if (it == resultados.end()) return -2496;
  std::strncpy(buf, it->second.c_str(), tam - 1);
  return 0;
}
std::int16_t PW_iNewTransac(std::uint8_t oper) {
  anota("NewTransac " + std::to_string(oper));
  return 0;
}
std::int16_t PW_iAddParam(std::uint16_t info, const char* v) {
  anota("AddParam " + std::to_string(info) + "=" + v);
  return 0;
}
// Consumes one step per call. An empty queue ends the transaction with 0 and no data wanted; a
// capture step fills d and returns -2497 with *n = 1, and the caller is expected to answer and
// call again.
std::int16_t PW_iExecTransac(PW_GetData* d, std::int16_t* n) {
  if (passos.empty()) {
    *n = 0;
    return 0;
  }
  std::string p = passos.front();
  passos.pop_front();
  // NOTHING and FAIL return before d or *n is written, so the caller must look at the return code
  // first.
  if (p == "NOTHING") return -2493;
  if (p.rfind("FAIL ", 0) == 0) return static_cast<std::int16_t>(std::stoi(p.substr(5)));
  auto sp = p.find(' ');
  std::string tipo = p.substr(0, sp), resto = p.substr(sp + 1);
  // For "MENU 59|Forma|A vista:1,Parcelado:4" the first bar ends id 59, the second ends the
  // prompt, and the rest is the option list. "TYPED 245|" gives an empty prompt.
  auto b1 = resto.find('|');
  int id = std::stoi(resto.substr(0, b1));
  std::string prompt = resto.substr(b1 + 1);
  std::string opcoes;
  auto b2 = prompt.find('|');
  if (b2 != std::string::npos) {
    opcoes = prompt.substr(b2 + 1);
    prompt = prompt.substr(0, b2);
  }
  // Clears the whole structure so that fields the step does not set read as zero and the strncpy
  // copies below end in a zero byte.
  std::memset(d, 0, sizeof(PW_GetData));
  d->wIdentificador = static_cast<std::uint16_t>(id);
  std::strncpy(d->szPrompt, prompt.c_str(), sizeof d->szPrompt - 1);
  d->bTipoDeDado = tipo == "MENU" ? 1 : tipo == "CARD" ? 3 : 2;
  if (tipo == "CARD") d->ulTipoEntradaCartao = 1;
  if (tipo == "MENU") {
    std::istringstream in(opcoes);
    std::string o;
    int k = 0;
    // Each option splits at its first colon, text before and value after, and both arrays share
    // index k, so they must stay in step.
    while (std::getline(in, o, ',')) {
      auto c = o.find(':');
      std::strncpy(d->vszTextoMenu[k], o.substr(0, c).c_str(), 40);
      std::strncpy(d->vszValorMenu[k], o.substr(c + 1).c_str(), 255);
      ++k;
    }
    d->bNumOpcoesMenu = static_cast<std::uint8_t>(k);
  }
  *n = 1;
  return -2497;
}
std::int16_t PW_iConfirmation(std::uint32_t st, const char* a, const char* b, const char* c, const char* d,
                              const char* e) {
  anota("Confirmation " + std::to_string(st) + " " + a + " " + b + " " + c + " " + d + " " + e);
  return 0;
}
std::int16_t PW_iIdleProc() {
  anota("IdleProc");
  return 0;
}
std::int16_t PW_iGetOperations() { return 0; }
std::int16_t PW_iPPEventLoop(char*, std::uint32_t) { return 0; }
std::int16_t PW_iPPAbort() { return 0; }
std::int16_t PW_iPPGetCard(std::uint16_t) { return 0; }
std::int16_t PW_iPPGetPIN(std::uint16_t) { return 0; }
std::int16_t PW_iPPGetData(std::uint16_t) { return 0; }
std::int16_t PW_iPPGoOnChip(std::uint16_t) { return 0; }
std::int16_t PW_iPPFinishChip(std::uint16_t) { return 0; }
std::int16_t PW_iPPConfirmData(std::uint16_t) { return 0; }
std::int16_t PW_iPPGenericCMD(std::uint16_t) { return 0; }
std::int16_t PW_iPPDisplay(const char* m) {
  anota(std::string("PPDisplay ") + m);
  return 0;
}
// Records the limits asked for but does not apply them: the answer is the same eleven digits, and
// out needs twelve bytes.
std::int16_t PW_iPPGetUserData(std::uint16_t msg, std::uint8_t min, std::uint8_t max, std::int16_t t, char* out) {
  anota("GetUserData " + std::to_string(msg) + " " + std::to_string(min) + " " + std::to_string(max) + " " +
        std::to_string(t));
  std::strcpy(out, "12345678909");
  return 0;
}
std::int16_t PW_iPPWaitEvent(std::uint32_t*) { return 0; }
std::int16_t PW_iPPRemoveCard() { return 0; }
std::int16_t PW_iTransactionInquiry() { return 0; }
}
