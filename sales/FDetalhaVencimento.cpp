#include "sales/FDetalhaVencimento.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lib/text_helpers.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_DetalhaVencimento::TF_DetalhaVencimento(QWidget* parent) : QDialog(parent) {
  setObjectName("F_DetalhaVencimento");
  setWindowTitle("Detalha Vencimento Receber");
  // No title-bar buttons: the dialog closes through its own two.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  LabelTipo = new QLabel(this);
  LabelTipo->setObjectName("LabelTipo");
  QFont negrito = LabelTipo->font();
  negrito.setBold(true);
  LabelTipo->setFont(negrito);
  LabelParcela = new QLabel(this);
  LabelParcela->setObjectName("LabelParcela");
  EditData = new QDateEdit(this);
  EditData->setObjectName("EditData");
  EditData->setCalendarPopup(true);
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditValor = new QLineEdit(this);
  EditValor->setObjectName("EditValor");
  EditValor->setAlignment(Qt::AlignRight);
  BitBtn1 = new QPushButton("Confirma", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  auto* f = new QFormLayout;
  f->addRow("Vencimento:", EditData);
  f->addRow("Valor:", EditValor);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(BitBtn1);
  b->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(LabelTipo);
  lay->addWidget(LabelParcela);
  lay->addLayout(f);
  lay->addLayout(b);
  connect(BitBtn1, &QPushButton::clicked, this, &TF_DetalhaVencimento::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TF_DetalhaVencimento::BitBtn2Click);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BitBtn2Click();
      return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() &&
        qobject_cast<QPushButton*>(focusWidget())) {
      static_cast<QPushButton*>(focusWidget())->click();
      return true;
    }
    // The value is the last field: Enter there confirms, as the Confirma button does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == EditValor) {
      BitBtn1Click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_DetalhaVencimento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  EditData->setFocus();
}

void TF_DetalhaVencimento::closeEvent(QCloseEvent* e) {
  if (!respondido_) e->ignore();
  else QDialog::closeEvent(e);
}

void TF_DetalhaVencimento::BitBtn1Click() {
  const std::string t = EditValor->text().trimmed().toStdString();
  const auto v = rtl::Decimal::parseDisplay(lib::RemoveMascara(t));
  if (!v) {
    // Not a number: nothing is answered and the dialog stays.
    ui::showMessage("'" + t + "' não é um valor válido.", ui::Icon::Error);
    EditValor->setFocus();
    return;
  }
  const QDate d = EditData->date();
  cnv = "N";
  dtv = {d.year(), d.month(), d.day()};
  vlv = *v;
  respondido_ = true;
  accept();
}

void TF_DetalhaVencimento::BitBtn2Click() {
  cnv = "S";
  respondido_ = true;
  reject();
}

bool TF_DetalhaVencimento::Detalha(QWidget* opener, const std::string& tipo, int parcela, int quantidade,
                                   rtl::Date& data, rtl::Decimal& valor, const char* titulo) {
  TF_DetalhaVencimento d(opener);
  if (titulo) d.setWindowTitle(titulo);
  d.LabelTipo->setText(str(tipo));
  d.LabelParcela->setText(str("Parcela " + lib::CompletaZeros2(std::to_string(parcela)) + " de " +
                              lib::CompletaZeros2(std::to_string(quantidade))));
  d.EditData->setDate(QDate(data.year, data.month, data.day));
  d.EditValor->setText(str(valor.edit(2)));
  d.exec();
  if (d.cnv == "S") return false;
  data = d.dtv;
  valor = d.vlv;
  return true;
}
