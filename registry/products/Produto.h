#pragma once
// One product (a row of tproduto) and its save and delete, shared by the product
// registry and every screen that creates or corrects a product elsewhere (the lookup
// dialog's quick creation): the checks in their fixed order, the key from the table's
// numbering range, the date of the last price change, the maintenance dates of past
// sales when durability or validity change, and the branch and cloud queues, all in one
// transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
class Row;
}

namespace produtos {

struct Produto {
  std::string controle;  // the key field's text: empty on an insert lets the range decide
  std::string codigoBarras, codigoFornecedor, produto, unidade;
  std::int64_t grupo = 0, marca = 0, medida = 0;  // 0: none
  std::optional<rtl::Decimal> custo, lucro, venda, qtd, estMinimo, estMaximo, obr, descMaximo, comissao, peso, icms, ipi,
      mva, rbc;
  bool impar = false, generico = false, promo = false, ativo = true;
  std::string garantia, durabilidade, validade, tipoItemSped, st, cfop, cfop1, cst, cest, cstPisCofins, cstIpi,
      origem, ncm, csp, paecf, local;
  std::string foto;  // JPEG bytes; empty: no picture
  rtl::Date dataUltimaAltPreco;
};

// The row of `controle`, or nothing.
std::optional<Produto> LeProduto(db::Connection& c, std::int64_t controle);
// A product from a row of a product table; the columns the row lacks read as NULL (the
// cloud catalogue's rows have no group, brand, measure or location).
Produto ProdutoDaLinha(const db::Row& linha);

// A refused check: its message and the field (component name) that gets the focus.
struct Recusa {
  std::string mensagem;
  std::string campo;
  bool limpaCampo = false;
};
// The first decimal field whose text (`textos`: column and text, in the page's order) is
// not empty and not a number as the fields hold them, refused with the field's caption.
std::optional<Recusa> NumeroInvalido(const std::vector<std::pair<std::string, std::string>>& textos);
// The save's checks in order; `alterado` is the key of the row being altered (0 on an
// insert). After the checks of the registry: no negative amount or rate (the stock and
// the profit may be negative), and every value within its column.
std::optional<Recusa> VerificaProduto(db::Connection& c, const Produto& p, std::int64_t alterado);

struct Gravacao {
  std::int64_t controle = 0;
  std::vector<std::string> tarefas;  // workers to start
  int itensReagendados = 0;
};
// Writes the product in one transaction (insert when `alterado` is 0) under the
// registry's save lock: VerificaProduto again (a refusal is answered in `recusa` and
// nothing is written), key, row, range, maintenance dates, queues. A failure (a row
// deleted meanwhile among them) shows "Ação: Tentativa de inserir cadastro de produto."
// (or "atualizar") with the error, rolls everything back and answers nothing; an
// exhausted range shows its box and writes nothing. The caller starts the workers.
std::optional<Gravacao> GravaProduto(db::Connection& c, const Produto& p, std::int64_t alterado,
                                     const rtl::Date& hoje, std::optional<Recusa>* recusa = nullptr);

// The product is used by a record of a table that refers to it (a sale, quote, purchase,
// mix-up, price or scrap rule and whatever else the schema list declares).
bool ProdutoReferenciado(db::Connection& c, std::int64_t controle);
// The warning box text of a referenced product.
std::string TextoProdutoReferenciado();
// In one transaction: the references checked again (acesso::RegistroEmUso with the
// warning text when one holds the product), the rows that belong to the product (its
// similar codes) and the row deleted, the deletion queued; throws on failure. Answers
// the workers to start.
std::vector<std::string> ExcluiProduto(db::Connection& c, std::int64_t controle);

}  // namespace produtos
