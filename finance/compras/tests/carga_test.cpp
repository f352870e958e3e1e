// Eight workstations saving, altering and deleting purchases and selling the same products
// at once, for a bounded time: every product's stock is its start plus what the kept
// purchases hold minus what the sales hold, no purchase number is given twice, and each
// kept purchase is whole (its items, payables and cash entry), nothing of a deleted one left.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "finance/compras/Compra.h"
#include "sales/GravaVenda.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
// One thread and one database connection per station. The count is also the floor for the saves
// counted at the end.
constexpr int kConexoes = 8;
constexpr auto kDuracao = std::chrono::seconds(15);

// What a station expects the database to hold for one purchase. Quantities are summed by product
// because a purchase may carry the same product on two lines: 2 and 3 of one product are kept as a
// single 5.
struct Mantida {
  std::string numero;
  std::map<std::int64_t, Decimal> quantidades;
};

class CompraCarga : public BaseDocumento {};

// Each station keeps its own account of what it bought and sold. Once all of them have finished,
// the accounts are merged and compared with the tables, so an update lost between two connections
// shows up as a wrong stock.
TEST_F(CompraCarga, OitoConexoesComprandoAlterandoExcluindoEVendendo) {
  c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
  c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
  // Type 5 debits account 1, and cycle 9 below is open, so each purchase books one cash entry,
  // which is counted at the end.
  c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
              "(5, 'BOLETO', 'BOLETO', 1, 30, 30, 'NAO')");
  c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  const std::int64_t cli = cliente("ANA");
  std::vector<std::int64_t> produtos;
  // The starting stock of 1000 must stay equal to `inicio` below, from which the final stock is
  // worked out. Four products among eight stations make them meet on the same rows.
  for (const char* nome : {"PNEU", "OLEO", "FILTRO", "VELA"}) produtos.push_back(produto(nome, "10", "25", "1000"));
  const Decimal inicio = Decimal::fromInt(1000);
  const compras::OpcoesCompra opcoes{true, false, ""};

  // Guards `compras`, `vendido` and `falhas`, which the stations share. The counters are atomic,
  // and `minhas` and `meuVendido` belong to one thread, so they need no lock.
  std::mutex m;
  std::vector<Mantida> compras;
  std::map<std::int64_t, Decimal> vendido;
  std::atomic<int> gravadas{0}, alteradas{0}, excluidas{0}, vendas{0};
  std::vector<std::string> falhas;
  const auto fim = std::chrono::steady_clock::now() + kDuracao;

  // A station alters and deletes only purchases it saved itself. No other station can take them
  // away, so any refusal here is a failure and not a fair result of the competition. What the
  // stations do compete for is the products' stock and the document numbers.
  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(db_.params());
    // The seed depends only on the station (3 for station 0, 7922 for station 1), so the draws
    // repeat from run to run while the interleaving of the threads does not.
    std::mt19937 rnd(static_cast<unsigned>(id * 7919 + 3));
    std::vector<Mantida> minhas;
    std::map<std::int64_t, Decimal> meuVendido;
    // Builds a random purchase of one to three lines and records in `s` the quantities it should
    // leave in stock. The number is not known yet: the caller fills it in after the save.
    auto nova = [&](Mantida& s) {
      compras::Compra k;
      k.fornecedor = 3;
      k.comprador = 2;
      k.tipoPagamento = 5;
      k.data = {2026, 3, 1};
      s.quantidades.clear();
      const int n = 1 + static_cast<int>(rnd() % 3);
      for (int j = 0; j < n; ++j) {
        compras::ItemCompra i;
        i.produto = produtos[rnd() % produtos.size()];
        i.descricao = "ITEM";
        i.valores.custo = Decimal::fromInt(10 + static_cast<int>(rnd() % 3));
        i.valores.qtd = Decimal::fromInt(1 + static_cast<int>(rnd() % 5));
        i.valores.total = compras::TotalItem(i.valores.custo, i.valores.qtd, {});
        i.estoqueLido = compras::Estoque{};  // proposed: worked out again from the stock of the save
        i.estoque = compras::PropoeValoresEstoque(i.valores.custo, i.valores.qtd, *i.estoqueLido, std::nullopt, {},
                                                  true);
        // Adds instead of assigning, since the draw may pick the same product twice.
        s.quantidades[i.produto] += i.valores.qtd;
        k.total += i.valores.total;
        k.itens.push_back(i);
      }
      // Two instalments, which is why two payables are expected for each kept purchase below.
      k.parcela = 2;
      k.parcelas = compras::ParcelasCompra(k.total, 2, k.data, 30, 30);
      return k;
    };
    // The clock is read only between operations, so one that has started is always finished and
    // counted.
    while (std::chrono::steady_clock::now() < fim) {
      // 0 and 1 save, 2 alters, 3 deletes, 4 and 5 sell. With no purchase of its own a station
      // saves whatever was drawn, which also keeps the remainders by `minhas.size()` below from
      // dividing by zero.
      const unsigned o = rnd() % 6;
      try {
        if (o <= 1 || minhas.empty()) {
          Mantida s;
          const auto r = compras::GravaCompra(conn, nova(s), std::nullopt, opcoes, agora_);
          if (!r.recusa.empty()) throw std::runtime_error(r.recusa);
          s.numero = r.numero;
          // Recorded only after the save went through, so a refused or failed one is not expected
          // in the tables.
          minhas.push_back(s);
          ++gravadas;
        } else if (o == 2) {
          auto& s = minhas[rnd() % minhas.size()];
          // The new quantities go to a separate record, so that a failed alteration leaves `s`
          // with the old ones, still true of the stored purchase.
          Mantida nova_;
          const auto r =
              compras::GravaCompra(conn, nova(nova_), compras::ChaveCompra{"COM", s.numero, 3}, opcoes, agora_);
          if (!r.recusa.empty()) throw std::runtime_error(r.recusa);
          s.quantidades = nova_.quantidades;
          ++alteradas;
        } else if (o == 3) {
          const std::size_t k = rnd() % minhas.size();
          const std::string recusa = compras::ExcluiCompra(conn, {"COM", minhas[k].numero, 3});
          if (!recusa.empty()) throw std::runtime_error(recusa);
          minhas.erase(minhas.begin() + static_cast<std::ptrdiff_t>(k));
          ++excluidas;
        } else {
          vendas::Venda v;
          v.cliente = cli;
          v.vendedor = 1;
          v.data = agora_.date;
          v.tipoFrete = "9";
          vendas::ItemDocumento i;
          i.codigo = produtos[rnd() % produtos.size()];
          i.descricao = "ITEM";
          i.preco = Decimal::fromInt(25);
          i.quantidade = Decimal::fromInt(1 + static_cast<int>(rnd() % 3));
          vendas::CalculaItem(i);
          v.itens.push_back(i);
          vendas::GravaVenda(conn, v, false, agora_, "");
          meuVendido[i.codigo] += i.quantidade;
          ++vendas;
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        const char* nomes[] = {"nova", "nova", "alteração", "exclusão", "venda", "venda"};
        // Repeats the condition of the first branch to name the operation really tried: a draw of
        // 4 with no purchase kept was a save, not a sale. The station then goes on, so one failure
        // does not end the load.
        falhas.push_back(std::string(minhas.empty() && o > 1 ? "nova" : nomes[o]) + ": " + e.what());
      }
    }
    // Private results are merged once, at the end, so the lock does not slow the stations while
    // they work.
    std::lock_guard<std::mutex> g(m);
    compras.insert(compras.end(), minhas.begin(), minhas.end());
    for (const auto& [p, q] : meuVendido) vendido[p] += q;
  };
  std::vector<std::thread> postos;
  for (int i = 0; i < kConexoes; ++i) postos.emplace_back(posto, i);
  for (auto& t : postos) t.join();

  EXPECT_TRUE(falhas.empty()) << falhas.size() << " falhas, a primeira: " << (falhas.empty() ? "" : falhas[0]);
  // Every station begins with a save, its list being empty, so eight saves prove little; more are
  // asked for.
  EXPECT_GT(gravadas.load(), kConexoes);
  EXPECT_GT(alteradas.load(), 0);
  EXPECT_GT(excluidas.load(), 0);
  EXPECT_GT(vendas.load(), 0);
  std::printf("%d compras gravadas, %d alteradas, %d excluidas, %d vendas\n", gravadas.load(), alteradas.load(),
              excluidas.load(), vendas.load());

  // Grouped without the supplier: a number given twice is caught whoever the purchases belong to.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM (SELECT Numero FROM tcompras GROUP BY Documento, Numero HAVING COUNT(*) > 1) d"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompras"), std::to_string(compras.size()));
  std::map<std::int64_t, Decimal> comprado;
  for (const auto& s : compras) {
    SCOPED_TRACE(s.numero);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE DocOrigem = 'COM' AND NumOrigem = :pN", {{"pN", s.numero}}),
              "2");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'COM' AND NumOrigem = :pN", {{"pN", s.numero}}), "1");
    // Counts products and not lines, to match the map, where two lines of one product are one key.
    EXPECT_EQ(campo("SELECT COUNT(DISTINCT Produto) FROM titemcompra WHERE Numero = :pN", {{"pN", s.numero}}),
              std::to_string(s.quantidades.size()));
    for (const auto& [p, q] : s.quantidades) comprado[p] += q;
  }
  // Nothing of a deleted or rewritten purchase stays behind; a pooled number is not in use.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemcompra i LEFT JOIN tcompras c ON c.Documento = i.Documento AND c.Numero = "
                  "i.Numero AND c.Fornecedor = i.Fornecedor WHERE c.Controle IS NULL"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp p LEFT JOIN tcompras c ON c.Numero = p.NumOrigem WHERE p.DocOrigem = "
                  "'COM' AND c.Controle IS NULL"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero n JOIN tcompras c ON c.Documento = n.Documento AND c.Numero = n.Numero"),
            "0");
  for (const auto p : produtos) {
    SCOPED_TRACE(p);
    // For example 1000 at the start, 5 bought and 3 sold must leave 1002. Both sides are shown
    // with three places, so the scale of the database text does not matter.
    EXPECT_EQ(Decimal::parsePlain(qtd(p))->display(3), (inicio + comprado[p] - vendido[p]).display(3));
  }
}

}  // namespace
