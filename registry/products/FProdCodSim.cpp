/*
 * Edits the list of similar manufacturer codes of one product in a dialog. The stored codes are
 * read into the list widget, which then serves as the working copy: adding and deleting change
 * only that list, and nothing reaches tprodutocodsim until the save. Saving swaps the product's
 * rows for the list's contents, while cancelling reads the table again and drops unsaved edits.
 * Controle ties the reads and writes to the product the dialog was opened for.
 */
#include "registry/products/FProdCodSim.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

TF_ProdCodSim::TF_ProdCodSim(db::Connection& conn, std::int64_t controle, const QString& produto, QWidget* parent)
    : QDialog(parent), Controle(controle), conn_(conn) {
  setObjectName("F_ProdCodSim");
  setWindowTitle("Cadastre ou remova os codigos de fabricantes similares");
  // Qt deletes the dialog when it closes, so the caller must create it with new and not use the
  // pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  EditProduto = acesso::EditMaiusculo(this, "EditProduto", 120);
  EditProduto->setText(produto);
  EditProduto->setEnabled(false);
  EditCodFabricante = new QLineEdit(this);
  EditCodFabricante->setObjectName("EditCodFabricante");
  EditCodFabricante->setMaxLength(20);
  BotaoGravarItem = new QPushButton("A&diciona", this);
  BotaoGravarItem->setObjectName("BotaoGravarItem");
  ListViewItems = new QListWidget(this);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setStyleSheet("QListWidget { background: #FFFFE1; }");
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setToolTip("Salvar [F12]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->setToolTip("Cancelar [F11]");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  // QDialog makes its push buttons auto-default, so without this Enter in the code field could
  // click one of them.
  for (auto* b : {BotaoGravarItem, BotaoSalvar, BotaoCancelar, BotaoSair}) b->setAutoDefault(false);
  auto* g = new QGridLayout(this);
  auto* barra = new QHBoxLayout;
  for (auto* b : {BotaoSalvar, BotaoCancelar, BotaoSair}) barra->addWidget(b);
  barra->addStretch();
  g->addLayout(barra, 0, 0, 1, 3);
  g->addWidget(new QLabel("Produto", this), 1, 0);
  g->addWidget(EditProduto, 1, 1, 1, 2);
  g->addWidget(new QLabel("Cod. Fabricante", this), 2, 0);
  g->addWidget(EditCodFabricante, 2, 1);
  g->addWidget(BotaoGravarItem, 2, 2);
  g->addWidget(new QLabel("Codigo de fabricante similar", this), 3, 0, 1, 3);
  g->addWidget(ListViewItems, 4, 0, 1, 3);

  connect(BotaoGravarItem, &QPushButton::clicked, this, &TF_ProdCodSim::adiciona);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_ProdCodSim::BotaoSalvarClick);
  // Cancelling keeps the dialog open: it goes back to the stored codes and is ready for typing.
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] {
    EditCodFabricante->clear();
    carrega();
    EditCodFabricante->setFocus();
  });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    // Delete removes a code only while the list has the focus, so in the code field it still edits
    // text.
    if (e->key() == Qt::Key_Delete && focusWidget() == ListViewItems) {
      if (ListViewItems->currentItem() && ui::confirm("Confirma excluir o item selecionado?")) {
        // takeItem hands ownership of the item to the caller, hence the delete. The stored row
        // stays until the save.
        delete ListViewItems->takeItem(ListViewItems->currentRow());
        EditCodFabricante->setFocus();
      }
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  carrega();
}

// Clears first, so it can run again on cancel without doubling the entries.
void TF_ProdCodSim::carrega() {
  ListViewItems->clear();
  try {
    for (const auto& r : conn_.query("SELECT Produto, CodigoFabricante FROM tprodutocodsim WHERE Produto = :pC ORDER BY "
                                     "Controle",
                                     {{"pC", Controle}}))
      ListViewItems->addItem(QString::fromStdString(r["CodigoFabricante"].asString()));
  } catch (const std::exception& e) {
    ui::showError("consultar codigos similares", e.what());
  }
}

void TF_ProdCodSim::adiciona() {
  const QString t = EditCodFabricante->text();
  // Blank input, such as three spaces, is dropped without a message.
  if (t.trimmed().isEmpty()) {
    EditCodFabricante->clear();
    EditCodFabricante->setFocus();
    return;
  }
  // Duplicates are looked for in the list, so codes added but not yet saved count too. The text is
  // compared exactly, including case.
  for (int i = 0; i < ListViewItems->count(); ++i)
    if (ListViewItems->item(i)->text() == t) {
      ui::showMessage("Codigo já existente na lista.", ui::Icon::Error);
      EditCodFabricante->clear();
      EditCodFabricante->setFocus();
      return;
    }
  ListViewItems->addItem(t);
  EditCodFabricante->clear();
  EditCodFabricante->setFocus();
}

void TF_ProdCodSim::BotaoSalvarClick() {
  // The list replaces the stored codes as a whole, or not at all.
  try {
    db::Transaction t(conn_);
    // With A and B stored, deleting A and adding C leaves B and C in the list: both old rows go
    // and two are inserted.
    conn_.execute("DELETE FROM tprodutocodsim WHERE Produto = :pP", {{"pP", Controle}});
    for (int i = 0; i < ListViewItems->count(); ++i)
      conn_.execute("INSERT INTO tprodutocodsim (Produto, CodigoFabricante) VALUES (:pProduto, :pCodigoFabricante)",
                    {{"pProduto", Controle}, {"pCodigoFabricante", ListViewItems->item(i)->text().toStdString()}});
    t.commit();
  } catch (const std::exception& e) {
    // The list stays as edited after a failure, so the user can try saving again.
    ui::showError("atualizar codigos similares", e.what());
    return;
  }
  ui::showMessage("Parabens atualização realizada com sucesso.", ui::Icon::Information);
}
