#pragma once
// The bank list (`tbancos`) the agreements choose from, seeded from the banks whose
// layouts the slip component carries (number and name of each layout class).
namespace db {
class Connection;
class Result;
}  // namespace db

namespace boletos {

// The banks by name: ID, CODIGO, NOME.
db::Result Bancos(db::Connection& c);
// Adds every bank the slip component knows that is not there yet (by number, "001");
// answers how many rows were added.
int SemeiaBancos(db::Connection& c);

}  // namespace boletos
