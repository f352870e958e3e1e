#pragma once
// What an installation must have set up before a sale's NF-e (model 55) or NFC-e (model
// 65) can be issued: the company's digital certificate, the settings row of the model with
// its environment and the number of the last note issued, the NFC-e's security code (CSC)
// and its id, and the approximate-tax table. Asked before the issue starts, so that the
// user reads in one box everything that is missing and where each item is set.
#include <filesystem>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace vendas::fiscal {

// One line per missing item, saying what is missing and where it is set; empty when the
// installation can issue. `pasta` is the folder the tax table is read from.
std::vector<std::string> FaltasParaEmitir(db::Connection& c, int modelo, const std::filesystem::path& pasta);

// The box listing FaltasParaEmitir; true (nothing shown) when nothing is missing.
bool ProntoParaEmitir(db::Connection& c, int modelo, const std::filesystem::path& pasta);

}  // namespace vendas::fiscal
