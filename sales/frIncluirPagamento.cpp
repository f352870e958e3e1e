/*
 * Asks for a payment type and an amount, and closes with 1 to record or 2 to cancel. The amount
 * lives only in the text of the line edit: every edit runs atualiza, which reads the digits as
 * cents, writes them back formatted and decides whether gravar_ is enabled.
 */
#include "sales/frIncluirPagamento.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "sales/VendaClass.h"

namespace vendas {

rtl::Decimal CentavosDigitados(const std::string& texto) {
  std::string d;
  for (char c : texto)
    if (c >= '0' && c <= '9') d += c;
  // No digits, or more than 15, count as zero; the limit keeps the product below within long long.
  if (d.empty() || d.size() > 15) return {};
  // Cents times 100 give the raw value: "12345" becomes 1234500, which is 123.45 at four decimals.
  return rtl::Decimal::fromRaw(std::stoll(d) * 100);
}

TFormIncluirPagamento::TFormIncluirPagamento(QWidget* parent) : QDialog(parent) {
  setObjectName("FormIncluirPagamento");
  setWindowTitle("Incluir Pagamento");
  resize(330, 94);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel("Forma de Pagamento"));
  forma_ = new QComboBox;
  for (const auto& t : TiposPagamento()) forma_->addItem(QString::fromUtf8(t.codigo) + " - " + QString::fromUtf8(t.descricao));
  forma_->setCurrentIndex(0);
  l->addWidget(forma_);
  l->addWidget(new QLabel("Valor Pago"));
  valor_ = new QLineEdit;
  valor_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.,]*"), valor_));
  l->addWidget(valor_);
  auto* b = new QHBoxLayout;
  auto* cancelar = new QPushButton("Cancelar");
  gravar_ = new QPushButton("Gravar");
  gravar_->setDefault(true);
  b->addWidget(cancelar);
  b->addWidget(gravar_);
  l->addLayout(b);
  connect(cancelar, &QPushButton::clicked, this, [this] { done(2); });
  connect(gravar_, &QPushButton::clicked, this, [this] { done(1); });
  connect(valor_, &QLineEdit::textEdited, this, [this] { atualiza(); });
  connect(forma_, &QComboBox::currentIndexChanged, this, [this] { atualiza(); });
  atualiza();
}

void TFormIncluirPagamento::SetValor(rtl::Decimal v) {
  valor_->setText(QString::fromStdString(v.display(2)));
  atualiza();
}

rtl::Decimal TFormIncluirPagamento::Valor() const { return CentavosDigitados(valor_->text().toStdString()); }

std::string TFormIncluirPagamento::Codigo() const {
  const int i = forma_->currentIndex();
  // The combo box was filled in the order of TiposPagamento(), so its row is the index there.
  return i < 0 ? std::string() : TiposPagamento().at(static_cast<std::size_t>(i)).codigo;
}

void TFormIncluirPagamento::atualiza() {
  // setText does not emit textEdited, so this rewriting does not call atualiza again.
  valor_->setText(QString::fromStdString(Valor().display(2)));
  valor_->setCursorPosition(static_cast<int>(valor_->text().size()));
  gravar_->setEnabled(Valor().isPositive() && forma_->currentIndex() >= 0);
}

}  // namespace vendas
