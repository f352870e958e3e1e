/*
 * Works out a card payment's receivables, posts them, undoes the posting and tells whether a
 * transaction is on record. The receivables are computed without the database, so an inconsistent
 * response throws before anything is written. Posting and undo move the payment line's Tef flag
 * between kTefPendente and 'S', and both call TravaVenda before their writes and AtualizaPgt just
 * before the commit. Recebimento ties the receivables and the cash entry to their payment line.
 */
#include "sales/RegistroTEF.h"

#include <stdexcept>

#include "lib/Numeracao.h"
#include "lib/text_helpers.h"

namespace vendas {

std::vector<RecebivelCartao> RecebiveisCartao(const tef::TRUDaTEFResp& r, const DadosPagamentoTEF& d) {
  // A count below 1 is taken as a single payment.
  const int n = r.QtdParcelas < 1 ? 1 : r.QtdParcelas;
  // A single payment needs no list, since its gross value comes from ValorTotal.
  if (n > 1 && static_cast<int>(r.Parcelas.size()) < n)
    throw std::runtime_error("A resposta do TEF informa " + std::to_string(n) + " parcelas e lista " +
                             std::to_string(r.Parcelas.size()) + ".");
  const rtl::Date data = r.DataHoraTransacaoLocal.date;
  std::vector<RecebivelCartao> rows;
  // Days from the transaction, added up across instalments: with DiasPV 2 and DiasDV 30 they fall
  // due after 2, 32 and 62 days.
  int deslocamento = 0;
  for (int i = 1; i <= n; ++i) {
    RecebivelCartao c;
    c.Data = data;
    c.NumDoc = r.NSU;
    c.NumAut = r.CodigoAutorizacaoTransacao;
    c.NumParcela = lib::CompletaZeros2(std::to_string(i));
    c.QtdParcela = lib::CompletaZeros2(std::to_string(n));
    if (i == 1 && n == 1)
      c.ValorBruto = r.ValorTotal;
    else if (r.Parcelas.empty())
      throw std::runtime_error("A resposta do TEF não lista as parcelas.");
    else
      c.ValorBruto = r.Parcelas.at(static_cast<std::size_t>(i - 1)).Valor;
    // The fee is worked out for each instalment, not on the total: 33.33 at 2.5 percent gives 0.83
    // and a net of 32.50.
    c.ValorLiquido = c.ValorBruto - c.ValorBruto.percent(d.TaxaCusto, 2);
    deslocamento += i == 1 ? d.DiasPV : d.DiasDV;
    c.Previsao = data.addDays(deslocamento);
    rows.push_back(c);
  }
  return rows;
}

// One card receivable per instalment: the sale, the transaction's NSU and authorisation,
// the expected credit date, gross and net values (the older due-date and value columns
// carry the expected date and the gross value too).
void GravaRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d, const std::vector<RecebivelCartao>& rows,
                      int parcelasInformadas, const std::string& bandeira) {
  db::Transaction t(c);
  // Comes before any write, so a missing sale stops the posting at once.
  if (!TravaVenda(c, d.Documento, d.Numero)) throw std::runtime_error("A venda " + d.Numero + " não foi encontrada.");
  // Zero means no customer, salesperson or payment type, and is stored as null.
  const auto chave = [](int v) { return v ? db::Param(static_cast<std::int64_t>(v)) : db::Param(nullptr); };
  for (const RecebivelCartao& r : rows) {
    const std::string numero = lib::RetornaNumeroSequencialCAR(c);
    if (numero.empty()) throw std::runtime_error("Não foi possível numerar o cartão a receber.");
    c.execute(
        "INSERT INTO tcartaor (Documento, Numero, DocOrigem, NumOrigem, Vencimento, Valor, Recebimento, Cliente, "
        "Vendedor, TipoPagamento, Data, Previsao, NumDoc, NumAut, NumParcela, QtdParcela, ValorBruto, ValorLiquido, "
        "TaxaCusto) VALUES ('CAR', :pN, :pDO, :pNO, :pV, :pVal, :pR, :pCli, :pVend, :pTipo, :pData, :pV, :pNumDoc, "
        ":pNumAut, :pNumParcela, :pQtdParcela, :pVal, :pLiq, :pTaxa)",
        {{"pN", numero},
         {"pDO", d.Documento},
         {"pNO", d.Numero},
         {"pV", r.Previsao},
         {"pVal", r.ValorBruto.sql()},
         {"pR", static_cast<std::int64_t>(d.Recebimento)},
         {"pCli", chave(d.Cliente)},
         {"pVend", chave(d.Vendedor)},
         {"pTipo", chave(d.TipoPagamento)},
         {"pData", r.Data},
         {"pNumDoc", r.NumDoc},
         {"pNumAut", r.NumAut},
         {"pNumParcela", r.NumParcela},
         {"pQtdParcela", r.QtdParcela},
         {"pLiq", r.ValorLiquido.sql()},
         {"pTaxa", d.TaxaCusto.sql()}});
  }
  // The condition on the pending flag keeps one line from being posted twice: a second attempt
  // matches no row and throws before the commit, after its receivables were inserted.
  // parcelasInformadas is stored as given, without comparing it with the number of rows.
  const auto res = c.execute("UPDATE trecebimento SET Parcela = :pP, Bandeira = :pB, Tef = 'S' WHERE Controle = :pC "
                             "AND Tef = :pPendente",
                             {{"pP", static_cast<std::int64_t>(parcelasInformadas)},
                              {"pB", bandeira},
                              {"pC", static_cast<std::int64_t>(d.Recebimento)},
                              {"pPendente", std::string(kTefPendente)}});
  if (res.affectedRows == 0)
    throw std::runtime_error("A linha de pagamento " + std::to_string(d.Recebimento) +
                             " não foi encontrada aguardando a aprovação do cartão.");
  LancaCaixaLinhaTEF(c, d.Documento, d.Numero, d.Recebimento, d.Caixa, rtl::DateTime::now().time);
  AtualizaPgt(c, d.Documento, d.Numero);
  t.commit();
}

void DesfazRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d) {
  db::Transaction t(c);
  // Unlike the posting, the undo goes on when the sale is not found, and just the update of its
  // Pgt is skipped.
  const bool venda = TravaVenda(c, d.Documento, d.Numero);
  // The payment line is part of the key, so the sale's other card payments keep their receivables
  // and cash entries.
  const db::Params linha{{"pDO", d.Documento}, {"pNO", d.Numero}, {"pR", static_cast<std::int64_t>(d.Recebimento)}};
  c.execute("DELETE FROM tcartaor WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND Recebimento = :pR", linha);
  c.execute("DELETE FROM tcaixa WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND Recebimento = :pR", linha);
  // Parcela and Bandeira keep what the posting stored. No row count is checked, so undoing a line
  // with nothing posted still commits.
  c.execute("UPDATE trecebimento SET Tef = :pP WHERE Controle = :pC",
            {{"pP", std::string(kTefPendente)}, {"pC", static_cast<std::int64_t>(d.Recebimento)}});
  if (venda) AtualizaPgt(c, d.Documento, d.Numero);
  t.commit();
}

bool TransacaoTEFRegistrada(db::Connection& c, const std::string& nsu, const std::string& autorizacao) {
  // Without this, an empty NSU could match receivables stored with an empty NumDoc.
  if (nsu.empty()) return false;
  // A null authorisation on record matches an empty argument. The join to the payment line
  // requires its flag to be 'S', so a line set back to pending does not count.
  return !c.query("SELECT 1 FROM tcartaor JOIN trecebimento ON trecebimento.Controle = tcartaor.Recebimento WHERE "
                  "tcartaor.NumDoc = :pN AND COALESCE(tcartaor.NumAut, '') = :pA AND trecebimento.Tef = 'S' LIMIT 1",
                  {{"pN", nsu}, {"pA", autorizacao}})
              .empty();
}

}  // namespace vendas
