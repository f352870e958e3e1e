// The product searches of the lookup dialog and of the product list over 200,000
// generated products: by name, by code and by bar code, as the screens run them (the
// query and the grid). Runs against the private test server (scripts/testdb) on the
// offscreen platform; prints the median milliseconds of repeated searches, narrowed
// through the trigram table and then by the LIKE alone (a database without the
// triggers), the time the upgrade takes to index the products, and what the triggers
// add to a product's write.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "lib/validators.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"
#include "registry/products/BuscaProduto.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FProd.h"
#include "registry/products/TabelasProduto.h"

namespace {

constexpr int kProdutos = 200000;

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string codigoBarras(int i) {
  std::string base = std::to_string(789000000000LL + i);
  return base + lib::CalculaDigitoEAN13(base);
}

void gera(db::Connection& c) {
  const char* palavras[] = {"FILTRO", "OLEO", "PNEU", "VELA", "CORREIA", "PASTILHA", "AMORTECEDOR", "LAMPADA"};
  for (int ini = 1; ini <= kProdutos; ini += 2000) {
    std::string sql = "INSERT INTO tproduto (Controle, Produto, CodigoBarras, CodigoFornecedor, Grupo, Marca, Qtd, "
                      "Custo, Lucro, Venda) VALUES ";
    for (int i = ini; i < ini + 2000 && i <= kProdutos; ++i) {
      if (i > ini) sql += ",";
      sql += "(" + std::to_string(i) + ",'" + palavras[i % 8] + " MODELO " + std::to_string(i) + "','" +
             codigoBarras(i) + "','F" + std::to_string(i * 7) + "'," + std::to_string(i % 40 + 1) + "," +
             std::to_string(i % 90 + 1) + ",5,10.00,35.00,13.50)";
    }
    c.execute(sql);
  }
}

// The median of `vezes` runs after one warm-up run.
template <class F>
double mede(F f, int vezes = 21) {
  f();
  std::vector<double> t;
  for (int i = 0; i < vezes; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(ms(std::chrono::steady_clock::now() - t0));
  }
  std::nth_element(t.begin(), t.begin() + vezes / 2, t.end());
  return t[vezes / 2];
}

void removeGatilhos(db::Connection& c) {
  for (const auto& g : produtos::GatilhosTrigramas()) c.execute("DROP TRIGGER IF EXISTS " + g.name);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    testing_support::TestDatabase banco;
    auto& c = banco.conn();
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    schema::add(t);
    schema::apply(c, t);
    // As a database of the version before the triggers: the products are written first
    // and indexed by the upgrade's rebuild; then the triggers are declared again.
    removeGatilhos(c);
    auto g0 = std::chrono::steady_clock::now();
    gera(c);
    c.execute("ANALYZE TABLE tproduto");
    std::printf("%d products generated in %.0f ms\n", kProdutos, ms(std::chrono::steady_clock::now() - g0));
    g0 = std::chrono::steady_clock::now();
    const auto linhas = produtos::PreencheTrigramas(c);
    c.execute("ANALYZE TABLE tprodutotrigrama");
    std::printf("upgrade index of the products: %lld rows in %.0f ms\n", static_cast<long long>(linhas),
                ms(std::chrono::steady_clock::now() - g0));
    schema::apply(c, t);

    const std::string alvo = std::to_string(kProdutos / 2 + 7);
    const char* palavras[] = {"FILTRO", "OLEO", "PNEU", "VELA", "CORREIA", "PASTILHA", "AMORTECEDOR", "LAMPADA"};
    const QString nome = QString::fromStdString(std::string(palavras[(kProdutos / 2 + 7) % 8]) + " MODELO " + alvo);
    const QString meio = QString::fromStdString("MODELO " + alvo);
    const QString barras = QString::fromStdString(codigoBarras(kProdutos / 2 + 7));
    const auto mostra = [](const char* oque, double t, int linhas) {
      std::printf("%-52s %8s ms, %d rows\n", oque, rtl::FloatToStrBr(t, 1).c_str(), linhas);
    };

    for (const bool narrowed : {true, false}) {
      if (!narrowed) removeGatilhos(c);
      std::printf("\n%s\n", narrowed ? "narrowed through the trigram table:" : "LIKE alone (no triggers):");
      auto* dialogo = new TF_ConProduto(c);
      const auto buscaDialogo = [&](int item, const QString& texto) {
        dialogo->ComboBoxCampos->setCurrentIndex(item);
        return mede([&] {
          dialogo->EditCriterioRapido->setText(texto);
          dialogo->AtualizaConsulta();
        });
      };
      double m = buscaDialogo(1, nome);
      mostra("lookup dialog, name (\"Produto\"):", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(1, meio);
      mostra("lookup dialog, name, middle and end of it:", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(2, QString::fromStdString(alvo));
      mostra("lookup dialog, code (\"Controle\"):", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(3, barras);
      mostra("lookup dialog, bar code (\"Codigo de Barras\"):", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(3, barras.left(9));
      mostra("lookup dialog, part of a bar code:", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(1, "FILTRO");
      mostra("lookup dialog, a word of one product in eight:", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(0, nome);
      mostra("lookup dialog, all searchable, name:", m, dialogo->DBGrid1->rowCount());
      m = buscaDialogo(0, QString::fromStdString(alvo));
      mostra("lookup dialog, all searchable, code:", m, dialogo->DBGrid1->rowCount());
      delete dialogo;

      // The first screen (nothing typed) and a three-letter prefix, against the same
      // queries in the same session (what the server alone needs, the ratio beside).
      const double abre = mede([&] {
        auto* d = new TF_ConProduto(c);
        d->show();
        delete d;
      }, 7);
      mostra("lookup dialog, opening (first screen):", abre, 200);
      const auto servidor = [&](const std::string& padrao) {
        return mede([&] {
          c.query("SELECT tproduto.Controle, tproduto.Produto FROM tproduto LEFT JOIN tgrupo ON tproduto.Grupo ="
                  " tgrupo.Controle LEFT JOIN tmarca ON tproduto.Marca = tmarca.Controle WHERE (tproduto.Produto"
                  " LIKE :pP OR tproduto.Controle LIKE :pP OR tproduto.CodigoBarras LIKE :pP OR"
                  " tproduto.CodigoFornecedor LIKE :pP) AND tproduto.Ativo IS NULL ORDER BY tproduto.Produto LIMIT 201",
                  {{"pP", padrao}});
        });
      };
      const double primeira = servidor("%%");
      std::printf("%-52s %8s ms (dialog %.1fx)\n", "  the same first screen in one session:",
                  rtl::FloatToStrBr(primeira, 1).c_str(), primeira > 0 ? abre / primeira : 0.0);
      auto* prefixo = new TF_ConProduto(c);
      prefixo->ComboBoxCampos->setCurrentIndex(0);
      m = mede([&] {
        prefixo->EditCriterioRapido->setText("FIL");
        prefixo->AtualizaConsulta();
      });
      mostra("lookup dialog, three letters (\"FIL\"):", m, prefixo->DBGrid1->rowCount());
      const double fil = servidor("%FIL%");
      std::printf("%-52s %8s ms (dialog %.1fx)\n", "  the same query in one session:",
                  rtl::FloatToStrBr(fil, 1).c_str(), fil > 0 ? m / fil : 0.0);
      delete prefixo;

      auto* lista = new TF_Prod(c);
      const auto buscaLista = [&](int item, const QString& texto) {
        lista->ComboBoxCampos->setCurrentIndex(item);
        return mede([&] {
          lista->EditCriterioRapido->clear();
          lista->EditCriterioRapido->setText(texto);
        });
      };
      m = buscaLista(1, nome);
      mostra("product list, name (\"Produto\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(2, QString::fromStdString(alvo));
      mostra("product list, code (\"Controle\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(3, barras);
      mostra("product list, bar code (\"Codigo de Barras\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(0, nome);
      mostra("product list, all searchable, name:", m, lista->DBGrid1->rowCount());
      delete lista;

      // A renamed product: one row's write with (or without) the triggers.
      int n = 0;
      m = mede([&] {
        c.execute("UPDATE tproduto SET Produto = :pP WHERE Controle = 7",
                  {{"pP", "CORREIA MODELO RENOMEADA " + std::to_string(++n)}});
      });
      mostra("rename of one product (UPDATE):", m, 1);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
