#pragma once
// The first sheet of a spreadsheet file, each cell read as the text the sheet shows: a
// date cell as dd/mm/yyyy, a whole number without decimals, any other number with the
// decimal comma. Read by format: .xlsx (its zip parts), .xls (BIFF, through FreeXL) and
// .csv (";" or "," separated, quotes doubled inside quoted fields, UTF-8 or Latin-1).
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace cartoes {

// A file that cannot be read as a spreadsheet: the message names the file and the cause.
class PlanilhaInvalida : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Planilha {
 public:
  // Row and column counted from 1 (A = 1); an empty text for a cell not written.
  std::string celula(int linha, int coluna) const;
  void define(int linha, int coluna, std::string texto);
  int linhas() const { return linhas_; }

 private:
  std::map<std::pair<int, int>, std::string> celulas_;
  int linhas_ = 0;
};

// By the file's extension (case ignored); another extension is refused.
Planilha LePlanilha(const std::string& caminho);
Planilha LeXlsx(const std::string& caminho);
Planilha LeXls(const std::string& caminho);
Planilha LeCsv(const std::string& conteudo);

// A sheet number as the sheet shows it: "123" for a whole number, else the shortest
// decimal with a comma ("2,5").
std::string TextoDoNumero(double v);

}  // namespace cartoes
