#pragma once
// A customer's optical prescription (one row of totica): the near spherical powers
// computed from the distance powers and the addition, and its read and write.
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace clientes {

struct Otica {
  std::string geLd, geLe, gePd, gePe, gcd, gce, eixod, eixoe, adicao, dnp;
};

// The near power of one eye from its distance power `longe` ("+1,25", "-2,50") and the
// addition: nothing (the field keeps its text) unless the distance power carries a sign
// and a number and the addition is given. Throws std::invalid_argument when either is
// not a number.
std::optional<std::string> GrauPerto(const std::string& longe, const std::string& adicao);
// Both near powers of `o` computed in place (right eye first).
void CalculaPerto(Otica& o);

std::optional<Otica> LeOtica(db::Connection& c, std::int64_t cliente);
// Inserts or updates the customer's row (empty fields written as NULL).
void GravaOtica(db::Connection& c, std::int64_t cliente, const Otica& o);

}  // namespace clientes
