#pragma once
// The printed form of one purchase ("Listagem da Nota de Compra") or order ("Listagem da
// Nota do Pedido"): the company lines, the document's header, one line per item, the
// amounts, the observation and, for a purchase, its instalments on one line.
#include "finance/compras/Compra.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/CupomVenda.h"

namespace compras {

// `k.documento` "PED" prints the order. An unknown document gives an empty document.
report::Document ImprimeDocumentoCompra(db::Connection& c, const ChaveCompra& k, const vendas::EmpresaVenda& empresa,
                                        const rtl::DateTime& impressao);

// "Parcelamento: [100,00 para 10/02/2024] [100,00 para 10/03/2024]" for the purchase's
// payables in due-date order; empty without any.
std::string LinhaParcelamento(db::Connection& c, const ChaveCompra& k);

}  // namespace compras
