/*
 * Keeps the records that depend on a sale in step with it and answers questions about sales
 * periods and cash cycles. Callers pass an open connection and usually the sale's documento and
 * numero, and where both kinds of sale are handled "BC" selects the counter-sale tables. Fees,
 * margins and balances travel as decimal text and are computed by the database server, which keeps
 * binary rounding out of them. Where a function takes lancaFalha, true passes the exception on so
 * that the caller can undo its transaction, and false shows an error box instead. Some period and
 * status queries answer a neutral value on failure without a box.
 */
#include "lib/RotinasVenda.h"

#include <exception>
#include <optional>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/plain_number.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

// Runs one statement; a failure shows the box with `acao` and answers false.
bool executa(db::Connection& c, const char* acao, const std::string& sql, const db::Params& p,
             bool lancaFalha = false) {
  try {
    // Success means the statement ran; a DELETE or UPDATE that matched no row also answers true.
    c.execute(sql, p);
    return true;
  } catch (const std::exception& e) {
    // Rethrows the same exception without a box, leaving the message and the rollback to the
    // caller.
    if (lancaFalha) throw;
    ui::showError(acao, e.what());
    return false;
  }
}

// Table names cannot be bound as SQL parameters and are joined into the statement text, so they
// come from these fixed literals and not from the documento received.
struct Tabelas {
  const char* cabecalho;
  const char* itens;
};

// The tables of a kind: "BC" the counter sale, anything else the sale.
Tabelas tabelasDe(const std::string& documento) {
  if (documento == "BC") return {"tbalc", "titembalc"};
  return {"tvenda", "titemvenda"};
}

// The standard box with a detail line between the action and the error.
void erroItem(const std::string& acao, const std::string& produto, const std::string& erro) {
  ui::showMessage("Ação: Tentativa de " + acao + "\n\nItem: " + produto + "\n\nErro: " + erro + "\n\n" +
                      ui::kSupportSolution,
                  ui::Icon::Error);
}

// A transaction of its own unless the caller runs one.
struct TransacaoSeNenhuma {
  explicit TransacaoSeNenhuma(db::Connection& c) {
    // Starting a second transaction would interfere with the caller's, so t stays empty when one
    // is already running.
    if (!c.inTransaction()) t.emplace(c);
  }
  // Does nothing inside a caller's transaction: the changes then stand or fall with the caller's
  // own commit.
  void commit() {
    if (t) t->commit();
  }
  // Filled only when the transaction belongs to this object.
  std::optional<db::Transaction> t;
};

// The two parameters shared by most statements here; a statement that uses them must name its
// placeholders :pD and :pN.
const db::Params origem(const std::string& d, const std::string& n) { return {{"pD", d}, {"pN", n}}; }

}  // namespace

// Removes all cash entries of the origin document, whichever receipt they came from. A failure is
// shown in a box and not reported to the caller.
void ExcluiLancamentoCaixa(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem) {
  executa(c, "excluir lacamento no caixa", "DELETE FROM tcaixa WHERE DocOrigem = :pD AND NumOrigem = :pN",
          origem(docOrigem, numOrigem));
}

// Narrower than ExcluiLancamentoCaixa: the Recebimento condition leaves the entries of the
// document's other receipts in place.
void ExcluiLancamentoCaixaRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                      std::int64_t recebimento, bool lancaFalha) {
  executa(c, "excluir lacamento no caixa",
          "DELETE FROM tcaixa WHERE DocOrigem = :pD AND NumOrigem = :pN AND Recebimento = :pR",
          {{"pD", docOrigem}, {"pN", numOrigem}, {"pR", recebimento}}, lancaFalha);
}

// Deletes the receipt row by its Controle and nothing else; its cash, receivable and card rows
// have their own functions below and above, keyed by the receipt number. True also when there was
// no such row.
bool ExcluiRecebimentoControle(db::Connection& c, std::int64_t controle, bool lancaFalha) {
  return executa(c, "excluir recebimento", "DELETE FROM trecebimento WHERE Controle = :pC", {{"pC", controle}},
                 lancaFalha);
}

// Takes the same three-part key as the cash deletion, so receivables from another receipt of the
// same document stay.
void ExcluiContaReceberRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                   std::int64_t recebimento, bool lancaFalha) {
  executa(c, "excluir contas a receber",
          "DELETE FROM tcontasr WHERE DocOrigem = :pD AND NumOrigem = :pN AND Recebimento = :pR",
          {{"pD", docOrigem}, {"pN", numOrigem}, {"pR", recebimento}}, lancaFalha);
}

// The card counterpart of ExcluiContaReceberRecebimento, with the same key and the same treatment
// of failures.
void ExcluiCartaoReceberRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                    std::int64_t recebimento, bool lancaFalha) {
  executa(c, "excluir cartão a receber",
          "DELETE FROM tcartaor WHERE DocOrigem = :pD AND NumOrigem = :pN AND Recebimento = :pR",
          {{"pD", docOrigem}, {"pN", numOrigem}, {"pR", recebimento}}, lancaFalha);
}

// Takes no lancaFalha: a failure ends in the error box and the caller carries on.
void ExcluiLancamentoAmareloVermelho(db::Connection& c, const std::string& documento, const std::string& numero) {
  executa(c, "excluir lancamento amarelo vermelho",
          "DELETE FROM tvendaamaverm WHERE Documento = :pD AND Numero = :pN", origem(documento, numero));
}

void ExcluiLancamentoNFePedido(db::Connection& c, const std::string& documento, const std::string& numero) {
  executa(c, "excluir lancamento nfe pedido", "DELETE FROM tvendanfeped WHERE Documento = :pD AND Numero = :pN",
          origem(documento, numero));
}

// Answers whether the statement ran, not whether the receipt exists: an unknown controle changes
// nothing and still gives true.
bool RecebimentoAtualizaBandeira(db::Connection& c, std::int64_t controle, const std::string& bandeira,
                                 bool lancaFalha) {
  return executa(c, "RecebimentoAtualizaBandeira", "UPDATE trecebimento SET Bandeira = :pB WHERE Controle = :pC",
                 {{"pB", bandeira}, {"pC", controle}}, lancaFalha);
}

// The text that ties a settled credit to the document that used it.
// DesfazQuitacaoCreditoFornecedor searches for it, so a change of wording here would leave credits
// marked with the old text unfound.
std::string MarcaCreditoUtilizado(const std::string& documento, const std::string& numero) {
  const auto apara = [](const std::string& t) {
    // Trims spaces only. For " 123" the first non-space is at 1 and the last at 3, so substr(1, 3)
    // gives "123"; a text of spaces alone has no such position and becomes empty.
    const auto i = t.find_first_not_of(' '), f = t.find_last_not_of(' ');
    return i == std::string::npos ? std::string() : t.substr(i, f - i + 1);
  };
  // The closing bracket right after the number ends it: the mark for 12 is not contained in the
  // mark for 123.
  return "[Quitado via utilização documento " + apara(documento) + " " + apara(numero) + "]";
}

// Reopens the supplier credits that this document had settled, found by the mark in Historico.
// Quitacao and the whole Historico are cleared together, including any other text the field held.
void DesfazQuitacaoCreditoFornecedor(db::Connection& c, const std::string& documento, const std::string& numero,
                                     bool lancaFalha) {
  executa(c, "desfazer quitação no credito a receber do fornecedor",
          "UPDATE tcreditor SET Quitacao = NULL, Historico = NULL WHERE Historico LIKE :pM",
          {{"pM", lib::PadraoContem(MarcaCreditoUtilizado(documento, numero))}}, lancaFalha);
}

// Takes the fee out by computing the margin afresh from the stored costs, first on the sale's
// header and then on its items. With Total 200, CustoReal 120, Comissao 10 and Extra 5, VlrMargem
// becomes 65 and Margem 32.5. Running it again gives the same result, as nothing is subtracted
// from the old margin.
void ZeraTaxaTipoVenda(db::Connection& c, const std::string& documento, const std::string& numero, bool lancaFalha) {
  const Tabelas t = tabelasDe(documento);
  const std::string cab = t.cabecalho, itens = t.itens;
  try {
    // The margin from the stored columns, computed by the server in exact decimals.
    auto h = c.query("SELECT COALESCE(Total,0) - COALESCE(CustoReal,0) - COALESCE(Comissao,0) - COALESCE(Extra,0) AS "
                     "vm, COALESCE(Total,0) AS total FROM " +
                         cab + " WHERE Documento = :pD AND Numero = :pN",
                     origem(documento, numero));
    // Thrown so that a missing sale takes the same path as a database error and the items are not
    // reached.
    if (h.empty()) throw db::Error("Venda não encontrada.");
    // On the header a margin of zero or less stores 0 per cent, while VlrMargem keeps the negative
    // amount.
    c.execute("UPDATE " + cab +
                  " SET VlrMargem = CAST(:pVM AS DECIMAL(20,6)), Margem = IF(CAST(:pVM AS DECIMAL(20,6)) <= 0, 0, CAST(:pVM AS DECIMAL(20,6)) / Total * 100), VlrTaxaTipoVenda = NULL "
                  "WHERE Documento = :pD AND Numero = :pN",
              {{"pVM", h[0]["vm"].asString()}, {"pD", documento}, {"pN", numero}});
  } catch (const std::exception& e) {
    if (lancaFalha) throw;
    ui::showError("zerar taxa tipo de venda no cabecalho da nota de venda", e.what());
    // The items are left alone when the header could not be updated.
    return;
  }
  try {
    // Items without a positive Total are skipped, since the percentage divides by it; they keep
    // their stored margin and fee.
    for (const auto& r : c.query("SELECT Produto, NumItem, COALESCE(Total,0) - COALESCE(CustoReal,0) - "
                                 "COALESCE(Comissao,0) - COALESCE(Extra,0) AS vm FROM " +
                                     itens + " WHERE Documento = :pD AND Numero = :pN AND Total > 0 ORDER BY NumItem",
                                 origem(documento, numero))) {
      try {
        // Unlike the header, an item keeps a negative percentage: Total 50 with costs of 60 gives
        // VlrMargem -10 and Margem -20.
        c.execute("UPDATE " + itens +
                      " SET VlrMargem = CAST(:pVM AS DECIMAL(20,6)), Margem = CAST(:pVM AS DECIMAL(20,6)) / Total * 100, VlrTaxaTipoVenda = NULL WHERE Documento = "
                      ":pD AND Numero = :pN AND NumItem = :pI",
                  {{"pVM", r["vm"].asString()}, {"pD", documento}, {"pN", numero}, {"pI", r["NumItem"].asInt()}});
      } catch (const std::exception& e) {
        // The outer catch receives this exception and passes it on again, so the caller gets the
        // original error and no box appears.
        if (lancaFalha) throw;
        // This box names the product, and the first item that fails ends the loop.
        erroItem("zerar taxa tipo de venda nos itens da nota de venda.", r["Produto"].asString(), e.what());
        return;
      }
    }
  } catch (const std::exception& e) {
    if (lancaFalha) throw;
    ui::showError("zerar taxa tipo de venda", e.what());
  }
}

// Adds the fee to what is already stored and takes it from the margin: with Total 200, VlrMargem
// 50 and taxa 10, the header ends with margin 40 and 20 per cent. A second call adds the fee
// again, so ZeraTaxaTipoVenda must come first when the fee is being replaced and not increased.
void AdicionaTaxaTipoVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                           const std::string& taxa, bool lancaFalha) {
  const Tabelas t = tabelasDe(documento);
  const std::string cab = t.cabecalho, itens = t.itens;
  try {
    // The new values are computed from the stored ones before the update. COALESCE lets a fee of
    // NULL, as ZeraTaxaTipoVenda leaves it, count as zero.
    auto h = c.query("SELECT COALESCE(VlrTaxaTipoVenda,0) + CAST(:pF AS DECIMAL(20,6)) AS taxa, COALESCE(VlrMargem,0) - CAST(:pF AS DECIMAL(20,6)) AS vm, "
                     "COALESCE(Total,0) AS total FROM " +
                         cab + " WHERE Documento = :pD AND Numero = :pN",
                     {{"pF", taxa}, {"pD", documento}, {"pN", numero}});
    if (h.empty()) throw db::Error("Venda não encontrada.");
    // No percentage of a zero total: the header is refused and the items stay as they are.
    if (c.query("SELECT CAST(:pT AS DECIMAL(20,6)) = 0 AS zero", {{"pT", h[0]["total"].asString()}})[0]["zero"].asBool())
      throw db::Error("Division by zero");
    c.execute("UPDATE " + cab +
                  " SET VlrTaxaTipoVenda = CAST(:pTaxa AS DECIMAL(20,6)), VlrMargem = CAST(:pVM AS DECIMAL(20,6)), Margem = CAST(:pVM AS DECIMAL(20,6)) / Total * 100 WHERE Documento = "
                  ":pD AND Numero = :pN",
              {{"pTaxa", h[0]["taxa"].asString()}, {"pVM", h[0]["vm"].asString()}, {"pD", documento}, {"pN", numero}});
  } catch (const std::exception& e) {
    if (lancaFalha) throw;
    ui::showError("adicionar taxa tipo de venda no cabecalho da nota de venda", e.what());
    // Without an updated header the fee is not spread over the items.
    return;
  }
  try {
    // The whole list is read before any item changes because its length is the divisor of the fee.
    const auto linhas = c.query("SELECT Produto, NumItem FROM " + itens +
                                    " WHERE Documento = :pD AND Numero = :pN AND Total > '0' ORDER BY NumItem",
                                origem(documento, numero));
    // Counts only the items with a positive Total, the same ones that receive a share. It cannot
    // be zero inside the loop, so the division below always has a divisor.
    const auto n = static_cast<std::int64_t>(linhas.size());
    for (const auto& r : linhas) {
      try {
        // The shares are equal, whatever an item is worth: a fee of 9 over 3 items puts 3 on each,
        // added to the item's fee and taken from its margin.
        auto v = c.query("SELECT COALESCE(VlrTaxaTipoVenda,0) + CAST(:pF AS DECIMAL(20,6)) / :pC AS taxa, COALESCE(VlrMargem,0) - CAST(:pF AS DECIMAL(20,6)) / :pC AS "
                         "vm FROM " +
                             itens + " WHERE Documento = :pD AND Numero = :pN AND NumItem = :pI",
                         {{"pF", taxa}, {"pC", n}, {"pD", documento}, {"pN", numero}, {"pI", r["NumItem"].asInt()}});
        c.execute("UPDATE " + itens +
                      " SET VlrTaxaTipoVenda = CAST(:pTaxa AS DECIMAL(20,6)), VlrMargem = CAST(:pVM AS DECIMAL(20,6)), Margem = CAST(:pVM AS DECIMAL(20,6)) / Total * 100 WHERE "
                      "Documento = :pD AND Numero = :pN AND NumItem = :pI",
                  {{"pTaxa", v[0]["taxa"].asString()},
                   {"pVM", v[0]["vm"].asString()},
                   {"pD", documento},
                   {"pN", numero},
                   {"pI", r["NumItem"].asInt()}});
      } catch (const std::exception& e) {
        // Goes through the outer catch, which rethrows it, so the caller sees the first item's
        // failure and can undo the earlier ones.
        if (lancaFalha) throw;
        erroItem("adicionar taxa tipo de venda nos itens da nota de venda.", r["Produto"].asString(), e.what());
        return;
      }
    }
  } catch (const std::exception& e) {
    if (lancaFalha) throw;
    ui::showError("adicionar taxa tipo de venda", e.what());
  }
}

// Weighs the items of one group against the discounts given on the rest of the sale. T is the
// group's total, D the positive discounts of items outside the group, C the number of items in
// grupoTecnico. Items without a group count towards D. Errors are not caught here and reach the
// caller.
SaldoGrupo CalculaSaldoGrupo(db::Connection& c, const std::string& documento, const std::string& numero,
                             const std::string& grupo, std::int64_t regraQtd, const std::string& regraSaldo,
                             std::int64_t grupoTecnico) {
  const std::string itens = tabelasDe(documento).itens;
  // One pass of the server over the items: T, D and C in exact decimals, and the rule.
  auto r = c.query(
      "SELECT COUNT(*) AS n, "
      "COALESCE(SUM(IF(Grupo IS NOT NULL AND CAST(Grupo AS CHAR) = :pG, Total, 0)), 0) AS T, "
      "COALESCE(SUM(IF(Grupo IS NOT NULL AND CAST(Grupo AS CHAR) = :pG, 0, IF(VlrDesconto > 0, VlrDesconto, 0))), 0) "
      "AS D, COALESCE(SUM(Grupo = :pGT), 0) AS C FROM " +
          itens + " WHERE Documento = :pD AND Numero = :pN",
      {{"pG", grupo}, {"pGT", grupoTecnico}, {"pD", documento}, {"pN", numero}});
  SaldoGrupo s;
  // COUNT(*) gives a row even for a sale without items, so the zero is what tells; the result is
  // then returned as constructed, without total or rule.
  if (r.empty() || r[0]["n"].asInt() == 0) return s;
  s.temItens = true;
  s.total = r[0]["T"].asString();
  s.descontos = r[0]["D"].asString();
  s.tecnicos = r[0]["C"].asInt();
  // T must be positive, and then either C reaches regraQtd or T - D reaches regraSaldo. With T
  // 500, D 80, C 1 and limits 2 and 400, the count fails but 420 qualifies. The type is
  // independent of that: T 300, D 350 and C 2 qualify by count and give 'N'.
  auto regra = c.query(
      "SELECT (CAST(:pT AS DECIMAL(20,6)) > 0 AND (:pC >= CAST(:pQ AS DECIMAL(20,6)) OR CAST(:pT AS DECIMAL(20,6)) - CAST(:pDs AS DECIMAL(20,6)) >= CAST(:pS AS DECIMAL(20,6)))) AS q, IF(CAST(:pT AS DECIMAL(20,6)) > CAST(:pDs AS DECIMAL(20,6)), 'P', IF(CAST(:pT AS DECIMAL(20,6)) = CAST(:pDs AS DECIMAL(20,6)), 'Z', 'N')) AS "
      "tipo",
      {{"pT", s.total}, {"pDs", s.descontos}, {"pC", s.tecnicos}, {"pQ", regraQtd}, {"pS", regraSaldo}});
  s.qualifica = regra[0]["q"].asBool();
  s.tipo = regra[0]["tipo"].asString();
  // The date comes from the last item, by NumItem and then by Controle; it stays unset when that
  // item has none.
  auto ultimo = c.query("SELECT Data FROM " + itens +
                            " WHERE Documento = :pD AND Numero = :pN ORDER BY NumItem DESC, Controle DESC LIMIT 1",
                        origem(documento, numero));
  if (!ultimo.empty() && !ultimo[0]["Data"].isNull()) s.data = ultimo[0]["Data"].asDate();
  return s;
}

namespace {

// Rebuilds the sale's row in one association table. tabela is joined into the SQL text, so it must
// be a literal, as both callers pass.
void associaGrupo(db::Connection& c, const std::string& documento, const std::string& numero, const char* tabela,
                  const char* chaveGrupo, const char* espera) {
  const auto aguarde = ui::openWait(espera);
  const std::string t = tabela;
  try {
    // The old row and the new one change together.
    TransacaoSeNenhuma tr(c);
    // Deleting first makes a repeated run replace the row instead of adding another, and drops it
    // when the sale no longer qualifies.
    c.execute("DELETE FROM " + t + " WHERE Documento = :pD AND Numero = :pN", origem(documento, numero));
    // The technical-services group, the count of its items and the balance that qualify a
    // sale: settings, 56, 2 and 400,00 while they are not set.
    const auto regra = [&c](const char* chave, const char* padrao) {
      // A setting that reads as empty counts as not set and gives the default.
      const std::string v = RetornaConfiguracao(c, chave);
      return v.empty() ? std::string(padrao) : v;
    };
    // The setting is typed in display form: "400,00" becomes "400.00" for the server. A text that
    // cannot be parsed falls back to 400.
    const std::string saldo = rtl::Decimal::parseDisplay(regra("AssociaVendaSaldoMinimo", "400,00"))
                                  .value_or(rtl::Decimal::fromInt(400))
                                  .plain(2);
    // The group itself has no default, unlike the rule's three numbers. StrToInt64Def repeats the
    // defaults to cover a setting that is filled in but is not a number.
    const SaldoGrupo s = CalculaSaldoGrupo(c, documento, numero, RetornaConfiguracao(c, chaveGrupo),
                                           rtl::StrToInt64Def(regra("AssociaVendaQtdItensServicoTecnico", "2"), 2),
                                           saldo, rtl::StrToInt64Def(regra("AssociaVendaGrupoServicoTecnico", "56"), 56));
    if (s.temItens && s.qualifica) {
      try {
        c.execute("INSERT INTO " + t +
                      " (Tipo, Documento, Numero, Data, VlrDesconto, Total) VALUES (:pTipo, :pD, :pN, :pData, CAST(:pDs AS DECIMAL(20,6)), CAST(:pT AS DECIMAL(20,6)))",
                  {{"pTipo", s.tipo},
                   {"pD", documento},
                   {"pN", numero},
                   {"pData", s.data.isNull() ? db::Param(nullptr) : db::Param(s.data)},
                   {"pDs", s.descontos},
                   {"pT", s.total}});
      } catch (const std::exception& e) {
        ui::showError("inserir em " + t + " ExecSQL", e.what());
        // Leaves before the commit, so the deletion above is not confirmed by this function.
        return;
      }
    }
    // Reached also when nothing was inserted, which makes the deletion of an outdated row final.
    tr.commit();
  } catch (const std::exception& e) {
    ui::showError("inserir em " + t + " Geral", e.what());
  }
}

}  // namespace

// Differs from AssociaVendaGarantiaTotal just in the table, the setting that names the group and
// the waiting text.
void AssociaVendaMaoObra(db::Connection& c, const std::string& documento, const std::string& numero) {
  associaGrupo(c, documento, numero, "tvendamaoobra", "ProdutoGrupoServicoMaoObra",
               "Realizando associação venda mão de obra aguarde...");
}

void AssociaVendaGarantiaTotal(db::Connection& c, const std::string& documento, const std::string& numero) {
  associaGrupo(c, documento, numero, "tvendagartotal", "ProdutoGrupoGarantiaTotal",
               "Realizando associação venda garantia total aguarde...");
}

// Asks, for each item that moved scrap stock, how many old casings the customer left, and takes
// the missing ones out of that stock. The payment step is opened afterwards.
void LancaEstoqueSucataVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                             const std::function<void()>& abrePagamento) {
  bool passo = false;
  try {
    // Read at the end of every sale: straight from its row, without the column checks of
    // the generic reader (each a question to the server's catalogue).
    const auto k = c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'IncrementaEstoqueSucata' LIMIT 1");
    // The questions come up when the setting is exactly "SIM" and the sale has no receipt yet, so
    // they are not asked again once a payment is recorded. If this check fails, passo stays false
    // and the payment still opens.
    passo = !k.empty() && k[0]["Definicao"].asString() == "SIM" &&
            c.query("SELECT 1 FROM trecebimento WHERE Documento = :pD AND Numero = :pN LIMIT 1",
                    origem(documento, numero))
                .empty();
  } catch (const std::exception& e) {
    ui::showError("incrementar o estoque sucata", e.what());
  }
  if (passo) {
    // MovSucata not NULL marks the items that took part in the scrap stock; the others are not
    // asked about. The LEFT JOIN keeps an item whose product row no longer exists.
    const auto linhas = c.query(
        "SELECT titemvenda.NumItem, titemvenda.NumMaterial, titemvenda.Grupo, titemvenda.Quantidade, tproduto.Produto, tproduto.Medida "
        "FROM titemvenda LEFT JOIN tproduto ON titemvenda.NumMaterial = tproduto.Controle WHERE titemvenda.Documento = "
        ":pD AND titemvenda.Numero = :pN AND titemvenda.MovSucata IS NOT NULL ORDER BY titemvenda.NumItem",
        origem(documento, numero));
    for (const auto& r : linhas) {
      const std::string produto = r["Produto"].asString();
      const std::string qtd = r["Quantidade"].asString();  // plain decimal text of the column
      // A yes means that all casings are there, so neither the stock nor MovSucata needs a change.
      if (ui::confirm("Confirma que o cliente deixou na loja todas as carcaças antigas após a instalação do " + produto +
                      " ?")) {
        ui::showMessage("Parabens informação registrada com sucesso.");
        continue;
      }
      // Whole casings: the count left, between 0 and the item's quantity.
      const double maximo = r["Quantidade"].asDouble();
      // The full quantity, offered as the answer and shown as the upper limit.
      std::string padrao = rtl::FormatFloat("0.###", maximo);
      // Starts out of range so that the question is asked at least once.
      double deixou = -1;
      // Repeats until the number lies between 0 and the quantity, both included. An out-of-range
      // number asks again without a message; text that is not a number shows one first.
      while (deixou < 0 || deixou > maximo) {
        const auto t = ui::inputBox("Informe a quantidade que o cliente deixou",
                                    "Informe a quantidade que o cliente deixou entre 0 e " + padrao, padrao);
        const std::string texto = t ? *t : padrao;  // cancelling accepts the default
        try {
          deixou = rtl::StrToFloat(texto);
        } catch (const std::exception&) {
          ui::showMessage("Quantidade invalida.", ui::Icon::Error);
          deixou = -1;
        }
      }
      const std::string deixouTexto = rtl::FormatFloat("0.###", deixou);
      // The stock is corrected before the item: with 4 sold, 1 left and a rule of 2 per item, the
      // scrap product loses 2 * (4 - 1) = 6.
      try {
        // The rule may match by product, group or measure, and among the matches the highest
        // Controle wins, not the most specific one. A missing group or measure is bound as NULL,
        // which equals nothing in SQL and so matches no rule.
        auto regra = c.query(
            "SELECT ProdutoSucata, Qtd FROM tprodutosuccar WHERE (Tipo = 'Produto' AND Codigo = :pM) OR (Tipo = 'Grupo' "
            "AND Codigo = :pG) OR (Tipo = 'Medida' AND Codigo = :pMed) ORDER BY Controle DESC LIMIT 1",
            {{"pM", r["NumMaterial"].asString()},
             {"pG", r["Grupo"].isNull() ? db::Param(nullptr) : db::Param(r["Grupo"].asString())},
             {"pMed", r["Medida"].isNull() ? db::Param(nullptr) : db::Param(r["Medida"].asString())}});
        // Without a rule there is no scrap product to correct, so the item is left as it is and no
        // success message appears.
        if (regra.empty()) continue;
        // The casings not left go back out of the scrap stock, relatively.
        c.execute("UPDATE tproduto SET Qtd = Qtd - CAST(:pR AS DECIMAL(20,6)) * (CAST(:pQ AS DECIMAL(20,6)) - CAST(:pL AS DECIMAL(20,6))) WHERE Controle = :pC",
                  {{"pR", regra[0]["Qtd"].asString()},
                   {"pQ", qtd},
                   {"pL", rtl::toPlainText(deixou)},
                   {"pC", regra[0]["ProdutoSucata"].asInt()}});
      } catch (const std::exception& e) {
        ui::showError("incrementar o estoque sucata " + produto, e.what());
        // MovSucata is not changed when the stock could not be, and the next item is still asked
        // about.
        continue;
      }
      try {
        // The count of this item only: each row keeps the casings its own credit holds, so a
        // deletion takes back exactly what stayed in the scrap stock.
        c.execute("UPDATE titemvenda SET MovSucata = :pL WHERE Documento = :pD AND Numero = :pN AND NumItem = :pI",
                  {{"pL", deixouTexto}, {"pD", documento}, {"pN", numero}, {"pI", r["NumItem"].asInt()}});
      } catch (const std::exception& e) {
        ui::showError("indicar " + deixouTexto + " no campo movsucata " + produto, e.what());
        continue;
      }
      ui::showMessage("Parabens informação registrada com sucesso.");
    }
  }
  // Runs also when the scrap questions were skipped; an empty function is simply not called.
  if (abrePagamento) abrePagamento();
}

// Answers the first sale by Numero in the period that is not marked as paid, both limits included.
// An empty answer means that none was found or that the query failed, the latter after a box.
std::string VerificaVendaSemPagamentoInformado(db::Connection& c, const std::string& tabela,
                                               const rtl::DateTime& inicio, const rtl::DateTime& fim) {
  try {
    // Anything other than "tbalc" reads tvenda, so the text received never enters the SQL.
    const std::string t = tabela == "tbalc" ? "tbalc" : "tvenda";
    // The NULL test is needed because NULL <> 'T' is not true in SQL, and a sale with Pgt never
    // filled in would be missed.
    auto r = c.query("SELECT Numero FROM " + t +
                         " WHERE TIMESTAMP(Data, Hora) >= :pI AND TIMESTAMP(Data, Hora) <= :pF AND (Pgt <> 'T' OR Pgt "
                         "IS NULL) ORDER BY Numero LIMIT 1",
                     {{"pI", inicio}, {"pF", fim}});
    return r.empty() ? std::string() : r[0]["Numero"].asString();
  } catch (const std::exception& e) {
    ui::showError("verificar venda sem pagamento informado", e.what());
    return {};
  }
}

// Counts different plates, not sales: three sales to two plates give 2. Sales with a NULL plate
// are not counted, and a Total equal to totalMinimo is not enough.
std::int64_t RetornaQtdPlacasPeriodo(db::Connection& c, const rtl::DateTime& inicio, const rtl::DateTime& fim,
                                     const std::string& totalMinimo) {
  try {
    auto r = c.query("SELECT COUNT(DISTINCT Placa) AS n FROM tvenda WHERE TIMESTAMP(Data, Hora) >= :pI AND "
                     "TIMESTAMP(Data, Hora) <= :pF AND Total > CAST(:pM AS DECIMAL(20,6))",
                     {{"pI", inicio}, {"pF", fim}, {"pM", totalMinimo}});
    return r.empty() ? 0 : r[0]["n"].asInt();
  } catch (const std::exception&) {
    // No box on failure; the answer is the same as for a period without sales.
    return 0;
  }
}

namespace {
// Sums one column over whole days, both included. coluna is joined into the SQL text, so it must
// be a literal from this code, as in the two callers below.
std::string somaPeriodo(db::Connection& c, const char* coluna, const rtl::Date& inicio, const rtl::Date& fim) {
  try {
    auto r = c.query(std::string("SELECT COALESCE(SUM(") + coluna +
                         "), 0) AS s FROM tvenda WHERE Data >= :pI AND Data <= :pF",
                     {{"pI", inicio}, {"pF", fim}});
    // Returned as the server's text, so the sum does not pass through a floating-point number.
    return r.empty() ? "0" : r[0]["s"].asString();
  } catch (const std::exception&) {
    // A failed query and a period without sales both give "0".
    return "0";
  }
}
}  // namespace

std::string RetornaTotalVendasPeriodo(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim) {
  return somaPeriodo(c, "Total", inicio, fim);
}

// Adds up the stored VlrMargem, so it reflects the fees that AdicionaTaxaTipoVenda took from the
// sales' headers.
std::string RetornaTotalMargemPeriodo(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim) {
  return somaPeriodo(c, "VlrMargem", inicio, fim);
}

// The status of the newest cycle, the one with the highest Controle. Empty when there is no cycle
// or the query fails, without a box.
std::string RetornaStatusCaixa(db::Connection& c) {
  try {
    auto r = c.query("SELECT Status FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1");
    return r.empty() ? std::string() : r[0]["Status"].asString();
  } catch (const std::exception&) {
    return {};
  }
}

// Gives the Controle of the newest cycle if it may be used, otherwise 0 after an error box. Older
// cycles are not considered, even if one is still open.
std::int64_t RetornaCicloCaixa(db::Connection& c, bool aceitaFechado) {
  try {
    auto r = c.query("SELECT Controle, Status FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1");
    if (!r.empty()) {
      const std::string st = r[0]["Status"].asString();
      // "Aberto" is accepted always, "Fechado" when aceitaFechado is true, and any other status is
      // refused.
      if (st == "Aberto" || (st == "Fechado" && aceitaFechado)) return r[0]["Controle"].asInt();
    }
    // Reached for a refused status and also when the table has no cycle.
    ui::showError("retornar ciclo do caixa",
                  "Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado.");
  } catch (const std::exception& e) {
    ui::showError("retornar ciclo do caixa", e.what());
  }
  return 0;
}

// The second newest cycle by Controle, whatever its status. With fewer than two cycles it shows a
// box and answers 0.
std::int64_t RetornaCicloCaixaAnterior(db::Connection& c) {
  try {
    auto r = c.query("SELECT Controle FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1 OFFSET 1");
    if (!r.empty()) return r[0]["Controle"].asInt();
    ui::showError("retornar ciclo do caixa anterior", "Ciclo do caixa anterior inexistente.");
  } catch (const std::exception& e) {
    ui::showError("retornar ciclo do caixa anterior", e.what());
  }
  return 0;
}

// True as soon as one cash entry of the document belongs to a closed cycle, even if others are in
// an open one. The join leaves out entries without a cycle.
bool VerificaSeCaixaFechado(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem) {
  try {
    return !c.query("SELECT 1 FROM tcaixa JOIN tcaixaabertfecham ON tcaixa.CaixaAbertFecham = "
                    "tcaixaabertfecham.Controle WHERE tcaixa.DocOrigem = :pD AND tcaixa.NumOrigem = :pN AND "
                    "tcaixaabertfecham.Status = 'Fechado' LIMIT 1",
                    origem(docOrigem, numOrigem))
                .empty();
  } catch (const std::exception& e) {
    ui::showError("verificar se consta como caixa fechado", e.what());
    // A failure also answers false, after the box, so false alone does not prove that the cycle is
    // open.
    return false;
  }
}

// The same test for a single receipt: entries from the document's other receipts do not influence
// the answer.
bool VerificaSeCaixaFechadoRecebimento(db::Connection& c, std::int64_t recebimento) {
  try {
    return !c.query("SELECT 1 FROM tcaixa JOIN tcaixaabertfecham ON tcaixa.CaixaAbertFecham = "
                    "tcaixaabertfecham.Controle WHERE tcaixa.Recebimento = :pR AND tcaixaabertfecham.Status = "
                    "'Fechado' LIMIT 1",
                    {{"pR", recebimento}})
                .empty();
  } catch (const std::exception& e) {
    ui::showError("verificar se consta como caixa fechado", e.what());
    return false;
  }
}

}  // namespace lib
