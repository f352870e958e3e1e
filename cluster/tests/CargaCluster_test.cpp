// The sales core on a cluster of three nodes this program starts for itself: the
// workstations spread over the nodes, each given the whole list of nodes starting at its
// own; one node killed outright while they sell.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "sales/tests/BaseDocumento.h"
#include "cluster/tests/AmbienteCluster.h"
#include "sales/ExcluiVenda.h"
#include "sales/GravaVenda.h"

using rtl::Decimal;
using namespace vendas;

namespace {

const auto* const registrado = ::testing::AddGlobalTestEnvironment(new cluster_teste::Ambiente);
testing_support::Cluster* const& cluster = cluster_teste::cluster();

class CargaCluster : public BaseDocumento {
 protected:
  db::ConnectParams estacao(int i) { return cluster_teste::Estacao(db_.params(), i); }
  Venda venda(std::int64_t cli, const std::vector<std::int64_t>& produtos, std::mt19937& rnd,
              std::map<std::int64_t, Decimal>& quantidades) {
    Venda v;
    v.cliente = cli;
    v.vendedor = 1;
    v.data = agora_.date;
    v.tipoFrete = "9";
    const int n = 1 + static_cast<int>(rnd() % 3);
    for (int k = 0; k < n; ++k) {
      ItemDocumento i;
      i.codigo = produtos[rnd() % produtos.size()];
      i.descricao = "ITEM";
      i.preco = Decimal::fromInt(25);
      i.quantidade = Decimal::fromInt(1 + static_cast<int>(rnd() % 3));
      CalculaItem(i);
      quantidades[i.codigo] = quantidades[i.codigo] + i.quantidade;
      v.itens.push_back(i);
    }
    return v;
  }
  // Each table's checksum as node `n` has it, once it has applied all the group ordered.
  std::map<std::string, std::string> somas(int n) {
    db::Connection c;
    auto p = cluster->node(n);
    p.database = db_.name();
    c.connect(p);
    c.execute("SET SESSION wsrep_sync_wait = 1");
    std::map<std::string, std::string> out;
    for (const auto& t : c.query("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")) {
      const auto r = c.query("CHECKSUM TABLE " + db::quoteIdentifier(t["t"].asString()));
      out[t["t"].asString()] = r[0]["Checksum"].asString();
    }
    return out;
  }
  void confere(const std::vector<std::pair<std::string, std::size_t>>& vendas,
               const std::map<std::int64_t, Decimal>& vendido, const std::vector<std::int64_t>& produtos,
               const Decimal& inicio) {
    c().execute("SET SESSION wsrep_sync_wait = 1");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM (SELECT Numero FROM tvenda GROUP BY Documento, Numero HAVING COUNT(*) > 1) d"),
              "0");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), std::to_string(vendas.size()));
    std::set<std::string> numeros;
    for (const auto& [numero, itens] : vendas) {
      EXPECT_TRUE(numeros.insert(numero).second) << numero;
      EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda WHERE Documento = 'NC' AND Numero = :pN", {{"pN", numero}}),
                std::to_string(itens))
          << numero;
    }
    EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda i LEFT JOIN tvenda v ON v.Documento = i.Documento AND "
                    "v.Numero = i.Numero WHERE v.Controle IS NULL"),
              "0");
    for (const auto p : produtos) {
      const auto it = vendido.find(p);
      EXPECT_EQ(*Decimal::parsePlain(qtd(p)), inicio - (it == vendido.end() ? Decimal() : it->second)) << p;
    }
  }
};

// Eight workstations over the three nodes saving and deleting sales of the same products:
// no number twice, none skipped among those kept and deleted, every sale whole, stock
// exact. The cluster's certification failures are retried as deadlocks are, and a save
// the node gave up without saying so at once is run again whole, never finished outside
// its transaction (where two sales took one number).
TEST_F(CargaCluster, OitoEstacoesNosTresNos) {
  const std::int64_t cli = cliente("ANA");
  std::vector<std::int64_t> produtos;
  for (const char* nome : {"PNEU", "OLEO", "FILTRO", "VELA"}) produtos.push_back(produto(nome, "10", "25", "100000"));
  const Decimal inicio = Decimal::fromInt(100000);
  std::mutex m;
  std::vector<std::pair<std::string, std::size_t>> ficaram;
  std::map<std::int64_t, Decimal> vendido;
  std::vector<std::string> falhas, todos;
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(estacao(id));
    std::mt19937 rnd(static_cast<unsigned>(id * 7919 + 1));
    std::vector<std::pair<std::string, std::map<std::int64_t, Decimal>>> minhas;
    std::vector<std::string> numeros;
    std::vector<std::size_t> itens;
    while (std::chrono::steady_clock::now() < fim) {
      std::map<std::int64_t, Decimal> q;
      Venda v = venda(cli, produtos, rnd, q);
      try {
        const auto numero = GravaVenda(conn, v, false, agora_, "").numero;
        minhas.emplace_back(numero, q);
        itens.push_back(v.itens.size());
        numeros.push_back(numero);
        if (rnd() % 4 == 0) {
          const std::size_t k = rnd() % minhas.size();
          ExcluiVenda(conn, "NC", minhas[k].first);
          minhas.erase(minhas.begin() + static_cast<std::ptrdiff_t>(k));
          itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(k));
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        falhas.push_back(e.what());
      }
    }
    std::lock_guard<std::mutex> g(m);
    for (std::size_t k = 0; k < minhas.size(); ++k) {
      ficaram.emplace_back(minhas[k].first, itens[k]);
      for (const auto& [p, q] : minhas[k].second) vendido[p] = vendido[p] + q;
    }
    todos.insert(todos.end(), numeros.begin(), numeros.end());
  };
  std::vector<std::thread> postos;
  for (int i = 0; i < 8; ++i) postos.emplace_back(posto, i);
  for (auto& t : postos) t.join();
  EXPECT_TRUE(falhas.empty()) << falhas.size() << " falhas, a primeira: " << (falhas.empty() ? "" : falhas[0]);
  ASSERT_GT(todos.size(), 40u);
  // The numbers that were given to two sales, with the rows' keys (whose step tells the
  // node that wrote each).
  for (const auto& r : c().query("SELECT v.Numero, GROUP_CONCAT(v.Controle) AS k FROM tvenda v GROUP BY v.Documento, "
                                 "v.Numero HAVING COUNT(*) > 1"))
    ADD_FAILURE() << "numero " << r["Numero"].asString() << " em duas vendas: " << r["k"].asString();
  confere(ficaram, vendido, produtos, inicio);
  // None skipped: each number up to the highest is a kept sale's or back in the pool of
  // deleted sales' numbers, never both.
  std::set<long> dados;
  for (const auto& [n, itens] : ficaram) dados.insert(std::stol(n));
  for (const auto& r : c().query("SELECT Numero FROM tnumero WHERE Documento = 'NC'"))
    EXPECT_TRUE(dados.insert(std::stol(r["Numero"].asString())).second) << r["Numero"].asString();
  EXPECT_EQ(static_cast<std::size_t>(*dados.rbegin()), dados.size());
  EXPECT_EQ(*dados.begin(), 1);
  EXPECT_EQ(somas(1), somas(2));
  EXPECT_EQ(somas(1), somas(3));
}

// Node 2 is killed outright while four workstations make ten sales each: every sale is
// saved once and whole, every workstation carries on through another node (and hears
// which), the node comes back and catches up, and every table is alike on the three.
TEST_F(CargaCluster, NoMortoDuranteQuarentaVendas) {
  const std::int64_t cli = cliente("ANA");
  std::vector<std::int64_t> produtos;
  for (const char* nome : {"PNEU", "OLEO", "FILTRO"}) produtos.push_back(produto(nome, "10", "25", "100000"));
  const Decimal inicio = Decimal::fromInt(100000);
  std::mutex m;
  std::vector<std::pair<std::string, std::size_t>> salvas;
  std::map<std::int64_t, Decimal> vendido;
  std::vector<std::string> falhas;
  std::atomic<int> feitas{0};
  std::atomic<int> trocas{0};
  auto posto = [&](int id) {
    db::Connection conn;
    // Workstations 0 and 3 start on node 2, the one that dies.
    conn.connect(estacao(id % 3 == 0 ? 1 : id % 3 == 1 ? 0 : 2));
    conn.aoTrocarServidor([&](const std::string&) { ++trocas; });
    std::mt19937 rnd(static_cast<unsigned>(id * 31 + 7));
    for (int k = 0; k < 10; ++k) {
      std::map<std::int64_t, Decimal> q;
      Venda v = venda(cli, produtos, rnd, q);
      try {
        const auto numero = GravaVenda(conn, v, false, agora_, "").numero;
        std::lock_guard<std::mutex> g(m);
        salvas.emplace_back(numero, v.itens.size());
        for (const auto& [p, x] : q) vendido[p] = vendido[p] + x;
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        falhas.push_back(e.what());
      }
      ++feitas;
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + rnd() % 40));
    }
  };
  std::vector<std::thread> postos;
  for (int i = 0; i < 4; ++i) postos.emplace_back(posto, i);
  while (feitas.load() < 12) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  cluster->kill(2);
  for (auto& t : postos) t.join();
  EXPECT_TRUE(falhas.empty()) << falhas.size() << " falhas, a primeira: " << (falhas.empty() ? "" : falhas[0]);
  EXPECT_EQ(salvas.size(), 40u);
  EXPECT_GE(trocas.load(), 2);  // the two workstations on node 2 moved
  confere(salvas, vendido, produtos, inicio);
  cluster->start(2);
  EXPECT_EQ(somas(1), somas(2));
  EXPECT_EQ(somas(1), somas(3));
}

}  // namespace
