/*
 * Asks for two whole numbers about a product, stores them and has its scheduled maintenance
 * recalculated. The caller sets Controle before confirming and reads tarefas after the dialog is
 * accepted. Confirming validates, saves, recalculates and closes, in that order, and a failure
 * keeps the dialog open. The event handlers deal with keyboard focus: they tell the activation
 * caused by showing the window from a click by the user, and return the keyboard only in the first
 * case.
 */
#include "sales/FProdCorDurVal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "sales/ExtrasItem.h"

TF_ProdCorDurVal::TF_ProdCorDurVal(db::Connection& conn, const std::string& cnpjEmpresa, QWidget* parent)
    : QDialog(parent), conn_(conn), cnpj_(cnpjEmpresa) {
  setObjectName("F_ProdCorDurVal");
  setWindowTitle("Durabilidade e validade");
  resize(650, 250);
  auto* l = new QVBoxLayout(this);
  const auto rotulo = [this, l](const char* nome, const char* texto) {
    auto* r = new QLabel(QString::fromUtf8(texto), this);
    r->setObjectName(nome);
    l->addWidget(r);
    return r;
  };
  LabelTitulo = rotulo("LabelTitulo", "Quer aumentar o faturamento de sua empresa?");
  LabelProduto = rotulo("LabelProduto", "");
  LabelDura = rotulo("LabelDura", "Durabilidade media em Km rodado");
  EditDura = new QLineEdit(this);
  EditDura->setObjectName("EditDura");
  l->addWidget(EditDura);
  LabelValidade = rotulo("LabelValidade", "Validade em meses");
  EditValidade = new QLineEdit(this);
  EditValidade->setObjectName("EditValidade");
  l->addWidget(EditValidade);
  rotulo("LabelDica", "Caso esta informação não faça sentido p/ este item então digite 0");
  // Digits only, so no sign can be typed. The pattern also accepts an empty field, which is why
  // BotaoConfirmaClick tests for that separately.
  for (auto* e : {EditDura, EditValidade})
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  auto* b = new QHBoxLayout;
  BotaoCancelar = new QPushButton("Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoConfirma = new QPushButton("Confirmar", this);
  BotaoConfirma->setObjectName("BotaoConfirma");
  for (auto* x : {BotaoCancelar, BotaoConfirma}) {
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  l->addLayout(b);
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_ProdCorDurVal::BotaoConfirmaClick);
  // The title and the two captions blink.
  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  // Each tick flips the labels, so they are visible for half a second and hidden for the next.
  connect(Timer1, &QTimer::timeout, this, [this] {
    for (auto* r : {LabelTitulo, LabelDura, LabelValidade}) r->setVisible(!r->isVisible());
  });
  Timer1->start();
  // Must follow the creation of the widgets, since only children that exist now get the filter. A
  // press on a child goes to that child first, and the filter lets the dialog notice it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Only takes note of the press; the event still reaches its widget.
bool TF_ProdCorDurVal::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) escolhido_ = true;
  return QDialog::eventFilter(o, e);
}

bool TF_ProdCorDurVal::event(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) escolhido_ = true;
  // The first activation after showing is the platform's, not the user's (this window is
  // shown without activating): it is handed back once the platform has finished with it.
  if (e->type() == QEvent::WindowActivate && !ativado_) {
    ativado_ = true;
    // The zero timer waits until control is back in the event loop. The conditions are tested
    // again there, because the user may have clicked or moved to another window in between. Using
    // this as context cancels the call if the dialog is destroyed.
    if (devolveTeclado)
      QTimer::singleShot(0, this, [this] {
        if (!escolhido_ && devolveTeclado && isActiveWindow()) devolveTeclado();
      });
  }
  return QDialog::event(e);
}

void TF_ProdCorDurVal::BotaoConfirmaClick() {
  // Empty is refused but 0 is accepted: 0 is the answer for an item to which the question does not
  // apply.
  if (EditDura->text().isEmpty()) {
    ui::showMessage("A Durabilidade tem que ser preenchida.", ui::Icon::Error);
    EditDura->setFocus();
    return;
  }
  if (EditValidade->text().isEmpty()) {
    ui::showMessage("A Validade tem que ser preenchida.", ui::Icon::Error);
    EditValidade->setFocus();
    return;
  }
  const int dura = rtl::StrToIntDef(EditDura->text().toStdString(), 0);
  const int validade = rtl::StrToIntDef(EditValidade->text().toStdString(), 0);
  try {
    // Saving comes before the recalculation, so if the latter throws, tarefas is already filled
    // although the dialog stays open.
    tarefas = vendas::GravaDurabilidadeValidade(conn_, Controle, dura, validade, cnpj_);
    ui::showMessage(dura == 0 && validade == 0 ? "Procure informar corretamente para aumentar seu faturamento."
                                               : "Parabens esta informação vai aumentar seu faturamento.");
    auto espera = ui::openWait("Iniciando recalculo da manutenção agendada automaticamente aguarde...");
    // A zero is passed as empty text: 10000 km and 0 months become "10000" and "".
    produtos::RecalculaAgendamento(conn_, Controle, dura > 0 ? std::to_string(dura) : "",
                                   validade > 0 ? std::to_string(validade) : "");
  } catch (const std::exception& e) {
    ui::showError("informar durabilidade e validade", e.what());
    return;
  }
  accept();
}

void TF_ProdCorDurVal::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);  // Esc closes without saving
}
