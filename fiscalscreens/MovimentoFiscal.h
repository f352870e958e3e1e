#pragma once
// The fiscal movement report of a period and one kind of fiscal document: the documents
// of that kind issued for sales, counter sales and complementary notes, and the cancelled
// ones, each section with its count and totals; an empty section is left out. No cost,
// commission or margin figure is printed.
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace configfiscal {

// The kind of item `item` of the choice (0 NF-e, 1 NFC-e, 2 CF-e, 3 NFS-e; -1 none):
// its DocFiscal (empty: every kind) and the text the title prints.
struct TipoMovimento {
  std::string docFiscal, impresso;
};
TipoMovimento TipoDoItem(int item);

struct SecaoMovimento {
  std::string titulo;  // "LANCAMENTO DE VENDAS", ...
  bool cancelamento = false;  // printed on the red strip
  std::vector<std::string> colunas;
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> totais;  // per column, empty where none
};

struct MovimentoFiscal {
  std::string empresa, endereco, cidade;  // the title's company lines
  std::string tipo, periodo;              // "Documentos Fiscais selecionados:", "Período:"
  std::vector<SecaoMovimento> secoes;     // the non-empty ones, in print order
};

MovimentoFiscal ConsultaMovimento(db::Connection& c, int item, const rtl::Date& d1, const rtl::Date& d2);
report::Document MontaMovimento(const MovimentoFiscal& m, const rtl::DateTime& impresso);

}  // namespace configfiscal
