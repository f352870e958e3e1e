/*
 * Runs the AT dialogue of the SMS modem over a PortaSerial. Each public method holds the mutex for
 * its whole exchange, so the two steps of an SMS cannot be interleaved with another thread's
 * command. comando expects that lock to be held already and stores the trimmed answer in ultima_
 * before deciding whether to throw. Ativar must have succeeded before the network state is read or
 * an SMS is sent.
 */
#include "platform/devices/modem.h"

#include <stdexcept>

namespace devices {

const char* NomeModeloModem(ModeloModem m) {
  switch (m) {
    case ModeloModem::Daruma: return "modDaruma";
    case ModeloModem::ZTE: return "modZTE";
    case ModeloModem::Generico: return "modGenerico";
    default: return "modNenhum";
  }
}

bool Modem::Ativo() const {
  std::lock_guard<std::mutex> g(mutex_);
  return porta_.aberta();
}

std::string Modem::UltimaResposta() const {
  std::lock_guard<std::mutex> g(mutex_);
  return ultima_;
}

std::string Modem::comando(const std::string& cmd, const std::string& fim) {
  const std::string nome = cmd.substr(0, cmd.find('\r'));
  porta_.escreve(cmd);
  // The port stops at either word and returns what it has on a time-out, so the checks below must
  // tell success, refusal and silence apart.
  std::string r = porta_.leAte(fim, TempoResposta, "ERROR");
  // A refusal is read to the end of its line, which carries the modem's reason.
  const auto erro = r.find("ERROR");
  // Reading may stop at "+CMS ERROR" with ": 38" still on its way; this second wait has its own
  // full time-out.
  if (erro != std::string::npos && r.find('\n', erro) == std::string::npos) r += porta_.leAte("\n", TempoResposta);
  // Leading and trailing line breaks do not belong to the answer shown to the user.
  const auto a = r.find_first_not_of("\r\n"), b = r.find_last_not_of("\r\n");
  ultima_ = a == std::string::npos ? std::string() : r.substr(a, b - a + 1);
  if (erro != std::string::npos) throw std::runtime_error("O modem respondeu a " + nome + ": " + ultima_);
  if (r.find(fim) == std::string::npos) throw std::runtime_error("O modem não respondeu a " + nome + ".");
  return r;
}

void Modem::Ativar() {
  std::lock_guard<std::mutex> g(mutex_);
  if (Modelo == ModeloModem::Nenhum) throw std::runtime_error("Modelo do modem não informado.");
  porta_.abre(Porta, Baud);
  try {
    comando("AT\r");
    comando("ATE0\r");  // without the echo, no typed text can pass for the modem's answer
    comando("AT+CMGF=1\r");
  } catch (...) {
    // The port is closed directly because Desativar would lock the mutex this thread already
    // holds, and std::mutex is not recursive.
    porta_.fecha();
    throw;
  }
}

void Modem::Desativar() {
  std::lock_guard<std::mutex> g(mutex_);
  porta_.fecha();
}

Sincronismo Modem::LeSincronismo() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!porta_.aberta()) throw std::runtime_error("Modem não está ativo.");
  std::string r;
  try {
    r = comando("AT+CREG?\r");
  } catch (const std::runtime_error&) {
    // A refusal leaves "ERROR" in ultima_ and becomes a state; a time-out does not and is passed
    // on to the caller.
    if (ultima_.find("ERROR") != std::string::npos) return Sincronismo::Erro;
    throw;
  }
  const auto p = r.find("+CREG:");
  if (p == std::string::npos) return Sincronismo::Erro;
  const auto virgula = r.find(',', p);
  // atoi stops at the line break, so "+CREG: 0,1" gives 1. A missing comma gives -1, which falls
  // through to Erro.
  const int estado = virgula == std::string::npos ? -1 : std::atoi(r.c_str() + virgula + 1);
  if (estado == 1 || estado == 5) return Sincronismo::Sincronizado;
  if (estado == 2) return Sincronismo::Buscando;
  if (estado == 0) return Sincronismo::NaoSincronizado;
  return Sincronismo::Erro;
}

int Modem::EnviarSMS(const std::string& numero, const std::string& texto) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!porta_.aberta()) throw std::runtime_error("Modem não está ativo.");
  // Neither may end the command early: the number is digits (and a "+"), the text has no
  // Ctrl-Z or Esc.
  if (numero.empty()) throw std::runtime_error("Número de celular inválido.");
  for (char c : numero)
    if ((c < '0' || c > '9') && c != '+') throw std::runtime_error("Número de celular inválido.");
  for (char c : texto)
    if (c == '\x1A' || c == '\x1B') throw std::runtime_error("Texto do SMS com caractere de controle.");
  // The modem answers this command with a prompt instead of "OK", and the text may only follow
  // once the prompt has come.
  comando("AT+CMGS=\"" + numero + "\"\r", ">");
  const std::string r = comando(texto + "\x1A");
  const auto p = r.find("+CMGS:");
  if (p == std::string::npos) throw std::runtime_error("O modem não informou o indice da mensagem.");
  return std::atoi(r.c_str() + p + 6);
}

Modem& ModemSMS() {
  static Modem m;
  return m;
}

}  // namespace devices
