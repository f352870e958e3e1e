/*
 * Records which fiscal document a sale or complementary note refers to, by type and number. The
 * opener sets the properties Origem, Documento and Numero; the first show event reads the
 * reference already stored, and BitBtn1Click writes the new one. The chosen type governs the
 * number field through aplicaTipo, for label and length, and saiDoNumero, for the form of the
 * number. The dialog is accepted after a successful save or removal and stays open on an error
 * while saving.
 */
#include "fiscalscreens/FNFeReferenciar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "fiscalscreens/Referencia.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

using namespace configfiscal;

namespace {

std::string texto(const QVariant& v) { return v.toString().toStdString(); }

}  // namespace

TF_NFeReferenciar::TF_NFeReferenciar(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_NFeReferenciar");
  setWindowTitle("Referenciar");
  EditDocFiscal = new QComboBox(this);
  EditDocFiscal->setObjectName("EditDocFiscal");
  EditDocFiscal->addItems({"NF", "NF-E", "CF"});
  // Starts with no type chosen, which tipo reports as an empty string; addItems would otherwise
  // leave the first entry selected.
  EditDocFiscal->setCurrentIndex(-1);
  Label3 = new QLabel("Numero", this);
  Label3->setObjectName("Label3");
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  // The pattern also accepts an empty text, so the field can be cleared.
  EditNumero->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditNumero));
  BitBtn1 = new QPushButton("&Referenciar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  auto* lay = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  f->addRow("Documento", EditDocFiscal);
  f->addRow(Label3, EditNumero);
  lay->addLayout(f);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(BitBtn1);
  b->addWidget(BitBtn2);
  lay->addLayout(b);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BitBtn2->click();
      return true;
    }
    // Enter goes to the shared handling from the fields, but on a button it is left alone so that
    // it can press that button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != BitBtn1 &&
        focusWidget() != BitBtn2)
      return acesso::TeclasPadrao(this, e);
    return false;
  });
  connect(EditDocFiscal, &QComboBox::currentIndexChanged, this, [this] { aplicaTipo(); });
  connect(EditNumero, &QLineEdit::editingFinished, this, [this] { saiDoNumero(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TF_NFeReferenciar::tipo() const {
  return EditDocFiscal->currentIndex() < 0 ? std::string() : EditDocFiscal->currentText().toStdString();
}

void TF_NFeReferenciar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (carregado_) return;
  carregado_ = true;
  const auto origem = OrigemDoTexto(texto(property("Origem")));
  if (!origem) {
    ui::showMessage("A tela que abriu a referência não informou se o documento é uma venda ou uma nota complementar.",
                    ui::Icon::Error);
    // Closing is postponed until control returns to the event loop. Rejecting inside the show
    // event would come before exec has started its own loop, which could then keep waiting on a
    // dialog already hidden.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  try {
    const auto ref = LeReferencia(conn_, *origem, texto(property("Documento")), texto(property("Numero")));
    if (!ref) {
      ui::showMessage(MensagemReferencia(ResultadoReferencia::SemRegistro), ui::Icon::Error);
      QTimer::singleShot(0, this, &QDialog::reject);
      return;
    }
    if (!ref->numero.empty()) {
      // The type goes in before the number, because the type sets the maximum length and setText
      // cuts a longer text to the limit in force at that moment. findText gives -1 for a stored
      // type not in the list, which leaves none selected.
      EditDocFiscal->setCurrentIndex(EditDocFiscal->findText(QString::fromStdString(ref->tipo)));
      aplicaTipo();
      EditNumero->setText(QString::fromStdString(ref->numero));
    }
  } catch (const std::exception& ex) {
    ui::showError("referenciar NF-e", ex.what());
  }
  // Also needed when nothing was stored or the read failed, since no index change has then applied
  // a rule to the label and length.
  aplicaTipo();
}

void TF_NFeReferenciar::aplicaTipo() {
  const auto r = RegraDoTipo(tipo());
  Label3->setText(QString::fromUtf8(r.rotulo));
  // Lowering the limit also cuts a number already typed, so switching type can shorten it.
  EditNumero->setMaxLength(r.maximo);
}

// Rewrites the number in the form NumeroDoTipo gives for the current type. setText does not emit
// editingFinished, so this cannot call itself again.
void TF_NFeReferenciar::saiDoNumero() {
  EditNumero->setText(QString::fromStdString(NumeroDoTipo(tipo(), EditNumero->text().toStdString())));
}

void TF_NFeReferenciar::BitBtn1Click() {
  const auto origem = OrigemDoTexto(texto(property("Origem")));
  if (!origem) return;
  // Called directly because the button's keyboard shortcut can fire while the number field keeps
  // the focus, before editingFinished has run.
  saiDoNumero();
  try {
    const auto r = GravaReferencia(conn_, *origem, texto(property("Documento")), texto(property("Numero")), tipo(),
                                   EditNumero->text().toStdString());
    if (r == ResultadoReferencia::Removida) {
      ui::showMessage("Parabens dados de referencia removido com sucesso.");
    } else if (r == ResultadoReferencia::Gravada) {
      ui::showMessage("Parabens dados de referencia inserido com sucesso.");
    } else {
      // Any other result leaves the dialog open, with the focus on the type when that is what is
      // missing and on the number otherwise.
      ui::showMessage(MensagemReferencia(r), ui::Icon::Error);
      (r == ResultadoReferencia::SemTipo ? static_cast<QWidget*>(EditDocFiscal) : EditNumero)->setFocus();
      return;
    }
  } catch (const std::exception& ex) {
    ui::showError("referenciar NF-e", ex.what());
    return;
  }
  // Reached after a save or a removal, so the opener can take an accepted dialog as a sign that
  // the reference was processed.
  accept();
}
