// Eight counter workstations ringing up, saving, altering and deleting counter sales of
// the same products for a bounded time, each sale paid with a cash line before it is
// altered: no number is given twice, no sale is half written, the alterations leave no
// free payment line or cash entry behind, and each stock is its start minus what the
// saved sales hold.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "BaseDocumento.h"
#include "sales/ExcluiVenda.h"
#include "sales/GravaVenda.h"

using rtl::Decimal;
using namespace vendas;

namespace {

constexpr int kConexoes = 8;
constexpr auto kDuracao = std::chrono::seconds(20);
const RegrasVenda kFrente{"FrenteCaixaObrigatorioPlaca", "FrenteCaixaVerificaRegistroIdentico",
                          "PermiteFrenteCaixaSemEstoque", true};

struct Salva {
  std::string numero;
  std::map<std::int64_t, Decimal> quantidades;
  std::size_t itens = 0;
};

class FrenteCaixaCarga : public BaseDocumento {};

TEST_F(FrenteCaixaCarga, OitoCaixasGravandoAlterandoEExcluindo) {
  const std::int64_t cli = cliente("CONSUMIDOR");
  std::vector<std::int64_t> produtos;
  for (const char* nome : {"PNEU", "OLEO", "FILTRO", "VELA"}) produtos.push_back(produto(nome, "10", "25", "100000"));
  const Decimal inicio = Decimal::fromInt(100000);

  std::mutex m;
  std::vector<Salva> restantes;
  std::atomic<int> gravadas{0}, alteradas{0}, excluidas{0};
  std::vector<std::string> falhas;
  const auto fim = std::chrono::steady_clock::now() + kDuracao;

  auto posto = [&](int id) {
    db::Connection conn;
    conn.connect(db_.params());
    std::mt19937 rnd(static_cast<unsigned>(id * 6151 + 11));
    std::vector<Salva> minhas;
    auto venda = [&](Salva& s) {
      Venda v;
      v.cliente = cli;
      v.vendedor = 1;
      v.data = agora_.date;
      v.tipoFrete = "9-Não";
      s.quantidades.clear();
      const int n = 1 + static_cast<int>(rnd() % 4);
      for (int k = 0; k < n; ++k) {
        ItemDocumento i;
        i.codigo = produtos[rnd() % produtos.size()];
        i.descricao = "ITEM";
        i.preco = Decimal::fromInt(25);
        i.quantidade = Decimal::fromInt(1 + static_cast<int>(rnd() % 5));
        CalculaItem(i);
        s.quantidades[i.codigo] = s.quantidades[i.codigo] + i.quantidade;
        v.itens.push_back(i);
      }
      s.itens = v.itens.size();
      return v;
    };
    while (std::chrono::steady_clock::now() < fim) {
      const unsigned acao = rnd() % 10;
      try {
        if (acao < 5 || minhas.empty()) {
          Salva s;
          Venda v = venda(s);
          s.numero = GravaVenda(conn, v, false, agora_, "", kFrente).numero;
          // Paid in cash: the line and its cash entry, as the payment screen posts them.
          const auto r = conn.execute(
              "INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 1)", {{"pN", s.numero}});
          conn.execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento) VALUES ('NC', :pN, 1, :pR)",
                       {{"pN", s.numero}, {"pR", static_cast<std::int64_t>(r.lastInsertId)}});
          minhas.push_back(s);
          ++gravadas;
        } else if (acao < 8) {
          const std::size_t k = rnd() % minhas.size();
          Salva s;
          Venda v = venda(s);
          v.numero = minhas[k].numero;
          GravaVenda(conn, v, true, agora_, "", kFrente);
          s.numero = v.numero;
          minhas[k] = s;
          ++alteradas;
        } else {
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
  EXPECT_GT(alteradas.load(), 0);
  EXPECT_GT(excluidas.load(), 0);
  std::printf("%d vendas gravadas, %d alteradas, %d excluidas\n", gravadas.load(), alteradas.load(), excluidas.load());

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
  // Nothing of a deleted sale stays, and an altered sale kept no free payment line: each
  // sale holds at most the line it was paid with after its last save.
  for (const char* sql :
       {"SELECT COUNT(*) FROM titemvenda i LEFT JOIN tvenda v ON v.Documento = i.Documento AND v.Numero = i.Numero "
        "WHERE v.Controle IS NULL",
        "SELECT COUNT(*) FROM trecebimento r LEFT JOIN tvenda v ON v.Documento = r.Documento AND v.Numero = r.Numero "
        "WHERE v.Controle IS NULL",
        "SELECT COUNT(*) FROM tcaixa x LEFT JOIN trecebimento r ON r.Controle = x.Recebimento WHERE r.Controle IS NULL",
        "SELECT COUNT(*) FROM (SELECT Numero FROM trecebimento GROUP BY Numero HAVING COUNT(*) > 1) d",
        "SELECT COUNT(*) FROM tnumero n JOIN tvenda v ON v.Documento = n.Documento AND v.Numero = n.Numero"})
    EXPECT_EQ(campo(sql), "0") << sql;
  for (const auto p : produtos) {
    SCOPED_TRACE(p);
    EXPECT_EQ(*Decimal::parsePlain(qtd(p)), inicio - vendido[p]);
  }
}

}  // namespace
