#pragma once
// The valid phones of the company and of a customer, formatted and separated by blanks:
// the landlines (Telefone and Fax, or Telefone2) as (99)9999-9999, the mobiles (Celular,
// Celular2) as (99)9.9999-9999; a number that does not validate is left out.
//
//   lib::RetornaTelefonesCliente(c, 12)   -> "(11)3333-4444 (11)9.8888-7777"
#include <cstdint>
#include <string>

namespace db {
class Connection;
}

namespace lib {

std::string FormataTelefones(const std::string& fixo1, const std::string& fixo2, const std::string& celular1,
                             const std::string& celular2);
std::string RetornaTelefonesEmpresa(db::Connection& c);
std::string RetornaTelefonesCliente(db::Connection& c, std::int64_t cliente);

}  // namespace lib
