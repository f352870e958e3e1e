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

// False when the sale's fiscal documents (tvenda.DocFiscal, NumFiscal) forbid altering
// or deleting it: an issued NF-e, NFC-e, CF-e or NFS-e (EstadoFiscalVenda).
bool AlteraExcluiFiscal(const std::string& docFiscal, const std::string& numFiscal);
// "Esta venda possui documento fiscal emitido e não pode ser <acao>." ("alterada", "excluida")
std::string TextoDocumentoFiscal(const std::string& acao);

// Why a payment line of the sale may not be removed, by the payment entry's rules, the
// first that applies: its receivable has a bank slip ("Contas a receber com boleto
// emitido."), or is settled ("Contas a receber consta como ja quitada."), or its cash
// entry lies in a closed cash-desk cycle ("Lancamento de caixa consta como ja
// fechado."); an approved card payment ("Este recebimento é uma operação TEF ativa.")
// overrides them. Empty for a free line.
std::string BloqueioRecebimento(db::Connection& c, const std::string& documento, const std::string& numero,
                                std::int64_t recebimento);

// The refusals before a sale is altered: another salesperson's sale, the sale being
// altered or deleted at another workstation, an issued fiscal document, a TEF payment
// line. The box's text, or nothing.
std::optional<std::string> RecusaAlteracaoVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero,
                                                std::int64_t vendedorVenda, std::int64_t usuario,
                                                bool acessoCompleto);

// The refusals before a sale is deleted, in order: with DefiniSoMesmoVendedorAlteraExclui
// "SIM", a user linked to another salesperson without a full-access role; the sale being
// altered or deleted at another workstation; an issued fiscal document; a TEF payment
// line. The box's text, or nothing.
std::optional<std::string> RecusaExclusaoVenda(db::Connection& c, const std::string& documento,
                                               const std::string& numero, std::int64_t vendedorVenda,
                                               std::int64_t usuario, bool acessoCompleto);

// What a sale's deletion and its alteration both remove: receivables, card receivables,
// cheques, payment lines, defect-return links (moved back to the quote the sale came
// from, else deleted), goal entries, order references, the items with their stock and
// scrap effects reversed, the header and the quotation, labour and total-warranty links.
// The payment lines go together with the receivables so that entering the payment again
// never doubles it. For an alteration (`alteracao`) only the free payment lines go, each
// with its receivables, card receivables and cash entries; a locked line
// (BloqueioRecebimento) keeps all of its rows.
void ExcluiRegistrosVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                          bool alteracao = false);

// Deletes a sale: the rows above, its cash entries, its number pooled for the next sale,
// the quote that became this sale freed, the deletion queued for the cloud. Answers the
// worker to start once committed ("TExcluiGeralVenda").
std::string ExcluiVenda(db::Connection& c, const std::string& documento, const std::string& numero);

}  // namespace vendas
