/*
 * Runs the product lookup across a company's branches against seeded shop databases plus a server
 * that accepts a connection but never answers. The caller's callback receives one row per asked
 * branch, holding data, a not-found mark or an error, while Inicia reports through its last
 * argument how many rows to expect. Results may be read only after Aguarda returns.
 */
#include "jobs/ConsultaProdutoFilial.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "jobs/tests/Lojas.h"
#include "platform/secrets/secrets.h"

namespace {

TEST(ConsultaFilial, EveryActiveBranchAnswersWithinItsTimeOutOneRowEach) {
  testing_support::TempDir dir;
  secrets::setKeyFile(dir / "vorlen.key");
  lojas_teste::Empresa empresa;
  lojas_teste::ServidorMudo mudo;
  auto& local = empresa.local();
  // Product 7 exists in two databases with different figures, so each row shows which one
  // answered: quantity 4 comes from the main connection, price 14.40 from the first branch.
  local.execute("INSERT INTO tproduto (Controle, Produto, Qtd, Custo, Lucro, Venda) VALUES (7, 'FILTRO', 4, 10, 50, 15)");
  empresa.loja(0).conn.execute(
      "INSERT INTO tproduto (Controle, Produto, Qtd, Impar, Custo, Lucro, Venda) VALUES (7, 'FILTRO', 2, 'N', 9, 60, 14.4)");
  // This branch connects to the mute server, so only the time-out in ctx.tempo can end its lookup,
  // and it must end as an error row.
  local.execute("UPDATE tfilial SET Porta = :pP WHERE Controle = 3", {{"pP", std::int64_t{mudo.porta()}}});
  jobs::ContextoConsultaFilial ctx;
  ctx.local = empresa.localParams();
  ctx.cnpjEmpresa = lojas_teste::kCnpjEmpresa;
  ctx.tempo = 2;
  std::mutex m;
  std::map<std::string, jobs::LinhaConsultaFilial> linhas;
  int quantas = 0;
  auto c = jobs::ConsultaProdutoFilial::Inicia(
      local, ctx, 7,
      [&](const jobs::LinhaConsultaFilial& l) {
        // Branches may answer at the same time from different threads, so the map needs the lock
        // until Aguarda has returned.
        std::lock_guard g(m);
        linhas[l.filial] = l;
      },
      &quantas);
  c->Aguarda();
  EXPECT_EQ(quantas, 5);  // the inactive branch is not asked
  ASSERT_EQ(linhas.size(), 5u);
  // The own shop's row points nowhere: it is read through the main connection.
  EXPECT_EQ(linhas["MATRIZ"].tipo, jobs::LinhaConsultaFilial::Dados);
  EXPECT_EQ(linhas["MATRIZ"].qtd, "4");
  EXPECT_EQ(linhas["LOJA 2"].tipo, jobs::LinhaConsultaFilial::Dados);
  EXPECT_EQ(linhas["LOJA 2"].venda, "14.40");
  EXPECT_EQ(linhas["LOJA 2"].impar, "N");
  EXPECT_EQ(linhas["LOJA 3"].tipo, jobs::LinhaConsultaFilial::Erro);  // does not answer
  EXPECT_EQ(linhas["LOJA 4"].tipo, jobs::LinhaConsultaFilial::NaoLocalizado);
  EXPECT_EQ(linhas["SEM CNPJ"].tipo, jobs::LinhaConsultaFilial::Erro);
  // An error text is shown to users, so no row may carry the "senha-" marker, whichever way its
  // branch failed.
  for (auto& [n, l] : linhas) EXPECT_EQ(l.erro.find("senha-"), std::string::npos) << n;
}

TEST(ConsultaFilial, ACancelledLookupDeliversNothingMore) {
  testing_support::TempDir dir;
  secrets::setKeyFile(dir / "vorlen.key");
  lojas_teste::Empresa empresa;
  lojas_teste::ServidorMudo mudo;
  // Without a WHERE clause the update sends every branch to the mute server, so lookups are still
  // pending when Cancela is called.
  empresa.local().execute("UPDATE tfilial SET Porta = :pP", {{"pP", std::int64_t{mudo.porta()}}});
  std::atomic<int> entregues{0};
  jobs::ContextoConsultaFilial ctx;
  ctx.local = empresa.localParams();
  ctx.local.port = mudo.porta();  // the own shop's server hangs too
  ctx.local.host = lojas_teste::Empresa::hostTcp();
  ctx.local.unixSocket.clear();
  ctx.cnpjEmpresa = lojas_teste::kCnpjEmpresa;
  ctx.tempo = 1;
  int quantas = 0;
  auto c = jobs::ConsultaProdutoFilial::Inicia(
      empresa.local(), ctx, 7, [&](const jobs::LinhaConsultaFilial&) { ++entregues; }, &quantas);
  c->Cancela();
  // A branch whose host name cannot be resolved may fail before Cancela on a loaded machine;
  // the hanging ones answer only after their time-out, well after it.
  const int antesDoCancelamento = entregues.load();
  c->Aguarda();
  // Fewer rows than branches asked proves that something was still pending at the cancel;
  // otherwise the equality below would hold trivially.
  EXPECT_LT(antesDoCancelamento, quantas);
  EXPECT_EQ(entregues.load(), antesDoCancelamento);
}

}  // namespace
