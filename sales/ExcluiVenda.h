#pragma once
// The deletion of a sale and of what the system derived from it, and the part of it that
// the save of an altered sale runs before writing the sale again.
//
// Everything runs in one transaction (the caller's when one is open): the stock of every
// item goes back by a relative statement, the scrap credited by the save is taken back,
// and a failure leaves the sale and its rows exactly as they were.
//
//   if (auto m = vendas::RecusaExclusaoVenda(c, "NC", numero, vendedor, usuario, completo)) refuse(*m);
//   vendas::ExcluiVenda(c, "NC", numero);   // number pooled, quote freed, cloud told
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace vendas {

// With DefiniSoMesmoVendedorAlteraExclui "SIM": the user is linked to a salesperson other
// than the sale's and the role has no full access, so the sale is not the user's to alter
// or delete.
bool OutroVendedor(db::Connection& c, std::int64_t vendedorVenda, std::int64_t usuario, bool acessoCompleto);

// The refusal of a sale with an approved card payment, for its deletion and its
// alteration (which would delete the payment's lines).
std::string TextoRecebimentoTEF();

// The refusals before a sale is altered: another salesperson's sale, the sale being
// altered or deleted at another workstation, a TEF payment line. The box's text, or
// nothing.
std::optional<std::string> RecusaAlteracaoVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero,
                                                std::int64_t vendedorVenda, std::int64_t usuario,
                                                bool acessoCompleto);

// The refusals before a sale is deleted, in order: with DefiniSoMesmoVendedorAlteraExclui
// "SIM", a user linked to another salesperson without a full-access role; the sale being
// altered or deleted at another workstation; a TEF payment line. The box's text, or
// nothing.
std::optional<std::string> RecusaExclusaoVenda(db::Connection& c, const std::string& documento,
                                               const std::string& numero, std::int64_t vendedorVenda,
                                               std::int64_t usuario, bool acessoCompleto);

// What a sale's deletion and its alteration both remove: receivables, card receivables,
// cheques, payment lines, defect-return links (moved back to the quote the sale came
// from, else deleted), goal entries, order references, the items with their stock and
// scrap effects reversed, the header and the quotation, labour and total-warranty links.
// The payment lines go together with the receivables so that entering the payment again
// never doubles it.
void ExcluiRegistrosVenda(db::Connection& c, const std::string& documento, const std::string& numero);

// Deletes a sale: the rows above, its cash entries, its number pooled for the next sale,
// the quote that became this sale freed, the deletion queued for the cloud. Answers the
// worker to start once committed ("TExcluiGeralVenda").
std::string ExcluiVenda(db::Connection& c, const std::string& documento, const std::string& numero);

}  // namespace vendas
