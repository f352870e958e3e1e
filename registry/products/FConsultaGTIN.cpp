/*
 * Builds a dialog that looks up one bar code at a time and shows the answer as a single list row.
 * Buscar sends the typed code to produtos::ConsultaGTIN and replaces the row; a double click, or
 * Enter on the list, leads to escolhe, which reads the description, NCM and CEST back from that
 * row's cells, passes them to the escolhido callback and closes. The callback has to be set before
 * a row is chosen, and the dialog deletes itself on closing.
 */
#include "registry/products/FConsultaGTIN.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "screens/TelaComum.h"
#include "platform/ui/messages.h"
#include "registry/products/ConsultaGTIN.h"

TF_ConsultaGTIN::TF_ConsultaGTIN(QWidget* parent) : QDialog(parent) {
  setObjectName("F_ConsultaGTIN");
  setWindowTitle("Consulta GTIN");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(760, 260);
  auto* grupo = new QGroupBox("Por EAN13", this);
  EditCodBarras = acesso::EditMaiusculo(grupo, "EditCodBarras", 14);
  bBuscarLogradouro = new QPushButton("Buscar", grupo);
  bBuscarLogradouro->setObjectName("bBuscarLogradouro");
  bBuscarLogradouro->setAutoDefault(false);
  auto* gl = new QHBoxLayout(grupo);
  gl->addWidget(new QLabel("Codigo de Barras", grupo));
  gl->addWidget(EditCodBarras, 1);
  gl->addWidget(bBuscarLogradouro);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setHeaderLabels({"Status", "Motivo", "Produto", "NCM", "CEST"});
  ListView1->setStyleSheet("QTreeWidget { background: #FFFFE1; }");
  for (auto [c, w] : {std::pair{0, 45}, {1, 385}, {2, 160}, {3, 70}}) ListView1->setColumnWidth(c, w);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(grupo);
  lay->addWidget(ListView1, 1);
  connect(bBuscarLogradouro, &QPushButton::clicked, this, &TF_ConsultaGTIN::Buscar);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TF_ConsultaGTIN::escolhe);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    // Enter chooses only when the list has the focus and a row; otherwise it goes on to
    // TeclasPadrao.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == ListView1 &&
        ListView1->topLevelItemCount() > 0) {
      escolhe();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_ConsultaGTIN::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (ListView1->topLevelItemCount() == 0) {
    EditCodBarras->setFocus();
    EditCodBarras->end(false);
  } else {
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
  }
}

void TF_ConsultaGTIN::Buscar() {
  // The window repaints but takes no input during the lookup; "Buscar" shows it is under way.
  bBuscarLogradouro->setEnabled(false);
  const auto r = produtos::ConsultaGTIN(EditCodBarras->text().trimmed().toStdString());
  bBuscarLogradouro->setEnabled(true);
  // Without an answer the row of the previous lookup stays in the list.
  if (!r) return;
  ListView1->clear();
  // The wide column goes to whichever text matters: with a description column 2 gets 375 pixels
  // and the reason 170, without one the two widths are swapped.
  const bool comDescricao = !r->xProd.empty();
  ListView1->setColumnWidth(1, comDescricao ? 170 : 375);
  ListView1->setColumnWidth(2, comDescricao ? 375 : 170);
  auto* it = new QTreeWidgetItem(ListView1);
  const std::string cols[] = {r->cStat, r->xMotivo, r->xProd, r->NCM, r->CEST};
  for (int i = 0; i < 5; ++i) it->setText(i, QString::fromStdString(cols[i]));
  ListView1->setCurrentItem(it);
  setWindowTitle(QString::fromStdString("Consulta GTIN " + r->dhResp + " Tipo " + r->tpGTIN));
}

void TF_ConsultaGTIN::escolhe() {
  auto* it = ListView1->currentItem();
  // A row without a description counts as no result: its reason (column 1) is shown and escolhido
  // is not called. The dialog closes in both cases.
  if (it && !it->text(2).isEmpty()) {
    if (escolhido) escolhido(it->text(2).toStdString(), it->text(3).toStdString(), it->text(4).toStdString());
  } else {
    ui::showMessage("Não ha nenhum resultado na lista.\n\n" + (it ? it->text(1).toStdString() : std::string()),
                    ui::Icon::Error);
  }
  close();
}
