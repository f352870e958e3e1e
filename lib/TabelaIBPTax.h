#pragma once
// The installation's approximate-tax table (the IBPT's CSV) as every area names it: in a
// folder, "TabelaIBPTax", the company's state, the installed table version (tconf.IBPTax)
// and ".csv".
#include <filesystem>

namespace db {
class Connection;
}

namespace lib {

// The table's file in `pasta`; an empty state or version is left out of the name.
std::filesystem::path ArquivoTabelaIBPTax(db::Connection& c, const std::filesystem::path& pasta);

}  // namespace lib
