/*
 * Merges payables of one supplier into new instalments and can take the merge back.
 * PreparaUnificacao reads the listed rows without locking and gives the dialog its figures;
 * TotalUnificacao and ParcelasUnificacao turn those into dated amounts, which come back to Unifica
 * as a Unificacao. Payables and credits travel between the steps as comma-joined numbers, the same
 * form the log row stores and DesfazUnificacao splits again. Both writing functions do their
 * checks before their first write and commit last.
 */
#include "finance/payables/Unificacao.h"

#include <sstream>

#include "lib/Numeracao.h"

namespace pagar {

using rtl::Decimal;

namespace {

// Empty items are dropped, so an empty list gives no items and "000001,,000002" gives two. Nothing
// is trimmed: a space after a comma would stay in the number and the lookup would miss it.
std::vector<std::string> separa(const std::string& lista) {
  std::vector<std::string> r;
  std::stringstream s(lista);
  std::string item;
  while (std::getline(s, item, ','))
    if (!item.empty()) r.push_back(item);
  return r;
}
std::string junta(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& s : v) r += (r.empty() ? "" : ",") + s;
  return r;
}
// Pads to two digits: 3 gives "03", 12 stays "12", and 100 keeps its three digits.
std::string duasCasas(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }
// The undo recognises a credit's note by comparing this exact text, so changing the wording would
// leave the notes already stored in place.
std::string notaCredito(const std::string& resultante) {
  return "[Quitado via unificação documento(s) CPU " + resultante + "]";
}

}  // namespace

PreparoUnificacao PreparaUnificacao(db::Connection& c, const std::vector<std::int64_t>& listados,
                                    const std::string& condicaoCredito, const db::Params& paramsCredito) {
  PreparoUnificacao p;
  // Only a list of exactly one is refused here. An empty list goes on and is refused below,
  // because its sum is not above 0.
  if (listados.size() == 1) {
    p.recusa = "Não é permitido unificar um unico registro.";
    return p;
  }
  std::vector<std::string> numeros;
  bool outroFornecedor = false, resultado = false;
  for (const auto k : listados) {
    const auto r = c.query("SELECT Numero, Fornecedor, Total, Unificado FROM tcontasp WHERE Controle = :pC",
                           {{"pC", k}});
    // A listed row deleted meanwhile is skipped. The supplier comes from the first row found, not
    // from the first key listed.
    if (r.empty()) continue;
    if (numeros.empty()) p.fornecedor = r[0]["Fornecedor"].asInt();
    else if (r[0]["Fornecedor"].asInt() != p.fornecedor) outroFornecedor = true;
    if (r[0]["Unificado"].asString() == "R") resultado = true;
    p.valor += r[0]["Total"].asDecimal();
    numeros.push_back(r[0]["Numero"].asString());
  }
  // The first failing test gives the message, so a list with no positive total reports that even
  // if its suppliers differ as well. A refusal returns before the joined numbers and the credits
  // are filled in.
  if (!p.valor.isPositive()) p.recusa = "O Total de toda a lista não é maior que 0.";
  else if (outroFornecedor) p.recusa = "Não é permitido unificar contas de diferentes fornecedores.";
  else if (resultado) p.recusa = "Não é permitido unificar contas resultante de unificação ja realizada anteriomente.";
  if (!p.recusa.empty()) return p;
  p.unificada = junta(numeros);
  // The caller's values are copied because the supplier has to be bound beside those of the period
  // condition.
  db::Params pc = paramsCredito;
  pc.set("pF", p.fornecedor);
  std::vector<std::string> creditos;
  for (const auto& l : c.query("SELECT Numero, Total FROM tcreditor WHERE Fornecedor = :pF AND Quitacao IS NULL" +
                                   condicaoCredito + " ORDER BY Controle",
                               pc)) {
    p.credito += l["Total"].asDecimal();
    creditos.push_back(l["Numero"].asString());
  }
  p.creditos = junta(creditos);
  return p;
}

// For example 300,00 with discount 10,00, credit 50,00 and addition 5,00 gives 245,00. Nothing
// stops the result from going below zero.
Decimal TotalUnificacao(Decimal valor, Decimal desconto, Decimal credito, Decimal acrescimo) {
  return valor - desconto - credito + acrescimo;
}

std::vector<ParcelaUnificacao> ParcelasUnificacao(Decimal total, int n, const rtl::Date& data, int diasPV, int diasDV) {
  std::vector<ParcelaUnificacao> r;
  // A count below 1 gives no instalments, which Unifica then refuses.
  if (n < 1) return r;
  const auto valores = total.instalments(n, 2);
  // With 100,00 in 3 instalments from 2026-03-01, diasPV 10 and diasDV 30, the due dates are
  // 03-11, 04-10 and 05-10 and the values 33,33, 33,33 and 33,34.
  for (int i = 0; i < n; ++i) r.push_back({data.addDays(diasPV + static_cast<std::int64_t>(i) * diasDV), valores[i]});
  return r;
}

ResultadoUnificacao Unifica(db::Connection& c, const Unificacao& u) {
  ResultadoUnificacao res;
  const auto fontes = separa(u.unificada);
  const auto creditos = separa(u.creditos);
  if (u.parcelas.empty()) {
    res.recusa = "A Quantidade de parcelas tem que ser maior que 0.";
    return res;
  }
  db::Transaction t(c);
  // The sources and credits under lock, checked again: another workstation may have
  // unified, settled or used them since the list was read.
  for (const auto& n : fontes) {
    // FOR UPDATE holds the row until the transaction ends, so what is checked here still holds
    // when the row is marked further down.
    const auto r = c.query("SELECT Fornecedor, Quitacao, Baixada, Unificado FROM tcontasp WHERE Documento = 'CP' AND "
                           "Numero = :pN FOR UPDATE",
                           {{"pN", n}});
    if (r.empty() || r[0]["Fornecedor"].asInt() != u.fornecedor) {
      res.recusa = "A conta a pagar " + n + " não existe mais ou mudou de fornecedor, a unificação não foi realizada.";
      return res;
    }
    // Either marker refuses: "U" is a source already merged, "R" the result of another
    // unification.
    if (!r[0]["Unificado"].isNull()) {
      res.recusa = "A conta a pagar " + n + " ja foi unificada por outro usuario, a unificação não foi realizada.";
      return res;
    }
    if (!r[0]["Quitacao"].isNull() || !r[0]["Baixada"].isNull()) {
      res.recusa = "A conta a pagar " + n +
                   " ja consta como quitada ou baixada e não pode ser unificada, ela seria paga duas vezes.";
      return res;
    }
  }
  // The histories are read under the same lock and kept, so the note is later appended to the text
  // that was current.
  std::vector<std::pair<std::string, std::string>> historicos;
  for (const auto& n : creditos) {
    const auto r = c.query("SELECT Quitacao, Historico FROM tcreditor WHERE Numero = :pN AND Fornecedor = :pF FOR UPDATE",
                           {{"pN", n}, {"pF", u.fornecedor}});
    // A number that does not exist, one belonging to another supplier and a settled credit all get
    // the same refusal.
    if (r.empty() || !r[0]["Quitacao"].isNull()) {
      res.recusa = "O credito " + n + " do fornecedor não esta mais em aberto, a unificação não foi realizada.";
      return res;
    }
    historicos.emplace_back(n, r[0]["Historico"].asString());
  }
  std::vector<std::string> resultante;
  const std::string qtd = duasCasas(static_cast<int>(u.parcelas.size()));
  for (std::size_t i = 0; i < u.parcelas.size(); ++i) {
    // Each result carries two numbers: its own among the "CP" documents, and an origin number in
    // the "CPU" sequence. The origin numbers are the ones listed in the log and the notes, and the
    // undo finds the results by them.
    const std::string num = lib::RetornaNumeroSequencial(c, "tcontasp", "Documento", "CP");
    const std::string origem = lib::RetornaNumeroSequencial(c, "tcontasp", "DocOrigem", "CPU");
    // Leaves by exception before the commit, so no result is stored without both of its numbers.
    if (num.empty() || origem.empty()) throw db::Error("numeração indisponível");
    // Valor and Total both start as the instalment's amount, and the "R" keeps the result from
    // being unified again.
    c.execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, DocOrigem, NumOrigem, TipoConta, "
              "NumParcela, QtdParcela, Valor, Total, Historico, Unificado) VALUES (:pF, 'CP', :pN, :pE, :pV, 'CPU', :pO, "
              ":pT, :pP, :pQ, :pValor, :pValor, :pH, 'R')",
              {{"pF", u.fornecedor},
               {"pN", num},
               {"pE", u.data},
               {"pV", u.parcelas[i].vencimento},
               {"pO", origem},
               {"pT", u.tipoPagamento},
               {"pP", duasCasas(static_cast<int>(i + 1))},
               {"pQ", qtd},
               {"pValor", u.parcelas[i].valor.sql()},
               {"pH", u.historico.substr(0, 255)}});
    resultante.push_back(origem);
  }
  res.resultante = junta(resultante);
  for (const auto& n : fontes)
    c.execute("UPDATE tcontasp SET Unificado = 'U' WHERE Documento = 'CP' AND Numero = :pN", {{"pN", n}});
  // The note is appended, so the undo gives each credit back the history it had.
  const std::string nota = notaCredito(res.resultante);
  // A credit without history gets the note alone; otherwise one space separates the two, and the
  // undo removes that space with the note.
  for (const auto& [n, h] : historicos)
    c.execute("UPDATE tcreditor SET Quitacao = :pQ, Historico = :pH WHERE Numero = :pN AND Fornecedor = :pF",
              {{"pQ", u.data}, {"pH", (h.empty() ? nota : h + " " + nota).substr(0, 255)}, {"pN", n},
               {"pF", u.fornecedor}});
  c.execute("INSERT INTO tcontaspunificada (Resultante, Unificada, Data, CredRecForn) VALUES (:pR, :pU, :pD, :pC)",
            {{"pR", res.resultante}, {"pU", u.unificada}, {"pD", u.data},
             {"pC", u.creditos.empty() ? db::Param(nullptr) : db::Param(u.creditos)}});
  t.commit();
  return res;
}

// Returns an empty string on success and the reason otherwise. Any one of the results may be
// selected, since the log row leads to the others.
std::string DesfazUnificacao(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto sel = c.query("SELECT DocOrigem, NumOrigem FROM tcontasp WHERE Controle = :pC", {{"pC", controle}});
  if (sel.empty() || sel[0]["DocOrigem"].asString() != "CPU")
    return "O Registro selecionado não é uma conta a pagar resultante de unificação.";
  const std::string origem = sel[0]["NumOrigem"].asString();
  std::optional<db::Row> log;
  // FIND_IN_SET matches a whole item of the comma list, so 000012 is found in "000011,000012" but
  // not inside a longer number. The row with the lowest Controle is used.
  for (const auto& l : c.query("SELECT Controle, Resultante, Unificada, CredRecForn FROM tcontaspunificada WHERE "
                               "FIND_IN_SET(:pO, Resultante) > 0 ORDER BY Controle FOR UPDATE",
                               {{"pO", origem}})) {
    log = l;
    break;
  }
  if (!log) return "Não foi encontrada nenhuma associação em tcontaspunificada.";
  const auto resultados = separa((*log)["Resultante"].asString());
  for (const auto& o : resultados) {
    // The results are locked and checked before anything is written, so one settled instalment
    // blocks the undo of the whole group. A result that no longer exists does not block it.
    const auto r = c.query("SELECT Quitacao, Baixada FROM tcontasp WHERE DocOrigem = 'CPU' AND NumOrigem = :pO FOR UPDATE",
                           {{"pO", o}});
    if (!r.empty() && (!r[0]["Quitacao"].isNull() || !r[0]["Baixada"].isNull()))
      return "Não é permitido desfazer esta unificação, a conta a pagar resultante " + o +
             " ja consta como quitada ou baixada.";
  }
  // The condition on "U" leaves alone a source whose marker has changed since.
  for (const auto& n : separa((*log)["Unificada"].asString()))
    c.execute("UPDATE tcontasp SET Unificado = NULL WHERE Documento = 'CP' AND Numero = :pN AND Unificado = 'U'",
              {{"pN", n}});
  const std::string nota = notaCredito((*log)["Resultante"].asString());
  for (const auto& n : separa((*log)["CredRecForn"].asString())) {
    const auto r = c.query("SELECT Historico FROM tcreditor WHERE Numero = :pN FOR UPDATE", {{"pN", n}});
    if (r.empty()) continue;
    std::string h = r[0]["Historico"].asString();
    // The note is cut only when it ends the history; if text was added after it, the history stays
    // as it is. "Devolução" plus a space and the note becomes "Devolução" again.
    if (h.size() >= nota.size() && h.compare(h.size() - nota.size(), nota.size(), nota) == 0) {
      h.erase(h.size() - nota.size());
      if (!h.empty() && h.back() == ' ') h.pop_back();
    }
    c.execute("UPDATE tcreditor SET Quitacao = NULL, Historico = :pH WHERE Numero = :pN",
              {{"pH", h.empty() ? db::Param(nullptr) : db::Param(h)}, {"pN", n}});
  }
  for (const auto& o : resultados)
    c.execute("DELETE FROM tcontasp WHERE DocOrigem = 'CPU' AND NumOrigem = :pO", {{"pO", o}});
  // The log row goes last, in the same transaction, after its lists have served to find the other
  // rows.
  c.execute("DELETE FROM tcontaspunificada WHERE Controle = :pC", {{"pC", (*log)["Controle"].asInt()}});
  t.commit();
  return {};
}

}  // namespace pagar
