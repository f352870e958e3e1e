#pragma once
// A sale's service invoice (NFS-e) from the click to the recorded, printed note, shared by
// the sale editor and the point of sale: the lock and service checks, the reprint of a
// note already issued, the set-up, the RPS drawn for the sale, the confirmation, the
// pending asynchronous batch resolved first, the query that keeps an RPS from being sent
// twice, the send, and the record in one transaction, only when the municipality gave the
// note its number.
//
//   vendas::fiscal::PedidoNFSe p{.documento = "NC", .numero = "000123"};
//   p.imprime = [&](nfse::TRUDaNFSeX& c) { danfse.ImprimirDANFSe(nullptr); };
//   if (vendas::fiscal::EmiteNFSeVenda(c, nfse, p) == vendas::fiscal::Resultado::Emitida) ...
#include <functional>
#include <string>

#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/NFSeConfiguracao.h"

namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

struct PedidoNFSe {
  std::string documento, numero;
  bool perguntar = true;
  // The point of sale works on the sale on its screen only: a pending batch of another
  // sale stops it.
  bool frenteCaixa = false;
  OpcoesNFSe opcoes;
  // Completes and prints the component's first note.
  std::function<void(nfse::TRUDaNFSeX&)> imprime;
  // The list moves to the sale whose note is being worked on.
  std::function<void(const std::string& documento, const std::string& numero)> mostraVenda;
  // The sale of a resolved pending batch brought into the list before its note is
  // recorded: looked for, and when the list does not hold it, the list's period set to
  // the sale's day (`dataVenda`) and looked for again. False when it is still not there
  // (the note is then not recorded). Unset: the sale is not looked for.
  std::function<bool(const std::string& documento, const std::string& numero, const rtl::Date& dataVenda)> trazVenda;
  // The e-mail of the sale's documents, when the user asks for it.
  std::function<void()> enviaEmail;
  // The wait of the given seconds before a batch just sent is queried.
  std::function<void(int segundos)> aguarda;
};

Resultado EmiteNFSeVenda(db::Connection& c, nfse::TRUDaNFSeX& nfse, const PedidoNFSe& p);

}  // namespace vendas::fiscal
