// A sale of 50 items saved in one transaction (header, items, stock, cloud queue), on the
// private test server (scripts/testdb); prints milliseconds per save. Target: 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "sales/GravaVenda.h"

namespace {

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tvend (Nome) VALUES ('VENDEDOR')");
  c.execute("INSERT INTO tcli (Nome) VALUES ('CLIENTE')");
  std::vector<std::int64_t> produtos;
  for (int i = 0; i < 50; ++i)
    produtos.push_back(static_cast<std::int64_t>(
        c.execute("INSERT INTO tproduto (Produto, Custo, Venda, Qtd, Comissao, TipoItemSped) VALUES (:pN, 10, 25, "
                  "100000, 2, '00 - MERCADORIA')",
                  {{"pN", "PRODUTO " + std::to_string(i)}})
            .lastInsertId));

  const rtl::DateTime agora{{2026, 3, 2}, {10, 0, 0}};
  std::vector<double> tempos;
  for (int rodada = 0; rodada < 30; ++rodada) {
    vendas::Venda v;
    v.cliente = 1;
    v.vendedor = 1;
    v.data = agora.date;
    v.tipoFrete = "9";
    for (auto p : produtos) {
      vendas::ItemDocumento i;
      i.codigo = p;
      i.descricao = "PRODUTO";
      i.preco = vendas::Decimal::inteiro(25);
      i.quantidade = vendas::Decimal::inteiro(2);
      vendas::CalculaItem(i);
      v.itens.push_back(i);
    }
    const auto t0 = std::chrono::steady_clock::now();
    vendas::GravaVenda(c, v, false, agora, "");
    tempos.push_back(ms(std::chrono::steady_clock::now() - t0));
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf("venda de 50 itens gravada numa transação: mediana %.1f ms, mínimo %.1f ms, máximo %.1f ms (meta 50 ms)\n",
              tempos[tempos.size() / 2], tempos.front(), tempos.back());
  return 0;
}
