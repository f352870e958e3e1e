/*
 * Turns the filter choices into one SELECT, a readable subtitle and a row colour. Table and column
 * names come from the definition and are joined in as text, while the filter's text and dates are
 * bound. SqlRegistro and SubtituloRegistro interpret the same codes separately, so a changed code
 * must be changed in both.
 */
#include "sales/credits/ListaRegistro.h"

#include <algorithm>

#include "lib/text_helpers.h"
#include "platform/rtl/format.h"

namespace creditos {

const char* const kItensPeriodo[3] = {"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"};

vendas::ConsultaSql SqlRegistro(const DefinicaoLista& d, const FiltroRegistro& f, const rtl::Date& hoje) {
  const std::string t = d.tabela + ".";
  // The status names the register's own column: the joined tables may have one too.
  std::string clausula;
  // Status 2 matches neither test and leaves the clause empty.
  if (f.status == 0) clausula = " AND " + t + "Quitacao IS NULL";
  if (f.status == 1) clausula = " AND " + t + "Quitacao IS NOT NULL";
  vendas::ConsultaSql q;
  q.sql = d.selecao + " WHERE ";
  // An out-of-range column is pulled to the nearest valid one, so the index below stays inside the
  // list.
  const int campo = std::clamp(f.campo, 0, static_cast<int>(d.colunasBusca.size()));
  if (campo == 0) {
    std::string ou;
    // The outer parentheses make the period, added later with AND, apply to every column and not
    // just the last OR branch.
    for (const auto& c : d.colunasBusca) ou += (ou.empty() ? "(" : " OR ") + std::string("(") + c + " LIKE :pT" + clausula + ")";
    q.sql += ou + ")";
  } else {
    q.sql += d.colunasBusca[campo - 1] + " LIKE :pT" + clausula;
  }
  q.params.set("pT", lib::PadraoContem(f.texto));
  const std::string col = t + (f.data == 0 ? "Emissao" : "Vencimento");
  if (f.periodo == 0) {
    q.sql += " AND " + col + " >= :pDI";
    q.params.set("pDI", vendas::InicioPeriodoCaixa(f.dia, hoje));
  } else if (f.periodo == 1) {
    q.sql += " AND " + col + " >= :pDI AND " + col + " <= :pDF";
    q.params.set("pDI", f.inicio);
    q.params.set("pDF", f.fim);
  }
  // Issue dates run newest first, due dates earliest first; the tie-break column orders rows of
  // the same day.
  q.sql += f.data == 0 ? " ORDER BY " + t + "Emissao DESC, " + t + d.desempate
                       : " ORDER BY " + t + "Vencimento, " + t + d.desempate;
  return q;
}

std::string SubtituloRegistro(const FiltroRegistro& f) {
  const int p = std::clamp(f.periodo, 0, 2);
  std::string s = std::string("Periodo: ") + kItensPeriodo[p];
  if (p == 0) s += " " + f.dia;
  if (p == 1)
    s += " de " + rtl::FormatDateTime(rtl::kShortDateFormat, f.inicio) + " a " +
         rtl::FormatDateTime(rtl::kShortDateFormat, f.fim);
  s += f.data == 0 ? " por data de Lancamento" : " por data de Vencimento";
  if (f.status == 0) s += " com Quitação em Aberto";
  if (f.status == 1) s += " com Quitação Recebida";
  if (f.status == 2) s += " sendo todas Recebidas e em Aberto";
  if (!f.texto.empty()) s += " Texto digitado: " + f.texto;
  return s;
}

std::optional<Cor> CorRegistro(const db::Row& l, const rtl::Date& hoje) {
  // Settled rows and rows without a due date get no colour.
  if (!l["Quitacao"].isNull() || l["Vencimento"].isNull()) return std::nullopt;
  const rtl::Date v = l["Vencimento"].asDate();
  if (v < hoje) return Cor{0xFF, 0xA0, 0x7A};
  if (v == hoje) return Cor{0xFF, 0xFF, 0x99};
  return std::nullopt;
}

}  // namespace creditos
