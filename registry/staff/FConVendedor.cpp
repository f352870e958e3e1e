/*
 * Loads the salespeople whose Ativo is null into a combo box and, on confirmation, copies the
 * choice straight into widgets of another open window, found by object name. Caller and dialog are
 * linked by a shared string tag: the constructor reads it to decide whether confirming is offered,
 * BitBtn1Click() reads it again to pick the target, and closing empties it.
 */
#include "registry/staff/FConVendedor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/largura_titulo.h"
#include "platform/ui/messages.h"

// The static local is one string for the whole program, which is how the caller and the dialog see
// the same tag.
std::string& ConsultaVendedor() {
  static std::string tag;
  return tag;
}

TF_ConVendedor::TF_ConVendedor(db::Connection& conn, QWidget* parent) : QDialog(parent) {
  setObjectName("F_ConVendedor");
  setWindowTitle("Selecionar Vendedor");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* titulo = new QLabel("Selecionar Vendedor", this);
  titulo->setAlignment(Qt::AlignCenter);
  DBLookupComboBox1 = new QComboBox(this);
  DBLookupComboBox1->setObjectName("DBLookupComboBox1");
  BitBtn1 = new QPushButton("&Confirma", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Sair", this);
  BitBtn2->setObjectName("BitBtn2");
  for (auto* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BitBtn1);
  botoes->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(titulo);
  lay->addWidget(new QLabel("Selecione o vendedor", this));
  lay->addWidget(DBLookupComboBox1);
  lay->addLayout(botoes);
  // Read once, here, so the tag must be set before the dialog is constructed, not merely before it
  // is shown.
  BitBtn1->setVisible(!ConsultaVendedor().empty());
  try {
    for (const auto& l : conn.query("Select Controle,Nome From tvend Where Ativo IS NULL Order by Nome"))
      DBLookupComboBox1->addItem(QString::fromStdString(l["Nome"].asString()), static_cast<int>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar vendedores", e.what());
  }
  DBLookupComboBox1->setCurrentIndex(-1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    ConsultaVendedor().clear();
    reject();
  });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BitBtn2->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  ui::LarguraParaTitulo(this);
}

// Covers a close through the window frame, where neither button handler runs, so an old tag cannot
// reach the next opening.
TF_ConVendedor::~TF_ConVendedor() { ConsultaVendedor().clear(); }

void TF_ConVendedor::BitBtn1Click() {
  if (ConsultaVendedor() == "frente") {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "F_FrenteCaixa") continue;
      if (auto* c = w->findChild<QComboBox*>("DbVendedor")) {
        // Matched by key because the two combos may order their rows differently: index 2 here can
        // be index 5 there. A key the target lacks gives -1 and clears its selection.
        const int i = c->findData(DBLookupComboBox1->currentData());
        c->setCurrentIndex(DBLookupComboBox1->currentIndex() < 0 ? -1 : i);
      }
      if (auto* l = w->findChild<QLabel*>("LabelVendedor")) l->setText(DBLookupComboBox1->currentText());
    }
  }
  ConsultaVendedor().clear();
  accept();
}
