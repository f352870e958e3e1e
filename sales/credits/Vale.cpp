/*
 * Saves, deletes and splits employee vouchers, keeping their cash entries, numbers and mix-up
 * settlement in step. GravaVale checks the typed fields, locks or numbers the voucher, replaces
 * its cash entry and ends by handing its settlement to QuitaInversaoVale. It joins a transaction
 * already open on the connection, while ExcluiVale and DivideVale open their own. A refusal is
 * returned before the commit, which is what leaves a locally opened transaction unfinished; a
 * number that cannot be drawn throws db::Error instead. Cash entries are tied to a voucher by 'VL'
 * and its number, not by its key.
 */
#include "sales/credits/Vale.h"

#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "sales/LancamentoCaixa.h"

namespace creditos {

// The `extern` declaration in the header gives this constant external linkage; without it a
// namespace-level const would be private to this unit and other users would not link.
const char* const kCicloFechado =
    "Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado, o vale não foi gravado.";

namespace {

// Binds empty text as NULL, so the optional columns never hold an empty string written from here.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// `campo` is the tvale column that holds the kind `doc`: "VL" numbers are counted on Documento,
// "VLA" ones on DocOrigem. An empty answer throws, so no voucher is written without its number.
std::string numero(db::Connection& c, const char* campo, const char* doc) {
  const std::string n = lib::RetornaNumeroSequencial(c, "tvale", campo, doc);
  if (n.empty()) throw db::Error("numeração do vale indisponível");
  return n;
}

// The voucher's cash entries in a cycle that is not open (they are kept as they are).
db::Result lancamentosFechados(db::Connection& c, const std::string& numero) {
  // FOR UPDATE holds the rows found until the transaction ends, so callers run this inside one. An
  // empty result means no entry stands in the way of replacing or deleting.
  return c.query("SELECT tcaixa.Controle FROM tcaixa JOIN tcaixaabertfecham ON tcaixaabertfecham.Controle = "
                 "tcaixa.CaixaAbertFecham WHERE tcaixa.DocOrigem = 'VL' AND tcaixa.NumOrigem = :pN AND "
                 "tcaixaabertfecham.Status <> 'Aberto' FOR UPDATE",
                 {{"pN", numero}});
}

const char* kFechadoAltera =
    "O lançamento de caixa deste vale pertence a um ciclo do caixa ja fechado, portanto o total e a conta do caixa "
    "deste vale não podem ser alterados.";

}  // namespace

// Answers nothing when the origin exists. An unknown kind and a known kind with an unknown number
// get the same refusal.
std::optional<Recusa> VerificaOrigemVale(db::Connection& c, const std::string& doc, const std::string& num) {
  if (doc.empty()) return Recusa{"O Documento de Origem tem que ser preenchido.", "EditDocOrigem"};
  if (num.size() != 6) return Recusa{"O Numero de Origem tem que ser preenchido.", "EditNumOrigem"};
  // Table names cannot be bound as parameters, so they come from this fixed list and only the
  // number is bound.
  static const std::pair<const char*, const char*> tabelas[] = {{"BC", "tbalc"},      {"NC", "tvenda"},
                                                                 {"CPT", "tcompl"},    {"ORC", "torc"},
                                                                 {"INV", "tinversao"}, {"INV-E", "tinv"},
                                                                 {"CX", "tcaixa"}};
  for (const auto& [d, t] : tabelas)
    if (doc == d) {
      if (!c.query(std::string("SELECT 1 FROM ") + t + " WHERE Numero = :pN LIMIT 1", {{"pN", num}}).empty())
        return std::nullopt;
      break;
    }
  return Recusa{"Documento e ou Numero de origem não localizado.", "EditNumOrigem"};
}

void QuitaInversaoVale(db::Connection& c, const std::string& doc, const std::string& num,
                       const std::optional<rtl::Date>& data) {
  // Other kinds of origin have no settlement to update here and leave the call without effect.
  const char* t = doc == "INV" ? "tinversao" : doc == "INV-E" ? "tinv" : nullptr;
  if (!t || num.empty()) return;
  c.execute(std::string("UPDATE ") + t + " SET Quitacao = :pQ WHERE Numero = :pN",
            {{"pQ", data ? db::Param(*data) : db::Param(nullptr)}, {"pN", num}});
}

// The order of the checks decides which message the user sees first, and the field name in the
// refusal tells the screen where to go.
ResultadoVale GravaVale(db::Connection& c, const Vale& v, std::int64_t controle, const OpcoesVale& o) {
  ResultadoVale res;
  // Returns a copy of `res`, so a late refusal also carries the numbers already put in it.
  const auto recusa = [&](const std::string& m, const char* campo) {
    res.recusa = Recusa{m, campo};
    return res;
  };
  if (v.funcionario < 1) return recusa("O Funcionario tem que ser preenchido.", "DbFuncionario");
  if (v.descricao.empty()) return recusa("A Descrição tem que ser preenchida.", "EditDescricao");
  if (v.numParcela.size() != 2) return recusa("O Numero da Parcela tem que ser preenchido com 2 digitos.", "EditNumParcela");
  if (v.qtdParcela.size() != 2)
    return recusa("A Quantidade de parcelas tem que ser preenchido com 2 digitos.", "EditQtdParcela");
  // Text of two or more characters that does not parse gets its own message. Shorter text counts
  // as not filled: "5" is refused by the next check, while "5,00" passes.
  const auto total = rtl::Decimal::parseDisplay(v.totalDigitado);
  if (v.totalDigitado.size() >= 2 && !total)
    return recusa("'" + v.totalDigitado + "' não é um valor válido para o Total.", "EditTotal");
  // A voucher of nothing would post a debit of nothing: the amount is required.
  if (v.totalDigitado.size() < 2 || !total || !total->isPositive())
    return recusa("O Total tem que ser preenchido.", "EditTotal");
  // Stays empty inside a caller's transaction; ending that one, also after a refusal, is then the
  // caller's task.
  std::optional<db::Transaction> t;
  if (!c.inTransaction()) t.emplace(c);
  res.numOrigem = v.numOrigem;
  // A "VLA" origin has no document behind it: its number is drawn here unless six characters are
  // already given, and the origin check below is skipped.
  if (v.docOrigem == "VLA" && v.numOrigem.size() != 6) res.numOrigem = numero(c, "DocOrigem", "VLA");
  if (v.docOrigem != "VLA" && o.origemObrigatoria)
    if (auto r = VerificaOrigemVale(c, v.docOrigem, res.numOrigem)) {
      res.recusa = r;
      return res;
    }
  bool mantemCaixa = false;
  // Shared by the UPDATE and the INSERT; each branch adds the one parameter it has of its own,
  // `pC` or `pN`.
  db::Params p{{"pF", v.funcionario},
               {"pE", v.emissao},
               {"pDO", textoOuNulo(v.docOrigem)},
               {"pNO", textoOuNulo(res.numOrigem)},
               {"pCD", v.contaDebito > 0 ? db::Param(v.contaDebito) : db::Param(nullptr)},
               {"pD", textoOuNulo(v.descricao)},
               {"pNP", v.numParcela},
               {"pQP", v.qtdParcela},
               {"pT", total->sql()},
               {"pV", v.vencimento},
               {"pQ", v.quitacao ? db::Param(*v.quitacao) : db::Param(nullptr)},
               {"pH", textoOuNulo(v.historico)}};
  if (controle > 0) {
    // Locks the voucher first, so its number, amount and account cannot change between this
    // comparison and the UPDATE.
    const auto r = c.query("SELECT Numero, Total, ContaDebito FROM tvale WHERE Controle = :pC FOR UPDATE",
                           {{"pC", controle}});
    if (r.empty()) return recusa("O Registro que você selecionou não existe no banco de dados.", "");
    res.numero = r[0]["Numero"].asString();
    if (!lancamentosFechados(c, res.numero).empty()) {
      if (r[0]["Total"].asDecimal() != *total || r[0]["ContaDebito"].asInt() != v.contaDebito)
        return recusa(kFechadoAltera, "EditTotal");
      // The entry in the closed cycle stays, so the posting below must be skipped or the voucher
      // would be debited twice.
      mantemCaixa = true;
    } else if (!vendas::ExcluiLancamentosDocumento(c, "VL", res.numero)) {
      return recusa(kCicloFechado, "");
    }
    p.set("pC", controle);
    c.execute("UPDATE tvale SET Funcionario = :pF, Emissao = :pE, DocOrigem = :pDO, NumOrigem = :pNO, ContaDebito = "
              ":pCD, Descricao = :pD, NumParcela = :pNP, QtdParcela = :pQP, Total = :pT, Vencimento = :pV, Quitacao = "
              ":pQ, Historico = :pH WHERE Controle = :pC",
              p);
  } else {
    res.numero = numero(c, "Documento", "VL");
    p.set("pN", res.numero);
    c.execute("INSERT INTO tvale (Funcionario, Documento, Numero, Emissao, DocOrigem, NumOrigem, ContaDebito, "
              "Descricao, NumParcela, QtdParcela, Total, Vencimento, Quitacao, Historico) VALUES (:pF, 'VL', :pN, :pE, "
              ":pDO, :pNO, :pCD, :pD, :pNP, :pQP, :pT, :pV, :pQ, :pH)",
              p);
  }
  // A missing or inactive account posts nothing and is no refusal: the voucher is still saved.
  if (o.lancaCaixa && !mantemCaixa && v.contaDebito > 0) {
    const auto conta = c.query("SELECT Ativo FROM tcaixaconta WHERE Controle = :pC", {{"pC", v.contaDebito}});
    if (!conta.empty() && conta[0]["Ativo"].asString() != "N") {
      vendas::LancamentoDocumento l;
      l.conta = v.contaDebito;
      l.docOrigem = "VL";
      l.numOrigem = res.numero;
      l.data = v.emissao;
      l.hora = o.hora;
      l.debito = *total;
      if (o.comHistorico) {
        const auto f = c.query("SELECT Nome FROM tfunc WHERE Controle = :pF", {{"pF", v.funcionario}});
        if (!f.empty()) l.historico = f[0]["Nome"].asString();
      }
      // Zero means that no entry was made. The voucher is already written at this point, so the
      // return must come before the commit.
      if (vendas::LancaCaixaDocumento(c, l) == 0) {
        res.recusa = Recusa{kCicloFechado, ""};
        return res;
      }
    }
  }
  // Uses the number in `res`, and an open voucher passes no date, which sets the origin's Quitacao
  // back to NULL.
  QuitaInversaoVale(c, v.docOrigem, res.numOrigem, v.quitacao);
  if (t) t->commit();
  return res;
}

std::string ExcluiVale(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  // The number is read before the DELETE because the cash entries and the tnumero row need it.
  const auto r = c.query("SELECT Documento, Numero FROM tvale WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  if (r.empty()) return "O Registro que você selecionou não existe no banco de dados.";
  const std::string n = r[0]["Numero"].asString();
  if (!lancamentosFechados(c, n).empty())
    return "O lançamento de caixa deste vale pertence a um ciclo do caixa ja fechado, portanto este vale não pode ser "
           "excluido.";
  if (!vendas::ExcluiLancamentosDocumento(c, "VL", n)) return kCicloFechado;
  c.execute("DELETE FROM tvale WHERE Controle = :pC", {{"pC", controle}});
  // Only a "VL" voucher with a number gives it back.
  if (r[0]["Documento"].asString() == "VL" && !n.empty())
    c.execute("INSERT INTO tnumero (Documento, Numero) VALUES ('VL', :pN)", {{"pN", n}});
  t.commit();
  return {};
}

std::string DivideVale(db::Connection& c, std::int64_t controle, int n, const std::vector<std::int64_t>& funcionarios,
                       const rtl::Date& hoje, std::string* ultimo) {
  // Employees given means one part each, so their count must equal `n`: three parts for two
  // employees is refused.
  const bool divisao = !funcionarios.empty();
  if (n < 2 || n > 12 || (divisao && static_cast<int>(funcionarios.size()) != n))
    return "Quantidade de parcelas invalida.";
  db::Transaction t(c);
  const auto r = c.query("SELECT * FROM tvale WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  if (r.empty()) return "Este Lacamento de Vale foi excluido por outro usuario.";
  const auto& v = r[0];
  const std::string trava = v["Edit"].asString();
  if (trava == "A") return "Este Lacamento de Vale esta sendo alterado por outro usuario.";
  if (trava == "E") return "Este Lacamento de Vale esta sendo excluido por outro usuario.";
  if (!v["Quitacao"].isNull()) return "Este Lacamento de Vale ja consta como recebido.";
  for (const auto f : funcionarios)
    if (c.query("SELECT 1 FROM tfunc WHERE Controle = :pF", {{"pF", f}}).empty())
      return "Controle do funcionario não localizado no cadastro.";
  // The amount is split before the first write. For example, 100.00 in three gives 33.33, 33.33
  // and 33.34.
  std::vector<rtl::Decimal> partes;
  try {
    partes = v["Total"].asDecimal().instalments(n, 2);
  } catch (const rtl::TooManyInstalments& e) {
    return e.what();
  }
  const std::string qtd = lib::CompletaZeros2(std::to_string(n));
  // The first part reuses the existing row with its number and due date. `v` was read earlier, so
  // it still holds the old values for the inserts below.
  c.execute("UPDATE tvale SET Funcionario = :pF, NumParcela = '01', QtdParcela = :pQ, Total = :pT WHERE Controle = :pC",
            {{"pF", divisao ? funcionarios[0] : v["Funcionario"].asInt()},
             {"pQ", divisao ? "01" : qtd},
             {"pT", partes[0].sql()},
             {"pC", controle}});
  const std::string docOrigem = v["DocOrigem"].asString();
  for (int k = 1; k < n; ++k) {
    const std::string num = numero(c, "Documento", "VL");
    // Each further part of a "VLA" voucher draws an origin number of its own; other origins are
    // shared by the parts.
    const std::string numOrigem = docOrigem == "VLA" ? numero(c, "DocOrigem", "VLA") : v["NumOrigem"].asString();
    // Three instalments are numbered 01/03, 02/03 and 03/03, whereas parts for several employees
    // are each 01/01. With `hoje` on 15 March, part k = 1 falls due on 30 April.
    c.execute("INSERT INTO tvale (Funcionario, Documento, Numero, Emissao, DocOrigem, NumOrigem, Descricao, NumParcela, "
              "QtdParcela, Total, Vencimento, Quitacao, Historico) VALUES (:pF, :pDoc, :pN, :pE, :pDO, :pNO, :pD, :pNP, "
              ":pQP, :pT, :pV, NULL, :pH)",
              {{"pF", divisao ? funcionarios[k] : v["Funcionario"].asInt()},
               {"pDoc", v["Documento"].asString()},
               {"pN", num},
               {"pE", v["Emissao"].isNull() ? db::Param(nullptr) : db::Param(v["Emissao"].asDate())},
               {"pDO", v["DocOrigem"].isNull() ? db::Param(nullptr) : db::Param(docOrigem)},
               {"pNO", v["NumOrigem"].isNull() && docOrigem != "VLA" ? db::Param(nullptr) : db::Param(numOrigem)},
               {"pD", textoOuNulo(v["Descricao"].asString())},
               {"pNP", divisao ? "01" : lib::CompletaZeros2(std::to_string(k + 1))},
               {"pQP", divisao ? "01" : qtd},
               {"pT", partes[k].sql()},
               {"pV", divisao ? (v["Vencimento"].isNull() ? db::Param(nullptr) : db::Param(v["Vencimento"].asDate()))
                              : db::Param(lib::RetornaUltimoDiaMesSeguinte(k, hoje))},
               {"pH", textoOuNulo(v["Historico"].asString())}});
    // Set before the commit, so the value counts only when the answer is empty.
    if (ultimo) *ultimo = num;
  }
  t.commit();
  return {};
}

}  // namespace creditos
