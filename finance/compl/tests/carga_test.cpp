// Eight workstations saving, altering and deleting complementary notes of the same
// products at once, for a bounded time: every product's stock is its start moved by what
// the kept notes hold, no note number is held twice, each kept note is whole (its items,
// and one credit of its total for an outgoing credit note), nothing of a deleted one left.
// And a process killed in the middle of an alteration leaves the old note whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "finance/compl/Complementar.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using namespace complementar;
using rtl::Decimal;
constexpr int kConexoes = 8;
constexpr auto kDuracao = std::chrono::seconds(10);

struct Mantida {
  std::string numero;
  bool saida = false;
  std::map<std::int64_t, Decimal> quantidades;
  std::size_t itens = 0;
};

class ComplCarga : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tempresa (CNPJ, Estado, Empresa) VALUES ('11.222.333/0001-81', 'SP', 'AUTO CENTER')");
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Estado) VALUES (3, 'PNEUS SUL', '22333444000150', 'PR')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, GeraCredito) VALUES "
                "(10, 'DEVOLUCAO', 'SAIDA', 'S', 'S')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, CalcCustoMedio) VALUES "
                "(11, 'ENTRADA BONIFICADA', 'ENTRADA', 'S', 'S')");
    for (const char* nome : {"PNEU", "OLEO", "FILTRO", "VELA"}) produtos_.push_back(produto(nome, "10", "25", "1000"));
    o_.hora = {10, 0, 0};
    o_.hoje = {2026, 3, 10};
  }
  // A note of the products and quantities given.
  NotaCompl nota(bool saida, const std::vector<std::pair<std::int64_t, int>>& itens) const {
    NotaCompl n;
    n.natureza = saida ? 10 : 11;
    n.tipo = saida ? "SAIDA" : "ENTRADA";
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = o_.hoje;
    n.obs = "CARGA";
    for (const auto& [p, q] : itens) {
      ItemCompl i;
      i.produto = p;
      i.descricao = "ITEM";
      i.quantidade = Decimal::fromInt(q);
      i.valor = Decimal::fromInt(10);
      n.itens.push_back(i);
    }
    return n;
  }
  std::vector<std::int64_t> produtos_;
  OpcoesGravacao o_;
};

TEST_F(ComplCarga, EightWorkstationsSavingAlteringAndDeletingNotesOfTheSameProducts) {
  std::mutex m;
  std::vector<Mantida> mantidas;
  std::atomic<int> gravadas{0}, alteradas{0}, excluidas{0}, repetidas{0};
  std::vector<std::string> falhas;
  const auto fim = std::chrono::steady_clock::now() + kDuracao;

  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(db_.params());
    std::mt19937 rnd(static_cast<unsigned>(id * 7919 + 11));
    std::vector<Mantida> minhas;
    auto conteudo = [&](Mantida& k) {
      std::vector<std::pair<std::int64_t, int>> itens;
      k.quantidades.clear();
      const int n = 1 + static_cast<int>(rnd() % 3);
      for (int i = 0; i < n; ++i) {
        const std::int64_t p = produtos_[rnd() % produtos_.size()];
        const int q = 1 + static_cast<int>(rnd() % 3);
        itens.push_back({p, q});
        k.quantidades[p] += Decimal::fromInt(q);
      }
      k.itens = itens.size();
      return nota(k.saida, itens);
    };
    while (std::chrono::steady_clock::now() < fim) {
      const unsigned acao = rnd() % 10;
      try {
        if (minhas.empty() || acao < 5) {
          Mantida k;
          k.saida = rnd() % 2 == 0;
          const NotaCompl n = conteudo(k);
          k.numero = GravaCompl(conn, n, "", o_).numero;
          minhas.push_back(k);
          ++gravadas;
        } else if (acao < 8) {
          Mantida& k = minhas[rnd() % minhas.size()];
          Mantida nova = k;
          const NotaCompl n = conteudo(nova);
          GravaCompl(conn, n, k.numero, o_);
          k = nova;
          ++alteradas;
        } else {
          const std::size_t i = rnd() % minhas.size();
          if (!ExcluiCompl(conn, minhas[i].numero)) throw std::runtime_error("note gone: " + minhas[i].numero);
          minhas.erase(minhas.begin() + static_cast<std::ptrdiff_t>(i));
          ++excluidas;
        }
      } catch (const db::Error& e) {
        // A deadlock rolls the whole save back: the note is as it was, tried again later.
        if (e.code() == 1213 || e.code() == 1205) {
          ++repetidas;
          continue;
        }
        std::lock_guard<std::mutex> l(m);
        falhas.push_back(e.what());
        return;
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> l(m);
        falhas.push_back(e.what());
        return;
      }
    }
    std::lock_guard<std::mutex> l(m);
    mantidas.insert(mantidas.end(), minhas.begin(), minhas.end());
  };
  std::vector<std::thread> ts;
  for (int i = 0; i < kConexoes; ++i) ts.emplace_back(posto, i);
  for (auto& t : ts) t.join();
  ASSERT_TRUE(falhas.empty()) << falhas.front();
  ASSERT_GT(gravadas.load(), kConexoes);
  EXPECT_GT(alteradas.load(), 0);
  EXPECT_GT(excluidas.load(), 0);
  std::printf("notas: %d gravadas, %d alteradas, %d excluidas, %d repetidas\n", gravadas.load(), alteradas.load(),
              excluidas.load(), repetidas.load());

  // Stock: its start moved by what the kept notes hold.
  std::map<std::int64_t, Decimal> esperado;
  std::size_t saidas = 0, itens = 0;
  for (auto p : produtos_) esperado[p] = Decimal::fromInt(1000);
  for (const auto& k : mantidas) {
    saidas += k.saida;
    itens += k.itens;
    for (const auto& [p, q] : k.quantidades) esperado[p] = k.saida ? esperado[p] - q : esperado[p] + q;
  }
  for (auto p : produtos_) EXPECT_EQ(qtd(p), esperado[p].shortest()) << p;
  // Numbers: each kept note once, none both held and pooled.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl"), std::to_string(mantidas.size()));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcompl"), std::to_string(mantidas.size()));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl n JOIN tnumero p ON p.Documento = 'CPT' AND p.Numero = n.Numero"), "0");
  // Whole notes: their items, and one credit of the total per outgoing note, nothing else.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemcompl"), std::to_string(itens));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemcompl i LEFT JOIN tcompl n ON n.Documento = i.Documento AND n.Numero = "
                  "i.Numero WHERE n.Controle IS NULL"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor"), std::to_string(saidas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl n WHERE n.Tipo = 'SAIDA' AND (SELECT COUNT(*) FROM tcreditor r WHERE "
                  "r.DocOrigem = 'CPT' AND r.NumOrigem = n.Numero AND r.Total = n.Total) <> 1"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcreditor"), std::to_string(saidas));
}

TEST_F(ComplCarga, AProcessKilledMidAlterationLeavesTheOldNoteWhole) {
  const auto numero = GravaCompl(c(), nota(true, {{produtos_[0], 2}, {produtos_[1], 1}}), "", o_).numero;
  const auto retrato = [&] {
    return campo("SELECT CONCAT_WS('|', Controle, Numero, Total) FROM tcompl") + "/" +
           campo("SELECT GROUP_CONCAT(CONCAT_WS('|', NumMaterial, Quantidade) ORDER BY Controle) FROM titemcompl") + "/" +
           campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, Total)) FROM tcreditor") + "/" +
           campo("SELECT GROUP_CONCAT(Qtd ORDER BY Controle) FROM tproduto");
  };
  const std::string antes = retrato();
  // Another workstation is drawing a credit number: the alteration stops there, after it
  // has removed the old note, its items and credit and given the stock back.
  db::Connection outra;
  outra.connect(db_.params());
  outra.execute("START TRANSACTION");
  ASSERT_FALSE(outra.query("SELECT Numero FROM tnumerosequencia WHERE Tabela = 'tcreditor' AND Documento = 'CRF' FOR "
                           "UPDATE")
                   .empty());
  const auto params = db_.params();
  const auto nova = nota(true, {{produtos_[2], 5}});
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    try {
      db::Connection k;
      k.connect(params);
      GravaCompl(k, nova, numero, o_);
    } catch (...) {
    }
    _exit(0);
  }
  bool esperando = false;
  for (int i = 0; i < 2000 && !esperando; ++i) {
    esperando = campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%tnumerosequencia%' AND ID "
                      "<> CONNECTION_ID()") == "1";
    if (!esperando) usleep(5000);
  }
  // The old note is gone inside the child's transaction, not for anyone else.
  EXPECT_EQ(retrato(), antes);
  kill(filho, SIGKILL);
  int status = 0;
  waitpid(filho, &status, 0);
  ASSERT_TRUE(esperando) << "the alteration never reached the credit number";
  ASSERT_TRUE(WIFSIGNALED(status));
  outra.execute("ROLLBACK");
  for (int i = 0; i < 2000 && campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE()") != "2";
       ++i)
    usleep(5000);
  EXPECT_EQ(retrato(), antes);
  // Left alone, the same alteration replaces it whole.
  GravaCompl(c(), nova, numero, o_);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total) FROM tcompl"), numero + "|50.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', NumMaterial, Quantidade)) FROM titemcompl"),
            std::to_string(produtos_[2]) + "|5.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Total) FROM tcreditor"), "50.00");
  EXPECT_EQ(qtd(produtos_[0]), "1000");
  EXPECT_EQ(qtd(produtos_[2]), "995");
}

}  // namespace
