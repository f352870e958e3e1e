#pragma once
// A sale's NF-e (model 55) or NFC-e (model 65) from the click to the stored, printed
// document, shared by the sale editor and the point of sale: the lock and item checks,
// the reprint of a note already issued, the tax-burden table, the confirmation, the
// certificate, the number drawn for the sale, the note, the query that keeps a note from
// being sent twice, the send, and the record (sale columns, archive, counter and the
// drawn number) in one transaction, only on an authorising answer.
//
//   vendas::fiscal::PedidoNota p{.modelo = 65, .documento = "VE", .numero = "000123"};
//   p.imprime = [&](fiscal::TRUDaNFe& nfe) { nfe.NotasFiscais.Imprimir(); };
//   if (vendas::fiscal::EmiteNotaVenda(c, nfe, p) == vendas::fiscal::Resultado::Emitida) ...
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fiscal/codes/fscConversao.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
class TRUDaIBPTax;
}  // namespace fiscal

namespace vendas::fiscal {

struct PedidoNota {
  int modelo = 55;
  std::string documento, numero;
  // The customer's CPF/CNPJ as the sale list shows it.
  std::string cpfCnpjLista;
  // False: issued without the confirmation question (the point of sale's setting).
  bool perguntar = true;
  // The sale's services go into the note as ISSQN items at their own values, with every
  // payment line, whatever the installation's setting (the NFC-e of goods and services).
  bool servicosComoItens = false;
  // Where the tax-burden table lies ("TabelaIBPTax" + UF + version + ".csv").
  std::filesystem::path pastaInstalacao;
  // The emission moment of a new note; unset: the component's clock (`Relogio`) or the
  // present time in its configured zone (the company's state by default).
  std::optional<rtl::DateTime> agora;
  std::string verProc = "1.0.0.0";
  // Fetches the missing tax-burden table (true when fetched); unset: the file must exist.
  std::function<bool()> baixaIBPT;
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(::fiscal::TRUDaNFe&)> configuraCertificado;
  // Prints the component's notes (the DANFE, the DANFC-e).
  std::function<void(::fiscal::TRUDaNFe&)> imprime;
  // The e-mail of the sale's documents, when the user asks for it.
  std::function<void()> enviaEmail;
  // Puts a text on the clipboard.
  std::function<void(const std::string&)> copia;
  // The numeric code of a new key (8 digits); unset: random.
  std::function<int()> codigoNumerico;
};

enum class Resultado { Parada, Reimpressa, Emitida };

Resultado EmiteNotaVenda(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoNota& p);

// The sale's edit lock read: "A" and "E" refuse with their message.
bool VendaLivre(db::Connection& c, const std::string& numero);
// The tax-burden table of the company's state and installed version, from the
// installation folder; a missing one fetched by `baixa`, an unreadable one deleted.
// False (message shown) when it cannot be opened.
bool AbreTabelaIBPT(db::Connection& c, const std::filesystem::path& pasta, const std::function<bool()>& baixa,
                    ::fiscal::TRUDaIBPTax& ibpt);

// The emission form that the settings row's `Emissao` gives a note of `modelo` in the
// state `ufCodigo`; `altera` false when the text names none (the component's stays).
::fiscal::TfscTipoEmissao FormaEmissaoNota(int modelo, const std::string& emissao, int ufCodigo, bool& altera);

// The number, numeric code and emission moment drawn for the sale's note of `modelo` (55,
// 65, or 58 for its manifest): the
// sale's reservation when it has one, else the next number after the counter and every
// number already drawn, under the counter's row lock. A retry of the same sale gets the
// same, so it rebuilds the very document an authority may already hold; a reservation
// renewed after a definite refusal keeps its number and gets a new code and moment.
struct NumeroReservado {
  int numero = 0, codigo = 0;
  rtl::DateTime emissao;  // the note's emission moment, kept for a retry
};
NumeroReservado ReservaNumero(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                              const std::function<int()>& codigoNumerico, const rtl::DateTime& agora);

// Records an authorised note for the sale (or one issued in off-line contingency, its
// archive row marked with `protocolo`): its fiscal columns, the archive row, the counter
// and the end of its reservation, in one transaction. Throws on failure (nothing
// recorded).
void RegistraNotaVenda(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                       int nNF, const std::string& natureza, const std::string& xml, const rtl::Date& data,
                       const std::string& vNF, const std::string& protocolo = {});

// The archive kind of a denied note of `modelo` ("NFE-D", "NFC-D"): the document exists
// and keeps its number, but the sale has no valid note.
const char* TipoDenegada(int modelo);

// Records a denied note for the sale: the archive row of the denied kind with the
// document the authority processed and the reason, the counter and the end of its
// reservation (the number is never sent again), in one transaction. Throws on failure.
void RegistraNotaDenegada(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                          int nNF, const std::string& xml, const rtl::Date& data, const std::string& vNF,
                          const std::string& motivo);

// After a definite refusal the reservation keeps its number but not its moment, code and
// document: the next attempt is a new document under the same number.
void RenovaReservaNota(db::Connection& c, int modelo, const std::string& documento, const std::string& numero);

// The signed document that went out under the sale's reservation of `modelo` and whose
// outcome is not known yet: a retry sends and records these very bytes, whatever changed
// in the registries since. Empty when none went out since the number was drawn or renewed.
std::string DocumentoEnviadoReserva(db::Connection& c, int modelo, const std::string& documento,
                                    const std::string& numero);
// Keeps `xml`, the signed document about to go out, with the sale's reservation.
void GuardaDocumentoEnviado(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                            const std::string& xml);

// Inside the caller's transaction: the counter of `modelo` moved up to `nNF` and the
// number reserved for the origin document (`documento`, `numero`) released; every
// recorder of an authorised note ends with it.
void EncerraReservaNota(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                        int nNF);

}  // namespace vendas::fiscal
