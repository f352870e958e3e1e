#pragma once
// Cancellation of a sale's NF-e, NFC-e or MDF-e (a cancellation event sent to the
// authority) and of its SAT CF-e (through the device): the confirmation and justification, the sale's
// lock, the event or device call, and, only once the document is cancelled, its record in
// one transaction: the cancelled XML in tarquivofiscalcanc, the issued row out of
// tarquivofiscal and the kind out of the sale's fiscal columns. A note the authority
// already holds as cancelled is recorded without a new event, so a retry after a failed
// record completes it.
//
//   vendas::fiscal::PedidoCancelamento p{.modelo = 55, .documento = "NC", .numero = "000123"};
//   if (vendas::fiscal::CancelaNotaVenda(c, nfe, p)) ...  // refresh the list
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
namespace mdfe {
class TRUDaMDFe;
}
namespace sat {
class TRUDaSAT;
}
}  // namespace fiscal

namespace vendas::fiscal {

// The proof of a note's cancellation: its processed event (the signed event with the
// authority's registration), from the event just registered or, for a note the authority
// already held as cancelled, from the status query's answer as received. Empty when
// neither has it.
std::string ProcEventoCancelamento(::fiscal::TRUDaNFe& nfe);

struct PedidoCancelamento {
  int modelo = 55;  // 55 NF-e, 65 NFC-e
  std::string documento, numero;
  rtl::Date hoje = rtl::Date::today();
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(::fiscal::TRUDaNFe&)> configuraCertificado;
  // Prints the loaded note as cancelled.
  std::function<void(::fiscal::TRUDaNFe&)> imprime;
  // Puts a text on the clipboard.
  std::function<void(const std::string&)> copia;
  // The origin document when it is not a sale (a complementary note): its name in the
  // messages ("Complementar", "desta nota complementar") and the removal of the kind from
  // its own fiscal columns, inside the record's transaction. The caller holds its lock.
  struct Origem {
    std::string nome, desta;
    std::function<void(db::Connection&)> desmarca;
  };
  std::optional<Origem> outraOrigem;
};

// True when the note was cancelled and recorded.
bool CancelaNotaVenda(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoCancelamento& p);

struct PedidoCancelamentoCFe {
  std::string documento, numero;
  rtl::Date hoje = rtl::Date::today();
  // Prints the cancellation extract.
  std::function<void(::fiscal::sat::TRUDaSAT&)> imprime;
  // The session number of a new attempt; unset: random.
  std::function<int()> sessao;
};

// True when the receipt was cancelled and recorded.
bool CancelaCFeVenda(db::Connection& c, ::fiscal::sat::TRUDaSAT& sat, const PedidoCancelamentoCFe& p);

struct PedidoCancelamentoMDFe {
  std::string documento, numero;
  rtl::Date hoje = rtl::Date::today();
  rtl::DateTime agora = rtl::DateTime::now();
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(::fiscal::mdfe::TRUDaMDFe&)> configuraCertificado;
  // Prints the loaded manifest as cancelled.
  std::function<void(::fiscal::mdfe::TRUDaMDFe&)> imprime;
};

// True when the manifest was cancelled and recorded: its XML in tarquivofiscalcanc and
// its issued row gone; the sale's fiscal columns stay as they are.
bool CancelaMDFeVenda(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe, const PedidoCancelamentoMDFe& p);

}  // namespace vendas::fiscal
