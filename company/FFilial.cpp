/*
 * Maintains the branches in `tfilial` and acts on their connections: tests one, restarts the
 * program on one, disables them all or rebuilds Vorlen.ini from them. carrega fills the page from
 * a stored branch and daTela builds a branch from the page, which both Salvar and the connection
 * test use. atual_ holds the branch that was loaded and is empty for a new one; it decides the key
 * and what the validation receives as the stored state. Saving validates first and stores
 * afterwards, and a refusal or an error leaves the page open with what was typed.
 */
#include "company/FFilial.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>

#include "screens/TelaComum.h"
#include "lib/ConfigIni.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace {

void erro(const std::string& texto) { ui::showMessage(texto, ui::Icon::Error); }

// The length limit also cuts text set from code, so a stored value longer than `max` would show
// shortened and be saved that way. The digit pattern accepts an empty text.
QLineEdit* edit(QWidget* pai, const char* nome, int max, bool digitos = false) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  if (digitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  return e;
}

std::string texto(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TF_Filial::TF_Filial(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Filiais", {"Todos Pesquisáveis", "Controle", "Nome"}, parent),
      pasta(os::programFolder()) {
  setObjectName("F_Filial");
  EditControle = edit(PanelPrincipal, "EditControle", 11, true);
  EditNome = acesso::EditMaiusculo(PanelPrincipal, "EditNome", 80);
  // Eighteen characters is a CNPJ with its mask: 14 digits and 4 separators. A masked CPF takes
  // 14.
  EditCpfCnpj = edit(PanelPrincipal, "EditCpfCnpj", 18);
  EditCpfCnpj->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9./-]*"), EditCpfCnpj));
  EditHost = edit(PanelPrincipal, "EditHost", 50);
  EditHostEsp = edit(PanelPrincipal, "EditHostEsp", 50);
  // This field is never typed in: the connection test or the stored row fills it and daTela reads
  // it back, so the hidden edit carries the installation code to the save.
  EditHostEsp->hide();
  EditBancoDados = edit(PanelPrincipal, "EditBancoDados", 50);
  EditPorta = edit(PanelPrincipal, "EditPorta", 5, true);
  EditUsuario = edit(PanelPrincipal, "EditUsuario", 20);
  EditSenha = edit(PanelPrincipal, "EditSenha", 20);
  EditSenha->setEchoMode(QLineEdit::Password);
  CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  BotaoConexao = new QPushButton("&Testar", PanelPrincipal);
  BotaoConexao->setObjectName("BotaoConexao");

  auto* g = new QGridLayout(PanelPrincipal);
  int l = 0;
  // Each pair takes one grid row and `l` moves on with it, so the rows added below follow the list
  // when a field is put in or taken out.
  for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Controle", EditControle}, {"Nome", EditNome}, {"CPF - CNPJ", EditCpfCnpj}, {"Host", EditHost},
           {"Banco de Dados", EditBancoDados}, {"Porta", EditPorta}, {"Usuario", EditUsuario}, {"Senha", EditSenha}}) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), l, 0);
    g->addWidget(w, l++, 1);
  }
  g->addWidget(CheckBoxAtivo, l, 1);
  g->addWidget(BotaoConexao, l++, 2);
  g->addWidget(EditHostEsp, l++, 1);
  g->setRowStretch(l, 1);

  Desabilitartodasasfiliais1 = Outros->addAction("Desabilitar todas as filiais");
  Desabilitartodasasfiliais1->setObjectName("Desabilitartodasasfiliais1");
  ReconstruiroarquivoVorlenini1 = Outros->addAction("Reconstruir arquivo Vorlen.ini");
  ReconstruiroarquivoVorlenini1->setObjectName("ReconstruiroarquivoVorlenini1");
  Conectarsenafilialselecionada1 = Outros->addAction("Conectar-se na filial selecionada");
  Conectarsenafilialselecionada1->setObjectName("Conectarsenafilialselecionada1");
  connect(Desabilitartodasasfiliais1, &QAction::triggered, this, [this] { Desabilitartodasasfiliais1Click(); });
  connect(ReconstruiroarquivoVorlenini1, &QAction::triggered, this, [this] { ReconstruiroarquivoVorlenini1Click(); });
  connect(Conectarsenafilialselecionada1, &QAction::triggered, this,
          [this] { Conectarsenafilialselecionada1Click(); });
  connect(BotaoConexao, &QPushButton::clicked, this, [this] { BotaoConexaoClick(); });
  // Moving through the grid re-evaluates the menu, which depends on there being rows.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { atualizaMenu(); });
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // The edit's focus events reach eventFilter from here on; without this the number would be
  // checked only when saving.
  EditCpfCnpj->installEventFilter(this);
  acesso::CoresFoco(this);
  // Comes after all the fields are built, since it clears them and sets the checkbox, and it gives
  // the page the defaults of a new branch.
  limpaEdicao();
  voltaLista(false);
}

bool TF_Filial::eventFilter(QObject* o, QEvent* e) {
  // The number is checked on leaving the field only while a branch is being entered or changed.
  // Viewing, deleting or a disabled field gives no message.
  if (o == EditCpfCnpj && e->type() == QEvent::FocusOut && EditCpfCnpj->isEnabled() &&
      (Estado() == "Inserindo" || Estado() == "Alterando"))
    EditCpfCnpjExit();
  // The event is passed on in every case, so the check adds to the normal focus handling and does
  // not replace it.
  return CadastroPadrao::eventFilter(o, e);
}

void TF_Filial::atualizaMenu() {
  // These actions work on listed branches, so an empty grid turns them off.
  const bool tem = DBGrid1->rowCount() > 0;
  for (auto* a : {EfetuarDesbloqueio, Desabilitartodasasfiliais1, ReconstruiroarquivoVorlenini1,
                  Conectarsenafilialselecionada1})
    a->setEnabled(tem);
}

void TF_Filial::Consulta() {
  const int campo = ComboBoxCampos->currentIndex();
  const std::string cond = campo == 1   ? "Controle LIKE :pP ORDER BY Controle"
                           : campo == 2 ? "Nome LIKE :pP ORDER BY Nome"
                                        : "Controle LIKE :pP OR Nome LIKE :pP ORDER BY Controle";
  // The password column shows only that there is one.
  auto r = conn_.query(
      "SELECT Controle, Nome, CpfCnpj, Host, BancoDados, Usuario, IF(IFNULL(Senha, '') = '', '', '****') AS Senha, "
      "Edit, Ativo, Porta, HostEsp FROM tfilial WHERE " + cond,
      {{"pP", padrao()}});
  preencheGrade(r, {"Controle", "Nome", "CPF - CNPJ", "Host", "Banco de Dados", "Porta", "Usuario", "Senha"},
                {"Controle", "Nome", "CpfCnpj", "Host", "BancoDados", "Porta", "Usuario", "Senha"});
  // Yellow marks a branch that is not disabled and has NULL in HostEsp. An empty text is not NULL
  // and leaves the row plain. Row `i` of the result is taken to be row `i` of the grid, so the
  // grid must keep the query's order.
  for (int i = 0; i < static_cast<int>(r.size()); ++i)
    if (r[i]["Ativo"].asString() != "N" && r[i]["HostEsp"].isNull())
      for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(QColor(255, 255, 153));
  atualizaMenu();
}

void TF_Filial::limpaEdicao() {
  atual_.reset();
  {
    // Without the blocker, checking the box would run the handler wired by ligaCheckBoxAtivo in
    // the middle of the reset; the panel is enabled explicitly afterwards.
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
  }
  habilitaPainel(true, CheckBoxAtivo);
  for (auto* e : {EditControle, EditNome, EditCpfCnpj, EditHost, EditHostEsp, EditSenha}) e->clear();
  // A new branch starts from these connection values; carrega overwrites them with the stored
  // ones.
  EditBancoDados->setText("velumarinto");
  EditPorta->setText("3306");
  EditUsuario->setText("root");
  // Undoes the lock that carrega puts on the key, so that a new branch can be given one.
  EditControle->setEnabled(true);
}

void TF_Filial::mostraNumero(const std::string& d) {
  // The digit count chooses the mask: 11 is a CPF, 14 a CNPJ. Any other length empties the field,
  // so a caller that wants to keep what is shown must check the length first.
  EditCpfCnpj->setText(QString::fromStdString(d.size() == 11   ? lib::MascaraCPF(d)
                                              : d.size() == 14 ? lib::MascaraCNPJ(d)
                                                               : std::string()));
}

bool TF_Filial::carrega(std::int64_t controle) {
  // Resets atual_ too, so after a failed load nothing is taken for the loaded branch.
  limpaEdicao();
  auto f = filiais::LeFilial(conn_, controle);
  if (!f) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  atual_ = f;
  EditControle->setText(QString::number(f->controle));
  EditNome->setText(QString::fromStdString(f->nome));
  mostraNumero(f->cpfCnpj);
  EditHost->setText(QString::fromStdString(f->host));
  EditHostEsp->setText(QString::fromStdString(f->hostEsp));
  EditBancoDados->setText(QString::fromStdString(f->bancoDados));
  EditPorta->setText(QString::number(f->porta));
  EditUsuario->setText(QString::fromStdString(f->usuario));
  EditSenha->setText(QString::fromStdString(f->senha));
  CheckBoxAtivo->setChecked(f->ativo);
  // limpaEdicao left the box checked, and checking it again emits no signal, so the panel is set
  // here for both cases. An inactive branch gets its panel disabled.
  habilitaPainel(f->ativo, CheckBoxAtivo);
  // Comes after habilitaPainel, which may enable the panel's fields; the key of a stored branch
  // must stay locked.
  EditControle->setEnabled(false);
  return true;
}

filiais::Filial TF_Filial::daTela() const {
  filiais::Filial f;
  // A loaded branch keeps its own key whatever the field shows. For a new one, an empty or
  // unreadable text gives 0, which is why Salvar also hands the raw text to the validation.
  f.controle = atual_ ? atual_->controle : EditControle->text().toLongLong();
  f.nome = texto(EditNome);
  f.cpfCnpj = lib::RemoveMascara(texto(EditCpfCnpj));
  f.host = texto(EditHost);
  f.hostEsp = texto(EditHostEsp);
  f.bancoDados = texto(EditBancoDados);
  // An empty port becomes 0 here, so the validation gets the port's text as well.
  f.porta = EditPorta->text().toInt();
  f.usuario = texto(EditUsuario);
  f.senha = texto(EditSenha);
  f.ativo = CheckBoxAtivo->isChecked();
  return f;
}

void TF_Filial::Inserir() {
  if (!permite("Botao Inserir")) return;
  // Salvar and the number check look at this state to tell a new branch from a changed one.
  setEstado("Inserindo");
  limpaEdicao();
  PageControl->setCurrentWidget(PaginaEdits);
  // Typing starts at the host; once the connection is filled in, its test can supply the name and
  // the number.
  EditHost->setFocus();
}

void TF_Filial::Alterar() {
  const std::int64_t c = selecionado();
  if (!permite("Botao Alterar")) return;
  if (!abreRegistro(c, "Alterando", "A", "alterar cadastro de Filial", true, [&] { return podeMexer(c); },
                    [&] { return carrega(c); }))
    return;
  if (ui::confirm("Atenção leia como funciona a Alteração de uma Filial.\n\n- Não existe aviso relevante para esta "
                  "operação.\n\nConfirma a alteração do registro?")) {
    // An inactive branch has its fields disabled, so the focus goes to the checkbox that enables
    // them.
    if (CheckBoxAtivo->isChecked()) EditNome->setFocus();
    else CheckBoxAtivo->setFocus();
    return;
  }
  desisteDaAlteracao(c, "liberar cadastro de Filial");
}

void TF_Filial::Excluir() {
  const std::int64_t c = selecionado();
  if (!permite("Botao Excluir")) return;
  if (!abreRegistro(c, "Excluindo", "E", "excluir cadastro de Filial", false, [&] { return podeMexer(c); },
                    [&] { return carrega(c); }))
    return;
  // The branch is already on the page when the question appears, so the user sees what would be
  // deleted. The answer goes to concluiExclusao either way, since a refusal must also close the
  // opened record.
  const bool confirmado =
      ui::confirm("Atenção leia como funciona a Exclusão de uma Filial.\n\n- Não existe aviso relevante para esta "
                  "operação.\n\nConfirma a exclusão do registro?");
  concluiExclusao(
      c, confirmado, [&] { filiais::ExcluiFilial(conn_, c); },
      "Erro de excessão, não foi possivel excluir o registro em tfilial.", "liberar cadastro de Filial");
}

void TF_Filial::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  if (Estado() == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return;
  }
  const std::int64_t c = selecionado();
  // Viewing asks only that the row exist, where changing and deleting go through podeMexer.
  abreRegistro(c, "Visualizando", nullptr, "visualizar cadastro de Filial", false, [&] { return registroExiste(c); },
               [&] { return carrega(c); });
}

void TF_Filial::EditCpfCnpjExit() {
  // This runs from an event filter, and an exception must not travel through Qt's event loop, so a
  // database error ends here as a message.
  try {
    if (auto r = filiais::ValidaCpfCnpjFilial(conn_, lib::RemoveMascara(texto(EditCpfCnpj)), atual_)) {
      erro(r->mensagem);
      EditCpfCnpj->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("verificar CPF ou CNPJ da Filial", e.what());
  }
}

void TF_Filial::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  // The page is read once, so the values that were validated are the ones that are stored.
  const filiais::Filial f = daTela();
  try {
    // The key text is passed only for a new branch, and the stored branch only for a changed one.
    if (auto r = filiais::ValidaFilial(conn_, f, inserindo ? texto(EditControle) : std::string(),
                                       inserindo ? std::nullopt : atual_, texto(EditPorta))) {
      erro(r->mensagem);
      // The refusal names its field by object name, so the names set in the constructor must match
      // those that ValidaFilial answers. With no match the message is still shown and the focus
      // does not move.
      if (auto* w = findChild<QLineEdit*>(QString::fromStdString(r->campo))) {
        // A refused key is emptied; the other fields keep their text to be corrected.
        if (w == EditControle) w->clear();
        w->setFocus();
      }
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de Filial" : "alterar cadastro de Filial", e.what());
    return;
  }
  try {
    const std::int64_t k = filiais::GravaFilial(conn_, f, inserindo);
    // The key shown is the one GravaFilial answers, which covers a key field that was left empty.
    if (inserindo) EditControle->setText(QString::number(k));
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de Filial" : "alterar cadastro de Filial", e.what());
    return;
  }
  salvo(inserindo, f.controle, "liberar cadastro de Filial");
}

// Passes 0 when no branch was loaded, as when an insertion is cancelled.
void TF_Filial::Cancelar() { cancela(atual_ ? atual_->controle : 0, "liberar cadastro de Filial"); }

void TF_Filial::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  // The password column is not printed.
  for (std::size_t j = 0; j < l->colunas.size(); ++j)
    if (l->colunas[j] == "Senha") {
      // The heading and the cell at the same index must go together, or the later columns would
      // print under the wrong headings. With "Senha" at index 7, item 7 leaves each row. The loop
      // ends there because the indexes have shifted.
      l->colunas.erase(l->colunas.begin() + static_cast<long>(j));
      for (auto& linha : l->linhas) linha.erase(linha.begin() + static_cast<long>(j));
      break;
    }
  l->relatorio = "TF_RFilial";
  l->titulo = "Listagem de Filiais";
  acesso::ImprimeListagem()(*l);
}

void TF_Filial::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_Filial", false);
}

void TF_Filial::BotaoConexaoClick() {
  auto espera = ui::openWait("Estabelecendo comunicação com a filial aguarde...");
  try {
    // The test uses the values on the page, so a branch can be tried before it is saved. What the
    // branch answers replaces the fields, but an empty answer keeps what was typed.
    const auto e = filiais::TestaConexao(daTela());
    if (!e.empresa.empty()) EditNome->setText(QString::fromStdString(e.empresa));
    const std::string d = lib::RemoveMascara(e.cnpj);
    // Other lengths are skipped because mostraNumero would blank the field.
    if (d.size() == 11 || d.size() == 14) mostraNumero(d);
    if (!e.codigoInstalacao.empty()) EditHostEsp->setText(QString::fromStdString(e.codigoInstalacao));
    // Closes the wait window before the message box opens.
    espera.reset();
    ui::showMessage("Conexão efetuada com sucesso.", ui::Icon::Information);
  } catch (const std::exception& e) {
    espera.reset();
    ui::showError("conexão com Filial", e.what());
  }
}

void TF_Filial::Conectarsenafilialselecionada1Click() {
  if (!permite("Menu Conectar-se Filial Selecionada")) return;
  std::optional<filiais::Filial> f;
  {
    auto espera = ui::openWait("Estabelecendo comunicação com a filial aguarde...");
    try {
      // The branch is read again from the table because the grid holds asterisks in place of the
      // password.
      f = filiais::LeFilial(conn_, selecionado());
      if (!f) return;
      // Throws when the branch cannot be reached, so no file is written and the program stays on
      // its present database.
      filiais::TestaConexao(*f);
    } catch (const std::exception& e) {
      espera.reset();
      ui::showError("conexão com Filial", e.what());
      return;
    }
  }
  ui::showMessage("Conexão efetuada com sucesso o sistema sera reiniciado.", ui::Icon::Information);
  try {
    // The restart depends on this file, so a failed write returns before Reinicia is called.
    filiais::GravaVortemp(pasta, *f);
  } catch (const std::exception& e) {
    ui::showError("criar o arquivo Vortemp.ini", e.what());
    return;
  }
  // Calling an empty std::function throws, so a dialog with no restart set just ends here.
  if (Reinicia) Reinicia();
}

void TF_Filial::Desabilitartodasasfiliais1Click() {
  if (!permite("Menu Desabilitar Todas as Filiais")) return;
  if (!ui::confirm("Confirma desabilitar todas as filiais?")) return;
  try {
    filiais::DesabilitaTodas(conn_);
  } catch (const std::exception& e) {
    ui::showError("desabilitar todas as filiais", e.what());
    return;
  }
  // The grid is read again so that the rows show their new state behind the message.
  consultar();
  ui::showMessage("Parabens todas as filiais desabilitadas com sucesso.", ui::Icon::Information);
}

void TF_Filial::ReconstruiroarquivoVorlenini1Click() {
  if (!permite("Menu Reconstruir Arquivo Vorlen.ini")) return;
  if (DBGrid1->rowCount() < 2) {
    erro("Deve existir mais que uma filial cadastrada.");
    return;
  }
  if (!ui::confirm("Confirma reconstruir o arquivo Vorlen.ini?")) return;
  try {
    std::vector<filiais::Filial> lista;
    // Each branch is read again by the key in column 0, since the grid lacks the password. A row
    // deleted in the meantime is skipped.
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
      if (auto f = filiais::LeFilial(conn_, DBGrid1->item(i, 0)->text().toLongLong())) lista.push_back(*f);
    // The whole list is gathered before this call, so a database error while reading leaves
    // Vorlen.ini as it was.
    filiais::ReconstroiVorlenIni(pasta / app::kVorlenIni, lista);
  } catch (const std::exception& e) {
    ui::showError("reconstruir Vorlen.ini a partir do cadastro de filiais", e.what());
    return;
  }
  ui::showMessage("Parabens arquivo Vorlen.ini reconstruido com sucesso.", ui::Icon::Information);
}
