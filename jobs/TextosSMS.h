#pragma once
// The short texts sent to a customer's mobile: they begin with the company's trading name
// and end with its valid landline (else its valid mobile), when it has one.
#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace jobs {

std::string RetornaTextoPromocaoPadrao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje);
std::string RetornaTextoBoasVindas(db::Connection& c, std::int64_t cliente);
std::string RetornaTextoAniversariante(db::Connection& c, std::int64_t cliente);
// The maintenance due between `inicio` and `fim` (both included): per plate of the sales
// with a salesperson, the vehicle's first word, the plate and the number of items due.
std::string RetornaTextoAgendAuto(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                  const rtl::Date& fim);

}  // namespace jobs
