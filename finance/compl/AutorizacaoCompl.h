#pragma once
// The salary-discount authorisation a voucher note prints for its salesperson.
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"
#include "sales/credits/RInversaoVale.h"

namespace db {
class Connection;
}

namespace complementar {

// The texts of note `numero`'s authorisation printed on `hoje`; nothing when the note is gone.
std::optional<creditos::Autorizacao> AutorizacaoCompl(db::Connection& c, const std::string& numero, const rtl::Date& hoje);

}  // namespace complementar
