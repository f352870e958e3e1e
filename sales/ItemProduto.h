#pragma once
// Finding the product of an item being entered (by code, barcode, supplier code or exact
// name), the joker products named by settings, the fixed-price products, the reopening of
// a row already in the list, the split of a generic product's price by its purchase price
// rule, and the checks of "Grava Item" that read the database.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

enum class Coringa { Nenhum, Produto, MaoDeObra, Calcao };

// The codes of the settings ProdutoProdutoCoringa, ProdutoMaoDeObraCoringa,
// ProdutoCalcaoCoringa, ProdutoGenericoCoringa and ProdutoRegraDesmembramento.
struct Coringas {
  std::string produto, maoDeObra, calcao, generico, desmembramento;
  static Coringas Le(db::Connection& c);
  // The kind of joker a typed text names (an empty setting names nothing).
  Coringa tipo(const std::string& texto) const;
};

struct ProdutoItem {
  std::int64_t controle = 0;
  std::string produto;  // the registered description
  std::string codigoFornecedor;
  rtl::Decimal custo, venda, estoque;
  std::string dataUltimaCompra;  // "dd/mm/yyyy" or empty
  bool generico = false;
  std::int64_t grupo = 0;
  std::string obsUltimaCompra;  // the observation of its latest purchase item
  std::optional<std::string> foto;  // its JPEG picture, read only by the point of sale's search
  // The rules of its entry: the maximum discount percentage (none when empty), the
  // odd-quantity flag and fixed quantity, durability and validity (none when empty).
  std::optional<rtl::Decimal> descMaximo;
  std::string impar;
  rtl::Decimal obr;
  std::optional<std::string> durabilidade, validade;
};

// The settings the entry of an item reads, read in one go when an item screen opens and
// again when a document starts, instead of once for every field left. The stock and
// durability settings are each screen's own (`permiteSemEstoque`, `confereDurabilidade`,
// which a screen that asks no durability leaves out).
struct ConfiguracoesItem {
  std::string permiteSemEstoque, confereDurabilidade;
  std::string obrigatorioPlaca;        // OrcamentoObrigatorioPlaca
  std::string placaGenerico;           // OrcamentoObrigatorioPlacaObsUltimaCompraGenerico
  std::string grupoRevisao, diasRevisao;  // ProdutoGrupoRevisaoGratuita, DefiniQtdDiasPosVendaRevisaoGratuita
  std::string grupoDefeito, indicaOrigemDefeito;  // ProdutoGrupoRetornoDefeito, ObrigatorioIndicarOrigemGrupoRetornoDefeito
  std::string grupoDestacado;          // ProdutoDestacaVendaNaoRealizada
  std::string diminuiViraDesconto;     // DiminuiValorVendaViraDesconto
  std::string precoFixo;               // the codes of PrecoFixo
};
ConfiguracoesItem LeConfiguracoesItem(db::Connection& c, const char* permiteSemEstoque,
                                      const char* confereDurabilidade = nullptr);

// The installation type the sale screens follow (ModoOperacaoPadraoVorlenTipoSistema):
// "0" a shop without vehicles, "1" a workshop, which is also what an unset key gives.
std::string LeTipoSistema(db::Connection& c);

// An ordinary product: by Controle or CodigoBarras (only for an all-digit text), by
// CodigoFornecedor or by the exact description, active only; among several the one of the
// most recent purchase. Nothing when none matches.
std::optional<ProdutoItem> LocalizaProduto(db::Connection& c, const std::string& texto);
// The point of sale's search: the active product whose key or barcode (an all-digit text
// only), supplier code or exact description is the text, in that order of preference
// (a key before a barcode that happens to be the same digits); each column is looked up
// by its own index.
// Its photo comes with it.
std::optional<ProdutoItem> LocalizaProdutoPorOrdem(db::Connection& c, const std::string& texto);
// An active product by its code (the joker products).
std::optional<ProdutoItem> LeProdutoAtivo(db::Connection& c, std::int64_t controle);

// The description of a new row: the generic joker product takes its latest purchase
// item's observation.
std::string DescricaoNovaLinha(const ProdutoItem& p, const Coringas& k);

// Products whose unit price cannot be typed: the setting ProdutoValorFixo, a comma list
// of codes, "590165,590166" while the setting does not exist.
bool PrecoFixo(db::Connection& c, std::int64_t produto);
// The setting's list as PrecoFixo reads it, and the check against a list read before.
std::string ListaPrecoFixo(db::Connection& c);
bool PrecoFixo(const std::string& lista, std::int64_t produto);
// The product's stock, odd and fixed quantity rules (VerificaQuantidade) against
// `quantidade`; no product: nothing to refuse.
// The product's maximum discount percentage (DescMaximo); none when it is empty.
std::optional<rtl::Decimal> DescontoMaximoProduto(db::Connection& c, std::int64_t produto);
// DescontoPorPercentual and DescontoPorValor capped at the product's own maximum.
Desconto DescontoPorPercentualProduto(db::Connection& c, std::int64_t produto, rtl::Decimal preco, rtl::Decimal quantidade,
                                      rtl::Decimal percentual);
Desconto DescontoPorValorProduto(db::Connection& c, std::int64_t produto, rtl::Decimal preco, rtl::Decimal quantidade,
                                 rtl::Decimal valor);
// The rows' discounts held to their products' maximum (DescontoAcimaDoMaximo), as after a
// header discount was spread over them: the refusal of the first row that passes it,
// naming the row, or nothing.
std::optional<std::string> RecusaDescontoDasLinhas(db::Connection& c, const std::vector<ItemDocumento>& itens);
// Prices lowered over the rows by the sale's "Lancar desconto" menu: each row's lowering,
// its total before (`antes`) less its total after (`depois`, the same rows), held to the
// same maximum as a discount on its subtotal before.
std::optional<std::string> RecusaReducaoDasLinhas(db::Connection& c, const std::vector<ItemDocumento>& antes,
                                                  const std::vector<ItemDocumento>& depois);
std::optional<Recusa> VerificaQuantidadeProduto(db::Connection& c, std::int64_t produto, rtl::Decimal quantidade,
                                                const std::string& permiteSemEstoque);
// The same on the product as it was read for the item.
std::optional<Recusa> VerificaQuantidadeProduto(const ProdutoItem& p, rtl::Decimal quantidade,
                                                const std::string& permiteSemEstoque);

// A unit price typed below the product's list price, as the quote and the sale editors
// take it: without the right to lower prices (`podeDiminuir`, asked only then), or for a
// product of the group ProdutoDestacaVendaNaoRealizada when `confereGrupoDestacado`, the
// list price comes back; with DiminuiValorVendaViraDesconto "SIM" the lowering becomes a
// discount (ReduzPreco, up to the product's maximum). Nothing when the typed price stands.
// `p` is the product as read for the item, `k` the settings read for the document.
struct PrecoDigitado {
  rtl::Decimal preco;
  std::optional<Desconto> desconto;
};
std::optional<PrecoDigitado> VerificaPrecoDigitado(const ProdutoItem& p, const ConfiguracoesItem& k,
                                                   rtl::Decimal digitado, rtl::Decimal quantidade,
                                                   const std::function<bool()>& podeDiminuir,
                                                   bool confereGrupoDestacado);

// The first row of the list with the product, or nothing.
std::optional<std::size_t> LinhaDoProduto(const std::vector<ItemDocumento>& itens, std::int64_t produto);

// Reopening a generic product's row that its split row follows: the unit price to show
// is the sum of both, and the split row leaves the list (the split is made again when the
// item is recorded). Answers the price to show.
rtl::Decimal ReabreLinha(std::vector<ItemDocumento>& itens, std::size_t linha, bool generico,
                    const std::string& produtoDesmembramento);

// The purchase price rule of the product whose cost bracket holds `custo` and that splits
// (its Desmembra percentage), with the split product; nothing when either is missing.
struct RegraDesmembramento {
  rtl::Decimal desmembra;
  std::int64_t produtoDesmembrado = 0;
};
std::optional<RegraDesmembramento> LeRegraDesmembramento(db::Connection& c, std::int64_t produto, rtl::Decimal custo,
                                                         const Coringas& k);

// Records row `linha` as "Grava Item" completes it: figures, margin with the product's or
// the joker's real cost and, when the product's rule splits, a new row of the split
// product with its share of the price, the same quantity and a description that begins
// with the split product's name. Answers the position of the split row, if one was added.
// `produto`, when given and the row's, is the product as read for the item: its cost is
// not read again.
std::optional<std::size_t> CompletaLinha(db::Connection& c, std::vector<ItemDocumento>& itens, std::size_t linha,
                                         const Coringas& k, bool visualizaMargem,
                                         const ProdutoItem* produto = nullptr);

// The checks of "Grava Item" that read the database, in order (the required plate, the
// generic product's plate, the free-revision and defect-return groups) on the product as
// read for the item and the document's settings. `placa` empty when no vehicle is chosen.
std::optional<Recusa> VerificaGravaItem(db::Connection& c, const ConfiguracoesItem& k, const ProdutoItem& p,
                                        const std::string& placa, const rtl::Date& hoje);

}  // namespace vendas
