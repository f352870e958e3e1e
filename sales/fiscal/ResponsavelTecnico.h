#pragma once
// The technical responsible of the installation that every NF-e and NFC-e names
// (infRespTec): four settings of tconfiguracao, checked and written together.
#include <string>

#include "sales/fiscal/NotaVenda.h"

namespace db {
class Connection;
}

namespace vendas::fiscal {

// The first fault of the values: the field and the message to show; no field when they
// may be saved. All four empty leave the group out of the notes; otherwise the CNPJ must
// be valid, the contact given, the e-mail well formed and the phone 6 to 14 digits.
struct FalhaResponsavelTecnico {
  enum Campo { Nenhum, CNPJ, Contato, Email, Fone } campo = Nenhum;
  std::string mensagem;
};
FalhaResponsavelTecnico ConfereResponsavelTecnico(const ResponsavelTecnico& r);
// Writes the four settings in one transaction (CNPJ and phone as digits). Throws
// std::invalid_argument with ConfereResponsavelTecnico's message.
void GravaResponsavelTecnico(db::Connection& c, const ResponsavelTecnico& r);

}  // namespace vendas::fiscal
