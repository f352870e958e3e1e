#pragma once
// Branch replication: the queued changes of the shared registries (tfilialproduto,
// tfilialgrupo, ...) applied to every other active branch database, one worker run per
// registry and action ("TExportaFilialGrupo" copies inserted or altered rows,
// "TExcluiFilialGrupo" deletes them).
//
// A queue row leaves the queue only after its change was written at the branch: the row
// is taken with a row lock (FOR UPDATE SKIP LOCKED) in a local transaction that also
// removes it, and that transaction commits only after the branch write. So
//  - a run killed between the two leaves the row queued, and the next run writes the same
//    change again (update by key, delete by key): nothing is lost or written twice over;
//  - overlapping runs (two saves, two workstations) never take the same row: the second
//    skips the rows the first holds;
//  - a save that queues the same item again while a run holds its row waits for that
//    row's branch write and then queues anew, so the later change is not swallowed;
//  - a row whose change fails is left queued for the next run, reported, and the rest of
//    the branch's batch goes on (a lost branch connection ends that branch's batch).
// Each change carries when and where it was made (tfilialversao, noted when the change is
// queued): a branch takes a row only when the change is newer than the last change of that
// row it holds (later time, or the same time and a higher shop number), and notes it, so
// edits of one row at two shops converge on the newer one at every shop.
// Every branch connection and statement has a time-out. Failures are reported to the job
// list (the context's `relato`) when the registry's "AvisaErro" setting is "SIM"; nothing
// blocks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/RelatoTarefa.h"
#include "platform/db/db.h"

namespace jobs {

// How a copied column's local value is bound at the branch.
enum class Valor {
  Copia,            // as stored, NULL kept
  TextoNaoVazio,    // NULL when empty
  InteiroPositivo,  // NULL unless greater than 0
  Data,             // the date part
  Ativo,            // "N" only when the local value is "N", otherwise NULL
  PadraoS,          // "S" only when the local value is "S", otherwise NULL
};

struct Coluna {
  const char* nome;
  Valor valor = Valor::Copia;
  bool soInsercao = false;  // written by the insert only
};

struct RegistroFilial {
  const char* tabela;     // "tgrupo"
  const char* fila;       // "tfilialgrupo"
  const char* campoItem;  // "Grupo"
  const char* palavra;    // worker names: "TExportaFilial" / "TExcluiFilial" + this
  const char* avisaErro;  // "FilialCompGrupoAvisaErro"
  int lote;
  std::vector<Coluna> colunas;  // after Controle; the product's are handled apart
};

// The nine shared registries.
const std::vector<RegistroFilial>& RegistrosFilial();
// The registry of `tabela`; throws std::invalid_argument for another name.
const RegistroFilial& RegistroFilialDe(const std::string& tabela);

// What a run needs; read on the user-interface thread when the run starts.
struct ContextoReplicacao {
  db::ConnectParams local;   // the main connection's parameters
  std::string cnpjEmpresa;   // the company's own number
  unsigned tempoFilial = 10; // seconds for each branch connection and statement
  // Tests: runs after each branch write, before the queue row is removed.
  std::function<void(std::int64_t filial, std::int64_t item)> aposEscrita;
  RelatoTarefa relato;       // where failures are reported (AvisaErro)
};

struct ResultadoReplicacao {
  int aplicados = 0;  // queue rows written at a branch and removed
  int falhas = 0;     // rows or branches that failed (left queued)
};

// One run of the export ("I") or delete ("E") worker of the registry.
ResultadoReplicacao ExecutaReplicacao(const RegistroFilial& r, const std::string& acao,
                                      const ContextoReplicacao& ctx);

// The product price choice of tfilialconfigura (ProdutoExpCusto, ProdutoExpLucro,
// ProdutoExpVenda) as the three assignments of the branch update, by the branch's own
// current values and the bound local :pCusto, :pLucro, :pVenda.
std::string AtribuicoesPreco(const std::string& custo, const std::string& lucro, const std::string& venda);

// Registers the eighteen workers by name (jobs::RegistraTarefa and the starters the
// saving screens call); `contexto` is called (from the worker's thread, so it must be
// safe there) when each run starts. `timerProduto(false)` runs when a product export
// starts and `timerProduto(true)` when it ends, on every path: the main window's hourly
// timer is taken out of service and set to one hour from the end.
void RegistraReplicacaoFilial(std::function<ContextoReplicacao()> contexto,
                              std::function<void(bool ativo)> timerProduto = {});

}  // namespace jobs
