/*
 * Proposes the opening of a cash-desk cycle and hands the confirmed one to vendas::AbreCaixa. The
 * first show asks PropoeAbertura for the account, the float and the note, fills the fields, and
 * then either holds a fixed stamp or lets Timer1 renew it every second. carimbo_ ties the parts
 * together: mostraCarimbo stores it while painting the row, and Confirma books that same value, so
 * the time recorded is the one on screen. ciclo_ stays 0 until an opening succeeds.
 */
#include "sales/FCaixaAbertura.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include "screens/TelaComum.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_CaixaAbertura::TF_CaixaAbertura(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_CaixaAbertura");
  setWindowTitle("Abertura do Caixa");
  // The dialog frees itself once it closes, so CicloAberto has to be read before that, for
  // instance while the accepted signal is being handled.
  setAttribute(Qt::WA_DeleteOnClose);
  EditUsuario = new QLineEdit(this);
  EditUsuario->setObjectName("EditUsuario");
  EditUsuario->setReadOnly(true);
  EditContaSuprimento = new QLineEdit(this);
  EditContaSuprimento->setObjectName("EditContaSuprimento");
  EditContaSuprimento->setReadOnly(true);
  EditFundoSuprimento = acesso::EditLimitado(this, "EditFundoSuprimento", 15, "[0-9.,]*");
  EditFundoSuprimento->setAlignment(Qt::AlignRight);
  MemoObs = new QPlainTextEdit(this);
  MemoObs->setObjectName("MemoObs");
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setHeaderLabels({"Descrição", "Data", "Hora", "Usuario"});
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  BotaoConfirma = new QPushButton("&Confirma", this);
  BotaoConfirma->setObjectName("BotaoConfirma");
  BotaoCancela = new QPushButton("Ca&ncela", this);
  BotaoCancela->setObjectName("BotaoCancela");
  auto* f = new QFormLayout;
  f->addRow("Usuario:", EditUsuario);
  f->addRow("Conta do Caixa (Suprimento):", EditContaSuprimento);
  f->addRow("Fundo de Caixa (Suprimento):", EditFundoSuprimento);
  f->addRow("Observação:", MemoObs);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(BotaoConfirma);
  b->addWidget(BotaoCancela);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(ListView1);
  lay->addLayout(f);
  lay->addLayout(b);
  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_CaixaAbertura::Confirma);
  connect(BotaoCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, [this] { mostraCarimbo(agora()); });
  // Leaving the field rewrites the float with two decimals. Text that does not parse becomes zero,
  // the same fallback Confirma applies, so the user sees the value that will be booked.
  connect(EditFundoSuprimento, &QLineEdit::editingFinished, this, [this] {
    const auto v = rtl::Decimal::parseDisplay(EditFundoSuprimento->text().toStdString());
    EditFundoSuprimento->setText(str((v ? *v : rtl::Decimal{}).edit(2)));
  });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return acesso::TeclasPadrao(this, e); });
}

void TF_CaixaAbertura::mostraCarimbo(const rtl::DateTime& d) {
  carimbo_ = d;
  // Before showEvent has added the row there is no item 0; the stamp is stored all the same.
  if (auto* i = ListView1->topLevelItem(0)) {
    i->setText(1, str(rtl::FormatDateTime(rtl::kShortDateFormat, d.date)));
    i->setText(2, str(rtl::FormatDateTime(rtl::kLongTimeFormat, d.time)));
  }
}

void TF_CaixaAbertura::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can be shown more than once. The opening row doubles as the mark that the screen is
  // already filled, so a second show keeps what the user typed.
  if (ListView1->topLevelItemCount() > 0) return;
  const std::string usuario =
      lib::RetornaValorCampo(conn_, "Nome", "tusuario", "Controle", std::to_string(UsuarioLogado));
  EditUsuario->setText(str(usuario));
  try {
    // If this throws, the error is shown and the screen goes on with a default proposta_.
    proposta_ = vendas::PropoeAbertura(conn_, agora().date);
  } catch (const std::exception& ex) {
    ui::showError("consultar o ciclo do caixa", ex.what());
  }
  EditContaSuprimento->setText(str(proposta_.nomeContaSuprimento));
  EditFundoSuprimento->setText(str(proposta_.fundo.edit(2)));
  // A reused float arrives with its own note, and neither may be edited.
  if (proposta_.reaproveitado) {
    MemoObs->setPlainText(str(proposta_.obs));
    MemoObs->setEnabled(false);
    EditFundoSuprimento->setEnabled(false);
  }
  // The row must exist before mostraCarimbo runs, as that writes date and time into item 0.
  ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{"Abertura", "", "", str(usuario)}));
  if (proposta_.carimboFixo) {
    mostraCarimbo(*proposta_.carimboFixo);
  } else {
    mostraCarimbo(agora());
    Timer1->start();
  }
  if (MemoObs->isEnabled()) MemoObs->setFocus();
  else BotaoCancela->setFocus();
}

void TF_CaixaAbertura::Confirma() {
  if (!VerificaPermissao(conn_, "Botao Confirma", "TF_CaixaAbertura")) return;
  vendas::Abertura a;
  a.usuario = UsuarioLogado;
  a.quando = carimbo_;
  // Trimming comes before the cut, so outer blanks do not use up the 255 characters.
  a.obs = MemoObs->toPlainText().trimmed().left(255).toStdString();
  const auto fundo = rtl::Decimal::parseDisplay(EditFundoSuprimento->text().toStdString());
  a.fundo = fundo ? *fundo : rtl::Decimal{};
  vendas::ResultadoAbertura r;
  try {
    r = vendas::AbreCaixa(conn_, a);
  } catch (const std::exception& e) {
    ui::showError("efetuar Abertura do Caixa", e.what());
    return;
  }
  // A refusal, like an exception, leaves the dialog open and a running timer ticking, so a retry
  // books a fresh stamp.
  if (!r.recusa.empty()) {
    ui::showMessage(r.recusa, ui::Icon::Error);
    return;
  }
  // Stops the ticks before the messages, so the row keeps the time the cycle was opened with.
  Timer1->stop();
  ciclo_ = r.ciclo;
  ui::showMessage("Parabens caixa aberto com sucesso.", ui::Icon::Information);
  if (r.suprimento) ui::showMessage("Parabens suprimento do caixa realizado com sucesso.", ui::Icon::Information);
  accept();
}
