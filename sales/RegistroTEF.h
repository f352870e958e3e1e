#pragma once
// What an approved card payment leaves in the database: one card receivable a card
// instalment, and the payment line flagged as paid by card. The rows are worked out from
// the payment manager's response first (RecebiveisCartao) and written afterwards in one
// transaction (GravaRegistroTEF), so a failure leaves neither.
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "sales/GravaPagamento.h"
#include "tef/RUDaTEFResp.h"

namespace vendas {

// The sale and payment type the card payment belongs to.
struct DadosPagamentoTEF {
  std::string Documento, Numero;  // the sale
  int Cliente = 0, Vendedor = 0, TipoPagamento = 0;
  int Recebimento = 0;  // Controle of the payment line in trecebimento
  int DiasPV = 0, DiasDV = 0;
  rtl::Decimal TaxaCusto;  // percent
  CaixaLinhaTEF Caixa;     // the line's cash-book entry, posted with the approval
};

struct RecebivelCartao {
  rtl::Date Data, Previsao;
  std::string NumDoc, NumAut, NumParcela, QtdParcela;
  rtl::Decimal ValorBruto, ValorLiquido;
};

// One row per instalment (one when the response gives none): instalment k is expected
// DiasPV + (k - 1) x DiasDV days after the transaction, its net value is the gross less
// the fee, rounded once to cents. Throws std::runtime_error when the response counts more
// instalments than it lists.
std::vector<RecebivelCartao> RecebiveisCartao(const tef::TRUDaTEFResp& r, const DadosPagamentoTEF& d);

// The approval's postings, in one transaction: the receivables (each with its own "CAR"
// number), the payment line's Parcela, Bandeira and Tef "S" (only from pending: a line
// removed or already approved meanwhile refuses), its cash-book entry in the open cycle
// and the sale's `Pgt`. Throws on any failure, with nothing written.
void GravaRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d, const std::vector<RecebivelCartao>& rows,
                      int parcelasInformadas, const std::string& bandeira);

}  // namespace vendas

namespace vendas {
// Removes what GravaRegistroTEF wrote for the payment line (its card receivables, its
// cash-book entry, the TEF flag back to pending) and stores the sale's `Pgt`, in one
// transaction: the undo of a card payment whose receipt or confirmation failed after the
// registration.
void DesfazRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d);
// Whether an approved card transaction (its NSU and authorisation) is the one a payment
// line recorded: the card framework's recovery confirms only such a one and undoes the rest.
bool TransacaoTEFRegistrada(db::Connection& c, const std::string& nsu, const std::string& autorizacao);
}  // namespace vendas
