/*
 * Builds grids of captioned fields and sets how an item list's columns resize. Both grid builders
 * place the fields in the order given and take their captions from one shared helper, and they
 * return a layout the caller still has to install.
 */
#include "sales/LayoutDocumento.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace vendas {
namespace {
QLabel* rotulo(const CampoRotulado& c) {
  auto* l = new QLabel(c.rotulo);
  l->setObjectName("Label" + c.campo->objectName());
  l->setBuddy(c.campo);
  return l;
}
}  // namespace

QGridLayout* CamposLadoALado(const std::vector<CampoRotulado>& campos, int porLinha) {
  auto* g = new QGridLayout;
  for (int i = 0; i < static_cast<int>(campos.size()); ++i) {
    // Each pair takes two grid columns: with porLinha 3, i = 4 goes to row 1, columns 2 and 3.
    const int linha = i / porLinha, coluna = (i % porLinha) * 2;
    const auto& c = campos[static_cast<std::size_t>(i)];
    g->addWidget(rotulo(c), linha, coluna, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(c.campo, linha, coluna + 1);
  }
  for (int k = 0; k < porLinha; ++k) g->setColumnStretch(k * 2 + 1, 1);
  return g;
}

QGridLayout* CamposEmLinha(const std::vector<CampoRotulado>& campos) {
  auto* g = new QGridLayout;
  g->setVerticalSpacing(1);
  for (int i = 0; i < static_cast<int>(campos.size()); ++i) {
    const auto& c = campos[static_cast<std::size_t>(i)];
    // An empty caption gets no label, but its field stays on row 1, level with the others.
    if (!c.rotulo.isEmpty()) g->addWidget(rotulo(c), 0, i);
    g->addWidget(c.campo, 1, i);
  }
  return g;
}

void AjustaColunasItens(QTreeWidget* lista) {
  auto* h = lista->header();
  h->setStretchLastSection(false);
  h->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for all sections, which would override it.
  h->setSectionResizeMode(1, QHeaderView::Stretch);
}

}  // namespace vendas
