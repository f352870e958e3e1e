#pragma once
// The order of the supplier's history list beside a credit or warranty claim: a click on
// a column header sorts by it, as text, as dates or as numbers; the columns without a
// kind of their own sort the way the column sorted before them did. Each column keeps its
// direction and reverses it at every click (the first click sorts text and dates
// ascending, numbers descending), for the whole run of the program.
#include <array>

class QTableWidget;

namespace creditos {

enum class TipoOrdem { Texto, Data, Numero, Anterior };

struct OrdemHistorico {
  TipoOrdem ultimo = TipoOrdem::Data;  // the kind of the column sorted last
  std::array<int, 10> sentido{};       // per column: 0 never clicked, 1 ascending, -1 descending
};
// The order of the program's run.
OrdemHistorico& OrdemDoHistorico();

// A click on the header of `coluna`.
void OrdenaHistorico(QTableWidget* lista, int coluna, OrdemHistorico& ordem);

}  // namespace creditos
