#pragma once
// Supplier credits ("CRF", tcreditor) and warranty claims ("GRF", tgarantiar): the check
// of the origin document (a purchase "COM" or a complementary note "CPT") and of the sum
// already raised on it, the save (the number drawn in the save's transaction), and the
// supplier's history of purchases and notes shown beside a record.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace creditos {

struct TipoLancamento {
  const char* tabela;     // "tcreditor"
  const char* documento;  // "CRF"
};
inline constexpr TipoLancamento kCredito{"tcreditor", "CRF"};
inline constexpr TipoLancamento kGarantia{"tgarantiar", "GRF"};

struct Lancamento {
  std::int64_t fornecedor = 0;
  rtl::Date emissao, vencimento;
  std::string historico;  // empty is stored NULL
  rtl::Decimal total;
  std::string totalDigitado;  // the amount as typed, for the refusal
  std::string docOrigem, numOrigem;
  // The covering fiscal document, written by an insert of tcreditor only (empty: left out).
  std::string docFiscal, numFiscal;
};

// A refused save: the message (error icon) and the control to focus.
struct Recusa {
  std::string mensagem;
  std::string campo;
};

// The origin checks of a save whose setting makes the origin mandatory: the kind, the six
// digits, the document itself and the sum of the rows already raised on it (without the
// row `controle` being altered) plus this one not beyond the document's total.
std::optional<Recusa> ChecaOrigem(db::Connection& c, const TipoLancamento& tipo, const Lancamento& l,
                                  std::int64_t controle);

// Inserts (controle 0; `Numero` drawn from the kind's numbering) or updates the row, in
// one transaction (the caller's, when one is open on the connection); with `checaOrigem` the origin checks run again there, the origin
// document locked. Answers the refusal, or nothing when saved; `numero` gets the number.
std::optional<Recusa> GravaLancamento(db::Connection& c, const TipoLancamento& tipo, const Lancamento& l,
                                      std::int64_t controle, bool checaOrigem, std::string* numero = nullptr);

// The supplier's last 50 purchases and last 50 complementary notes addressed to it, newest
// first: Origem, Pessoa, Tipo, Parcela, Data, Documento, Numero, Total, DocFiscal, NumFiscal.
db::Result HistoricoFornecedor(db::Connection& c, std::int64_t fornecedor);

}  // namespace creditos
