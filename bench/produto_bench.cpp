// The product searches of the lookup dialog and of the product list over 200,000
// generated products: by name, by code and by bar code, as the screens run them (the
// query and the grid). Runs against the private test server (scripts/testdb) on the
// offscreen platform; prints milliseconds per search.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <chrono>
#include <cstdio>
#include <string>

#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "lib/validators.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"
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

template <class F>
double mede(F f, int vezes = 10) {
  f();  // warm-up
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < vezes; ++i) f();
  return ms(std::chrono::steady_clock::now() - t0) / vezes;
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
    auto g0 = std::chrono::steady_clock::now();
    gera(c);
    c.execute("ANALYZE TABLE tproduto");
    std::printf("%d products generated in %.0f ms\n", kProdutos, ms(std::chrono::steady_clock::now() - g0));

    const std::string alvo = std::to_string(kProdutos / 2 + 7);
    const char* palavras[] = {"FILTRO", "OLEO", "PNEU", "VELA", "CORREIA", "PASTILHA", "AMORTECEDOR", "LAMPADA"};
    const QString nome = QString::fromStdString(std::string(palavras[(kProdutos / 2 + 7) % 8]) + " MODELO " + alvo);
    const QString barras = QString::fromStdString(codigoBarras(kProdutos / 2 + 7));

    auto* dialogo = new TF_ConProduto(c);
    const auto buscaDialogo = [&](int item, const QString& texto) {
      dialogo->ComboBoxCampos->setCurrentIndex(item);
      return mede([&] {
        dialogo->EditCriterioRapido->setText(texto);
        dialogo->AtualizaConsulta();
      });
    };
    const auto mostra = [](const char* oque, double t, int linhas) {
      std::printf("%-46s %8s ms, %d rows\n", oque, rtl::FloatToStrBr(t, 1).c_str(), linhas);
    };
    double m = buscaDialogo(1, nome);
    mostra("lookup dialog, name (\"Produto\"):", m, dialogo->DBGrid1->rowCount());
    m = buscaDialogo(2, QString::fromStdString(alvo));
    mostra("lookup dialog, code (\"Controle\"):", m, dialogo->DBGrid1->rowCount());
    m = buscaDialogo(3, barras);
    mostra("lookup dialog, bar code (\"Codigo de Barras\"):", m, dialogo->DBGrid1->rowCount());
    m = buscaDialogo(0, nome);
    mostra("lookup dialog, all searchable, name:", m, dialogo->DBGrid1->rowCount());
    delete dialogo;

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
    delete lista;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
