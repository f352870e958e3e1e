// A process saving a 12-instalment slip payment killed at random points of its save: the
// sale has all of it or nothing, the agreement's current nosso-número is the highest one
// given, and the next save posts it once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "BasePagamento.h"
#include "lib/text_helpers.h"

namespace {

class FalhaPagamento : public BasePagamento {};

TEST_F(FalhaPagamento, AProcessKilledMidSaveLeavesAllOrNothingAndTheNextSavePostsOnce) {
  const auto cb = static_cast<std::int64_t>(
      c().execute("INSERT INTO tconveniobancario (Nome, NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal, "
                  "FormaRegistrar) VALUES ('BENEFICIARIO', '00000001', '00000001', '99999999', 'Remessa')")
          .lastInsertId);
  const auto boleto = tipo("BOLETO", "BOLETO", "0", 30, 30, 0, "NAO", cb);
  const auto planoDe = [&](const std::string& numero) {
    return vendas::PlanejaPagamento(c(), pedido(numero, {linha(boleto, "1.200,00", 12)}));
  };
  // How long one save takes here, to spread the kills over it.
  venda("000100", "1200.00");
  const auto t0 = std::chrono::steady_clock::now();
  vendas::GravaPagamento(c(), planoDe("000100"), agora_);
  const auto umaGravacao =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::mt19937 sorteio(4141);
  std::uniform_int_distribution<long> quando(0, 2 * umaGravacao + 1);
  int inteiras = 0, nenhuma = 0;
  for (int i = 1; i <= 15; ++i) {
    const std::string numero = lib::CompletaZeros6(std::to_string(i));
    SCOPED_TRACE(numero);
    venda(numero, "1200.00");
    const auto plano = planoDe(numero);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // A workstation of its own; it leaves without touching what it inherited.
      int status = 0;
      try {
        db::Connection k;
        k.connect(db_.params());
        vendas::GravaPagamento(k, plano, agora_);
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(quando(sorteio)));
    kill(filho, SIGKILL);
    int status = 0;
    waitpid(filho, &status, 0);
    const db::Params p{{"pN", numero}};
    // The next save waits for the server to undo the killed one; it posts the line once.
    const auto carga = vendas::CarregaPagamento(c(), "NC", numero);
    const std::int64_t antes = conta("SELECT COUNT(*) FROM tcontasr WHERE NumOrigem = :pN", p);
    if (carga.linhas.empty()) {
      EXPECT_EQ(antes, 0);
      ++nenhuma;
      vendas::GravaPagamento(c(), planoDe(numero), agora_);
    } else {
      EXPECT_EQ(antes, 12);
      EXPECT_EQ(carga.linhas[0].bloqueio, "Contas a receber com boleto emitido.");
      ++inteiras;
      auto outra = pedido(numero, carga.linhas);
      vendas::GravaPagamento(c(), vendas::PlanejaPagamento(c(), outra), agora_);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento WHERE Numero = :pN", p), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM tcontasr WHERE NumOrigem = :pN AND NossoNumero IS NOT NULL", p), 12);
    EXPECT_EQ(campo("SELECT Pgt FROM tvenda WHERE Numero = :pN", p), "T");
    EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), campo("SELECT MAX(NossoNumero) FROM tcontasr"));
  }
  EXPECT_EQ(conta("SELECT COUNT(DISTINCT NossoNumero) FROM tcontasr"), conta("SELECT COUNT(*) FROM tcontasr"));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcontasr"), 16 * 12);
  std::printf("[ falhas   ] save of %ld us; %d killed before the commit, %d after\n", static_cast<long>(umaGravacao),
              nenhuma, inteiras);
}

}  // namespace
