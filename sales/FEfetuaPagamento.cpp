/*
 * Takes the payment lines of one sale, shows what is received, due and given as change, and saves
 * them. The working list is `linhas_`: carrega fills it from the database, GravarItem adds to it,
 * the deletions shorten it, and CalculaTotal follows each change to refresh the grid, the totals
 * and the buttons. Saving goes in a fixed order: plan, questions to the operator, write, then
 * slips and card (TEF) operations, which need what the write produced. A line with a non-empty
 * `bloqueio` is locked: the general deletion passes over it, and removing it singly takes a TEF
 * reversal.
 */
#include "sales/FEfetuaPagamento.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "lib/system_helpers_qt.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/FCartaoDetalhaDados.h"
#include "sales/FDetalhaVencimento.h"
#include "sales/FTEF.h"
#include "sales/TipoPagamento.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kTela = "TF_EfetuaPagamento";

// A label that acts as the key it names ("F8-Fechamento Rápido").
class RotuloTecla : public QLabel {
 public:
  RotuloTecla(const QString& texto, Qt::Key tecla, QWidget* parent) : QLabel(texto, parent), tecla_(tecla) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The click becomes a key press sent to the focused widget, or to the window when nothing has
  // the focus, so the label and the real key end in the same branch of teclas. sendEvent delivers
  // before it returns and does not take the event over, which is why a local object is enough.
  void mouseReleaseEvent(QMouseEvent*) override {
    QWidget* alvo = window()->focusWidget() ? window()->focusWidget() : window();
    QKeyEvent p(QEvent::KeyPress, tecla_, Qt::NoModifier);
    QApplication::sendEvent(alvo, &p);
  }

 private:
  Qt::Key tecla_;
};

// The amount as typed, in the Brazilian form ("1.250,00", "1250,00", "12,5"); nothing when
// it is empty or not such a number ("12.50" is refused, never read as 1.250,00).
std::optional<rtl::Decimal> valorDigitado(const QString& t) { return rtl::Decimal::parseDisplay(t.toStdString()); }
// valorDigitado gives nothing both for an empty field and for an unreadable one; this tells the
// two apart, so that only the second is reported as an invalid value.
bool digitouAlgo(const QLineEdit* e) { return !e->text().trimmed().isEmpty(); }

}  // namespace

TF_EfetuaPagamento::TF_EfetuaPagamento(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_EfetuaPagamento");
  setWindowTitle("Informar Pagamento");
  DBGrid1 = new QTableWidget(0, 3, this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({"Descrição", "Parc", "Valor"});
  DBGrid1->setColumnWidth(0, 135);
  DBGrid1->setColumnWidth(1, 30);
  DBGrid1->setColumnWidth(2, 67);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setToolTip("Para excluir um valor informado selecione o mesmo e tecle DELETE.");
  GpEstaNota = new QGroupBox("Pagamento", this);
  GpEstaNota->setObjectName("GpEstaNota");
  DbTipoPagamento = new QComboBox(GpEstaNota);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  DbTipoPagamento->setMaxVisibleItems(10);
  LabelParcelas = new QLabel("Parcelas", GpEstaNota);
  LabelParcelas->setObjectName("LabelParcelas");
  EditParcela = acesso::EditLimitado(GpEstaNota, "EditParcela", 2, "[0-9]*");
  // The pattern only limits the characters: "12.50" or "1,2,3" can still be typed, so the text has
  // to pass valorDigitado before it is used.
  EditValorPago = acesso::EditLimitado(GpEstaNota, "EditValorPago", 15, "[0-9.,]*");
  EditValorPago->setAlignment(Qt::AlignRight);
  auto* g = new QFormLayout(GpEstaNota);
  g->addRow("Forma de Pagamento", DbTipoPagamento);
  g->addRow(LabelParcelas, EditParcela);
  g->addRow("Valor", EditValorPago);
  const auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  LabelTotalVenda = rotulo("LabelTotalVenda");
  LabelDesconto = rotulo("LabelDesconto");
  LabelAcrescimo = rotulo("LabelAcrescimo");
  LabelTotalReceber = rotulo("LabelTotalReceber");
  LabelTotalRecebido = rotulo("LabelTotalRecebido");
  labelAindaFalta = rotulo("labelAindaFalta");
  labelTroco = rotulo("labelTroco");
  auto* t = new QFormLayout;
  t->addRow("Total da Venda", LabelTotalVenda);
  t->addRow("Desconto", LabelDesconto);
  t->addRow("Acréscimo", LabelAcrescimo);
  t->addRow("Total a Receber", LabelTotalReceber);
  t->addRow("Total Recebido", LabelTotalRecebido);
  t->addRow("Ainda Falta", labelAindaFalta);
  t->addRow("Troco", labelTroco);
  Label1 = new RotuloTecla("F8-Fechamento Rápido", Qt::Key_F8, this);
  Label1->setObjectName("Label1");
  Label2 = new RotuloTecla("F9-Exclui Recebimentos", Qt::Key_F9, this);
  Label2->setObjectName("Label2");
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  auto* esquerda = new QVBoxLayout;
  esquerda->addWidget(GpEstaNota);
  esquerda->addWidget(DBGrid1);
  auto* direita = new QVBoxLayout;
  direita->addLayout(t);
  direita->addStretch();
  direita->addWidget(Label1);
  direita->addWidget(Label2);
  auto* corpo = new QHBoxLayout;
  corpo->addLayout(esquerda, 3);
  corpo->addLayout(direita, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BotaoSalvar);
  botoes->addWidget(BotaoCancelar);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(corpo);
  lay->addLayout(botoes);
  setTabOrder(DbTipoPagamento, EditParcela);
  setTabOrder(EditParcela, EditValorPago);
  setTabOrder(EditValorPago, BotaoSalvar);
  setTabOrder(BotaoSalvar, BotaoCancelar);

  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_EfetuaPagamento::BotaoSalvarClick);
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // These three filters feed eventFilter: the type and the amount for their exits, the grid for
  // the Delete key. Without them, leaving a field by Tab or mouse would do nothing.
  DbTipoPagamento->installEventFilter(this);
  EditValorPago->installEventFilter(this);
  DBGrid1->installEventFilter(this);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return teclas(e); });

  // The settings take the value they have when the screen is created.
  cfg_ = vendas::LeConfiguracaoPagamento(conn_);
  // Where a sale may not stay without payment, Cancel is disabled, and teclas answers Escape with
  // a message instead of closing.
  BotaoCancelar->setEnabled(cfg_.permiteNulo);
  carregaTipos();
}

// Combo entries are added in the order of `tipos_`, so an index in one is the index in the other;
// tipoEscolhido depends on this. Sorting or filtering only the combo would pick the wrong type.
void TF_EfetuaPagamento::carregaTipos() {
  tipos_ = vendas::TiposPagamento(conn_, cfg_.soContaCredito);
  DbTipoPagamento->clear();
  for (const auto& k : tipos_) DbTipoPagamento->addItem(str(k.nome), QVariant::fromValue<qlonglong>(k.controle));
  // A combo box selects its first entry when it is filled; clearing that makes the operator choose
  // a type instead of taking the first by accident.
  DbTipoPagamento->setCurrentIndex(-1);
}

// Offers the registration screen to an operator who may open it, then reads the types again so
// that new ones can be chosen at once. Without the permission the list just stays empty.
void TF_EfetuaPagamento::semTiposCadastrados() {
  ui::showMessage(kSemTipos, ui::Icon::Exclamation, ui::kCaptionInfo);
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_TipoPagamento")) return;
  if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_TipoPagamento", this))) acesso::ExecutaTela(d);
  carregaTipos();
  activateWindow();
  focaEntrada();
}

// The result is in raw decimal units, where 100 stands for 0,01, so 50,00 still due is 500000.
// CalculaTotal turns it back into an amount with fromRaw.
std::int64_t TF_EfetuaPagamento::SaldoRestante() const {
  return vendas::SaldoRestante(venda_.totalReceber, linhas_);
}

void TF_EfetuaPagamento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can be shown more than once. A second load would throw away lines typed since the
  // first, and the title would get the document and number again.
  if (carregado_) return;
  carregado_ = true;
  // An opener can give the sale either in the members or as dynamic properties of the same names;
  // a member already filled wins.
  if (Documento.empty()) Documento = property("Documento").toString().toStdString();
  if (Numero.empty()) Numero = property("Numero").toString().toStdString();
  setWindowTitle(windowTitle() + str(" Doc: " + Documento + " Numero: " + Numero));
  // Loaded once the window is up, so the focus it sets is the one the operator gets.
  QTimer::singleShot(0, this, &TF_EfetuaPagamento::carrega);
}

void TF_EfetuaPagamento::carrega() {
  try {
    // A card line its workstation left pending (stopped before the approval) is due again.
    vendas::ResolveLinhasTEFPendentes(conn_);
    // Read after the pending card lines are resolved, so the list reflects the outcome.
    // `carregadas_` keeps the lines as they were read, while `linhas_` is the copy the operator
    // changes; saving hands over both.
    const auto k = vendas::CarregaPagamento(conn_, Documento, Numero);
    venda_ = k.venda;
    carregadas_ = k.linhas;
    linhas_ = k.linhas;
  } catch (const vendas::RecusaPagamento& r) {
    // The sale is gone: the screen closes with its message; the program goes on.
    ui::showMessage(r.what(), ui::Icon::Error);
    // Queued rather than called directly, so that this handler finishes before the dialog closes.
    // It goes to reject itself, which works even when the Cancel button is disabled.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  } catch (const std::exception& ex) {
    ui::showError("selecionar dados para recebimento", ex.what());
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  CalculaTotal();
  // The missing types matter only while something is due; a sale already paid in full can still be
  // viewed and saved without them.
  if (tipos_.empty() && SaldoRestante() > 0) semTiposCadastrados();
}

// Grid row i shows linhas_[i], and ExcluiLinha uses the row as an index into the list, so the grid
// must keep this order. Locked lines are shaded and carry the reason as a tooltip. setItem takes
// ownership of the new item and deletes the one it replaces.
void TF_EfetuaPagamento::mostraLinhas() {
  DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
  const QColor bloqueada = palette().color(QPalette::Button);
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    const auto& l = linhas_[static_cast<std::size_t>(i)];
    const QString textos[] = {str(l.descricao), l.parcela ? QString::number(*l.parcela) : QString(),
                              str(l.valor.display(2))};
    for (int c = 0; c < 3; ++c) {
      auto* it = new QTableWidgetItem(textos[c]);
      if (c > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (!l.bloqueio.empty()) {
        it->setBackground(bloqueada);
        it->setToolTip(str(l.bloqueio));
      }
      DBGrid1->setItem(i, c, it);
    }
  }
}

// A disabled field cannot take the focus, so once nothing is due and the payment group is off, the
// focus goes to Save.
void TF_EfetuaPagamento::focaEntrada() {
  if (GpEstaNota->isEnabled()) DbTipoPagamento->setFocus();
  else BotaoSalvar->setFocus();
}

// Must run after each change of `linhas_`. With 150,00 to receive and 100,00 received, 50,00 is
// shown as due and proposed as the next amount; with 160,00 received, the entry group is closed
// and 10,00 appears as change. The change is spread over the lines first, because the later steps
// and the save work from the updated list.
void TF_EfetuaPagamento::CalculaTotal() {
  vendas::DistribuiTroco(linhas_, venda_.totalReceber);
  mostraLinhas();
  const rtl::Decimal recebido = vendas::TotalRecebido(linhas_);
  LabelTotalVenda->setText(str(venda_.totalVenda.display(2)));
  LabelDesconto->setText(str(venda_.desconto.display(2)));
  LabelAcrescimo->setText(str(venda_.acrescimo.display(2)));
  LabelTotalReceber->setText(str(venda_.totalReceber.display(2)));
  LabelTotalRecebido->setText(str(recebido.display(2)));
  const std::int64_t saldo = SaldoRestante();
  DbTipoPagamento->setCurrentIndex(-1);
  EditParcela->clear();
  if (saldo > 0) {
    const rtl::Decimal falta = rtl::Decimal::fromRaw(saldo);
    labelAindaFalta->setText(str(falta.display(2)));
    // Enabled before the setFocus below, which would have no effect on a combo box inside a
    // disabled group.
    GpEstaNota->setEnabled(true);
    EditValorPago->setText(str(falta.display(2)));
    // With an amount still due, saving is allowed either when the sale may go without payment, or
    // when partial payment is permitted and something has been received.
    BotaoSalvar->setEnabled(cfg_.permiteNulo || (cfg_.permiteParcial && recebido.isPositive()));
    DbTipoPagamento->setFocus();
  } else {
    labelAindaFalta->setText(str(rtl::Decimal().display(2)));
    labelTroco->setText(str((recebido - venda_.totalReceber).display(2)));
    EditValorPago->clear();
    GpEstaNota->setEnabled(false);
    BotaoSalvar->setEnabled(true);
    BotaoSalvar->setFocus();
  }
}

// Gives nothing while no type is selected (index -1). The bounds check also covers an empty list.
std::optional<vendas::TipoPagamento> TF_EfetuaPagamento::tipoEscolhido() const {
  const int i = DbTipoPagamento->currentIndex();
  if (i < 0 || i >= static_cast<int>(tipos_.size())) return std::nullopt;
  return tipos_[static_cast<std::size_t>(i)];
}

// The list is not dropped down on entry: a list opened by the program takes the keyboard
// and, under X11, may stay unmapped holding it. The type is chosen with the keys (its
// first letters, the arrows; Alt+Down opens the list and Esc closes it).
void TF_EfetuaPagamento::entraTipo() {
  // Coming back to a type already chosen keeps the instalment field as that type left it; with no
  // choice yet the field is closed until saiTipo opens it.
  if (tipoEscolhido()) return;
  EditParcela->setEnabled(false);
  LabelParcelas->setEnabled(false);
}

// Applies the chosen type. The permission depends on the type's `janela`, and a refusal clears the
// choice, so GravarItem cannot add a line with it. Only CONTAS, BOLETO and CARTAO open the
// instalment field; for other types the focus is not moved here, and teclas then moves it on.
void TF_EfetuaPagamento::saiTipo() {
  const auto t = tipoEscolhido();
  if (!t) return;
  if (!VerificaPermissao(conn_, vendas::FuncaoRecebe(t->janela), kTela)) {
      DbTipoPagamento->setCurrentIndex(-1);
    return;
  }
  if (t->janela == "CONTAS" || t->janela == "BOLETO" || t->janela == "CARTAO") {
    LabelParcelas->setEnabled(true);
    EditParcela->setEnabled(true);
    // A debit card has exactly one instalment: the field is filled with 1 and locked, and the
    // focus skips to the amount.
    if (t->meioPgtFiscal == "CARTAO DE DEBITO") {
      EditParcela->setText("1");
      EditParcela->setEnabled(false);
      EditValorPago->setFocus();
    } else {
      EditParcela->setFocus();
    }
  }
}

void TF_EfetuaPagamento::saiValor() {
  // Three outcomes: unreadable text goes to GravarItem, which shows the refusal; an empty field or
  // zero is left without a word, so the operator can go back to the type; a positive amount is
  // rewritten in display form (1250 becomes 1.250,00) and recorded.
  const auto v = valorDigitado(EditValorPago->text());
  // A text that is not an amount is refused at once rather than left standing.
  if (!v && digitouAlgo(EditValorPago)) return GravarItem();
  if (!v || !v->isPositive()) return;
  EditValorPago->setText(str(v->display(2)));
  GravarItem();
}

// Checks the type, then that the text is a number, then that it is above zero, and puts the focus
// on the field at fault; nothing is added on a refusal. The amount may exceed what is due, since
// CalculaTotal works out the change.
void TF_EfetuaPagamento::GravarItem() {
  const auto t = tipoEscolhido();
  if (!t) {
    ui::showMessage("A Forma de pagamento de tem que ser preenchida.", ui::Icon::Error);
    DbTipoPagamento->setFocus();
    return;
  }
  const auto v = valorDigitado(EditValorPago->text());
  if (!v && digitouAlgo(EditValorPago)) {
    ui::showMessage("'" + EditValorPago->text().trimmed().toStdString() + "' não é um valor válido para o Valor.",
                    ui::Icon::Error);
    EditValorPago->setFocus();
    return;
  }
  if (!v || !v->isPositive()) {
    ui::showMessage("O Valor tem que ser maior que 0.", ui::Icon::Error);
    EditValorPago->setFocus();
    return;
  }
  vendas::LinhaPagamento l;
  l.tipoPagamento = t->controle;
  l.descricao = t->nome.substr(0, 20);
  // An empty field leaves `parcela` without a value, which mostraLinhas shows as a blank cell and
  // BotaoSalvarClick counts as 0.
  if (!EditParcela->text().isEmpty()) l.parcela = EditParcela->text().toInt();
  l.valor = *v;
  linhas_.push_back(std::move(l));
  CalculaTotal();
}

// The exits are put off with a zero timer because, while FocusOut is being delivered, the focus
// has not yet settled on its new widget.
bool TF_EfetuaPagamento::eventFilter(QObject* o, QEvent* e) {
  // The exits of the type and the amount run when the operator leaves them (Tab, a click;
  // Enter is taken in teclas), not when the screen moves the focus itself.
  const auto peloOperador = [e] {
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason;
  };
  if (o == DbTipoPagamento && e->type() == QEvent::FocusIn) entraTipo();
  if (o == DbTipoPagamento && e->type() == QEvent::FocusOut && peloOperador())
    QTimer::singleShot(0, this, [this] {
      // An open drop-down list means the operator is still choosing, so the exit does not run for
      // it.
      if (!DbTipoPagamento->hasFocus() && !DbTipoPagamento->view()->isVisible()) saiTipo();
    });
  if (o == EditValorPago && e->type() == QEvent::FocusOut && peloOperador())
    QTimer::singleShot(0, this, [this] {
      // The group may have been disabled in the meantime because the sale became fully paid; the
      // amount must not be recorded then.
      if (GpEstaNota->isEnabled() && !EditValorPago->hasFocus()) saiValor();
    });
  if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    // With no current row (-1) the first line is taken. The key counts as handled even when the
    // grid is empty.
    if (DBGrid1->rowCount() > 0) ExcluiLinha(DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow());
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// Returns true when the key has been dealt with. Escape returns true in both cases, so the
// dialog's own Escape handling cannot close a payment that is mandatory.
bool TF_EfetuaPagamento::teclas(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      if (BotaoCancelar->isEnabled()) BotaoCancelar->click();
      else
        ui::showMessage("Você deve obrigatoriamente informar a forma de pagamento.", ui::Icon::Exclamation,
                        ui::kCaptionInfo);
      return true;
    case Qt::Key_F8:
      FechamentoRapido();
      return true;
    case Qt::Key_F9:
      ExcluiRecebimentos();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Leaving the type or the amount by Enter runs its exit at once.
      if (focusWidget() == DbTipoPagamento) {
        // The exit picks where the focus goes; otherwise it moves on as usual.
        saiTipo();
        if (focusWidget() == DbTipoPagamento) acesso::TeclasPadrao(this, e);
        return true;
      }
      if (focusWidget() == EditValorPago) {
        const auto v = valorDigitado(EditValorPago->text());
        if (v && v->isPositive()) {
          EditValorPago->setText(str(v->display(2)));
          // The focus moves made by CalculaTotal use plain setFocus, which carries neither a Tab
          // nor a mouse reason, so eventFilter does not record the same amount a second time.
          GravarItem();
          return true;
        }
        if (!v && digitouAlgo(EditValorPago)) {
          GravarItem();  // refused, the field named
          return true;
        }
        return acesso::TeclasPadrao(this, e);
      }
      if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
        b->click();
        return true;
      }
      return acesso::TeclasPadrao(this, e);
    default:
      return acesso::TeclasPadrao(this, e);
  }
}

// Pays the whole sale with one line, so it is refused when the list already holds something. It
// fills in the fields and calls saiTipo and GravarItem as manual entry would; if saiTipo clears
// the type for lack of permission, GravarItem adds no line.
void TF_EfetuaPagamento::FechamentoRapido() {
  if (!VerificaPermissao(conn_, "Funcao Fechamento Rapido", kTela)) return;
  if (!linhas_.empty()) {
    ui::showMessage("Já existem valores informados, portanto não pode utilizar fechamento rápido.",
                    ui::Icon::Exclamation, ui::kCaptionInfo);
    focaEntrada();
    return;
  }
  if (!ui::confirm("Confirma o fechamento rapido?")) return;
  EditValorPago->setText(str(venda_.totalReceber.display(2)));
  // Falls back to the first type when the configured one is not in the list, and to no selection
  // (-1) when there are no types.
  int escolhido = tipos_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < tipos_.size(); ++i)
    if (tipos_[i].controle == cfg_.tipoFechamentoRapido) escolhido = static_cast<int>(i);
  DbTipoPagamento->setCurrentIndex(escolhido);
  saiTipo();
  GravarItem();
  if (BotaoSalvar->isEnabled()) BotaoSalvarClick();
}

void TF_EfetuaPagamento::ExcluiRecebimentos() {
  if (!VerificaPermissao(conn_, "Funcao Exclui Recebimento", kTela)) return;
  if (!ui::confirm("Confirma a exclusão do recebimento?")) return;
  // Only unlocked lines go; locked ones stay and still count in the new totals. Until a save, the
  // removal exists on the screen alone, and the save below runs at once if CalculaTotal has left
  // the button enabled.
  std::erase_if(linhas_, [](const vendas::LinhaPagamento& l) { return l.bloqueio.empty(); });
  CalculaTotal();
  if (BotaoSalvar->isEnabled()) BotaoSalvarClick();
}

void TF_EfetuaPagamento::ExcluiLinha(int i) {
  if (i < 0 || i >= static_cast<int>(linhas_.size())) return;
  const auto& l = linhas_[static_cast<std::size_t>(i)];
  // A TEF line is reversed only with the permission and the operator's consent. If either is
  // missing, the line is treated like other locked ones and the message below gives the reason.
  if (l.bloqueio.find("TEF") != std::string::npos && VerificaPermissao(conn_, "Funcao Cancelamento", "TF_TEF") &&
      ui::confirm("Confirma extornar o recebimento TEF selecionado?")) {
    estornaTEF(i);
    return;
  }
  if (!l.bloqueio.empty()) {
    ui::showMessage("Recebimento não pode ser excluido.\n\nMotivo: " + l.bloqueio +
                        "\n\nSolução: Se for o caso cancele e ou exclua o registro atrelado a este recebimento.",
                    ui::Icon::Exclamation);
    return;
  }
  if (ui::confirm("Confirma excluir o recebimento selecionado?")) {
    // Only the working list changes here; the database follows when the operator saves.
    linhas_.erase(linhas_.begin() + i);
    CalculaTotal();
  } else {
    focaEntrada();
  }
}

bool TF_EfetuaPagamento::estornaTEF(int i) {
  // A copy, since the line is erased from `linhas_` further down.
  const auto l = linhas_[static_cast<std::size_t>(i)];
  db::Result r;
  try {
    r = conn_.query("SELECT tcartaor.NumDoc, tcartaor.NumAut, tcartaor.Data, tcartaor.TipoPagamento, "
                    "ttipopagamento.TefProvedor, ttipopagamento.TefOperacao FROM tcartaor INNER JOIN ttipopagamento "
                    "ON tcartaor.TipoPagamento = ttipopagamento.Controle WHERE DocOrigem = :pDO AND NumOrigem = :pNO "
                    "AND Recebimento = :pR",
                    {{"pDO", Documento}, {"pNO", Numero}, {"pR", l.controle}});
  } catch (const std::exception& e) {
    ui::showError("localizar os dados do cartão para o extorno", e.what());
    return false;
  }
  if (r.empty()) {
    ui::showMessage("Não foi possivel localizar os dados em tcartaor para realizar o extorno.", ui::Icon::Exclamation);
    return false;
  }
  vendas::TF_TEF tef(conn_, this);
  // The part given back as change was not charged to the card: a line of 100,00 with 10,00 change
  // is reversed for 90,00. posGravacao charges by the same rule.
  const rtl::Decimal valor = l.valor - l.troco;
  tef.setWindowTitle(tef.windowTitle() + str(" CANCELAMENTO " + Documento + " " + Numero + " " + l.descricao + " " +
                                             valor.display(2)));
  tef.Operacao = "CANCELAMENTO";
  tef.Provedor = r[0]["TefProvedor"].asString();
  tef.CodigoOperacao = r[0]["TefOperacao"].asString().substr(0, 2);
  tef.AValor = valor;
  tef.NumDoc = r[0]["NumDoc"].asString();
  tef.NumAut = r[0]["NumAut"].asString();
  if (!r[0]["Data"].isNull()) tef.Data = {r[0]["Data"].asDate(), {}};
  ExecutaTEF(tef);
  // The line is dropped only after the TEF screen reports the reversal; otherwise it stays in the
  // list, still locked.
  if (!tef.Extorno()) {
    ui::showMessage("Extorno não realizado contate o suporte", ui::Icon::Exclamation);
    return false;
  }
  linhas_.erase(linhas_.begin() + i);
  CalculaTotal();
  // Saved straight away, because the reversal has already happened and the sale has to follow it.
  // The call is direct, so it does not depend on the button being enabled.
  BotaoSalvarClick();
  return true;
}

// Writes the answers into the plan itself, which GravaPagamento then receives. Locked lines are
// passed over, since they were settled before. For a card line the brand, document and
// authorisation come first, then its instalments.
bool TF_EfetuaPagamento::perguntaDialogos(vendas::PlanoPagamento& plano) {
  for (auto& l : plano.linhas) {
    if (!l.linha.bloqueio.empty()) continue;
    if (l.pedeCartao) {
      TF_CartaoDetalhaDados d(conn_, this);
      d.LabelTipo->setText(str(l.tipo.nome));
      d.LabelValor->setText(str((l.linha.valor - l.linha.troco).display(2)));
      d.exec();
      l.bandeira = d.cartaoBandeira;
      l.numDoc = d.cartaoNumDoc;
      l.numAut = d.cartaoNumAut;
    }
    if (!l.confirmaParcelas) continue;
    // A plan line keeps receivables and card instalments in separate lists; an empty one opens no
    // dialog.
    for (auto* parcelas : {&l.receber, &l.cartao}) TF_DetalhaVencimento::DetalhaParcelas(this, l.tipo.nome, *parcelas);
  }
  return true;
}

// Nothing is written until the plan is made and the questions are answered. A refusal or failure
// in planning or writing returns with the dialog open and `linhas_` as it was, so the operator can
// correct it and save again.
void TF_EfetuaPagamento::BotaoSalvarClick() {
  vendas::PedidoPagamento p;
  p.documento = Documento;
  p.numero = Numero;
  p.carregadas = carregadas_;
  p.linhas = linhas_;
  p.totalReceber = venda_.totalReceber;
  p.cfg = cfg_;
  p.origem.venda = lib::FormularioAberto("F_Venda");
  p.origem.orcamento = lib::FormularioAberto("F_Orc");
  p.origem.frenteCaixa = lib::FormularioAberto("F_FrenteCaixa");
  vendas::PlanoPagamento plano;
  try {
    // True when at least one unlocked line has one or more instalments and a type whose `janela`
    // is BOLETO. Locked lines are left out, as they bring no new slips.
    const bool temBoleto = std::any_of(p.linhas.begin(), p.linhas.end(), [this](const vendas::LinhaPagamento& l) {
      if (!l.bloqueio.empty() || l.parcela.value_or(0) < 1) return false;
      for (const auto& t : tipos_)
        if (t.controle == l.tipoPagamento) return t.janela == "BOLETO";
      return false;
    });
    // The slips (remittance or online registration, print) follow the commit through the
    // slip stage; without it the receivables are posted with their agreement only.
    boletoPedido_ = temBoleto && VerificaPermissaoSilenciosa(conn_, "Botao Boleto", "TF_ContaR");
    // Slips are asked for only when a stage to issue them is registered. `boletoPedido_` keeps the
    // wish itself, so posGravacao can tell the operator when there is no such stage.
    p.emiteBoletos = boletoPedido_ && static_cast<bool>(vendas::EmissaoBoletosPagamento());
    plano = vendas::PlanejaPagamento(conn_, p);
  } catch (const vendas::RecusaPagamento& r) {
    ui::showMessage(r.what(), ui::Icon::Error);
    return;
  } catch (const rtl::TooManyInstalments& r) {
    ui::showMessage(r.what(), ui::Icon::Error);
    return;
  } catch (const std::exception& e) {
    ui::showError("selecionar dados da venda", e.what());
    return;
  }
  // Every question is answered before anything is written.
  perguntaDialogos(plano);
  vendas::Gravacao g;
  {
    auto espera = ui::openWait("Realizando lançamentos aguarde...");
    try {
      g = vendas::GravaPagamento(conn_, plano, agora());
    } catch (const vendas::RecusaPagamento& r) {
      // The wait window is closed before the message, so that it does not stay up beside it. On
      // success the end of the block closes it before the dialogs of posGravacao open.
      espera.reset();
      ui::showMessage(r.what(), ui::Icon::Error);
      return;
    } catch (const vendas::FalhaPagamento& f) {
      espera.reset();
      ui::showError(f.acao(), f.what());
      return;
    } catch (const std::exception& e) {
      espera.reset();
      ui::showError("gravar recebimento", e.what());
      return;
    }
  }
  // The lines are already stored at this point, so what happens in the slip or card steps is
  // reported by messages and the dialog still ends as accepted.
  posGravacao(plano, g);
  accept();
}

void TF_EfetuaPagamento::posGravacao(const vendas::PlanoPagamento& plano, const vendas::Gravacao& g) {
  for (const auto& a : g.avisos) ui::showMessage(a, ui::Icon::Error);
  if (boletoPedido_ && !vendas::EmissaoBoletosPagamento())
    ui::showMessage("A emissão de boletos não está disponível nesta versão; as parcelas foram lançadas no contas a "
                    "receber com o convênio bancário do tipo de pagamento.",
                    ui::Icon::Exclamation);
  if (const auto& etapa = vendas::EmissaoBoletosPagamento())
    for (const auto& lg : g.linhas)
      if (!lg.boletos.empty()) etapa(conn_, {Documento, Numero, lg.boletos});
  for (const auto& lg : g.linhas) {
    // `indice` ties a written line to its place in the plan, so the plan's lines must not be
    // reordered between planning and this point.
    const auto& l = plano.linhas[lg.indice];
    if (l.tipo.janela != "TEF" || l.tipo.tefOperacao.empty()) continue;
    // Without the permission the card screen is not opened, but the check after this block still
    // runs and finds the line unapproved.
    if (VerificaPermissao(conn_, "Funcao Recebimento", "TF_TEF")) {
      vendas::TF_TEF tef(conn_, this);
      const rtl::Decimal valor = l.linha.valor - l.linha.troco;
      tef.setWindowTitle(tef.windowTitle() + str(" VENDA " + Documento + " " + Numero + " " + l.linha.descricao + " " +
                                                 valor.display(2)));
      tef.Operacao = "VENDA";
      tef.Provedor = l.tipo.tefProvedor;
      tef.CodigoOperacao = l.tipo.tefOperacao.substr(0, 2);
      tef.ModalidadeFinan = l.tipo.tefModalidadeFinan.substr(0, 2);
      tef.QtdParcelas = l.tipo.tefQtdParcelas.substr(0, 2);
      tef.AValor = valor;
      tef.Pagamento.Documento = Documento;
      tef.Pagamento.Numero = Numero;
      tef.Pagamento.Cliente = static_cast<int>(plano.cliente);
      tef.Pagamento.Vendedor = static_cast<int>(plano.vendedor);
      tef.Pagamento.TipoPagamento = static_cast<int>(l.tipo.controle);
      tef.Pagamento.TaxaCusto = l.tipo.taxaCusto;
      // The control number the line received when it was written. This is why the card operation
      // can only follow the save, and it is the kind of number estornaTEF later searches for.
      tef.Pagamento.Recebimento = static_cast<int>(lg.controle);
      tef.Pagamento.DiasPV = l.tipo.diasPV;
      tef.Pagamento.DiasDV = l.tipo.diasDV;
      tef.Pagamento.Caixa = lg.caixaTEF;
      ExecutaTEF(tef);
    }
    // Refused, failed or undone, the line is not paid: it goes and the amount is due again.
    try {
      // A true result means the line was not approved and its amount is open again. Each TEF line
      // is checked on its own, and an error in one check is shown without stopping the next.
      if (vendas::ConfereLinhaTEF(conn_, Documento, Numero, lg.controle))
        ui::showMessage("O recebimento TEF de " + (l.linha.valor - l.linha.troco).display(2) +
                            " não foi aprovado, portanto continua em aberto na venda.",
                        ui::Icon::Exclamation);
    } catch (const std::exception& e) {
      ui::showError("conferir o recebimento TEF", e.what());
    }
  }
}
