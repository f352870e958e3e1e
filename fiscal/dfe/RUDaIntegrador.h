#pragma once
// What a fiscal component asks of the MF-e Integrador link (the SAT side owns the real
// one): parameters as Name=Value lines, a method of a component, one exchange that
// returns the answer and splits it at "|". TRUDaIntegradorFake stands in for it until the
// SAT subsystem provides the file exchange.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fiscal {

class EIntegradorException : public std::runtime_error {
 public:
  explicit EIntegradorException(const std::string& m) : std::runtime_error(m) {}
};

class TRUDaIntegrador {
 public:
  virtual ~TRUDaIntegrador() = default;
  std::string NomeMetodo;
  std::string NomeComponente;
  std::vector<std::pair<std::string, std::string>> Parametros;
  std::vector<std::string> Respostas;

  // Session number 0, method and component names empty, no parameters.
  virtual void Clear();
  // Sends the request of NomeMetodo with Parametros (numeroSessao first when asked) and
  // returns the answer; Respostas receives its "|"-separated fields.
  virtual std::string Enviar(bool adicionarNumeroSessao) = 0;
  void DefinirParametro(const std::string& nome, const std::string& valor);
  // The method's name, with the Integrador's homologation prefix "H" when asked.
  void SetNomeMetodo(const std::string& nome, bool homologacao) { NomeMetodo = (homologacao ? "H" : "") + nome; }
  std::string Parametro(const std::string& nome) const;
  int NumeroSessao() const { return numeroSessao_; }

 protected:
  int numeroSessao_ = 0;
};

// The test double: records each request and answers what the test scripted.
class TRUDaIntegradorFake : public TRUDaIntegrador {
 public:
  // Gets the method and the parameters; returns the answer text.
  std::function<std::string(const std::string& metodo,
                            const std::vector<std::pair<std::string, std::string>>& parametros)>
      Responder;
  std::vector<std::vector<std::pair<std::string, std::string>>> Pedidos;
  std::string Enviar(bool adicionarNumeroSessao) override;
};

}  // namespace fiscal
