/*
 * Turns the before and after state of a hand change into one log row: callers collect column and
 * value pairs with ValoresDaLinha, and RegistraHistorico flattens both lists to text and inserts
 * them.
 */
#include "finance/ponto/Historico.h"

#include "platform/rtl/text.h"

namespace ponto {

void ExigeMotivo(const Autoria& a) {
  // One byte above the space is enough; the unsigned cast makes accented UTF-8 letters count too,
  // while spaces, tabs and line breaks alone are refused.
  for (char ch : a.motivo)
    if (static_cast<unsigned char>(ch) > ' ') return;
  throw MotivoObrigatorio();
}

std::string TextoValores(const Valores& v) {
  std::string t;
  for (const auto& [k, val] : v) {
    if (!t.empty()) t += ';';
    t += k + "=" + val;
  }
  return t;
}

Valores ValoresDaLinha(const db::Row& r, const std::vector<std::string>& colunas) {
  Valores v;
  for (const auto& c : colunas) v.emplace_back(c, r[c].asString());
  return v;
}

void RegistraHistorico(db::Connection& c, const EntradaHistorico& e, const Autoria& a) {
  ExigeMotivo(a);
  db::Params p{{"pT", e.tabela}, {"pR", e.registro}, {"pF", e.funcionario}, {"pA", e.acao},
               {"pU", a.usuario}, {"pDH", a.quando}, {"pM", a.motivo},
               {"pAnt", TextoValores(e.anterior)}, {"pNovo", TextoValores(e.novo)}};
  // A null date is stored as SQL NULL.
  p.set("pD", e.dia.isNull() ? db::Param(nullptr) : db::Param(e.dia));
  c.execute("INSERT INTO tpontohistorico (Tabela, Registro, Funcionario, Dia, Acao, Usuario, DataHora, Motivo, "
            "Anterior, Novo) VALUES (:pT, :pR, :pF, :pD, :pA, :pU, :pDH, :pM, :pAnt, :pNovo)",
            p);
}

}  // namespace ponto
