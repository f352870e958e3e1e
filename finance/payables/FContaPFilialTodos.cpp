/*
 * Lists the payables of the company's branches in one grid and lets the user insert, change,
 * settle and delete those of the local branch. A full query gathers the branches' rows through
 * pagar::ReuneContasPFiliais and then reads them back with a local query; typing in the search
 * field or changing status or period repeats just the local step. setEstado moves the dialog
 * between Navegando, Inserindo, Alterando and Visualizando, and the visible page and buttons
 * follow from it. Changing, settling or deleting a row first passes localLivre, which checks
 * access, branch and lock. An alteration holds a document lock until it is saved or cancelled.
 * reunindo_ bars re-entry during the gathering, because its waiting loop processes UI events.
 */
#include "finance/payables/FContaPFilialTodos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>
#include <mutex>
#include <utility>

#include "access/Permissao.h"
#include "finance/contas/TelaConta.h"
#include "finance/payables/AlteraContaP.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "screens/CadastroPadrao.h"
#include "screens/Listagem.h"
#include "screens/TelaComum.h"

namespace {

using rtl::Decimal;
using contas::aviso;
using contas::deQDate;
using contas::erro;
using contas::qdata;
using contas::str;
// A null date becomes blank text, so an unsettled row shows an empty Quitacao cell and
// AlteraPrevisao offers an empty default for a missing due date.
std::string dataCurta(const db::Field& f) {
  return f.isNull() ? "" : rtl::FormatDateTime(rtl::kShortDateFormat, f.asDate());
}
const char* kTitulo = "Consulta de Contas a Pagar - Todas as Filiais";
// The position in this list is the grid's column number. mostra pairs each title with the field at
// the same index of its campos array, and both mostra and Imprimir use literal column numbers (7
// to 9 for the amounts, for instance), so a new or moved title has to be followed there. The size,
// 20, is also the index of the hidden Controle column, and 21 that of the hidden branch code.
const std::vector<std::string> kTitulos{"Filial", "Fornecedor", "Doc.", "Numero", "Data", "Tipo de Pagamento", "Conf",
                                        "Valor", "Juros", "Total", "N.Parc", "T.Parc", "Vencimento", "Quitacao",
                                        "Doc.", "Num.Origem", "Doc. Fiscal", "Num. Fiscal", "Uni", "Observação"};
const char* kOutraFilial =
    "Este Lancamento de Contas a Pagar pertence a outra filial, ele só pode ser alterado no sistema da própria filial.";

}  // namespace

// Builds both pages, wires the signals and reads the settings, but runs no payables query: that
// waits for the first showEvent.
TF_ContaPFilialTodos::TF_ContaPFilialTodos(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ContaPFilialTodos");
  setWindowTitle(kTitulo);
  // The station name is handed both to the gathering and to the local query, so the two must use
  // the same text; it is cut to 80 characters here, once, for that reason.
  estacao = QSysInfo::machineHostName().left(80).toStdString();
  auto* menu = new QMenuBar(this);
  auto* cadastros = menu->addMenu("Cadastros");
  CadastrodeFornecedor1 = cadastros->addAction("Cadastro de Fornecedor");
  CadastrodeTipodePagamento1 = cadastros->addAction("Cadastro de Tipo de Pagamento");
  auto* outros = menu->addMenu("Outros");
  EfetuarDesbloqueio = outros->addAction("Efetuar desbloqueio");
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // The order matters: filtro passes the bare index on, with 0 standing for the search over every
  // searchable field.
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "Filial", "Fornecedor", "Numero", "Numero Origem", "Numero Fiscal",
                            "Tipo de Pagamento"});
  EditCriterioRapido = acesso::EditMaiusculo(this, "EditCriterioRapido", 60);
  ComboBoxPeriodo = new QComboBox(this);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  // filtro, periodoEscolhido and Imprimir work with these positions: 0 uses EditDia, 1 uses the
  // two dates, 2 uses neither.
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = acesso::EditLimitado(this, "EditDia", 2, "[0-9]*");
  EditDia->setText("1");
  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(this);
    d->setObjectName(nome);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
  };
  DataInicial = data("DataInicial");
  DataFinal = data("DataFinal");
  auto* status = new QGroupBox("Status", this);
  status->setToolTip("A = em Aberto  Q = Quitado  T = Todos");
  // Radio buttons exclude each other within one parent, so status and date basis each need a group
  // box of their own; under a shared parent, choosing L or V would clear the status.
  auto* ls = new QHBoxLayout(status);
  RGStatusA = new QRadioButton("A", status);
  RGStatusQ = new QRadioButton("Q", status);
  RGStatusT = new QRadioButton("T", status);
  for (auto* b : {RGStatusA, RGStatusQ, RGStatusT}) ls->addWidget(b);
  auto* datas = new QGroupBox("Data", this);
  datas->setToolTip("L = por Data de Lancamento  V = por Data de Vencimento");
  auto* ld = new QHBoxLayout(datas);
  RGDataL = new QRadioButton("L", datas);
  RGDataV = new QRadioButton("V", datas);
  ld->addWidget(RGDataL);
  ld->addWidget(RGDataV);
  // Open payables by due date are the starting filter. Both groups need a checked button, as
  // filtro reads an unchecked A and Q as T and an unchecked L as due date.
  RGStatusA->setChecked(true);
  RGDataV->setChecked(true);
  BotaoConsultar = new QPushButton("Consultar [F9]", this);
  LabelRegistros = new QLabel(this);
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  const auto botao = [this](const char* nome, const char* texto, const char* dica = "") {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press one of these, such as Quitar or Excluir.
    b->setAutoDefault(false);
    b->setToolTip(dica);
    return b;
  };
  BotaoImprimir = botao("BotaoImprimir", "Im&primir");
  BotaoQuitar = botao("BotaoQuitar", "Quitar", "Quita somente o registro selecionado");
  BotaoQuitarTudo = botao("BotaoQuitarTudo", "Quitar Tudo", "Quitar todos os registros listados no momento");
  BotaoAlteraTaxa = botao("BotaoAlteraTaxa", "Aplica Juros", "Aplica % de juros somente no registro selecionado");
  BotaoAlteraPrevisao = botao("BotaoAlteraPrevisao", "Alt. Vencim.",
                              "Altera a data de Vencimento de todos os registros pertencentes a mesma origem");
  BotaoExcluir = botao("BotaoExcluir", "&Excluir");
  BotaoInserir = botao("BotaoInserir", "&Inserir");
  BotaoAlterar = botao("BotaoAlterar", "&Alterar");
  BotaoVisualizar = botao("BotaoVisualizar", "&Visualizar");
  BotaoSalvar = botao("BotaoSalvar", "S&alvar");
  BotaoCancelar = botao("BotaoCancelar", "&Cancelar");
  BotaoSair = botao("BotaoSair", "&Sair");
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(menu);
  auto* barra = new QHBoxLayout;
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoVisualizar, BotaoImprimir, BotaoQuitar,
                  BotaoQuitarTudo, BotaoAlteraTaxa, BotaoAlteraPrevisao, BotaoCancelar, BotaoSalvar, BotaoSair})
    barra->addWidget(b);
  barra->addStretch();
  l->addLayout(barra);
  auto* f = new QHBoxLayout;
  f->addWidget(new QLabel("Campo:", this));
  f->addWidget(ComboBoxCampos);
  f->addWidget(EditCriterioRapido, 1);
  f->addWidget(status);
  f->addWidget(datas);
  f->addWidget(new QLabel("Periodo:", this));
  f->addWidget(ComboBoxPeriodo);
  f->addWidget(EditDia);
  f->addWidget(DataInicial);
  f->addWidget(DataFinal);
  f->addWidget(BotaoConsultar);
  PageControl = new QStackedWidget(this);
  PaginaGrid = new QWidget(PageControl);
  auto* lg = new QVBoxLayout(PaginaGrid);
  lg->addLayout(f);
  lg->addWidget(DBGrid1, 1);
  lg->addWidget(LabelRegistros);
  PaginaEdits = new QWidget(PageControl);
  DbFornecedor = new QComboBox(PaginaEdits);
  DbFornecedor->setObjectName("DbFornecedor");
  DbTipoPagamento = new QComboBox(PaginaEdits);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  EditDocOrigem = new QComboBox(PaginaEdits);
  EditDocOrigem->setObjectName("EditDocOrigem");
  EditDocOrigem->addItems({"COM", "CPT"});
  EditNumero = new QLineEdit(PaginaEdits);
  EditNumero->setObjectName("EditNumero");
  // The number is shown but not typed: Salvar does not pass it on either.
  EditNumero->setEnabled(false);
  EditNumOrigem = acesso::EditLimitado(PaginaEdits, "EditNumOrigem", 6, "[0-9]*");
  EditNumParcela = acesso::EditLimitado(PaginaEdits, "EditNumParcela", 2, "[0-9]*");
  EditQtdParcela = acesso::EditLimitado(PaginaEdits, "EditQtdParcela", 2, "[0-9]*");
  EditValor = acesso::EditLimitado(PaginaEdits, "EditValor", 12, "[0-9,]*");
  EditJurosP = acesso::EditLimitado(PaginaEdits, "EditJurosP", 5, "[0-9,]*");
  EditJurosV = acesso::EditLimitado(PaginaEdits, "EditJurosV", 12, "[0-9,]*");
  EditTotal = acesso::EditLimitado(PaginaEdits, "EditTotal", 12, "[0-9,]*");
  EditData = data("EditData");
  EditDataVencimento = data("EditDataVencimento");
  // The data helper makes its editors children of the dialog. These two belong to the edit page,
  // so that disabling the page in setEstado disables them as well.
  EditData->setParent(PaginaEdits);
  EditDataVencimento->setParent(PaginaEdits);
  MemoIC = new QPlainTextEdit(PaginaEdits);
  MemoIC->setObjectName("MemoIC");
  auto* fe = new QFormLayout(PaginaEdits);
  fe->addRow("Fornecedor", DbFornecedor);
  fe->addRow("Número", EditNumero);
  fe->addRow("Doc. Origem", EditDocOrigem);
  fe->addRow("Núm. Origem", EditNumOrigem);
  fe->addRow("Data", EditData);
  fe->addRow("Tipo de Pagamento", DbTipoPagamento);
  fe->addRow("Parcelas", EditNumParcela);
  fe->addRow("de", EditQtdParcela);
  fe->addRow("Valor", EditValor);
  fe->addRow("Jur(%)", EditJurosP);
  fe->addRow("Jur($)", EditJurosV);
  fe->addRow("Total", EditTotal);
  fe->addRow("Vencimento", EditDataVencimento);
  fe->addRow(MemoIC);
  PageControl->addWidget(PaginaGrid);
  PageControl->addWidget(PaginaEdits);
  l->addWidget(PageControl, 1);
  PanelStatus = new QLabel("STATUS:  Navegando", this);
  l->addWidget(PanelStatus);
  // editingFinished comes from the user leaving the field or pressing Enter, not from setText.
  // valorSaiu can therefore rewrite the other three fields without setting off a chain of
  // recalculations.
  for (auto* e : {EditValor, EditJurosP, EditJurosV, EditTotal})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { valorSaiu(e); });
  connect(BotaoInserir, &QPushButton::clicked, this, [this] { Inserir(); });
  connect(BotaoAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
  resize(1200, 600);

  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  connect(EditCriterioRapido, &QLineEdit::returnPressed, this, [this] { BotaoConsultarClick(); });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { BotaoConsultarClick(); });
  // textEdited reports typing but not clear() or setText, so emptying the field from code starts
  // no query. From the third character on, each keystroke queries the local rows and leaves the
  // branches alone.
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.size() >= 3) ConsultaNormalLocal();
  });
  // Shared by the field, status and date-basis choices: the old search text is dropped and the
  // local rows are read again under the new filter, without contacting the branches. Consultar or
  // F9 does that. The slots keep their own copy of this lambda, since the constructor's local
  // variable is gone by the time they run.
  const auto local = [this] {
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    ConsultaNormalLocal();
  };
  connect(ComboBoxCampos, &QComboBox::activated, this, local);
  for (auto* b : {RGStatusA, RGStatusQ, RGStatusT, RGDataL, RGDataV}) connect(b, &QRadioButton::clicked, this, local);
  // periodoEscolhido has to come first, because it resets the day or the dates that filtro reads
  // for the query in local().
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this, local] {
    periodoEscolhido();
    local();
  });
  connect(BotaoImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
  connect(BotaoQuitar, &QPushButton::clicked, this, [this] { Quitar(); });
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { QuitarTudo(); });
  connect(BotaoAlteraTaxa, &QPushButton::clicked, this, [this] { AplicaJuros(); });
  connect(BotaoAlteraPrevisao, &QPushButton::clicked, this, [this] { AlteraPrevisao(); });
  connect(BotaoExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(EfetuarDesbloqueio, &QAction::triggered, this, [this] { Desbloqueio(); });
  // Opens another registry by class name. The viewing right is checked against that class, not
  // against the payables, and a name for which no screen can be created ends in a notice.
  const auto abre = [this](const char* classe) {
    if (reunindo_ || !VerificaPermissao(conn_, "Botao Visualizar", classe)) return;
    QWidget* w = ui::createScreen(classe, this);
    if (!w) return aviso(std::string(classe) + " não está disponível nesta versão.");
    acesso::ExecutaTela(w);
  };
  connect(CadastrodeFornecedor1, &QAction::triggered, this, [abre] { abre("TF_Forn"); });
  connect(CadastrodeTipodePagamento1, &QAction::triggered, this, [abre] { abre("TF_TipoPagamento"); });
  auto* ctrlO = new QShortcut(QKeySequence("Ctrl+O"), this);
  connect(ctrlO, &QShortcut::activated, this, [this] { ConsultaSemOrigem(); });
  // A failure here is reported and the dialog still opens, with caixa_ and pintaAvulsa_ left at
  // whatever they held before the failing read.
  try {
    caixa_ = pagar::LeOpcoesCaixa(conn_);
    pintaAvulsa_ = lib::RetornaConfiguracao(conn_, "PintaContaPagarAvulsa") == "SIM";
  } catch (const std::exception& e) {
    ui::showError("ler as configurações do contas a pagar", e.what());
  }
}

// Qt sends a show event each time the dialog becomes visible again, so the exchange on primeira_
// lets the setup and the costly first gathering run once.
void TF_ContaPFilialTodos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!std::exchange(primeira_, false)) return;
  setEstado("Navegando");
  // setCurrentIndex does not emit activated, so periodoEscolhido is not called and the day field
  // must be hidden by hand. It also lets the opening range be narrower than the one a manual
  // choice sets: opened on the 15th, it runs from the 10th to the 20th.
  ComboBoxPeriodo->setCurrentIndex(1);
  EditDia->setVisible(false);
  DataInicial->setDate(qdata(hoje().addDays(-5)));
  DataFinal->setDate(qdata(hoje().addDays(5)));
  EditCriterioRapido->setFocus();
  BotaoConsultarClick();
}

// Handles the dialog's keys before QDialog sees them. Keys are swallowed during a gathering, as
// the waiting loop still delivers them.
void TF_ContaPFilialTodos::keyPressEvent(QKeyEvent* e) {
  if (reunindo_) return;
  // QDialog closes on Escape, which would drop an open edit and leave its lock set. Outside
  // Navegando the key therefore goes back from viewing at once, or asks and then runs Cancelar,
  // which releases the lock. While navigating it falls through and closes the dialog as usual.
  if (e->key() == Qt::Key_Escape && Estado != "Navegando") {
    if (Estado == "Visualizando") return Visualizar();
    if (ui::confirm(Estado == "Alterando" ? "Confirma realmente cancelar a alteração desta venda?"
                                          : "Confirma realmente cancelar a inclusão desta venda?"))
      Cancelar();
    return;
  }
  if (e->key() == Qt::Key_F9) return BotaoConsultarClick();
  if (e->key() == Qt::Key_F4) return ui::showMessage("Tecla bloqueada.", ui::Icon::Error, "Informação do Sistema");
  // Lets the arrows walk from the search field into the list. Once the grid has the focus it
  // handles further arrows itself.
  if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && EditCriterioRapido->hasFocus() && DBGrid1->rowCount()) {
    // The clamp keeps the row inside the list: Up on row 0 gives -1 and stays at 0, and Down on
    // row 9 of ten rows gives 10 and stays at 9. With no current row (-1), either key lands on row
    // 0.
    const int r = std::clamp(DBGrid1->currentRow() + (e->key() == Qt::Key_Up ? -1 : 1), 0, DBGrid1->rowCount() - 1);
    DBGrid1->selectRow(r);
    DBGrid1->setFocus();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Shows the inputs that belong to the chosen period and puts them back to their defaults, so a day
// or range typed earlier does not survive a change of period. Chosen on 20 June, the range becomes
// 5 June to 5 July.
void TF_ContaPFilialTodos::periodoEscolhido() {
  const int p = ComboBoxPeriodo->currentIndex();
  EditDia->setVisible(p == 0);
  DataInicial->setVisible(p == 1);
  DataFinal->setVisible(p == 1);
  if (p == 0) EditDia->setText("1");
  if (p == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-15)));
    DataFinal->setDate(qdata(hoje().addDays(15)));
  }
}

// Takes a snapshot of the filter controls. The gathering and both local queries go through it, so
// they agree on what the controls mean. The inputs of a period that is not chosen are filled in
// too; f.periodo tells which ones count.
pagar::FiltroFiliais TF_ContaPFilialTodos::filtro() const {
  pagar::FiltroFiliais f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.status = RGStatusA->isChecked() ? 'A' : RGStatusQ->isChecked() ? 'Q' : 'T';
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toStdString();
  f.inicio = deQDate(DataInicial->date());
  f.fim = deQDate(DataFinal->date());
  f.porEmissao = RGDataL->isChecked();
  return f;
}

// Runs the full query: finds the active branches, gathers their rows, puts the time and the failed
// branches in the title, then lists the result. An exception is shown and the local listing still
// runs, so the grid displays what the local database holds.
void TF_ContaPFilialTodos::BotaoConsultarClick() {
  if (reunindo_ || !VerificaPermissao(conn_, "Botao Visualizar", "TF_ContaP")) return;
  // Must be set before the first wait and cleared after the try block on both outcomes. The
  // waiting loop dispatches clicks and timers, and a second gathering could start inside this one;
  // left set, it would block nearly every action of the dialog.
  reunindo_ = true;
  // Cleared before filtro() is read, so the branches are asked without a text condition and the
  // text typed afterwards narrows the rows already gathered.
  EditCriterioRapido->clear();
  try {
    const auto espera = ui::openWait("Construindo SQL para criação da nova tabela log aguarde...");
    const auto ramos = pagar::RamosAtivos(conn_, CnpjEmpresa(conn_), segundosFilial);
    espera->setMessage("Baixando os dados das filiais aguarde...");
    // Failed branches reach the wait screen's second line from the UI thread, between polls.
    std::mutex m;
    std::string falhasAteAgora, mostradas;
    // Called as a branch fails, possibly off the UI thread, so it touches no widget: it just
    // appends the name under the mutex. Two failures read "Erro na filial: A | B".
    const auto aoFalhar = [&m, &falhasAteAgora](const std::string& nome) {
      std::lock_guard<std::mutex> g(m);
      falhasAteAgora += (falhasAteAgora.empty() ? "Erro na filial: " : " | ") + nome;
    };
    // Runs on the UI thread between polls. The lock is held for the comparison and the label
    // update and let go before processEvents, so failing branches are not kept waiting while
    // events are handled. mostradas avoids setting the same text again on each poll.
    const auto aguarda = [&] {
      {
        std::lock_guard<std::mutex> g(m);
        if (falhasAteAgora != mostradas) espera->setDetail(mostradas = falhasAteAgora);
      }
      QCoreApplication::processEvents();
    };
    std::string falhas;
    const auto r = pagar::ReuneContasPFiliais(conn_, ramos, filtro(), hoje(), estacao, agora, aoFalhar, aguarda);
    for (const auto& n : r.falhas) falhas += (falhas.empty() ? "" : " | ") + n;
    std::string titulo = std::string(kTitulo) + " - Consultado em " +
                         rtl::FormatDateTime(rtl::kShortDateFormat, r.quando.date) + " as " +
                         rtl::FormatDateTime(rtl::kLongTimeFormat, r.quando.time);
    if (!falhas.empty()) titulo += " [Erro na filial: " + falhas + "]";
    setWindowTitle(str(titulo));
    espera->setMessage("Consultando local aguarde...");
  } catch (const std::exception& e) {
    ui::showError("consultar Contas a Pagar de todas as filiais", e.what());
  }
  // Has to precede ConsultaNormalLocal, which returns at once while the flag is set.
  reunindo_ = false;
  ConsultaNormalLocal();
}

// Lists the rows from the local database under the current filter. It asks for no permission and
// reaches no branch, which makes it cheap enough to run on each keystroke.
void TF_ContaPFilialTodos::ConsultaNormalLocal() {
  if (reunindo_) return;
  try {
    const auto q = pagar::SqlContasPFiliaisLocal(filtro(), hoje(), estacao, false);
    mostra(conn_.query(q.sql, q.params));
  } catch (const std::exception& e) {
    ui::showError("consultar Contas a Pagar de todas as filiais", e.what());
  }
}

// The Ctrl+O listing: the same local query under the same filter, with the last argument switched
// on to ask for the payables without origin.
void TF_ContaPFilialTodos::ConsultaSemOrigem() {
  if (reunindo_) return;
  try {
    const auto q = pagar::SqlContasPFiliaisLocal(filtro(), hoje(), estacao, true);
    mostra(conn_.query(q.sql, q.params));
  } catch (const std::exception& e) {
    ui::showError("consultar Contas a Pagar de todas as filiais", e.what());
  }
}

// Rebuilds the grid from a result. Two extra columns, hidden at the end, carry the Controle and
// the branch code; the row actions read both from there to know which record is meant and whose it
// is.
void TF_ContaPFilialTodos::mostra(const db::Result& r) {
  static const char* campos[] = {"NomeFilial", "Fornecedor", "Documento", "Numero", "Emissao", "TipoConta",
                                 "Conferido",  "Valor",      "ValorJuros", "Total", "NumParcela", "QtdParcela",
                                 "Vencimento", "Quitacao",   "DocOrigem", "NumOrigem", "DocFiscal", "NumFiscal",
                                 "Unificado",  "Historico"};
  DBGrid1->clear();
  DBGrid1->setColumnCount(static_cast<int>(kTitulos.size()) + 2);
  QStringList t;
  for (const auto& x : kTitulos) t << str(x);
  t << "Controle" << "FilialCodigo";
  DBGrid1->setHorizontalHeaderLabels(t);
  DBGrid1->setRowCount(static_cast<int>(r.size()));
  const rtl::Date h = hoje();
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    const auto& x = r[i];
    for (int j = 0; j < static_cast<int>(kTitulos.size()); ++j) {
      const auto& fld = x[campos[j]];
      std::string v = fld.asString();
      // Columns 4, 12 and 13 are the dates and 7 to 9 the amounts. Amounts carry the prefix "R$ ",
      // three characters long, which Imprimir cuts off again when it adds them up.
      if (j == 4 || j == 12 || j == 13) v = dataCurta(fld);
      if (j == 7 || j == 8 || j == 9) v = fld.isNull() ? "" : "R$ " + fld.asDecimal().display(2);
      auto* it = new QTableWidgetItem(str(v));
      if (j == 7 || j == 8 || j == 9) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table owns the item from here on. Blank values get an item as well, because the
      // colouring below and the row actions dereference item() without testing it.
      DBGrid1->setItem(i, j, it);
    }
    DBGrid1->setItem(i, static_cast<int>(kTitulos.size()), new QTableWidgetItem(str(x["Controle"].asString())));
    DBGrid1->setItem(i, static_cast<int>(kTitulos.size()) + 1, new QTableWidgetItem(str(x["Filial"].asString())));
    QColor cor;
    const bool aberto = x["Quitacao"].isNull();
    const rtl::Date venc = x["Vencimento"].isNull() ? rtl::Date{} : x["Vencimento"].asDate();
    // The first match wins, so the order is the priority: written off, then CPA origin if the
    // setting asks for it, then overdue, then due today. An open payable due yesterday that has
    // been written off gets the write-off colour, not the overdue one. Settled rows never take the
    // due-date colours, and a row that matches nothing keeps the default background.
    if (!x["Baixada"].isNull()) cor = QColor(205, 92, 92);
    else if (pintaAvulsa_ && x["DocOrigem"].asString() == "CPA") cor = QColor(0, 191, 255);
    else if (aberto && !venc.isNull() && venc < h) cor = QColor(255, 204, 153);
    else if (aberto && venc == h) cor = QColor(255, 255, 153);
    if (cor.isValid())
      for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(cor);
  }
  DBGrid1->setColumnHidden(static_cast<int>(kTitulos.size()), true);
  DBGrid1->setColumnHidden(static_cast<int>(kTitulos.size()) + 1, true);
  DBGrid1->resizeColumnsToContents();
  // Leaves a row chosen after each query, so that the buttons, which act on the current row, have
  // a target.
  if (r.size()) DBGrid1->selectRow(0);
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  // The buttons depend on whether the list has rows, so they are worked out again after each fill.
  trataBotoes();
}

// Derives button visibility from the state and the row count. The row buttons need navigation and
// at least one row; Inserir needs just navigation. Visualizar remains while viewing, relabelled as
// the way back.
void TF_ContaPFilialTodos::trataBotoes() {
  const bool nav = Estado == "Navegando", linhas = nav && DBGrid1->rowCount() > 0;
  const bool edita = Estado == "Inserindo" || Estado == "Alterando";
  for (auto* b : {BotaoAlterar, BotaoExcluir, BotaoImprimir, BotaoQuitar, BotaoQuitarTudo, BotaoAlteraTaxa,
                  BotaoAlteraPrevisao})
    b->setVisible(linhas);
  BotaoVisualizar->setVisible(linhas || Estado == "Visualizando");
  BotaoVisualizar->setText(Estado == "Visualizando" ? "&Voltar" : "&Visualizar");
  BotaoInserir->setVisible(nav);
  BotaoSair->setVisible(nav || Estado == "Visualizando");
  BotaoSalvar->setVisible(edita);
  BotaoCancelar->setVisible(edita);
}

// The one place where Estado changes, so page, status line, enabled fields and buttons stay in
// step. Viewing uses the edit page with its fields disabled. The supplier can be chosen on
// insertion alone, since an alteration keeps the one the row has.
void TF_ContaPFilialTodos::setEstado(const std::string& e) {
  Estado = e;
  PanelStatus->setText(str("STATUS:  " + e));
  PageControl->setCurrentWidget(e == "Navegando" ? PaginaGrid : PaginaEdits);
  PaginaEdits->setEnabled(e == "Inserindo" || e == "Alterando");
  DbFornecedor->setEnabled(e == "Inserindo");
  trataBotoes();
}

// Refills both lists, with the record's code as item data, which carrega searches and Salvar
// stores. A null Ativo counts as active and needs its own test, because in SQL NULL <> 'N' is not
// true.
void TF_ContaPFilialTodos::abreListas() {
  DbFornecedor->clear();
  for (const auto& l : conn_.query("SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
    DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  DbTipoPagamento->clear();
  for (const auto& l :
       conn_.query("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
    DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
}

// Puts the edit page into its empty state and forgets the record being edited. As emEdicao_
// becomes 0 here, a lock must be released before this is called.
void TF_ContaPFilialTodos::limpa() {
  setWindowTitle("Lancamento de Contas a Pagar");
  DbFornecedor->setCurrentIndex(-1);
  DbTipoPagamento->setCurrentIndex(-1);
  EditDocOrigem->setCurrentIndex(-1);
  for (auto* e : {EditNumero, EditNumOrigem, EditNumParcela, EditQtdParcela}) e->clear();
  for (auto* e : {EditValor, EditJurosP, EditJurosV, EditTotal}) e->setText("0,00");
  EditData->setDate(qdata(hoje()));
  EditDataVencimento->setDate(qdata(hoje()));
  MemoIC->setPlainText("Observação...");
  emEdicao_ = 0;
}

// Fills the edit page from the local tcontasp and returns false, after a notice, if the row no
// longer exists. The lists are loaded first, because the supplier and payment type are selected by
// looking up their codes in them.
bool TF_ContaPFilialTodos::carrega(std::int64_t controle) {
  abreListas();
  limpa();
  const auto r = conn_.query("SELECT * FROM tcontasp WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    aviso("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  DbFornecedor->setCurrentIndex(DbFornecedor->findData(QVariant::fromValue<qlonglong>(l["Fornecedor"].asInt())));
  DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(l["TipoConta"].asInt())));
  EditNumero->setText(str(l["Numero"].asString()));
  EditDocOrigem->setCurrentIndex(EditDocOrigem->findText(str(l["DocOrigem"].asString())));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  // A null date leaves today's date, set by limpa, in the editor.
  if (!l["Emissao"].isNull()) EditData->setDate(qdata(l["Emissao"].asDate()));
  if (!l["Vencimento"].isNull()) EditDataVencimento->setDate(qdata(l["Vencimento"].asDate()));
  EditNumParcela->setText(str(l["NumParcela"].asString()));
  EditQtdParcela->setText(str(l["QtdParcela"].asString()));
  EditValor->setText(str(l["Valor"].asDecimal().edit(2)));
  EditJurosP->setText(str(l["Juros"].asDecimal().edit(2)));
  EditJurosV->setText(str(l["ValorJuros"].asDecimal().edit(2)));
  EditTotal->setText(str(l["Total"].asDecimal().edit(2)));
  MemoIC->setPlainText(str(l["Historico"].asString()));
  // Set last, after limpa has zeroed it and the fields are filled. Salvar and Cancelar use it as
  // the record's key.
  emEdicao_ = controle;
  return true;
}

// Keeps value, interest percentage, interest amount and total consistent after one of them is
// edited. Value and percentage drive the total; the interest amount and the total drive the
// percentage. Text that cannot be read counts as zero and is rewritten as "0,00".
void TF_ContaPFilialTodos::valorSaiu(QLineEdit* campo) {
  const auto v = [](QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()).value_or(Decimal{}); };
  campo->setText(str(v(campo).edit(2)));
  const Decimal valor = v(EditValor);
  // With a value of 200,00 and 5,00% the total becomes 210,00 and the interest 10,00. A zero value
  // or percentage leaves the other fields as they are.
  const auto peloPercentual = [&] {
    if (!valor.isPositive() || !v(EditJurosP).isPositive()) return;
    const Decimal total = valor + valor.percent(v(EditJurosP), 2);
    EditTotal->setText(str(total.edit(2)));
    EditJurosV->setText(str((total - valor).edit(2)));
  };
  // Works back from the total: 310,00 on a value of 300,00 gives 103,33 - 100 = 3,33%, and
  // interest of 10,00. The total is not computed again from the rounded percentage, which would
  // turn it into 309,99. The test for a positive value also prevents a division by zero.
  const auto peloTotal = [&] {
    if (!valor.isPositive() || !v(EditTotal).isPositive()) return;
    EditJurosP->setText(str((v(EditTotal).times(Decimal::fromInt(100), 4).dividedBy(valor, 2) - Decimal::fromInt(100)).edit(2)));
    EditJurosV->setText(str((v(EditTotal) - valor).edit(2)));
  };
  if (campo == EditValor) {
    // On a fresh page the total is still 0,00, so it starts out equal to the value; a total
    // already filled in is not overwritten here.
    if (v(EditTotal).isZero()) EditTotal->setText(EditValor->text());
    peloPercentual();
  } else if (campo == EditJurosP) {
    peloPercentual();
  } else if (campo == EditJurosV) {
    // The new total must be in its field before peloTotal runs, as the percentage is derived from
    // it: 200,00 plus 10,00 gives 210,00 and then 5,00%.
    EditTotal->setText(str((valor + v(EditJurosV)).edit(2)));
    peloTotal();
  } else {
    peloTotal();
  }
}

// Opens an empty edit page. No lock is taken, since there is no record yet, and emEdicao_ stays 0.
void TF_ContaPFilialTodos::Inserir() {
  if (reunindo_ || !VerificaPermissao(conn_, "Botao Inserir", "TF_ContaP")) return;
  try {
    abreListas();
  } catch (const std::exception& e) {
    return ui::showError("consultar fornecedores e tipos de pagamento", e.what());
  }
  limpa();
  setEstado("Inserindo");
  DbFornecedor->setFocus();
}

// Loads the selected local payable, locks it with "A" and opens the page. A payable whose
// Conferido is "A", already reconciled from the bank's file, is refused before anything is loaded
// or locked.
void TF_ContaPFilialTodos::Alterar() {
  const std::int64_t k = localLivre("Botao Alterar");
  if (!k) return;
  if (lib::RetornaValorCampo(conn_, "Conferido", "tcontasp", "Controle", std::to_string(k)) == "A")
    return aviso("Este Lacamento de Contas a Pagar ja foi conciliado via arquivo do banco.");
  if (!carrega(k)) return;
  if (!lib::EfetuaBloqueioDocumento(conn_, "ContaP", "A", std::to_string(k))) return;
  setEstado("Alterando");
  if (!ui::confirm("Atenção leia como funciona a Alteração de um Lancamento de Contas a Pagar.\r\r- Não existe aviso "
                   "relevante para esta operação.\r\rConfirma a alteração do registro?")) {
    // The lock was taken before the question, so declining has to give it back; otherwise
    // localLivre would go on refusing this row as being altered until someone unlocks it.
    lib::EfetuaBloqueioDocumento(conn_, "ContaP", "N", std::to_string(k));
    setEstado("Navegando");
    return BotaoConsultarClick();
  }
  EditData->setFocus();
}

// Works as a toggle: from the viewing state it returns to the list and queries again, otherwise it
// shows the selected row. It does not go through localLivre, so a payable locked by another user
// can still be viewed; nothing is locked or written.
void TF_ContaPFilialTodos::Visualizar() {
  if (Estado == "Visualizando") {
    limpa();
    setEstado("Navegando");
    return BotaoConsultarClick();
  }
  if (reunindo_ || !VerificaPermissao(conn_, "Botao Visualizar", "TF_ContaP")) return;
  const int linha = DBGrid1->currentRow();
  if (linha < 0) return;
  // Another branch's row is shown from the combined list itself: its codes are not this database's.
  const std::int64_t k = DBGrid1->item(linha, static_cast<int>(kTitulos.size()))->text().toLongLong();
  const std::int64_t filial = DBGrid1->item(linha, static_cast<int>(kTitulos.size()) + 1)->text().toLongLong();
  bool local = false;
  for (const auto& r : pagar::RamosAtivos(conn_, CnpjEmpresa(conn_), segundosFilial))
    if (r.local && r.filial == filial) local = true;
  if (!local) return aviso(kOutraFilial);
  if (!carrega(k)) return;
  setEstado("Visualizando");
}

// The release comes before limpa, which zeroes emEdicao_. An insertion holds no lock, hence the
// test on the state.
void TF_ContaPFilialTodos::Cancelar() {
  if (Estado == "Alterando" && emEdicao_)
    lib::EfetuaBloqueioDocumento(conn_, "ContaP", "N", std::to_string(emEdicao_));
  limpa();
  setEstado("Navegando");
  BotaoConsultarClick();
}

// Checks the fields, builds the payable from the page and hands it to GravaContaP, with key 0 for
// an insertion. A refusal or an exception leaves the page open with its data and, on an
// alteration, its lock, so the user can correct and save again.
void TF_ContaPFilialTodos::Salvar() {
  const bool ins = Estado == "Inserindo";
  if (!ins && Estado != "Alterando") return;
  const auto falha = [](const char* texto, QWidget* foco) {
    erro(texto);
    foco->setFocus();
  };
  if (DbFornecedor->currentIndex() < 0) return falha("O Fornecedor tem que ser preenchido.", DbFornecedor);
  if (DbTipoPagamento->currentIndex() < 0) return falha("O Tipo de Pagamento tem que ser preenchido.", DbTipoPagamento);
  // Two digits are required as typed: "01" passes and "1" is refused.
  if (EditNumParcela->text().size() != 2)
    return falha("O Numero da Parcela tem que ser preenchido com 2 digitos.", EditNumParcela);
  if (EditQtdParcela->text().size() != 2)
    return falha("A Quantidade de parcelas tem que ser preenchido com 2 digitos.", EditQtdParcela);
  if (EditValor->text().size() <= 1) return falha("O Valor tem que ser preenchido.", EditValor);
  if (EditTotal->text().size() <= 1) return falha("O Total tem que ser preenchido.", EditTotal);
  const auto v = [](QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()).value_or(Decimal{}); };
  const std::string origem = EditDocOrigem->currentIndex() < 0 ? "" : EditDocOrigem->currentText().toStdString();
  pagar::ContaP p;
  try {
    // The origin document is checked when the setting demands it. A result means refusal and
    // carries the message to show; the record's own key goes along on an alteration, and 0 on an
    // insertion.
    if (lib::RetornaConfiguracao(conn_, "ContaPagarObrigatorioOrigem") == "SIM")
      if (const auto r = pagar::VerificaOrigemContaP(conn_, origem, EditNumOrigem->text().toStdString(), v(EditValor),
                                                     ins ? 0 : emEdicao_)) {
        erro(r->mensagem);
        return;
      }
    // An alteration keeps the supplier, the credit and the settlement the row holds.
    if (!ins) {
      // The page has no field for the credit or the settlement date. Without this read, p would go
      // to GravaContaP with neither of them, whatever the row holds.
      const auto r = conn_.query("SELECT Fornecedor, Credito, Quitacao FROM tcontasp WHERE Controle = :pC",
                                 {{"pC", emEdicao_}});
      if (r.empty()) return erro("O Registro que você selecionou não existe no Banco de Dados.");
      p.credito = r[0]["Credito"].asDecimal();
      if (!r[0]["Quitacao"].isNull()) p.quitacao = r[0]["Quitacao"].asDate();
    }
  } catch (const std::exception& e) {
    return ui::showError("verificar o documento de origem", e.what());
  }
  p.fornecedor = DbFornecedor->currentData().toLongLong();
  p.tipoConta = DbTipoPagamento->currentData().toLongLong();
  p.docOrigem = origem;
  p.numOrigem = EditNumOrigem->text().toStdString();
  p.emissao = deQDate(EditData->date());
  p.vencimento = deQDate(EditDataVencimento->date());
  p.numParcela = EditNumParcela->text().toStdString();
  p.qtdParcela = EditQtdParcela->text().toStdString();
  p.valor = v(EditValor);
  p.juros = v(EditJurosP);
  p.valorJuros = v(EditJurosV);
  p.total = v(EditTotal);
  const QString memo = MemoIC->toPlainText().trimmed();
  // The placeholder that limpa puts in the memo is not a note and is stored as empty text. Real
  // notes are trimmed and cut to 255 characters.
  p.historico = memo == "Observação..." ? "" : memo.left(255).toStdString();
  pagar::Resultado r;
  try {
    r = pagar::GravaContaP(conn_, p, ins ? 0 : emEdicao_, caixa_, agora().time);
  } catch (const std::exception& e) {
    return ui::showError(ins ? "inserir Contas a Pagar" : "atualizar Contas a Pagar", e.what());
  }
  if (!r.recusa.empty()) return erro(r.recusa);
  // Released after the save has succeeded and before limpa clears the key.
  if (!ins) lib::EfetuaBloqueioDocumento(conn_, "ContaP", "N", std::to_string(emEdicao_));
  ui::showMessage(ins ? "Parabens registro inserido com sucesso." : "Parabens registro alterado com sucesso.",
                  ui::Icon::Information);
  limpa();
  setEstado("Navegando");
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

// The common gate before a row is changed: returns its Controle if the user has the right, a row
// is current, it belongs to the local branch and nobody is altering or deleting it; otherwise 0,
// usually after a message. It reads the lock but does not take one, so callers that need one set
// it themselves. exclusao changes just the wording of the notice.
std::int64_t TF_ContaPFilialTodos::localLivre(const char* funcao, bool exclusao) {
  if (reunindo_ || !VerificaPermissao(conn_, funcao, "TF_ContaP")) return 0;
  const int linha = DBGrid1->currentRow();
  if (linha < 0) return 0;
  const std::int64_t k = DBGrid1->item(linha, static_cast<int>(kTitulos.size()))->text().toLongLong();
  const std::int64_t filial = DBGrid1->item(linha, static_cast<int>(kTitulos.size()) + 1)->text().toLongLong();
  // A Controle identifies a row within its own branch's database. Used here for another branch's
  // row, the same number could hit an unrelated local payable, hence the test before any statement
  // uses it.
  bool local = false;
  try {
    for (const auto& r : pagar::RamosAtivos(conn_, CnpjEmpresa(conn_), segundosFilial))
      if (r.local && r.filial == filial) local = true;
  } catch (const std::exception& e) {
    ui::showError("consultar filiais", e.what());
    return 0;
  }
  if (!local) {
    aviso(kOutraFilial);
    return 0;
  }
  const std::string trava = lib::ConsultaBloqueioDocumento(conn_, "ContaP", std::to_string(k));
  if (trava == "A" || trava == "E") {
    aviso(std::string(exclusao ? "Este registro esta sendo " : "Este Lacamento de Contas a Pagar esta sendo ") +
          (trava == "A" ? "alterado" : "excluido") + " por outro usuario.");
    return 0;
  }
  return k;
}

// Settles the selected payable with a date and a paid amount asked from the user. The settlement
// is read again from the database, not taken from the grid, since the listed row may be out of
// date.
void TF_ContaPFilialTodos::Quitar() {
  const std::int64_t k = localLivre("Botao Quitar");
  if (!k) return;
  const auto r = conn_.query("SELECT Quitacao, Total FROM tcontasp WHERE Controle = :pC", {{"pC", k}});
  if (r.empty()) return erro("O Registro que você selecionou não existe no Banco de Dados.");
  if (!r[0]["Quitacao"].isNull()) return aviso("Este Lacamento de Contas a Pagar ja consta como quitado.");
  if (!ui::confirm("Confirma efetuar a quitação deste Lancamento de Contas a Pagar?")) return;
  const rtl::Date h = hoje();
  const std::string hojeTexto = rtl::FormatDateTime(rtl::kShortDateFormat, h);
  // The box offers today's date, and a box that returns no value counts as that default. Text that
  // is not a date stops the operation before anything is written; the paid amount below follows
  // the same pattern with the payable's total as default.
  const auto data = rtl::TryStrToDate(
      ui::inputBox("Informe a data de quitação", "Informe a data de quitação", hojeTexto).value_or(hojeTexto), h);
  if (!data) return erro("Data de quitação invalida.");
  const std::string padrao = r[0]["Total"].asDecimal().edit(2);
  const auto pago =
      Decimal::parseDisplay(ui::inputBox("Informe o total Pago", "Informe o total Pago", padrao).value_or(padrao));
  if (!pago) return erro("Total invalido.");
  try {
    const std::string recusa = pagar::QuitaContaP(conn_, k, *data, *pago, h, caixa_, agora().time);
    if (!recusa.empty()) aviso(recusa);
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação no Contas a Pagar", e.what());
  }
  BotaoConsultarClick();
}

// Settles the listed rows of the local branch with one date for all. The selected row has to pass
// localLivre and be unsettled, even though the operation covers the whole list.
void TF_ContaPFilialTodos::QuitarTudo() {
  const std::int64_t k = localLivre("Botao Quitar Tudo");
  if (!k) return;
  if (!lib::RetornaValorCampo(conn_, "Quitacao", "tcontasp", "Controle", std::to_string(k)).empty())
    return aviso(pagar::kJaRecebido);
  if (!ui::confirm("Atenção redobrada, leia como funciona a Baixa Listado.\r\r- Será quitado todos os Lancamentos "
                   "listados neste momento.\r- Clique em Yes se sabe realmente o que esta fazendo.\r\rConfirma "
                   "efetuar a quitação?"))
    return;
  const rtl::Date h = hoje();
  const std::string hojeTexto = rtl::FormatDateTime(rtl::kShortDateFormat, h);
  const auto data = rtl::TryStrToDate(
      ui::inputBox("Informe a data de quitação", "Informe a data de quitação", hojeTexto).value_or(hojeTexto), h);
  if (!data) return erro("Data de quitação invalida.");
  // Only this branch's listed rows; the rule of each settlement is the payables screen's.
  const std::string filialLocal = DBGrid1->item(DBGrid1->currentRow(), static_cast<int>(kTitulos.size()) + 1)->text().toStdString();
  std::vector<std::int64_t> locais;
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (DBGrid1->item(i, static_cast<int>(kTitulos.size()) + 1)->text().toStdString() == filialLocal)
      locais.push_back(DBGrid1->item(i, static_cast<int>(kTitulos.size()))->text().toLongLong());
  try {
    const auto r = pagar::QuitaTudoContaP(conn_, locais, *data, h, caixa_, agora().time);
    if (!r.recusa.empty()) aviso(r.recusa);
    else if (r.quitados.empty()) aviso("Nenhum registro atendeu ao criterio de seleção, nenhuma quitação foi realizada.");
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação em massa no Contas a Pagar", e.what());
  }
  BotaoConsultarClick();
}

// Asks for an interest percentage, offering the stored one, and applies it to the selected
// payable.
void TF_ContaPFilialTodos::AplicaJuros() {
  const std::int64_t k = localLivre("Botao Aplica Juros");
  if (!k) return;
  if (!ui::confirm("Confirma aplicar juros neste Lancamento de Contas a Pagar?")) return;
  const auto a = Decimal::parseDisplay(lib::RetornaValorCampo(conn_, "Juros", "tcontasp", "Controle", std::to_string(k)));
  const std::string padrao = (a ? *a : Decimal{}).edit(2);
  const auto taxa = Decimal::parseDisplay(
      ui::inputBox("Informe o taxa de juros (%)", "Informe o taxa de juros (%)", padrao).value_or(padrao));
  if (!taxa) return erro("Taxa invalida.");
  // An unchanged or non-positive rate ends quietly without writing: with 2,00 stored, entering
  // 2,00 or 0 does nothing, while 3,50 is applied. If the stored rate cannot be read, the default
  // is 0,00, and accepting it also ends here.
  if ((a && *taxa == *a) || !taxa->isPositive()) return;
  try {
    const std::string r = pagar::AplicaTaxaContaP(conn_, k, true, *taxa);
    if (!r.empty()) aviso(r);
  } catch (const std::exception& e) {
    ui::showError("aplicar juros no Contas a Pagar", e.what());
  }
  BotaoConsultarClick();
}

// Goes through the open instalments that share the selected payable's origin document and asks for
// a new due date for each. Settled instalments are left out by the query.
void TF_ContaPFilialTodos::AlteraPrevisao() {
  const std::int64_t k = localLivre("Botao Alt. Vencimento");
  if (!k) return;
  const auto sel = conn_.query("SELECT DocOrigem, NumOrigem, Quitacao FROM tcontasp WHERE Controle = :pC", {{"pC", k}});
  if (sel.empty()) return;
  if (!sel[0]["Quitacao"].isNull()) return aviso(pagar::kJaRecebido);
  if (!ui::confirm("Confirma alteração da data de vencimento deste Lancamento de Contas a Pagar?")) return;
  // Without an origin number the query below would bring together unrelated payables that merely
  // lack one.
  if (sel[0]["NumOrigem"].asString().empty()) return;
  const auto parcelas = conn_.query(
      "SELECT Controle, Vencimento, NumParcela, QtdParcela, Conferido FROM tcontasp WHERE DocOrigem = :pD AND "
      "NumOrigem = :pN AND Quitacao IS NULL ORDER BY Controle",
      {{"pD", sel[0]["DocOrigem"].asString()}, {"pN", sel[0]["NumOrigem"].asString()}});
  bool mudou = false;
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    const auto& p = parcelas[i];
    if (i == 0 && p["Conferido"].asString() == "A") continue;
    const std::string atual = dataCurta(p["Vencimento"]);
    const auto data = rtl::TryStrToDate(
        ui::inputBox("Data atual de vencimento " + atual,
                     "Parcela " + p["NumParcela"].asString() + " de " + p["QtdParcela"].asString(), atual)
            .value_or(atual),
        hoje());
    // Each date is written before the next one is asked, so stopping here does not undo earlier
    // changes: with three instalments and a bad date on the second, the first keeps its new date
    // and the third is never asked.
    if (!data) {
      erro("Data invalida.");
      break;
    }
    try {
      const std::string r = pagar::AlteraVencimentoContaP(conn_, p["Controle"].asInt(), *data);
      if (!r.empty()) aviso(r);
      // Set after a refusal too, as the flag just decides whether the list is queried again. An
      // exception affects its own instalment and the loop goes on.
      mudou = true;
    } catch (const std::exception& e) {
      ui::showError("alterar vencimento no Contas a Pagar", e.what());
    }
  }
  if (mudou) BotaoConsultarClick();
}

// Deletes the selected local payable after a confirmation.
void TF_ContaPFilialTodos::Excluir() {
  const std::int64_t k = localLivre("Botao Excluir", true);
  if (!k) return;
  if (!ui::confirm("Atenção leia como funciona a Exclusão de um Lancamento de Contas a Pagar.\r\r- Creditos a Receber "
                   "do Fornecedor caso exista será desfeita a quitação.\r- Lançamento no Caixa caso exista lancamentos "
                   "será excluido.\r\rConfirma a exclusão do registro?"))
    return;
  try {
    // The "E" mark goes in before the deletion, so that other users who select the row meanwhile
    // are refused by localLivre.
    lib::EfetuaBloqueioDocumento(conn_, "ContaP", "E", std::to_string(k));
    pagar::ExcluiContaP(conn_, k);
    ui::showMessage("Parabens registro excluido com sucesso.", ui::Icon::Information);
  } catch (const std::exception&) {
    erro("Erro de excessão, não foi possivel excluir o registro em tcontasp.");
    // A failed deletion must take the mark off again or the row would stay refused. This second
    // step can fail for the same cause, such as a lost connection; its exception is dropped
    // because the user has already been told.
    try {
      lib::EfetuaBloqueioDocumento(conn_, "ContaP", "N", std::to_string(k));
    } catch (const std::exception&) {
    }
  }
  BotaoConsultarClick();
}

// Clears the lock on a selected local row, for instance one left behind by a station that stopped
// in the middle of an edit. It needs the right to alter.
void TF_ContaPFilialTodos::Desbloqueio() {
  // localLivre cannot be used, since it refuses exactly the locked rows this is meant for, so the
  // access and branch checks are repeated without the lock test. The returns are written as
  // std::int64_t because a lambda with a deduced type needs the same type in each of them, and
  // toLongLong may give a different one.
  const std::int64_t k = [this] {
    if (reunindo_ || !VerificaPermissao(conn_, "Botao Alterar", "TF_ContaP")) return std::int64_t{0};
    const int linha = DBGrid1->currentRow();
    if (linha < 0) return std::int64_t{0};
    const std::int64_t filial = DBGrid1->item(linha, static_cast<int>(kTitulos.size()) + 1)->text().toLongLong();
    for (const auto& r : pagar::RamosAtivos(conn_, CnpjEmpresa(conn_), segundosFilial))
      if (r.local && r.filial == filial)
        return static_cast<std::int64_t>(DBGrid1->item(linha, static_cast<int>(kTitulos.size()))->text().toLongLong());
    aviso(kOutraFilial);
    return std::int64_t{0};
  }();
  if (!k) return;
  try {
    lib::EfetuaBloqueioDocumento(conn_, "ContaP", "N", std::to_string(k));
    ui::showMessage("Desbloqueio efetuado com sucesso.", ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("efetuar desbloqueio", e.what());
  }
}

// Prints what the grid shows, hidden columns aside, with a title describing the filter and a
// closing line of totals. The figures come from the cell texts, so no query is run.
void TF_ContaPFilialTodos::Imprimir() {
  if (reunindo_ || !VerificaPermissao(conn_, "Botao Imprimir", "TF_ContaP")) return;
  if (DBGrid1->rowCount() == 0) {
    erro("Selecione o registro que deseja imprimir.");
    return BotaoConsultarClick();
  }
  acesso::Listagem l;
  l.relatorio = "TF_RContaPFilialTodos";
  std::string periodo = "Periodo: " + ComboBoxPeriodo->currentText().toStdString();
  if (ComboBoxPeriodo->currentIndex() == 0) periodo += " " + EditDia->text().toStdString();
  if (ComboBoxPeriodo->currentIndex() == 1)
    periodo += " de " + rtl::FormatDateTime(rtl::kShortDateFormat, deQDate(DataInicial->date())) + " a " +
               rtl::FormatDateTime(rtl::kShortDateFormat, deQDate(DataFinal->date()));
  periodo += RGDataL->isChecked() ? " por data de Lancamento" : " por data de Vencimento";
  periodo += RGStatusA->isChecked() ? " com Quitação em Aberto"
             : RGStatusQ->isChecked() ? " com Quitação Recebida"
                                      : " sendo todas Recebidas e em Aberto";
  l.titulo = "Listagem da Relação das Contas a Pagar - Filial Todos - " + periodo;
  l.colunas = {"Doc", "Fornecedor", "Numero", "Tipo Pagamento", "Data", "Parcela", "Vencimen", "Valor", "Co",
               "Jur($)", "Total", "Quitação", "Origem", "Filial"};
  Decimal v, j, t;
  const auto txt = [this](int i, int c) { return DBGrid1->item(i, c)->text().toStdString(); };
  // Cuts the "R$ " that mostra puts before amounts: "R$ 150,00" is read as 150,00. A blank cell,
  // from a null amount, cannot be parsed and counts as zero.
  const auto dinheiro = [](const std::string& s) {
    return Decimal::parseDisplay(s.size() > 3 ? s.substr(3) : s).value_or(Decimal{});
  };
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    // The printed order differs from the grid's. The numbers are grid columns, placed in the order
    // of l.colunas; instalment number and count are joined as "01 de 03", and origin document and
    // number share one column.
    l.linhas.push_back({txt(i, 2), txt(i, 1), txt(i, 3), txt(i, 5), txt(i, 4), txt(i, 10) + " de " + txt(i, 11),
                        txt(i, 12), txt(i, 7), txt(i, 6), txt(i, 8), txt(i, 9), txt(i, 13),
                        txt(i, 14) + " " + txt(i, 15), txt(i, 0)});
    v += dinheiro(txt(i, 7));
    j += dinheiro(txt(i, 8));
    t += dinheiro(txt(i, 9));
  }
  // One cell per printed column, blank unless filled below. The indexes 7, 9 and 10 are positions
  // in l.colunas, not grid columns, where the same amounts sit in 7, 8 and 9.
  std::vector<std::string> soma(l.colunas.size());
  soma[7] = "Valor: R$ " + v.display(2);
  soma[9] = "Juros: R$ " + j.display(2);
  soma[10] = "Total: R$ " + t.display(2);
  l.linhas.push_back(soma);
  acesso::ImprimeListagem()(l);
}
