/*
 * Edits one row of trecibos at a time next to a grid of all of them. The state is shared through a
 * few fields: original_ is the key of the receipt in the form (0 while it is new), chaves_ holds
 * the keys in grid order and modificado_ marks unsaved typing. Navigator buttons and grid clicks
 * meet in vaiPara, which has deixaAtual save pending changes before abre loads the next row.
 * Saving and printing both read the widgets through doFormulario and let ChecaRecibo refuse first.
 * A save rebuilds the list, so the navigator knows a new number at once.
 */
#include "sales/credits/FRecibo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"

using namespace creditos;

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
const char* kTela = "TF_Recibo";
}  // namespace

// The function-local static is one previewer for all instances; assigning through the returned
// reference redirects the receipts of every open screen for the rest of the run.
std::function<void(report::Document)>& TF_Recibo::Previa() {
  static std::function<void(report::Document)> f = [](report::Document d) { report::preview(std::move(d)); };
  return f;
}

TF_Recibo::TF_Recibo(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Recibo");
  setWindowTitle("Vorlen Sistema Estoque");
  // The dialog deletes itself once closed, so it has to be created with new and not be touched
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(760, 520);
  auto botao = [this](QPushButton*& b, const char* nome, const char* texto) {
    b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // Buttons in a QDialog are auto-default otherwise, and Enter in a field would press one of
    // them.
    b->setAutoDefault(false);
  };
  botao(BotaoPrimeiro, "BotaoPrimeiro", "|<");
  botao(BotaoAnterior, "BotaoAnterior", "<");
  botao(BotaoProximo, "BotaoProximo", ">");
  botao(BotaoUltimo, "BotaoUltimo", ">|");
  botao(BotaoAtualizar, "BotaoAtualizar", "Atualizar");
  botao(BotaoVisualizar, "BotaoVisualizar", "Visualizar");
  botao(BotaoGravar, "BotaoGravar", "&Gravar");
  botao(BotaoCancelar, "BotaoCancelar", "&Cancelar");
  botao(BotaoExcluir, "BotaoExcluir", "Excluir");
  botao(BotaoSair, "BotaoSair", "&Sair");
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* cadastro = new QWidget;
  EditControle = acesso::EditLimitado(cadastro, "EditControle", 9, "[0-9]*");
  EditNome = new QLineEdit(cadastro);
  EditNome->setObjectName("EditNome");
  EditNome->setMaxLength(80);
  EditData = acesso::EditLimitado(cadastro, "EditData", 10, "[0-9/]*");
  EditData->installEventFilter(this);
  RGOperacao = new QGroupBox(cadastro);
  RGOperacao->setObjectName("RGOperacao");
  RBPagando = new QRadioButton("Pagando", RGOperacao);
  RBRecebendo = new QRadioButton("Recebendo", RGOperacao);
  auto* rl = new QHBoxLayout(RGOperacao);
  rl->addWidget(RBPagando);
  rl->addWidget(RBRecebendo);
  EditValor = acesso::EditLimitado(cadastro, "EditValor", 14, "[0-9.,R$ ]*");
  MemoReferente1 = new QPlainTextEdit(cadastro);
  MemoReferente1->setObjectName("MemoReferente1");
  MemoReferente = new QPlainTextEdit(cadastro);
  MemoReferente->setObjectName("MemoReferente");
  // Holds the composed sentence that abre and visualiza put here; it stays hidden and doFormulario
  // does not read it.
  MemoReferente->setReadOnly(true);
  MemoReferente->hide();
  auto* f = new QFormLayout(cadastro);
  f->addRow("Controle", EditControle);
  f->addRow("Nome", EditNome);
  f->addRow("Data", EditData);
  f->addRow(RGOperacao);
  f->addRow("Valor", EditValor);
  f->addRow("Referente a", MemoReferente1);
  PageControl1->addTab(cadastro, "Cadastro");
  DBGrid1 = new QTableWidget(0, 7, this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({"Controle", "Nome", "Valor", "Operacao", "Data", "Referente a", "Referente"});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->verticalHeader()->hide();
  PageControl1->addTab(DBGrid1, "Consulta");
  auto* nav = new QHBoxLayout;
  for (auto* b : {BotaoPrimeiro, BotaoAnterior, BotaoProximo, BotaoUltimo, BotaoAtualizar}) nav->addWidget(b);
  nav->addStretch();
  auto* rodape = new QHBoxLayout;
  for (auto* b : {BotaoVisualizar, BotaoGravar, BotaoCancelar, BotaoExcluir, BotaoSair}) rodape->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(nav);
  lay->addWidget(PageControl1, 1);
  lay->addLayout(rodape);

  // textEdited comes from typing and not from setText, so loading or clearing a receipt does not
  // mark it as changed.
  for (auto* e : {EditNome, EditData, EditValor})
    connect(e, &QLineEdit::textEdited, this, [this] { modificado_ = true; });
  // QPlainTextEdit has just textChanged, which also fires for setPlainText and clear; carregando_
  // filters those out.
  connect(MemoReferente1, &QPlainTextEdit::textChanged, this, [this] {
    if (!carregando_) modificado_ = true;
  });
  for (auto* r : {RBPagando, RBRecebendo}) connect(r, &QRadioButton::clicked, this, [this] { modificado_ = true; });
  // A typed point becomes the decimal comma: "12.5" turns into "12,5". setText moves the cursor to
  // the end, so its position is put back; the swap is one character for one, which keeps that
  // position right.
  connect(EditValor, &QLineEdit::textEdited, this, [this](QString t) {
    if (!t.contains('.')) return;
    const int p = EditValor->cursorPosition();
    EditValor->setText(t.replace('.', ','));
    EditValor->setCursorPosition(p);
  });
  connect(EditControle, &QLineEdit::editingFinished, this, [this] { saiDoControle(); });
  connect(BotaoGravar, &QPushButton::clicked, this, [this] {
    if (grava(false)) BotaoVisualizar->setFocus();
  });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { visualiza(); });
  // Drops the typed changes without asking: novo clears modificado_ and nothing is saved.
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] {
    PageControl1->setCurrentIndex(0);
    novo();
  });
  connect(BotaoExcluir, &QPushButton::clicked, this, [this] { exclui(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoAtualizar, &QPushButton::clicked, this, [this] {
    if (deixaAtual()) lista();
  });
  // A new receipt is not in chaves_, so its position is one past the end. With 5 receipts that is
  // 5: the previous button asks for 4, the last one, and the next button asks for 6, which vaiPara
  // clamps to 4 as well.
  const auto posicao = [this] {
    const auto it = std::find(chaves_.begin(), chaves_.end(), original_);
    return it == chaves_.end() ? static_cast<int>(chaves_.size()) : static_cast<int>(it - chaves_.begin());
  };
  connect(BotaoPrimeiro, &QPushButton::clicked, this, [this] { vaiPara(0); });
  connect(BotaoAnterior, &QPushButton::clicked, this, [this, posicao] { vaiPara(posicao() - 1); });
  connect(BotaoProximo, &QPushButton::clicked, this, [this, posicao] { vaiPara(posicao() + 1); });
  connect(BotaoUltimo, &QPushButton::clicked, this, [this] { vaiPara(static_cast<int>(chaves_.size()) - 1); });
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row) { vaiPara(row); });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_Recibo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  std::string empresa;
  // The company name only completes the title of the group, so a failed read leaves it out and the
  // screen still opens.
  try {
    empresa = LeEmpresaRecibo(conn_).empresa;
  } catch (const std::exception&) {
  }
  RGOperacao->setTitle(str(empresa + " esta"));
  lista();
  novo();
}

// Offers today's date when an empty date field gets the focus. As setText does not emit
// textEdited, merely passing through the field does not count as a change.
bool TF_Recibo::eventFilter(QObject* o, QEvent* e) {
  if (o == EditData && e->type() == QEvent::FocusIn && EditData->text().isEmpty())
    EditData->setText(str(rtl::FormatDateTime(rtl::kShortDateFormat, hoje())));
  return QDialog::eventFilter(o, e);
}

// Blank date and amount leave their members unset, a blank number reads as 0 and no chosen
// operation gives an empty string, so ChecaRecibo can tell what was not filled in.
Recibo TF_Recibo::doFormulario() const {
  Recibo r;
  r.controle = EditControle->text().toLongLong();
  r.nome = EditNome->text().trimmed().toStdString();
  if (!EditData->text().isEmpty()) r.data = rtl::TryStrToDate(EditData->text().toStdString(), hoje());
  const std::string v = EditValor->text().toStdString();
  if (!v.empty()) {
    std::string limpo;
    // Without the currency sign only: the thousands points stay for the one reading.
    for (char ch : v)
      if (ch != 'R' && ch != '$' && ch != ' ') limpo += ch;
    r.valor = rtl::Decimal::parseDisplay(limpo);
  }
  r.operacao = RBRecebendo->isChecked() ? "R" : RBPagando->isChecked() ? "P" : "";
  r.referente1 = MemoReferente1->toPlainText().toStdString();
  return r;
}

// Fills chaves_ and the grid in one pass, so grid row i belongs to chaves_[i]; a click hands its
// row number straight to vaiPara. If the query fails both stay empty and the navigator does
// nothing.
void TF_Recibo::lista() {
  chaves_.clear();
  DBGrid1->setRowCount(0);
  try {
    const auto r = conn_.query("SELECT * FROM trecibos ORDER BY Controle");
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
      chaves_.push_back(r[i]["Controle"].asInt());
      // The order of these seven values has to match the header labels set in the constructor.
      const std::string v[] = {r[i]["Controle"].asString(), r[i]["Nome"].asString(),
                               r[i]["Valor"].isNull() ? "" : r[i]["Valor"].asDecimal().display(2),
                               r[i]["Operacao"].asString(),  r[i]["Data"].asString(),
                               r[i]["Referente1"].asString(), r[i]["Referente"].asString()};
      for (int j = 0; j < 7; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(TextoDaGrade(v[j])));
    }
  } catch (const std::exception& e) {
    ui::showError("consultar Recibos", e.what());
  }
}

void TF_Recibo::novo() {
  carregando_ = true;
  original_ = 0;
  EditControle->clear();
  EditControle->setEnabled(true);
  EditNome->clear();
  EditData->clear();
  EditValor->clear();
  // Qt refuses to uncheck the checked button of an exclusive set. Taking RBPagando out leaves
  // RBRecebendo without a partner, so both can be cleared; the pair is restored right after.
  RBPagando->setAutoExclusive(false);
  RBPagando->setChecked(false);
  RBRecebendo->setChecked(false);
  RBPagando->setAutoExclusive(true);
  MemoReferente1->clear();
  MemoReferente->clear();
  carregando_ = false;
  modificado_ = false;
  EditControle->setFocus();
}

// Loads a stored receipt by its key. If the row has gone in the meantime the form falls back to a
// new receipt.
void TF_Recibo::abre(std::int64_t controle) {
  const auto r = conn_.query("SELECT * FROM trecibos WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return novo();
  const auto& l = r[0];
  carregando_ = true;
  original_ = controle;
  EditControle->setText(QString::number(controle));
  EditControle->setEnabled(false);
  EditNome->setText(str(l["Nome"].asString()));
  EditData->setText(l["Data"].isNull() ? QString() : str(rtl::FormatDateTime(rtl::kShortDateFormat, l["Data"].asDate())));
  EditValor->setText(l["Valor"].isNull() ? QString() : str(ValorRecibo(l["Valor"].asDecimal())));
  // The pair is released as in novo, so a row with neither code shows both buttons off.
  RBPagando->setAutoExclusive(false);
  RBPagando->setChecked(l["Operacao"].asString() == "P");
  RBRecebendo->setChecked(l["Operacao"].asString() == "R");
  RBPagando->setAutoExclusive(true);
  MemoReferente1->setPlainText(str(l["Referente1"].asString()));
  MemoReferente->setPlainText(str(l["Referente"].asString()));
  carregando_ = false;
  modificado_ = false;
}

// Order matters: checks, then the right, then the write. On false the form and modificado_ stay as
// they were, so nothing typed is lost. impressao goes to ChecaRecibo and leaves out the success
// message, since a preview follows.
bool TF_Recibo::grava(bool impressao) {
  const Recibo r = doFormulario();
  if (const auto recusa = ChecaRecibo(r, impressao)) {
    PageControl1->setCurrentIndex(0);
    ui::showMessage(recusa->mensagem, ui::Icon::Error);
    // The refusal names its field by objectName, so renaming a widget here breaks this focus jump.
    if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
    return false;
  }
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return false;
  try {
    // Passing 0 stores a new receipt; the key returned makes the next save update that same row.
    original_ = GravaRecibo(conn_, r, original_);
  } catch (const std::exception& e) {
    ui::showError("gravar Recibo", e.what());
    return false;
  }
  modificado_ = false;
  EditControle->setText(QString::number(original_));
  EditControle->setEnabled(false);
  if (!impressao) ui::showMessage("Recibo registrado com Sucesso!", ui::Icon::Information);
  lista();
  return true;
}

bool TF_Recibo::deixaAtual() {
  // A changed receipt is saved before another is shown, when its checks pass.
  if (!modificado_) return true;
  return grava(false);
}

void TF_Recibo::vaiPara(int i) {
  // This must come before the clamp, whose upper bound would be -1 for an empty list, below the
  // lower bound.
  if (chaves_.empty()) return;
  i = std::clamp(i, 0, static_cast<int>(chaves_.size()) - 1);
  if (chaves_[i] == original_ || !deixaAtual()) return;
  abre(chaves_[i]);
}

void TF_Recibo::saiDoControle() {
  // Applies to a new receipt only. A number already stored opens that receipt; an unknown one
  // stays in the field and goes to GravaRecibo with the form.
  if (original_ != 0 || EditControle->text().isEmpty()) return;
  const std::int64_t k = EditControle->text().toLongLong();
  try {
    if (!conn_.query("SELECT 1 FROM trecibos WHERE Controle = :pC", {{"pC", k}}).empty()) abre(k);
  } catch (const std::exception& e) {
    ui::showError("consultar Recibos", e.what());
  }
}

void TF_Recibo::visualiza() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  const Recibo r = doFormulario();
  if (const auto recusa = ChecaRecibo(r, true)) {
    PageControl1->setCurrentIndex(0);
    ui::showMessage(recusa->mensagem, ui::Icon::Error);
    if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
    return;
  }
  // The sentence is composed before saving, so a failure there stores nothing. grava then gives
  // original_ its key, which the UPDATE needs for a new receipt. As grava asks for its own right,
  // printing takes both.
  try {
    const EmpresaRecibo e = LeEmpresaRecibo(conn_);
    const TextoRecibo t = ComponhaRecibo(r, e);
    if (!grava(true)) return;
    conn_.execute("UPDATE trecibos SET Referente = :pR WHERE Controle = :pC", {{"pR", t.frase}, {"pC", original_}});
    MemoReferente->setPlainText(str(t.frase));
    Previa()(TF_Recibo1(r, e, t));
  } catch (const std::exception& e) {
    ui::showError("imprimir Recibo", e.what());
  }
}

void TF_Recibo::exclui() {
  if (!VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  if (!ui::confirm("Confirma a eliminação do Registro?")) return;
  PageControl1->setCurrentIndex(0);
  try {
    // A receipt not yet stored has nothing to delete; the form is just cleared below.
    if (original_ > 0) conn_.execute("DELETE FROM trecibos WHERE Controle = :pC", {{"pC", original_}});
  } catch (const std::exception& e) {
    ui::showError("excluir Recibo", e.what());
    return;
  }
  lista();
  novo();
}
