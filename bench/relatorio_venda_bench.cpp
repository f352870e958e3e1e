// The all-products sales report over 200,000 sales of three items each (600,000 items),
// laid out and written to PDF, beside its floor in the same run: the bare grouped SELECT
// of the same items. Printed, never asserted.
#include <chrono>
#include <cstdio>
#include <string>

#include <QGuiApplication>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"
#include "sales/relatorios/RelatorioVenda.h"

namespace {

// Reads the clock itself, so the interval runs from `a` to the moment of the call: call it right
// after the work being timed, before anything else.
double ms(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::useBrazilianLocale();
  // Qt picks its platform plugin when the application object is built, so the variable has to be
  // set before that; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  app::RegistraTabelas();
  testing_support::TestDatabase t;
  auto& c = t.conn();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tvend (Controle, Nome) VALUES (1, 'VENDEDOR')");
  c.execute("INSERT INTO tcli (Controle, Nome) VALUES (1, 'CLIENTE')");
  {
    std::string v;
    for (int p = 1; p <= 2000; ++p)
      v += std::string(v.empty() ? "" : ",") + "(" + std::to_string(p) + ", 'PRODUTO " + std::to_string(p) + "', 10)";
    c.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES " + v);
  }
  // `lote` must divide `vendas` exactly: the inner loop runs a full batch without looking at
  // `vendas` again. Here 200000 / 2000 gives 100 batches, each sent as one INSERT of headers and
  // one of items.
  const int vendas = 200000, lote = 2000;
  for (int inicio = 1; inicio <= vendas; inicio += lote) {
    std::string cab, itens;
    for (int n = inicio; n < inicio + lote; ++n) {
      // Days cycle through 1 to 28, so every date exists in March and falls inside the filter's
      // period: n = 27 gives 28, n = 28 gives 1.
      const std::string num = std::to_string(n), dia = std::to_string(1 + n % 28);
      // The header figures are the sums of its three items: total 3 x 100, cost and margin 3 x 50
      // each.
      cab += std::string(cab.empty() ? "" : ",") + "('VEN', LPAD(" + num + ", 6, '0'), '2024-03-" +
             (dia.size() == 1 ? "0" + dia : dia) + "', '10:00:00', 1, 1, 300, 150, 150, 50)";
      // Product codes run on from sale to sale and wrap at 2000, the number of products inserted
      // above: sale 1 takes 4, 5, 6 and sale 666 takes 1999, 2000, 1. Every product ends up with
      // 300 items.
      for (int i = 0; i < 3; ++i)
        itens += std::string(itens.empty() ? "" : ",") + "('VEN', LPAD(" + num + ", 6, '0'), " +
                 std::to_string(1 + (n * 3 + i) % 2000) + ", 'ITEM', 1, 100, 50, 50, 50, 1, 0.5)";
    }
    c.execute("INSERT INTO tvenda (Documento, Numero, Data, Hora, Cliente, Vendedor, Total, CustoReal, VlrMargem, "
              "Margem) VALUES " + cab);
    c.execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade, Total, CustoReal, "
              "VlrMargem, Margem, Comissao, VlrTaxaTipoVenda) VALUES " + itens);
  }
  relvenda::Filtro f;
  f.periodo.dataInicial = {2024, 3, 1};
  f.periodo.dataFinal = {2024, 3, 31};
  const auto* d = relvenda::Relatorio("TF_RVendaProdTodosPeriodo");
  testing_support::TempDir dir;
  for (int rodada = 1; rodada <= 3; ++rodada) {
    auto a = std::chrono::steady_clock::now();
    const auto m = relvenda::ExecutaRelatorio(c, *d, f);
    const auto doc = relvenda::MontaRelatorio(m, relvenda::Nivel::Completo, {}, rtl::DateTime::now());
    report::writePdf(doc, QString::fromStdString((dir / "r.pdf").string()));
    const double relatorio = ms(a);
    auto b = std::chrono::steady_clock::now();
    db::Params p;
    relvenda::BindPeriodo(p, f.periodo);
    // The date lives on the header, so even the floor has to join by Documento and Numero. `pDI`
    // and `pDF` must be the names BindPeriodo fills in.
    const auto r = c.query("SELECT titemvenda.NumMaterial, SUM(titemvenda.Total), SUM(titemvenda.Quantidade) FROM "
                           "titemvenda INNER JOIN tvenda ON tvenda.Documento = titemvenda.Documento AND "
                           "tvenda.Numero = titemvenda.Numero WHERE tvenda.Data BETWEEN :pDI AND :pDF GROUP BY "
                           "titemvenda.NumMaterial",
                           p);
    const double piso = ms(b);
    std::printf("rodada %d: relatorio de %zu produtos em PDF %.0f ms; SELECT agrupado (%zu linhas) %.0f ms; razao %.2f\n",
                rodada, m.linhas.size(), relatorio, r.size(), piso, relatorio / piso);
  }
  return 0;
}
