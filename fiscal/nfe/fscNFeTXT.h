#pragma once
// The TXT layouts of the NF-e (1.10, 2.00, 3.10, 4.00): record templates that the field
// writer fills while the XML is written, when the writer is asked for TXT.
#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

// The layout of the version ("4.00"), one upper-cased line per record template; empty
// for any other version text.
std::vector<std::string> ObterLayoutTXT(std::string_view versao);

}  // namespace fiscal
