/*
 * Asks for the criteria of a purchase query and hands them on. One dialog class serves five report
 * forms: a table entry chosen by class name decides its heading and chooser, and on confirmation
 * the heading and the chosen key select what MontaRelatorioCompra builds for printing. The second
 * dialog takes a document kind and number and opens the purchase screen with its search already
 * filled. Both check the right to view purchases on confirmation, not on opening.
 */
#include "finance/compras/FRCompraFiltro.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QPointer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "finance/compras/FCompra.h"
#include "finance/compras/RelatoriosCompra.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "screens/Listagem.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  return d;
}

// One row per report form. A form without a chooser has empty strings, not null pointers, because
// the constructor reads the first character of escolha.
struct Forma {
  const char* classe;
  const char* titulo;
  const char* escolha;  // the chooser's object name; empty: none
  const char* lista;    // its rows, "Controle" and "Nome"
  const char* assunto;
};
// Each list query names its columns Controle and Nome, by alias where the table calls them
// otherwise, so one loop can fill any chooser. Suppliers and buyers with Ativo filled in are left
// out. The first entry is also the fallback of forma().
const Forma kFormas[] = {
    {"TF_RCompraDia", "Compras do Dia", "", "", ""},
    {"TF_RCompraFornecedor", "Compras por Fornecedor", "DBFornecedor",
     "SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL ORDER BY Nome, Controle", "Fornecedor"},
    {"TF_RCompraComprador", "Compras por Comprador", "DBComprador",
     "SELECT Controle, Nome FROM tcomp WHERE Ativo IS NULL ORDER BY Nome", "Comprador"},
    {"TF_RCompraProduto", "Compras por Produto", "DBProduto",
     "SELECT Controle, Produto AS Nome FROM tproduto ORDER BY Produto", "Produto"},
    {"TF_RCompraGrupo", "Compras por Grupo", "DBGrupo", "SELECT Controle, Grupo AS Nome FROM tgrupo ORDER BY Grupo",
     "Grupo"},
};
// An unknown class name gets the first entry, the day's report. The reference points into a static
// table, so it stays valid.
const Forma& forma(const std::string& classe) {
  for (const auto& f : kFormas)
    if (classe == f.classe) return f;
  return kFormas[0];
}

}  // namespace

TF_RCompraFiltro::TF_RCompraFiltro(db::Connection& conn, const std::string& classe, QWidget* parent)
    : QDialog(parent), conn_(conn), classe_(classe) {
  const Forma& f = forma(classe);
  // "TF_RCompraDia" gives the object name "F_RCompraDia".
  setObjectName(QString(f.classe).replace("TF_", "F_"));
  setWindowTitle(f.titulo);
  auto* l = new QVBoxLayout(this);
  Label4 = new QLabel(f.titulo, this);
  Label4->setObjectName("Label4");
  l->addWidget(Label4);
  // The day form skips this block, so Label2 and Escolha stay null there and later code must test
  // Escolha before using it.
  if (*f.escolha) {
    Label2 = new QLabel("Selecione", this);
    Label2->setObjectName("Label2");
    Escolha = new QComboBox(this);
    Escolha->setObjectName(f.escolha);
    Escolha->setEditable(true);
    // The box is editable so that a name can be typed, but typed text never becomes a new row
    // without a key.
    Escolha->setInsertPolicy(QComboBox::NoInsert);
    l->addWidget(Label2);
    l->addWidget(Escolha);
    // When the list can't be read the dialog still opens, with the error shown and the chooser
    // left without its full list.
    try {
      for (const auto& r : conn_.query(f.lista))
        Escolha->addItem(str(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
    } catch (const std::exception& e) {
      ui::showError("consultar a lista", e.what());
    }
    // Qt selects the first row added to an empty combo box. Clearing that makes the user choose
    // instead of printing the first name by accident.
    Escolha->setCurrentIndex(-1);
    // Only the supplier and the buyer are shown unless the menu shows the chooser.
    if (classe == "TF_RCompraGrupo") Escolha->setVisible(false);
  }
  auto* p = new QHBoxLayout;
  Edit1 = campoData(this, "Edit1");
  Edit2 = campoData(this, "Edit2");
  p->addWidget(new QLabel("Período de:", this));
  p->addWidget(Edit1);
  p->addWidget(new QLabel("a", this));
  p->addWidget(Edit2);
  l->addLayout(p);
  auto* b = new QHBoxLayout;
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  for (auto* x : {BitBtn1, BitBtn2}) {
    // Keeps Enter from pressing a button, since keyPressEvent uses it to move to the next field.
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  l->addLayout(b);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Resets the period each time the dialog is shown, dropping dates typed earlier: on 15/03/2024 it
// becomes 01/03/2024 to 15/03/2024. The date comes from hoje, so a replacement has to be set
// before showing.
void TF_RCompraFiltro::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Edit1->setDate(qdata(lib::RetornaPrimeiroDiaMes(hoje())));
  Edit2->setDate(qdata(hoje()));
}

void TF_RCompraFiltro::keyPressEvent(QKeyEvent* e) {
  // focusNextChild returns a bool; the cast to void lets it be returned from a void method.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return void(focusNextChild());
  if (e->key() == Qt::Key_Escape) return BitBtn2->click();
  QDialog::keyPressEvent(e);
}

// Finds the report, checks that it suits the form, requires a subject where the report has one,
// and only then builds and prints.
void TF_RCompraFiltro::BitBtn1Click() {
  // The reports show the purchases: the right to view them is asked.
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Compra")) return;
  // Apart from the day form, the report comes from the text of Label4, so changing that heading
  // changes what is printed.
  const auto r = classe_ == "TF_RCompraDia" ? std::optional(compras::RelatorioCompra::Dia)
                                            : compras::RelatorioDoTitulo(Label4->text().toStdString());
  // Compares two yes/no answers: the buyer form must go with CompradorPadrao, and no other form
  // may. The buyer form under another report's heading gives true against false and ends without
  // printing, as does a heading that matches no report.
  if (!r || (classe_ == "TF_RCompraComprador") != (*r == compras::RelatorioCompra::CompradorPadrao)) return;
  const std::string assunto = compras::AssuntoDoRelatorio(*r);
  std::int64_t chave = 0;
  if (!assunto.empty()) {
    // Typed text that selects no row leaves the index at -1 and is refused like an empty field.
    // The pointer is tested because a heading can ask for a subject on a form that has no chooser.
    if (!Escolha || Escolha->currentIndex() < 0) {
      ui::showMessage("O " + assunto + " tem que ser preenchido.", ui::Icon::Error);
      if (Escolha) {
        Escolha->setFocus();
        Escolha->showPopup();
      }
      return;
    }
  }
  // A selected row is passed on even if the report names no subject; without a selection the key
  // stays 0.
  if (Escolha && Escolha->currentIndex() >= 0) chave = Escolha->currentData().toLongLong();
  try {
    acesso::ImprimeListagem()(
        compras::MontaRelatorioCompra(conn_, *r, chave, deQDate(Edit1->date()), deQDate(Edit2->date())));
  } catch (const std::exception& e) {
    ui::showError("visualizar o relatorio de compras", e.what());
  }
}

TF_ListCompra::TF_ListCompra(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ListCompra");
  setWindowTitle("Consulta Nota de Compra");
  auto* l = new QVBoxLayout(this);
  EditDoc = new QComboBox(this);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItems({"COM", "NC", "NF", "NF-E", "NFC-E", "CF", "CF-E", "NFS", "NFS-E"});
  EditDoc->setCurrentIndex(-1);
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  // Nine characters hold the longest number EditNumeroExit produces, the NF-E one.
  EditNumero->setMaxLength(9);
  // Lets the dialog see the field lose focus without a subclass of QLineEdit.
  EditNumero->installEventFilter(this);
  l->addWidget(new QLabel("Documento", this));
  l->addWidget(EditDoc);
  l->addWidget(new QLabel("Número", this));
  l->addWidget(EditNumero);
  auto* b = new QHBoxLayout;
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  for (auto* x : {BitBtn1, BitBtn2}) {
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  l->addLayout(b);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // exec returns only when the screen is closed, and BitBtn1Click deletes the screen right after
  // this call. A replacement must therefore be finished with the dialog when it returns.
  mostraCompra = [](QDialog& d) { d.exec(); };
}

void TF_ListCompra::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return void(focusNextChild());
  if (e->key() == Qt::Key_Escape) return BitBtn2->click();
  QDialog::keyPressEvent(e);
}

// Only watches the event and passes it on, so the field still does its own focus handling.
bool TF_ListCompra::eventFilter(QObject* o, QEvent* e) {
  if (o == EditNumero && e->type() == QEvent::FocusOut) EditNumeroExit();
  return QDialog::eventFilter(o, e);
}

// Brings the number to the stored width so the search can match: 123 becomes 000000123 for NF-E
// and 000123 for CF, CF-E and COM. Other kinds, and an empty field, are left as typed.
void TF_ListCompra::EditNumeroExit() {
  const std::string doc = EditDoc->currentText().toStdString(), n = EditNumero->text().toStdString();
  if (n.empty()) return;
  if (doc == "NF-E") EditNumero->setText(str(lib::CompletaZeros9(n)));
  else if (doc == "CF" || doc == "CF-E" || doc == "COM") EditNumero->setText(str(lib::CompletaZeros6(n)));
}

void TF_ListCompra::BitBtn1Click() {
  if (EditDoc->currentIndex() < 0) {
    ui::showMessage("O Documento tem que ser preenchido.", ui::Icon::Error);
    EditDoc->setFocus();
    return;
  }
  if (EditNumero->text().isEmpty()) {
    ui::showMessage("O Numero tem que ser preenchido.", ui::Icon::Error);
    EditNumero->setFocus();
    return;
  }
  // Repeated here because a click made from code doesn't move the focus, so the exit handler may
  // not have run. A number already filled out is not changed by it.
  EditNumeroExit();
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Compra")) return;
  // The purchase screen frees itself when it closes: made on the heap, freed here only if
  // it is still there.
  QPointer<TF_Compra> t = new TF_Compra(conn_, this);
  // "COM" is looked up by the purchase's own number, the other kinds by the fiscal number.
  // findText needs the exact captions of the purchase screen's combo box and gives -1 if they are
  // renamed there.
  t->ComboBoxCampos->setCurrentIndex(t->ComboBoxCampos->findText(EditDoc->currentText() == "COM" ? "Numero"
                                                                                                 : "Numero Fiscal"));
  // Removes the period limit, so an old document is found as well.
  t->ComboBoxPeriodo->setCurrentIndex(t->ComboBoxPeriodo->findText("Todos lancamentos"));
  t->EditCriterioRapido->setText(EditNumero->text());
  mostraCompra(*t);
  delete t.data();
}
