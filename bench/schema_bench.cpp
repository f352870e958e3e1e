// Time to create a fresh database at the current version from the template, and time of
// the upgrade pass on an up-to-date database. Runs against the private test server
// (scripts/testdb); prints milliseconds.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/AtualizaBD.h"
#include "app/CriaBanco.h"
#include "app/ListaTabelas.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

namespace {
double ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

int main() {
  try {
    app::RegistraTabelas();
    db::Connection c;
    c.connect(testing_support::testServer());
    const std::string nome = testing_support::uniqueDatabaseName("vbench");
    const std::filesystem::path modelo = std::filesystem::path(testing_support::CaminhoBuild("app/Database")) / "Backup_Vorlen_Estoque.sql";

    auto t0 = std::chrono::steady_clock::now();
    const bool ok = app::CriaBancoDados(c, nome, modelo);
    auto t1 = std::chrono::steady_clock::now();
    if (!ok) {
      std::fprintf(stderr, "creation failed\n");
      return 1;
    }
    app::ContextoAtualizacao ctx{c, {}, {}, {}};
    app::AtualizaBancoDados(ctx);  // warm-up
    const int vezes = 20;
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i) app::AtualizaBancoDados(ctx);
    auto t3 = std::chrono::steady_clock::now();
    c.execute("DROP DATABASE " + db::quoteIdentifier(nome));
    std::printf("fresh database at %s from the template: %.1f ms\n", app::kVersaoAtual, ms(t1 - t0));
    std::printf("upgrade pass on an up-to-date database: %.2f ms (mean of %d)\n", ms(t3 - t2) / vezes, vezes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
