// How soon the end of the MariaDB client is seen: a client that ends at once, run through
// ExecutaScriptMysql, against starting the same stand-in client and waiting for it directly.
// The wait screen is called every 100 ms while the client runs; the end itself should be
// seen when it comes, not at the next tick. Printed, not asserted.
//
//   vorlen_bench_cliente_mysql [vezes]   (50 by default)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/ClienteMysql.h"

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

double ms(Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void escreve(const fs::path& p, const std::string& texto) {
  std::ofstream(p, std::ios::binary) << texto;
}

}  // namespace

int main(int argc, char** argv) {
  const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const fs::path pasta = fs::temp_directory_path() / ("vorlen_bench_cliente_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  for (const char* nome : {"mariadb", "mysql"}) {
    escreve(pasta / nome, "#!/bin/sh\nexec cat >/dev/null\n");
    fs::permissions(pasta / nome, fs::perms::owner_all);
  }
  escreve(pasta / "s.sql", "SELECT 1;\n");
  const std::string antes = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (pasta.string() + ":" + antes).c_str(), 1);
  const db::ConnectParams p{.host = "127.0.0.1", .port = 3306, .user = "x"};

  std::vector<double> cliente, direto;
  int chamadas = 0, falhas = 0;
  for (int i = 0; i < vezes; ++i) {
    // In turns, so that the load of a shared machine weighs on both alike.
    auto t0 = Relogio::now();
    if (!lib::ExecutaScriptMysql(p, pasta / "s.sql", [&] { ++chamadas; }).ok) ++falhas;
    cliente.push_back(ms(Relogio::now() - t0));

    t0 = Relogio::now();
    const pid_t filho = ::fork();
    if (filho == 0) {
      std::FILE* in = std::freopen((pasta / "s.sql").c_str(), "r", stdin);
      (void)in;
      ::execl((pasta / "mariadb").c_str(), "mariadb", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(filho, &status, 0);
    direto.push_back(ms(Relogio::now() - t0));
  }
  ::setenv("PATH", antes.c_str(), 1);
  fs::remove_all(pasta);

  std::printf("cliente que termina de imediato, %d vezes (medianas):\n", vezes);
  std::printf("  ExecutaScriptMysql  %8.2f ms  (mín %.2f, máx %.2f)\n", mediana(cliente),
              *std::min_element(cliente.begin(), cliente.end()), *std::max_element(cliente.begin(), cliente.end()));
  std::printf("  fork + exec + wait  %8.2f ms  (mín %.2f, máx %.2f)\n", mediana(direto),
              *std::min_element(direto.begin(), direto.end()), *std::max_element(direto.begin(), direto.end()));
  std::printf("  chamadas da tela de espera: %d; falhas: %d\n", chamadas, falhas);
  std::printf("  (um fim visto só no tique seguinte custaria até 100 ms por execução)\n");
  return falhas == 0 ? 0 : 1;
}
