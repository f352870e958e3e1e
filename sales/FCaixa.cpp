/*
 * Drives the cash book screen: a filtered, coloured grid of entries and an edit page for adding,
 * changing, viewing and deleting one. Filtro gathers the filter widgets and SqlLancamentosCaixa
 * turns them into the query, for the grid and for the printed listing alike. The accounts must be
 * loaded before a record, because its account is selected by looking up the key in that list.
 * Salvar checks the fields, passes a LancamentoCaixa to GravaLancamentoCaixa and ends in salvo.
 * Reopening and reprinting work on whole cycles, not on single entries.
 */
#include "sales/FCaixa.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/RotinasVenda.h"
#include "lib/text_helpers.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/CicloCaixa.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
// Change, delete, cancel and save all pass this same text, so it is kept in one place.
const char* kLiberar = "liberar lancamento de caixa";
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
// NULL gives an empty cell, while a stored zero is still formatted with two decimals.
std::string valor(const db::Field& f) { return f.isNull() ? std::string() : f.asDecimal().display(2); }

// Grid columns: titles and the list query's fields; column 0 is the key, kept hidden.
const std::vector<std::string> kTitulos{"Controle", "Conta", "Doc.", "Numero", "Data",     "Hora",      "Ciclo",
                                        "Status",   "Credito", "Debito", "Doc.", "Num.Origem", "Observação"};
// Must match kTitulos position by position, and Coluna holds positions in both. Moving a column
// means changing all three together.
const std::vector<std::string> kCampos{"Controle", "Nome",    "Documento", "Numero",    "Data",     "Hora",     "Ciclo",
                                       "Status",   "Credito", "Debito",    "DocOrigem", "NumOrigem", "Historico"};
// Zero-based positions, used both to index kCampos and to address grid cells.
enum Coluna { kCiclo = 6, kStatus = 7, kCredito = 8, kDebito = 9 };

}  // namespace

// Object names set here are part of the logic: showEvent finds the status box and the period label
// by name, and Salvar finds the field to focus by the name that comes with a refusal.
TF_Caixa::TF_Caixa(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Lancamento de Caixa",
                     {"Todos Pesquisáveis", "Conta", "Numero", "Numero Origem", "Observação"}, parent) {
  setObjectName("F_Caixa");
  defineLimpaFiltroAoTrocarCampo(true);

  // List page: status, period and day under the quick search.
  auto* status = new QGroupBox("Status", PanelFiltroRapido);
  status->setObjectName("RGStatus");
  RGStatusA = new QRadioButton("A", status);
  RGStatusF = new QRadioButton("F", status);
  RGStatusT = new QRadioButton("T", status);
  RGStatusA->setToolTip("Somente lançamentos de ciclos do caixa abertos");
  RGStatusF->setToolTip("Somente lançamentos de ciclos do caixa fechados");
  RGStatusT->setToolTip("Todos os lançamentos");
  auto* sl = new QHBoxLayout(status);
  for (auto* b : {RGStatusA, RGStatusF, RGStatusT}) sl->addWidget(b);
  RGStatusA->setChecked(true);
  ComboBoxPeriodo = new QComboBox(PanelFiltroRapido);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  // The position is the value: Filtro passes the index on as it is, and other methods test for 0
  // (from a day of the month) and 1 (between dates). New choices belong at the end.
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = acesso::EditLimitado(PanelFiltroRapido, "EditDia", 2, "[0-9]*");
  EditDia->setText("1");
  EditDia->setMaximumWidth(EditDia->fontMetrics().averageCharWidth() * 6);
  auto* periodo = new QLabel("Periodo:", PanelFiltroRapido);
  periodo->setObjectName("LabelPeriodo");
  // The status and period choices stand in a row of their own under the search, so the
  // list page fits the width of the shop's screen.
  auto* filtroCaixa = new QWidget(PaginaGrid);
  filtroCaixa->setObjectName("PanelFiltroCaixa");
  // GBPeriodo already sits in the quick search layout, so it is taken out before the new row
  // receives it. Adding the widgets to the row's layout also makes filtroCaixa their parent.
  PanelFiltroRapido->layout()->removeWidget(GBPeriodo);
  auto* fl = new QHBoxLayout(filtroCaixa);
  fl->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{status, periodo, ComboBoxPeriodo, EditDia, GBPeriodo})
    fl->addWidget(w);
  fl->addStretch(1);
  // Index 1 puts the row directly after the page's first item.
  if (auto* g = qobject_cast<QVBoxLayout*>(PaginaGrid->layout())) g->insertWidget(1, filtroCaixa);

  // Edit page.
  DBLookupComboBoxConta = new QComboBox(PanelPrincipal);
  DBLookupComboBoxConta->setObjectName("DBLookupComboBoxConta");
  DBLookupComboBoxConta->setMaxVisibleItems(10);
  ComboBoxDocumento = new QComboBox(PanelPrincipal);
  ComboBoxDocumento->setObjectName("ComboBoxDocumento");
  ComboBoxDocumento->addItem("CX");
  EditNumero = acesso::EditLimitado(PanelPrincipal, "EditNumero", 6, "[0-9]*");
  DateTimePickerData = new QDateEdit(PanelPrincipal);
  DateTimePickerData->setObjectName("DateTimePickerData");
  DateTimePickerData->setDisplayFormat("dd/MM/yyyy");
  DateTimePickerData->setCalendarPopup(true);
  // The pattern has digits and a comma only, so it offers no minus sign; the user enters an amount
  // without a side.
  EditValor = acesso::EditLimitado(PanelPrincipal, "EditValor", 10, "[0-9,]*");
  EditValor->setAlignment(Qt::AlignRight);
  ComboBoxDocOrigem = new QComboBox(PanelPrincipal);
  ComboBoxDocOrigem->setObjectName("ComboBoxDocOrigem");
  // carrega selects by this text, so a stored origin that is not listed shows as no selection. CXA
  // is the one entry with its own handling here: its number is generated instead of typed.
  ComboBoxDocOrigem->addItems({"NC", "BC", "CR", "CP", "CPT", "COM", "CXA", "VL"});
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");
  EditHistorico = acesso::EditMaiusculo(PanelPrincipal, "EditHistorico", 255);
  auto* f = new QFormLayout(PanelPrincipal);
  f->addRow("Conta", DBLookupComboBoxConta);
  f->addRow("Documento", ComboBoxDocumento);
  f->addRow("Número", EditNumero);
  f->addRow("Data", DateTimePickerData);
  f->addRow("Valor", EditValor);
  f->addRow("Doc. Origem", ComboBoxDocOrigem);
  f->addRow("Núm. Origem", EditNumOrigem);
  f->addRow("Observação", EditHistorico);
  defineGruposDireito({{"Funcao Alt. Data", {DateTimePickerData}}});

  // Menus.
  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  // Inserted before Outros, so Cadastros stands ahead of it in the menu bar.
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  CadastroConta = cadastros->addAction("Cadastro de Conta");
  CadastroConta->setObjectName("CadastrodeFornecedor1");
  ReabrirCaixaAnterior = Outros->addAction("Reabrir movimento do caixa anterior");
  ReabrirCaixaAnterior->setObjectName("Reabrirmovimentodocaixaanterior1");
  ReimprimirFechamento = Outros->addAction("Reimprimir fechamento do caixa pelo ciclo");
  ReimprimirFechamento->setObjectName("Imprimirrelatoriofechamentodecaixa1");

  // The activated signal fires only when the user picks an item. showEvent can therefore set the
  // period, and carrega the origin, from code without starting the handlers connected here.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
  // Setting a button from code does not emit clicked. One choice also gives one refresh, where
  // toggled would fire both for the button losing the mark and for the one gaining it.
  for (auto* b : {RGStatusA, RGStatusF, RGStatusT})
    connect(b, &QRadioButton::clicked, this, [this] {
      voltaLista(true);
    });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });
  connect(ComboBoxDocOrigem, &QComboBox::activated, this, [this] { saiDaOrigem(); });
  // An empty number stays empty instead of being filled with zeros, so leaving the field untouched
  // does not invent a number.
  for (auto* e : {EditNumero, EditNumOrigem})
    connect(e, &QLineEdit::editingFinished, this, [e] {
      if (!e->text().isEmpty()) e->setText(str(lib::CompletaZeros6(e->text().toStdString())));
    });
  connect(EditValor, &QLineEdit::editingFinished, this, [this] { saiDoValor(); });
  connect(CadastroConta, &QAction::triggered, this, [this] {
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_CaixaConta")) return;
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_CaixaConta", this))) acesso::ExecutaTela(w);
    // The account list may have changed in the other screen. abreContas clears the selection, so
    // the key is remembered and looked up again; an account no longer listed leaves nothing
    // selected.
    if (Estado() == "Inserindo" || Estado() == "Alterando") {
      const auto atual = DBLookupComboBoxConta->currentData();
      abreContas();
      DBLookupComboBoxConta->setCurrentIndex(DBLookupComboBoxConta->findData(atual));
    }
  });
  connect(ReabrirCaixaAnterior, &QAction::triggered, this, [this] { Reabre(); });
  connect(ReimprimirFechamento, &QAction::triggered, this, [this] { Reimprime(); });

  // The setting only affects a row colour, so a failed read leaves the member as it was and the
  // screen still opens.
  try {
    pintaAvulsa_ = lib::RetornaConfiguracao(conn_, "PintaCaixaAvulsa") == "SIM";
  } catch (const std::exception&) {
  }
}

// Takes a snapshot of the filter widgets. The day and both dates are filled in whatever the period
// is, and periodo tells which of them count. With neither F nor T checked the status is 'A'.
vendas::FiltroCaixa TF_Caixa::Filtro() const {
  vendas::FiltroCaixa f;
  f.status = RGStatusF->isChecked() ? 'F' : RGStatusT->isChecked() ? 'T' : 'A';
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toStdString();
  f.inicio = deQDate(DataInicial->date());
  f.fim = deQDate(DataFinal->date());
  return f;
}

// Each show event sends the screen back to the list with the default period, so a period chosen
// earlier is not kept. The period is set before consultar, so the first query already uses it.
void TF_Caixa::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  EditCriterioRapido->setFocus();
  std::string diaCorrente;
  try {
    // A failed read leaves the text empty, which leads to the month branch below.
    diaCorrente = lib::RetornaConfiguracao(conn_, "CaixaPeriodoPadraoDiaCorrente");
  } catch (const std::exception&) {
  }
  if (diaCorrente == "SIM") {
    ComboBoxPeriodo->setCurrentIndex(1);
    DataInicial->setDate(qdata(hoje()));
    DataFinal->setDate(qdata(hoje()));
  } else {
    ComboBoxPeriodo->setCurrentIndex(0);
    EditDia->setText("1");
  }
  consultar();
  // Without the right, the user stays on the default period set above, since the widgets that
  // could change it are disabled. The silent check is used because nobody has asked for anything
  // yet when the screen opens.
  const bool periodo = VerificaPermissaoSilenciosa(conn_, "Funcao Cons. Periodo", "TF_Caixa");
  for (QWidget* w : std::initializer_list<QWidget*>{findChild<QLabel*>("LabelPeriodo"), ComboBoxPeriodo, EditDia,
                                                    GBPeriodo, DataInicial, DataFinal})
    if (w) w->setEnabled(periodo);
  // The same idea for the status: without the right, the marked status stays in force.
  const bool status = VerificaPermissaoSilenciosa(conn_, "Funcao Cons. Status", "TF_Caixa");
  if (auto* g = findChild<QGroupBox*>("RGStatus")) g->setEnabled(status);
}

// Choosing a period resets its own values before the list is refreshed. Between dates starts with
// the last 30 days: on 31 March the range is 1 March to 31 March. The third choice has nothing to
// reset.
void TF_Caixa::periodoEscolhido() {
  if (ComboBoxPeriodo->currentIndex() == 0) EditDia->setText("1");
  if (ComboBoxPeriodo->currentIndex() == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-30)));
    DataFinal->setDate(qdata(hoje()));
  }
  voltaLista(true);
}

// Shows only the inputs that belong to the chosen period, runs the query and fills the grid.
// Amounts and colours are applied by row index, so grid row i must still be result row i when they
// run.
void TF_Caixa::Consulta() {
  EditDia->setVisible(ComboBoxPeriodo->currentIndex() == 0);
  GBPeriodo->setVisible(ComboBoxPeriodo->currentIndex() == 1);
  const auto q = vendas::SqlLancamentosCaixa(Filtro(), hoje());
  const auto r = conn_.query(q.sql, q.params);
  preencheGrade(r, kTitulos, kCampos);
  DBGrid1->setColumnHidden(0, true);
  // The amount cells are rewritten through valor, which gives two decimals and leaves NULL blank,
  // and are aligned right.
  for (int i = 0; i < static_cast<int>(r.size()); ++i)
    for (int j : {kCredito, kDebito}) {
      DBGrid1->item(i, j)->setText(str(valor(r[i][kCampos[j]])));
      DBGrid1->item(i, j)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  pintaLinhas(r);
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
  // Comes after the grid is filled, because it looks at the row count.
  trataBotoesProprios();
}

// The order of the tests decides the colour. With the setting on, a CXA origin is blue whatever
// its amounts; otherwise a positive credit is green and a positive debit yellow. A row that meets
// none of them keeps the grid's own background.
void TF_Caixa::pintaLinhas(const db::Result& r) {
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    QColor cor;
    if (pintaAvulsa_ && r[i]["DocOrigem"].asString() == "CXA") cor = QColor(0, 191, 255);
    else if (r[i]["Credito"].asDecimal().isPositive()) cor = QColor(192, 220, 192);
    else if (r[i]["Debito"].asDecimal().isPositive()) cor = QColor(255, 255, 153);
    if (!cor.isValid()) continue;
    for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(cor);
  }
}

// Reopening the previous cycle is in this menu too, so an empty grid disables it along with the
// reprint while browsing.
void TF_Caixa::trataBotoesProprios() {
  const bool linhas = DBGrid1->rowCount() > 0;
  Outros->setEnabled((Estado() == "Navegando" && linhas) || Estado() == "Visualizando");
}

// An account is offered while its Ativo column is NULL. The key is stored as qlonglong, the type
// carrega uses for its lookup, so that the two values compare equal. Database errors pass to the
// caller.
void TF_Caixa::abreContas() {
  DBLookupComboBoxConta->clear();
  const auto r = conn_.query("SELECT Controle, Nome FROM tcaixaconta WHERE Ativo IS NULL ORDER BY Nome");
  for (const auto& l : r)
    DBLookupComboBoxConta->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  // Qt selects the first item added to an empty combo box; this undoes it, so an account is never
  // preselected.
  DBLookupComboBoxConta->setCurrentIndex(-1);
}

// Brings the edit page to its blank state, for a new entry as well as before a record is loaded.
void TF_Caixa::limpaEdicao() {
  DBLookupComboBoxConta->setCurrentIndex(-1);
  DBLookupComboBoxConta->setEnabled(true);
  ComboBoxDocumento->setCurrentIndex(0);
  EditNumero->clear();
  DateTimePickerData->setDate(qdata(hoje()));
  EditValor->setText("0,00");
  ComboBoxDocOrigem->setCurrentIndex(-1);
  EditNumOrigem->clear();
  EditNumOrigem->setEnabled(true);
  EditHistorico->clear();
  // The document and number fields are disabled after the rights are applied, so they end up
  // locked whatever aplicaDireitos did.
  aplicaDireitos();
  ComboBoxDocumento->setEnabled(false);
  EditNumero->setEnabled(false);
}

// Needs abreContas to have run, or the account lookup finds nothing. The page is cleared first, so
// a missing record leaves blank fields instead of the previous entry's, and false tells the caller
// to stop.
bool TF_Caixa::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcaixa WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    aviso("O Registro que você selecionou não existe no banco de dados.");
    return false;
  }
  const auto& l = r[0];
  DBLookupComboBoxConta->setCurrentIndex(
      l["Conta"].isNull() ? -1 : DBLookupComboBoxConta->findData(QVariant::fromValue<qlonglong>(l["Conta"].asInt())));
  EditNumero->setText(str(l["Numero"].asString()));
  ComboBoxDocOrigem->setCurrentIndex(ComboBoxDocOrigem->findText(str(l["DocOrigem"].asString())));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  if (!l["Data"].isNull()) DateTimePickerData->setDate(qdata(l["Data"].asDate()));
  // The table keeps the amount in either Credito or Debito, and the page has one field for both. A
  // positive credit is shown first, then a positive debit: with credit 0 and debit 35.50 the field
  // shows the 35.50. The side itself is not shown on the edit page.
  const auto credito = l["Credito"].asDecimal(), debito = l["Debito"].asDecimal();
  EditValor->setText(str(credito.isPositive() ? credito.display(2) : debito.isPositive() ? debito.display(2) : "0,00"));
  EditHistorico->setText(str(l["Historico"].asString()));
  return true;
}

// True means the entry may not be touched and the user has already been told why. Change and
// delete ask this first; viewing does not.
bool TF_Caixa::fixo(std::int64_t controle) {
  const std::string motivo = vendas::MotivoLancamentoFixo(conn_, controle);
  if (motivo.empty()) return false;
  aviso(motivo);
  return true;
}

// Applies only while inserting, so picking another origin on an existing entry does not clear or
// renumber it here.
void TF_Caixa::saiDaOrigem() {
  if (Estado() != "Inserindo") return;
  if (ComboBoxDocOrigem->currentText() == "CXA") {
    // A six-character number already in the field is kept, so picking CXA again does not draw
    // another one. Any other length is replaced.
    if (EditNumOrigem->text().size() != 6) {
      const std::string n = lib::RetornaNumeroSequencial(conn_, "tcaixa", "DocOrigem", "CXA");
      // Without a number the field stays open, and Salvar asks for one again.
      if (n.empty()) return;
      EditNumOrigem->setText(str(n));
    }
    EditNumOrigem->setEnabled(false);
    EditValor->setFocus();
  } else {
    // A number belongs to the origin it was entered for, so it is dropped when the origin changes.
    EditNumOrigem->clear();
    EditNumOrigem->setEnabled(true);
  }
}

// Rewrites the amount with two decimals when it can be read. Unreadable text is left for the user
// to correct, and Salvar refuses it.
void TF_Caixa::saiDoValor() {
  const auto v = rtl::Decimal::parseDisplay(EditValor->text().toStdString());
  if (v) EditValor->setText(str(v->edit(2)));
}

// The accounts are loaded before abreInsercao, so a failed query leaves the user on the list and
// not on a half-opened edit page.
void TF_Caixa::Inserir() {
  try {
    abreContas();
  } catch (const std::exception& e) {
    ui::showError("consultar as contas do caixa", e.what());
    return;
  }
  if (!abreInsercao()) return;
  ComboBoxDocumento->setEnabled(false);
  EditNumero->setEnabled(false);
  // The account is chosen by keys or opened by the user (Alt+Down); a list that opened by
  // itself would take the keys meant for the fields after it.
  DBLookupComboBoxConta->setFocus();
}

// The function passed in stops the change by returning false. The fixed-entry test comes first, so
// a refused entry loads nothing; then the accounts, then the record that depends on them.
void TF_Caixa::Alterar() {
  const auto c = abreAlteracao("alterar Lancamento de Caixa", [this](std::int64_t k) {
    if (fixo(k)) return false;
    abreContas();
    return carrega(k);
  });
  if (!c) return;
  // Locked only now, because loading the record goes through limpaEdicao, which enables the
  // account again. An existing entry keeps its account.
  DBLookupComboBoxConta->setEnabled(false);
  ComboBoxDocumento->setEnabled(false);
  EditNumero->setEnabled(false);
  // Focus goes to the date if the user's rights left it enabled, otherwise to the amount.
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lancamento de Caixa.\r\r- Não existe aviso "
                    "relevante para esta operação.\r\rConfirma a alteração do registro?",
                    DateTimePickerData->isEnabled() ? static_cast<QWidget*>(DateTimePickerData) : EditValor, nullptr,
                    kLiberar);
}

// Supplies the three steps of a deletion: the test that blocks it, the loading that shows the
// record to be deleted, and the deletion itself.
void TF_Caixa::Excluir() {
  excluiRegistro(
      "excluir lancamento de caixa", [this](std::int64_t k) { return fixo(k); },
      [this](std::int64_t k) {
        abreContas();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de um Lancamento de Caixa.\r\r- Não existe aviso relevante para esta "
      "operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        // A refusal comes back as text and is turned into an exception, because a normal return
        // from this function stands for a completed deletion. The empty list means no follow-up
        // tasks.
        const std::string recusa = vendas::ExcluiLancamentoLivro(conn_, k);
        if (!recusa.empty()) throw acesso::RegistroEmUso(recusa);
        return std::vector<std::string>{};
      },
      "Ação: Tentativa de excluir lancamento de caixa.", kLiberar);
}

void TF_Caixa::Visualizar() {
  // The right is asked for on entering the view, not when the method is called again while already
  // viewing.
  if (Estado() != "Visualizando" && !permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar lancamento de caixa", [this](std::int64_t k) {
    abreContas();
    return carrega(k);
  });
}

void TF_Caixa::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Each failed check returns before the write and leaves the page open with what was typed. ins
// separates the two uses: a new entry is saved with key 0, a changed one with the key from
// EmEdicao.
void TF_Caixa::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  // No entry without an open cycle: the lookup says why and nothing is written.
  if (ins && lib::RetornaCicloCaixa(conn_, false) == 0) return;
  // Zero stands for no account chosen, so the single test below covers a missing selection and an
  // unusable key.
  const std::int64_t conta =
      DBLookupComboBoxConta->currentIndex() < 0 ? 0 : DBLookupComboBoxConta->currentData().toLongLong();
  if (conta < 1) {
    erro("A Conta tem que ser preenchida.");
    DBLookupComboBoxConta->setFocus();
    return;
  }
  // Tests only the length of the text; whether it is a number is decided by parseDisplay further
  // down.
  if (EditValor->text().size() < 2) {
    erro("O Valor tem que ser preenchido.");
    EditValor->setFocus();
    return;
  }
  const std::string origem = ComboBoxDocOrigem->currentIndex() < 0 ? "" : ComboBoxDocOrigem->currentText().toStdString();
  // Covers what saiDaOrigem could not do: it may have received no number, and it does nothing
  // while an entry is being changed. If there is still no number, nothing is saved.
  if (origem == "CXA" && EditNumOrigem->text().size() != 6) {
    const std::string n = lib::RetornaNumeroSequencial(conn_, "tcaixa", "DocOrigem", "CXA");
    if (n.empty()) return;
    EditNumOrigem->setText(str(n));
    EditNumOrigem->setEnabled(false);
  }
  // CXA is exempt because its number was generated just above. For other origins, including none,
  // the document is verified only when the setting is SIM. Unlike in the constructor, a failed
  // read stops here, since saving would skip a check that may be required.
  if (origem != "CXA") {
    try {
      if (lib::RetornaConfiguracao(conn_, "CaixaObrigatorioOrigem") == "SIM") {
        if (const auto recusa =
                vendas::VerificaDocumentoOrigemCaixa(conn_, origem, EditNumOrigem->text().toStdString())) {
          erro(recusa->mensagem);
          // campo is used as an object name, so renaming a widget in the constructor can break
          // this focus. If no widget has that name, only the message appears.
          if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
          return;
        }
      }
    } catch (const std::exception& e) {
      ui::showError("verificar o documento de origem", e.what());
      return;
    }
  }
  const auto v = rtl::Decimal::parseDisplay(EditValor->text().toStdString());
  if (!v) {
    erro("O Valor tem que ser preenchido.");
    EditValor->setFocus();
    return;
  }
  vendas::LancamentoCaixa l;
  l.conta = conta;
  l.numero = EditNumero->text().toStdString();
  l.docOrigem = origem;
  l.numOrigem = EditNumOrigem->text().toStdString();
  l.data = deQDate(DateTimePickerData->date());
  l.valor = *v;
  l.historico = EditHistorico->text().trimmed().toStdString();
  const std::int64_t emEdicao = EmEdicao();
  vendas::ResultadoLancamento r;
  try {
    // The outcome has three forms: an exception for a failed write, cicloFechado or recusa for an
    // entry that was turned down, and otherwise the number of the saved entry. Only the last one
    // goes on to salvo.
    r = vendas::GravaLancamentoCaixa(conn_, l, ins ? 0 : emEdicao, UsuarioLogado, agora());
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir Lancamento de Caixa" : "atualizar Lancamento de Caixa", e.what());
    return;
  }
  if (r.cicloFechado) {
    // Closed on another workstation since the check above: the lookup says so.
    lib::RetornaCicloCaixa(conn_, false);
    return;
  }
  if (!r.recusa.empty()) {
    aviso(r.recusa);
    return;
  }
  // The field shows the number returned by the save, which may differ from what was there before.
  EditNumero->setText(str(r.numero));
  // A warning, not a refusal: the method still goes on to salvo.
  if (r.semFuncionario) aviso("Não foi possivel localizar o funcionario para gerar Vale.");
  salvo(ins, emEdicao, kLiberar);
}

// Queries again with the current filter instead of copying the grid, so the listing can differ
// from the screen if entries or filter fields changed since the last refresh.
void TF_Caixa::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  const auto f = Filtro();
  acesso::Listagem l;
  try {
    // Held in a local so that it lasts through the query and the loop, and is released before
    // showError runs if something throws.
    const auto espera = ui::openWait("Consultando Dados Aguarde...");
    const auto q = vendas::SqlLancamentosCaixa(f, hoje());
    const auto r = conn_.query(q.sql, q.params);
    // With no entries nothing is printed, not even the totals.
    if (r.empty()) return;
    rtl::Decimal credito, debito;
    for (const auto& x : r) {
      const std::string hora = x["Hora"].asString();
      // Ten cells in the order of l.colunas below; the two closing rows must have ten as well. The
      // origin's document and number share one cell.
      l.linhas.push_back({x["Nome"].asString(), x["Documento"].asString(), x["Numero"].asString(),
                          TextoDaGrade(x["Data"].asString()).toStdString(), hora, x["Status"].asString(),
                          valor(x["Credito"]), valor(x["Debito"]),
                          x["DocOrigem"].asString() + " " + x["NumOrigem"].asString(), x["Historico"].asString()});
      credito += x["Credito"].asDecimal();
      debito += x["Debito"].asDecimal();
    }
    l.linhas.push_back({"", "", "", "", "", "Totais =====>", "R$ " + credito.display(2), "R$ " + debito.display(2), "", ""});
    // Credits of 500.00 and debits of 120.00 give 380.00. The difference stands in the credit
    // column even when it is negative.
    l.linhas.push_back({"", "", "", "", "", "Diferença =====>", "R$ " + (credito - debito).display(2), "", "", ""});
  } catch (const std::exception& e) {
    ui::showError("imprimir Lancamento de Caixa", e.what());
    return;
  }
  // Builds the title from the filter so the paper tells what was selected: the day for the first
  // period, both dates for the second, and the label alone for the third.
  std::string periodo = "Periodo: " + ComboBoxPeriodo->currentText().toStdString();
  if (f.periodo == 0) periodo += " " + EditDia->text().toStdString();
  if (f.periodo == 1)
    periodo += " de " + rtl::FormatDateTime(rtl::kShortDateFormat, f.inicio) + " a " +
               rtl::FormatDateTime(rtl::kShortDateFormat, f.fim);
  if (!f.texto.empty()) periodo += " Texto digitado: " + f.texto;
  l.relatorio = "TF_RCaixa";
  l.titulo = "Relatorio de Movimento Diario do Caixa - " + periodo;
  l.colunas = {"Conta", "Doc.", "Número", "Data", "Hora", "Status", "Crédito", "Débito", "Origem", "Observação"};
  acesso::ImprimeListagem()(l);
}

// Unlike printing, this takes its rows from the grid, so the export holds what the last query
// brought in.
void TF_Caixa::Exportar() {
  if (!permite("Botao Exportar")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  auto l = listagemDaGrade(false);
  if (l.linhas.empty()) {
    erro("Selecione o registro que deseja exportar.");
    return;
  }
  // The grid's own columns, without the hidden key.
  l.colunas.erase(l.colunas.begin());
  // Each row loses its first cell just as the titles did; otherwise the values would stand one
  // column away from their titles.
  for (auto& linha : l.linhas) linha.erase(linha.begin());
  // The dates as the spreadsheet's own dates, shown "dd/mmm/yy".
  l.formatosData.assign(l.colunas.size(), "");
  // Runs after the key column is gone, so that positions match the exported columns. The date is
  // found by its title, so renaming it in kTitulos would lose the format.
  for (std::size_t j = 0; j < l.colunas.size(); ++j)
    if (l.colunas[j] == "Data") l.formatosData[j] = "dd/mmm/yy";
  l.relatorio = "TF_Caixa";
  l.titulo = "Exportando dados do Vorlen Sistema para o Excel";
  acesso::ExportaListagem()(l);
}

// Both cycles are looked up before the question, so the numbers the user confirms are the same
// ones passed to the change.
void TF_Caixa::Reabre() {
  if (!VerificaPermissao(conn_, "Menu Reabrir Caixa Anterior", "TF_Caixa")) return;
  // Each lookup says why when its cycle is missing; nothing changes then.
  const std::int64_t ultimo = lib::RetornaCicloCaixa(conn_, true);
  if (ultimo == 0) return;
  const std::int64_t anterior = lib::RetornaCicloCaixaAnterior(conn_);
  if (anterior == 0) return;
  if (!ui::confirm("Atenção leia como funciona a Reabertura do caixa anterior.\r\r- O ciclo do caixa numero " +
                   std::to_string(ultimo) + " sera excluido e os seus lancamentos passarão para o ciclo numero " +
                   std::to_string(anterior) + ", que voltara a ficar aberto sem os seus totais.\r\rConfirma a "
                   "reabertura do movimento do caixa anterior?"))
    return;
  try {
    // An empty answer means the cycle was reopened; any other text is the reason it was not.
    const std::string recusa = vendas::ReabreCicloAnterior(conn_, ultimo, anterior);
    if (recusa.empty()) ui::showMessage("Parabens reabertura do caixa anterior realizada com sucesso.");
    else erro(recusa);
  } catch (const std::exception& e) {
    ui::showError("reabertura do caixa anterior", e.what());
  }
  // The list is refreshed after failures too, so it shows the state the database is really in.
  consultar();
}

// Takes the cycle from the selected grid row, so any entry of a cycle will do to reprint its
// closing.
void TF_Caixa::Reimprime() {
  if (!VerificaPermissao(conn_, "Menu Reimprimir Fechamento Caixa", "TF_Caixa")) return;
  const int linha = DBGrid1->currentRow();
  if (linha < 0) return;
  // The status is the grid's text from the last query, not a fresh read, and must match "Aberto"
  // exactly.
  if (DBGrid1->item(linha, kStatus)->text() == "Aberto") {
    erro("Não pode reimprimir um fechamento de caixa com o status do ciclo ainda em aberto.");
    return;
  }
  const QString ciclo = DBGrid1->item(linha, kCiclo)->text();
  if (ciclo.isEmpty()) return;
  try {
    // When there is no report for the cycle, nothing is printed and no message appears here.
    if (const auto l = vendas::RelatorioFechamento(conn_, ciclo.toLongLong())) acesso::ImprimeListagem()(*l);
  } catch (const std::exception& e) {
    ui::showError("reimprimir fechamento do caixa", e.what());
  }
}
