/*
 * Builds and fills the read-only table that shows where a record was used. One function creates
 * the table with its titles, the other replaces its rows from a query result. They are linked only
 * by position: field j of `campos` lands under title j.
 */
#include "sales/UsoCadastro.h"

#include <QHeaderView>
#include <QTableWidget>

#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "screens/CadastroPadrao.h"

namespace vendas {

QTableWidget* ListaUso(QWidget* parent, const char* nome, const std::vector<std::string>& titulos) {
  auto* l = new QTableWidget(parent);
  l->setObjectName(nome);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->verticalHeader()->hide();
  l->setColumnCount(static_cast<int>(titulos.size()));
  QStringList h;
  for (const auto& t : titulos) h << QString::fromStdString(t);
  l->setHorizontalHeaderLabels(h);
  return l;
}

void MostraUso(QTableWidget* lista, const db::Result& r, const std::vector<std::string>& campos,
               const std::set<std::string>& dinheiro) {
  lista->setRowCount(static_cast<int>(r.size()));
  for (int i = 0; i < static_cast<int>(r.size()); ++i)
    for (int j = 0; j < static_cast<int>(campos.size()); ++j) {
      const auto& v = r[i][campos[j]];
      QString texto;
      // A money cell stays blank for NULL or for text that is not a number, so a missing amount is
      // not shown as zero.
      if (dinheiro.count(campos[j])) {
        if (!v.isNull())
          if (auto d = rtl::Decimal::parsePlain(v.asString())) texto = QString::fromStdString(d->display(2));
      } else {
        texto = TextoDaGrade(v.asString());
      }
      auto* item = new QTableWidgetItem(texto);
      if (dinheiro.count(campos[j])) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes any item it held in that cell, so
      // refilling needs no cleanup.
      lista->setItem(i, j, item);
    }
  lista->resizeColumnsToContents();
}

}  // namespace vendas
