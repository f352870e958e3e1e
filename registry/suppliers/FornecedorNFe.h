#pragma once
// A supplier from the issuer of an NF-e: the first note of an XML file, the issuer's
// values as the supplier's edit page shows them, the tests that refuse a note addressed
// to another company, and the direct insert the purchase screens use.
#include <optional>
#include <string>

#include "fiscal/nfe/fscNFe.h"

namespace db {
class Connection;
}

namespace fornecedores {

// The first NF-e of an XML document (a bare NFe, one inside its authorisation envelope,
// or a batch of several): parsed, never searched as text, and read with the NF-e reader.
// A file of one note keeps the file's bytes as received in XMLOriginal. Throws when the
// text is not XML, holds no NF-e or the note does not read.
fiscal::TNFe PrimeiraNFe(const std::string& xml);

// The issuer as the edit page's fields receive it: the document with its CNPJ mask, or
// its CPF mask when the issuer is a person; the postal code padded to 8 digits and
// masked; the municipality code as a number's text; a 10-digit phone masked.
struct CamposEmitente {
  std::string documento;  // digits, for the duplicate test and the list search
  std::string cpfCnpj, rgInscEst, nome, nomeFantasia, cep, endereco, numero, complemento, bairro, cidade, estado,
      codigoMunicipio, telefone;
};
CamposEmitente CamposDoEmitente(const fiscal::TEmit& emit);

// The refusal of a note whose recipient is not the company (`cnpjEmpresa`, digits).
std::optional<std::string> RecusaDestinatario(const fiscal::TNFe& nfe, const std::string& cnpjEmpresa);
// The refusal of an issuer already registered as a supplier.
std::optional<std::string> RecusaEmitenteCadastrado(db::Connection& c, const std::string& documento);

// Inserts the note's issuer into tforn as the purchase screens do. A failure shows
// "Ação: Tentativa de inserir cadastro de Fornecedor." with its error and answers false;
// a person issuer (CPF) is stored with Pessoa "F".
bool InsereFornecedorXML(db::Connection& c, const fiscal::TNFe& nfe);

}  // namespace fornecedores
