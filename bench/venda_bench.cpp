// A sale of 50 items saved in one transaction (header, items, stock, cloud queue), on the
// private test server (scripts/testdb); prints milliseconds per save. Target: 50 ms, and
// at most 2.5 times a floor measured in the same run: the same rows (counter, header, 50
// items, 50 relative stock updates, queue row) written by plain statements, each
// prepared once, in one transaction. Both are measured again against the server's
// default durability (a log flush at every commit), which the test server turns off.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "bench/comandos_servidor.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "sales/GravaVenda.h"

#include "bench/medida.h"

namespace {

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
  auto venda = [&] {
    vendas::Venda v;
    v.cliente = 1;
    v.vendedor = 1;
    v.data = agora.date;
    v.tipoFrete = "9";
    for (auto p : produtos) {
      vendas::ItemDocumento i;
      i.codigo = p;
      i.descricao = "PRODUTO";
      i.preco = rtl::Decimal::fromInt(25);
      i.quantidade = rtl::Decimal::fromInt(2);
      vendas::CalculaItem(i);
      v.itens.push_back(i);
    }
    vendas::GravaVenda(c, v, false, agora, "");
  };
  // The floor: the rows the save writes, nothing read, each statement prepared once.
  int piso = 900000;
  auto chao = [&] {
    const std::string numero = std::to_string(++piso);
    db::Transaction t(c);
    c.query("SELECT Documento FROM tvenda WHERE Documento = 'NC' ORDER BY Numero DESC LIMIT 1 FOR UPDATE");
    c.execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total) VALUES ('NC', :pN, 1, 1, :pD, 2500)",
              {{"pN", numero}, {"pD", agora.date}});
    for (std::size_t k = 0; k < produtos.size(); ++k) {
      c.execute("INSERT INTO titemvenda (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, NumItem) "
                "VALUES ('NC', :pN, :pD, :pM, 'PRODUTO', 2, 25, 50, :pI)",
                {{"pN", numero}, {"pD", agora.date}, {"pM", produtos[k]}, {"pI", static_cast<std::int64_t>(k + 1)}});
      c.execute("UPDATE tproduto SET Qtd = Qtd - :pQ, DataUltimaVenda = :pD WHERE Controle = :pC",
                {{"pQ", std::string("2")}, {"pD", agora.date}, {"pC", produtos[k]}});
    }
    c.execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES ('tvenda', :pI, 'I')", {{"pI", "NC" + numero}});
    t.commit();
  };

  auto relata = [&](const char* servidor) {
    for (int aquece = 0; aquece < 3; ++aquece) venda(), chao();
    // The two alternate, so both see the same load of the machine.
    std::vector<double> tv, tf;
    for (int rodada = 0; rodada < 30; ++rodada) {
      tv.push_back(cronometra(venda));
      tf.push_back(cronometra(chao));
    }
    const Medida v = resume(tv), f = resume(tf);
    std::printf("%s: venda de 50 itens mediana %.1f ms (mínimo %.1f, máximo %.1f; meta 50 ms); piso mediana %.1f ms "
                "(mínimo %.1f, máximo %.1f); venda / piso %.2f (meta 2,5)\n",
                servidor, v.mediana, v.minimo, v.maximo, f.mediana, f.minimo, f.maximo, v.mediana / f.mediana);
  };
  {
    const auto a = LeComandosServidor(c);
    venda();
    const auto b = LeComandosServidor(c);
    chao();
    const auto d = LeComandosServidor(c);
    std::printf("comandos no servidor: venda %s; piso %s\n", ComandosPorVez(a, b, 1).c_str(),
                ComandosPorVez(b, d, 1).c_str());
  }
  relata("servidor de teste (sem descarga por commit)");
  const std::string antes =
      c.query("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit AS v")[0]["v"].asString();
  c.execute("SET GLOBAL innodb_flush_log_at_trx_commit = 1");
  relata("durabilidade padrão (uma descarga por commit)");
  c.execute("SET GLOBAL innodb_flush_log_at_trx_commit = " + std::to_string(std::stoi(antes)));
  return 0;
}
