#pragma once
// Session numbers of the SAT and Integrador commands.
#include <deque>
#include <mutex>
#include <string>

namespace fiscal::sat {

// Session numbers drawn from the operating system's cryptographic source, none repeating
// one of the last `Memoria` numbers; with a file they are kept across restarts.
class TSessoesRecentes {
 public:
  static constexpr std::size_t Memoria = 2000;
  // Reads the numbers kept in the file (none when it is empty or missing).
  void Carregar(const std::string& arquivo);
  // A number from 1 to 999998 (0 is what an unparsable answer reads as), remembered.
  int Gerar();
  // Remembers a number chosen elsewhere.
  void Lembrar(int n);

 private:
  std::mutex m_;
  std::string arquivo_;
  std::deque<int> recentes_;
};

}  // namespace fiscal::sat
