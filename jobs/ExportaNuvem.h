#pragma once
// The cloud registry export: the customers, vehicles and products queued in
// texportageral copied to the maker's central database under the installation's code
// (Empresa) and business type (RamoNegocio); a deletion sets DataExclusao there instead
// of removing the row. Workers "TExportaGeral" / "TExcluiGeral" + "Cliente", "Veiculo",
// "Produto" (the sale's two workers end at once), and "TAtualizaGeralRamoNegocio".
//
// As the branch workers: a queue entry is taken under a row lock in a local transaction
// that removes it only after its cloud statement succeeded, so a run killed in between
// leaves it queued and two runs never take the same entry; one busy flag per entity
// keeps runs of one workstation apart. The first failing entry ends the run (it stays
// queued) and is reported to the job list when the entity's "AvisaErro" setting is "SIM".
#include <functional>
#include <string>
#include <vector>

#include "jobs/ReplicacaoFilial.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"

namespace jobs {

enum class EntidadeNuvem { Cliente, Veiculo, Produto };

struct ContextoNuvem {
  db::ConnectParams local;        // the main connection's parameters
  db::ConnectParams nuvem;        // the cloud registry (ZConnectionGeral)
  std::string codigoInstalacao;   // the installation's 14-digit code at the maker; empty:
                                  // the company record's (tempresa.NFCeWork)
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  int tempoSondaMs = 5000;        // the probe of the cloud host's port
  RelatoTarefa relato;            // where failures are reported (AvisaErro)
};

// The installation's code kept (encoded) in the company record, or empty text without one.
std::string CodigoInstalacaoLocal(db::Connection& c);

// One run of the export ("I") or delete ("E") worker of the entity. Nothing happens
// (and nothing is counted) while another run of the entity holds its busy flag, without
// a 14-digit installation code, or when the cloud host does not answer the probe.
ResultadoReplicacao ExecutaExportacaoNuvem(EntidadeNuvem e, const std::string& acao, const ContextoNuvem& ctx);
// Sets the local business type (tramonegocio row 1) on every row of the company in the
// five cloud tables; the first failing statement ends it. Failures are always reported.
void AtualizaGeralRamoNegocio(const ContextoNuvem& ctx);

// The cloud registry's tables as this system writes them (the maker's server holds them;
// the tests build a central database from them).
std::vector<schema::Table> TabelasNuvem();

// Registers the nine workers by name; `contexto` is called on the worker's thread.
void RegistraExportacaoNuvem(std::function<ContextoNuvem()> contexto);

}  // namespace jobs
