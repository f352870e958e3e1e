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
  porta_.escreve(cmd);
  std::string r = porta_.leAte(fim, TempoResposta, "ERROR");
  if (r.find("ERROR") == std::string::npos && r.find(fim) == std::string::npos)
    r += porta_.leAte("\n", std::chrono::milliseconds(50));
  ultima_ = r;
  // Leading and trailing line breaks do not belong to the answer shown to the user.
  const auto a = ultima_.find_first_not_of("\r\n"), b = ultima_.find_last_not_of("\r\n");
  ultima_ = a == std::string::npos ? std::string() : ultima_.substr(a, b - a + 1);
  if (r.find("ERROR") != std::string::npos) throw std::runtime_error("O modem recusou " + cmd.substr(0, cmd.find('\r')) + ": " + ultima_);
  if (r.find(fim) == std::string::npos) throw std::runtime_error("O modem não respondeu a " + cmd.substr(0, cmd.find('\r')) + ".");
  return r;
}

void Modem::Ativar() {
  std::lock_guard<std::mutex> g(mutex_);
  if (Modelo == ModeloModem::Nenhum) throw std::runtime_error("Modelo do modem não informado.");
  porta_.abre(Porta, Baud);
  try {
    comando("AT\r");
    comando("AT+CMGF=1\r");
  } catch (...) {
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
    if (ultima_.find("ERROR") != std::string::npos) return Sincronismo::Erro;
    throw;
  }
  const auto p = r.find("+CREG:");
  if (p == std::string::npos) return Sincronismo::Erro;
  const auto virgula = r.find(',', p);
  const int estado = virgula == std::string::npos ? -1 : std::atoi(r.c_str() + virgula + 1);
  if (estado == 1 || estado == 5) return Sincronismo::Sincronizado;
  if (estado == 2) return Sincronismo::Buscando;
  if (estado == 0 || estado == 3) return Sincronismo::NaoSincronizado;
  return Sincronismo::Erro;
}

int Modem::EnviarSMS(const std::string& numero, const std::string& texto) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!porta_.aberta()) throw std::runtime_error("Modem não está ativo.");
  for (char c : numero)
    if ((c < '0' || c > '9') && c != '+') throw std::runtime_error("Número de celular inválido.");
  for (char c : texto)
    if (c == '\x1A' || c == '\x1B') throw std::runtime_error("Texto do SMS com caractere de controle.");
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
