/*
 * Edits the work sequence with the tree widget as the only working copy: rows are loaded from the
 * table, changed on screen, and handed back as a whole list on saving. A mechanic enters the
 * editors by code, by name or through the lookup dialog, and each way ends with the code and name
 * editors disabled, which the rest of the code reads as "mechanic chosen". Adding, taking out or
 * deleting a row reveals the save and cancel buttons; saving or cancelling reloads the list and
 * hides them again.
 */
#include "registry/staff/FMecSequencia.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/staff/FConMecanico.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
constexpr const char* kForm = "TF_MecSequencia";
}  // namespace

TF_MecSequencia::TF_MecSequencia(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_MecSequencia");
  const QString titulo = "Cadastre, remova ou altere a sequencia de trabalho dos mecanicos";
  setWindowTitle(titulo);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(700, 480);
  auto* grupo = new QGroupBox(titulo, this);
  EditControle = new QLineEdit(grupo);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  // The pattern lets only digits in but also accepts an empty text, so the handlers still have to
  // check for emptiness.
  EditControle->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditControle));
  EditNome = acesso::EditMaiusculo(grupo, "EditNome", 80);
  EditSequencia = new QLineEdit(grupo);
  EditSequencia->setObjectName("EditSequencia");
  EditSequencia->setMaxLength(20);
  EditSequencia->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditSequencia));
  CBAtivo = new QComboBox(grupo);
  CBAtivo->setObjectName("CBAtivo");
  CBAtivo->addItems({"SIM", "NAO"});
  BotaoGravarItem = new QPushButton("&Grava Item", grupo);
  BotaoGravarItem->setObjectName("BotaoGravarItem");
  ListViewItems = new QTreeWidget(grupo);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setHeaderLabels({"Controle", "Nome", "Sequencia", "Ativo"});
  ListViewItems->setColumnWidth(0, 65);
  ListViewItems->setColumnWidth(1, 250);
  ListViewItems->setColumnWidth(2, 80);
  ListViewItems->setToolTip("Lista de mecânicos para sequencia de trabalho\n\nPara excluir um mecânico selecione o mesmo e "
                            "tecle DELETE.\n\nPara alterar um mecânico de um DUPLO CLIQUE no mesmo.");
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setToolTip("Salvar [F12]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->setToolTip("Cancelar [F11]");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  // In a QDialog, Enter inside an editor would otherwise click an auto-default button, so
  // finishing a code with Enter could also store or save something.
  for (auto* b : {BotaoGravarItem, BotaoSalvar, BotaoCancelar, BotaoSair}) b->setAutoDefault(false);

  auto* editores = new QHBoxLayout;
  editores->addWidget(new QLabel("Controle", grupo));
  editores->addWidget(EditControle);
  editores->addWidget(new QLabel("Mecanico (F1)", grupo));
  editores->addWidget(EditNome, 1);
  editores->addWidget(new QLabel("Sequencia", grupo));
  editores->addWidget(EditSequencia);
  editores->addWidget(new QLabel("Ativo", grupo));
  editores->addWidget(CBAtivo);
  editores->addWidget(BotaoGravarItem);
  auto* gl = new QVBoxLayout(grupo);
  gl->addLayout(editores);
  gl->addWidget(ListViewItems, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (auto* b : {BotaoSalvar, BotaoCancelar, BotaoSair}) botoes->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(grupo, 1);
  lay->addLayout(botoes);

  connect(BotaoGravarItem, &QPushButton::clicked, this, [this] { BotaoGravarItemClick(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { BotaoCancelarClick(); });
  // Leaves without writing: changes not yet saved exist only in the tree and go with the dialog.
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListViewItems, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewItemsDblClick(); });
  // editingFinished comes on Enter and again when focus leaves, so both handlers begin by
  // returning early if the editor is empty or already disabled.
  connect(EditControle, &QLineEdit::editingFinished, this, [this] { controleSaiu(); });
  connect(EditNome, &QLineEdit::editingFinished, this, [this] { nomeSaiu(); });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    switch (e->key()) {
      case Qt::Key_Escape:
        BotaoSair->click();
        return true;
      case Qt::Key_F1:
        // F1 opens the lookup only from the two mechanic editors, and Delete below removes a row
        // only while the list has the focus, so Delete in an editor still edits text.
        if (focusWidget() == EditControle || focusWidget() == EditNome) {
          AbreConsulta({});
          return true;
        }
        return false;
      case Qt::Key_Delete:
        if (focusWidget() == ListViewItems) {
          ExcluiSelecionado();
          return true;
        }
        return false;
      default:
        return acesso::TeclasPadrao(this, e);
    }
  });
}

// Reloads on every show, after the widgets exist, and starts with nothing to save.
void TF_MecSequencia::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  limpaEditores();
  ConsultaMecanicos();
  mostraSalvar(false);
}

// Returns the editors to "no mechanic chosen". They are enabled first because a disabled widget
// cannot take the focus that EditNome gets at the end.
void TF_MecSequencia::limpaEditores() {
  EditControle->setEnabled(true);
  EditNome->setEnabled(true);
  {
    const QSignalBlocker a(EditControle), b(EditNome);
    EditControle->clear();
    EditNome->clear();
  }
  EditSequencia->clear();
  // No choice at all, so the user has to state SIM or NAO for each row; BotaoGravarItemClick()
  // refuses the index -1.
  CBAtivo->setCurrentIndex(-1);
  EditNome->setFocus();
}

// The two buttons are visible only while the tree may differ from the table, so their visibility
// doubles as the sign of pending changes.
void TF_MecSequencia::mostraSalvar(bool v) {
  BotaoSalvar->setVisible(v);
  BotaoCancelar->setVisible(v);
}

void TF_MecSequencia::adiciona(const equipe::LinhaSequencia& l) {
  // Passing the tree as parent appends the row and gives the tree ownership of it. The column
  // order is the one lista() and ListViewItemsDblClick() read back by index.
  auto* item = new QTreeWidgetItem(ListViewItems, {str(l.mecanico), str(l.nome), str(l.sequencia), str(l.ativo)});
  const QColor cor = l.ativo == "NAO" ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xFF, 0xFF, 0xE1);
  for (int i = 0; i < 4; ++i) item->setBackground(i, cor);
}

void TF_MecSequencia::ConsultaMecanicos() {
  ListViewItems->clear();
  try {
    for (const auto& l : equipe::LeSequencia(conn_)) adiciona(l);
  } catch (const std::exception& e) {
    ui::showError("consultar sequencia de mecanico", e.what());
  }
}

// Rebuilds the rows from the cell texts, since no separate copy is kept: what the tree shows is
// what gets checked and saved.
std::vector<equipe::LinhaSequencia> TF_MecSequencia::lista() const {
  std::vector<equipe::LinhaSequencia> out;
  for (int i = 0; i < ListViewItems->topLevelItemCount(); ++i) {
    const auto* it = ListViewItems->topLevelItem(i);
    out.push_back({it->text(0).toStdString(), it->text(1).toStdString(), it->text(2).toStdString(),
                   it->text(3).toStdString()});
  }
  return out;
}

void TF_MecSequencia::AbreConsulta(const QString& texto) {
  if (!VerificaPermissao(conn_, "Botao Inserir", kForm)) return;
  // Must come before the dialog is constructed, as the tag tells it where to write the chosen
  // mechanic.
  ConsultaMecanico() = "sequencia";
  auto* d = new TF_ConMecanico(conn_, this);
  if (!texto.isEmpty()) d->EditCriterioRapido->setText(texto);
  d->exec();
  // The lookup disables the editors when a mechanic is confirmed, so a disabled EditControle after
  // exec() means a choice was made and the sequence is next. After a cancelled lookup the focus is
  // left alone.
  if (!EditControle->isEnabled()) EditSequencia->setFocus();
}

// Turns a typed code into a chosen mechanic: the code must exist in tmec and the user must be
// allowed to insert, otherwise the editor is emptied and focused again. Only then is the name
// filled in and the pair locked.
void TF_MecSequencia::controleSaiu() {
  if (EditControle->text().isEmpty() || !EditControle->isEnabled()) return;
  const std::string codigo = EditControle->text().toStdString();
  if (!lib::VerificaSeCampoJaExiste(conn_, "Controle", "tmec", codigo)) {
    erro("Controle não localizado no cadastro do mecanico.");
    EditControle->clear();
    EditControle->setFocus();
    return;
  }
  if (!VerificaPermissao(conn_, "Botao Inserir", kForm)) {
    EditControle->clear();
    EditControle->setFocus();
    return;
  }
  EditNome->setText(str(lib::RetornaValorCampo(conn_, "Nome", "tmec", "Controle", codigo)));
  EditControle->setEnabled(false);
  EditNome->setEnabled(false);
  EditSequencia->setFocus();
}

void TF_MecSequencia::nomeSaiu() {
  if (EditNome->text().isEmpty() || !EditNome->isEnabled()) return;
  if (!VerificaPermissao(conn_, "Botao Inserir", kForm)) {
    EditNome->clear();
    EditNome->setFocus();
    return;
  }
  const std::string nome = EditNome->text().toStdString();
  // A name that yields a code is accepted directly; any other text, such as the first letters of a
  // name, becomes the search text of the lookup.
  const std::string codigo = lib::RetornaValorCampo(conn_, "Controle", "tmec", "Nome", nome);
  if (!codigo.empty()) {
    EditControle->setText(str(codigo));
    EditControle->setEnabled(false);
    EditNome->setEnabled(false);
    EditSequencia->setFocus();
    return;
  }
  AbreConsulta(EditNome->text());
}

void TF_MecSequencia::BotaoGravarItemClick() {
  // An enabled EditControle means the code was typed but never confirmed against tmec, so text
  // alone is not enough.
  if (EditControle->isEnabled() || EditControle->text().isEmpty()) {
    erro("O Mecanico tem que ser preenchido.");
    EditNome->setFocus();
    return;
  }
  if (EditSequencia->text().isEmpty()) {
    erro("A Sequencia tem que ser preenchido.");
    EditSequencia->setFocus();
    return;
  }
  if (CBAtivo->currentIndex() < 0) {
    erro("O Campo ativo tem que ser preenchido.");
    CBAtivo->setFocus();
    return;
  }
  const equipe::LinhaSequencia nova{EditControle->text().toStdString(), EditNome->text().toStdString(),
                                    EditSequencia->text().toStdString(), CBAtivo->currentText().toStdString()};
  // The new row is checked against the rows now in the tree, before it is added, so it cannot
  // clash with itself.
  if (auto choque = equipe::ChecaLinhaSequencia(lista(), nova)) {
    erro(*choque);
    // The text decides the next step, so it has to stay identical to the message
    // ChecaLinhaSequencia() returns. A repeated mechanic empties the editors; any other clash
    // keeps the mechanic and asks for another sequence.
    if (*choque == "Mecanico já existente na lista.") limpaEditores();
    else EditSequencia->setFocus();
    return;
  }
  adiciona(nova);
  limpaEditores();
  mostraSalvar(true);
}

// Moves a row out of the tree into the editors. It has to leave the tree, or storing it again
// would be refused as a mechanic already listed; until it is stored again, lista() does not
// contain it.
void TF_MecSequencia::ListViewItemsDblClick() {
  auto* it = ListViewItems->currentItem();
  if (!it || !VerificaPermissao(conn_, "Botao Alterar", kForm)) return;
  limpaEditores();
  {
    const QSignalBlocker a(EditControle), b(EditNome);
    EditControle->setText(it->text(0));
    EditNome->setText(it->text(1));
  }
  EditSequencia->setText(it->text(2));
  CBAtivo->setCurrentText(it->text(3) == "SIM" ? "SIM" : "NAO");
  // Only after all four cells have been read, because deleting the item also removes it from the
  // tree.
  delete it;
  // limpaEditores() left the editors enabled, so this call runs the normal name check, which locks
  // them once the code is found and moves the focus to the sequence.
  nomeSaiu();
  mostraSalvar(true);
}

// Removes the row from the tree only; the table keeps it until the list is saved, and cancelling
// brings it back.
void TF_MecSequencia::ExcluiSelecionado() {
  auto* it = ListViewItems->currentItem();
  if (!it || !VerificaPermissao(conn_, "Botao Excluir", kForm)) return;
  if (!ui::confirm("Confirma excluir o mecânico selecionado?")) return;
  limpaEditores();
  delete it;
  mostraSalvar(true);
}

// Undoes every pending change by reading the table again, including a row taken out for editing.
void TF_MecSequencia::BotaoCancelarClick() {
  limpaEditores();
  ConsultaMecanicos();
  mostraSalvar(false);
}

void TF_MecSequencia::BotaoSalvarClick() {
  try {
    // All or nothing: a failure keeps the sequence the table held.
    equipe::GravaSequencia(conn_, lista());
    ui::showMessage("Parabens atualização realizada com sucesso.", ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("atualizar sequencia de mecanico", e.what());
  }
  // Runs after a failure too, so the tree then shows what the table holds and the pending changes
  // have to be entered again.
  limpaEditores();
  ConsultaMecanicos();
  mostraSalvar(false);
}
