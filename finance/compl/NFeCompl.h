#pragma once
// The NF-e (model 55) of an outgoing or incoming complementary note: the document filled
// from the note, its items with the same tax routine the note's totals come from, the
// recipient, the carrier and the company; and its issue from the click to the stored,
// printed document: the lock, the reprint of a note already issued, the tax-burden
// table, the confirmation, the certificate, the number and numeric code reserved for the
// note (a retry rebuilds the same key), the query that keeps a note from being sent
// twice, the send, and the record (note, credit, archive, counter) in one transaction,
// only on an authorising answer.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fiscal/nfe/fscNFe.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
class TRUDaIBPTax;
}  // namespace fiscal

namespace complementar {

struct DadosNFeCompl {
  int nNF = 0, cNF = 0;
  ::fiscal::TfscTipoEmissao tpEmis = ::fiscal::teNormal;
  ::fiscal::TfscTipoAmbiente tpAmb = ::fiscal::taHomologacao;
  rtl::DateTime agora;
  std::string verProc = "1.0.0.0";
  const ::fiscal::TRUDaIBPTax* ibpt = nullptr;
};

// Fills `n` from note `numero`. Throws vendas::fiscal::ParadaEmissao at the first faulty
// record (nothing sent or written).
void MontaNotaCompl(db::Connection& c, const std::string& numero, const DadosNFeCompl& d, ::fiscal::TNFe& n);

struct PedidoNFeCompl {
  std::string numero;        // the note's number
  std::string cpfCnpjLista;  // the recipient's CPF/CNPJ as the list shows it
  std::filesystem::path pastaInstalacao;
  rtl::DateTime agora = rtl::DateTime::now();
  std::string verProc = "1.0.0.0";
  std::function<bool()> baixaIBPT;
  std::function<void(::fiscal::TRUDaNFe&)> configuraCertificado;
  // Prints the DANFE; `logotipo` false for an incoming note (printed without logo).
  std::function<void(::fiscal::TRUDaNFe&, bool logotipo)> imprime;
  std::function<void()> enviaEmail;
  std::function<void(const std::string&)> copia;
  std::function<int()> codigoNumerico;
};

enum class ResultadoNFe { Parada, Reimpressa, Emitida };

ResultadoNFe EmiteNFeCompl(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoNFeCompl& p);

// Records an authorised NF-e for note `numero` in one transaction: the note's fiscal
// columns (and "AF" for a note already sent to its branch), its supplier credit's, the
// archive row, the counter and the end of the reservation. Throws (nothing recorded).
void RegistraNFeCompl(db::Connection& c, const std::string& numero, int nNF, const std::string& xml,
                      const rtl::Date& data, const std::string& vNF);

// Cancels note `numero`'s NF-e by event (the sales' cancellation, the note locked and
// its own fiscal columns cleared in the record's transaction). True when recorded.
struct PedidoCancelaCompl {
  std::string numero;
  rtl::Date hoje = rtl::Date::today();
  std::function<void(::fiscal::TRUDaNFe&)> configuraCertificado;
  std::function<void(::fiscal::TRUDaNFe&)> imprime;  // the DANFE marked cancelled
  std::function<void(const std::string&)> copia;
};
bool CancelaNFeCompl(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoCancelaCompl& p);

// Stores the NF-e file `bytes` as note `numero`'s NF-e, after these checks, each refusal
// shown and nothing written: the file is an NF-e whose signature verifies and whose
// authorisation protocol is of the same key and document; the company is its issuer or
// its recipient (compared as digits); with "ObrigConferiArmazenaXMLComplementar" "SIM" an
// NF-e the company issued names the note's number as its invoice (cobr/fat/nFat) and
// its total is the note's; the note has no NF-e stored yet; and no note or sale holds
// this NF-e already. The note's fiscal columns, its supplier credit's and the archive
// row (the bytes as read) are written in one transaction. True when stored.
bool ImportaNFeCompl(db::Connection& c, const std::string& numero, const std::string& bytes, const rtl::Date& hoje);

// Saves note `numero`'s NF-e as XML or as its DANFE in PDF to the file `escolhe` answers.
// True when written; a note without an NF-e does nothing.
bool ExportaNFeCompl(db::Connection& c, const std::string& numero, bool pdf,
                     const std::function<std::optional<std::string>(const std::string&, const std::string&,
                                                                    const std::string&)>& escolhe);

}  // namespace complementar
