/*
 * Narrows a tyre size through four dependent lists. Each choice by the user empties the steps
 * below it, queries the next list with the keys chosen so far and, after the version, puts the
 * size on the button. A step that returns a message shows it and leaves the later steps empty and
 * disabled. Clicking the button writes the size into the quick search of a visible lookup window
 * and closes the dialog.
 */
#include "registry/stock/FMedidaLocaliza.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/TelaComum.h"
#include "platform/ui/messages.h"
#include "registry/stock/MedidaLocaliza.h"

namespace {

// Qt selects the first item added to an empty list, so the index goes back to -1 and the user has
// to choose. Signals stay blocked while the content changes.
void enche(QComboBox* c, const estoque::Passo& p) {
  const QSignalBlocker b(c);
  c->clear();
  for (const auto& [k, t] : p.itens) c->addItem(QString::fromStdString(t), static_cast<qlonglong>(k));
  c->setCurrentIndex(-1);
  c->setEnabled(true);
}

void zera(QComboBox* c) {
  const QSignalBlocker b(c);
  c->clear();
  c->setEnabled(false);
}

// Gives -1 when nothing is selected; the handlers act only on keys above zero.
qlonglong chave(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toLongLong() : -1; }

void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }

}  // namespace

TF_MedidaLocaliza::TF_MedidaLocaliza(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_MedidaLocaliza");
  setWindowTitle("Localiza medida do pneu");
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel("Encontre a medida", this));
  const auto lista = [&](const char* nome, const char* rotulo) {
    v->addWidget(new QLabel(rotulo, this));
    auto* c = new QComboBox(this);
    c->setObjectName(nome);
    c->setMaxVisibleItems(10);
    v->addWidget(c);
    return c;
  };
  DBMarca = lista("DBMarca", "Marca");
  DBModelo = lista("DBModelo", "Modelo");
  DBAno = lista("DBAno", "Ano");
  DBVersao = lista("DBVersao", "Versão");
  BotaoMedida = new QPushButton(this);
  BotaoMedida->setObjectName("BotaoMedida");
  BotaoMedida->setMinimumHeight(60);
  v->addWidget(BotaoMedida);
  // activated fires only when the user picks an item, so filling or clearing a list from code
  // never starts the next step.
  connect(DBMarca, &QComboBox::activated, this, [this] { if (chave(DBMarca) > 0) ProcessaModelo(); });
  connect(DBModelo, &QComboBox::activated, this, [this] { if (chave(DBModelo) > 0) ProcessaAno(); });
  connect(DBAno, &QComboBox::activated, this, [this] { if (chave(DBAno) > 0) ProcessaVersao(); });
  connect(DBVersao, &QComboBox::activated, this, [this] { if (chave(DBVersao) > 0) ProcessaMedida(); });
  connect(BotaoMedida, &QPushButton::clicked, this, [this] { BotaoMedidaClick(); });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    return false;
  });
  ProcessaMarca();
}

// The makes are read here, not in the constructor, so each showing queries them again. A failed
// query is reported and the dialog still appears.
void TF_MedidaLocaliza::showEvent(QShowEvent* e) {
  try {
    enche(DBMarca, estoque::MarcasCnv(conn_));
  } catch (const std::exception& x) {
    ui::showError("consultar marcas", x.what());
  }
  QDialog::showEvent(e);
}

void TF_MedidaLocaliza::ProcessaMarca() {
  zera(DBModelo);
  zera(DBAno);
  zera(DBVersao);
  BotaoMedida->setText({});
  BotaoMedida->setEnabled(false);
}

// ProcessaMarca serves as the reset here: it empties everything below the make but leaves DBMarca
// alone, so its key can still be read afterwards.
void TF_MedidaLocaliza::ProcessaModelo() {
  ProcessaMarca();
  const auto p = estoque::ModelosCnv(conn_, chave(DBMarca));
  if (!p.mensagem.empty()) return aviso(p.mensagem);
  enche(DBModelo, p);
}

void TF_MedidaLocaliza::ProcessaAno() {
  zera(DBAno);
  zera(DBVersao);
  BotaoMedida->setText({});
  BotaoMedida->setEnabled(false);
  const auto p = estoque::AnosCnv(conn_, chave(DBModelo));
  if (!p.mensagem.empty()) return aviso(p.mensagem);
  enche(DBAno, p);
}

void TF_MedidaLocaliza::ProcessaVersao() {
  zera(DBVersao);
  BotaoMedida->setText({});
  BotaoMedida->setEnabled(false);
  const auto p = estoque::VersoesCnv(conn_, chave(DBModelo), chave(DBAno));
  if (!p.mensagem.empty()) return aviso(p.mensagem);
  enche(DBVersao, p);
}

// The button is enabled only once a size has been found for the model, year and version.
void TF_MedidaLocaliza::ProcessaMedida() {
  BotaoMedida->setText({});
  BotaoMedida->setEnabled(false);
  const auto m = estoque::MedidaCnv(conn_, chave(DBModelo), chave(DBAno), chave(DBVersao));
  if (!m.mensagem.empty()) return aviso(m.mensagem);
  BotaoMedida->setText(QString::fromStdString(m.medida));
  BotaoMedida->setEnabled(true);
}

void TF_MedidaLocaliza::BotaoMedidaClick() {
  const QString medida = QString::fromStdString(estoque::MedidaDoBotao(BotaoMedida->text().toStdString()));
  // The product lookup first, then the all-branches stock table, by their names.
  for (const char* nome : {"F_ConProduto", "F_ConProdutoFilialTodos"}) {
    // A hidden window, or one without the quick search field, is passed over. If none takes the
    // size, the dialog still closes as accepted.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName().compare(nome, Qt::CaseInsensitive) != 0 || !w->isVisible()) continue;
      if (auto* e = w->findChild<QLineEdit*>("EditCriterioRapido")) {
        e->setText(medida);
        accept();
        return;
      }
    }
  }
  accept();
}
