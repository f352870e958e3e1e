#pragma once
// The layout pieces the quote and sale editors share: fields with their captions, laid
// out in the window the editor has (1366 x 768 at the counter).
#include <QString>
#include <vector>

class QGridLayout;
class QTreeWidget;
class QWidget;

namespace vendas {

struct CampoRotulado {
  QString rotulo;
  QWidget* campo;
};

// Each caption beside its field, `porLinha` pairs to a row; the fields share the width.
QGridLayout* CamposLadoALado(const std::vector<CampoRotulado>& campos, int porLinha);
// Each caption above its field, all in one row.
QGridLayout* CamposEmLinha(const std::vector<CampoRotulado>& campos);
// The item list's columns: as wide as their texts, the description taking the rest.
void AjustaColunasItens(QTreeWidget* lista);

}  // namespace vendas
