// vorlen-ini: writes a Vorlen.ini whose "Filial 1" points at a database server, with the
// connection values encoded as the program reads them (development and test runs).
//
//   vorlen-ini <path of Vorlen.ini> <host> <port> <database> <user> <password>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "lib/ConfigIni.h"
#include "platform/os/paths.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: vorlen-ini <Vorlen.ini> <host> <port> <database> <user> <password>\n");
    return 2;
  }
  try {
    std::error_code ec;
    std::filesystem::create_directories(os::workFolder(), ec);
    ini::IniFile f(argv[1]);
    app::FilialIni filial = app::FilialPadrao(argv[2]);
    filial.porta = argv[3];
    filial.bancoDados = argv[4];
    filial.login = argv[5];
    filial.senha = argv[6];
    app::GravaFilial(f, 1, filial);
    f.save();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlen-ini: %s\n", e.what());
    return 1;
  }
  return 0;
}
