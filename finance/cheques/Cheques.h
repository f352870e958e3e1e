#pragma once
// Received (`tcheques`) and issued (`tchequese`) cheques: the save checks and the save,
// the navigator's order, the search, the deletions, and passing a received cheque on to
// a supplier as an issued one with the link both ways, in one transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace cheques {

// What differs between the two kinds.
struct TipoCheque {
  const char* tabela;        // "tcheques", "tchequese"
  const char* pessoa;        // "Cliente", "Fornecedor"
  const char* tabelaPessoa;  // "tcli", "tforn"
  const char* entrada;       // "Entrada", "Saida"
};
extern const TipoCheque kRecebido;
extern const TipoCheque kEmitido;

struct Cheque {
  std::int64_t controle = 0;  // 0: a new cheque (the table's next code)
  std::int64_t pessoa = 0;    // customer or supplier; 0 none
  std::string emitente, numCheque, agencia, documento, numero;
  std::optional<rtl::Decimal> valor;
  std::optional<rtl::Date> bomPara, entrada, deposito;
  std::int64_t bancoID = 0, tipoVenda = 0;
  std::int64_t repassado = 0;  // received: RepassadoPara; issued: RepassadoDe
};

struct Recusa {
  std::string mensagem;
  std::string campo;  // the column whose field takes the focus
};
// The save checks in the screens' order; nothing when they pass.
std::optional<Recusa> VerificaCheque(const TipoCheque& t, const Cheque& ch);
// Inserts (a new code, or the typed one) or updates the cheque; texts in upper case.
// Answers its code.
std::int64_t GravaCheque(db::Connection& c, const TipoCheque& t, const Cheque& ch, bool novo);
std::optional<Cheque> LeCheque(db::Connection& c, const TipoCheque& t, std::int64_t controle);
// The codes in the navigator's order (`BomPara`, then the entry or exit date).
std::vector<std::int64_t> OrdemCheques(db::Connection& c, const TipoCheque& t);
// The search page: the person's name or the drawer containing `texto` (bound), and with
// `aDepositar` only those without a deposit date; ordered as the navigator.
db::Result BuscaCheques(db::Connection& c, const TipoCheque& t, const std::string& texto, bool aDepositar);

// A received cheque is passed on while `RepassadoPara` is above 0.
bool Repassado(const Cheque& recebido);

void ExcluiChequeRecebido(db::Connection& c, std::int64_t controle);
// Deletes the issued cheque and returns the received cheque it was made from (if any)
// to the state to deposit, in one transaction.
void ExcluiChequeEmitido(db::Connection& c, std::int64_t controle);

struct Repasse {
  std::int64_t fornecedor = 0;
  rtl::Date data;
  std::string documento, numero;
};
struct ResultadoRepasse {
  std::int64_t emitido = 0;  // the issued cheque written
  std::string recusa;        // why nothing was written
};
// Writes the issued cheque from the received one and links both (the received cheque's
// deposit date becomes the exit date), in one transaction; refused without a supplier,
// for a cheque gone or already passed on.
ResultadoRepasse RepassaCheque(db::Connection& c, std::int64_t recebido, const Repasse& r);

}  // namespace cheques
