#pragma once
// A purchase ("COM") and what it causes: the header and items, each product's stock,
// average cost, margin, sale price and dates, the supplier credits ("CRF"), the payable
// instalments ("CP"), one cash-book debit ("CX"), the stored NF-e XML and the branch queue.
// Every derived row points back by DocOrigem "COM" and the purchase number; a purchase is
// addressed by (Documento, Numero, Fornecedor) and its number is unique among purchases.
//
// The save, the alteration (a rewrite under the same number), the deletion (the number
// back to the pool, the order freed) and the payment change are one transaction each, run
// again whole when the server picks them as a deadlock victim. Each product row is locked
// (in key order) before it is read, its stock moves by a relative statement, and a
// proposed average cost is worked out again from the stock and cost of that moment; values
// typed in the stock group stand. A purchase with a settled payable can no longer change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finance/compras/CustoCompra.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace compras {

struct ChaveCompra {
  std::string documento = "COM";
  std::string numero;
  std::int64_t fornecedor = 0;
};

struct ItemCompra {
  std::int64_t produto = 0;
  std::string descricao;
  ItemValores valores;  // cost, quantity, discount, total and the credit amounts
  Deducoes deducoes;    // of the average cost
  ValoresEstoque estoque;  // average cost, margin and sale price to write into the product
  // The product's stock values when the item was typed. While `estoque` is what they gave,
  // the save proposes again from the stock of that moment; otherwise (typed by hand, or no
  // reading) `estoque` stands.
  std::optional<Estoque> estoqueLido;
};

// The supplier's NF-e the purchase came from.
struct NFeCompra {
  std::string numero;  // nNF
  rtl::Date emissao;
  std::string xml;     // the bytes as read
  std::string chave;   // its access key: a note is stocked by one purchase only
};

struct Compra {
  std::string numero;  // empty: the next purchase number is drawn
  std::string docFiscal, numFiscal;
  std::int64_t fornecedor = 0, tipoPagamento = 0, comprador = 0;
  int parcela = 0;
  rtl::Date data;
  Decimal total, desconto, frete, outros, ipi, st, seguro;
  std::string obs;
  std::vector<ItemCompra> itens;
  // The payables, as confirmed (from the instalments field and the due-date dialog, or the
  // NF-e's duplicates).
  std::vector<Parcela> parcelas;
  std::optional<NFeCompra> nfe;  // stored with a new purchase when the fiscal number is its;
  // its key is kept on a rewrite
  std::string chaveNFe;  // the note's access key when its XML is not handed here (an order's)
  // The cash entry's date when it is not the purchase's: a purchase made from an order
  // books on the order's date.
  std::optional<rtl::Date> dataCaixa;
};

// The rows a purchase and an order write alike, into tables of the same columns: the
// header (`tabela` "tcompras" or "tped") with the credit amounts its items sum to, which it
// answers; and one item (`tabela` "titemcompra" or "titemped") with the stock values it
// proposes and the codes of its product.
Totais GravaCabecalhoCompra(db::Connection& c, const char* tabela, const ChaveCompra& k, const Compra& compra);
struct CodigosProduto {
  std::string codigoFornecedor, codigoBarras, unidade, grupo;  // empty: NULL
};
// `anteriores`: the product's values before the item (a purchase's item keeps them).
void GravaItemCompra(db::Connection& c, const char* tabela, const ChaveCompra& k, const Compra& compra,
                     const ItemCompra& i, const ValoresEstoque& v, const CodigosProduto& p,
                     const std::optional<ValoresEstoque>& anteriores = std::nullopt);

struct OpcoesCompra {
  bool caixaLanca = false, caixaComHistorico = false;  // CaixaLancaAutoCompra, ...ComHistorico
  std::string cnpjEmpresa;                             // for the branch queue
};
OpcoesCompra LeOpcoesCompra(db::Connection& c);

struct ResultadoCompra {
  std::string numero;
  std::string recusa;                // why nothing was written; empty when written
  std::vector<std::string> tarefas;  // replication workers to start after the commit
};

extern const char* const kCompraSumiu;
extern const char* const kCompraQuitada;
extern const char* const kCompraCaixaFechado;
extern const char* const kCompraNumeroUsado;
extern const char* const kCompraTravada;
// The refusal of a note already stocked by purchase `numero`.
std::string RecusaNFeLancada(const std::string& numero);
// The purchase that stocked the NF-e of access key `chave`; empty when none did.
std::string CompraDaChave(db::Connection& c, const std::string& chave);

// The nine-digit (NF-E, NFC-E) or six-digit (CF, CF-E) fiscal number; others as typed.
std::string CompletaNumFiscal(const std::string& docFiscal, const std::string& numFiscal);

// Why the purchase may no longer be altered, deleted or have its payment changed: it has a
// settled payable. Empty when it may.
std::string MotivoCompraFixa(db::Connection& c, const ChaveCompra& k);

// Saves a new purchase (`alterada` empty) or rewrites the purchase `alterada`.
ResultadoCompra GravaCompra(db::Connection& c, const Compra& compra, const std::optional<ChaveCompra>& alterada,
                            const OpcoesCompra& opcoes, const rtl::DateTime& agora);

// The same inside the caller's transaction, which the caller commits when nothing was
// refused and rolls back otherwise (a refusal may come after rows were written).
ResultadoCompra GravaCompraNaTransacao(db::Connection& c, const Compra& compra,
                                       const std::optional<ChaveCompra>& alterada, const OpcoesCompra& opcoes,
                                       const rtl::DateTime& agora);

// Deletes the purchase with everything derived from it. Answers the refusal; empty when done.
std::string ExcluiCompra(db::Connection& c, const ChaveCompra& k);

// The payment change: the new type and instalments in the purchase and its order, the
// payables rebuilt from `parcelas`, and, when the new type posts to the cash book, the cash
// entry replaced (its cycle and history kept, with a note of the change by `usuario`).
ResultadoCompra AlteraPagamentoCompra(db::Connection& c, const ChaveCompra& k, std::int64_t tipoPagamento, int parcela,
                                      const std::vector<Parcela>& parcelas, const OpcoesCompra& opcoes,
                                      const std::string& usuario, const rtl::DateTime& agora);

// The history of the replaced cash entry: the old text, then the change note; leading
// blanks dropped; at most its last 255 characters.
std::string HistoricoPagamentoAlterado(const std::string& anterior, const rtl::DateTime& agora,
                                       const std::string& usuario);

// The stock values of `produto` as they would be without the purchase `k` (its stock,
// cost, margin and price given back, as its deletion or alteration does); the product's
// values now when the purchase has no line of it. None when the product does not exist.
std::optional<Estoque> EstoqueSemCompra(db::Connection& c, const ChaveCompra& k, std::int64_t produto);

// The margin of a price-rule bracket of `produto` holding `custo`, if any.
std::optional<Decimal> LucroDaRegra(db::Connection& c, std::int64_t produto, Decimal custo);

}  // namespace compras
