/*
 * Runs the list and edit page of a person registry, with table, titles and options taken from the
 * Cadastro it is given. The list side packs the filter controls into a Filtro and fills the grid;
 * opening a row goes through carrega, which clears the page, reads the record and keeps its stored
 * document, registration and name as the original. Leaving a field checks that field against the
 * original, and Salvar gathers the page into a Pessoa, checks it whole and checks it again while
 * saving. Registries extend this through the virtual extras, the lower panel and excluiRegistro.
 */
#include "registry/staff/FCadastroPessoa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "screens/LimiteColuna.h"
#include "screens/Listagem.h"
#include "access/Logado.h"
#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/ConsultaCadastro.h"
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace equipe {

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
// Trimming makes a field of blanks reach the checks and the save as empty.
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

// A date of zeros becomes an invalid QDate, which QDateEdit::setDate ignores, leaving the date
// already shown.
QDate qdate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date rdate(const QDate& d) { return {d.year(), d.month(), d.day()}; }

}  // namespace

// The configuration is held by reference, so it must outlive the screen. The controls are built
// before ligaSaidas because connecting needs them to exist.
CadastroPessoa::CadastroPessoa(db::Connection& conn, const Cadastro& k, QWidget* parent)
    : TelaPessoa(conn, str(k.titulo), [] {
        QStringList l;
        for (const auto& c : CamposBusca()) l << str(c);
        return l;
      }(), parent),
      k_(k) {
  // Drops the first two characters and puts "F" in front: "TF_Mec" becomes "F_Mec". A form name
  // shorter than two characters would make substr throw.
  setObjectName(str("F" + k.formulario.substr(2)));
  QStringList modos{"Todos Listados", "Aniversariantes"};
  // This mode must stay third, since modoAlterado and modoMetas recognise it by index 2. A
  // registry without goals or schedule never reaches that index.
  if (!k_.metas.empty() || k_.escala) modos << "Analise de Metas";
  montaFiltrosPessoa(modos);
  montaEdicao();
  ligaSaidas();
  defineLimpaFiltroAoTrocarCampo(true);
  // Without the restriction the flag keeps its initial true and Consulta does not filter by user.
  if (k_.restringeAoUsuario)
    FuncaoVisualizarTodosCadastros = VerificaPermissaoSilenciosa(conn_, "Funcao Visualizar todos Cadastros", k_.formulario);
}

// Rearranges the filters for the chosen list mode: 0 is the quick search, 1 the birthdays, 2 the
// goals period. The list is queried once, at the end, when all the filters have their new values.
void CadastroPessoa::modoAlterado() {
  const int modo = ComboBoxMala->currentIndex();
  mostraAniversario(modo == 1);
  GBPeriodo->setVisible(modo == 2);
  {
    // Signals are held so that going back to the first field sets off nothing by itself; the query
    // below covers it.
    const QSignalBlocker b(ComboBoxCampos);
    ComboBoxCampos->setCurrentIndex(0);
  }
  ComboBoxCampos->setEnabled(modo == 0);
  EditCriterioRapido->setVisible(modo == 0);
  LabelRegistros->setVisible(modo == 0);
  const rtl::Date h = hoje();
  // The period starts as the current month so far: on the 17th it runs from the 1st to the 17th.
  if (modo == 2) {
    DataInicial->setDate(qdate(lib::RetornaPrimeiroDiaMes(h)));
    DataFinal->setDate(qdate(h));
  } else if (modo == 0) {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
  }
  consultar();
}

bool CadastroPessoa::modoMetas() const { return ComboBoxMala->currentIndex() == 2; }

// Creates the edit controls, then lays them out in the grid, and connects the active box last.
// Qt's default tab order follows creation, so moving a creation line also moves the field in the
// tab sequence.
void CadastroPessoa::montaEdicao() {
  auto* p = PanelPrincipal;
  grade_ = new QGridLayout(p);
  montaIdentificacao(p, false);
  // The toggled handler is connected at the end of this method, so this first tick runs nothing.
  CheckBoxAtivo->setChecked(true);
  montaEnderecoContato(p, true);
  // A registry whose table keeps a longer district or city (the suppliers, as long as an
  // NF-e's) lets it be typed.
  for (auto [e, coluna] : {std::pair{EditBairro, "Bairro"}, std::pair{EditCidade, "Cidade"}})
    if (auto n = acesso::TamanhoColuna(k_.tabela, coluna)) e->setMaxLength(static_cast<int>(*n));
  EditDataNasc->setCalendarPopup(true);
  RGGenero = combo(p, "RGGenero", {"", "M", "F", "O"});
  // Stays null for a registry without notes, which is why each later use tests it first.
  MemoObs = nullptr;
  if (k_.temObs) {
    MemoObs = new QPlainTextEdit(p);
    MemoObs->setObjectName("MemoObs");
  }
  GBUsuario = new QGroupBox("Nome de Usuario", p);
  GBUsuario->setObjectName("GBUsuario");
  DBUsuario = new QComboBox(GBUsuario);
  DBUsuario->setObjectName("DBUsuario");
  DBUsuario->setContextMenuPolicy(Qt::ActionsContextMenu);
  DesmarcaConta1 = new QAction("Desmarca Usuario", DBUsuario);
  DesmarcaConta1->setObjectName("DesmarcaConta1");
  DBUsuario->addAction(DesmarcaConta1);
  connect(DesmarcaConta1, &QAction::triggered, this, [this] { escolheChave(DBUsuario, -1); });
  (new QVBoxLayout(GBUsuario))->addWidget(DBUsuario);
  GBUsuario->setVisible(k_.temUsuario);

  int linha = 0;
  // A pair takes three grid columns: caption, control and an optional button. Pair 2, for example,
  // fills columns 6, 7 and 8. The row comes from linha by reference, so the caller advances it
  // between rows.
  const auto par = [&](const char* rotulo, QWidget* w, int col, QWidget* extra = nullptr) {
    grade_->addWidget(new QLabel(rotulo, p), linha, col * 3);
    grade_->addWidget(w, linha, col * 3 + 1);
    if (extra) grade_->addWidget(extra, linha, col * 3 + 2);
  };
  grade_->addWidget(CheckBoxAtivo, linha++, 0);
  par("Controle", EditControle, 0);
  par("CPF - CNPJ", EditCpfCnpj, 1, SBCpfCnpj);
  par("RG - Insc. Est.", EditRgInscEst, 2);
  ++linha;
  par("Nome - Razão Social", EditNome, 0);
  par("Apelido - Nome Fantasia", EditNomeFantasia, 1);
  par("Data Nascimento", EditDataNasc, 2);
  ++linha;
  par("CEP", EditCep, 0, SBCep);
  par("Endereço", EditEndereco, 1);
  par("Numero", EditNumero, 2);
  ++linha;
  par("Compl.", EditCompl, 0);
  par("Bairro", EditBairro, 1);
  par("Cidade", EditCidade, 2);
  ++linha;
  par("UF", EditEstado, 0);
  par("Codigo Municipio", EditCodMunicipio, 1);
  par("Genero - Sexo", RGGenero, 2);
  ++linha;
  par("E-mail", EditEmail, 0);
  par("E-mail 2", EditEmail2, 1);
  par("Site", EditSite, 2);
  ++linha;
  par("Telefone", EditTelefone, 0);
  par("Telefone 2", EditTelefone2, 1);
  par("ID Radio", EditIDRadio, 2);
  ++linha;
  par("Celular", EditCelular, 0);
  par("Celular 2", EditCelular2, 1);
  ++linha;
  // The user box covers columns 0 to 2 and the notes columns 3 to 8, together the full width of
  // three pairs.
  grade_->addWidget(GBUsuario, linha, 0, 1, 3);
  if (MemoObs) grade_->addWidget(MemoObs, linha, 3, 1, 6);
  // First free row for a registry's extra fields: the user box sits in row 9, so this is 10.
  proximaLinha_ = ++linha;

  ListViewItems = new QTreeWidget(PaginaEdits);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setSortingEnabled(false);
  // A screen that lists no documents gives the list no columns: its one column is blank,
  // not numbered.
  ListViewItems->setHeaderLabels({QString()});
  // The page's layout has to be a QHBoxLayout, or the cast gives null. Turning it vertical puts
  // the list below the edit panel.
  qobject_cast<QHBoxLayout*>(PaginaEdits->layout())->setDirection(QBoxLayout::TopToBottom);
  PaginaEdits->layout()->addWidget(ListViewItems);

  // Unticking locks the page and ticking opens it again. The order matters: the panel is switched
  // as a whole first, then the exceptions are put back.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this](bool marcado) {
    habilitaPainel(marcado, CheckBoxAtivo);
    // The box itself must stay usable, otherwise an unticked record could not be ticked again.
    habilita(CheckBoxAtivo, true);
    // The key of a stored record never changes.
    if (!inserindo()) EditControle->setEnabled(false);
    habilitaExtras(marcado);
  });
}

void CadastroPessoa::mostraRecusa(const Recusa& r) { recusaCampo(r.mensagem, r.campo, r.limpa); }

// While inserting there is no stored record, so an empty original is given and what carrega kept
// from an earlier one is not used.
Original CadastroPessoa::original() const { return inserindo() ? Original{} : originalCarregado_; }

// Connects the check made on leaving each field. The state test keeps the checks quiet while a
// record is only being viewed or the list is showing.
void CadastroPessoa::ligaSaidas() {
  const auto saida = [this](QLineEdit* e, auto acao) {
    connect(e, &QLineEdit::editingFinished, this, [this, acao] {
      if (Estado() == "Inserindo" || Estado() == "Alterando") acao();
    });
  };
  saida(EditControle, [this] {
    // A stored record's key is locked, so the key is checked during insertion alone, and an empty
    // one is let through here.
    if (!inserindo() || EditControle->text().isEmpty()) return;
    if (auto r = ChecaControle(conn_, k_, txt(EditControle))) mostraRecusa(*r);
  });
  saida(EditCpfCnpj, [this] { documentoSaiu(); });
  saida(EditRgInscEst, [this] {
    if (auto r = ChecaRg(conn_, k_, txt(EditRgInscEst), inserindo(), original())) mostraRecusa(*r);
  });
  saida(EditNome, [this] {
    if (auto r = ChecaNome(conn_, k_, txt(EditNome), inserindo(), original())) mostraRecusa(*r);
  });
  connect(SBCpfCnpj, &QPushButton::clicked, this, [this] { consultaDocumento(); });
  ligaSaidasPessoa();
}

// A refused number is reported and left without the mask step.
void CadastroPessoa::documentoSaiu() {
  if (auto r = ChecaDocumento(conn_, k_, txt(EditCpfCnpj), inserindo(), original())) {
    mostraRecusa(*r);
    return;
  }
  // The lookups run by the button beside the edit only: leaving it masks the number.
  mascaraDocumento();
}

// Chooses the lookup by the count of characters left without the mask: 11 is a CPF, 14 a CNPJ, and
// with any other length the button does nothing.
void CadastroPessoa::consultaDocumento() {
  const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
  auto* s = lib::ServicoConsultaCadastro();
  // The lookup screens of the registers write into this screen by its name.
  const auto abreTela = [this](const char* tela) {
    // The screen is created by name and may come back null. Both registers' screens are prefilled
    // through an edit called EditCNPJ, and one that is not a dialog is not executed.
    auto* w = ui::createScreen(tela, this);
    if (!w) return;
    if (auto* e = w->findChild<QLineEdit*>("EditCNPJ")) e->setText(EditCpfCnpj->text());
    if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->exec();
  };
  if (d.size() == 11) {
    // The masked number goes into the edit first, because abreTela copies the edit's text into the
    // lookup screen.
    EditCpfCnpj->setText(str(lib::MascaraCPF(d)));
    abreTela("TF_ConsultaCPF");
    return;
  }
  if (d.size() != 14) return;
  EditCpfCnpj->setText(str(lib::MascaraCNPJ(d)));
  // A registry set to use the screen counts as "1" without reading the configuration. "2" asks the
  // service directly and needs one to be present; with another value, or no service, nothing more
  // happens.
  const std::string mecanismo = k_.cnpjPorTela ? "1" : lib::RetornaConfiguracao(conn_, "ConsultaCNPJMecanismo");
  if (mecanismo == "1" || k_.cnpjPorTela) {
    abreTela("TF_ConsultaCNPJ");
    return;
  }
  if (s && mecanismo == "2") consultaEmpresa(*s, d);
}

// Showing the screen returns it to the list page in the browsing state. modoAlterado then sets up
// the filters and runs the query.
void CadastroPessoa::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  modoAlterado();
  EditCriterioRapido->setFocus();
}

// Copies all the filter controls whatever the mode; f.modo travels with them so that Lista can
// tell which ones apply.
void CadastroPessoa::Consulta() {
  Filtro f;
  f.modo = ComboBoxMala->currentIndex();
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  // Takes the first character of the choice. An empty text gives the null character, since
  // indexing a std::string at its size is allowed.
  f.genero = RGGeneroCons->currentText().toStdString()[0];
  f.pessoa = RGTipoPessoa->currentText().toStdString()[0];
  f.diaI = ComboBoxDiaI->currentText().toInt();
  f.mesI = ComboBoxMesI->currentText().toInt();
  f.diaF = ComboBoxDiaF->currentText().toInt();
  f.mesF = ComboBoxMesF->currentText().toInt();
  f.inicio = rdate(DataInicial->date());
  f.fim = rdate(DataFinal->date());
  // Limits the list to the logged user when the registry asks for it and the role lacks the right
  // to see all records.
  if (k_.restringeAoUsuario && !FuncaoVisualizarTodosCadastros) f.somenteUsuario = UsuarioLogado;
  const auto r = Lista(conn_, k_, f);
  // The loop below pairs grid row i with result row i, so it has to run straight after the fill,
  // before anything could reorder the grid.
  preencheGradePessoa(r);
  // The tied user kept with the row for the user list.
  if (k_.temUsuario)
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
      DBGrid1->item(i, 0)->setData(Qt::UserRole, static_cast<int>(r[i]["Usuario"].asInt()));
}

// Selects the item holding the key. A key that is not in the list leaves nothing selected and is
// kept in the "chave" property: with key 7 missing, the index is -1 and chaveEscolhida still
// returns 7, so a save does not lose the value.
void CadastroPessoa::escolheChave(QComboBox* c, int chave) {
  const int i = c->findData(chave);
  c->setCurrentIndex(i);
  if (i < 0) c->setProperty("chave", chave);
  else c->setProperty("chave", QVariant());
}

// A selected item wins over the kept key, so choosing from the list after loading replaces it.
// With neither, the answer is -1.
int CadastroPessoa::chaveEscolhida(const QComboBox* c) {
  if (c->currentIndex() >= 0) return c->currentData().toInt();
  const QVariant guardada = c->property("chave");
  return guardada.isValid() ? guardada.toInt() : -1;
}

// Adding items to an empty combo box selects the first one, so the choice is cleared afterwards;
// otherwise a user nobody picked would be saved.
void CadastroPessoa::recarregaUsuarios(int proprio) {
  DBUsuario->clear();
  for (const auto& l : UsuariosLivres(conn_, k_, proprio))
    DBUsuario->addItem(str(l["Nome"].asString()), static_cast<int>(l["Controle"].asInt()));
  escolheChave(DBUsuario, -1);
}

void CadastroPessoa::limpaEdicao() {
  // The user of the grid's row stays offered unless a new record is being inserted.
  int proprio = 0;
  // Column 0 carries the row's user key, stored there by Consulta. It stays 0 when inserting or
  // when no row is current.
  if (!inserindo() && DBGrid1->currentRow() >= 0 && DBGrid1->item(DBGrid1->currentRow(), 0))
    proprio = DBGrid1->item(DBGrid1->currentRow(), 0)->data(Qt::UserRole).toInt();
  // A failure to read the users is reported here and the rest of the page is still cleared.
  try {
    if (k_.temUsuario) recarregaUsuarios(proprio);
  } catch (const std::exception& e) {
    ui::showError("consultar usuarios", e.what());
  }
  limpaCamposPessoa();
  // If the previous record was inactive, this change emits toggled and the handler enables the
  // panel again. An already ticked box emits nothing.
  CheckBoxAtivo->setChecked(true);
  RGGenero->setCurrentIndex(0);
  if (MemoObs) MemoObs->clear();
  ListViewItems->clear();
  limpaExtras();
}

// Fills the page from the stored record and returns false when it no longer exists. The page is
// cleared first, so a failed load does not leave the previous record's fields showing.
bool CadastroPessoa::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto lido = LePessoa(conn_, k_, controle);
  if (!lido) {
    // The row went away after the list was read: said, and back to the list.
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  const auto& p = *lido;
  // Keeps the values as stored, without masks, for the later checks to compare with.
  originalCarregado_ = {p.cpfCnpj, p.rgInscEst, p.nome};
  EditControle->setText(str(p.controle));
  EditControle->setEnabled(false);
  // The length picks the mask, 11 for CPF and 14 for CNPJ; a stored value of another length is
  // shown as empty.
  EditCpfCnpj->setText(str(p.cpfCnpj.size() == 11   ? lib::MascaraCPF(p.cpfCnpj)
                           : p.cpfCnpj.size() == 14 ? lib::MascaraCNPJ(p.cpfCnpj)
                                                    : std::string()));
  EditRgInscEst->setText(str(p.rgInscEst));
  EditNome->setText(str(p.nome));
  EditNomeFantasia->setText(str(p.nomeFantasia));
  EditDataNasc->setDate(qdate(p.nascimento));
  EditCep->setText(p.cep.size() == 8 ? str(lib::MascaraCEP(p.cep)) : QString());
  EditEndereco->setText(str(p.endereco));
  EditNumero->setText(str(p.numero));
  EditCompl->setText(str(p.complemento));
  EditBairro->setText(str(p.bairro));
  EditCidade->setText(str(p.cidade));
  EditEstado->setText(str(p.estado));
  EditCodMunicipio->setText(str(p.codigoMunicipio));
  EditEmail->setText(str(p.email));
  EditEmail2->setText(str(p.email2));
  EditSite->setText(str(p.site));
  EditTelefone->setText(str(lib::MascaraTelefone(p.telefone)));
  EditTelefone2->setText(str(lib::MascaraTelefone(p.telefone2)));
  EditCelular->setText(str(lib::MascaraCelular(p.celular)));
  EditCelular2->setText(str(lib::MascaraCelular(p.celular2)));
  EditIDRadio->setText(str(p.idRadio));
  // A value outside the list, or an empty one, selects the blank first item.
  const int g = RGGenero->findText(str(p.sexo));
  RGGenero->setCurrentIndex(p.sexo.empty() || g < 0 ? 0 : g);
  if (MemoObs) MemoObs->setPlainText(str(p.obs));
  // Also done for a registry without users: its list is empty, so the key goes to the property and
  // returns unchanged in doFormulario.
  escolheChave(DBUsuario, p.usuario);
  carregaExtras(p);
  // Comes after the fields and extras are filled, so that the locking of an inactive record is the
  // last word. limpaEdicao left the box ticked, so an inactive record changes it here.
  CheckBoxAtivo->setChecked(p.ativo);
  if (!p.ativo) {
    habilitaPainel(false, CheckBoxAtivo);
    habilitaExtras(false);
  }
  // The key edit is already filled by now, which a lower panel relies on if it calls
  // controleEditado.
  preencheInferior();
  return true;
}

// An empty or non-numeric key gives 0.
std::int64_t CadastroPessoa::controleEditado() const { return EditControle->text().toLongLong(); }

// Reads the page as it stands: document, postal code and phones keep the masks shown in their
// edits.
Pessoa CadastroPessoa::doFormulario() const {
  Pessoa p;
  p.controle = txt(EditControle);
  p.cpfCnpj = txt(EditCpfCnpj);
  p.rgInscEst = txt(EditRgInscEst);
  p.nome = txt(EditNome);
  p.nomeFantasia = txt(EditNomeFantasia);
  p.sexo = RGGenero->currentText().toStdString();
  p.nascimento = rdate(EditDataNasc->date());
  p.cep = txt(EditCep);
  p.endereco = txt(EditEndereco);
  p.numero = txt(EditNumero);
  // Unlike the other line edits, the complement is taken without trimming.
  p.complemento = EditCompl->text().toStdString();
  p.bairro = txt(EditBairro);
  p.cidade = txt(EditCidade);
  p.estado = txt(EditEstado);
  p.codigoMunicipio = txt(EditCodMunicipio);
  p.email = txt(EditEmail);
  p.email2 = txt(EditEmail2);
  p.site = txt(EditSite);
  p.telefone = txt(EditTelefone);
  p.telefone2 = txt(EditTelefone2);
  p.celular = txt(EditCelular);
  p.celular2 = txt(EditCelular2);
  p.idRadio = txt(EditIDRadio);
  if (MemoObs) p.obs = MemoObs->toPlainText().toStdString();
  p.ativo = CheckBoxAtivo->isChecked();
  p.usuario = chaveEscolhida(DBUsuario);
  // Runs last, so a registry can add to or replace what was gathered above.
  extrasDoFormulario(p);
  return p;
}

void CadastroPessoa::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de " + k_.entidade, [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  // An inactive record opens with its panel disabled; ticking the active box runs the toggled
  // handler, which opens the fields.
  if (!CheckBoxAtivo->isChecked()) {
    habilitaPainel(false, CheckBoxAtivo);
    habilitaExtras(false);
  }
  confirmaAlteracao(*c, k_.perguntaAlteracao, EditNome, CheckBoxAtivo, "liberar cadastro de " + k_.entidade);
}

// Goes from permission to selection, use check, opening, question and deletion, and stops at the
// first step that fails.
void CadastroPessoa::Excluir() {
  if (!permite("Botao Excluir")) return;
  const std::int64_t c = selecionado();
  if (c <= 0) return;
  try {
    // Asked before the record is opened, so a refusal leaves the user on the list with nothing to
    // undo.
    if (EmUso(conn_, k_, c)) {
      ui::showMessage(k_.recusaExclusao, ui::Icon::Exclamation);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError("excluir o " + k_.entidade, e.what());
    return;
  }
  if (!abreRegistro(c, "Excluindo", "E", "excluir o " + k_.entidade, false, [&] { return podeMexer(c); },
                    [&] { return carrega(c); }))
    return;
  // The answer is passed on even when it is no, so both outcomes end the opened record through the
  // same call.
  const bool confirmado = ui::confirm("Confirma a exclusão do registro?");
  concluiExclusao(
      c, confirmado, [&] { excluiRegistro(c); },
      ("Erro de excessão, não foi possivel excluir o registro em " + k_.tabela + ".").c_str(),
      "liberar cadastro de " + k_.entidade);
}

// Called through the lambda in Excluir, so a registry's override takes effect there.
void CadastroPessoa::excluiRegistro(std::int64_t controle) { ExcluiPessoa(conn_, k_, controle); }

// Works as a switch: pressed again while viewing, it goes back to the list.
void CadastroPessoa::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  if (Estado() == "Visualizando") {
    voltaLista(false);
    return;
  }
  const std::int64_t c = selecionado();
  abreRegistro(c, "Visualizando", nullptr, "visualizar cadastro de " + k_.entidade, false,
               [&] { return registroExiste(c); }, [&] { return carrega(c); });
}

void CadastroPessoa::Cancelar() { cancela(EmEdicao(), "liberar cadastro de " + k_.entidade); }

// Does nothing outside inserting and altering. The page is read once, so the first check, the
// check under the lock and the write all work on the same values.
void CadastroPessoa::Salvar() {
  const bool ins = inserindo();
  if (!ins && Estado() != "Alterando") return;
  const Pessoa p = doFormulario();
  const std::string operacao = (ins ? "inserir cadastro de " : "atualizar cadastro de ") + k_.entidade;
  try {
    if (auto r = ChecaPessoa(conn_, k_, p, ins, original())) {
      mostraRecusa(*r);
      return;
    }
    // Checked again under the save lock: another workstation may have saved meanwhile.
    std::optional<Recusa> recusa;
    // An insertion passes 0 as the record key, while an alteration passes the key being edited
    // rather than the text of the edit.
    const auto controle = SalvaPessoa(conn_, k_, p, ins, ins ? 0 : EmEdicao(), original(), recusa);
    // An empty result means nothing was saved. The reason, if there is one, comes in recusa, and
    // salvo is skipped, so the typed values stay on the page.
    if (!controle) {
      if (recusa) mostraRecusa(*recusa);
      return;
    }
    // Shows the key the save returned, which on insertion may differ from what the edit held.
    EditControle->setText(QString::number(*controle));
    salvo(ins, *controle, "liberar cadastro de " + k_.entidade);
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
  }
}

void CadastroPessoa::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = k_.relatorio;
  l->titulo = k_.tituloLista;
  // The report shows the phones as stored.
  for (auto& linha : l->linhas)
    for (int col : {5, 6, 7, 8}) linha[col] = lib::RemoveMascara(linha[col]);
  // The captions follow the order of the cells. Positions 5 to 8, counted from 0, are the phones
  // and mobiles unmasked above, so moving a column here means changing that list too.
  l->colunas = {"Controle",        "Nome - Razão Social", "Apelido - N. Fantasia", "CPF - CNPJ", "RG - Insc. Est.",
                "Telefone",        "Telefone 2",          "Celular",               "Celular 2",  "Data Cadastro"};
  acesso::ImprimeListagem()(*l);
}

void CadastroPessoa::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta(k_.formulario, true);
}

}  // namespace equipe
