#pragma once
// Cash-desk cycles for the tests of documents that book cash entries: a cycle closed and a
// new one opened through the program's own closing and opening, and the rows and stored
// totals of a cycle as text, to compare before and after an operation.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/db/db.h"
#include "sales/CicloCaixa.h"

namespace teste_caixa {

// Back to one cycle `ciclo`, open, with no entries nor stored totals.
inline void RecomecaCiclo(db::Connection& c, std::int64_t ciclo) {
  c.execute("DELETE FROM tcaixa");
  c.execute("DELETE FROM tcaixatotalizadores");
  c.execute("DELETE FROM tcaixaabertfecham WHERE Controle <> :pK", {{"pK", ciclo}});
  c.execute("UPDATE tcaixaabertfecham SET Status = 'Aberto', UsuarioFechamento = NULL, DataFechamento = NULL, "
            "HoraFechamento = NULL");
}

// The open cycle `ciclo` closed by user 1 at `quando`; throws with the refusal.
inline void FechaCiclo(db::Connection& c, std::int64_t ciclo, const rtl::DateTime& quando) {
  vendas::Fechamento f;
  f.ciclo = ciclo;
  f.usuario = 1;
  f.quando = quando;
  const auto r = vendas::FechaCaixa(c, f);
  if (!r.fechado) throw std::runtime_error("ciclo não fechado: " + r.recusa);
}

// A new cycle opened by user 1 at `quando`; throws with the refusal.
inline std::int64_t AbreCiclo(db::Connection& c, const rtl::DateTime& quando) {
  vendas::Abertura a;
  a.usuario = 1;
  a.quando = quando;
  const auto r = vendas::AbreCaixa(c, a);
  if (r.ciclo <= 0) throw std::runtime_error("ciclo não aberto: " + r.recusa);
  return r.ciclo;
}

// The cycle's entries (key, account, credit, debit, date, time, history) and its stored
// totals (account, credit, debit).
inline std::string RetratoDoCiclo(db::Connection& c, std::int64_t ciclo) {
  const db::Params k{{"pK", ciclo}};
  const auto texto = [&](const std::string& sql) {
    const auto r = c.query(sql, k);
    return r.empty() || r[0].at(0).isNull() ? std::string() : r[0].at(0).asString();
  };
  return texto("SELECT GROUP_CONCAT(CONCAT_WS('|', Controle, Conta, IFNULL(Credito, '-'), IFNULL(Debito, '-'), Data, "
               "Hora, IFNULL(Historico, '-')) ORDER BY Controle) FROM tcaixa WHERE CaixaAbertFecham = :pK") +
         " / " +
         texto("SELECT GROUP_CONCAT(CONCAT_WS('|', Conta, IFNULL(Credito, '-'), IFNULL(Debito, '-')) ORDER BY Conta) "
               "FROM tcaixatotalizadores WHERE CaixaAbertFecham = :pK");
}

// The credit and debit of the entries outside cycle `ciclo`, "credit|debit" in key order.
inline std::string EntradasForaDoCiclo(db::Connection& c, std::int64_t ciclo) {
  const auto r = c.query("SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(Credito, '-'), IFNULL(Debito, '-')) ORDER BY "
                         "Controle) FROM tcaixa WHERE CaixaAbertFecham <> :pK",
                         {{"pK", ciclo}});
  return r.empty() || r[0].at(0).isNull() ? std::string() : r[0].at(0).asString();
}

}  // namespace teste_caixa
