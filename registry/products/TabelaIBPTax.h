#pragma once
// The approximate-tax table (the IBPT's "TabelaIBPTax<UF><version>.csv"): one line per
// NCM or NBS code with its exception, kind, description and the national federal,
// imported federal, state and municipal rates, then validity, key, version and source,
// separated by ";" after a header line, in code page 1252. The product registry looks
// its NCM up here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace produtos {

struct ItemIBPT {
  std::string codigo, ex, tipo, descricao;
  std::string nacional, importado, estadual, municipal;  // as written in the file ("13.45")
};

class TabelaIBPTax {
 public:
  // Throws std::runtime_error when the file cannot be read; false when it holds no item.
  bool AbrirTabela(const std::filesystem::path& arquivo);
  // The first item whose code, blanks trimmed, equals the trimmed code.
  std::optional<ItemIBPT> Procurar(const std::string& codigo) const;

 private:
  std::vector<ItemIBPT> itens_;
};

// The table file of the installation: the work folder, "TabelaIBPTax", the company's state
// and the installed table version (tconf.IBPTax), ".csv".
std::filesystem::path ArquivoIBPTax(db::Connection& c);

// The NCM/NBS lookup of the product registry and the mass update: the item of the code,
// or nothing after showing the box that says why (file missing or unreadable, a code of
// fewer than four digits, a code not in the table).
std::optional<ItemIBPT> ConsultaNCM(const std::filesystem::path& arquivo, const std::string& codigo);
// The memo under the NCM field: the description, then "Fed. Nac. ", "Fed. Imp. ",
// "Estadual " and "Municipal " with their rates, one per line.
std::string TextoMemoNCM(const ItemIBPT& i);

}  // namespace produtos
