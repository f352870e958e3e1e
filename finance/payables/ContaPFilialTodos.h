#pragma once
// The payables of every active branch in one list. A gathering reads each branch's
// matching payables on a worker of its own (its own connections, with time-outs), copies
// them into the work table under this workstation's name, and when every worker has
// reported replaces this workstation's combined list in one transaction. A branch that
// fails (unreachable, refused, a failing statement, a worker that threw) is reported by
// name and the others still come in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace pagar {

// The list's choices: field (0 every searchable one, 1 branch, 2 supplier, 3 number,
// 4 origin number, 5 fiscal number, 6 payment type), status 'A' open, 'Q' settled, 'T'
// all; period 0 this month from the day, 1 between dates, 2 every payable; by issue date
// (`porEmissao`) or due date.
struct FiltroFiliais {
  int campo = 0;
  std::string texto;
  char status = 'A';
  int periodo = 2;
  std::string dia;
  rtl::Date inicio, fim;
  bool porEmissao = false;
};
struct ConsultaFiliais {
  std::string sql;
  db::Params params;
};
// The statement each branch runs on its own database.
ConsultaFiliais SqlContasPFilial(const FiltroFiliais& f, const rtl::Date& hoje);
// The local consult of this workstation's combined list; `semOrigem` lists the payables
// without origin of every branch whatever their status and dates.
ConsultaFiliais SqlContasPFiliaisLocal(const FiltroFiliais& f, const rtl::Date& hoje, const std::string& estacao,
                                       bool semOrigem);

struct Ramo {
  std::int64_t filial = 0;
  std::string nome;
  db::ConnectParams params;
  bool local = false;
};
// The active branches in key order; the company's own branch is reached through the
// main connection's parameters (held in memory only), the others through their own
// with the branch time-out of `segundos`.
std::vector<Ramo> RamosAtivos(db::Connection& c, const std::string& cnpjEmpresa, unsigned segundos);

struct ResultadoReuniao {
  std::vector<std::string> falhas;  // names of the branches that failed
  rtl::DateTime quando;             // the end of the gathering
};
// Gathers the branches into this workstation's combined list. `aoFalhar` (when set) hears
// a failing branch's name as soon as it fails, on the worker's thread; `espera` is called
// between polls of the workers so the screen stays painted. Throws when the local work
// fails (the combined list is then left as it was).
ResultadoReuniao ReuneContasPFiliais(db::Connection& c, const std::vector<Ramo>& ramos, const FiltroFiliais& f,
                                     const rtl::Date& hoje, const std::string& estacao,
                                     const std::function<rtl::DateTime()>& agora,
                                     const std::function<void(const std::string&)>& aoFalhar = {},
                                     const std::function<void()>& espera = {});

}  // namespace pagar
