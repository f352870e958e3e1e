#pragma once
// A supplier's NF-e received for a purchase or an order: read from its bytes with the NF-e
// reader (parsed, never searched), its signature checked on those bytes and its
// authorisation protocol checked to be of the same key and the same signed document. The
// bytes are kept as they came, to be stored with the purchase.
//
// Also the values the purchase and order screens take from it: the header, the barcode
// shown for an item, and the items matched to registered products by barcode.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finance/compras/CustoCompra.h"
#include "fiscal/nfe/fscNFe.h"

namespace db {
class Connection;
}

namespace compras {

struct NFeRecebida {
  fiscal::TNFe nfe;
  std::string bytes;    // the file as read
  std::string arquivo;  // where it was read from (empty: not from a file)
  std::string chave() const;
};

// Reads and checks the NF-e of `bytes`. Throws std::runtime_error naming what failed: not
// XML or no NF-e, a signature that does not verify, no authorisation protocol, or one of
// another key or another document.
NFeRecebida LeNFeRecebida(const std::string& bytes, const std::string& arquivo = "");
// The same from a file; a file that cannot be read is a failure too.
NFeRecebida LeArquivoNFe(const std::string& caminho);

// The refusal of a note whose recipient is not the company, its CNPJ compared as digits;
// empty when it is the company's.
std::string RecusaDestinatarioCompra(const fiscal::TNFe& nfe, const std::string& cnpjEmpresa);

// The refusal of a typed access key ("A Chave deve conter 44 numeros." / "...somente
// numeros."), empty when it is 44 digits.
std::string RecusaChave(const std::string& chave);

// The header values a purchase or order takes from the note.
struct CabecalhoNFe {
  std::string emitente;   // CNPJ or CPF, digits
  std::string numFiscal;  // nNF padded to 9 digits
  rtl::Date emissao;
  int parcelas = 0;       // duplicates
  Decimal total, st, frete, seguro, desconto, outros, ipi;
  std::string obs;        // infCpl
};
CabecalhoNFe CabecalhoDaNFe(const fiscal::TNFe& nfe);

// The payables of the note's duplicates, in order.
std::vector<Parcela> ParcelasDaNFe(const fiscal::TNFe& nfe);

// The barcode shown and looked up for an item's cEAN: 13 characters as they are, "SEM
// GTIN" as it is, a longer code's last 13 characters, anything else blank.
std::string CodigoBarrasExibido(const std::string& cEAN);

// An item of the note as the purchase or order records it.
struct ItemNFe {
  int indice = 0;  // position in the note, from 0
  std::int64_t produto = 0;  // 0: not located
  Decimal qtd, custo, desconto;
  Decimal total;  // the note's vProd - vDesc: never worked out again from the cost
};
// Every item in document order, each with the product whose barcode is the item's
// displayed barcode (none for "SEM GTIN" or a blank one).
std::vector<ItemNFe> ItensDaNFe(db::Connection& c, const fiscal::TNFe& nfe);
// The items located, one per product in the order the product first appears (the
// purchase screen keeps one line per product). Lines of the same product keep what they
// add up to: their quantities, discounts and totals summed, the cost their quantity-
// weighted unit cost (the gross values over the quantities, four places).
std::vector<ItemNFe> ItensLocalizados(const std::vector<ItemNFe>& itens);

}  // namespace compras
