#pragma once
// Products from the items of a supplier NF-e: a new product registered from an item, or an
// item's barcode, taxes and prices written into a product already registered. The barcode
// is what later links the item to the product; a real barcode (not "SEM GTIN") belongs to
// one product only.
#include <cstdint>
#include <optional>
#include <string>

#include "finance/compras/CustoCompra.h"
#include "fiscal/nfe/fscNFe.h"

namespace db {
class Connection;
}

namespace compras {

// The barcode a registration stores for a cEAN: 13 characters or "SEM GTIN" as they are,
// a longer code's last 13 characters, none otherwise.
std::optional<std::string> CodigoBarrasCadastro(const std::string& cEAN);
// The unit: the first 3 characters of uCom, "PC" for "PECA".
std::string UnidadeDoItem(const std::string& uCom);
// "SIM" for the substitution CFOPs 5405, 6404, 5403 and 6403, else "NAO".
std::string STDoCFOP(const std::string& cfop);
// "04" under a tax regime beginning with "03", else "49".
std::string CSTPisCofinsDoRegime(const std::string& regime);

// The values the user may correct before the write; durability and validity -1 = empty.
struct ValoresProdutoNFe {
  std::string produto;
  Decimal custo, lucro, venda;
  int durabilidade = 0, validade = 0;
};
// A registration's starting values: the item's name, cost = vUnCom - vDesc, margin 0, sale
// price = cost.
ValoresProdutoNFe ValoresDoItem(const fiscal::TDetCollectionItem& item);

struct ResultadoProdutoNFe {
  std::int64_t controle = 0;
  std::string recusa;  // empty when written
  std::string tarefa;  // the branch worker to start, if any
};

struct OpcoesProdutoNFe {
  bool codigoFornecedor = false;  // ImportaCodigoFornCadastroProdutoArquivoXML
  std::string regime;             // the company's RegimeTributario
  std::string cnpjEmpresa;        // for the branch queue
};
OpcoesProdutoNFe LeOpcoesProdutoNFe(db::Connection& c);

// Inserts the item as a new product (`semCodigo`: whatever its barcode state, the pop-up
// entry). Refused: a product of the same name, a barcode another product has, a used-up
// key range.
ResultadoProdutoNFe CadastraProdutoNFe(db::Connection& c, const fiscal::TDetCollectionItem& item,
                                       const ValoresProdutoNFe& v, const OpcoesProdutoNFe& o);
// Writes the item's displayed barcode, its taxes and `v` into product `controle`.
// Refused: the barcode is another product's.
ResultadoProdutoNFe AssociaProdutoNFe(db::Connection& c, const fiscal::TDetCollectionItem& item, std::int64_t controle,
                                      const ValoresProdutoNFe& v, const OpcoesProdutoNFe& o);

}  // namespace compras
