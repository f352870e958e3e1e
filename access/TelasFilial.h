#pragma once
// Registers the branch screens: TF_Filial (the branch registry) and TF_FaixaControle (the
// numbering ranges). `reinicia` ends this copy of the program so that a new one starts
// (the branch switch); `conn` must outlive the registration.
#include <functional>

namespace db {
class Connection;
}

namespace acesso {

void registraTelasFilial(db::Connection& conn, std::function<void()> reinicia);

}  // namespace acesso
