#pragma once
// A named lock that holds across every server of a cluster: a row of the table
// "ttrava", keyed by the lock's name, in the connection's database. Taking it is an
// insert of that row (or the conditional update of a row whose hold has lapsed), which
// every node certifies: of two workstations on two nodes, one gets the row and the
// other's statement fails and tries again until the row is free or its wait ends.
// Releasing deletes the row. A holder that dies without releasing leaves the row until
// its `validade` runs out; then the next one takes it over.
//
//   db::Trava t(c, "atualiza", std::chrono::seconds(15), std::chrono::minutes(2));
//   if (!t.obtida()) ... another workstation holds it
//
// The statements run outside any transaction of the connection (each one commits by
// itself), so take it before the transaction it protects begins: that transaction then
// sees every change the previous holder committed.
#include <chrono>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace db {

class Trava {
 public:
  // Tries until `espera` has passed (once when zero). Throws db::Error for a failure of
  // the server other than the lock being held.
  Trava(Connection& c, std::string nome, std::chrono::milliseconds espera, std::chrono::seconds validade);
  ~Trava();
  Trava(const Trava&) = delete;
  Trava& operator=(const Trava&) = delete;

  bool obtida() const { return obtida_; }
  // Pushes the lapse of a long hold forward (a run of many steps calls it between them);
  // false when the hold was lost meanwhile (it lapsed and another took it).
  bool renova();
  // Releases now (the destructor then does nothing).
  void libera();

 private:
  Connection& c_;
  std::string nome_;
  std::string dono_;
  std::chrono::seconds validade_;
  bool obtida_ = false;
  bool tenta();
};

// A hold bound to a session instead of a lapse: the lock table's row names the holding
// connection (its server and its connection number, and the address the holder reached
// that server by); another takes the name over only once that connection is gone. It is
// written with the caller's transaction (a hold of a row that transaction inserts is
// given up with its rollback). True when this session holds `nome` now: it was free,
// the holder's session ended, or this session already held it.
bool TomaTravaDaSessao(Connection& c, const std::string& nome);
// Whether a live session other than this one holds `nome`; waits up to `espera` for the
// server to notice that a holder just ended.
bool TravaDaSessaoComOutra(Connection& c, const std::string& nome, std::chrono::milliseconds espera);
// Whether this session holds `nome`.
bool TravaDaSessaoMinha(Connection& c, const std::string& nome);
void LiberaTravaDaSessao(Connection& c, const std::string& nome);

// A token no other has: 128 random bits in hex.
std::string NovoToken();

// The lock table ("ttrava"), then the table of the connections' commit counts
// ("tgravacao", see Connection), for the schema list.
std::vector<schema::Table> TabelasTrava();

}  // namespace db
