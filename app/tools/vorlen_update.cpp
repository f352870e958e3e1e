// vorlen-update: the replacement step of the automatic update. Started by the program
// with the checked new executable; see app/SubstituiExecutavel.h.
#include <chrono>
#include <iostream>

#include "app/SubstituiExecutavel.h"

int main(int argc, char** argv) {
  const auto pedido = app::LeArgumentosSubstituicao(std::vector<std::string>(argv + 1, argv + argc));
  if (!pedido) {
    std::cerr << "uso: vorlen-update --pid <processo> --novo <arquivo> --destino <executável>\n";
    return 2;
  }
  const std::string erro = app::SubstituiExecutavel(*pedido, std::chrono::minutes(10));
  if (!erro.empty()) {
    std::cerr << erro << '\n';
    return 1;
  }
  return 0;
}
