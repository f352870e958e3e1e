#pragma once
// Edit locks of records (column `Edit`): "A" while a user alters the row, "E" while one
// deletes it, "T" while a quote or purchase order is turned into a sale or purchase, "S"
// while an NFS-e is issued for a sale, NULL when free. "N" is the value that releases.
//
// Taking a lock is one conditional statement that only succeeds on a free row, so two
// workstations never both hold it. The workstation that took a lock is kept beside it
// (tbloqueio), and a release clears the lock only when this workstation holds it; the
// pop-up item "Efetuar desbloqueio" (Desbloqueia) clears whatever lock is there. A lock
// left by a copy of the program on this workstation, since the machine started, that no
// longer runs (killed mid-edit) reads as free and is taken over. When the caller has a transaction open on the
// connection the routines take part in it.
//
//   if (!lib::BloqueiaDocumento(c, "Cli", "12", "A")) return;   // refused: warning shown
//   ...
//   lib::EfetuaBloqueioDocumento(c, "Cli", "N", "12");
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/schema.h"

namespace db {
class Connection;
}

namespace lib {

// The owners of the locks.
std::vector<schema::Table> TabelasBloqueio();

// The name this copy of the program signs its locks with: the workstation's id, the
// process id and the machine's boot id ("{...}/4242/8a54bae3-..."), unless the program
// set another one. Host and user names
// are not used: cloned machines share them.
const std::string& EstacaoBloqueio();
// The workstation's id, a random GUID made once and kept in "estacao.id" of the work
// folder. Throws std::runtime_error when it can be neither read nor made.
std::string IdEstacao(const std::filesystem::path& pastaTrabalho);
void DefineEstacaoBloqueio(const std::string& estacao);

// The routines below address a record by a document kind ("Orc", "Venda", "Cli",
// "tusuario", ... the kinds are compared exactly) and its key as text: the `Numero` for
// "Orc" and "Venda", the `Controle` (a whole number) for every other kind. They throw
// db::Error for a failed statement, for a kind that is not known, for a table of the kind
// that is not in the schema and for a key that is not a whole number.

// The record's lock ("" when free), or nothing when no row has that key.
std::optional<std::string> LeBloqueio(db::Connection& c, const std::string& tipo,
                                      const std::string& chave);
// Takes the lock `valor` when the record is free; false when another lock is there or
// the row does not exist.
bool TomaBloqueio(db::Connection& c, const std::string& tipo, const std::string& chave,
                  const std::string& valor);
// Releases the lock this workstation holds on the record; a lock taken by another
// workstation stays. False when this workstation held none.
bool LiberaBloqueio(db::Connection& c, const std::string& tipo, const std::string& chave);
// Clears whatever lock the record has ("Efetuar desbloqueio").
void Desbloqueia(db::Connection& c, const std::string& tipo, const std::string& chave);

// The lock of the record, "" when free, when no row has the key and for a kind that is
// not known (nothing shown). A failed read shows "Erro de excessão na tabela <tabela>,
// não foi possivel consultar o campo Edit deste registro." and answers "".
std::string ConsultaBloqueioDocumento(db::Connection& c, const std::string& tipo,
                                      const std::string& chave);
// "A" and "E" take the lock for every kind, "T" only for "Orc" and "Ped" (true when
// taken); "N" releases this workstation's lock (true when it held one). Any other value
// and a kind that is not known change nothing and show nothing (false). A failure shows
// "Erro de excessão na tabela <tabela>, não foi possivel inserir <valor> no campo Edit
// deste registro." and answers false.
bool EfetuaBloqueioDocumento(db::Connection& c, const std::string& tipo,
                             const std::string& valor, const std::string& chave);

// The same by table name and `Numero` (the NFS-e lock "S" of tvenda). The table and its
// columns are checked against the schema. A failure shows the standard error box
// "Ação: Tentativa de ConsultaBloqueioRegistro." (or EfetuaBloqueioRegistro) and answers
// "" or false; the program goes on.
std::string ConsultaBloqueioRegistro(db::Connection& c, const std::string& tabela,
                                     const std::string& numero);
// "N" releases this workstation's lock; any other one-letter value is taken when the
// rows are free (true when taken).
bool EfetuaBloqueioRegistro(db::Connection& c, const std::string& tabela,
                            const std::string& numero, const std::string& valor);

// The warning that refuses a record locked with `valor` by someone else:
// "Este registro esta sendo alterado por outro usuario." for "A", "... excluido ..." for
// "E", the conversion texts of "Orc" and "Ped" for "T", the NFS-e text for "S".
std::string TextoRecusaBloqueio(const std::string& tipo, const std::string& valor);

// The screens' step before altering, deleting or converting: takes the lock and, when
// another holds it, shows the warning of TextoRecusaBloqueio (exclamation icon) and
// answers false. A row that no longer exists answers false without a warning; a
// failure shows the box of EfetuaBloqueioDocumento.
bool BloqueiaDocumento(db::Connection& c, const std::string& tipo, const std::string& chave,
                       const std::string& valor);

}  // namespace lib
