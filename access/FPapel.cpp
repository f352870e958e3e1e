/*
 * Maintains the access roles in tpapel and the functions each one allows or denies in
 * tpapelfuncao, shown as a tree of module, screen and function. Opening a record refreshes the
 * stored function list, loads the fields and then builds the tree, in that order, because the tree
 * reads the state, editando_ and the full-access choice. Changes to the nodes live only in the
 * tree until Salvar writes role and grants in one transaction. The base class supplies the list,
 * the state names and the steps around opening and closing a record.
 */
#include "access/FPapel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QShortcut>
#include <QTreeWidget>
#include <algorithm>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

void aviso(const char* texto) { ui::showMessage(texto, ui::Icon::Exclamation); }
void erro(const char* texto) { ui::showMessage(texto, ui::Icon::Error); }

// Only "S" grants full access; a null value or a role number without a row gives false.
bool completo(db::Connection& conn, std::int64_t papel) {
  auto r = conn.query("SELECT AcessoCompleto FROM tpapel WHERE Controle = :pC", {{"pC", papel}});
  return !r.empty() && r[0]["AcessoCompleto"].asString() == "S";
}

}  // namespace

// Lets only a role with full access open this screen. A failed query also refuses, but returns
// early because its error has already been shown.
bool PodeAbrirPapel(db::Connection& conn) {
  bool ok = false;
  try {
    ok = completo(conn, PapelLogado);
  } catch (const std::exception& e) {
    ui::showError("verificar permissao", e.what());
    return false;
  }
  if (!ok) ui::showMessage("Acesso negado, contate o administrador do sistema.", ui::Icon::Exclamation);
  return ok;
}

TF_Papel::TF_Papel(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Papel", {"Todos Pesquisáveis", "Controle", "Nome"}, parent) {
  setObjectName("F_Papel");
  EditControle = new QLineEdit(PanelPrincipal);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  // Accepts digits or nothing. An empty field is meaningful: on insert it leaves the numbering to
  // the database. Eleven digits fit easily in the 64-bit number that Salvar converts them to.
  EditControle->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditControle));
  EditNome = acesso::EditMaiusculo(PanelPrincipal, "EditNome", 80);
  EditDescricao = acesso::EditMaiusculo(PanelPrincipal, "EditDescricao", 150);
  CbAcessoCompleto = new QComboBox(PanelPrincipal);
  CbAcessoCompleto->setObjectName("CbAcessoCompleto");
  CbAcessoCompleto->addItems({"SIM", "NAO"});
  CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  // Beside the edit panel, not on it: browsing the tree stays possible while viewing.
  TreeView = new QTreeWidget(PaginaEdits);
  TreeView->setObjectName("TreeView");
  TreeView->setHeaderHidden(true);
  // A double click changes a grant here, so it must not open or close the branch as well.
  TreeView->setExpandsOnDoubleClick(false);

  auto* g = new QGridLayout(PanelPrincipal);
  g->addWidget(new QLabel("Controle", PanelPrincipal), 0, 0);
  g->addWidget(EditControle, 0, 1);
  g->addWidget(new QLabel("Nome", PanelPrincipal), 1, 0);
  g->addWidget(EditNome, 1, 1);
  g->addWidget(new QLabel("Descrição", PanelPrincipal), 2, 0);
  g->addWidget(EditDescricao, 2, 1);
  g->addWidget(new QLabel("Acesso Completo", PanelPrincipal), 3, 0);
  g->addWidget(CbAcessoCompleto, 3, 1);
  g->addWidget(CheckBoxAtivo, 4, 1);
  g->setRowStretch(5, 1);
  // The cast is unchecked: PaginaEdits has to keep a box layout, or this becomes undefined
  // behaviour.
  static_cast<QBoxLayout*>(PaginaEdits->layout())->addWidget(TreeView, 2);

  // Changes the decision on one function, for the mouse and the keyboard alike. An undecided node
  // becomes Permitido, then Negado, then Permitido again; toggling never returns it to
  // NaoConcedido. The warning comes before the level test, so it also appears for modules and
  // screens while viewing.
  const auto troca = [this](QTreeWidgetItem* no) {
    if (!no) return;
    if (Estado() == "Visualizando") {
      aviso("Para alterar clique antes no botão alterar.");
      return;
    }
    // Only the third level holds functions, so a node without both parent and grandparent is left
    // alone.
    if (!no->parent() || !no->parent()->parent()) return;
    setEstadoNo(no, estadoDe(no) == Permitido ? Negado : Permitido);
  };
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this, troca);
  // Space does the same on the current function, so a role is made by keyboard too.
  auto* espaco = new QShortcut(QKeySequence(Qt::Key_Space), TreeView, nullptr, nullptr, Qt::WidgetShortcut);
  connect(espaco, &QShortcut::activated, this, [this, troca] { troca(TreeView->currentItem()); });
  // Connected after addItems, because adding the first entry to an empty combo box selects it and
  // would already call the handler.
  connect(CbAcessoCompleto, &QComboBox::currentIndexChanged, this, &TF_Papel::acessoCompletoAlterado);
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, &TF_Papel::ativoAlterado);
  acesso::CoresFoco(this);
  consultar();
}

void TF_Papel::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  voltaLista(false);
}

// Meaningful for function nodes only. Module nodes keep 25 under the same role, and screen nodes
// store nothing there, which reads as 0.
TF_Papel::EstadoNo TF_Papel::estadoDe(const QTreeWidgetItem* no) {
  return static_cast<EstadoNo>(no->data(0, kRoleImagem).toInt());
}

// Writes the stored state and the icon together. Change a node only through here, since Salvar
// reads the stored value while the user sees the icon.
void TF_Papel::setEstadoNo(QTreeWidgetItem* no, EstadoNo e) {
  no->setData(0, kRoleImagem, static_cast<int>(e));
  no->setData(0, kRoleImagemSelecionada, e == NaoConcedido ? 0 : static_cast<int>(e));
  no->setIcon(0, e == Permitido ? style()->standardIcon(QStyle::SP_DialogApplyButton)
                 : e == Negado  ? style()->standardIcon(QStyle::SP_DialogCancelButton)
                                : QIcon());
}

// Walks all three levels and needs both form and name to match, because a name alone does not
// identify a function. Returns null when nothing matches, as with a tree that has not been built
// yet.
QTreeWidgetItem* TF_Papel::noFuncao(const std::string& formulario, const std::string& funcao) const {
  for (int m = 0; m < TreeView->topLevelItemCount(); ++m) {
    auto* mod = TreeView->topLevelItem(m);
    for (int t = 0; t < mod->childCount(); ++t)
      for (int f = 0; f < mod->child(t)->childCount(); ++f) {
        auto* no = mod->child(t)->child(f);
        if (no->data(0, kRoleFormulario).toString().toStdString() == formulario &&
            no->text(0).toStdString() == funcao)
          return no;
      }
  }
  return nullptr;
}

// Inserir and carregaAtualizado read atualizado_ right after this call and go no further when it
// is false.
void TF_Papel::ExtraiFormRESAtualizaFuncaoSistema() { atualizado_ = acesso::AtualizaFuncaoSistema(conn_); }

// Rebuilds the tree, with screens from the catalogue in memory and functions from tfuncao. When
// inserting, every function starts as NaoConcedido; with full access every one is Permitido and
// tpapelfuncao is not read. Otherwise a grant of "S" gives Permitido, any other value Negado, and
// a missing row NaoConcedido. Returns false after showing the error if a query fails.
bool TF_Papel::montaArvore() {
  auto espera = ui::openWait("Montando arvore do controle de acesso Aguarde...");
  TreeView->clear();
  std::vector<const acesso::TelaCatalogo*> telas;
  for (const auto& t : acesso::CatalogoFuncoes()) telas.push_back(&t);
  // Orders the modules by name while the screens inside each one keep their catalogue order, which
  // a plain sort would not promise.
  std::stable_sort(telas.begin(), telas.end(), [](auto* a, auto* b) { return a->modulo < b->modulo; });
  const bool inserindo = Estado() == "Inserindo";
  const bool tudo = !inserindo && CbAcessoCompleto->currentText() == "SIM";
  std::map<std::int64_t, std::string> concessoes;
  try {
    // emplace ignores a key it already holds. If function 7 has a row with "S" and a later one
    // with "N", the tree shows Permitido; Salvar picks its row by the same order.
    if (!inserindo && !tudo)
      for (const auto& r : conn_.query("SELECT Funcao, Habilitado FROM tpapelfuncao WHERE Papel = :pP ORDER BY Controle",
                                       {{"pP", editando_}}))
        concessoes.emplace(r["Funcao"].asInt(), r["Habilitado"].asString());  // the first row counts
    for (const auto* t : telas) {
      const QString modulo = QString::fromStdString(t->modulo);
      QTreeWidgetItem* noModulo = nullptr;
      // Reuses the module's node if an earlier screen created it; the loop ends as soon as it is
      // found.
      for (int i = 0; i < TreeView->topLevelItemCount() && !noModulo; ++i)
        if (TreeView->topLevelItem(i)->text(0) == modulo) noModulo = TreeView->topLevelItem(i);
      if (!noModulo) {
        noModulo = new QTreeWidgetItem(TreeView, {modulo});
        noModulo->setData(0, kRoleImagem, 25);
      }
      auto* noTela = new QTreeWidgetItem(noModulo, {QString::fromStdString(t->descricao)});
      noTela->setData(0, kRoleFormulario, QString::fromStdString(t->formulario));
      for (const auto& f : conn_.query("SELECT Controle, Nome FROM tfuncao WHERE Formulario = :pF ORDER BY Nome",
                                       {{"pF", t->formulario}})) {
        auto* no = new QTreeWidgetItem(noTela, {QString::fromStdString(f["Nome"].asString())});
        // Each function carries its form name too, so Salvar and noFuncao can identify it from the
        // node itself.
        no->setData(0, kRoleFormulario, QString::fromStdString(t->formulario));
        EstadoNo e = NaoConcedido;
        if (tudo) e = Permitido;
        else if (!inserindo) {
          auto it = concessoes.find(f["Controle"].asInt());
          if (it != concessoes.end()) e = it->second == "S" ? Permitido : Negado;
        }
        setEstadoNo(no, e);
      }
      // Called once per screen, so that the window keeps responding during a long run of queries.
      ui::service().processEvents();
    }
  } catch (const std::exception& e) {
    // The wait notice is released first so that it is not still open while the error is on show.
    espera.reset();
    ui::showError("montar arvore do controle de acesso", e.what());
    return false;
  }
  return true;
}

void TF_Papel::Consulta() {
  // The positions follow the field list given to the base class in the constructor: 1 is Controle,
  // 2 is Nome, and anything else searches both. Reordering that list means changing this choice
  // too.
  const int campo = ComboBoxCampos->currentIndex();
  const char* sql =
      campo == 1 ? "SELECT Controle, Nome, Descricao, AcessoCompleto, Ativo FROM tpapel WHERE Controle LIKE :pP "
                   "ORDER BY Controle"
      : campo == 2 ? "SELECT Controle, Nome, Descricao, AcessoCompleto, Ativo FROM tpapel WHERE Nome LIKE :pP "
                     "ORDER BY Nome"
                   : "SELECT Controle, Nome, Descricao, AcessoCompleto, Ativo FROM tpapel WHERE Controle LIKE :pP OR "
                     "Nome LIKE :pP ORDER BY Controle";
  preencheGrade(conn_.query(sql, {{"pP", padrao()}}), {"Controle", "Nome", "Descrição", "Acesso Completo"},
                {"Controle", "Nome", "Descricao", "AcessoCompleto"});
}

// Brings the form to the values of a new role: no number, no full access, active, empty tree.
// carrega starts from here as well, so nothing of the previous record remains if loading fails.
void TF_Papel::limpaEdicao() {
  editando_ = 0;
  EditControle->clear();
  EditNome->clear();
  EditDescricao->clear();
  {
    // Without the blocker acessoCompletoAlterado would treat this reset as a choice by the user,
    // and in the Alterando state it could query the database and put SIM back.
    const QSignalBlocker b(CbAcessoCompleto);
    CbAcessoCompleto->setCurrentText("NAO");
  }
  {
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
  }
  habilitaPainel(true, CheckBoxAtivo);
  TreeView->clear();
}

// Fills the fields from one row but leaves the tree empty; callers build it afterwards with
// montaArvore. The row may have vanished since the list was read; then this returns false with
// editando_ still 0.
bool TF_Papel::carrega(std::int64_t controle) {
  limpaEdicao();
  auto r = conn_.query("SELECT Controle, Nome, Descricao, AcessoCompleto, Ativo FROM tpapel WHERE Controle = :pC",
                       {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  editando_ = controle;
  EditControle->setText(QString::number(controle));
  EditControle->setEnabled(false);
  EditNome->setText(QString::fromStdString(r[0]["Nome"].asString()));
  EditDescricao->setText(QString::fromStdString(r[0]["Descricao"].asString()));
  {
    const QSignalBlocker b(CbAcessoCompleto);
    CbAcessoCompleto->setCurrentText(r[0]["AcessoCompleto"].asString() == "S" ? "SIM" : "NAO");
  }
  // Null means active and only "N" means inactive, which matches what Salvar writes.
  const bool ativo = r[0]["Ativo"].asString() != "N";
  {
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(ativo);
  }
  habilitaPainel(ativo, CheckBoxAtivo);
  // Repeated after habilitaPainel so that the number of an existing role stays locked whatever
  // that call did to the panel.
  EditControle->setEnabled(false);
  return true;
}

// The refresh comes before the load so that montaArvore later finds the current functions in
// tfuncao. If it fails, the record is not read at all.
bool TF_Papel::carregaAtualizado(std::int64_t controle) {
  ExtraiFormRESAtualizaFuncaoSistema();
  return atualizado_ && carrega(controle);
}

// The state is set first because montaArvore depends on it to leave every function undecided. A
// failed refresh returns to the list before any field is touched.
void TF_Papel::Inserir() {
  setEstado("Inserindo");
  ExtraiFormRESAtualizaFuncaoSistema();
  if (!atualizado_) {
    voltaLista(false);
    return;
  }
  limpaEdicao();
  EditControle->setEnabled(true);
  PanelPrincipal->setEnabled(true);
  PageControl->setCurrentWidget(PaginaEdits);
  // Has to follow limpaEdicao, which empties the tree.
  montaArvore();
  EditNome->setFocus();
}

void TF_Papel::Alterar() {
  const std::int64_t c = selecionado();
  if (!abreRegistro(
          c, "Alterando", "A", "alterar cadastro de Papel", true, [&] { return !exclusivoVorlen() && podeMexer(c); },
          [&] { return carregaAtualizado(c); }))
    return;
  // Built before the confirmation, so the current grants are already in the tree when the question
  // appears.
  montaArvore();
  confirmaAlteracao(c,
                    "Atenção leia como funciona a Alteração de um Papel.\n\n- Não existe aviso relevante para esta "
                    "operação.\n\nConfirma a alteração do registro?",
                    EditNome, CheckBoxAtivo, "liberar cadastro de Papel");
}

void TF_Papel::Excluir() {
  const std::int64_t c = selecionado();
  // Runs its tests in order and stops at the first refusal. Any user holding the role blocks the
  // deletion, inactive ones included, whereas ativoAlterado looks only at active users.
  const auto verifica = [&] {
    if (exclusivoVorlen()) return false;
    if (!conn_.query("SELECT Controle FROM tusuario WHERE Papel = :pC LIMIT 1", {{"pC", c}}).empty()) {
      ui::showMessage(
          ui::errorText("excluir o Papel",
                        "este Papel não pode ser excluido, pois existem outros registros relacionados a ele lancados "
                        "no sistema.",
                        "Solução: Verifique o Cadastro de Usuarios.\n\nDica: Voce pode marcar este papel como Inativo "
                        "para que ele não apareca mais nas listas de papeis fora daqui, fazendo isso o historico dele "
                        "sera mantido e podera ser consultado sempre que quiser."),
          ui::Icon::Exclamation);
      return false;
    }
    if (!podeMexer(c)) return false;
    if (c == PapelLogado) {
      erro("Não pode excluir o Papel com o qual voce esta logado.");
      return false;
    }
    return true;
  };
  if (!abreRegistro(c, "Excluindo", "E", "excluir o Papel", false, verifica, [&] { return carregaAtualizado(c); }))
    return;
  montaArvore();
  const bool confirmado =
      ui::confirm("Atenção leia como funciona a Exclusão de um Papel.\n\n- Não existe aviso relevante para esta "
                  "operação.\n\nConfirma a exclusão do registro?");
  concluiExclusao(
      c, confirmado,
      [&] {
        // The grants go before the role, so no row in tpapelfuncao is left pointing to a role that
        // no longer exists, and the transaction ties both deletions together.
        db::Transaction t(conn_);
        conn_.execute("DELETE FROM tpapelfuncao WHERE Papel = :pC", {{"pC", c}});
        conn_.execute("DELETE FROM tpapel WHERE Controle = :pC", {{"pC", c}});
        t.commit();
      },
      "Erro de excessão, não foi possivel excluir o registro em tpapel.", "liberar cadastro de Papel");
}

// The tree is built only if the record was opened. In this state the nodes can be browsed, but
// troca refuses to change them.
void TF_Papel::Visualizar() {
  if (visualizaRegistro("visualizar cadastro de Papel", [&](std::int64_t c) { return carregaAtualizado(c); }))
    montaArvore();
}

// Validates first and writes afterwards. Each failed check returns with the form still open, and
// where a field is at fault the focus goes to it. In any state other than inserting or changing it
// does nothing.
void TF_Papel::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  const std::string nome = EditNome->text().toStdString();
  const QString controleTxt = EditControle->text();
  try {
    if (EditNome->text().isEmpty()) {
      erro("O Nome tem que ser preenchido.");
      EditNome->setFocus();
      return;
    }
    // Three characters are refused and four accepted: "ABC" fails, "ABCD" passes.
    if (EditNome->text().size() <= 3) {
      erro("O Nome tem que ter no minimo 4 digitos.");
      EditNome->setFocus();
      return;
    }
    // A role being changed must not collide with its own name, so its number is left out. On
    // insert -1 takes that place, a number the digits-only field cannot produce.
    if (!conn_.query("SELECT Controle FROM tpapel WHERE Nome = :pN AND Controle <> :pC",
                     {{"pN", nome}, {"pC", inserindo ? std::int64_t{-1} : editando_}})
             .empty()) {
      erro("Já existe um papel cadastrado exatamente com este nome.");
      EditNome->setFocus();
      return;
    }
    // Only a typed number can clash; an empty field skips the query.
    if (inserindo && !controleTxt.isEmpty() &&
        !conn_.query("SELECT Controle FROM tpapel WHERE Controle = :pC", {{"pC", controleTxt.toLongLong()}}).empty()) {
      erro("Já existe um Papel cadastrado com este Controle, digite outro controle ou deixe em branco para que o "
           "Sistema defina um para você.");
      EditControle->clear();
      EditControle->setFocus();
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de Papel" : "atualizar cadastro de Papel", e.what());
    return;
  }

  const bool sim = CbAcessoCompleto->currentText() == "SIM";
  const std::string desc = EditDescricao->text().toStdString();
  // Defaults are stored as null: an empty description, no full access, and active. The queries in
  // acessoCompletoAlterado and ativoAlterado look for active rows with "Ativo IS NULL", so writing
  // "S" here would hide those rows from them.
  db::Params p{{"pNome", nome},
               {"pDesc", desc.empty() ? db::Param(nullptr) : db::Param(desc)},
               {"pAC", sim ? db::Param(std::string("S")) : db::Param(nullptr)},
               {"pAtivo", CheckBoxAtivo->isChecked() ? db::Param(nullptr) : db::Param(std::string("N"))}};
  // The role and its grants are saved together or not at all.
  std::string operacao = inserindo ? "inserir cadastro de Papel" : "atualizar cadastro de Papel";
  // Still 0 for a new role; the INSERT below supplies the number that the grants need.
  std::int64_t papel = editando_;
  try {
    db::Transaction t(conn_);
    if (inserindo) {
      std::string cols = "Nome, Descricao, AcessoCompleto, Ativo", vals = ":pNome, :pDesc, :pAC, :pAtivo";
      if (!controleTxt.isEmpty()) {
        cols += ", Controle";
        vals += ", :pControle";
        p.set("pControle", controleTxt.toLongLong());
      }
      auto r = conn_.execute("INSERT INTO tpapel (" + cols + ") VALUES (" + vals + ")", p);
      // A typed number is used as it stands; lastInsertId counts only when the database chose the
      // number.
      papel = controleTxt.isEmpty() ? static_cast<std::int64_t>(r.lastInsertId) : controleTxt.toLongLong();
    } else {
      p.set("pControle", editando_);
      conn_.execute("UPDATE tpapel SET Nome = :pNome, Descricao = :pDesc, AcessoCompleto = :pAC, Ativo = :pAtivo "
                    "WHERE Controle = :pControle",
                    p);
    }
    // Full access needs no individual grants, so the stored ones are removed and the tree is not
    // read. montaArvore shows such a role with everything allowed.
    if (sim) {
      // operacao follows the work step by step, so the catch can name the step that failed.
      operacao = "excluir em tpapelfuncao";
      conn_.execute("DELETE FROM tpapelfuncao WHERE Papel = :pP", {{"pP", papel}});
    } else {
      operacao = "inserir ou atualizar em tpapelfuncao";
      for (int m = 0; m < TreeView->topLevelItemCount(); ++m)
        for (int s = 0; s < TreeView->topLevelItem(m)->childCount(); ++s) {
          auto* tela = TreeView->topLevelItem(m)->child(s);
          for (int f = 0; f < tela->childCount(); ++f) {
            auto* no = tela->child(f);
            const EstadoNo e = estadoDe(no);
            // No row is written for an undecided function, which agrees with montaArvore reading a
            // missing row as NaoConcedido.
            if (e == NaoConcedido) continue;
            const std::string hab = e == Permitido ? "S" : "N";
            // The node does not keep the function's number, so it is looked up by form and name; a
            // function no longer in tfuncao is passed over.
            auto fn = conn_.query("SELECT Controle FROM tfuncao WHERE Formulario = :pF AND Nome = :pN",
                                  {{"pF", no->data(0, kRoleFormulario).toString().toStdString()},
                                   {"pN", no->text(0).toStdString()}});
            if (fn.empty()) continue;
            const auto funcao = fn[0]["Controle"].asInt();
            // Takes the lowest Controle, the same row montaArvore displays. It is updated only if
            // the decision differs, and anything but "S" counts as denied: a stored null with a
            // denied node causes no write.
            auto g = conn_.query("SELECT Controle, Habilitado FROM tpapelfuncao WHERE Papel = :pP AND Funcao = :pF "
                                 "ORDER BY Controle LIMIT 1",
                                 {{"pP", papel}, {"pF", funcao}});
            if (g.empty())
              conn_.execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (:pP, :pF, :pH)",
                            {{"pP", papel}, {"pF", funcao}, {"pH", hab}});
            else if ((g[0]["Habilitado"].asString() == "S") != (hab == "S"))
              conn_.execute("UPDATE tpapelfuncao SET Habilitado = :pH WHERE Controle = :pC",
                            {{"pH", hab}, {"pC", g[0]["Controle"].asInt()}});
          }
        }
    }
    t.commit();
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return;
  }
  salvo(inserindo, editando_, "liberar cadastro de Papel");
}

void TF_Papel::Cancelar() { cancela(editando_, "liberar cadastro de Papel"); }

void TF_Papel::Imprimir() {
  auto l = listagemParaImprimir();
  // With no listing to print there is nothing to name or send.
  if (!l) return;
  l->relatorio = "TF_RPapel";
  l->titulo = "Listagem de Papeis";
  acesso::ImprimeListagem()(*l);
}

void TF_Papel::Exportar() { exporta("TF_Papel", false); }

// Acts only on a change to NAO. When changing a saved role, another active role must still have
// full access, or the choice goes back to SIM. For example, with roles 1 and 4 at "S", role 1 may
// give it up while 4 is active, but not if 4 has "N" in Ativo.
void TF_Papel::acessoCompletoAlterado() {
  if (CbAcessoCompleto->currentText() != "NAO") return;
  if (Estado() == "Alterando") {
    bool outro = true;
    try {
      outro = !conn_.query("SELECT Controle FROM tpapel WHERE AcessoCompleto = 'S' AND Ativo IS NULL AND "
                           "Controle <> :pC LIMIT 1",
                           {{"pC", editando_}})
                   .empty();
    } catch (const std::exception& e) {
      ui::showError("verificar acesso completo", e.what());
      // A failed query counts as no other role found, so the full access stays.
      outro = false;
    }
    if (!outro) {
      erro("Voçe não pode remover o acesso completo do unico papel que tem este direito.");
      // Keeps the restored value from calling this same handler again.
      const QSignalBlocker b(CbAcessoCompleto);
      CbAcessoCompleto->setCurrentText("SIM");
      return;
    }
  }
  // Under full access the nodes were all marked Permitido; clearing them makes the user choose
  // each function explicitly.
  for (int m = 0; m < TreeView->topLevelItemCount(); ++m)
    for (int s = 0; s < TreeView->topLevelItem(m)->childCount(); ++s)
      for (int f = 0; f < TreeView->topLevelItem(m)->child(s)->childCount(); ++f)
        setEstadoNo(TreeView->topLevelItem(m)->child(s)->child(f), NaoConcedido);
}

// Refuses to deactivate a saved role while an active user holds it or while it is the role of the
// current login. A new role has editando_ at 0 and skips these checks, since nobody can be using
// it yet.
void TF_Papel::ativoAlterado(bool marcado) {
  if (!marcado && editando_ != 0) {
    const char* recusa = nullptr;
    try {
      if (!conn_.query("SELECT Controle FROM tusuario WHERE Papel = :pC AND Ativo IS NULL LIMIT 1", {{"pC", editando_}})
               .empty())
        recusa = "Não pode desabilitar este Papel, existe usuario associado.";
      else if (editando_ == PapelLogado)
        recusa = "Não pode desabilitar o Papel com o qual voce esta logado.";
    } catch (const std::exception& e) {
      ui::showError("verificar papel", e.what());
      // Not null, so a failed query also refuses the change; its error has already been shown.
      recusa = "";
    }
    if (recusa) {
      if (*recusa) erro(recusa);
      // Ticks the box again without a second call. The return then leaves the panel as it was,
      // still enabled.
      const QSignalBlocker b(CheckBoxAtivo);
      CheckBoxAtivo->setChecked(true);
      return;
    }
  }
  habilitaPainel(marcado, CheckBoxAtivo);
  // Set after habilitaPainel so that this rule has the last word: the number can be typed only for
  // a new role that is marked active.
  EditControle->setEnabled(marcado && Estado() == "Inserindo");
}
