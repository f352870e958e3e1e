/*
 * Keeps a request's parameters as an ordered list looked up by name, and plays the exchange for
 * tests: the scripted answer is returned whole and also split at "|" into Respostas.
 */
#include "fiscal/dfe/RUDaIntegrador.h"

#include "fiscal/util/Criptografia.h"

namespace fiscal {

void TRUDaIntegrador::Clear() {
  numeroSessao_ = 0;
  NomeMetodo.clear();
  NomeComponente.clear();
  Parametros.clear();
}

void TRUDaIntegrador::DefinirParametro(const std::string& nome, const std::string& valor) {
  for (auto& [n, v] : Parametros)
    if (n == nome) {
      v = valor;
      return;
    }
  Parametros.emplace_back(nome, valor);
}

std::string TRUDaIntegrador::Parametro(const std::string& nome) const {
  for (const auto& [n, v] : Parametros)
    if (n == nome) return v;
  return "";
}

std::string TRUDaIntegradorFake::Enviar(bool adicionarNumeroSessao) {
  Respostas.clear();
  numeroSessao_ = static_cast<int>(NumeroAleatorio(999999));
  if (adicionarNumeroSessao) Parametros.insert(Parametros.begin(), {"numeroSessao", std::to_string(numeroSessao_)});
  if (NomeMetodo.empty()) throw EIntegradorException("NomeMetodo não definido");
  Pedidos.push_back(Parametros);
  std::string resposta = Responder ? Responder(NomeMetodo, Parametros) : "";
  if (resposta.empty()) throw EIntegradorException("Sem resposta do Integrador");
  // The literal is two characters, a backslash and a quote, which is why two are erased.
  if (resposta.rfind("\\\"", 0) == 0) resposta.erase(0, 2);
  std::size_t ini = 0;
  // An answer of "0|ok|" gives "0", "ok" and an empty last field; one without a bar gives a single
  // field, so Respostas is not empty after a successful call.
  while (true) {
    const auto p = resposta.find('|', ini);
    Respostas.push_back(resposta.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
    if (p == std::string::npos) break;
    ini = p + 1;
  }
  return resposta;
}

}  // namespace fiscal
