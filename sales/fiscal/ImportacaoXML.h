#pragma once
// An NF-e or NFC-e issued elsewhere attached to a sale from its XML file: the note must be
// of the kind asked for, signed, carry the authority's authorising protocol for its own
// key, come from the company (an NF-e also to the sale's customer) and not be archived
// already. Then the sale's fiscal columns and nature of operation and the archive row in
// one transaction, the print and the offer to e-mail it.
//
// An NFS-e issued elsewhere attached the same way through the installation's service-
// invoice component: a note the municipality numbered, from the company, whose RPS is the
// sale's when the RPS numbers follow the sale numbers, not archived already; recorded as
// the sale's own issue records its note.
#include <filesystem>
#include <functional>
#include <string>

#include "sales/fiscal/NFSeConfiguracao.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

struct PedidoImportacao {
  int modelo = 55;
  std::string documento, numero;
  // The sale customer's CPF/CNPJ as the sale list shows it.
  std::string cpfCnpjCliente;
  std::filesystem::path arquivo;
  std::function<void(::fiscal::TRUDaNFe&)> imprime;
  std::function<void()> enviaEmail;
};

// True when the note was attached to the sale.
bool ImportaNotaVenda(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoImportacao& p);

struct PedidoImportacaoNFSe {
  std::string documento, numero;
  std::filesystem::path arquivo;
  OpcoesNFSe opcoes;
  // Prints the component's first note, already completed with the company's and the
  // taker's data.
  std::function<void(nfse::TRUDaNFSeX&)> imprime;
  std::function<void()> enviaEmail;
};

// True when the note was attached to the sale (the list is to show it).
bool ImportaNFSeVenda(db::Connection& c, nfse::TRUDaNFSeX& nfse, const PedidoImportacaoNFSe& p);

}  // namespace vendas::fiscal
