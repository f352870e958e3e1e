/*
 * Edits a list of purchase rule lines in memory and applies it in one call to the products of one
 * group or of all groups. GravaItem() checks the typed texts against the lines already held and
 * appends one, RemoveLinha() takes one out, and both redraw the grid from linhas_, which is the
 * state that counts. Nothing is written until Salva() passes that list to AplicaRegrasGrupo(), and
 * the tasks it collects start only after the call returns a product count other than zero.
 */
#include "registry/stock/FRegraCompraProdAtuaEmMassa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

}  // namespace

TF_RegraCompraProdAtuaEmMassa::TF_RegraCompraProdAtuaEmMassa(db::Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn) {
  setObjectName("F_RegraCompraProdAtuaEmMassa");
  setWindowTitle("Gerenciamento de cadastro da regra de compra de produtos em massa");
  auto* v = new QVBoxLayout(this);
  auto* gAcao = new QGroupBox("Selecione qual ação você deseja realizar em massa", this);
  auto* la = new QVBoxLayout(gAcao);
  la->addWidget(new QLabel("Lista de ações que você pode realizar em massa", gAcao));
  ComboBoxAcao = new QComboBox(gAcao);
  ComboBoxAcao->setObjectName("ComboBoxAcao");
  ComboBoxAcao->addItem("Definir nova regra completa - será definido o valor inicial, valor final e o demembro caso "
                        "queira pois é opcional.");
  la->addWidget(ComboBoxAcao);
  v->addWidget(gAcao);
  auto* gGrupo = new QGroupBox("Seleciona agóra quais produtos serão atualizados", this);
  auto* lg = new QHBoxLayout(gGrupo);
  CheckBoxGrupo = new QCheckBox("Todos os &Grupos", gGrupo);
  CheckBoxGrupo->setObjectName("CheckBoxGrupo");
  DBGrupo = new QComboBox(gGrupo);
  DBGrupo->setObjectName("DBGrupo");
  lg->addWidget(CheckBoxGrupo);
  lg->addWidget(DBGrupo, 1);
  v->addWidget(gGrupo);
  auto* gRegra = new QGroupBox("Defina agóra o dado que será persistido, atualizado na regra de compra dos produtos", this);
  auto* lr = new QGridLayout(gRegra);
  // Builds one value field with its label above it. The object name matters here: GravaItem()
  // finds the field to focus by the name that the check returns.
  const auto campo = [&](const char* nome, const char* rotulo, int col) {
    auto* e = new QLineEdit(gRegra);
    e->setObjectName(nome);
    e->setMaxLength(9);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,]*"), e));
    lr->addWidget(new QLabel(rotulo, gRegra), 0, col);
    lr->addWidget(e, 1, col);
    // The text is reformatted when the field is left; setText() does not emit editingFinished, so
    // this does not call itself again. The pointer is captured by value because the slot outlives
    // the constructor.
    connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(str(estoque::FormataValor(txt(e), true))); });
    return e;
  };
  EditCustoInicial = campo("EditCustoInicial", "Custo Inicial R$", 0);
  EditCustoFinal = campo("EditCustoFinal", "Custo Final R$", 1);
  EditLucro = campo("EditLucro", "Aplica Lucro (%)", 2);
  EditDesmembra = campo("EditDesmembra", "Desmembra (%)", 3);
  BotaoGravaItem = new QPushButton("&Grava Item", gRegra);
  BotaoGravaItem->setObjectName("BotaoGravaItem");
  lr->addWidget(BotaoGravaItem, 1, 4);
  DBGridRegras = new QTableWidget(gRegra);
  DBGridRegras->setObjectName("DBGridRegras");
  DBGridRegras->setColumnCount(4);
  DBGridRegras->setHorizontalHeaderLabels({"Custo Inicial R$", "Custo Final R$", "Lucro (%)", "Desmembra (%)"});
  DBGridRegras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridRegras->setSelectionBehavior(QAbstractItemView::SelectRows);
  lr->addWidget(DBGridRegras, 2, 0, 1, 5);
  v->addWidget(gRegra, 1);
  auto* b = new QHBoxLayout;
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setToolTip("Salvar [F12]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->setToolTip("Cancelar [F11]");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  // Without auto-default no button is pressed by Enter in a field, which the key handler below
  // uses to move the focus.
  for (auto* x : {BotaoSalvar, BotaoCancelar, BotaoSair, BotaoGravaItem}) {
    x->setAutoDefault(false);
    if (x != BotaoGravaItem) b->addWidget(x);
  }
  v->addLayout(b);

  // A failed query is reported and the dialog is still built, with no groups beyond those already
  // added.
  try {
    for (const auto& l : conn_.query("Select Controle,Grupo From tgrupo Order By Grupo"))
      DBGrupo->addItem(str(l["Grupo"].asString()), static_cast<int>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar grupos", e.what());
  }
  // Qt selects the first item added to an empty combo box; clearing the selection makes the user
  // choose a group before Salva() accepts it.
  DBGrupo->setCurrentIndex(-1);
  // "Todos os Grupos" applies the rules to every group; a single group is chosen below.
  connect(CheckBoxGrupo, &QCheckBox::toggled, this, [this](bool todos) { DBGrupo->setEnabled(!todos); });
  connect(BotaoGravaItem, &QPushButton::clicked, this, [this] { GravaItem(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { Salva(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] {
    ComboBoxAcao->setCurrentIndex(-1);
    DBGrupo->setCurrentIndex(-1);
    CheckBoxGrupo->setChecked(false);
    limpaCampos();
  });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    // Delete removes a rule only while the grid has the focus, so in the text fields it still
    // erases characters.
    if (e->key() == Qt::Key_Delete && DBGridRegras->hasFocus()) {
      RemoveLinha(DBGridRegras->currentRow());
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    return false;
  });
}

void TF_RegraCompraProdAtuaEmMassa::limpaCampos() {
  for (auto* e : {EditCustoInicial, EditCustoFinal, EditLucro, EditDesmembra}) e->clear();
  EditCustoInicial->setFocus();
}

void TF_RegraCompraProdAtuaEmMassa::mostraLinhas() {
  // Sorting linhas_ itself keeps grid row i equal to linhas_[i], which RemoveLinha() depends on.
  // Lines entered with initial costs 50, 10 and 30 are shown as 10, 30 and 50, and equal costs
  // keep their relative order.
  std::stable_sort(linhas_.begin(), linhas_.end(), [](const auto& a, const auto& b) {
    return a.custoInicial < b.custoInicial;
  });
  DBGridRegras->setRowCount(static_cast<int>(linhas_.size()));
  for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
    const auto& l = linhas_[i];
    // A line without a split has no desmembra value and shows an empty last cell.
    const QStringList c{str(l.custoInicial.display(2)), str(l.custoFinal.display(2)), str(l.lucro.edit(2)),
                        l.desmembra ? str(l.desmembra->edit(2)) : QString()};
    for (int j = 0; j < 4; ++j) DBGridRegras->setItem(i, j, new QTableWidgetItem(c[j]));
  }
}

void TF_RegraCompraProdAtuaEmMassa::GravaItem() {
  // The first member is the product code on the single-product screen; it stays empty here because
  // the products come from the group chosen in Salva().
  const estoque::TextoRegra t{"", txt(EditCustoInicial), txt(EditCustoFinal), txt(EditLucro), txt(EditDesmembra)};
  // A refused line leaves the typed texts in place for correction, as does an exception from the
  // check or the conversion.
  try {
    if (auto r = estoque::ChecaLinha(linhas_, t)) {
      ui::showMessage(r->mensagem, ui::Icon::Error);
      if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
      return;
    }
    linhas_.push_back(estoque::LinhaDoTexto(t));
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  mostraLinhas();
  limpaCampos();
}

void TF_RegraCompraProdAtuaEmMassa::RemoveLinha(int linha) {
  // currentRow() is -1 when no cell is current, so the bounds are tested before asking for
  // confirmation and erasing.
  if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  linhas_.erase(linhas_.begin() + linha);
  mostraLinhas();
  limpaCampos();
}

void TF_RegraCompraProdAtuaEmMassa::Salva() {
  if (ComboBoxAcao->currentIndex() < 0) {
    ui::showMessage("Antes de tudo defina uma ação que deseja realizar.", ui::Icon::Error);
    ComboBoxAcao->setFocus();
    return;
  }
  const bool todos = CheckBoxGrupo->isChecked();
  // -1 stands for no group; it is refused unless all groups are wanted, and then std::nullopt is
  // sent instead of a key.
  const int grupo = DBGrupo->currentIndex() >= 0 ? DBGrupo->currentData().toInt() : -1;
  if (!todos && grupo < 0) {
    ui::showMessage("Defina o grupo para a ação que deseja realizar.", ui::Icon::Error);
    DBGrupo->setFocus();
    return;
  }
  if (linhas_.empty()) {
    ui::showMessage("Defina pelo menos uma regra de compra.", ui::Icon::Error);
    EditCustoInicial->setFocus();
    return;
  }
  int produtos = 0;
  std::vector<std::string> tarefas;
  try {
    // The wait object lives in the try scope, so it is destroyed before any message below is
    // shown.
    auto espera = ui::openWait("Realizando ação aguarde...");
    produtos = estoque::AplicaRegrasGrupo(conn_, todos ? std::nullopt : std::optional<int>(grupo), linhas_, &tarefas);
  } catch (const std::exception& e) {
    ui::showError("realizar a ação em massa", e.what());
    return;
  }
  // Zero products ends the save here, before the collected tasks are started.
  if (produtos == 0) {
    ui::showMessage("Não existe nenhum produto cadastrado com esse grupo.", ui::Icon::Error);
    return;
  }
  IniciaTarefasRegistro(tarefas);
  ui::showMessage("Parabens ação realizada com sucesso.", ui::Icon::Information);
}
