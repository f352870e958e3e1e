/*
 * Gathers the payables of several branch databases into one local table, separately for each
 * workstation (`Estacao`). `RamosAtivos` lists the branches and how to connect;
 * `ReuneContasPFiliais` starts one thread per branch, each running the query of `SqlContasPFilial`
 * there and copying the rows to a work table. When all threads have ended, the work rows replace
 * the workstation's former rows in a single transaction. `SqlContasPFiliaisLocal` then queries the
 * gathered table with the same kind of filter. A log table holds the outcome per branch.
 */
#include "finance/payables/ContaPFilialTodos.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "company/Filiais.h"
#include "lib/text_helpers.h"
#include "platform/db/impasse.h"

namespace pagar {

namespace {

// The columns copied, in the order of the work table's insert.
const char *const kColunas[] = {
    "Controle",   "Documento",  "Numero",    "Fornecedor", "Emissao",
    "Vencimento", "Quitacao",   "Valor",     "Juros",      "Historico",
    "ValorJuros", "Total",      "TipoConta", "DocOrigem",  "NumOrigem",
    "NumParcela", "QtdParcela", "Conferido", "Unificado",  "Credito",
    "Baixada",    "DocFiscal",  "NumFiscal"};
// Rows per INSERT, which bounds the statement and its parameters: 500 rows of 23 columns make
// 11,500 values plus the two shared ones. A branch with 1200 rows takes three statements, of 500,
// 500 and 200.
constexpr std::size_t kLote = 500;

// Moves from today to the given day by the difference in days. On 20 March "5" goes back 15 days
// to 5 March, and "25" goes forward to 25 March. Empty text, non-digits, more than two characters
// or a number outside 1 to 31 count as day 1; the length test also keeps `stoi` within range.
rtl::Date inicioDoDia(const std::string &dia, const rtl::Date &hoje) {
  int n = 1;
  if (!dia.empty() && dia.size() <= 2 &&
      dia.find_first_not_of("0123456789") == std::string::npos)
    n = std::stoi(dia);
  if (n < 1 || n > 31)
    n = 1;
  return hoje.addDays(-(hoje.day - n));
}

// Sets in `p` just the parameters whose placeholders it writes, so text and parameters have to be
// used together. Period 0 is open-ended from a day, 1 is a range with both ends included, and
// other values add no condition.
std::string condicaoPeriodo(const FiltroFiliais &f, const std::string &tabela,
                            const rtl::Date &hoje, db::Params &p) {
  const std::string col = tabela + (f.porEmissao ? ".Emissao" : ".Vencimento");
  if (f.periodo == 0) {
    p.set("pDI", inicioDoDia(f.dia, hoje));
    return " AND " + col + " >= :pDI";
  }
  if (f.periodo == 1) {
    p.set("pDI", f.inicio);
    p.set("pDF", f.fim);
    return " AND " + col + " >= :pDI AND " + col + " <= :pDF";
  }
  return {};
}
// Any letter other than 'A' (open) and 'Q' (settled) filters nothing.
std::string condicaoStatus(char status, const std::string &tabela) {
  if (status == 'A')
    return " AND " + tabela + ".Quitacao IS NULL";
  if (status == 'Q')
    return " AND " + tabela + ".Quitacao IS NOT NULL";
  return {};
}
// `Controle` breaks ties, so rows of the same date come in a fixed order within a branch.
std::string ordem(const FiltroFiliais &f, const std::string &tabela) {
  return f.porEmissao
             ? " ORDER BY " + tabela + ".Emissao DESC, " + tabela + ".Controle"
             : " ORDER BY " + tabela + ".Vencimento, " + tabela + ".Controle";
}

// One branch: its rows read through its own connection and written, in one
// transaction, through a local connection of the worker's own.
void copiaRamo(const Ramo &r, const db::ConnectParams &local,
               const ConsultaFiliais &q, const std::string &estacao) {
  // The branch is read completely before the local transaction opens. A retry after a deadlock
  // therefore repeats only the local write, from rows already in memory, and no local lock waits
  // on a remote server.
  db::Connection ramo;
  ramo.connect(r.params);
  const auto linhas = ramo.query(q.sql, q.params);
  db::Connection l;
  l.connect(local);
  // Two workstations write their own rows of the same tables; the server may
  // still give one of them up as a deadlock over the index gaps between them:
  // that one runs again.
  db::RepeteNoImpasse([&] {
    db::Transaction t(l);
    std::string cabeca =
        "INSERT INTO tcontaspfilialtodos_temp (Estacao, Filial";
    for (const char *c : kColunas)
      cabeca += std::string(", ") + c;
    cabeca += ") VALUES ";
    // A branch without rows never enters the loop, so no INSERT with an empty VALUES list is sent.
    for (std::size_t inicio = 0; inicio < linhas.size(); inicio += kLote) {
      std::string sql = cabeca;
      db::Params p{{"pE", estacao}, {"pF", r.filial}};
      const std::size_t fim = std::min(linhas.size(), inicio + kLote);
      for (std::size_t i = inicio; i < fim; ++i) {
        sql += i == inicio ? "(:pE, :pF" : ", (:pE, :pF";
        for (std::size_t j = 0; j < std::size(kColunas); ++j) {
          // Names count from the start of the batch: row 500 of the result is p0_0 onwards again,
          // in a fresh parameter set.
          const std::string nome =
              "p" + std::to_string(i - inicio) + "_" + std::to_string(j);
          sql += ", :" + nome;
          const auto &campo = linhas[i][kColunas[j]];
          // Values travel as text, while NULL stays NULL; that matters for the dates, where a
          // missing `Quitacao` marks an open payable.
          p.set(nome, campo.isNull() ? db::Param(nullptr)
                                     : db::Param(campo.asString()));
        }
        sql += ")";
      }
      l.execute(sql, p);
    }
    t.commit();
  });
}

} // namespace

ConsultaFiliais SqlContasPFilial(const FiltroFiliais &f,
                                 const rtl::Date &hoje) {
  // Indexed by `f.campo`, in the same order as the list in `SqlContasPFiliaisLocal`; change both
  // together. Entry 1 is the search by branch name, which the query sent to a branch does not
  // join, so it takes every row and leaves that test to the local query.
  static const char *busca[] = {
      "(tforn.Nome LIKE :pT OR tcontasp.Numero LIKE :pT OR tcontasp.NumOrigem "
      "LIKE :pT OR tcompras.NumFiscal LIKE :pT "
      "OR ttipopagamento.Nome LIKE :pT)",
      "1 = 1",
      "tforn.Nome LIKE :pT",
      "tcontasp.Numero LIKE :pT",
      "tcontasp.NumOrigem LIKE :pT",
      "tcompras.NumFiscal LIKE :pT",
      "ttipopagamento.Nome LIKE :pT"};
  ConsultaFiliais q;
  q.params.set("pT", lib::PadraoContem(f.texto));
  // Names in place of codes; a NULL text as empty text and a NULL number as 0.
  q.sql = "SELECT tcontasp.Controle, IFNULL(tcontasp.Documento, '') AS "
          "Documento, IFNULL(tcontasp.Numero, '') AS "
          "Numero, IFNULL(tforn.Nome, '') AS Fornecedor, tcontasp.Emissao, "
          "tcontasp.Vencimento, tcontasp.Quitacao, "
          "IFNULL(tcontasp.Valor, 0) AS Valor, IFNULL(tcontasp.Juros, 0) AS "
          "Juros, IFNULL(tcontasp.Historico, '') AS "
          "Historico, IFNULL(tcontasp.ValorJuros, 0) AS ValorJuros, "
          "IFNULL(tcontasp.Total, 0) AS Total, "
          "IFNULL(ttipopagamento.Nome, '') AS TipoConta, "
          "IFNULL(tcontasp.DocOrigem, '') AS DocOrigem, "
          "IFNULL(tcontasp.NumOrigem, '') AS NumOrigem, "
          "IFNULL(tcontasp.NumParcela, '') AS NumParcela, "
          "IFNULL(tcontasp.QtdParcela, '') AS QtdParcela, "
          "IFNULL(tcontasp.Conferido, '') AS Conferido, "
          "IFNULL(tcontasp.Unificado, '') AS Unificado, "
          "IFNULL(tcontasp.Credito, 0) AS Credito, tcontasp.Baixada, "
          "IFNULL(tcompras.DocFiscal, '') AS DocFiscal, "
          "IFNULL(tcompras.NumFiscal, '') AS NumFiscal FROM tcontasp LEFT "
          "JOIN tforn ON tforn.Controle = tcontasp.Fornecedor LEFT JOIN "
          "tcompras ON tcompras.Numero = "
          "tcontasp.NumOrigem LEFT JOIN ttipopagamento ON "
          "ttipopagamento.Controle = tcontasp.TipoConta WHERE "
          "(tcontasp.Unificado IS NULL OR tcontasp.Unificado <> 'U') AND " +
          std::string(busca[std::clamp(f.campo, 0, 6)]) +
          condicaoStatus(f.status, "tcontasp") +
          condicaoPeriodo(f, "tcontasp", hoje, q.params) + ordem(f, "tcontasp");
  return q;
}

ConsultaFiliais SqlContasPFiliaisLocal(const FiltroFiliais &f,
                                       const rtl::Date &hoje,
                                       const std::string &estacao,
                                       bool semOrigem) {
  static const char *busca[] = {
      "(tfilial.Nome LIKE :pT OR t.Fornecedor LIKE :pT OR t.Numero LIKE :pT OR "
      "t.NumOrigem LIKE :pT OR t.NumFiscal "
      "LIKE :pT OR t.TipoConta LIKE :pT)",
      "tfilial.Nome LIKE :pT",
      "t.Fornecedor LIKE :pT",
      "t.Numero LIKE :pT",
      "t.NumOrigem LIKE :pT",
      "t.NumFiscal LIKE :pT",
      "t.TipoConta LIKE :pT"};
  ConsultaFiliais q;
  // The gathered table holds the rows of all workstations, so this condition is what keeps one
  // from seeing another's result.
  q.params.set("pEst", estacao);
  q.sql = "SELECT t.*, tfilial.Nome AS NomeFilial FROM tcontaspfilialtodos t "
          "LEFT JOIN tfilial ON tfilial.Controle = "
          "t.Filial WHERE t.Estacao = :pEst";
  // The list of payables without origin ignores text, status and period, and has its own order; it
  // returns before those conditions and their parameters are added.
  if (semOrigem) {
    q.sql += " AND (t.DocOrigem IS NULL OR t.DocOrigem = '') ORDER BY "
             "t.Emissao DESC, t.Vencimento";
    return q;
  }
  q.params.set("pT", lib::PadraoContem(f.texto));
  q.sql += " AND " + std::string(busca[std::clamp(f.campo, 0, 6)]) +
           condicaoStatus(f.status, "t") +
           condicaoPeriodo(f, "t", hoje, q.params) + ordem(f, "t");
  return q;
}

std::vector<Ramo> RamosAtivos(db::Connection &c, const std::string &cnpjEmpresa,
                              unsigned segundos) {
  std::vector<Ramo> r;
  const std::string cnpj = lib::ExtraiNumeros(cnpjEmpresa);
  for (const auto &f : filiais::LeFiliais(c)) {
    if (!f.ativo)
      continue;
    Ramo x;
    x.filial = f.controle;
    x.nome = f.nome;
    // The company number is reduced to digits, so the branch's must be stored that way to match.
    // An empty company number matches no branch, which keeps one with an empty number from passing
    // as local.
    x.local = !cnpj.empty() && f.cpfCnpj == cnpj;
    if (x.local) {
      // The local branch reuses the connection already in use and takes only the time limits from
      // `segundos`.
      x.params = c.params();
      x.params.connectTimeoutSeconds = segundos;
      x.params.readTimeoutSeconds = x.params.writeTimeoutSeconds = segundos;
    } else {
      x.params = filiais::ParametrosConexao(f, segundos);
    }
    r.push_back(std::move(x));
  }
  return r;
}

// `aoFalhar` is called from the worker threads, possibly several at once, so it must tolerate
// that; `espera` and `agora` run on the calling thread. The connection `c` also stays on the
// calling thread, while each worker opens its own.
ResultadoReuniao
ReuneContasPFiliais(db::Connection &c, const std::vector<Ramo> &ramos,
                    const FiltroFiliais &f, const rtl::Date &hoje,
                    const std::string &estacao,
                    const std::function<rtl::DateTime()> &agora,
                    const std::function<void(const std::string &)> &aoFalhar,
                    const std::function<void()> &espera) {
  // Removes what an earlier run left and commits one log row per branch before any thread starts:
  // the workers only UPDATE the log, through other connections, and would find no row otherwise.
  db::RepeteNoImpasse([&] {
    db::Transaction t(c);
    c.execute("DELETE FROM tcontaspfilialtodos_temp WHERE Estacao = :pE",
              {{"pE", estacao}});
    c.execute("DELETE FROM tcontaspfilialtodos_log WHERE Estacao = :pE",
              {{"pE", estacao}});
    for (const auto &r : ramos)
      c.execute("INSERT INTO tcontaspfilialtodos_log (Estacao, Filial) VALUES "
                "(:pE, :pF)",
                {{"pE", estacao}, {"pF", r.filial}});
    t.commit();
  });
  const ConsultaFiliais q = SqlContasPFilial(f, hoje);
  db::ConnectParams local = c.params();
  local.connectTimeoutSeconds = 10;
  // Declared after `q` and `local`, which the workers hold by reference. If an exception leaves
  // this function, the futures are destroyed first, and those from `std::async` wait for their
  // threads, so the references stay valid.
  std::vector<std::future<bool>> trabalhos;
  for (const auto &r : ramos)
    trabalhos.push_back(
        std::async(std::launch::async, [&r, &local, &q, &estacao, &aoFalhar] {
          bool ok = true;
          // Any failure becomes a false answer for this branch alone, and the others go on.
          try {
            copiaRamo(r, local, q, estacao);
          } catch (...) {
            ok = false;
          }
          // Kept apart from the copy, so that a failed copy is still logged, with "N".
          try {
            db::Connection l;
            l.connect(local);
            db::RepeteNoImpasse([&] {
              l.execute(
                  "UPDATE tcontaspfilialtodos_log SET Status = :pS WHERE "
                  "Estacao = :pE AND Filial = :pF",
                  {{"pS", ok ? "S" : "N"}, {"pE", estacao}, {"pF", r.filial}});
            });
          } catch (...) {
            // The status is also the future's answer; the wait ends either way.
          }
          if (!ok && aoFalhar)
            aoFalhar(r.nome);
          return ok;
        }));
  ResultadoReuniao res;
  // Waits for the branches in their given order, so `falhas` keeps it whichever ends first. The 50
  // ms steps let `espera` run while a branch is slow.
  for (std::size_t i = 0; i < trabalhos.size(); ++i) {
    while (trabalhos[i].wait_for(std::chrono::milliseconds(50)) !=
           std::future_status::ready)
      if (espera)
        espera();
    if (!trabalhos[i].get())
      res.falhas.push_back(ramos[i].nome);
  }
  // Taken once, after the last branch, so every log row of this run carries the same moment.
  res.quando = agora();
  db::RepeteNoImpasse([&] {
    db::Transaction t(c);
    c.execute(
        "UPDATE tcontaspfilialtodos_log SET Data = :pD, Hora = :pH WHERE "
        "Estacao = :pE",
        {{"pD", res.quando.date}, {"pH", res.quando.time}, {"pE", estacao}});
    // Delete and insert share one transaction, so the old rows go only if the new ones come. A
    // branch that failed before its copy was committed adds none, and its former rows go too.
    c.execute("DELETE FROM tcontaspfilialtodos WHERE Estacao = :pE",
              {{"pE", estacao}});
    // `SELECT *` matches columns by position: the two tables need the same columns in the same
    // order.
    c.execute("INSERT INTO tcontaspfilialtodos SELECT * FROM "
              "tcontaspfilialtodos_temp WHERE Estacao = :pE",
              {{"pE", estacao}});
    c.execute("DELETE FROM tcontaspfilialtodos_temp WHERE Estacao = :pE",
              {{"pE", estacao}});
    t.commit();
  });
  return res;
}

} // namespace pagar
