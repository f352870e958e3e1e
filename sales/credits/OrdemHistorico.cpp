/*
 * Sorts a table widget's rows when a column header is clicked, moving whole rows and not just the
 * clicked cells. OrdenaHistorico works out the kind and direction from the OrdemHistorico it is
 * given, stores both back there, and passes them to ordena, which ranks the cell texts through
 * compara.
 */
#include "sales/credits/OrdemHistorico.h"

#include <QDate>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "platform/rtl/decimal.h"

namespace creditos {

namespace {

// Origem, Comprador - Vendedor, Tipo Pagamento - Natureza da Operação, Parcela, Data,
// Doc., Numero, Total, Doc., Num. Fiscal.
constexpr TipoOrdem kTipos[10] = {TipoOrdem::Texto,    TipoOrdem::Texto,  TipoOrdem::Texto,  TipoOrdem::Anterior,
                                  TipoOrdem::Data,     TipoOrdem::Texto,  TipoOrdem::Numero, TipoOrdem::Numero,
                                  TipoOrdem::Anterior, TipoOrdem::Numero};

int compara(const QString& a, const QString& b, TipoOrdem tipo) {
  switch (tipo) {
    case TipoOrdem::Data: {
      // Only the first ten characters are parsed, so a time after the date plays no part; text
      // that is no date gives an invalid QDate, which sorts before the valid ones.
      const QDate x = QDate::fromString(a.left(10), "dd/MM/yyyy"), y = QDate::fromString(b.left(10), "dd/MM/yyyy");
      return x < y ? -1 : y < x ? 1 : 0;
    }
    case TipoOrdem::Numero: {
      const auto x = rtl::Decimal::parseDisplay(a.trimmed().toStdString()).value_or(rtl::Decimal{});
      const auto y = rtl::Decimal::parseDisplay(b.trimmed().toStdString()).value_or(rtl::Decimal{});
      return x < y ? -1 : y < x ? 1 : 0;
    }
    default:
      return QString::compare(a, b);
  }
}

void ordena(QTableWidget* lista, int coluna, TipoOrdem tipo, bool descendente) {
  std::vector<std::vector<QTableWidgetItem*>> linhas(lista->rowCount());
  // takeItem releases the items from the table, and they have no owner until setItem below hands
  // them back, so nothing may return between the two loops.
  for (int i = 0; i < lista->rowCount(); ++i)
    for (int j = 0; j < lista->columnCount(); ++j) linhas[i].push_back(lista->takeItem(i, j));
  const auto texto = [coluna](const std::vector<QTableWidgetItem*>& l) {
    return coluna < static_cast<int>(l.size()) && l[coluna] ? l[coluna]->text() : QString();
  };
  // Rows with equal cells keep their present order in both directions, because descending flips
  // the test instead of reversing the result.
  std::stable_sort(linhas.begin(), linhas.end(), [&](const auto& a, const auto& b) {
    const int c = compara(texto(a), texto(b), tipo);
    return descendente ? c > 0 : c < 0;
  });
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    for (int j = 0; j < static_cast<int>(linhas[i].size()); ++j) lista->setItem(i, j, linhas[i][j]);
}

}  // namespace

OrdemHistorico& OrdemDoHistorico() {
  static OrdemHistorico o;
  return o;
}

void OrdenaHistorico(QTableWidget* lista, int coluna, OrdemHistorico& o) {
  if (coluna < 0 || coluna >= 10) return;
  const TipoOrdem tipo = kTipos[coluna] == TipoOrdem::Anterior ? o.ultimo : kTipos[coluna];
  int& s = o.sentido[coluna];
  s = s == 0 ? (tipo == TipoOrdem::Numero ? -1 : 1) : -s;
  o.ultimo = tipo;
  ordena(lista, coluna, tipo, s < 0);
}

}  // namespace creditos
