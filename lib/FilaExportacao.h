#pragma once
// The change queues that the replication workers drain: one queue table per shared
// registry for the other branches of the company (tfilialproduto, tfilialgrupo, ...:
// Filial, the item column, Acao), and texportageral for the central cloud database
// (Tabela, Item, Acao). Acao is "I" (inserted or altered) or "E" (deleted); queuing one
// adds no row when the same action is pending for the item and removes the pending
// opposite action, so at most one pending action per branch (or table) and item
// survives, the newest. One routine holds that rule for both kinds of queue and for a
// single change as for a batch.
//
// A change goes with the save that made it: when the caller has a transaction open on the
// connection, the queue rows are written in it and a failure reaches the caller (no box),
// so the caller's save rolls back whole. Without one, a failure shows the routine's box
// and the answer is false; the rows already written stay.
//
//   db::Transaction t(c);
//   ... save the product ...
//   const std::string tarefa = lib::EnfileiraFilial(c, cnpj, "tproduto", "I", controle);
//   t.commit();
//   lib::IniciaTarefaReplicacao(tarefa);   // after the commit: the worker reads committed rows
#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace lib {

// True when at least one other active branch exists: a row of tfilial whose CpfCnpj
// differs from the company's CNPJ (`cnpjEmpresa`, the CNPJ of the company record, mask
// allowed) and whose Ativo is NULL. False without a query when `cnpjEmpresa` is neither a
// valid CNPJ nor a valid CPF. Failure box: "Ação: Tentativa de consultar se existe
// filial.".
bool ExisteFilial(db::Connection& c, const std::string& cnpjEmpresa);

// Notes in tfilialversao that row `item` of the registry of queue `tabelaFila` was changed
// now at the shop `origem` (its CPF/CNPJ); AdicionaItemExportarFilial does it for every
// insert or alteration it queues. Throws.
void MarcaVersaoFilial(db::Connection& c, const std::string& tabelaFila, std::int64_t item,
                       const std::string& origem);

// Queues the change of `item` (the Controle of the row of the master table) in the queue
// table `tabelaFila`, item column `campoItem`, for every other active branch. The names
// are checked against the schema; `acao` is "I" or "E". Failure box: "Ação: Tentativa de
// AdicionaItemExportarFilial.".
bool AdicionaItemExportarFilial(db::Connection& c, const std::string& cnpjEmpresa,
                                const std::string& tabelaFila, const std::string& campoItem,
                                const std::string& acao, std::int64_t item);

// Queues the change of `item` (the key as text: the Controle, or Documento followed by
// Numero for tvenda) of table `tabela` for the cloud database. Failure box: "Ação:
// Tentativa de AdicionaItemExportarGeral.".
bool AdicionaItemExportarGeral(db::Connection& c, const std::string& tabela,
                               const std::string& item, const std::string& acao);

// The saving screens' step after a row of a shared registry (tproduto, tgrupo, tmarca,
// tmedida, tmedidamodelo, tprodutoregcom, tcaixaconta, ttipopagamento, tnaturezaoperacao)
// was saved ("I") or deleted ("E"): when the registry's setting for the action is "SIM"
// and another branch exists, queues the change and answers the name of the worker to
// start ("TExportaFilialProduto", "TExcluiFilialGrupo", ...); otherwise "". `daCompra`:
// a product created from a purchase or purchase order (setting
// FilialCompEstoqueInserirCompra). Another table or action is a failure.
std::string EnfileiraFilial(db::Connection& c, const std::string& cnpjEmpresa,
                            const std::string& tabelaMestre, const std::string& acao,
                            std::int64_t controle, bool daCompra = false);

// The same for the cloud database (tcli, tveic, tproduto, tvenda), without a setting:
// answers the worker's name ("TExportaGeralCliente", "TExcluiGeralVenda", ...) once the
// change is queued, "" on failure.
std::string EnfileiraNuvem(db::Connection& c, const std::string& tabelaMestre,
                           const std::string& item, const std::string& acao);
// The same for many rows of one table at once (an import): every key of `itens` is
// queued as EnfileiraNuvem queues one, with one read of the queue for the batch and one
// insert for the rows it needs. Answers the worker's name, "" on failure or for no keys.
std::string EnfileiraNuvemLote(db::Connection& c, const std::string& tabelaMestre,
                               const std::vector<std::string>& itens, const std::string& acao);

}  // namespace lib
