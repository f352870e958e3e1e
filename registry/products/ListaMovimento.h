#pragma once
// ListViewItems of the product's edit page: the latest documents that moved the product,
// read-only, sorted by clicking a column header. Columns 0, 1, 2, 8, 9 sort as text,
// 4 as dates, 3, 5, 6, 7 as numbers; each column keeps its own direction, inverted at
// every click (text and dates ascending while it is off, numbers descending). Filling
// sorts by date, newest first, so the next click on "Data" gives oldest first.
#include <QTreeWidget>
#include <array>
#include <vector>

#include "registry/products/MovimentoProduto.h"

class ListaMovimento : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int kColunaData = 4;
  explicit ListaMovimento(QWidget* parent = nullptr);
  void Preenche(const std::vector<produtos::Movimento>& movimentos);
  void Limpa();
  // ListViewItemsColumnClick.
  void OrdenaColuna(int coluna);

 private:
  std::array<bool, 10> inverso_{};
};
