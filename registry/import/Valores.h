#pragma once
// What every import shares: the run over the source table in one transaction, an empty
// text or a missing date written as NULL, one row's insert or update (or insert unless the
// source's duplicate rule finds the row), and the export workers it starts afterwards.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/FilaExportacao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "registry/import/Tabela.h"

namespace importacao {

inline db::Param TextoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
inline db::Param DataOuNula(const std::optional<rtl::Date>& d) { return d ? db::Param(*d) : db::Param(nullptr); }

// A customer's person type from the document written: "F" for a CPF, "J" for a CNPJ.
inline db::Param PessoaDe(const std::string& doc) {
  return doc.size() == 11 ? db::Param(std::string("F")) : doc.size() == 14 ? db::Param(std::string("J")) : db::Param(nullptr);
}

// A phone's digits when there are exactly `n` of them (10 a landline, 11 a mobile).
inline db::Param FoneDeDigitos(const std::string& v, std::size_t n) {
  const std::string d = lib::ExtraiNumeros(v);
  return d.size() == n ? db::Param(d) : db::Param(nullptr);
}

// A postal code without mask, its first 8 characters.
inline db::Param CepOuNulo(const std::string& v) { return TextoOuNulo(lib::RemoveMascara(v).substr(0, 8)); }

// The customers' duplicate rule by name or document (InsereSeAusente): a customer of that
// name, or of that document when it is not empty.
inline const char* const kExisteNomeOuDocumento = "Nome = :eNome OR (:eDoc <> '' AND CpfCnpj = :eDoc)";
inline db::Params ParametrosNomeOuDocumento(const std::string& nome, const std::string& doc) {
  return {{"eNome", nome}, {"eDoc", doc}};
}

inline void AcrescentaTarefas(std::vector<std::string>& tarefas, const std::vector<std::string>& novas) {
  for (const auto& t : novas) {
    bool ja = false;
    for (const auto& x : tarefas) ja = ja || x == t;
    if (!ja) tarefas.push_back(t);
  }
}

// One row's write, a single statement that the server takes back whole when it fails: the
// failure is said with `acao` ("inserir cadastro de cliente") and the run goes on with the
// next row. A deadlock has undone the whole run on the server, so it ends the run. True
// when the statement ran.
inline bool GravaLinha(const std::string& acao, const std::function<void()>& grava) {
  try {
    grava();
    return true;
  } catch (const db::Error& e) {
    if (db::VitimaDeImpasse(e)) throw;
    ui::showError(acao, e.what());
    return false;
  }
}

// The columns a source fills for one row, in the order written; the names are the code's
// own, never the source's.
using Colunas = std::vector<std::pair<const char*, db::Param>>;

// Inserts the row into `tabela`; with `atualiza`, a row of the same key is updated instead,
// the columns not named keeping their values. Answers the key of an inserted row.
inline std::uint64_t GravaColunas(db::Connection& c, const char* tabela, const Colunas& colunas, bool atualiza) {
  std::string nomes, valores, troca;
  db::Params p;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    const std::string n = colunas[i].first, par = "p" + std::to_string(i);
    nomes += (i ? ", " : "") + n;
    valores += (i ? ", :" : ":") + par;
    troca += (i ? ", " : "") + n + " = VALUES(" + n + ")";
    p.set(par, colunas[i].second);
  }
  std::string sql = std::string("INSERT INTO ") + tabela + " (" + nomes + ") VALUES (" + valores + ")";
  if (atualiza) sql += " ON DUPLICATE KEY UPDATE " + troca;
  return c.execute(sql, p).lastInsertId;
}

// Inserts the row into `tabela` unless a row already there meets `existe` (a condition on
// the table's own columns, its parameters named "e..." in `p`): the source's duplicate
// rule, then the insert. Answers the key of the inserted row; none when the rule found one.
inline std::optional<std::uint64_t> InsereSeAusente(db::Connection& c, const char* tabela, const Colunas& colunas,
                                                    const std::string& existe, const db::Params& p) {
  if (!c.query(std::string("SELECT 1 FROM ") + tabela + " WHERE " + existe + " LIMIT 1", p).empty()) return std::nullopt;
  return GravaColunas(c, tabela, colunas, false);
}

// How many of `codigos` are already keys (Controle) of `tabela`: the rows an import by
// code overwrites, each once. One query per 500 codes.
inline int ContaExistentes(db::Connection& c, const char* tabela, std::vector<std::int64_t> codigos) {
  std::sort(codigos.begin(), codigos.end());
  codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
  int n = 0;
  for (std::size_t inicio = 0; inicio < codigos.size(); inicio += 500) {
    db::Params p;
    std::string lista;
    for (std::size_t i = inicio; i < codigos.size() && i < inicio + 500; ++i) {
      const std::string nome = "pC" + std::to_string(i - inicio);
      p.set(nome, codigos[i]);
      lista += (lista.empty() ? ":" : ", :") + nome;
    }
    n += static_cast<int>(
        c.query(std::string("SELECT COUNT(*) AS n FROM ") + tabela + " WHERE Controle IN (" + lista + ")", p)[0]["n"].asInt());
  }
  return n;
}

// The whole positive number of field `campo` (blanks around allowed): a source's code.
// Anything else is refused naming the field.
inline std::int64_t CodigoDe(const Tabela& t, const std::vector<std::string>& reg, const char* campo) {
  const std::string v = rtl::Trim(t.texto(reg, campo));
  const std::int64_t n = rtl::StrToInt64Def(v, 0);
  if (n <= 0) throw db::Error("'" + v + "' não é um código válido no campo " + campo + ".");
  return n;
}

// A number of the source: a number field's text has a "." decimal point ("1234.50"); a
// text field's is read whatever the workstation's locale, Brazilian when it has a ","
// ("1.234,50"), else with a "." decimal point. Empty is none; anything else that is not
// a number is refused naming the field.
inline std::optional<rtl::Decimal> NumeroDe(const Tabela& t, const std::vector<std::string>& reg, const char* campo) {
  const std::string v = t.texto(reg, campo);
  if (v.empty()) return std::nullopt;
  bool texto = true;
  for (const auto& f : t.campos)
    if (f.nome == campo) texto = f.tipo == 'C';
  const auto d = texto ? rtl::Decimal::parseIni(v) : rtl::Decimal::parsePlain(v);
  if (!d) throw db::Error("'" + v + "' não é um número válido no campo " + campo + ".");
  return d;
}
inline db::Param NumeroOuNulo(const Tabela& t, const std::vector<std::string>& reg, const char* campo) {
  const auto d = NumeroDe(t, reg, campo);
  return d ? db::Param(d->sql()) : db::Param(nullptr);
}

// The frame of one run: in one transaction, each record of `t` in order, with the progress
// told its position and the value of `campoNome`; committed when every record is done, all
// rolled back when `linha` throws. `conclui` runs after the last record, before the commit.
inline void PercorreTabela(db::Connection& c, const Tabela& t, const char* campoNome,
                           const std::function<void(int, int, const std::string&)>& progresso,
                           const std::function<void(const std::vector<std::string>&, const std::string&)>& linha,
                           const std::function<void()>& conclui = {}) {
  const int total = static_cast<int>(t.registros.size());
  db::Transaction tr(c);
  int n = 0;
  for (const auto& reg : t.registros) {
    const std::string nome = t.texto(reg, campoNome);
    if (progresso) progresso(++n, total, nome);
    linha(reg, nome);
  }
  if (conclui) conclui();
  tr.commit();
}

}  // namespace importacao
