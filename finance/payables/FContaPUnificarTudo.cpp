/*
 * Runs the dialog that joins one supplier's payables into new instalments. The caller hands over
 * the gathered figures through prepara before showing it; the fields then hold the working
 * amounts, and recalcula derives the total from them after each edit. BotaoUnificarClick checks
 * the input, has the instalments confirmed when the payment type asks for it, and passes one
 * filled Unificacao to pagar::Unifica. A refusal, a cancelled instalment or an error leaves the
 * dialog open for another try.
 */
#include "finance/payables/FContaPUnificarTudo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "platform/ui/messages.h"
#include "sales/FDetalhaVencimento.h"
#include "screens/TelaComum.h"

namespace {

using rtl::Decimal;
QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Text that parseDisplay cannot read counts as zero, so the callers have no missing amount to
// handle.
Decimal valor(const QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()).value_or(Decimal{}); }

}  // namespace

TF_ContaPUnificarTudo::TF_ContaPUnificarTudo(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ContaPUnificarTudo");
  setWindowTitle("Unificar");
  DbTipoPagamento = new QComboBox(this);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  EditParcela = new QSpinBox(this);
  EditParcela->setObjectName("EditParcela");
  EditParcela->setRange(0, 99);
  LabelParcela = new QLabel("Parcelas", this);
  EditValor = acesso::EditLimitado(this, "EditValor", 12, "[0-9,]*");
  EditDesconto = acesso::EditLimitado(this, "EditDesconto", 12, "[0-9,]*");
  EditCredito = acesso::EditLimitado(this, "EditCredito", 12, "[0-9,]*");
  EditAcrescimo = acesso::EditLimitado(this, "EditAcrescimo", 7, "[0-9,]*");
  EditTotal = acesso::EditLimitado(this, "EditTotal", 12, "[0-9,]*");
  EditData = new QDateEdit(this);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  BotaoUnificar = new QPushButton("&Unificar", this);
  BotaoUnificar->setObjectName("BotaoUnificar");
  BotaoUnificar->setAutoDefault(false);
  auto* f = new QFormLayout(this);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  f->addRow(LabelParcela, EditParcela);
  f->addRow("Valor", EditValor);
  f->addRow("Desconto", EditDesconto);
  f->addRow("Crédito", EditCredito);
  f->addRow("Acréscimo", EditAcrescimo);
  f->addRow("Total", EditTotal);
  f->addRow("Data", EditData);
  f->addRow(BotaoUnificar);
  for (auto* e : {EditValor, EditDesconto, EditCredito, EditAcrescimo, EditTotal}) {
    e->setAlignment(Qt::AlignRight);
    e->setText("0,00");
    // editingFinished comes from the user leaving the field or pressing Enter, not from setText,
    // so recalcula can rewrite these same fields without calling itself again.
    connect(e, &QLineEdit::editingFinished, this, [this] { recalcula(); });
  }
  for (auto* e : {EditDesconto, EditCredito, EditAcrescimo}) e->installEventFilter(this);
  connect(DbTipoPagamento, &QComboBox::activated, this, [this] { tipoEscolhido(); });
  connect(BotaoUnificar, &QPushButton::clicked, this, [this] { BotaoUnificarClick(); });
  // With the setting at SIM only the active types that have ContaDebito filled are offered. A
  // failed query is reported and leaves the list short or empty, and the dialog still opens.
  try {
    const bool soDebito = lib::RetornaConfiguracao(conn_, "ContasPUnificacaoSoTipoPagamentoContaCaixaDebito") == "SIM";
    for (const auto& l : conn_.query(std::string("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL") +
                                     (soDebito ? " AND ContaDebito IS NOT NULL" : "") + " ORDER BY Nome"))
      DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar tipos de pagamento", e.what());
  }
  // Adding the first item to an empty combo selects it, so the selection is cleared to make the
  // user choose; BotaoUnificarClick refuses index -1.
  DbTipoPagamento->setCurrentIndex(-1);
  EditParcela->setEnabled(false);
  LabelParcela->setEnabled(false);
  // Fields refused by their function stay closed.
  const std::pair<const char*, QWidget*> direitos[] = {{"Funcao Alt. Valor", EditValor},
                                                       {"Funcao Alt. Desconto", EditDesconto},
                                                       {"Funcao Alt. Credito", EditCredito},
                                                       {"Funcao Alt. Acrescimo", EditAcrescimo},
                                                       {"Funcao Alt. Total", EditTotal},
                                                       {"Funcao Alt. Data", EditData}};
  for (const auto& [funcao, campo] : direitos)
    if (!VerificaPermissaoSilenciosa(conn_, funcao, "TF_ContaPUnificarTudo")) {
      // Closing a field only stops typing: prepara and recalcula still write to it, and its amount
      // still enters the total.
      campo->setEnabled(false);
      if (auto* rotulo = qobject_cast<QLabel*>(f->labelForField(campo))) rotulo->setEnabled(false);
    }
}

// Must run before the dialog is shown, since showEvent reads preparo_ to decide whether the credit
// stays open. The total is worked out here because setText does not trigger recalcula.
void TF_ContaPUnificarTudo::prepara(const pagar::PreparoUnificacao& p, const std::string& historico) {
  preparo_ = p;
  historico_ = historico;
  EditData->setDate(QDate(hoje().year, hoje().month, hoje().day));
  EditValor->setText(str(p.valor.display(2)));
  EditCredito->setText(str(p.credito.display(2)));
  EditTotal->setText(str(pagar::TotalUnificacao(p.valor, {}, p.credito, {}).display(2)));
  setWindowTitle("Unificar " + str(historico));
}

rtl::Date TF_ContaPUnificarTudo::data() const {
  const QDate d = EditData->date();
  return {d.year(), d.month(), d.day()};
}

void TF_ContaPUnificarTudo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The supplier's open credits are taken whole.
  if (preparo_.credito.isPositive()) EditCredito->setEnabled(false);
  DbTipoPagamento->setFocus();
}

// Rewrites each field with two decimals, then derives the total from the other four, replacing
// what stood in EditTotal. BotaoUnificarClick reads the amounts back from these texts.
void TF_ContaPUnificarTudo::recalcula() {
  for (auto* e : {EditValor, EditDesconto, EditCredito, EditAcrescimo, EditTotal})
    e->setText(str(valor(e).display(2)));
  EditTotal->setText(
      str(pagar::TotalUnificacao(valor(EditValor), valor(EditDesconto), valor(EditCredito), valor(EditAcrescimo))
              .display(2)));
}

// Handles P on the fields that installed the filter, all of them line edits, so the cast below
// holds. With 200,00 in EditValor, typing 5 and then P puts 10,00 in the field; the key is
// consumed so the letter is not typed.
bool TF_ContaPUnificarTudo::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_P) {
    // The number typed as a percentage of the value; then the next field.
    auto* campo = static_cast<QLineEdit*>(o);
    campo->setText(str(valor(EditValor).percent(valor(campo), 2).display(2)));
    recalcula();
    QWidget* proximo = campo == EditDesconto ? EditCredito : campo == EditCredito ? EditAcrescimo : EditTotal;
    (proximo->isEnabled() ? proximo : EditTotal)->setFocus();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// Enter walks through the fields instead of confirming. A line edit with acceptable input emits
// editingFinished before the key arrives here, so the total is current when the focus moves.
void TF_ContaPUnificarTudo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada.", ui::Icon::Error, "Informação do Sistema");
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The Janela of the chosen type decides whether EditParcela opens: CONTAS, CHEQUE and BOLETO open
// it. Another type puts the count back to 0, which BotaoUnificarClick refuses.
void TF_ContaPUnificarTudo::tipoEscolhido() {
  bool parcelado = false;
  if (DbTipoPagamento->currentIndex() >= 0) {
    const std::string janela = lib::RetornaValorCampo(conn_, "Janela", "ttipopagamento", "Controle",
                                                      std::to_string(DbTipoPagamento->currentData().toLongLong()));
    parcelado = janela == "CONTAS" || janela == "CHEQUE" || janela == "BOLETO";
  }
  EditParcela->setEnabled(parcelado);
  LabelParcela->setEnabled(parcelado);
  if (!parcelado) EditParcela->setValue(0);
}

void TF_ContaPUnificarTudo::BotaoUnificarClick() {
  if (!VerificaPermissao(conn_, "Botao Unificar", "TF_ContaPUnificarTudo")) return;
  if (DbTipoPagamento->currentIndex() < 0) {
    erro("O Tipo de Pagamento tem que ser preenchido.");
    DbTipoPagamento->setFocus();
    return;
  }
  const int n = EditParcela->value();
  if (n < 1) {
    erro("A Quantidade de parcelas tem que ser maior que 0.");
    EditParcela->setFocus();
    return;
  }
  // The method is public and may run during an unfinished edit, so the fields are brought up to
  // date before being read.
  recalcula();
  pagar::Unificacao u;
  u.fornecedor = preparo_.fornecedor;
  u.unificada = preparo_.unificada;
  u.creditos = preparo_.creditos;
  u.tipoPagamento = DbTipoPagamento->currentData().toLongLong();
  u.data = data();
  // Records the adjustments as the fields show them, since u carries no separate discount or
  // addition, only instalments cut from the final total.
  u.historico = "[Unificado " + historico_ + " | Desconto " + EditDesconto->text().toStdString() + " | Credito " +
                EditCredito->text().toStdString() + " | Acrescimo " + EditAcrescimo->text().toStdString() + "]";
  try {
    const auto t = conn_.query("SELECT Nome, PedeDetalha, DiasPV, DiasDV FROM ttipopagamento WHERE Controle = :pC",
                               {{"pC", u.tipoPagamento}});
    if (t.empty()) return erro("O Tipo de Pagamento tem que ser preenchido.");
    u.parcelas = pagar::ParcelasUnificacao(valor(EditTotal), n, u.data, static_cast<int>(t[0]["DiasPV"].asInt()),
                                           static_cast<int>(t[0]["DiasDV"].asInt()));
    // Any value other than NAO opens the dialog for each instalment. The user may change the due
    // date and value there, so the sum is taken after each confirmation.
    if (t[0]["PedeDetalha"].asString() != "NAO") {
      rtl::Decimal soma;
      for (int i = 0; i < n; ++i) {
        if (!TF_DetalhaVencimento::Detalha(this, t[0]["Nome"].asString(), i + 1, n, u.parcelas[i].vencimento,
                                           u.parcelas[i].valor, kTituloVencimentoPagar)) {
          ui::showMessage("Unificação cancelada, nenhuma conta a pagar foi gravada.", ui::Icon::Exclamation);
          return;
        }
        soma += u.parcelas[i].valor;
      }
      // The instalments as confirmed are the payables: each of some value, together the total.
      for (const auto& p : u.parcelas)
        if (!p.valor.isPositive())
          return erro("O Valor da parcela tem que ser maior que 0, nenhuma conta a pagar foi gravada.");
      // The comparison is exact: a total of 100,00 confirmed as three times 33,33 sums to 99,99
      // and is refused.
      if (soma != valor(EditTotal))
        return erro("A soma das parcelas (" + soma.display(2) + ") não é igual ao Total (" +
                    valor(EditTotal).display(2) + "), nenhuma conta a pagar foi gravada.");
    }
    // A refusal comes back as text in recusa, a failure as an exception; either way accept is not
    // reached.
    const auto r = pagar::Unifica(conn_, u);
    if (!r.recusa.empty()) return erro(r.recusa);
  } catch (const rtl::TooManyInstalments& e) {
    return erro(e.what());
  } catch (const std::exception& e) {
    ui::showError("unificar contas a pagar em tcontasp", e.what());
    return;
  }
  accept();
}
