// Build step: writes the template dumps of a first run into the folder given.
#include <iostream>

#include "app/ModeloBanco.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: vorlen_gera_modelos <pasta>\n";
    return 2;
  }
  try {
    app::GravaModelos(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
