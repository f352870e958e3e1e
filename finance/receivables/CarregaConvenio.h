#pragma once
// Puts a bank agreement (`tconveniobancario`) into the slip component for reading the
// bank's answers: its collection type (the bank layout), the agreement code the titles
// are matched by, the assignor's bank account and document, and the return folder. The
// slip layer may install a fuller loader (web-service credentials, print layouts) in
// its place through CarregaConvenio().
#include <cstdint>
#include <functional>
#include <string>

namespace boleto {
class TRUDaBoleto;
}
namespace db {
class Connection;
}

namespace receber {

// The failure's message ("O Convenio bancario ..."), empty when loaded.
using CarregadorConvenio = std::function<std::string(db::Connection&, boleto::TRUDaBoleto&, std::int64_t convenio)>;
CarregadorConvenio& CarregaConvenio();
std::string CarregaConvenioRetorno(db::Connection& c, boleto::TRUDaBoleto& b, std::int64_t convenio);

}  // namespace receber
