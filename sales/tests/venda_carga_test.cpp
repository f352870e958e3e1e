// Eight workstations saving, altering, converting and deleting sales of the same products
// at once, for a bounded time: no number is given twice, no sale is half written, every
// product's stock is its start minus what the saved sales hold, and with selling without
// stock off no sale goes beyond the stock and no quote becomes two sales.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "BaseDocumento.h"
#include "sales/ConverteOrcamento.h"
#include "sales/ExcluiVenda.h"
#include "sales/GravaVenda.h"

using rtl::Decimal;

using namespace vendas;

namespace {

constexpr int kConexoes = 8;
constexpr auto kDuracao = std::chrono::seconds(20);

struct Salva {
  std::string numero;
  std::map<std::int64_t, Decimal> quantidades;
  std::size_t itens = 0;
};

class VendaCargaTest : public BaseDocumento {};

// The server's account of the last deadlock, to tell which statements met when a
// save gave up after its retries.
std::string ultimoImpasse(db::Connection& c) {
  const std::string status = c.query("SHOW ENGINE INNODB STATUS")[0]["Status"].asString();
  const auto inicio = status.find("LATEST DETECTED DEADLOCK");
  if (inicio == std::string::npos) return "nenhum impasse registrado";
  const auto fim = status.find("TRANSACTIONS\n----", inicio);
  return status.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

TEST_F(VendaCargaTest, OitoConexoesGravandoEExcluindo) {
  const std::int64_t cli = cliente("ANA");
  std::vector<std::int64_t> produtos;
  for (const char* nome : {"PNEU", "OLEO", "FILTRO", "VELA"}) produtos.push_back(produto(nome, "10", "25", "100000"));
  const Decimal inicio = Decimal::fromInt(100000);

  std::mutex m;
  std::vector<Salva> restantes;
  std::atomic<int> gravadas{0}, excluidas{0};
  std::vector<std::string> falhas;
  const auto fim = std::chrono::steady_clock::now() + kDuracao;

  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(db_.params());
    std::mt19937 rnd(static_cast<unsigned>(id * 7919 + 1));
    std::vector<Salva> minhas;
    while (std::chrono::steady_clock::now() < fim) {
      Venda v;
      v.cliente = cli;
      v.vendedor = 1;
      v.data = agora_.date;
      v.tipoFrete = "9";
      Salva s;
      const int n = 1 + static_cast<int>(rnd() % 4);
      for (int k = 0; k < n; ++k) {
        ItemDocumento i;
        i.codigo = produtos[rnd() % produtos.size()];
        i.descricao = "ITEM";
        i.preco = Decimal::fromInt(25);
        // Whole and half units.
        i.quantidade = Decimal::fromInt(1 + static_cast<int>(rnd() % 5)).dividedBy(Decimal::fromInt(rnd() % 2 ? 2 : 1), 4);
        CalculaItem(i);
        s.quantidades[i.codigo] = s.quantidades[i.codigo] + i.quantidade;
        v.itens.push_back(i);
      }
      s.itens = v.itens.size();
      try {
        s.numero = GravaVenda(conn, v, false, agora_, "").numero;
        minhas.push_back(s);
        ++gravadas;
        if (rnd() % 3 == 0) {
          const std::size_t k = rnd() % minhas.size();
          ExcluiVenda(conn, "NC", minhas[k].numero);
          minhas.erase(minhas.begin() + static_cast<std::ptrdiff_t>(k));
          ++excluidas;
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        falhas.push_back(e.what());
      }
    }
    std::lock_guard<std::mutex> g(m);
    restantes.insert(restantes.end(), minhas.begin(), minhas.end());
  };
  std::vector<std::thread> postos;
  for (int i = 0; i < kConexoes; ++i) postos.emplace_back(posto, i);
  for (auto& t : postos) t.join();

  EXPECT_TRUE(falhas.empty()) << falhas.size() << " falhas, a primeira: " << (falhas.empty() ? "" : falhas[0]);
  EXPECT_GT(gravadas.load(), kConexoes * 10);
  EXPECT_GT(excluidas.load(), 0);
  std::printf("%d vendas gravadas, %d excluidas\n", gravadas.load(), excluidas.load());

  // No number twice, and exactly the sales each workstation kept, each one whole.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM (SELECT Numero FROM tvenda GROUP BY Documento, Numero HAVING COUNT(*) > 1) d"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), std::to_string(restantes.size()));
  std::set<std::string> numeros;
  std::map<std::int64_t, Decimal> vendido;
  for (const auto& s : restantes) {
    EXPECT_TRUE(numeros.insert(s.numero).second) << s.numero;
    EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda WHERE Documento = 'NC' AND Numero = :pN", {{"pN", s.numero}}),
              std::to_string(s.itens))
        << s.numero;
    for (const auto& [p, q] : s.quantidades) vendido[p] = vendido[p] + q;
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda i LEFT JOIN tvenda v ON v.Documento = i.Documento AND "
                  "v.Numero = i.Numero WHERE v.Controle IS NULL"),
            "0");
  // A pooled number is never one in use (it would be given to a second sale).
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero n JOIN tvenda v ON v.Documento = n.Documento AND v.Numero = n.Numero"),
            "0");
  for (const auto p : produtos) {
    SCOPED_TRACE(p);
    EXPECT_EQ(*Decimal::parsePlain(qtd(p)), inicio - vendido[p]);
    EXPECT_EQ(*Decimal::parsePlain(qtd(p)),
              inicio - Decimal::parsePlain(campo("SELECT IFNULL(SUM(Quantidade), 0) FROM titemvenda WHERE NumMaterial = :pP",
                                              {{"pP", p}}))
                           .value_or(Decimal()));
  }
}

// Selling without stock off, with stocks that run out: new sales, alterations of a
// workstation's own sales, conversions of quotes every workstation offers at once, and
// deletions that put stock back.
TEST_F(VendaCargaTest, OitoConexoesComEstoqueAcabandoConversoesEAlteracoes) {
  setConfig("PermiteVendaSemEstoque", "NAO");
  const std::int64_t cli = cliente("ANA");
  std::vector<std::int64_t> produtos;
  for (const char* nome : {"PNEU", "OLEO", "FILTRO"}) produtos.push_back(produto(nome, "10", "25", "60"));
  const Decimal inicio = Decimal::fromInt(60);
  // Quotes of one to three units each, more than the stock can take.
  std::vector<std::string> orcamentos;
  for (int k = 0; k < 60; ++k) {
    const char* q = k % 3 == 0 ? "3" : k % 3 == 1 ? "1" : "2";
    auto o = orcamento(cli, agora_.date, {{produtos[static_cast<std::size_t>(k) % produtos.size()], "25,00", q, "0"}});
    orcamentos.push_back(GravaOrcamento(c(), o, false, agora_));
  }

  std::mutex m;
  std::vector<Salva> restantes;
  std::map<std::string, std::vector<std::string>> convertidos;  // quote -> sales made from it
  std::atomic<int> gravadas{0}, alteradas{0}, convertidas{0}, excluidas{0}, semEstoque{0}, jaConvertidos{0};
  std::vector<std::string> falhas;
  const auto fim = std::chrono::steady_clock::now() + kDuracao;

  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(db_.params());
    std::mt19937 rnd(static_cast<unsigned>(id * 104729 + 3));
    std::vector<Salva> minhas;
    auto venda = [&](Salva& s) {
      Venda v;
      v.cliente = cli;
      v.vendedor = 1;
      v.data = agora_.date;
      v.tipoFrete = "9";
      s.quantidades.clear();
      const int n = 1 + static_cast<int>(rnd() % 3);
      for (int k = 0; k < n; ++k) {
        ItemDocumento i;
        i.codigo = produtos[rnd() % produtos.size()];
        i.descricao = "ITEM";
        i.preco = Decimal::fromInt(25);
        i.quantidade = Decimal::fromInt(1 + static_cast<int>(rnd() % 3));
        CalculaItem(i);
        s.quantidades[i.codigo] = s.quantidades[i.codigo] + i.quantidade;
        v.itens.push_back(i);
      }
      s.itens = v.itens.size();
      return v;
    };
    while (std::chrono::steady_clock::now() < fim) {
      const unsigned acao = rnd() % 10;
      const char* nome = acao < 4 ? "venda" : acao < 6 ? "alteração" : acao < 9 ? "conversão" : "exclusão";
      try {
        if (acao < 4) {
          Salva s;
          Venda v = venda(s);
          s.numero = GravaVenda(conn, v, false, agora_, "").numero;
          minhas.push_back(s);
          ++gravadas;
        } else if (acao < 6 && !minhas.empty()) {
          const std::size_t k = rnd() % minhas.size();
          Salva s;
          Venda v = venda(s);
          v.numero = minhas[k].numero;
          s.numero = GravaVenda(conn, v, true, agora_, "").numero;
          minhas[k] = s;  // the alteration replaced the sale's rows
          ++alteradas;
        } else if (acao < 9) {
          const std::string o = orcamentos[rnd() % orcamentos.size()];
          const auto r = ConverteOrcamento(conn, o, false, "", agora_, "");
          Salva s;
          s.numero = r.vendas.at(0);
          const auto itens = conn.query("SELECT NumMaterial, Quantidade FROM titemvenda WHERE Documento = 'NC' AND "
                                        "Numero = :pN",
                                        {{"pN", s.numero}});
          for (const auto& i : itens)
            s.quantidades[i["NumMaterial"].asInt()] =
                s.quantidades[i["NumMaterial"].asInt()] + *Decimal::parsePlain(i["Quantidade"].asString());
          s.itens = itens.size();
          {
            std::lock_guard<std::mutex> g(m);
            convertidos[o].push_back(s.numero);
          }
          ++convertidas;
          // A converted sale stays: its deletion would free the quote for another conversion.
          std::lock_guard<std::mutex> g(m);
          restantes.push_back(s);
        } else if (!minhas.empty()) {
          const std::size_t k = rnd() % minhas.size();
          ExcluiVenda(conn, "NC", minhas[k].numero);
          minhas.erase(minhas.begin() + static_cast<std::ptrdiff_t>(k));
          ++excluidas;
        }
      } catch (const GravacaoRecusada& r) {
        const std::string t = r.what();
        if (t.find("Não existe esta quantidade no estoque") != std::string::npos)
          ++semEstoque;
        else if (t.find("ja foi transformado em venda") != std::string::npos)
          ++jaConvertidos;
        else {
          std::lock_guard<std::mutex> g(m);
          falhas.push_back(std::string(nome) + ": " + t);
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        falhas.push_back(std::string(nome) + ": " + e.what());
      }
    }
    std::lock_guard<std::mutex> g(m);
    restantes.insert(restantes.end(), minhas.begin(), minhas.end());
  };
  std::vector<std::thread> postos;
  for (int i = 0; i < kConexoes; ++i) postos.emplace_back(posto, i);
  for (auto& t : postos) t.join();

  EXPECT_TRUE(falhas.empty()) << falhas.size() << " falhas, a primeira: " << (falhas.empty() ? "" : falhas[0])
                              << "\n" << (falhas.empty() ? "" : ultimoImpasse(c()));
  std::printf("%d vendas gravadas, %d alteradas, %d orcamentos convertidos, %d excluidas; recusadas: %d sem estoque, "
              "%d ja convertidos\n",
              gravadas.load(), alteradas.load(), convertidas.load(), excluidas.load(), semEstoque.load(),
              jaConvertidos.load());
  // Every kind of work happened, and the stock did run out.
  EXPECT_GT(gravadas.load(), 0);
  EXPECT_GT(alteradas.load(), 0);
  EXPECT_GT(convertidas.load(), 0);
  EXPECT_GT(excluidas.load(), 0);
  EXPECT_GT(semEstoque.load(), 0);
  EXPECT_GT(jaConvertidos.load(), 0);

  // No quote became two sales, and each converted quote names its one sale.
  for (const auto& [o, vendas] : convertidos) {
    SCOPED_TRACE(o);
    EXPECT_EQ(vendas.size(), 1u);
    EXPECT_EQ(campo("SELECT NumFiscal FROM torc WHERE Numero = :pN", {{"pN", o}}), vendas[0]);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM (SELECT Numero FROM tvenda GROUP BY Documento, Numero HAVING COUNT(*) > 1) d"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), std::to_string(restantes.size()));
  std::map<std::int64_t, Decimal> vendido;
  for (const auto& s : restantes) {
    EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda WHERE Documento = 'NC' AND Numero = :pN", {{"pN", s.numero}}),
              std::to_string(s.itens))
        << s.numero;
    for (const auto& [p, q] : s.quantidades) vendido[p] = vendido[p] + q;
  }
  // No sale beyond the stock: none below zero, and each is its start minus what is sold.
  for (const auto p : produtos) {
    SCOPED_TRACE(p);
    const Decimal agora = *Decimal::parsePlain(qtd(p));
    EXPECT_GE(agora, Decimal());
    EXPECT_EQ(agora, inicio - vendido[p]);
  }
}

}  // namespace
