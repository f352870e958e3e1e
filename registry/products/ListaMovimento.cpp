/*
 * Shows product movements as rows of text and sorts them by the column header clicked. Preenche
 * replaces the rows and ends with a date sort through OrdenaColuna, the same method the header
 * clicks run. The cells hold only text, so compara parses dates and amounts back before comparing
 * them. inverso_ holds the direction each column's next sort takes, and OrdenaColuna flips the
 * flag after use.
 */
#include "registry/products/ListaMovimento.h"

#include <QHeaderView>
#include <algorithm>
#include <optional>

#include "screens/TelaComum.h"

#include "platform/rtl/format.h"
#include "platform/rtl/decimal.h"

namespace {

enum class Tipo { Texto, Data, Numero };

Tipo tipoDa(int coluna) {
  if (coluna == ListaMovimento::kColunaData) return Tipo::Data;
  if (coluna == 3 || coluna == 5 || coluna == 6 || coluna == 7) return Tipo::Numero;
  return Tipo::Texto;
}

// The amounts are shown with the money mask: they compare by their value, so "1.234,56"
// comes after "999,00".
std::optional<rtl::Decimal> numero(const QString& t) { return rtl::Decimal::parseDisplay(t.toStdString()); }

int compara(Tipo tipo, const QString& a, const QString& b) {
  switch (tipo) {
    case Tipo::Texto:
      return QString::localeAwareCompare(a, b);
    case Tipo::Data: {
      // An unreadable date counts as the earliest.
      const auto da = rtl::TryStrToDate(a.toStdString());
      const auto db = rtl::TryStrToDate(b.toStdString());
      // A readable date ranks above an unreadable one and two unreadable ones tie, which keeps the
      // order consistent for the sort.
      if (!da || !db) return da ? 1 : (db ? -1 : 0);
      return *da < *db ? -1 : (*db < *da ? 1 : 0);
    }
    case Tipo::Numero: {
      const auto na = numero(a), nb = numero(b);
      // Blank amounts count as the smallest, so rows without a unit price come last when that
      // column sorts descending.
      if (!na || !nb) return na ? 1 : (nb ? -1 : 0);
      return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    }
  }
  return 0;
}

}  // namespace

ListaMovimento::ListaMovimento(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("ListViewItems");
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHeaderLabels({"Origem", "Cliente - Fornecedor - Vendedor", "Documento", "Numero", "Data", "Unitario", "Quant...",
                   "Total", "Placa", "Veiculo"});
  acesso::LargurasColunas(this, {95, 300, 70, 70, 70, 70, 70, 70, 70, 300});
  header()->setSectionsClickable(true);
  connect(header(), &QHeaderView::sectionClicked, this, &ListaMovimento::OrdenaColuna);
}

void ListaMovimento::Limpa() {
  clear();
  inverso_.fill(false);
}

void ListaMovimento::Preenche(const std::vector<produtos::Movimento>& movimentos) {
  Limpa();
  const QBrush fundo = palette().brush(QPalette::ToolTipBase);  // the info background
  for (const auto& m : movimentos) {
    auto* it = new QTreeWidgetItem(this);
    // The pointers must follow the order of the header labels, since i is also the column.
    const std::string* v[] = {&m.origem, &m.nome,  &m.documento, &m.numero, &m.data,
                              &m.unitario, &m.quantidade, &m.total, &m.placa, &m.veiculo};
    for (int i = 0; i < 10; ++i) {
      it->setText(i, QString::fromStdString(*v[i]));
      it->setBackground(i, fundo);
    }
  }
  // Limpa has just cleared this flag, and with it off the dates would sort oldest first.
  inverso_[kColunaData] = true;
  OrdenaColuna(kColunaData);
}

void ListaMovimento::OrdenaColuna(int coluna) {
  if (coluna < 0 || coluna >= 10) return;
  const Tipo tipo = tipoDa(coluna);
  // Text and dates ascend while the flag is off; numbers the other way round.
  const bool descendente = tipo == Tipo::Numero ? !inverso_[coluna] : inverso_[coluna];
  // Taking an item out of the tree passes its ownership here, so each one must be added back
  // below.
  std::vector<QTreeWidgetItem*> itens;
  while (topLevelItemCount() > 0) itens.push_back(takeTopLevelItem(0));
  std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int r = compara(tipo, a->text(coluna), b->text(coluna));
    // Descending swaps the test instead of reversing the result, so tied rows keep their previous
    // order in both directions.
    return descendente ? r > 0 : r < 0;
  });
  for (auto* it : itens) addTopLevelItem(it);
  inverso_[coluna] = !inverso_[coluna];
}
