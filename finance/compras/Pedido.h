#pragma once
// A purchase order ("PED", tped/titemped): the header and items of a purchase kept before
// the goods arrive. Saving an order writes the order and nothing else (no stock, cost,
// price, credit, payable, cash entry or branch queue); those come when the order is turned
// into a purchase, which runs the purchase save itself and links the order to the
// purchase it became (DocCompra "COM", NumCompra). An order is addressed by (Documento,
// Numero, Fornecedor); order numbers are a sequence of their own, pooled on deletion.
//
// The save, the deletion and the conversion are one transaction each. The conversion
// locks the order's row and looks at its link again under that lock, so two workstations
// converting the same order make one purchase; a converted order is neither altered nor
// deleted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finance/compras/Compra.h"

namespace db {
class Connection;
}

namespace compras {

extern const char* const kPedidoJaGerado;
extern const char* const kPedidoSemItens;
extern const char* const kPedidoSemDocFiscal;
extern const char* const kPedidoSemNumFiscal;
extern const char* const kPedidoNumeroUsado;

// The next order number: the lowest pooled "PED" number, else the highest order number
// plus one ("000001" for the first). Inside the caller's transaction.
std::string NumeroNovoPedido(db::Connection& c);

// Saves a new order (`alterado` empty; `pedido.numero` empty draws the next number) or
// rewrites the order `alterado` under its kind and number. The header's credit amounts
// are the items'. A new order keeps `pedido.nfe` when its fiscal number is the note's.
// Answers the refusal, or the number.
ResultadoCompra GravaPedido(db::Connection& c, const Compra& pedido, const std::optional<ChaveCompra>& alterado);

// Deletes the order, its items and its stored XML; its number goes back to the pool.
// Answers the refusal; empty when done.
std::string ExcluiPedido(db::Connection& c, const ChaveCompra& k);

// What the conversion needs to ask before it writes: the order's payment type, its total
// and the instalments its instalment count gives from `hoje`, the first after the type's
// DiasPV days and each further one after DiasDV more (`detalha`: the type asks for each
// instalment in the due-date dialog).
struct PlanoPedido {
  std::int64_t controle = 0;  // the order row, for its lock
  std::string docFiscal, numFiscal, nomeTipo;
  Decimal total;
  std::vector<Parcela> parcelas;
  bool detalha = false;
};
// Nothing when no order has that key.
std::optional<PlanoPedido> PlanoDoPedido(db::Connection& c, const ChaveCompra& k, const rtl::Date& hoje);

// Turns the order into a purchase dated `agora`: the purchase save with the order's
// values, the instalments `parcelas` (as confirmed by the user, or the stored NF-e's
// duplicates), the cash entry on the order's date, the stored XML moved to the purchase
// and the link written. Refuses an order already converted, one without a fiscal kind or
// number, without items, or with an item whose product is gone (nothing written).
ResultadoCompra GeraCompraDoPedido(db::Connection& c, const ChaveCompra& k, const std::vector<Parcela>& parcelas,
                                   const OpcoesCompra& opcoes, const rtl::DateTime& agora);

}  // namespace compras
