#pragma once
// Using a supplier's open credits on one of its payables: the payable and the credits
// read again under their row locks, every credit still open and the supplier's own, the
// sum not above what is left to pay; the payable's `Credito` grows by the sum and its
// `Total` (value less credits plus interest) falls by it, and each credit is settled with
// the payable named in its history, all in one transaction. Also the proof of a credit
// against a purchase item and the item of the complementary note that raised it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace creditos {

struct ContaPagar {
  std::int64_t controle = 0, fornecedor = 0;
  std::string nome, documento, numero, historico;
  rtl::Decimal valor, juros, credito, total;
};
std::optional<ContaPagar> LeContaPagar(db::Connection& c, std::int64_t controle);

// The supplier's open credits, oldest first, with the fiscal document of the note that
// raised them: Controle, Nome, Documento, Numero, Emissao, Total, Vencimento, Quitacao,
// DocOrigem, NumOrigem, DocFiscal, NumFiscal, Historico.
db::Result CreditosEmAberto(db::Connection& c, std::int64_t fornecedor);

// The history mark of a use on the payable (each credit used takes
// lib::MarcaCreditoUtilizado).
std::string MarcaContaPagar(const std::string& historico, const std::vector<std::string>& numeros);

// Applies the credits numbered `numeros` to payable `controle` on `data`. Answers the
// refusal (nothing written) or empty text.
std::string UtilizaCreditos(db::Connection& c, std::int64_t controle, const std::vector<std::string>& numeros,
                            const rtl::Date& data);

// The proof of a credit: a purchase item of the supplier with that invoice number (padded
// to nine digits), date and product must exist; then the total of the product's item on
// the complementary note of that fiscal number addressed to the supplier, nothing when
// there is none.
bool ExisteItemCompra(db::Connection& c, std::int64_t fornecedor, const std::string& notaFiscal, const rtl::Date& data,
                      std::int64_t produto);
std::optional<rtl::Decimal> TotalItemComplementar(db::Connection& c, std::int64_t fornecedor,
                                                  const std::string& numFiscal, std::int64_t produto);

}  // namespace creditos
