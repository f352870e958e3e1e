#pragma once
// TVerificaAssociaCotacaoVenda: after a sale is saved, the quotations that led to it, by
// its customer's phones within the 30 days before the sale, recorded in tcotacaovenda
// with their origin: "L" this shop's, "T" the telemarketing team's, "F" another branch's,
// "O" several origins. The sale's earlier links are rebuilt from nothing. Reads the central
// telemarketing database, writes only the local one.
#include <functional>
#include <string>

#include "jobs/RelatoTarefa.h"
#include "jobs/Telemarketing.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace jobs {

struct ContextoAssocia {
  db::ConnectParams local;   // the main connection's parameters
  std::string cnpjEmpresa;   // the shop's branch digit comes from it
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  unsigned segundos = kTempoTelemarketing;
  RelatoTarefa relato;       // failures go to the job list, never a box per sale
};

// One run for sale `documento` ("NC" tvenda, "BC" tbalc) `numero`. Failures are reported
// (the local stage's failure lets the telemarketing stage run); answers false on any.
bool VerificaAssociaCotacaoVenda(const ContextoAssocia& ctx, const std::string& documento, const std::string& numero);

// The job's name with its sale, as a save hands it to lib::IniciaTarefaReplicacao.
std::string TarefaAssociaCotacaoVenda(const std::string& documento, const std::string& numero);

// Registers the starter of "TVerificaAssociaCotacaoVenda|<kind>|<number>": each start runs
// one association on a detached worker thread. `contexto` is called on the starting thread.
void RegistraAssociaCotacaoVenda(std::function<ContextoAssocia()> contexto);

}  // namespace jobs
