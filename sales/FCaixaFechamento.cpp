/*
 * Shows what the current cash cycle holds and closes it through vendas::FechaCaixa. The first show
 * loads the cycle, the accounts for the bleed and the reuse setting, then paints the rows, the
 * stamp and the totals. ciclo_ is the state the rest hangs on: without it the totals stay empty
 * and Confirma refuses. Confirma sends the cycle, user, stamp, note and chosen account but no
 * amounts, so the figures on screen are for reading only. After a refusal or an error the dialog
 * stays open for another try.
 */
#include "sales/FCaixaFechamento.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "screens/Listagem.h"
#include "screens/TelaComum.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
QString rs(const rtl::Decimal& d) { return str("R$ " + d.display(2)); }
// Leaves zero and negative amounts blank, so an account with only credits shows nothing in its
// debit column.
QString vazioOu(const rtl::Decimal& d) { return d.isPositive() ? str(d.display(2)) : QString(); }
// Also ends up as the note of the closing, since Confirma reads the memo even when it is disabled.
const char* kObsReaproveita =
    "Sangria deste saldo de caixa sera reaproveitado automaticamente como suprimento para o proximo caixa.";
}  // namespace

TF_CaixaFechamento::TF_CaixaFechamento(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_CaixaFechamento");
  setWindowTitle("Fechamento do Caixa");
  setAttribute(Qt::WA_DeleteOnClose);
  const auto lista = [this](const char* nome, QStringList cols) {
    auto* l = new QTreeWidget(this);
    l->setObjectName(nome);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(cols);
    return l;
  };
  ListViewAbertFecham = lista("ListViewAbertFecham", {"Descrição", "Data", "Hora", "Usuario"});
  ListViewTotalizadores = lista("ListViewTotalizadores", {"Controle", "Conta", "Credito", "Debito"});
  const auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    return l;
  };
  LabelCredito = rotulo("LabelCredito");
  LabelDebito = rotulo("LabelDebito");
  LabelDiferenca = rotulo("LabelDiferenca");
  LabelCreditoDinheiro = rotulo("LabelCreditoDinheiro");
  LabelDebitoDinheiro = rotulo("LabelDebitoDinheiro");
  LabelDiferencaDinheiro = rotulo("LabelDiferencaDinheiro");
  EditSaldoSangria = new QLineEdit(this);
  EditSaldoSangria->setObjectName("EditSaldoSangria");
  EditSaldoSangria->setReadOnly(true);
  EditSaldoSangria->setAlignment(Qt::AlignRight);
  DbContaSangria = new QComboBox(this);
  DbContaSangria->setObjectName("DbContaSangria");
  DbContaSangria->setMaxVisibleItems(10);
  EditUsuario = new QLineEdit(this);
  EditUsuario->setObjectName("EditUsuario");
  EditUsuario->setReadOnly(true);
  MemoObs = new QPlainTextEdit(this);
  MemoObs->setObjectName("MemoObs");
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  BotaoConfirma = new QPushButton("&Confirma", this);
  BotaoConfirma->setObjectName("BotaoConfirma");
  BotaoCancela = new QPushButton("Ca&ncela", this);
  BotaoCancela->setObjectName("BotaoCancela");
  auto* totais = new QFormLayout;
  totais->addRow("Totais =====>", LabelCredito);
  totais->addRow("", LabelDebito);
  totais->addRow("Diferença =====>", LabelDiferenca);
  auto* especie = new QGroupBox("Totais de dinheiro em especie", this);
  auto* fe = new QFormLayout(especie);
  fe->addRow("Totais =====>", LabelCreditoDinheiro);
  fe->addRow("", LabelDebitoDinheiro);
  fe->addRow("Diferença =====>", LabelDiferencaDinheiro);
  auto* f = new QFormLayout;
  f->addRow("Saldo de Caixa (Sangria):", EditSaldoSangria);
  f->addRow("Conta do Caixa (Sangria):", DbContaSangria);
  f->addRow("Usuario:", EditUsuario);
  f->addRow("Observação:", MemoObs);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(BotaoConfirma);
  b->addWidget(BotaoCancela);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(ListViewAbertFecham);
  lay->addWidget(ListViewTotalizadores, 1);
  lay->addLayout(totais);
  lay->addWidget(especie);
  lay->addLayout(f);
  lay->addLayout(b);
  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_CaixaFechamento::Confirma);
  connect(BotaoCancela, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only when the user picks an item, not on setCurrentIndex, so code that selects
  // an account has to call contaEscolhida itself.
  connect(DbContaSangria, &QComboBox::activated, this, [this] { contaEscolhida(); });
  connect(Timer1, &QTimer::timeout, this, [this] { mostraCarimbo(agora()); });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return acesso::TeclasPadrao(this, e); });
}

void TF_CaixaFechamento::mostraCarimbo(const rtl::DateTime& d) {
  carimbo_ = d;
  // Item 0 is the opening and item 1 the closing; only the closing row follows the clock.
  if (auto* i = ListViewAbertFecham->topLevelItem(1)) {
    i->setText(1, str(rtl::FormatDateTime(rtl::kShortDateFormat, d.date)));
    i->setText(2, str(rtl::FormatDateTime(rtl::kLongTimeFormat, d.time)));
  }
}

void TF_CaixaFechamento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The rows double as the mark that the screen is filled. Without this a second show would add
  // the accounts and rows again.
  if (ListViewAbertFecham->topLevelItemCount() > 0) return;
  const auto nome = [this](std::int64_t u) {
    return str(lib::RetornaValorCampo(conn_, "Nome", "tusuario", "Controle", std::to_string(u)));
  };
  try {
    ciclo_ = vendas::CicloAtual(conn_);
    // The account's key travels as item data and the name is just the label; Confirma and
    // contaEscolhida read the key.
    for (const auto& [k, n] : vendas::ContasSangria(conn_)) DbContaSangria->addItem(str(n), QVariant::fromValue<qlonglong>(k));
    // Qt selects the first item added to an empty combo box. Resetting it keeps an account from
    // being used for the bleed without anyone choosing it.
    DbContaSangria->setCurrentIndex(-1);
    reaproveita_ = lib::RetornaConfiguracao(conn_, "DefiniContaCaixaSangriaDinheiroReaproveita");
  } catch (const std::exception& ex) {
    ui::showError("consultar o ciclo do caixa", ex.what());
  }
  EditUsuario->setText(nome(UsuarioLogado));
  EditSaldoSangria->setText("0,00");
  // With no cycle open, the opening row gets a default date and no user.
  const auto abertura = ciclo_ ? ciclo_->abertura : rtl::DateTime{};
  ListViewAbertFecham->addTopLevelItem(new QTreeWidgetItem(
      QStringList{"Abertura", str(rtl::FormatDateTime(rtl::kShortDateFormat, abertura.date)),
                  str(rtl::FormatDateTime(rtl::kLongTimeFormat, abertura.time)),
                  ciclo_ ? nome(ciclo_->usuarioAbertura) : QString()}));
  ListViewAbertFecham->addTopLevelItem(new QTreeWidgetItem(QStringList{"Fechamento", "", "", EditUsuario->text()}));
  // The clock is read once, because the comparison below needs the very same value.
  const rtl::DateTime agora_ = agora();
  const rtl::DateTime carimbo = ciclo_ ? vendas::CarimboFechamento(conn_, *ciclo_, agora_) : agora_;
  mostraCarimbo(carimbo);
  // If the stamp came back unchanged, the closing follows the clock and the timer runs. If
  // CarimboFechamento returned another moment, that one stays fixed and is what Confirma books.
  if (carimbo == agora_) Timer1->start();
  AtualizaTotais();
  // On Fridays the bleed may be bound to the account carried into the next opening.
  if (carimbo.date.isoDayOfWeek() == 5 &&
      lib::RetornaConfiguracao(conn_, "DefiniContaCaixaSangriaDinheiroReaproveitaSexta") == "SIM" &&
      !reaproveita_.empty()) {
    // The search value must be a qlonglong like the stored keys: a setting of "7" finds the
    // account with key 7. If the account is not in the list, the combo stays open to a free
    // choice.
    const int i = DbContaSangria->findData(QVariant::fromValue<qlonglong>(QString::fromStdString(reaproveita_).toLongLong()));
    if (i >= 0) {
      DbContaSangria->setCurrentIndex(i);
      DbContaSangria->setEnabled(false);
      // Called by hand, as selecting by code raises no activated signal; it sets and locks the
      // note.
      contaEscolhida();
    }
  }
  if (MemoObs->isEnabled()) MemoObs->setFocus();
  else BotaoCancela->setFocus();
}

void TF_CaixaFechamento::contaEscolhida() {
  // The key is compared as text, so the setting has to be in plain digits: "7" matches account 7,
  // but "07" does not.
  const bool carrega = DbContaSangria->currentIndex() >= 0 && !reaproveita_.empty() &&
                       std::to_string(DbContaSangria->currentData().toLongLong()) == reaproveita_;
  // Each call replaces the whole note, so choosing any other account leaves it empty and editable.
  MemoObs->setPlainText(carrega ? kObsReaproveita : "");
  MemoObs->setEnabled(!carrega);
}

// Rereads the totals from the database. The account list is emptied first, so with no cycle or
// after an error it stays empty, while the labels keep what they showed before.
void TF_CaixaFechamento::AtualizaTotais() {
  ListViewTotalizadores->clear();
  if (!ciclo_) return;
  vendas::TotaisCaixa t;
  try {
    t = vendas::TotaisDoCiclo(conn_, ciclo_->controle);
  } catch (const std::exception& e) {
    ui::showError("consultar os totais do caixa", e.what());
    return;
  }
  for (const auto& k : t.contas)
    ListViewTotalizadores->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::number(k.conta), str(k.nome), vazioOu(k.credito), vazioOu(k.debito)}));
  LabelCredito->setText(rs(t.credito));
  LabelDebito->setText(rs(t.debito));
  LabelDiferenca->setText(rs(t.diferenca()));
  LabelCreditoDinheiro->setText(rs(t.creditoDinheiro));
  LabelDebitoDinheiro->setText(rs(t.debitoDinheiro));
  LabelDiferencaDinheiro->setText(rs(t.saldoDinheiro()));
  // The bleed is the cash balance, not the overall difference above, so entries not made in cash
  // do not count towards it.
  EditSaldoSangria->setText(str(t.saldoDinheiro().display(2)));
}

void TF_CaixaFechamento::Confirma() {
  if (!VerificaPermissao(conn_, "Botao Confirma", "TF_CaixaFechamento")) return;
  if (!ciclo_) {
    ui::showMessage("O Caixa ja esta fechado.", ui::Icon::Error);
    return;
  }
  vendas::Fechamento f;
  f.ciclo = ciclo_->controle;
  f.usuario = UsuarioLogado;
  f.quando = carimbo_;
  f.obs = MemoObs->toPlainText().trimmed().left(255).toStdString();
  // 0 stands for no account chosen; whether that is acceptable is left to FechaCaixa.
  f.contaSangria = DbContaSangria->currentIndex() >= 0 ? DbContaSangria->currentData().toLongLong() : 0;
  vendas::ResultadoFechamento r;
  try {
    r = vendas::FechaCaixa(conn_, f);
  } catch (const std::exception& e) {
    ui::showError("efetuar Fechamento do Caixa", e.what());
    // The failed attempt may have met entries made since the screen opened, so the figures are
    // read again.
    AtualizaTotais();
    return;
  }
  if (!r.fechado) {
    ui::showMessage(r.recusa, ui::Icon::Error);
    // A document without payment blocks the closing. Its payment screen is created by name and
    // gets document and number as properties before it runs; the cast yields null if no such
    // dialog comes back. The totals are then reread, as a payment may have changed them, and the
    // user has to confirm again.
    if (!r.docSemPagamento.empty()) {
      // The sale's payment entry, for its own kind; then the totals as they stand.
      if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_EfetuaPagamento", this))) {
        w->setProperty("Documento", str(r.docSemPagamento));
        w->setProperty("Numero", str(r.numSemPagamento));
        acesso::ExecutaTela(w);
      }
      AtualizaTotais();
    }
    // The refusal names the widget to correct by its object name; for the bleed account the list
    // is opened as well.
    if (auto* w = findChild<QWidget*>(str(r.campo))) w->setFocus();
    if (r.campo == "DbContaSangria") DbContaSangria->showPopup();
    return;
  }
  // Stops the ticks before the messages and the printing, so the row keeps the stamp that was
  // booked.
  Timer1->stop();
  fechado_ = true;
  AtualizaTotais();
  if (r.sangria) ui::showMessage("Parabens sangria do caixa realizada com sucesso.", ui::Icon::Information);
  ui::showMessage("Parabens caixa fechado com sucesso.", ui::Icon::Information);
  // A cycle without any account totals closes without a printout. The cycle is already closed
  // here, so a failing report is only announced and the dialog still ends as accepted.
  if (!r.totais.contas.empty()) {
    std::optional<acesso::Listagem> l;
    try {
      l = vendas::RelatorioFechamento(conn_, f.ciclo);
    } catch (const std::exception& e) {
      ui::showError("imprimir o fechamento do caixa", e.what());
    }
    // The print hook may be unset, so it is tested before the call.
    if (l && acesso::ImprimeListagem()) acesso::ImprimeListagem()(*l);
  }
  accept();
}
