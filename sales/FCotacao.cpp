/*
 * Runs the quotation screen: a list page with search filters, page 0, and an edit page, page 1,
 * governed by the text in Status. TrataBotoes must run after Status changes, since it derives the
 * visible buttons and enabled fields from it. consulta() turns the filters into the query shared
 * by the list, printing and export. Altering and deleting take a record lock, given back when the
 * user declines or cancels. Phone numbers start searches whose remote parts run on worker threads;
 * their rows return to the GUI thread and are dropped if vivo_ says the screen is gone.
 */
#include "sales/FCotacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <thread>

#include "company/Filiais.h"
#include "access/Logado.h"
#include "access/Permissao.h"
#include "jobs/Telemarketing.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/system_helpers_qt.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/exports.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/FRCotacao.h"

namespace {

constexpr const char* kTela = "TF_Cotacao";
// The lock calls below pair this name with the record number, so taking, testing and releasing a
// lock must use the same two values.
constexpr const char* kBloqueio = "Cotacao";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica = nullptr) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  // Qt makes push buttons in a dialog auto-default, so Enter in a field could click one. Here
  // keyPressEvent uses Enter to search or to move to the next field.
  b->setAutoDefault(false);
  if (dica) b->setToolTip(QString::fromUtf8(dica));
  return b;
}
QLineEdit* campo(QWidget* pai, const char* nome, int max = 0) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (max > 0) e->setMaxLength(max);
  return e;
}
rtl::Date rdate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QDate qdate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
// Reads the key stored as item data; 0 stands for nothing chosen. escolhe is the reverse: a key of
// 0 or below, or one that findData can't find, leaves the combo at -1.
std::int64_t chave(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong(); }
void escolhe(QComboBox* c, std::int64_t v) { c->setCurrentIndex(v > 0 ? c->findData(QVariant::fromValue(v)) : -1); }

// The rows of `t` in order of a text column, reversed when asked.
void ordenaPorData(QTreeWidget* t, int coluna) {
  if (t->topLevelItemCount() < 2) return;
  // takeTopLevelItem hands ownership to the caller, so the items belong to this vector until they
  // are added back below.
  std::vector<QTreeWidgetItem*> itens;
  while (t->topLevelItemCount()) itens.push_back(t->takeTopLevelItem(0));
  // One number per row: Julian day times 100000 plus the seconds of the day. Seconds reach 86399
  // at most, so the time can't spill into the day. For 01/01/2000 12:00:00 that is 2451545 *
  // 100000 + 43200 = 245154543200. The time is read from the column right after the date; a date
  // that doesn't parse gives 0.
  auto chaveData = [coluna](QTreeWidgetItem* i) {
    const QDate d = QDate::fromString(i->text(coluna), "dd/MM/yyyy");
    return d.isValid() ? d.toJulianDay() * 100000 + QTime::fromString(i->text(coluna + 1), "HH:mm:ss").msecsSinceStartOfDay() / 1000
                       : 0;
  };
  // Larger keys, the newest rows, come first in the vector and unreadable dates last; the stable
  // sort keeps rows with equal keys in their former order.
  std::stable_sort(itens.begin(), itens.end(), [&](auto* a, auto* b) { return chaveData(a) > chaveData(b); });
  for (auto* i : itens) t->addTopLevelItem(i);
}

}  // namespace

// Builds both pages and connects the signals, but runs no search: that waits for the first
// showEvent. The order in which the pages are added matters, since other methods set and test
// PageControl by index.
TF_Cotacao::TF_Cotacao(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Cotacao");
  setWindowTitle(QString::fromUtf8("Cadastro de Cotação"));
  resize(1000, 600);
  // Asked once per screen and then passed on by consulta(), so a permission changed meanwhile
  // takes effect the next time the screen is created.
  FuncaoVisualizarTodasCotacoes =
      VerificaPermissaoSilenciosa(conn_, "Funcao Visualizar todas as Cotações", kTela);
  mostraImpressao = [](report::Document d) { report::preview(std::move(d)); };
  arquivoExportacao = [this] {
    return QFileDialog::getSaveFileName(this, "Exportar", "Cotacoes.xlsx", "Planilha (*.xlsx)");
  };
  // The thread is detached and nothing waits for it, so a job must own copies of what it uses and
  // must not touch the widgets directly.
  emSegundoPlano = [](std::function<void()> f) { std::thread(std::move(f)).detach(); };

  auto* raiz = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  auto* outros = menu->addMenu("Outros");
  auto* desbloqueio = outros->addAction("Efetuar desbloqueio");
  desbloqueio->setObjectName("Efetuardesbloqueio1");
  connect(desbloqueio, &QAction::triggered, this, &TF_Cotacao::Efetuardesbloqueio1Click);
  raiz->setMenuBar(menu);
  auto* barra = new QHBoxLayout;
  BotaoInserir = botao(this, "BotaoInserir", "&Inserir", "Inserir [F2]");
  BotaoAlterar = botao(this, "BotaoAlterar", "&Alterar", "Alterar [F3]");
  BotaoExcluir = botao(this, "BotaoExcluir", "&Excluir", "Excluir [F4]");
  BotaoVisualizar = botao(this, "BotaoVisualizar", "&Visualizar", "Visualizar [F5]");
  BotaoImprimir = botao(this, "BotaoImprimir", "Im&primir", "Imprimir [F7]");
  BotaoExportar = botao(this, "BotaoExportar", "Expo&rtar");
  BotaoSair = botao(this, "BotaoSair", "&Sair", "Sair [F8]");
  BotaoCancelar = botao(this, "BotaoCancelar", "&Cancelar", "Cancelar [F11]");
  BotaoSalvar = botao(this, "BotaoSalvar", "S&alvar", "Salvar [F12]");
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoVisualizar, BotaoImprimir, BotaoExportar, BotaoSair,
                  BotaoCancelar, BotaoSalvar})
    barra->addWidget(b);
  raiz->addLayout(barra);
  Panel4 = new QLabel(this);
  Panel4->setObjectName("Panel4");
  raiz->addWidget(Panel4);

  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  raiz->addWidget(PageControl, 1);

  // The list page.
  auto* grade = new QWidget;
  grade->setObjectName("PaginaGrid");
  auto* gl = new QVBoxLayout(grade);
  auto* busca = new QHBoxLayout;
  ComboBoxCampos = new QComboBox(grade);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // Filters are passed on by position: consulta() sends currentIndex() as campo and periodo, so
  // reordering these entries, or the periods below, changes what a search means.
  for (const char* t : {"Todos Pesquisáveis", "Controle", "Nome", "Todos os Telefones", "Medida", "Veiculo",
                        "Vendedor", "Filial Indicada"})
    ComboBoxCampos->addItem(QString::fromUtf8(t));
  EditCriterioRapido = campo(grade, "EditCriterioRapido");
  BotaoConsultar = botao(grade, "BotaoConsultar", "Consultar [F9]");
  ComboBoxPeriodo = new QComboBox(grade);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  for (const char* t : {"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"})
    ComboBoxPeriodo->addItem(t);
  EditDia = campo(grade, "EditDia", 2);
  EditDia->setText("1");
  GBPeriodo = new QGroupBox("Selecione o periodo", grade);
  GBPeriodo->setObjectName("GBPeriodo");
  auto* gp = new QHBoxLayout(GBPeriodo);
  DataInicial = new QDateEdit(GBPeriodo);
  DataInicial->setObjectName("DataInicial");
  DataFinal = new QDateEdit(GBPeriodo);
  DataFinal->setObjectName("DataFinal");
  for (auto* d : {DataInicial, DataFinal}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    gp->addWidget(d);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxCampos, EditCriterioRapido, BotaoConsultar, ComboBoxPeriodo,
                                                    EditDia, GBPeriodo})
    busca->addWidget(w);
  gl->addLayout(busca);
  DBGrid1 = new QTableWidget(0, 12, grade);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({"Controle", "Nome", "Telefone", "Celular", "Celular2", "Medida", "Qtd",
                                      "Veiculo", "Filial Indicada", "Operador", "Data", "Hora"});
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gl->addWidget(DBGrid1);
  LabelRegistros = new QLabel(grade);
  LabelRegistros->setObjectName("LabelRegistros");
  gl->addWidget(LabelRegistros);
  PageControl->addWidget(grade);

  // The edit page.
  auto* edicao = new QWidget;
  edicao->setObjectName("PaginaEdits");
  auto* el = new QVBoxLayout(edicao);
  auto* f = new QFormLayout;
  EditControle = campo(edicao, "EditControle", 11);
  EditControle->setReadOnly(true);
  EditNome = campo(edicao, "EditNome", 10);
  EditTelefone = campo(edicao, "EditTelefone", 13);
  EditCelular = campo(edicao, "EditCelular", 15);
  EditCelular2 = campo(edicao, "EditCelular2", 15);
  EditPlaca = campo(edicao, "EditPlaca", 8);
  DBMedida = new QComboBox(edicao);
  DBMedida->setObjectName("DBMedida");
  DBModeloVeic = new QComboBox(edicao);
  DBModeloVeic->setObjectName("DBModeloVeic");
  DBModeloVeic->setMaxVisibleItems(25);
  DBFilial = new QComboBox(edicao);
  DBFilial->setObjectName("DBFilial");
  DBFilial->setMaxVisibleItems(25);
  MemoObs = new QPlainTextEdit(edicao);
  MemoObs->setObjectName("MemoObs");
  f->addRow("Controle", EditControle);
  f->addRow("Nome", EditNome);
  f->addRow("Telefone", EditTelefone);
  f->addRow("Celular", EditCelular);
  f->addRow("Celular 2", EditCelular2);
  f->addRow("Placa", EditPlaca);
  f->addRow("Medida", DBMedida);
  f->addRow("Veiculo", DBModeloVeic);
  f->addRow("Filial Indicada", DBFilial);
  f->addRow("Obs", MemoObs);
  el->addLayout(f);
  ListViewCotacao = new QTreeWidget(edicao);
  ListViewCotacao->setObjectName("ListViewCotacao");
  // Columns are read by number elsewhere: 0 identifies rows already listed, 9 and 10 are the date
  // and time used for ordering, and 12 is overwritten with a branch name for some central rows.
  ListViewCotacao->setHeaderLabels({"Controle", "Operador", "Nome", "Telefone", "Celular", "Celular 2", "Medida", "Qtd",
                                    "Veiculo", "Data", "Hora", "Filial Indicada", "Origem"});
  ListViewItems = new QTreeWidget(edicao);
  ListViewItems->setObjectName("ListViewItems");
  // Here 5 and 6 hold the date and time for ordering, and 8 the number collected before asking the
  // branches.
  ListViewItems->setHeaderLabels({"Filial", "Vendedor", "Placa", "Veiculo", "Km", "Data", "Hora", "Doc.", "Numero",
                                  "Custo Real", "Total", "Time", "Peso"});
  for (auto* l : {ListViewCotacao, ListViewItems}) {
    l->setRootIsDecorated(false);
    l->setSortingEnabled(true);
    el->addWidget(l);
  }
  PageControl->addWidget(edicao);

  connect(BotaoInserir, &QPushButton::clicked, this, &TF_Cotacao::BotaoInserirClick);
  connect(BotaoAlterar, &QPushButton::clicked, this, &TF_Cotacao::BotaoAlterarClick);
  connect(BotaoExcluir, &QPushButton::clicked, this, &TF_Cotacao::BotaoExcluirClick);
  connect(BotaoVisualizar, &QPushButton::clicked, this, &TF_Cotacao::BotaoVisualizarClick);
  connect(BotaoImprimir, &QPushButton::clicked, this, &TF_Cotacao::BotaoImprimirClick);
  connect(BotaoExportar, &QPushButton::clicked, this, &TF_Cotacao::BotaoExportarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(BotaoCancelar, &QPushButton::clicked, this, &TF_Cotacao::BotaoCancelarClick);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_Cotacao::BotaoSalvarClick);
  connect(BotaoConsultar, &QPushButton::clicked, this, &TF_Cotacao::BotaoConsultarClick);
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    if (selecionada() > 0) BotaoVisualizarClick();
  });
  // textEdited fires for typing but not for clear() or setText(), so code that empties the
  // criterion starts no extra search. The search runs whenever an edit leaves 3, 6 or 9
  // characters, deletions included: typing "PNEU" searches at "PNE" and not at the fourth letter.
  // Other lengths need Enter, F9 or the button.
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.size() == 3 || t.size() == 6 || t.size() == 9) BotaoConsultarClick();
  });
  connect(ComboBoxCampos, qOverload<int>(&QComboBox::activated), this, [this] {
    EditCriterioRapido->clear();
    BotaoConsultarClick();
  });
  // activated comes from the user's own choice; setCurrentIndex doesn't trigger it, so code that
  // sets the period has to adjust the visibility of the fields itself.
  connect(ComboBoxPeriodo, qOverload<int>(&QComboBox::activated), this, &TF_Cotacao::ComboBoxPeriodoChange);
  for (QLineEdit* e : {EditTelefone, EditCelular, EditCelular2})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { EditFoneExit(e); });
  connect(EditPlaca, &QLineEdit::editingFinished, this, &TF_Cotacao::EditPlacaExit);
  for (QLineEdit* e : {EditTelefone, EditCelular, EditCelular2, EditPlaca}) e->installEventFilter(this);
  ComboBoxPeriodo->setCurrentIndex(1);
  EditDia->hide();
}

// Workers hold their own copy of vivo_, so the flag outlives the screen and stops queued results
// before they use a dead pointer.
TF_Cotacao::~TF_Cotacao() { *vivo_ = false; }

// Setup belongs to the first showing. Qt sends further show events, for instance when a minimised
// window is restored, and without mostrado_ these would throw the user back to the list in the
// middle of an edit.
void TF_Cotacao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (mostrado_) return;
  mostrado_ = true;
  PageControl->setCurrentIndex(0);
  Status = "Navegando";
  TrataBotoes();
  EditCriterioRapido->setFocus();
  // A product lookup opening it through the screen registry gives the size as a property.
  if (Medida <= 0) Medida = property("Medida").toLongLong();
  // Opened by the sale editor on a sale's quotation: its filters and search stand.
  if (lib::FormularioAberto("F_Venda")) {
    if (Medida > 0) BotaoInserirClick();
    return;
  }
  const QDate hoje = qdate(agora().date);
  ComboBoxPeriodo->setCurrentIndex(1);
  EditDia->hide();
  GBPeriodo->show();
  DataInicial->setDate(hoje);
  DataFinal->setDate(hoje);
  // A size given by the opener leads straight to a new quotation with it preselected; otherwise
  // the search starts with today as both ends of the period.
  if (Medida > 0) BotaoInserirClick();
  else BotaoConsultarClick();
}

// Collects the filters as they stand now, not as they were at the last search, so printing and
// exporting follow a criterion typed but not yet searched. The permission to see other quotations
// and the user's operator number go along with them.
vendas::Consulta TF_Cotacao::consulta() const {
  vendas::FiltroCotacao f;
  f.campo = ComboBoxCampos->currentIndex();
  f.criterio = s(EditCriterioRapido->text().toUpper());
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toInt();
  // toInt() yields 0 for an empty or unreadable day, so "" and "0" both become 1, while "15" stays
  // 15.
  if (f.dia < 1) f.dia = 1;
  f.inicial = rdate(DataInicial->date());
  f.final_ = rdate(DataFinal->date());
  f.hoje = agora().date;
  f.todas = FuncaoVisualizarTodasCotacoes;
  f.operador = vendas::OperadorDoUsuario(conn_, UsuarioLogado);
  return vendas::ConsultaCotacoes(f);
}

// Empties the grid, refills it from consulta() and selects the first row. After a database error
// the rows read so far stay and are counted. TrataBotoes comes last because the buttons that act
// on a row depend on that selection.
void TF_Cotacao::BotaoConsultarClick() {
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  // Gives pending events, such as painting the wait box, a chance before the query holds up this
  // thread.
  ui::service().processEvents();
  DBGrid1->setRowCount(0);
  try {
    const auto c = consulta();
    for (const auto& l : conn_.query(c.sql, c.params)) {
      const int i = DBGrid1->rowCount();
      DBGrid1->insertRow(i);
      // The order must match the twelve headings of DBGrid1; Controle has to come first because
      // selecionada() reads the key from column 0.
      const std::string v[] = {l["Controle"].asString(), l["Nome"].asString(),     l["Telefone"].asString(),
                               l["Celular"].asString(),  l["Celular2"].asString(), l["Medida_1"].asString(),
                               l["Qtd"].asString(),      l["modelo"].asString(),   l["Nome_1"].asString(),
                               l["Nome_2"].asString(),
                               l["Data"].isNull() ? std::string() : rtl::DateToStr(l["Data"].asDate()),
                               l["Hora"].asString()};
      for (int k = 0; k < 12; ++k) DBGrid1->setItem(i, k, new QTableWidgetItem(q(v[k])));
    }
  } catch (const std::exception& e) {
    // Ends the wait box first, so that it isn't still up while the error message is shown.
    espera.reset();
    ui::showError("consultar cotações", e.what());
  }
  if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
  LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
  TrataBotoes();
}

// Resets the fields of the chosen mode, to day 1 or to today at both ends, and drops the criterion
// before searching, so a new period starts without a leftover filter.
void TF_Cotacao::ComboBoxPeriodoChange() {
  const int i = ComboBoxPeriodo->currentIndex();
  EditDia->setVisible(i == 0);
  GBPeriodo->setVisible(i == 1);
  if (i == 0) EditDia->setText("1");
  if (i == 1) {
    DataInicial->setDate(qdate(agora().date));
    DataFinal->setDate(qdate(agora().date));
  }
  EditCriterioRapido->clear();
  BotaoConsultarClick();
}

// Key of the current grid row, read back from its text. Without a row the result is 0, which
// callers test as nothing selected.
std::int64_t TF_Cotacao::selecionada() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || !DBGrid1->item(r, 0)) return 0;
  return DBGrid1->item(r, 0)->text().toLongLong();
}

// Works from Status and the selected row, so it has to run after either changes. BotaoVisualizar
// serves twice: on the list it opens a record, and while viewing its caption turns to Voltar and
// it leads back.
void TF_Cotacao::TrataBotoes() {
  const bool temLinha = selecionada() > 0;
  const bool editando = Status == "Inserindo" || Status == "Alterando" || Status == "Excluindo";
  BotaoInserir->setVisible(Status == "Navegando");
  BotaoAlterar->setVisible(Status == "Navegando" && temLinha);
  BotaoExcluir->setVisible(Status == "Navegando" && temLinha);
  BotaoVisualizar->setVisible((Status == "Navegando" && temLinha) || Status == "Visualizando");
  BotaoImprimir->setVisible((Status == "Navegando" && temLinha) || Status == "Visualizando");
  BotaoExportar->setVisible((Status == "Navegando" && temLinha) || Status == "Visualizando");
  BotaoSair->setVisible(Status == "Navegando" || Status == "Visualizando");
  BotaoCancelar->setVisible(editando);
  BotaoSalvar->setVisible(editando);
  if (Status == "Navegando") BotaoVisualizar->setText("&Visualizar");
  if (Status == "Visualizando") BotaoVisualizar->setText("&Voltar");
  const bool campos = Status == "Inserindo" || Status == "Alterando";
  // Deleting starts from the list, where the fields were already disabled, so skipping it here
  // leaves them that way: the record can be read but not edited.
  if (Status != "Excluindo")
    for (QWidget* w : std::initializer_list<QWidget*>{EditNome, EditTelefone, EditCelular, EditCelular2, EditPlaca,
                                                      DBMedida, DBModeloVeic, DBFilial, MemoObs})
      w->setEnabled(campos);
  Panel4->setText("STATUS:  " + Status);
}

// Reloads the three combos on entering the edit page. PopulaEdits and the preselected size depend
// on it, since escolhe can find only keys that are already loaded.
void TF_Cotacao::AbreQrys() {
  auto enche = [this](QComboBox* c, const char* sql, const char* k, const char* t) {
    c->clear();
    for (const auto& l : conn_.query(sql)) c->addItem(q(l[t].asString()), QVariant::fromValue(l[k].asInt()));
    // Qt makes the first item added to an empty combo current; -1 keeps it from looking like a
    // choice.
    c->setCurrentIndex(-1);
  };
  enche(DBMedida, "Select Controle,Medida From tmedida Order By Medida", "Controle", "Medida");
  enche(DBModeloVeic, "Select codigo_modelo,modelo,codigo_marca From fp_modelo order By modelo", "codigo_modelo",
        "modelo");
  enche(DBFilial, "Select Controle,Nome From tfilial Order By Nome", "Controle", "Nome");
}

// Empties EditControle too, from which BotaoCancelarClick takes the number to unlock, so that
// release has to come before this.
void TF_Cotacao::LimpaEdits() {
  for (QLineEdit* e : {EditControle, EditNome, EditTelefone, EditCelular, EditCelular2, EditPlaca}) e->clear();
  for (QComboBox* c : {DBMedida, DBModeloVeic, DBFilial}) c->setCurrentIndex(-1);
  MemoObs->clear();
  ListViewCotacao->clear();
  ListViewItems->clear();
}

// Reads the selected record afresh from the database instead of using the grid's texts, which may
// be out of date. A record that is gone or has no name is reported, the list is searched again and
// false returned; the caller must then put Status back.
bool TF_Cotacao::PopulaEdits() {
  const std::int64_t k = selecionada();
  const auto c = k > 0 ? vendas::LeCotacao(conn_, k) : std::nullopt;
  if (!c || c->nome.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    BotaoConsultarClick();
    return false;
  }
  EditControle->setText(QString::number(c->controle));
  EditNome->setText(q(c->nome));
  EditTelefone->setText(q(lib::MascaraTelefone(c->telefone)));
  // Each number that passes its check starts its own search, so a quotation with three valid
  // numbers adds to the lists through three calls.
  if (lib::ValidaTelefone(c->telefone)) PreencheListView(c->telefone);
  EditCelular->setText(q(lib::MascaraCelular(c->celular)));
  if (lib::ValidaCelular(c->celular)) PreencheListView(c->celular);
  EditCelular2->setText(q(lib::MascaraCelular(c->celular2)));
  if (lib::ValidaCelular(c->celular2)) PreencheListView(c->celular2);
  EditPlaca->setText(q(c->placa));
  escolhe(DBMedida, c->medida);
  escolhe(DBModeloVeic, c->veiculo);
  escolhe(DBFilial, c->filialIndicada);
  MemoObs->setPlainText(q(c->obs));
  return true;
}

// Common way back to the list. Status changes first because the search ends in TrataBotoes, which
// would otherwise keep the edit buttons. The criterion is emptied so that it no longer narrows the
// list.
void TF_Cotacao::voltaLista() {
  Status = "Navegando";
  LimpaEdits();
  PageControl->setCurrentIndex(0);
  EditCriterioRapido->clear();
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

void TF_Cotacao::BotaoInserirClick() {
  if (!VerificaPermissao(conn_, "Botao Inserir", kTela)) return;
  Status = "Inserindo";
  TrataBotoes();
  AbreQrys();
  LimpaEdits();
  PageControl->setCurrentIndex(1);
  EditNome->setFocus();
  // Has to follow AbreQrys, which loads the sizes, and LimpaEdits, which sets the combos back to
  // -1; any earlier, the choice would be lost.
  if (Medida > 0) escolhe(DBMedida, Medida);
}

// Tests the lock, loads the record, takes lock "A" and then asks for confirmation. The early test
// tells the user whether the other person is altering or deleting; the result of
// EfetuaBloqueioDocumento is what decides.
void TF_Cotacao::BotaoAlterarClick() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  const std::string k = std::to_string(selecionada());
  const std::string trava = lib::ConsultaBloqueioDocumento(conn_, kBloqueio, k);
  if (trava == "A") return ui::showMessage("Este registro esta sendo alterado por outro usuario.", ui::Icon::Exclamation);
  if (trava == "E") return ui::showMessage("Este registro esta sendo excluido por outro usuario.", ui::Icon::Exclamation);
  Status = "Alterando";
  TrataBotoes();
  AbreQrys();
  LimpaEdits();
  if (!PopulaEdits()) {
    // PopulaEdits has already searched the list again while Status was still Alterando, so the
    // buttons have to be set once more.
    Status = "Navegando";
    return TrataBotoes();
  }
  if (!lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "A", k)) {
    // Taken by another workstation between the read and now.
    ui::showMessage("Este registro esta sendo alterado por outro usuario.", ui::Icon::Exclamation);
    return voltaLista();
  }
  PageControl->setCurrentIndex(1);
  if (ui::confirm("Atenção leia como funciona a Alteração de uma Cotação.\r\r- Não existe aviso relevante para esta "
                  "operação.\r\rConfirma a alteração do registro?")) {
    EditNome->setFocus();
    return;
  }
  // "N" gives the lock back when the user declines; without it the record would go on being
  // reported as in use.
  lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", k);
  voltaLista();
}

// Follows the same steps as altering, with lock "E", but the confirmation itself triggers the
// deletion, so BotaoSalvarClick plays no part. The key is read once at the start, and both the
// deletion and the lock calls use that value.
void TF_Cotacao::BotaoExcluirClick() {
  if (!VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  const std::int64_t controle = selecionada();
  const std::string k = std::to_string(controle);
  const std::string trava = lib::ConsultaBloqueioDocumento(conn_, kBloqueio, k);
  if (trava == "A") return ui::showMessage("Este registro esta sendo alterado por outro usuario.", ui::Icon::Exclamation);
  if (trava == "E") return ui::showMessage("Este registro esta sendo excluido por outro usuario.", ui::Icon::Exclamation);
  Status = "Excluindo";
  TrataBotoes();
  AbreQrys();
  LimpaEdits();
  if (!PopulaEdits()) {
    Status = "Navegando";
    return TrataBotoes();
  }
  if (!lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "E", k)) {
    ui::showMessage("Este registro esta sendo alterado por outro usuario.", ui::Icon::Exclamation);
    return voltaLista();
  }
  PageControl->setCurrentIndex(1);
  if (ui::confirm("Atenção leia como funciona a Exclusão de uma Cotação.\r\r- Não existe aviso relevante para esta "
                  "operação.\r\rConfirma a exclusão do registro?")) {
    try {
      vendas::ExcluiCotacao(conn_, controle);
      ui::showMessage("Parabens registro excluido com sucesso.");
    } catch (const std::exception&) {
      // The record still exists after a failed delete, so it has to be unlocked for others.
      lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", k);
      ui::showMessage("Erro de excessão, não foi possivel excluir o registro em tcotacao.", ui::Icon::Error);
    }
  } else {
    lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", k);
  }
  voltaLista();
}

// Opens the record without a lock, since the fields stay disabled, and acts as the way back when a
// record is already open for viewing.
void TF_Cotacao::BotaoVisualizarClick() {
  if (!VerificaPermissao(conn_, "Botao Visualizar", kTela)) return;
  if (Status == "Visualizando") {
    Status = "Navegando";
    TrataBotoes();
    LimpaEdits();
    PageControl->setCurrentIndex(0);
    BotaoConsultarClick();
    EditCriterioRapido->setFocus();
    return;
  }
  if (Status != "Navegando" || selecionada() <= 0) return;
  Status = "Visualizando";
  TrataBotoes();
  AbreQrys();
  LimpaEdits();
  if (!PopulaEdits()) {
    Status = "Navegando";
    return TrataBotoes();
  }
  PageControl->setCurrentIndex(1);
}

// Altering and deleting hold a lock to release; inserting holds none. If the opener gave a size,
// the whole screen closes, otherwise the list returns.
void TF_Cotacao::BotaoCancelarClick() {
  if (Medida >= 1) {
    if (Status == "Alterando" || Status == "Excluindo")
      lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", s(EditControle->text()));
    close();
    return;
  }
  if (Status == "Alterando" || Status == "Excluindo")
    lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", s(EditControle->text()));
  Status = "Navegando";
  TrataBotoes();
  voltaLista();
}

// An insert leaves controle at 0 because the record has no number yet. Name and plate are put in
// capitals, phones go as they stand in the fields, and a combo without a choice gives 0.
vendas::Cotacao TF_Cotacao::daTela() const {
  vendas::Cotacao k;
  k.controle = Status == "Alterando" ? EditControle->text().toLongLong() : 0;
  k.nome = s(EditNome->text().toUpper());
  k.telefone = s(EditTelefone->text());
  k.celular = s(EditCelular->text());
  k.celular2 = s(EditCelular2->text());
  k.placa = s(EditPlaca->text().toUpper());
  k.obs = s(MemoObs->toPlainText());
  k.medida = chave(DBMedida);
  k.veiculo = chave(DBModeloVeic);
  k.filialIndicada = chave(DBFilial);
  return k;
}

void TF_Cotacao::BotaoSalvarClick() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  vendas::Cotacao k = daTela();
  const std::int64_t operador = vendas::OperadorDoUsuario(conn_, UsuarioLogado);
  if (const auto r = vendas::ValidaCotacao(k, operador)) {
    ui::showMessage(r->mensagem, ui::Icon::Error);
    // campo carries a widget's object name, so the names set in the constructor must agree with
    // those ValidaCotacao reports; a name that matches no widget leaves the focus where it is.
    if (auto* w = findChild<QWidget*>(q(r->campo))) w->setFocus();
    return;
  }
  const bool alterando = Status == "Alterando";
  const std::string cnpj = lib::RetornaValorCampo(conn_, "CNPJ", "tempresa", "Controle", "1");
  try {
    vendas::GravaCotacao(conn_, k, agora(), operador, cnpj);
  } catch (const std::exception& e) {
    ui::showError(alterando ? "atualizar lancamento de cotação" : "inserir lancamento de cotação", e.what());
    // The page, the typed data and, when altering, the lock stay as they are, so the user can
    // correct and save again.
    return;
  }
  if (!alterando) {
    // daTela gave 0 for a new record; the number shown here is read from k after GravaCotacao has
    // run.
    EditControle->setText(QString::number(k.controle));
    // Shared with the central telemarketing database in the background.
    const db::ConnectParams local = conn_.params();
    // Its failures go to the main window's job list and tray, never to a box over the
    // screen at work.
    emSegundoPlano([local, r = jobs::RelatoSegundoPlano()] {
      // An exception leaving a std::thread function would end the program, so it has to be caught
      // inside the job. The job gets connection parameters instead of conn_, and no pointer to the
      // screen, so it can go on after the screen closes.
      try {
        jobs::ExportaTelemarketing(local, r);
      } catch (const std::exception&) {
        // The local database itself is out of reach: the rows wait for the next insert.
      }
    });
    ui::showMessage("Parabens registro inserido com sucesso.");
    EditCriterioRapido->clear();
  } else {
    // An alteration took a lock, which ends here; a new record has none to give back.
    lib::EfetuaBloqueioDocumento(conn_, kBloqueio, "N", std::to_string(k.controle));
    ui::showMessage("Parabens registro alterado com sucesso.");
  }
  if (Medida >= 1) {
    close();
    return;
  }
  Status = "Navegando";
  TrataBotoes();
  voltaLista();
}

void TF_Cotacao::BotaoImprimirClick() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  if (DBGrid1->rowCount() == 0) {
    ui::showMessage("Selecione o registro que deseja imprimir.", ui::Icon::Error);
    BotaoConsultarClick();
    return;
  }
  if (PageControl->currentIndex() != 0) return;
  std::string selecao = "Periodo: " + s(ComboBoxPeriodo->currentText());
  // The text names the filter in use: "Periodo: Mes atual a partir do dia 1" for the first mode.
  // The second adds both dates, the third nothing more.
  if (ComboBoxPeriodo->currentIndex() == 0) selecao += " " + s(EditDia->text());
  if (ComboBoxPeriodo->currentIndex() == 1)
    selecao += " de " + rtl::DateToStr(rdate(DataInicial->date())) + " a " + rtl::DateToStr(rdate(DataFinal->date()));
  report::Document d;
  {
    // The wait box lives until the end of this inner block, so it is gone before the preview
    // opens.
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    d = vendas::ImprimeCotacoes(conn_, consulta(), selecao, agora());
  }
  mostraImpressao(std::move(d));
}

void TF_Cotacao::BotaoExportarClick() {
  if (!VerificaPermissao(conn_, "Botao Exportar", kTela)) return;
  if (DBGrid1->rowCount() == 0) {
    ui::showMessage("Selecione o registro que deseja exportar.", ui::Icon::Error);
    BotaoConsultarClick();
    return;
  }
  const QString arquivo = arquivoExportacao();
  // An empty name means the file dialog was cancelled; nothing is written and no message appears.
  if (arquivo.isEmpty()) return;
  // The list page exports every row of the list; the edit page only the row shown.
  vendas::Consulta c = consulta();
  if (PageControl->currentIndex() == 1) {
    // Replacing zero characters inserts the condition in front of the grouping: "WHERE x GROUP BY
    // y" becomes "WHERE x AND tcotacao.Controle = :pControle GROUP BY y". It relies on the SQL
    // from ConsultaCotacoes having a WHERE clause and exactly " GROUP BY"; without that text,
    // find() returns npos and replace() throws.
    c.sql.replace(c.sql.find(" GROUP BY"), 0, " AND tcotacao.Controle = :pControle");
    c.params.set("pControle", EditControle->text().toLongLong());
  }
  if (!report::writeXlsx(vendas::ImprimeCotacoes(conn_, c, "", agora()), arquivo))
    ui::showError("exportar as cotações", "Não foi possível gravar " + s(arquivo) + ".");
}

void TF_Cotacao::Efetuardesbloqueio1Click() {
  const std::int64_t k = selecionada();
  if (k <= 0) return;
  lib::Desbloqueia(conn_, kBloqueio, std::to_string(k));
  ui::showMessage("Desbloqueio efetuado com sucesso.", ui::Icon::Information);
}

// Applies one key to a plate or phone field. The rule functions get the whole text and the key and
// return the new text, or nothing when the key is refused; the last argument is true for the two
// mobile fields.
void TF_Cotacao::Digita(QLineEdit* e, char tecla) {
  std::optional<std::string> novo;
  if (e == EditPlaca) novo = vendas::TeclaPlaca(s(e->text()), tecla);
  else novo = vendas::TeclaTelefone(s(e->text()), tecla, e != EditTelefone);
  // setText would cut an overlong result, so the key is dropped instead: in EditTelefone, with its
  // limit of 13, a result of 14 characters changes nothing.
  if (!novo || static_cast<int>(novo->size()) > e->maxLength()) return;
  e->setText(q(*novo));
  // The rules know nothing of a cursor position, so the cursor is kept at the end, ready for the
  // next key.
  e->setCursorPosition(static_cast<int>(e->text().size()));
}

// Checks the number without its mask, as a landline for EditTelefone and as a mobile for the other
// two, and a valid one starts the history search. A blank field is accepted, so after a refusal
// has cleared the field the user can leave it.
void TF_Cotacao::EditFoneExit(QLineEdit* e) {
  const std::string t = lib::RemoveMascara(s(e->text()));
  if (t.empty()) return;
  if (e == EditTelefone ? lib::ValidaTelefone(t) : lib::ValidaCelular(t)) {
    PreencheListView(t);
    return;
  }
  ui::showMessage("Numero invalido.", ui::Icon::Error);
  e->clear();
  e->setFocus();
}

void TF_Cotacao::EditPlacaExit() {
  const std::string p = s(EditPlaca->text().toUpper());
  if (p.empty()) return;
  if (lib::ValidaPlaca(p) || lib::ValidaPlacaMercosul(p)) {
    // A plate already in tveic preselects its vehicle model; an unknown one leaves the combo
    // alone. stoll throws on text that isn't a number, so Modelo must hold a codigo_modelo key.
    const std::string modelo = lib::RetornaValorCampo(conn_, "Modelo", "tveic", "Placa", p);
    if (!modelo.empty()) escolhe(DBModeloVeic, std::stoll(modelo));
    return;
  }
  ui::showMessage("Placa inválida, tente novamente.", ui::Icon::Error);
  EditPlaca->clear();
  EditPlaca->setFocus();
}

// The values must come in the column order of ListViewCotacao. The list is ordered again after
// each row, because rows arrive at different times from the local search and the workers.
void TF_Cotacao::adicionaCotacao(const std::vector<std::string>& colunas) {
  QStringList l;
  for (const auto& c : colunas) l << q(c);
  ListViewCotacao->addTopLevelItem(new QTreeWidgetItem(l));
  ordenaPorData(ListViewCotacao, 9);
}

void TF_Cotacao::adicionaItem(const std::vector<std::string>& colunas) {
  QStringList l;
  for (const auto& c : colunas) l << q(c);
  ListViewItems->addTopLevelItem(new QTreeWidgetItem(l));
  ordenaPorData(ListViewItems, 5);
}

// Gathers what is known about a phone number from three sources: local quotations at once, then
// the central database and the branches through workers. Rows are added to those already listed,
// so calls for several numbers build up the same two lists.
void TF_Cotacao::PreencheListView(const std::string& fone) {
  try {
    std::vector<std::int64_t> chaves;
    for (int i = 0; i < ListViewCotacao->topLevelItemCount(); ++i)
      chaves.push_back(ListViewCotacao->topLevelItem(i)->text(0).toLongLong());
    for (const auto& l : jobs::CotacoesLocais(conn_, fone, chaves)) adicionaCotacao(l.colunas);
    // The central's and the branches' rows arrive from their workers; the screen appends
    // them on its own thread while it still exists.
    chaves.clear();
    for (int i = 0; i < ListViewCotacao->topLevelItemCount(); ++i)
      chaves.push_back(ListViewCotacao->topLevelItem(i)->text(0).toLongLong());
    std::vector<std::string> numeros;
    // Column 8 of the rows already shown goes to the branch search together with the phone number.
    for (int i = 0; i < ListViewItems->topLevelItemCount(); ++i) numeros.push_back(s(ListViewItems->topLevelItem(i)->text(8)));
    const db::ConnectParams local = conn_.params();
    auto vivo = vivo_;
    // A bare pointer to the screen: it may be used only on the GUI thread and after *vivo has been
    // tested, because a worker can outlast the screen.
    auto* tela = this;
    emSegundoPlano([local, fone, chaves, vivo, tela] {
      auto linhas = jobs::ConsultaCotacaoTelemarketing(local, fone, chaves);
      // Queues the rows to the GUI thread. The context is qApp and not the screen, since the
      // screen may be destroyed while the worker runs. The test and the additions run on the
      // thread that also destroys widgets, so the screen can't vanish between them.
      QMetaObject::invokeMethod(qApp, [linhas = std::move(linhas), vivo, tela]() mutable {
        if (!*vivo) return;
        for (auto& l : linhas) {
          // Rows that carry a branch number get its name in the Origem column. The lookup is done
          // here and not in the worker because it uses the screen's own connection.
          if (l.filialPadrao)
            l.colunas[12] = lib::RetornaValorCampo(tela->conn_, "Nome", "tfilial", "Controle", std::to_string(*l.filialPadrao));
          tela->adicionaCotacao(l.colunas);
        }
      });
    });
    // Covers the branches whose Ativo is null and starts one worker for each, so a slow branch
    // doesn't hold up the rows of the others.
    for (const auto& l : conn_.query("SELECT Controle FROM tfilial WHERE Ativo IS NULL Order By Controle")) {
      const auto f = filiais::LeFilial(conn_, l["Controle"].asInt());
      // A branch whose data can't be loaded is passed over and the rest are still asked.
      if (!f) continue;
      emSegundoPlano([f = *f, fone, numeros, vivo, tela] {
        auto linhas = jobs::ConsultaClienteFilial(f, fone, numeros);
        QMetaObject::invokeMethod(qApp, [linhas = std::move(linhas), vivo, tela] {
          if (!*vivo) return;
          for (const auto& l : linhas) tela->adicionaItem(l);
        });
      });
    }
  } catch (const std::exception& e) {
    ui::showError("PreencheListView", e.what());
  }
}

// Installed on the three phone fields and the plate. Backspace and printable characters are
// swallowed and handed to Digita, so the line edit doesn't insert them a second time.
bool TF_Cotacao::eventFilter(QObject* o, QEvent* ev) {
  auto* e = qobject_cast<QLineEdit*>(o);
  if (e && ev->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Backspace) {
      Digita(e, '\b');
      return true;
    }
    const QString t = k->text();
    // Takes single characters from space (0x20) to tilde (0x7E): "a", 0x61, goes to Digita. Tab,
    // 0x09, and the arrows, which have no text, pass on to their normal handling.
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F) {
      Digita(e, static_cast<char>(t[0].unicode()));
      return true;
    }
  }
  return QDialog::eventFilter(o, ev);
}

void TF_Cotacao::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter searches from the criterion and elsewhere acts like Tab. It isn't passed to QDialog,
      // which would use it to press a default button.
      if (EditCriterioRapido->hasFocus()) BotaoConsultarClick();
      else focusNextChild();
      return;
    case Qt::Key_Escape:
      // QDialog would reject on Escape whatever the state. Here it closes the list, leaves
      // viewing, or cancels an edit after confirmation, which also releases the lock of an
      // alteration.
      if (Status == "Navegando") close();
      else if (Status == "Visualizando") BotaoVisualizarClick();
      else if (Status == "Alterando" && ui::confirm("Confirma realmente cancelar a alteração deste resgistro?"))
        BotaoCancelarClick();
      else if (Status == "Inserindo" && ui::confirm("Confirma realmente cancelar a inclusão deste resgistro?"))
        BotaoCancelarClick();
      return;
    case Qt::Key_F4:
      ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
      return;
    case Qt::Key_F9:
      BotaoConsultarClick();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
