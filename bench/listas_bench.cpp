// The lists and reports a person opens, timed on the bench databases of the three-year
// shop (vorlen_bench_gera_loja) at 10 % and 100 %, each by the program's own statement
// builder or function, as the screen asks for it (the sales list a page at a time): the
// server's time and rows examined (the fastest of three runs, summed over the statements
// the function runs, from the server's own slow log), the rows it answered, the growth from 10 % to 100 %, and a floor: the same
// number of rows of the list's table read by its key, the least any statement answering
// them needs. Before the lists, the upgrade of each database to this build's schema is
// timed per table (the indexes a database lacks are added there). Prints only.
//
//   vorlen_bench_listas [banco10=vbench_loja_10] [banco100=vbench_loja_100]
// A database that is missing is left out of the table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "bench/loja_bench.h"
#include "finance/receivables/ListaContaR.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "registry/customers/PesquisaCliente.h"
#include "registry/products/ListaProduto.h"
#include "registry/stock/RelatoriosEstoque.h"
#include "sales/CicloCaixa.h"
#include "sales/ListaVenda.h"

namespace {

struct Figura {
  double ms = 0;
  long long lidas = 0, devolvidas = 0;
};

// The fastest of three runs of `f`, which answers the rows it returned: the server's time
// and rows examined of the statements it ran, from the server's slow log kept in a table
// (every statement of this session is logged).
Figura mede(db::Connection& c, const std::function<long long()>& f) {
  Figura melhor{1e18, 0, 0};
  for (int i = 0; i < 3; ++i) {
    c.execute("TRUNCATE TABLE mysql.slow_log");
    const long long linhas = f();
    const auto p = c.query(
        "SELECT COALESCE(SUM(TIME_TO_SEC(query_time)), 0) AS d, COALESCE(SUM(rows_examined), 0) AS n FROM "
        "mysql.slow_log WHERE thread_id = CONNECTION_ID() AND sql_text NOT LIKE '%slow_log%'");
    const double ms = p[0]["d"].asDouble() * 1000.0;
    if (ms < melhor.ms) melhor = {ms, p[0]["n"].asInt(), linhas};
  }
  return melhor;
}

struct Caso {
  std::string nome;
  std::string tabela;  // of the floor
  std::function<long long(db::Connection&, const rtl::Date& hoje)> roda;
};

long long roda(db::Connection& c, const vendas::Consulta& q) { return static_cast<long long>(c.query(q.sql, q.params).size()); }

// The first page of the grid.
vendas::FiltroVenda filtro(int campo, std::string texto, int periodo) {
  vendas::FiltroVenda f;
  f.campo = campo;
  f.texto = std::move(texto);
  f.periodo = periodo;
  f.linhas = vendas::kLinhasPorPagina + 1;
  return f;
}

// A registry list's page as its grid asks for it (kLinhasPorPagina + 1 rows).
long long pagina(db::Connection& c, const std::string& sql, const db::Params& p) {
  return static_cast<long long>(c.query(sql + " LIMIT 201 OFFSET 0", p).size());
}

long long listaClientes(db::Connection& c, const std::string& texto) {
  clientes::FiltroCliente f;
  f.criterio = texto;
  db::Params p;
  return pagina(c, "SELECT " + clientes::ColunasListaCliente() + " FROM tcli" + *clientes::CondicaoCliente(c, f, p), p);
}

long long listaProdutos(db::Connection& c, const std::string& texto) {
  produtos::FiltroListaProduto f;
  f.texto = texto;
  db::Params p;
  std::optional<produtos::ContagensTrigramas> trigramas;
  if (produtos::TrigramasDisponiveis(c)) trigramas.emplace(c);
  const std::string sql = produtos::ConsultaListaProduto(f, trigramas ? &*trigramas : nullptr, p);
  return pagina(c, sql, p);
}

std::vector<Caso> casos() {
  using vendas::ConsultaVendas;
  std::vector<Caso> v;
  v.push_back({"vendas: Todos lançamentos", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 return roda(c, ConsultaVendas(c, filtro(vendas::kTodosPesquisaveis, "", 2), h));
               }});
  v.push_back({"vendas: Todos, página de 30 dias atrás", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 auto f = filtro(vendas::kTodosPesquisaveis, "", 2);
                 f.depoisDe = vendas::FiltroVenda::Chave{h.addDays(-30), "999999"};
                 return roda(c, ConsultaVendas(c, f, h));
               }});
  v.push_back({"vendas: Todos, cada venda", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 auto f = filtro(vendas::kTodosPesquisaveis, "", 2);
                 f.linhas = 0;
                 return roda(c, ConsultaVendas(c, f, h));
               }});
  v.push_back({"vendas: mês atual", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 return roda(c, ConsultaVendas(c, filtro(vendas::kTodosPesquisaveis, "", 0), h));
               }});
  v.push_back({"vendas: mês, palavra PNEU", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 return roda(c, ConsultaVendas(c, filtro(vendas::kTodosPesquisaveis, "PNEU", 0), h));
               }});
  v.push_back({"vendas: mês, produto PNEU", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 return roda(c, ConsultaVendas(c, filtro(vendas::kProduto, "PNEU", 0), h));
               }});
  v.push_back({"vendas: sete dias", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 auto f = filtro(vendas::kTodosPesquisaveis, "", 1);
                 f.inicial = h.addDays(-6);
                 f.final = h;
                 return roda(c, ConsultaVendas(c, f, h));
               }});
  v.push_back({"histórico do cliente", "tvenda", [](db::Connection& c, const rtl::Date&) {
                 return static_cast<long long>(receber::HistoricoCliente(c, 17).size());
               }});
  v.push_back({"fechamento: venda sem pagamento", "tvenda", [](db::Connection& c, const rtl::Date& h) {
                 const std::string n = vendas::VendaSemPagamento(c, false, rtl::DateTime{h, rtl::Time{8, 0, 0}},
                                                                 rtl::DateTime{h, rtl::Time{23, 59, 59}});
                 return n.empty() ? 0LL : 1LL;
               }});
  v.push_back({"movimento de estoque: um mês", "titemvenda", [](db::Connection& c, const rtl::Date& h) {
                 long long n = 0;
                 for (const auto& s : estoque::MovimentoEstoque(c, h.addDays(1 - h.day), h, true))
                   n += static_cast<long long>(s.linhas.size());
                 return n;
               }});
  v.push_back({"clientes: abertura", "tcli", [](db::Connection& c, const rtl::Date&) { return listaClientes(c, ""); }});
  v.push_back({"clientes: palavra SILVA", "tcli", [](db::Connection& c, const rtl::Date&) { return listaClientes(c, "SILVA"); }});
  v.push_back({"clientes: palavra rara", "tcli", [](db::Connection& c, const rtl::Date&) { return listaClientes(c, "ZZQ"); }});
  v.push_back({"produtos: abertura", "tproduto", [](db::Connection& c, const rtl::Date&) { return listaProdutos(c, ""); }});
  v.push_back({"produtos: palavra FILTRO", "tproduto", [](db::Connection& c, const rtl::Date&) { return listaProdutos(c, "FILTRO"); }});
  v.push_back({"contas a receber: em aberto", "tcontasr", [](db::Connection& c, const rtl::Date& h) {
                 const auto q = receber::SqlContaR(receber::FiltroContaR{}, h);
                 return static_cast<long long>(c.query(q.sql, q.params).size());
               }});
  v.push_back({"contas a receber: mês, vencimento", "tcontasr", [](db::Connection& c, const rtl::Date& h) {
                 receber::FiltroContaR f;
                 f.periodo = 0;
                 f.status = 'T';
                 const auto q = receber::SqlContaR(f, h);
                 return static_cast<long long>(c.query(q.sql, q.params).size());
               }});
  return v;
}

// The same number of rows of `tabela` read by its key.
Figura piso(db::Connection& c, const std::string& tabela, long long linhas) {
  const std::string sql = "SELECT * FROM " + db::quoteIdentifier(tabela) + " WHERE Controle > 0 ORDER BY Controle LIMIT " +
                          std::to_string(std::max(linhas, 1LL));
  return mede(c, [&] { return static_cast<long long>(c.query(sql).size()); });
}

struct Base {
  std::string nome;
  rtl::Date hoje;
  std::vector<Figura> listas, pisos;
};

void atualiza(db::Connection& c) {
  std::string tabela;
  auto t0 = std::chrono::steady_clock::now();
  const auto fecha = [&] {
    if (tabela.empty()) return;
    std::printf("  upgrade %-22s %9.1f ms\n", tabela.c_str(),
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  };
  const auto inicio = std::chrono::steady_clock::now();
  const int n = schema::apply(c, schema::tables(), [&](const std::string& t) {
    fecha();
    tabela = t;
    t0 = std::chrono::steady_clock::now();
  });
  fecha();
  std::printf("  upgrade: %d statement(s), %.1f ms\n", n,
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
}

std::optional<Base> mede(const std::string& nome, const std::vector<Caso>& cs) {
  db::Connection c;
  auto p = testing_support::testServer();
  c.connect(p);
  if (c.query("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :pN", {{"pN", nome}}).empty()) return {};
  c.execute("USE " + db::quoteIdentifier(nome));
  c.execute("SET GLOBAL log_output = 'TABLE', GLOBAL slow_query_log = 1, SESSION slow_query_log = 1, SESSION long_query_time = 0");
  std::printf("%s\n", nome.c_str());
  atualiza(c);
  Base b{nome, c.query("SELECT MAX(Data) AS d FROM tvenda")[0]["d"].asDate(), {}, {}};
  for (const auto& k : cs) {
    b.listas.push_back(mede(c, [&] { return k.roda(c, b.hoje); }));
    b.pisos.push_back(piso(c, k.tabela, b.listas.back().devolvidas));
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    app::RegistraTabelas();
    const std::string n10 = argc > 1 ? argv[1] : "vbench_loja_10", n100 = argc > 2 ? argv[2] : "vbench_loja_100";
    const auto cs = casos();
    const auto b10 = mede(n10, cs), b100 = mede(n100, cs);
    const Base* grande = b100 ? &*b100 : b10 ? &*b10 : nullptr;
    if (!grande) {
      std::fprintf(stderr, "no bench database (run vorlen_bench_gera_loja 10 and 100)\n");
      return 1;
    }
    std::printf("\n%-36s %10s %10s %7s %12s %9s %10s %8s\n", "list", "10% ms", "100% ms", "growth", "examined",
                "rows", "floor ms", "/floor");
    for (std::size_t i = 0; i < cs.size(); ++i) {
      const Figura& g = grande->listas[i];
      const double pequeno = b10 && b100 ? b10->listas[i].ms : 0;
      std::printf("%-36s %10.2f %10.2f %6.1fx %12lld %9lld %10.2f %7.1fx\n", cs[i].nome.c_str(), pequeno, g.ms,
                  pequeno > 0 ? g.ms / pequeno : 0.0, g.lidas, g.devolvidas, grande->pisos[i].ms,
                  grande->pisos[i].ms > 0 ? g.ms / grande->pisos[i].ms : 0.0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
