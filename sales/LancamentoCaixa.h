#pragma once
// The cash book's own writes and reads: the list query of TF_Caixa, the origin check, the
// hand-made entry with its employee voucher, the guards that keep an entry fixed (its
// cycle closed, or a payment line made it), its deletion, and the reopening of the
// previous cycle. Every write is one transaction; the new entry and the reopening read
// the cycle rows under lock, so a closing on another workstation never runs between the
// cycle read and the entry's write.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace vendas {

// The list page's choices.
struct FiltroCaixa {
  char status = 'A';      // 'A' cycle "Aberto", 'F' "Fechado", 'T' every entry
  int campo = 0;          // 0 every searchable column, 1 account, 2 number, 3 origin number, 4 observation
  std::string texto;      // quick-search text
  int periodo = 0;        // 0 this month from the day, 1 between dates, 2 every entry
  std::string dia;        // the day box of period 0; empty reads as day 1
  rtl::Date inicio, fim;  // period 1, both inclusive
};
struct ConsultaSql {
  std::string sql;
  db::Params params;
};
// The list statement with every user value bound; the print runs the same one.
ConsultaSql SqlLancamentosCaixa(const FiltroCaixa& f, const rtl::Date& hoje);
// Day N of the month of `hoje`, counted from it as today minus (today's day minus N): a
// day after today's lies after today, day 0 is the last day of the month before. An
// empty or unreadable box is day 1.
rtl::Date InicioPeriodoCaixa(const std::string& dia, const rtl::Date& hoje);

struct RecusaCaixa {
  std::string mensagem;
  std::string campo;  // the field the refusal points to
};
// The origin document of an entry exists: "BC" in tbalc, "NC" in tvenda, "COM" in
// tcompras, "CPT" in tcompl, "CR" in the receivables, "CP" in the payables, "VL" in the
// vouchers, each by its number. Nothing when the check passes.
std::optional<RecusaCaixa> VerificaDocumentoOrigemCaixa(db::Connection& c, const std::string& doc,
                                                        const std::string& num);

// Why an entry may be neither altered nor deleted here: its cycle is closed, or a payment
// line wrote it (`Recebimento` set). Empty when it may.
std::string MotivoLancamentoFixo(db::Connection& c, std::int64_t controle);
extern const char* const kLancamentoCicloFechado;
extern const char* const kLancamentoDoPagamento;

struct LancamentoCaixa {
  std::int64_t conta = 0;
  std::string numero;  // empty: drawn at the insert
  std::string docOrigem, numOrigem;
  rtl::Date data;
  rtl::Decimal valor;
  std::string historico;
};
struct ResultadoLancamento {
  std::int64_t controle = 0;   // the row written; 0 when refused
  std::string numero;          // its number
  bool cicloFechado = false;   // no open cycle: nothing written
  std::string recusa;          // another refusal (the entry became fixed meanwhile)
  bool vale = false;           // a voucher was written
  bool semFuncionario = false; // the account asks for a voucher, but the user is no employee
};
// Inserts (`alterado` 0) or alters one hand-made entry, with the employee voucher of a
// debit on an account that generates one, in one transaction. The insert takes the open
// newest cycle; an alteration keeps the entry's cycle and is refused when the entry
// became fixed meanwhile. `usuario` is the logged-in user, `agora` stamps the hour and
// the voucher's due month.
ResultadoLancamento GravaLancamentoCaixa(db::Connection& c, const LancamentoCaixa& l, std::int64_t alterado,
                                         std::int64_t usuario, const rtl::DateTime& agora);
// Deletes the entry and its vouchers in one transaction. Answers the refusal when the
// entry became fixed or is gone meanwhile; empty when deleted.
std::string ExcluiLancamentoLivro(db::Connection& c, std::int64_t controle);

// An entry another document's operation books (a settled payable, ...), written inside the
// caller's transaction under the newest cycle read with a shared lock: a closing waits
// for the caller's commit. Answers the entry's key, or 0 when the newest cycle is not
// open: nothing is written and the caller refuses (rolls back) its whole operation.
struct LancamentoDocumento {
  std::int64_t conta = 0;
  std::string docOrigem, numOrigem;
  rtl::Date data;
  rtl::Time hora;
  std::optional<rtl::Decimal> credito, debito;
  std::string historico;  // empty: NULL
};
std::int64_t LancaCaixaDocumento(db::Connection& c, const LancamentoDocumento& l);
// Undoes the entries a document booked (by `DocOrigem` and `NumOrigem`) inside the
// caller's transaction. Entries of an open cycle (or of none) are deleted; entries of a
// closed cycle are never touched: what they add up to, per account, is reversed by one
// entry in the open cycle (history kEstornoCicloFechado), so the closed cycle keeps its
// rows and stored totals and a second undo reverses nothing twice. False when such a
// reversal is due and the newest cycle is not open: the caller refuses (rolls back) its
// whole operation. A failure reaches the caller.
[[nodiscard]] bool ExcluiLancamentosDocumento(db::Connection& c, const std::string& docOrigem,
                                              const std::string& numOrigem,
                                              const rtl::DateTime& quando = rtl::DateTime::now());
extern const char* const kEstornoCicloFechado;

// Reopening: the newest cycle `ultimo` disappears, its entries join `anterior`, which is
// open again without closing data, and neither keeps stored totals; one transaction under
// the cycle table's save lock. Answers the refusal when the two newest cycles are no
// longer these; empty when done.
std::string ReabreCicloAnterior(db::Connection& c, std::int64_t ultimo, std::int64_t anterior);

}  // namespace vendas
