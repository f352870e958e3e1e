#pragma once
// Document numbers and key ranges. Every drawing runs in a transaction that locks the row
// it draws from (the pooled number, the code's sequence row or the table's range row), so
// two workstations never take the same number or key. When the caller already has a
// transaction open on the connection the drawing joins it and its locks last until the
// caller's commit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace lib {

// The next number of document code `documento` over `tabela`: the lowest number of the
// code kept in tnumero (taken out of the pool), else one more than the highest number in
// use (or last drawn), six digits. `campoContador` is "Documento" (numbers in `Numero`)
// or "DocOrigem" (numbers in `NumOrigem`). Shows the failure box and answers empty text
// on failure; a deadlock inside the caller's transaction (which the server has rolled
// back) reaches the caller as the db::Error, so it can run its work again.
std::string RetornaNumeroSequencial(db::Connection& c, const std::string& tabela,
                                    const std::string& campoContador,
                                    const std::string& documento);
// The same rule for one code over a fixed table; failures reach the caller.
std::string RetornaNumeroSequencialCAR(db::Connection& c);   // "CAR", tcartaor
std::string RetornaNumeroSequencialCR(db::Connection& c);    // "CR", tcontasr
std::string RetornaNumeroSequencialCRF(db::Connection& c);   // "CRF", tcreditor
std::string RetornaNumeroSequencialGRF(db::Connection& c);   // "GRF", tgarantiar
std::string RetornaNumeroSequencialINV(db::Connection& c);   // "INV", tinversao
std::string RetornaNumeroSequencialINVE(db::Connection& c);  // "INV-E", tinv

// The Controle to give the next row of `tabela` from its range in tfaixacontrole: the
// key (and the range's Atual is moved to it at once), 0 when the range is used up or its
// next key would lie below it, -1
// when the table has no usable range. After a failed read the failure box is shown and
// the answer is 0, so the insert is refused.
int RetornaFaixaControle(db::Connection& c, const std::string& tabela);

// True when `chave` may be given to a new row of `tabela`: the table has no usable range
// (start and end above 0), or the key lies inside it. Throws on a failed read.
bool ChaveNaFaixa(db::Connection& c, const std::string& tabela, std::int64_t chave);

// A numbering range as the range screen edits it (an empty field is nothing).
struct FaixaControle {
  std::optional<std::int64_t> inicial, atual, final_;
};
// The range of the same table at another shop, for the overlap check.
struct FaixaOutraLoja {
  std::string loja;
  std::int64_t inicial = 0, final_ = 0;
};
// The refusal of a range before it is saved, or empty text when it may be saved: start
// and end both set (or both empty: no range), the start above 0, the end not below the
// start, and no key shared with the range of the same table at another shop.
std::string ValidaFaixaControle(const FaixaControle& f, const std::vector<FaixaOutraLoja>& outras);
// Saves the three numbers of range row `controle` under its row lock. `atualLido` is the
// current key the screen showed: when the user left it as shown and keys were drawn in the
// meantime, the stored (higher) one is kept, so a save never hands out a key twice.
// Throws.
void SalvaFaixaControle(db::Connection& c, std::int64_t controle, const FaixaControle& f,
                        std::optional<std::int64_t> atualLido);

}  // namespace lib
