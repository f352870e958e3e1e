#pragma once
// Document numbers and key ranges. Every drawing runs in a transaction that locks the row
// it draws from (the pooled number, the code's sequence row or the table's range row), so
// two workstations never take the same number or key. When the caller already has a
// transaction open on the connection the drawing joins it and its locks last until the
// caller's commit.
#include <string>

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
// key (and the range's Atual is moved to it at once), 0 when the range is used up, -1
// when the table has no usable range. After a failed read the failure box is shown and
// the answer is 0, so the insert is refused.
int RetornaFaixaControle(db::Connection& c, const std::string& tabela);

}  // namespace lib
