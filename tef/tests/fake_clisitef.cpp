// A stand-in for the SiTef client library, built by the tests as a shared library with
// the same exported functions. It plays a scripted dialogue and records every call; the
// tests reach the script and the record through the FakeSiTef_ functions.
#include <cstdint>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>

namespace {
// Plays the library's side of a dialogue from a script and writes down the calls that matter to
// the tests. The script is parsed into a queue of steps; each continue call records what the
// caller sent, takes the next step and copies it into the caller's variables. An empty queue ends
// the dialogue with status 0. Queue, record and results are globals of the library, shared by
// everyone who has it loaded in the process.
struct Passo {
  int sts, cmd, tipo, min, max;
  std::string msg;
};
std::deque<Passo> passos;
// These outlive a script: only an INICIA= or CONFIGURA= line changes them, so a test that sets a
// failure has to set the normal result again.
int stsInicia = 10000, stsConfigura = 0;
std::string registro;
std::string pinpad = "    12345678901";

void anota(const std::string& s) { registro += s + "\n"; }
}  // namespace

extern "C" {

// Lines "sts|cmd|tipo|min|max|message" ("~" a line break in the message); "INICIA=n" and "CONFIGURA=n" set those results.
void FakeSiTef_Define(const char* roteiro) {
  passos.clear();
  registro.clear();
  std::istringstream in(roteiro);
  std::string l;
  while (std::getline(in, l)) {
    if (l.rfind("INICIA=", 0) == 0) {
      stsInicia = std::stoi(l.substr(7));
      continue;
    }
    if (l.rfind("CONFIGURA=", 0) == 0) {
      stsConfigura = std::stoi(l.substr(10));
      continue;
    }
    // A blank line has no numbers and would make the conversion below throw.
    if (l.empty()) continue;
    Passo p;
    std::size_t a = 0;
    int* campos[] = {&p.sts, &p.cmd, &p.tipo, &p.min, &p.max};
    // Reads the five numbers in order, each ending at the next "|". The message is whatever is
    // left, so it may hold a "|" itself; for "-2|0|0|0|0|" it is empty.
    for (int* c : campos) {
      auto b = l.find('|', a);
      *c = std::stoi(l.substr(a, b - a));
      a = b + 1;
    }
    p.msg = l.substr(a);
    for (auto& ch : p.msg)
      if (ch == '~') ch = '\n';  // a line break inside a message
    passos.push_back(p);
  }
}
// The pointer is good only until the record changes, so callers copy the text before the next
// call.
const char* FakeSiTef_Registro() { return registro.c_str(); }

std::int32_t ConfiguraIntSiTefInterativoEx(const char* ip, const char* loja, const char* terminal, std::int16_t r,
                                           const char* param) {
  anota(std::string("Configura ") + ip + " " + loja + " " + terminal + " " + std::to_string(r) + " " + param);
  return stsConfigura;
}
std::int32_t IniciaFuncaoSiTefInterativo(std::int32_t modalidade, const char* valor, const char* cupom,
                                         const char* data, const char* hora, const char* operador, const char* param) {
  anota("Inicia " + std::to_string(modalidade) + " " + valor + " " + cupom + " " + data + " " + hora + " " + operador +
        " " + param);
  return stsInicia;
}
std::int32_t ContinuaFuncaoSiTefInterativo(std::int16_t* cmd, std::int32_t* tipo, std::int16_t* min, std::int16_t* max,
                                           char* buffer, std::int32_t tam, std::int32_t continua) {
  // Recorded before anything is written, because on entry the buffer still holds the caller's
  // answer to the previous step.
  anota("Continua " + std::to_string(continua) + " [" + std::string(buffer) + "]");
  // The script is used up: no command, no field and status 0. The two length limits are left as
  // they were.
  if (passos.empty()) {
    *cmd = 0;
    *tipo = 0;
    buffer[0] = 0;
    return 0;
  }
  Passo p = passos.front();
  passos.pop_front();
  *cmd = static_cast<std::int16_t>(p.cmd);
  *tipo = p.tipo;
  *min = static_cast<std::int16_t>(p.min);
  *max = static_cast<std::int16_t>(p.max);
  // Clearing first and copying at most tam - 1 characters keeps the text terminated; a longer
  // message is cut. The size has to be at least 1.
  std::memset(buffer, 0, static_cast<std::size_t>(tam));
  std::strncpy(buffer, p.msg.c_str(), static_cast<std::size_t>(tam) - 1);
  return p.sts;
}
void FinalizaFuncaoSiTefInterativo(std::int16_t confirma, const char* cupom, const char* data, const char* hora,
                                   const char* param) {
  anota("Finaliza " + std::to_string(confirma) + " " + cupom + " " + data + " " + hora + " " + param);
}
std::int32_t EscreveMensagemPermanentePinPad(const char* m) {
  anota(std::string("PinPad ") + m);
  return 0;
}
std::int32_t ObtemQuantidadeTransacoesPendentes(const char*, const char*) { return 0; }
std::int32_t ValidaCampoCodigoEmBarras(const char*, std::int16_t* tipo) {
  *tipo = 1;
  return 0;
}
std::int32_t EnviaRecebeSiTefDireto(std::int16_t, std::int16_t, std::int16_t, const char*, std::int16_t, char* rx,
                                    std::int16_t, std::int16_t* cod, std::int16_t, const char*, const char*,
                                    const char*, const char*, std::int16_t) {
  // The returned length 8 covers the word alone, not the three blanks after it, so a caller has to
  // go by the length.
  std::strcpy(rx, "RESPOSTA   ");
  *cod = 0;
  return 8;
}
std::int32_t VerificaPresencaPinPad() { return 1; }
std::int32_t ObtemDadoPinPadDiretoEx(const char*, const char*, const char* formato, char* saida) {
  anota(std::string("DadoPinPad ") + formato);
  // Needs room for 23 characters: 22 blanks and the terminator. The 15 characters of the stored
  // answer are then laid over the start, leaving 7 blanks at the end.
  std::memset(saida, ' ', 22);
  saida[22] = 0;
  std::memcpy(saida, pinpad.data(), pinpad.size());
  return 0;
}
std::int32_t LeDigitoPinPad(const char*, char* saida) {
  std::strcpy(saida, "5");
  return 0;
}
}
