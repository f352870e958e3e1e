#pragma once
// What every import shares: the run over the source table in one transaction, an empty
// text or a missing date written as NULL, one row's insert or update, and the export
// workers it starts afterwards.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/FilaExportacao.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"
#include "registry/import/Tabela.h"

namespace importacao {

inline db::Param TextoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
inline db::Param DataOuNula(const std::optional<rtl::Date>& d) { return d ? db::Param(*d) : db::Param(nullptr); }

// A customer's person type from the document written: "F" for a CPF, "J" for a CNPJ.
inline db::Param PessoaDe(const std::string& doc) {
  return doc.size() == 11 ? db::Param(std::string("F")) : doc.size() == 14 ? db::Param(std::string("J")) : db::Param(nullptr);
}

inline void AcrescentaTarefas(std::vector<std::string>& tarefas, const std::vector<std::string>& novas) {
  for (const auto& t : novas) {
    bool ja = false;
    for (const auto& x : tarefas) ja = ja || x == t;
    if (!ja) tarefas.push_back(t);
  }
}

inline void Enfileira(db::Connection& c, const char* tabela, std::int64_t controle, std::vector<std::string>& tarefas) {
  const std::string tarefa = lib::EnfileiraNuvem(c, tabela, std::to_string(controle), "I");
  if (tarefa.empty()) throw db::Error("O registro não pôde ser enviado para a fila da nuvem.");
  AcrescentaTarefas(tarefas, {tarefa});
}

// One row's write under a savepoint: a failure takes back only that row and is said with
// `acao` ("inserir cadastro de cliente"); true when written.
inline bool GravaLinha(db::Connection& c, const std::string& acao, const std::function<void()>& grava) {
  c.execute("SAVEPOINT linha");
  try {
    grava();
    return true;
  } catch (const db::Error& e) {
    c.execute("ROLLBACK TO SAVEPOINT linha");
    ui::showMessage("Ação: Tentativa de " + acao + ".\r\rErro: " + std::string(e.what()) +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error, "Mensagem do sistema");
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

// How many of `codigos` are already keys (Controle) of `tabela`: the rows an import by
// code overwrites.
inline int ContaExistentes(db::Connection& c, const char* tabela, const std::vector<std::int64_t>& codigos) {
  int n = 0;
  const std::string sql = std::string("SELECT 1 FROM ") + tabela + " WHERE Controle = :pC";
  for (const auto codigo : codigos) n += c.query(sql, {{"pC", codigo}}).empty() ? 0 : 1;
  return n;
}

// A number of the source: a number field's text has a "." decimal point ("1234.50"); a
// text field's is read whatever the workstation's locale, Brazilian when it has a ","
// ("1.234,50"), else with a "." decimal point. Empty is none; anything else that is not
// a number is refused naming the field.
inline db::Param NumeroOuNulo(const Tabela& t, const std::vector<std::string>& reg, const char* campo) {
  const std::string v = t.texto(reg, campo);
  if (v.empty()) return db::Param(nullptr);
  bool texto = true;
  for (const auto& f : t.campos)
    if (f.nome == campo) texto = f.tipo == 'C';
  const auto d = texto ? rtl::Decimal::parseIni(v) : rtl::Decimal::parsePlain(v);
  if (!d) throw db::Error("'" + v + "' não é um número válido no campo " + campo + ".");
  return db::Param(d->sql());
}

// The frame of one run: in one transaction, each record of `t` in order, with the progress
// told its position and the value of `campoNome`; committed when every record is done, all
// rolled back when `linha` throws.
inline void PercorreTabela(db::Connection& c, const Tabela& t, const char* campoNome,
                           const std::function<void(int, int, const std::string&)>& progresso,
                           const std::function<void(const std::vector<std::string>&, const std::string&)>& linha) {
  const int total = static_cast<int>(t.registros.size());
  db::Transaction tr(c);
  int n = 0;
  for (const auto& reg : t.registros) {
    const std::string nome = t.texto(reg, campoNome);
    if (progresso) progresso(++n, total, nome);
    linha(reg, nome);
  }
  tr.commit();
}

}  // namespace importacao
