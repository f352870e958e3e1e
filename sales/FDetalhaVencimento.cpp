/*
 * Lets the operator confirm or cancel the instalments of a payment, one dialog each, while their
 * sum is kept. ConfirmaParcela and CancelaParcela hold the arithmetic and work on the vector
 * alone; the dialog reaches them through the callbacks `confere` and `cancela`. DetalhaParcelas
 * opens one dialog for each kept instalment in order, and an answer is stored in the vector before
 * its dialog closes, so the next one already shows its new share. Detalha shows a single
 * instalment without those callbacks and hands the answer back through its references.
 */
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
#include "sales/GravaPagamento.h"
#include "screens/TelaComum.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
// Raw units are ten-thousandths, so 100 raw is 0,01.
const rtl::Decimal kCentavo = rtl::Decimal::fromRaw(100);
}  // namespace

namespace vendas {

namespace {

// The instalments kept after `i`.
std::vector<std::size_t> seguintes(const std::vector<Parcela>& p, std::size_t i) {
  // Indices rather than copies, so that reparte can write into the same vector.
  std::vector<std::size_t> r;
  for (std::size_t k = i + 1; k < p.size(); ++k)
    if (!p[k].cancelada) r.push_back(k);
  return r;
}

// `total` split again over the instalments `k`, by their value or their gross value.
void reparte(std::vector<Parcela>& p, const std::vector<std::size_t>& k, rtl::Decimal total,
             rtl::Decimal Parcela::*campo) {
  // Needs at least one index in `k`; both callers get here only when something is kept after the
  // instalment. Parts are matched by position: partes[j] goes to p[k[j]].
  const auto partes = total.instalments(static_cast<int>(k.size()), 2);
  for (std::size_t j = 0; j < k.size(); ++j) p[k[j]].*campo = partes[j];
}

// A cancelled instalment keeps its old value in the vector although that amount has gone to later
// ones, so counting it here would add it twice.
rtl::Decimal soma(const std::vector<Parcela>& p, std::size_t desde, rtl::Decimal Parcela::*campo) {
  rtl::Decimal s;
  for (std::size_t k = desde; k < p.size(); ++k)
    if (!p[k].cancelada) s += p[k].*campo;
  return s;
}

}  // namespace

// `resto` is what instalment `i` and those kept after it hold together; earlier ones are outside
// it and stay fixed. With three of 100,00, confirming the first at 150,00 takes it from 300,00 and
// leaves 75,00 for each of the other two.
RecusaParcela ConfirmaParcela(std::vector<Parcela>& p, std::size_t i, rtl::Decimal valor) {
  const auto depois = seguintes(p, i);
  const rtl::Decimal resto = soma(p, i, &Parcela::valor);
  if (depois.empty()) {
    if (valor != resto) {
      // The message shows the sum as it would become: with 300,00 in all and a last instalment of
      // 100,00, typing 90,00 gives 300,00 - 100,00 + 90,00 = 290,00.
      const rtl::Decimal total = soma(p, 0, &Parcela::valor);
      return {"A soma das parcelas (" + (total - resto + valor).display(2) + ") não é igual ao valor do pagamento (" +
                  total.display(2) + ").",
              true};
    }
  } else {
    rtl::Decimal maximo = resto;
    // One cent is held back for each later instalment: 300,00 with two to follow allows at most
    // 299,98.
    for (std::size_t k = 0; k < depois.size(); ++k) maximo -= kCentavo;
    // The comparison with the rounded value refuses fractions of a cent, such as 10,005.
    if (valor < kCentavo || valor > maximo || valor.round(2) != valor)
      return {"O Valor da parcela tem que ser de " + kCentavo.display(2) + " a " + maximo.display(2) + ".", false};
    reparte(p, depois, resto - valor, &Parcela::valor);
  }
  p[i].valor = valor;
  return {};
}

std::string CancelaParcela(std::vector<Parcela>& p, std::size_t i) {
  const auto depois = seguintes(p, i);
  if (depois.empty()) return "A última parcela não pode ser cancelada: o seu valor ficaria sem parcela.";
  // The sum starts at `i` itself, so cancelling the first of three of 100,00 leaves two of 150,00.
  reparte(p, depois, soma(p, i, &Parcela::valor), &Parcela::valor);
  // A card instalment's gross value goes along with its net (a receivable has none).
  if (const rtl::Decimal bruto = soma(p, i, &Parcela::bruto); !bruto.isZero())
    reparte(p, depois, bruto, &Parcela::bruto);
  // Marked last: soma skips cancelled instalments, so an earlier mark would leave this one's value
  // out of both sums.
  p[i].cancelada = true;
  return {};
}

}  // namespace vendas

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
  // Escape goes through BitBtn2Click and not straight to reject, so that `cancela` can still
  // refuse it and `cnv` is set.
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
  // Until one of the two buttons has answered, a request to close the window is ignored.
  if (!respondido_) e->ignore();
  else QDialog::closeEvent(e);
}

void TF_DetalhaVencimento::BitBtn1Click() {
  const std::string t = EditValor->text().trimmed().toStdString();
  auto v = rtl::Decimal::parseDisplay(t);
  if (!v) {
    // Not a number in the Brazilian form ("100.00" among them): nothing is answered and
    // the dialog stays.
    ui::showMessage("'" + t + "' não é um valor válido para o Valor.", ui::Icon::Error);
    EditValor->setFocus();
    return;
  }
  if (confere) {
    // The callback may give back another value than the typed one, so its result replaces `v` and
    // is what ends up in `vlv`.
    v = confere(*v);
    if (!v) {
      EditValor->setFocus();
      return;
    }
  }
  const QDate d = EditData->date();
  cnv = "N";
  dtv = {d.year(), d.month(), d.day()};
  vlv = *v;
  respondido_ = true;
  accept();
}

void TF_DetalhaVencimento::BitBtn2Click() {
  // With no callback set, as under Detalha, the cancellation is taken at once; a false answer
  // keeps the dialog open and unanswered.
  if (cancela && !cancela()) return;
  cnv = "S";
  respondido_ = true;
  reject();
}

void TF_DetalhaVencimento::mostra(const std::string& tipo, int parcela, int quantidade, const rtl::Date& data,
                                   rtl::Decimal valor) {
  LabelTipo->setText(str(tipo));
  LabelParcela->setText(str("Parcela " + lib::CompletaZeros2(std::to_string(parcela)) + " de " +
                            lib::CompletaZeros2(std::to_string(quantidade))));
  EditData->setDate(QDate(data.year, data.month, data.day));
  EditValor->setText(str(valor.edit(2)));
}

bool TF_DetalhaVencimento::Detalha(QWidget* opener, const std::string& tipo, int parcela, int quantidade,
                                   rtl::Date& data, rtl::Decimal& valor, const char* titulo) {
  TF_DetalhaVencimento d(opener);
  if (titulo) d.setWindowTitle(titulo);
  d.mostra(tipo, parcela, quantidade, data, valor);
  d.exec();
  // On a cancellation the caller's `data` and `valor` stay as they were.
  if (d.cnv == "S") return false;
  data = d.dtv;
  valor = d.vlv;
  return true;
}

void TF_DetalhaVencimento::DetalhaParcelas(QWidget* opener, const std::string& tipo,
                                           std::vector<vendas::Parcela>& parcelas) {
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    // The reference stays valid through the dialog because the callbacks change elements of the
    // vector but not its size.
    auto& k = parcelas[i];
    if (k.cancelada) continue;
    TF_DetalhaVencimento d(opener);
    d.mostra(tipo, k.numero, k.quantidade, k.data, k.valor);
    d.confere = [&parcelas, i](rtl::Decimal v) -> std::optional<rtl::Decimal> {
      const auto r = vendas::ConfirmaParcela(parcelas, i, v);
      if (r.mensagem.empty()) return v;
      // The last one proposes what the others leave: the difference goes on it when the
      // user says so.
      const rtl::Decimal resto = parcelas[i].valor;
      if (r.soma && ui::confirm(r.mensagem + "\r\rLançar a diferença na última parcela, que fica com " +
                                resto.display(2) + "?")) {
        // The last instalment's stored value is already what the others leave, so this second call
        // accepts it.
        vendas::ConfirmaParcela(parcelas, i, resto);
        return resto;
      }
      if (!r.soma) ui::showMessage(r.mensagem, ui::Icon::Error);
      return std::nullopt;
    };
    d.cancela = [&parcelas, i] {
      const std::string r = vendas::CancelaParcela(parcelas, i);
      if (r.empty()) return true;
      ui::showMessage(r, ui::Icon::Error);
      return false;
    };
    d.exec();
    // The value was stored by ConfirmaParcela inside `confere`; only the date is left to copy, and
    // a cancelled instalment keeps its old one.
    if (d.cnv == "N") k.data = d.dtv;
  }
}
