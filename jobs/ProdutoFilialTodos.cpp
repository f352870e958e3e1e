/*
 * Rebuilds a local snapshot of the main branch's active products with one stock column per active
 * branch, and answers searches and the last rebuild's outcome from it. A rebuild fills work
 * tables: it copies the products first, because the branch workers only update rows that are
 * already there, then runs one thread per other branch and joins them. Only after that are the
 * work tables renamed over the published ones, so a refused rebuild leaves the previous snapshot
 * readable. The workers share one list of outcomes under a mutex, and that list becomes the single
 * log row that LeUltimaReconstrucao reads.
 */
#include "jobs/ProdutoFilialTodos.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "company/Filiais.h"
#include "lib/text_helpers.h"
#include "platform/db/schema.h"
#include "platform/db/trava.h"
#include "platform/rtl/format.h"

namespace jobs {
namespace {

const char* const kTabela = "tprodutofilialtodos";
const char* const kTemp = "tprodutofilialtodos_temp";
const char* const kLog = "tprodutofilialtodos_log";
const char* const kLogTemp = "tprodutofilialtodos_log_temp";

std::string coluna(std::int64_t filial) { return db::quoteIdentifier("Filial_" + std::to_string(filial)); }

// A branch whose number equals this company's own is served by the local database, so ctx.local is
// used instead of parameters built from the branch record. The empty test keeps a branch without a
// number from matching a company without one. Either way ctx.tempo sets the time-outs, which is
// what bounds the wait for the workers.
db::ConnectParams parametros(const filiais::Filial& f, const ContextoConsultaFilial& ctx) {
  if (!f.cpfCnpj.empty() && f.cpfCnpj == ctx.cnpjEmpresa) {
    db::ConnectParams p = ctx.local;
    p.connectTimeoutSeconds = p.readTimeoutSeconds = p.writeTimeoutSeconds = ctx.tempo;
    return p;
  }
  return filiais::ParametrosConexao(f, ctx.tempo);
}

// Rows in blocks of 500, each block one statement.
template <typename F>
void emBlocos(const db::Result& r, F escreve) {
  // With 1200 rows `escreve` gets [0, 500), [500, 1000) and [1000, 1200). With no rows it is not
  // called at all, which matters because the callers would otherwise send a VALUES clause with
  // nothing after it.
  for (std::size_t i = 0; i < r.size(); i += 500) escreve(i, std::min(r.size(), i + 500));
}

bool existe(db::Connection& c, const char* t) { return schema::tableExists(c, t); }

// Replaces `destino` by `origem` in one rename (or just renames when there is none yet).
void troca(db::Connection& c, const char* origem, const char* destino) {
  const std::string velha = std::string(destino) + "_old";
  // A copy left by a run that stopped halfway would make the rename below fail, since its target
  // name must be free.
  c.execute("DROP TABLE IF EXISTS " + db::quoteIdentifier(velha));
  // The pairs of one RENAME TABLE are handled left to right, so `destino` is free when `origem`
  // takes its name, and other connections never find the table missing in between.
  if (existe(c, destino))
    c.execute("RENAME TABLE " + db::quoteIdentifier(destino) + " TO " + db::quoteIdentifier(velha) + ", " +
              db::quoteIdentifier(origem) + " TO " + db::quoteIdentifier(destino));
  else
    c.execute("RENAME TABLE " + db::quoteIdentifier(origem) + " TO " + db::quoteIdentifier(destino));
  c.execute("DROP TABLE IF EXISTS " + db::quoteIdentifier(velha));
}

}  // namespace

bool PareceMedida(const std::string& t) {
  const std::size_t n = t.size();
  // Lengths 4 and 5 can only pass through the "PNEU" prefix below, as in "PNEU" or "PNEUS";
  // lengths 6 to 8 are refused whatever they hold.
  if (!(n == 4 || n == 5 || n >= 9)) return false;
  if (t.rfind("PNEU", 0) == 0) return true;
  // "205/55R16" passes the first test, with '/' at index 3 and 'R' at index 6. The second finds
  // the same pattern after five leading characters, at indexes 8 and 11. The length checks come
  // first so that no index runs past the end.
  return (n >= 7 && t[3] == '/' && t[6] == 'R') || (n >= 12 && t[8] == '/' && t[11] == 'R');
}

ResultadoTodos ReconstroiProdutoFilialTodos(db::Connection& conn, const ContextoConsultaFilial& ctx,
                                            const std::function<void(const std::string&)>& etapa,
                                            const std::function<rtl::DateTime()>& agora,
                                            const ProgressoTodos& progresso, const FalhaTodos& falhou) {
  ResultadoTodos res;
  const auto diz = [&](const std::string& t) {
    if (etapa) etapa(t);
  };
  // One workstation rebuilds at a time, whichever node of a cluster each one uses; a
  // rebuild left by a workstation that died is taken over when its hold lapses.
  db::Trava trava(conn, "produtofilialtodos", std::chrono::milliseconds(0), std::chrono::hours(1));
  if (!trava.obtida()) {
    res.recusa = "Outra estação está atualizando a consulta de produtos de todas as filiais, aguarde e consulte "
                 "novamente.";
    return res;
  }

  std::vector<filiais::Filial> ativas;
  for (auto& f : filiais::LeFiliais(conn))
    if (f.ativo) ativas.push_back(f);
  // Points into `ativas`, so that vector must not grow or be reordered from here on.
  const filiais::Filial* matriz = nullptr;
  for (const auto& f : ativas)
    if (f.controle == 1) matriz = &f;
  if (!matriz) {
    res.recusa = "A filial matriz (Controle 1) não está cadastrada ou está inativa: não há de onde copiar os produtos.";
    return res;
  }

  diz("Criando novas tabelas temp e log aguarde...");
  std::string colunas, colunasLog;
  for (const auto& f : ativas) {
    colunas += ", " + coluna(f.controle) + " decimal(10,2)";
    colunasLog += ", " + coluna(f.controle) + " char(1)";
  }
  // A rebuild that stopped before its renames may have left these behind, with columns for another
  // set of branches.
  conn.execute(std::string("DROP TABLE IF EXISTS ") + kTemp);
  conn.execute(std::string("DROP TABLE IF EXISTS ") + kLogTemp);
  // The branch columns start as NULL and stay so for a product the branch does not have. UNIQUE on
  // Controle gives the index that the workers' join uses.
  conn.execute(std::string("CREATE TABLE ") + kTemp +
               " (Controle int(11) NOT NULL AUTO_INCREMENT UNIQUE, Produto varchar(120), Medida int(11)" + colunas +
               ", Venda decimal(10,2), Data date, Hora time)");
  conn.execute(std::string("CREATE TABLE ") + kLogTemp + " (Controle int(11) NOT NULL AUTO_INCREMENT UNIQUE" +
               colunasLog + ", Data date, Hora time)");

  diz("Baixando os dados da matriz aguarde...");
  try {
    db::Connection m;
    m.connect(parametros(*matriz, ctx));
    const auto r = m.query("SELECT Controle, Produto, Medida, Qtd, Venda FROM tproduto WHERE Ativo IS NULL ORDER BY Produto");
    emBlocos(r, [&](std::size_t de, std::size_t ate) {
      // The matrix's own Controle is inserted instead of a generated one, because the workers
      // match branch rows to products by that key.
      std::string sql = std::string("INSERT INTO ") + kTemp + " (Controle, Produto, Medida, " + coluna(1) + ", Venda) VALUES ";
      db::Params p;
      for (std::size_t i = de; i < ate; ++i) {
        // The row's index makes its placeholders unique within the statement: row 501 uses :pC501,
        // :pP501 and so on.
        const std::string k = std::to_string(i);
        sql += (i == de ? "" : ", ") + std::string("(:pC") + k + ", :pP" + k + ", :pM" + k + ", :pF" + k + ", :pV" + k + ")";
        const auto& row = r[i];
        p.set("pC" + k, row["Controle"].asInt());
        p.set("pP" + k, row["Produto"].isNull() ? db::Param(nullptr) : db::Param(row["Produto"].asString()));
        p.set("pM" + k, row["Medida"].isNull() ? db::Param(nullptr) : db::Param(row["Medida"].asInt()));
        p.set("pF" + k, row["Qtd"].isNull() ? db::Param(nullptr) : db::Param(row["Qtd"].asString()));
        p.set("pV" + k, row["Venda"].isNull() ? db::Param(nullptr) : db::Param(row["Venda"].asString()));
      }
      conn.execute(sql, p);
    });
  } catch (const std::exception& e) {
    res.recusa = "Ação: Tentativa de consultar produtos na matriz.\n\nErro: " + std::string(e.what()) +
                 "\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
    // The try block also covers the local inserts, so the work table may be partly filled here.
    // Nothing has been renamed yet, and the published snapshot stays as it was.
    conn.execute(std::string("DROP TABLE IF EXISTS ") + kTemp);
    conn.execute(std::string("DROP TABLE IF EXISTS ") + kLogTemp);
    return res;
  }

  diz("Baixando os dados das filiais aguarde...");
  std::mutex m;
  // The matrix is entered as done from the start: its column was filled by the insert above and it
  // gets no worker.
  std::vector<std::pair<std::int64_t, bool>> estado{{1, true}};
  std::vector<std::thread> workers;
  const int total = static_cast<int>(ativas.size()) - 1;
  int feitas = 0;
  if (progresso) progresso(0, total);
  for (const auto& f : ativas) {
    if (f.controle == 1) continue;
    // `f` is captured by copy, since the loop variable is gone before the thread ends; the rest is
    // captured by reference and relies on the joins below happening before this function returns.
    workers.emplace_back([&, f] {
      bool ok = false;
      try {
        db::Connection ramo, local;
        ramo.connect(parametros(f, ctx));
        const auto r = ramo.query("SELECT Controle, Qtd FROM tproduto WHERE Ativo IS NULL");
        db::ConnectParams lp = ctx.local;
        lp.connectTimeoutSeconds = lp.readTimeoutSeconds = lp.writeTimeoutSeconds = ctx.tempo;
        local.connect(lp);
        // The branch's quantities in a table of this session only, then one update by key.
        local.execute("CREATE TEMPORARY TABLE tqtdfilial (Controle int(11) PRIMARY KEY, Qtd decimal(10,2))");
        emBlocos(r, [&](std::size_t de, std::size_t ate) {
          std::string sql = "INSERT INTO tqtdfilial (Controle, Qtd) VALUES ";
          db::Params p;
          for (std::size_t i = de; i < ate; ++i) {
            const std::string k = std::to_string(i);
            sql += (i == de ? "" : ", ") + std::string("(:pC") + k + ", :pQ" + k + ")";
            p.set("pC" + k, r[i]["Controle"].asInt());
            p.set("pQ" + k, r[i]["Qtd"].isNull() ? db::Param(nullptr) : db::Param(r[i]["Qtd"].asString()));
          }
          local.execute(sql, p);
        });
        // This is the worker's only write to the shared work table, so a failure before it leaves
        // the whole column NULL. Branch products that the matrix lacks find no match in the join
        // and are dropped.
        local.execute(std::string("UPDATE ") + kTemp + " t JOIN tqtdfilial s ON s.Controle = t.Controle SET t." +
                      coluna(f.controle) + " = s.Qtd");
        ok = true;
      } catch (const std::exception&) {
      }
      // The lock guards `estado`, `res.falharam` and `feitas`. The callbacks run while it is held,
      // so they never overlap, but a slow one holds up the other workers.
      std::lock_guard g(m);
      estado.push_back({f.controle, ok});
      if (!ok) {
        res.falharam.push_back(f.nome);
        if (falhou) falhou(f.nome);
      }
      if (progresso) progresso(++feitas, total);
    });
  }
  for (auto& w : workers) w.join();  // each ends on its time-outs

  diz("Consultando local aguarde...");
  // Taken after the joins, so the snapshot carries the time at which the branches had finished.
  // From here `estado` is read without the lock, as no worker is left.
  const rtl::DateTime t = agora();
  const std::string d = rtl::FormatDateTime("yyyy-mm-dd", t.date), h = rtl::FormatDateTime("hh:nn:ss", t.time);
  std::string cols, vals;
  db::Params p{{"pD", d}, {"pH", h}};
  for (const auto& [k, ok] : estado) {
    cols += coluna(k) + ", ";
    vals += ok ? "'S', " : "'N', ";
  }
  conn.execute(std::string("UPDATE ") + kTemp + " SET Data = :pD, Hora = :pH", p);
  conn.execute(std::string("INSERT INTO ") + kLogTemp + " (" + cols + "Data, Hora) VALUES (" + vals + ":pD, :pH)", p);
  troca(conn, kTemp, kTabela);
  troca(conn, kLogTemp, kLog);
  res.feito = true;
  return res;
}

db::Result ConsultaProdutoFilialTodos(db::Connection& conn, int item, const std::string& texto) {
  const std::string cond = item == 1 ? "Produto LIKE :pP" : item == 2 ? "Controle LIKE :pP"
                                                                      : "Produto LIKE :pP OR Controle LIKE :pP";
  // The size test goes before the choice of `item`: a search by Controle for "205/55R16" is still
  // sorted by price.
  const std::string ordem = PareceMedida(texto) ? "Venda" : item == 2 ? "Controle" : "Produto";
  return conn.query(std::string("SELECT * FROM ") + kTabela + " WHERE " + cond + " ORDER BY " + ordem,
                    {{"pP", lib::PadraoContem(texto)}});
}

UltimaReconstrucao LeUltimaReconstrucao(db::Connection& conn) {
  UltimaReconstrucao u;
  if (!existe(conn, kLog)) return u;
  // One row is enough, because each rebuild creates the log table anew and inserts a single row.
  auto r = conn.query(std::string("SELECT * FROM ") + kLog + " LIMIT 1");
  if (r.empty()) return u;
  u.data = r[0]["Data"].asString();
  u.hora = r[0]["Hora"].asString();
  for (const auto& f : filiais::LeFiliais(conn)) {
    // The bare name, not the quoted one from coluna(), since it looks up a result column. A branch
    // that was not active at the rebuild has no column, hence the test with has().
    const std::string c = "Filial_" + std::to_string(f.controle);
    if (r[0].has(c) && r[0][c].asString() == "N") u.falharam.push_back(f.nome);
  }
  return u;
}

}  // namespace jobs
