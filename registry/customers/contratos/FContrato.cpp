/*
 * Runs the contract screen: it lists contracts, edits one in a form with the customer's sales,
 * receivables and backups beside it, and starts billing, a price adjustment or an SMS mailing. The
 * text returned by Estado() decides which handlers act, so many of them return at once outside
 * their own state. Consulta fills lista_ from the filter widgets, and row i of the grid is row i
 * of lista_; printing, billing, adjustment and mailing all work from those rows. The chosen
 * customer is held as a key in cliente_, separately from the text in the combo box, and zero means
 * none. Saving gathers the widgets into a DadosContrato, which must pass ConfereContrato before
 * GravaContrato writes it.
 */
#include "registry/customers/contratos/FContrato.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "finance/boletos/ReenvioCobranca.h"
#include "finance/boletos/TelasBoletos.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/net/ping.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/datas.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/FConCliente.h"
#include "registry/customers/MalaDireta.h"
#include "registry/customers/contratos/Backups.h"
#include "registry/customers/contratos/Cobranca.h"
#include "registry/customers/contratos/Contrato.h"
#include "sales/FRVenda.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
// Alterar, Excluir, Cancelar and Salvar all hand this text to the base screen, so the wording is
// the same whichever way an edit ends.
const char* kLiberar = "liberar cadastro de contrato";
// Starts with its own line breaks, because callers append it directly after the exception text.
const char* kSolucao = "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";

// A date widget cannot hold nothing, so the date ui::DataVazia() stands for an empty field. It
// becomes a null rtl::Date here and paraQDate turns null back into it, which keeps the marker date
// out of DadosContrato and out of the filter.
rtl::Date deQDate(const QDate& d) {
  if (!d.isValid() || d == ui::DataVazia()) return {};
  return {d.year(), d.month(), d.day()};
}
QDate paraQDate(const rtl::Date& d) { return d.isNull() ? ui::DataVazia() : QDate(d.year, d.month, d.day); }

// The entries carry no data of their own, only text. Several handlers compare currentText() with
// these strings, so they are values as well as labels.
QComboBox* lista(QWidget* pai, const char* nome, std::initializer_list<const char*> itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  for (const char* i : itens) c->addItem(QString::fromUtf8(i));
  return c;
}
QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(ui::DataVazia(), pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  ui::PermiteDataVazia(d);
  return d;
}
// Gives 0 when nothing is selected, because index -1 has no data to read. Salvar passes that 0 on
// for the salesperson and the payment type.
std::int64_t chave(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong(); }

}  // namespace

// The fields stop reporting to the screen before it goes: the dialog's own destruction
// moves the focus out of a field, whose handlers would reach a screen half destroyed.
TF_Contrato::~TF_Contrato() {
  acesso::DesligaCampos(this);
}

// Builds the widgets first, then the filters, then the buttons and menus, and connects the field
// rules near the end. Object names matter: Salvar finds the field that failed a check by its
// object name, so renaming a widget breaks that focus jump.
TF_Contrato::TF_Contrato(db::Connection& conn, contratos::ContextoContrato ctx, QWidget* parent)
    : CadastroPadrao(conn, "Lancamento de Contratos",
                     [] {
                       // Called on the spot because the base constructor needs the finished list
                       // inside the initializer list.
                       QStringList l;
                       for (const char* c : contratos::kCampos) l << QString::fromUtf8(c);
                       return l;
                     }(),
                     parent),
      ctx_(std::move(ctx)) {
  setObjectName("F_Contrato");
  // Answers whether a host accepts contact, with PingHost returning 0 for success. An empty host
  // counts as unreachable without trying. The callback processes pending events, so the screen can
  // still repaint during the wait. carregaBackups and BotaoCobrancaClick call this before opening
  // their connections.
  alcanca = [](const std::string& host, int porta) {
    return !host.empty() && net::PingHost(5000, host, porta, [] {
      ui::service().processEvents();
      return true;
    }) == 0;
  };
  auto* P = PanelPrincipal;
  CheckBoxAtivo = new QCheckBox("Ativo", P);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  CbCliente = new QComboBox(P);
  CbCliente->setObjectName("CbCliente");
  CbCliente->setEditable(true);
  // The typed text is a search, not a new entry. Without NoInsert, pressing Enter would add it as
  // an item beside the query results.
  CbCliente->setInsertPolicy(QComboBox::NoInsert);
  EditDoc = acesso::EditLimitado(P, "EditDoc", 3);
  // The document type is fixed to CTR and the field is disabled; numeroSaiu asks for the next
  // number under the same CTR.
  EditDoc->setText("CTR");
  EditDoc->setEnabled(false);
  EditNumero = acesso::EditLimitado(P, "EditNumero", 9, "[0-9]*");
  EditData = campoData(P, "EditData");
  DbVendedor = new QComboBox(P);
  DbVendedor->setObjectName("DbVendedor");
  EditCodigoRegistro = acesso::EditLimitado(P, "EditCodigoRegistro", 14, "[0-9]*");
  // The chosen text itself goes into DadosContrato, and "Mensal" and "Anual" are compared
  // literally in this class. Changing a label therefore changes both the saved value and the rules
  // that depend on it.
  CBFrequencia = lista(P, "CBFrequencia", {"Mensal", "Anual", "Acordo", "CD", "Definitiva", "Outros"});
  CBDuracao = lista(P, "CBDuracao", {"Indeterminada", "Definida"});
  // Seven characters hold the longest form, month and year such as 06/2025; the yearly form needs
  // just four.
  EditMesAno = acesso::EditLimitado(P, "EditMesAno", 7, "[0-9/]*");
  EditValor = acesso::EditLimitado(P, "EditValor", 12, "[0-9.,]*");
  DbTipoPagamento = new QComboBox(P);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  EditDataUltRec = campoData(P, "EditDataUltRec");
  EditDataProxRec = campoData(P, "EditDataProxRec");
  MemoObs = new QPlainTextEdit(P);
  MemoObs->setObjectName("MemoObs");
  MemoObs->setMaximumHeight(70);

  auto* f = new QFormLayout;
  f->addRow(CheckBoxAtivo);
  f->addRow("Cliente", CbCliente);
  auto* doc = new QHBoxLayout;
  doc->addWidget(EditDoc);
  doc->addWidget(EditNumero, 1);
  f->addRow("Doc. / Numero", doc);
  f->addRow("Data", EditData);
  f->addRow("Vendedor", DbVendedor);
  f->addRow("Codigo de Registro", EditCodigoRegistro);
  f->addRow("Frequencia", CBFrequencia);
  f->addRow("Duração", CBDuracao);
  f->addRow("Mês/Ano", EditMesAno);
  f->addRow("Valor", EditValor);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  f->addRow("Data Ult. Rec.", EditDataUltRec);
  f->addRow("Data Prox. Rec.", EditDataProxRec);
  f->addRow("Observação", MemoObs);

  // The customer's history: the latest sales and receivables.
  PageHistorico = new QTabWidget(P);
  PageHistorico->setObjectName("PageHistorico");
  // The history grids are read only and select whole rows, since their actions work on the current
  // row and not on a single cell.
  const auto grade = [this](const char* nome) {
    auto* g = new QTableWidget(PageHistorico);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
  };
  DBGridVenda = grade("DBGridVenda");
  DBGridContaR = grade("DBGridContaR");
  PageHistorico->addTab(DBGridVenda, "Lancamento de Vendas");
  PageHistorico->addTab(DBGridContaR, "Contas a Receber");
  DBGridBackup = grade("DBGridBackup");
  // This grid has fixed columns, set once here. The other two receive theirs from carregaHistorico
  // together with the rows.
  DBGridBackup->setColumnCount(4);
  DBGridBackup->setHorizontalHeaderLabels({"Arquivo", "Tamanho", "Data", "Hora"});
  PageHistorico->addTab(DBGridBackup, "Backup");
  // With this policy Qt builds the context menu from the widget's own actions, so adding the
  // action is enough and no menu is created by hand.
  DBGridBackup->setContextMenuPolicy(Qt::ActionsContextMenu);
  BaixarBackup = new QAction("Baixar backup", DBGridBackup);
  BaixarBackup->setObjectName("MenuItem1");
  DBGridBackup->addAction(BaixarBackup);
  connect(BaixarBackup, &QAction::triggered, this, [this] { baixaBackup(); });
  // Connected after the tabs exist, because adding the first tab to an empty QTabWidget already
  // changes the current index and would start a load during construction.
  connect(PageHistorico, &QTabWidget::currentChanged, this, [this](int i) { carregaHistorico(i); });
  DBGridContaR->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copiar = new QAction("Copiar Nosso Numero", DBGridContaR);
  copiar->setObjectName("CopiarNossoNumero1");
  DBGridContaR->addAction(copiar);
  connect(copiar, &QAction::triggered, this, [this] {
    // currentRow() is -1 when no row is current, and a grid without rows has no item either, so in
    // both cases the clipboard keeps what it had. The copied text is the hidden value in column 0,
    // not the cell's visible document.
    const int r = DBGridContaR->currentRow();
    if (r >= 0 && DBGridContaR->item(r, 0))
      QGuiApplication::clipboard()->setText(DBGridContaR->item(r, 0)->data(Qt::UserRole).toString());
  });

  auto* lado = new QHBoxLayout(P);
  lado->addLayout(f, 1);
  lado->addWidget(PageHistorico, 1);

  // The list's period, date basis and status, beside the quick filter.
  ComboBoxPeriodo = lista(PanelFiltroRapido, "ComboBoxPeriodo",
                          {"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  // Starts on the entry for all contracts, which needs neither a day nor a date range, so EditDia
  // and GBPeriodo begin hidden.
  ComboBoxPeriodo->setCurrentIndex(2);
  EditDia = acesso::EditLimitado(PanelFiltroRapido, "EditDia", 2, "[0-9]*");
  EditDia->setText("1");
  EditDia->setVisible(false);
  RGData = lista(PanelFiltroRapido, "RGData", {"L", "V"});
  RGData->setToolTip("L = por Data de Lancamento  V = por Data de Vencimento");
  RGStatus = lista(PanelFiltroRapido, "RGStatus", {"A", "D", "T"});
  RGStatus->setCurrentIndex(2);
  if (auto* l = PanelFiltroRapido->layout())
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxPeriodo, EditDia, RGData, RGStatus}) l->addWidget(w);
  GBPeriodo->setVisible(false);
  // Prepares the first and last day of the current month while the box is still hidden, so
  // choosing the date range starts from a usable period.
  DataInicial->setDate(paraQDate(lib::RetornaPrimeiroDiaMes(hoje())));
  DataFinal->setDate(paraQDate(lib::RetornaUltimoDiaMes(hoje())));
  // Drops the quick search text before querying, so the new list is narrowed by period, basis and
  // status and not by a forgotten search. Index 0 shows the day field, index 1 shows the date
  // range, and index 2 hides both.
  const auto mudou = [this] {
    EditCriterioRapido->clear();
    EditDia->setVisible(ComboBoxPeriodo->currentIndex() == 0);
    GBPeriodo->setVisible(ComboBoxPeriodo->currentIndex() == 1);
    consultar();
  };
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so code can
  // preset these boxes without starting a query.
  for (auto* c : {ComboBoxPeriodo, RGData, RGStatus}) connect(c, &QComboBox::activated, this, mudou);
  connect(EditDia, &QLineEdit::editingFinished, this, [this] { consultar(); });

  // The tool bar's own buttons and the menus.
  const auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    // In a dialog, push buttons are auto-default, and Enter in a field could press one; billing
    // must not start that way.
    b->setAutoDefault(false);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoCobranca = botao("BotaoCobranca", "Gerar Cobranca");
  BotaoMalaSMS = botao("BotaoMalaSMS", "Mala Direta SMS");
  connect(BotaoCobranca, &QPushButton::clicked, this, [this] { BotaoCobrancaClick(); });
  connect(BotaoMalaSMS, &QPushButton::clicked, this, [this] { BotaoMalaSMSClick(); });
  auto* cobranca = new QMenu("Cobrança", MainMenu1);
  // Placed before Outros, and Cadastros is later placed before this one, which gives the order
  // Cadastros, Cobrança, Outros.
  MainMenu1->insertMenu(Outros->menuAction(), cobranca);
  EnviarCobranca1 = cobranca->addAction("Reenviar Cobrança");
  EnviarCobranca1->setObjectName("EnviarCobranca1");
  Aplicarreajustefrequenciamensal1 = cobranca->addAction("Aplicar reajuste frequencia mensal");
  Aplicarreajustefrequenciamensal1->setObjectName("Aplicarreajustefrequenciamensal1");
  connect(EnviarCobranca1, &QAction::triggered, this, [this] { EnviarCobranca1Click(); });
  connect(Aplicarreajustefrequenciamensal1, &QAction::triggered, this,
          [this] { Aplicarreajustefrequenciamensal1Click(); });
  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  MainMenu1->insertMenu(cobranca->menuAction(), cadastros);
  CadastrodeCliente1 = cadastros->addAction("Cadastro de Cliente");
  CadastrodeCliente1->setObjectName("CadastrodeCliente1");
  connect(CadastrodeCliente1, &QAction::triggered, this, [this] {
    // The permission checked is that of the customer screen being opened, TF_Cli, not of this
    // contract screen.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Cli")) return;
    QWidget* w = ui::createScreen("TF_Cli", this);
    if (!w) return aviso("Este cadastro não está disponível nesta versão.");
    acesso::ExecutaTela(w);
  });

  // The fields' own rules.
  connect(CbCliente, &QComboBox::editTextChanged, this, [this](const QString& t) {
    // Searches only while the user is in the field during an insert or a change. The form also
    // writes this text itself, for example when a contract is loaded, and that must not query the
    // customers.
    if (CbCliente->hasFocus() && (Estado() == "Inserindo" || Estado() == "Alterando")) buscaCliente(t);
  });
  connect(CbCliente->lineEdit(), &QLineEdit::editingFinished, this, [this] { clienteSaiu(); });
  // Picking an entry from the list does not leave the field, so editingFinished alone would keep
  // the old key until the focus moved.
  connect(CbCliente, &QComboBox::activated, this, [this] { clienteSaiu(); });
  connect(EditNumero, &QLineEdit::editingFinished, this, [this] { numeroSaiu(); });
  // The registration code is derived from number and date, so changing either one rebuilds it.
  // This happens only while inserting; an existing contract keeps its code when its date is
  // changed.
  connect(EditData, &QDateEdit::editingFinished, this, [this] {
    if (Estado() == "Inserindo")
      EditCodigoRegistro->setText(str(contratos::CodigoRegistro(txt(EditNumero), deQDate(EditData->date()))));
  });
  connect(CBFrequencia, &QComboBox::activated, this, [this] {
    if (Estado() != "Inserindo") return;
    // ProximoRecebimento may return no date for a frequency, and then the next receipt date stays
    // as the user left it.
    if (auto p = contratos::ProximoRecebimento(CBFrequencia->currentText().toStdString(), deQDate(EditData->date())))
      EditDataProxRec->setDate(paraQDate(*p));
  });
  connect(CBDuracao, &QComboBox::currentIndexChanged, this, [this] { duracaoMudou(); });
  // Adds the slash while a monthly contract's month is typed: 06 followed by 2 makes three
  // characters and becomes 06/2. textEdited reports user typing only, so the setText below does
  // not call this handler again.
  connect(EditMesAno, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (CBFrequencia->currentText() == "Mensal" && t.size() == 3 && t[2] != '/') {
      EditMesAno->setText(t.left(2) + "/" + t.mid(2));
      EditMesAno->end(false);
    }
  });
  connect(EditValor, &QLineEdit::editingFinished, this, [this] {
    // Dots are thousands separators here and must go before parsing: 1.234,5 is parsed as 1234,5
    // and written back with two decimals. Text that does not parse stays as typed.
    std::string s;
    for (char ch : txt(EditValor))
      if (ch != '.') s += ch;
    if (auto v = rtl::Decimal::parseDisplay(s)) EditValor->setText(str(v->edit(2)));
  });
  ligaCheckBoxAtivo(CheckBoxAtivo);

  previa = [](report::Document d) { report::preview(std::move(d)); };
  connect(DBGridVenda, &QTableWidget::cellDoubleClicked, this, [this] { DBGridVendaDblClick(); });
  // F1 is answered for the whole screen and returns true as handled; other keys return false and
  // keep their normal effect.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() != Qt::Key_F1) return false;
    ConsultaCliente();
    return true;
  });
  // Read once per screen. The setting only controls a highlight in the receivables grid, so
  // failing to read it turns the highlight off and does not stop the screen from opening.
  try {
    pintaAvulsa_ = lib::RetornaConfiguracao(conn_, "PintaContaReceberAvulsa") == "SIM";
  } catch (const std::exception&) {
    pintaAvulsa_ = false;
  }
}

// Works in two ways. With the focus in the customer field it opens the lookup so that a customer
// can be chosen; otherwise it opens the lookup on the customer of the shown contract or of the
// selected list row.
void TF_Contrato::ConsultaCliente() {
  if (CbCliente->hasFocus()) {
    std::string marca = "F_Contrato";
    // The choice comes back through this dynamic property. Clearing it first means that closing
    // the lookup without choosing cannot bring back the customer of an earlier lookup, and
    // cliente_ stays as it was.
    setProperty("Cliente", QVariant());
    // The lookup is a child of this screen and could be destroyed while it runs. QPointer then
    // becomes null, and deleting null does nothing.
    QPointer<TF_ConCliente> d = new TF_ConCliente(conn_, OpcoesConCliente{"0", &marca, nullptr}, this);
    d->EditCriterioRapido->setText(CbCliente->currentText());
    mostraConsulta(*d);
    delete d.data();
    if (property("Cliente").isValid()) cliente_ = property("Cliente").toLongLong();
    return;
  }
  // Stays 0 while inserting or changing, or when no list row is current, and then no lookup opens.
  std::int64_t k = 0;
  if (Estado() == "Visualizando") {
    k = cliente_;
  } else if (Estado() == "Navegando") {
    const int r = DBGrid1->currentRow();
    if (r >= 0 && r < static_cast<int>(lista_.size())) k = lista_[static_cast<std::size_t>(r)]["Cliente"].asInt();
  }
  if (k <= 0) return;
  QPointer<TF_ConCliente> d = new TF_ConCliente(conn_, OpcoesConCliente{}, this);
  // Searches on the Controle field with the key as text, so the lookup opens on this customer even
  // if others share the name.
  d->ComboBoxCampos->setCurrentIndex(d->ComboBoxCampos->findText("Controle"));
  d->EditCriterioRapido->setText(QString::number(k));
  mostraConsulta(*d);
  delete d.data();
}

void TF_Contrato::DBGridVendaDblClick() {
  const int r = DBGridVenda->currentRow();
  if (r < 0 || !DBGridVenda->item(r, 0)) return;
  // carregaHistorico stores document and number as a two-string list in column 0. Reading them
  // from there keeps printing independent of the column order and of how the cells are formatted.
  const QStringList chave = DBGridVenda->item(r, 0)->data(Qt::UserRole).toStringList();
  if (chave.size() != 2) return;
  try {
    const auto agora = rtl::DateTime::now();
    previa(vendas::ImprimeVenda(conn_, chave[0].toStdString(), chave[1].toStdString(), vendas::LeEmpresaVenda(conn_),
                                vendas::LeOpcoesImpressaoVenda(conn_, agora), vendas::FormaVenda::A4));
  } catch (const std::exception& e) {
    ui::showError("visualizar a venda", e.what());
  }
}

// Every show, not just the first, returns to the list page in the browsing state and queries
// again, so an earlier visit leaves no form open.
void TF_Contrato::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Copies all filter widgets whatever period is chosen, including hidden ones; the period index
// goes along with them to ConsultaContratos. Imprimir also uses this to describe the filter, so
// the printed heading and the query read the same widgets.
contratos::Filtro TF_Contrato::filtro() const {
  contratos::Filtro f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.periodo = ComboBoxPeriodo->currentIndex();
  // Text that is not a number counts as day 1, and the rest is held between 1 and 31: empty gives
  // 1, 0 gives 1, 45 gives 31.
  f.dia = std::clamp(rtl::StrToIntDef(txt(EditDia), 1), 1, 31);
  f.de = deQDate(DataInicial->date());
  f.ate = deQDate(DataFinal->date());
  f.base = RGData->currentText() == "V" ? 'V' : 'L';
  // The entries are single letters, so the first character is the whole value. Taking it needs a
  // selected entry, which the constructor ensures by starting on T.
  f.status = RGStatus->currentText().toStdString()[0];
  return f;
}

void TF_Contrato::Consulta() {
  lista_ = contratos::ConsultaContratos(conn_, filtro(), hoje());
  // The first list holds the headings and the second the result columns, matched by position, so
  // an entry added to one needs its partner in the other. BotaoMalaSMSClick repeats both lists for
  // its reduced grid and must stay in step.
  preencheGrade(lista_,
                {"Controle", "Cliente", "Doc.", "Numero", "Data", "Codigo Registro", "Frequencia", "Data Ult. Rec.",
                 "Data Prox. Rec.", "Valor", "Vendedor", "Duração", "Mês/Ano", "Obs"},
                {"Controle", "Nome", "Documento", "Numero", "Data", "CodigoRegistro", "Frequencia", "DataUltRec",
                 "DataProxRec", "Valor", "NomeVendedor", "Duracao", "MesAno", "Obs"},
                1);
  // Overdue and due-today active contracts stand out; amounts read as the shop writes them.
  const rtl::Date d = hoje();
  for (int i = 0; i < DBGrid1->rowCount() && i < static_cast<int>(lista_.size()); ++i) {
    const auto& l = lista_[static_cast<std::size_t>(i)];
    // Column 9 is Valor in the order given above; moving a column means changing this index. A
    // null amount keeps the text the grid already has.
    if (auto* v = DBGrid1->item(i, 9); v && !l["Valor"].isNull())
      v->setText(QString::fromStdString(l["Valor"].asDecimal().display(2)));
    // Inactive contracts and those without a next receipt date get no colour, even when they are
    // old.
    if (l["Ativo"].asString() == "N" || l["DataProxRec"].isNull()) continue;
    const rtl::Date p = l["DataProxRec"].asDate();
    if (p > d) continue;
    // With today the 10th, a contract due on the 9th turns orange, one due on the 10th turns
    // yellow, and one due on the 11th was already skipped.
    const QColor cor = p < d ? QColor(255, 204, 153) : QColor(255, 255, 153);
    for (int j = 0; j < DBGrid1->columnCount(); ++j)
      if (auto* it = DBGrid1->item(i, j)) it->setBackground(cor);
  }
}

// Billing and SMS mailing are offered for a list with at least one row or for a contract being
// viewed. They are hidden during an insert or a change, when the form may hold unsaved values.
void TF_Contrato::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", ver = Estado() == "Visualizando";
  const bool mostra = (nav && DBGrid1->rowCount() > 0) || ver;
  BotaoCobranca->setVisible(mostra);
  BotaoMalaSMS->setVisible(mostra);
}

// Refills both combo boxes and leaves the payment type unselected, so values must be set after
// this call, as carrega does. Errors are shown here and not passed on.
void TF_Contrato::abreListas() {
  try {
    DbVendedor->clear();
    // In this table, as in ttipopagamento and tcli, the queries take a null Ativo as active. The
    // contract list instead marks an inactive contract with N.
    for (const auto& l : conn_.query("SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL ORDER BY Nome"))
      DbVendedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    DbVendedor->setCurrentIndex(-1);
    // An earlier call may have locked the field, so it is unlocked before the setting is checked
    // again.
    DbVendedor->setEnabled(true);
    if (lib::RetornaConfiguracao(conn_, "DefiniVendedorAuto") == "SIM") {
      const auto v = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU", {{"pU", std::int64_t{UsuarioLogado}}});
      if (!v.empty()) {
        if (Estado() == "Inserindo")
          DbVendedor->setCurrentIndex(DbVendedor->findData(QVariant::fromValue<qlonglong>(v[0]["Controle"].asInt())));
        DbVendedor->setEnabled(false);
      }
    }
    DbTipoPagamento->clear();
    for (const auto& l : conn_.query("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL ORDER BY Nome"))
      DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    DbTipoPagamento->setCurrentIndex(-1);
  } catch (const std::exception& e) {
    ui::showError("abrir as listas do contrato", e.what());
  }
}

void TF_Contrato::buscaCliente(const QString& texto) {
  try {
    const int limite = limiteDaConfiguracao("ClienteConsultaLimiteConsulta");
    // The typed text travels as a bound parameter, so quotes in a name cannot alter the statement.
    // The limit is joined in as text, which works because it is an int and yields only digits.
    const auto r = conn_.query("SELECT Controle, Nome FROM tcli WHERE Ativo IS NULL AND Nome LIKE :pN ORDER BY Nome LIMIT " +
                                   std::to_string(limite),
                               {{"pN", lib::PadraoContem(texto.toStdString())}});
    // Clearing the list and setting the text would each emit editTextChanged and start this search
    // again from inside itself.
    const QSignalBlocker b(CbCliente);
    // Setting the edit text moves the cursor to the end. Restoring the position lets the user go
    // on typing in the middle of a name.
    const int cursor = CbCliente->lineEdit()->cursorPosition();
    CbCliente->clear();
    for (const auto& l : r) CbCliente->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    // The first item added to an empty combo box becomes current and replaces the typed text, so
    // the selection is removed before that text is put back.
    CbCliente->setCurrentIndex(-1);
    CbCliente->setEditText(texto);
    CbCliente->lineEdit()->setCursorPosition(cursor);
  } catch (const std::exception& e) {
    erro("Ação: Tentativa de CbClienteKeyPress.\r\rErro: " + std::string(e.what()) + kSolucao);
  }
}

// Only a name of the customer list is accepted: leaving the field finds it exactly.
void TF_Contrato::clienteSaiu() {
  try {
    const std::string nome = CbCliente->currentText().trimmed().toStdString();
    // The key is cleared before the lookup, so an empty field, an unknown name or a failed query
    // leaves no customer instead of silently keeping the previous one.
    cliente_ = 0;
    if (nome.empty()) return;
    // The match is on the whole name. If several customers share it, the one with the lowest
    // Controle is taken, so the result does not vary between calls.
    const auto r = conn_.query("SELECT Controle FROM tcli WHERE Nome = :pN ORDER BY Controle LIMIT 1", {{"pN", nome}});
    if (r.empty()) {
      const QSignalBlocker b(CbCliente);
      CbCliente->setEditText("");
      return;
    }
    cliente_ = r[0]["Controle"].asInt();
  } catch (const std::exception& e) {
    erro("Ação: Tentativa de CbClienteExit.\r\rErro: " + std::string(e.what()) + kSolucao);
  }
}

// Completes the number on leaving the field, for new contracts only. An empty field receives the
// next CTR number of tcontrato; a typed one loses its mask and goes through CompletaZeros6. The
// registration code is rebuilt last because it contains the final number.
void TF_Contrato::numeroSaiu() {
  if (Estado() != "Inserindo") return;
  std::string n = lib::RemoveMascara(txt(EditNumero));
  if (n.empty()) {
    n = lib::RetornaNumeroSequencial(conn_, "tcontrato", "Documento", "CTR");
  } else {
    n = lib::CompletaZeros6(n);
  }
  EditNumero->setText(str(n));
  EditCodigoRegistro->setText(str(contratos::CodigoRegistro(n, deQDate(EditData->date()))));
}

// Keeps the month and year field in step with the duration. It can be edited only for a defined
// duration on an active contract, and any other duration empties it.
void TF_Contrato::duracaoMudou() {
  const bool definida = CBDuracao->currentText() == "Definida";
  EditMesAno->setEnabled(definida && CheckBoxAtivo->isChecked());
  if (!definida) {
    EditMesAno->clear();
    return;
  }
  // Suggests an end only for a new contract and only if the field is empty, so typed text is not
  // replaced. In 2025 a yearly contract gets 2025 and a monthly one gets 06/2025; the other
  // frequencies stay empty.
  if (Estado() == "Inserindo" && EditMesAno->text().isEmpty()) {
    const QString ano = QString::number(hoje().year);
    if (CBFrequencia->currentText() == "Anual") EditMesAno->setText(ano);
    if (CBFrequencia->currentText() == "Mensal") EditMesAno->setText("06/" + ano);
  }
}

// Returns the form to the state of a new contract. Both inserting and loading rely on it, so a
// field added to the form needs its reset here, or the previous contract's value would remain.
void TF_Contrato::limpaEdicao() {
  setWindowTitle("Lancamento de Contratos");
  CheckBoxAtivo->setChecked(true);
  {
    // Without the blocker, emptying the box would report a text change to the customer search.
    const QSignalBlocker b(CbCliente);
    CbCliente->clear();
    CbCliente->setEditText("");
  }
  cliente_ = 0;
  EditDoc->setText("CTR");
  EditNumero->clear();
  EditData->setDate(paraQDate(hoje()));
  EditCodigoRegistro->clear();
  CBFrequencia->setCurrentIndex(0);
  CBDuracao->setCurrentIndex(0);
  // Called directly because setCurrentIndex emits nothing when the index was already 0, and the
  // month and year field must be reset in that case too.
  duracaoMudou();
  EditValor->setText("0,00");
  DbTipoPagamento->setCurrentIndex(-1);
  DbVendedor->setCurrentIndex(-1);
  EditDataUltRec->setDate(ui::DataVazia());
  EditDataProxRec->setDate(ui::DataVazia());
  MemoObs->clear();
  // The history loaders take a grid that has rows as already loaded. Emptying all three is what
  // makes the next contract load its own history instead of showing the previous customer's.
  DBGridVenda->setRowCount(0);
  DBGridContaR->setRowCount(0);
  DBGridBackup->setRowCount(0);
  PageHistorico->setTabText(0, "Lancamento de Vendas");
  PageHistorico->setTabText(1, "Contas a Receber");
  PageHistorico->setTabText(2, "Backup");
}

// Fills the form from one contract and returns false, with the form cleared, if the row no longer
// exists. Alterar, Excluir and Visualizar pass it to the base screen as their loader.
bool TF_Contrato::carrega(std::int64_t controle) {
  limpaEdicao();
  // Must come before the findData calls below, which search the combo boxes for the stored keys. A
  // key that is not in the list gives -1 and shows no selection.
  abreListas();
  const auto d = contratos::LeContrato(conn_, controle);
  if (!d) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  {
    const QSignalBlocker b(CbCliente);
    CbCliente->setEditText(str(d->cliente));
  }
  // The key comes from the contract row itself and not from a search by name, so it is exact even
  // when two customers share a name.
  cliente_ = d->clienteControle;
  EditNumero->setText(str(d->numero));
  EditData->setDate(paraQDate(d->data));
  DbVendedor->setCurrentIndex(DbVendedor->findData(QVariant::fromValue<qlonglong>(d->vendedor)));
  EditCodigoRegistro->setText(str(d->codigoRegistro));
  CBFrequencia->setCurrentIndex(CBFrequencia->findText(str(d->frequencia)));
  CBDuracao->setCurrentIndex(CBDuracao->findText(str(d->duracao)));
  duracaoMudou();
  // Set after duracaoMudou, because that call empties this field for an undefined duration.
  EditMesAno->setText(str(d->mesAno));
  EditValor->setText(str(d->valor));
  DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(d->tipoPagamento)));
  EditDataUltRec->setDate(paraQDate(d->dataUltRec));
  EditDataProxRec->setDate(paraQDate(d->dataProxRec));
  MemoObs->setPlainText(str(d->obs));
  CheckBoxAtivo->setChecked(d->ativo);
  PageHistorico->setCurrentIndex(0);
  // If the first tab was already in front, setCurrentIndex emitted nothing and this call does the
  // load. If it did emit, a grid that now has rows makes this call return at once.
  carregaHistorico(0);
  return true;
}

// A history tab loads its rows once per shown contract, never while inserting.
void TF_Contrato::carregaHistorico(int aba) {
  // Backups depend on the registration code and not on the customer, so they are sent off before
  // the customer check and have guards of their own.
  if (aba == 2) return carregaBackups();
  if (Estado() == "Inserindo" || cliente_ <= 0) return;
  QTableWidget* g = aba == 0 ? DBGridVenda : DBGridContaR;
  // Rows in the grid are the only sign that a tab is loaded, so a customer without entries is
  // queried again at each visit.
  if (g->rowCount() > 0) return;
  try {
    db::Result r;
    std::vector<std::pair<const char*, const char*>> colunas;
    if (aba == 0) {
      // This inner join leaves out a sale whose salesperson has no tvend row. Only the 50 latest
      // sales are read, newest first.
      r = conn_.query(
          "SELECT tvenda.Documento, tvenda.Numero, tvenda.Placa, tvenda.Data, tvenda.CustoReal, tvenda.Total, "
          "tvenda.VlrMargem, tvenda.Margem, tvenda.Veiculo, tvenda.Km, tvend.Nome FROM tvenda, tvend WHERE "
          "tvenda.Cliente = :pCli AND tvend.Controle = tvenda.Vendedor ORDER BY tvenda.Data DESC, tvenda.Numero DESC "
          "LIMIT 50",
          {{"pCli", cliente_}});
      // Each pair is a heading and the result column under it, in display order. The grid takes
      // its size from this list, so a new column needs an entry here and a field in the query, but
      // no change in the loop.
      colunas = {{"Vendedor", "Nome"}, {"Placa", "Placa"},   {"Veiculo", "Veiculo"}, {"Km", "Km"},
                 {"Data", "Data"},     {"Doc.", "Documento"}, {"Numero", "Numero"},  {"Custo Real", "CustoReal"},
                 {"Total", "Total"},   {"Time", "VlrMargem"}, {"Peso", "Margem"}};
    } else {
      // The left joins keep receivables that have no sale, payment type or bank agreement; those
      // cells are simply empty. As with the sales, 50 rows at most are read, latest due date
      // first.
      r = conn_.query(
          "SELECT tcontasr.Documento, tcontasr.Numero, tcontasr.Emissao, tcontasr.Vencimento, tcontasr.Quitacao, "
          "tcontasr.Valor, tcontasr.Historico, tcontasr.ValorJuros, tcontasr.Total, tcontasr.DocOrigem, "
          "tcontasr.NumOrigem, tcontasr.NumParcela, tcontasr.QtdParcela, tcontasr.NossoNumero, tcontasr.Conferido, "
          "tcontasr.Credito, tcontasr.Baixada, tvenda.DocFiscal, tvenda.NumFiscal, ttipopagamento.Nome AS NomeTipo, "
          "tconveniobancario.Convenio FROM tcontasr LEFT JOIN tvenda ON tcontasr.NumOrigem = tvenda.Numero AND "
          "tcontasr.DocOrigem = tvenda.Documento LEFT JOIN ttipopagamento ON ttipopagamento.Controle = "
          "tcontasr.TipoConta LEFT JOIN tconveniobancario ON tconveniobancario.Controle = tcontasr.ConvenioBancario "
          "WHERE tcontasr.Cliente = :pCli ORDER BY tcontasr.Vencimento DESC, tvenda.Numero DESC LIMIT 50",
          {{"pCli", cliente_}});
      // Two columns are headed "Doc.": the first is the receivable's own document, the second the
      // document it came from.
      colunas = {{"Doc.", "Documento"},        {"Numero", "Numero"},         {"Data", "Emissao"},
                 {"Tipo de Pagamento", "NomeTipo"}, {"Nosso Numero", "NossoNumero"}, {"Conf", "Conferido"},
                 {"Valor", "Valor"},           {"Credito", "Credito"},       {"Juros", "ValorJuros"},
                 {"Total", "Total"},           {"N.Parc", "NumParcela"},     {"T.Parc", "QtdParcela"},
                 {"Vencimento", "Vencimento"}, {"Quitacao", "Quitacao"},     {"Doc.", "DocOrigem"},
                 {"Num.Origem", "NumOrigem"},  {"Doc. Fiscal", "DocFiscal"}, {"Num. Fiscal", "NumFiscal"},
                 {"Convenio", "Convenio"},     {"Observação", "Historico"}};
    }
    g->setColumnCount(static_cast<int>(colunas.size()));
    QStringList titulos;
    for (const auto& [t, c] : colunas) titulos << QString::fromUtf8(t);
    g->setHorizontalHeaderLabels(titulos);
    g->setRowCount(static_cast<int>(r.size()));
    const rtl::Date d = hoje();
    for (int i = 0; i < g->rowCount(); ++i) {
      const auto& l = r[static_cast<std::size_t>(i)];
      for (int j = 0; j < g->columnCount(); ++j)
        g->setItem(i, j, new QTableWidgetItem(TextoDaGrade(l[colunas[static_cast<std::size_t>(j)].second].asString())));
      if (aba == 0) {
        // Reading goes on with the next sale here, because the bank number and the colours below
        // use columns that only the receivables query returns.
        g->item(i, 0)->setData(Qt::UserRole, QStringList{str(l["Documento"].asString()), str(l["Numero"].asString())});
        continue;
      }
      // Holds agreement and bank number joined, for the copy action: 123 and 0045 are copied as
      // 1230045.
      g->item(i, 0)->setData(Qt::UserRole, str(l["Convenio"].asString() + l["NossoNumero"].asString()));
      // The first matching case wins, so the order is the priority: written off, then CRA
      // documents if the setting is on, then unpaid and overdue, then unpaid and due today. A
      // written-off receivable that was due yesterday is red, not orange. A paid one that matches
      // neither of the first two stays plain.
      std::optional<QColor> cor;
      if (!l["Baixada"].isNull())
        cor = QColor(205, 92, 92);
      else if (pintaAvulsa_ && l["DocOrigem"].asString() == "CRA")
        cor = QColor(0, 191, 255);
      else if (l["Quitacao"].isNull() && !l["Vencimento"].isNull() && l["Vencimento"].asDate() < d)
        cor = QColor(255, 204, 153);
      else if (l["Quitacao"].isNull() && !l["Vencimento"].isNull() && l["Vencimento"].asDate() == d)
        cor = QColor(255, 255, 153);
      if (cor)
        for (int j = 0; j < g->columnCount(); ++j) g->item(i, j)->setBackground(*cor);
    }
    // Counts the rows read, so it does not go above 50 even if the customer has more.
    PageHistorico->setTabText(aba, QString(aba == 0 ? "Lancamento de Vendas" : "Contas a Receber") + " " +
                                       QString::number(r.size()) + " Registros.");
  } catch (const std::exception& e) {
    ui::showError("consultar o historico do cliente", e.what());
  }
}

void TF_Contrato::Inserir() {
  if (!abreInsercao()) return;
  // Filled at each insert, so salespersons and payment types registered since the last one appear.
  abreListas();
  limpaEdicao();
  CbCliente->setFocus();
}

// The base screen opens the change through carrega and returns the key, or nothing if the change
// cannot go ahead; only with a key is the user asked to confirm.
void TF_Contrato::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de contrato", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a alteração de um contrato.\r\r- Não existe aviso relevante para esta "
                    "operação.\r\rConfirma a alteração do registro?",
                    CheckBoxAtivo, CheckBoxAtivo, kLiberar);
}

void TF_Contrato::Excluir() {
  excluiRegistro(
      "excluir cadastro de contrato",
      [this](std::int64_t k) {
        // Returning true reports the contract as in use, and the user has been told why by then.
        // False lets the deletion go on to loading the contract and asking for confirmation.
        if (!contratos::ContratoEmUso(conn_, k)) return false;
        aviso(contratos::kContratoEmUso);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a exclusão de um contrato.\r\r- Não existe aviso relevante para esta "
      "operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        conn_.execute("DELETE FROM tcontrato WHERE Controle = :pC", {{"pC", k}});
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcontrato.", kLiberar);
}

void TF_Contrato::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de contrato", [this](std::int64_t k) { return carrega(k); });
}

void TF_Contrato::Cancelar() { cancela(EmEdicao(), kLiberar); }

void TF_Contrato::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  // Disabled while saving so that a second click cannot write the contract twice. Each return
  // after this point must enable it again, or the screen could no longer save.
  BotaoSalvar->setEnabled(false);
  // Saving from the keyboard can happen before the customer field loses focus. The name has then
  // not been turned into a key yet, and cliente_ would belong to the earlier text.
  if (CbCliente->hasFocus()) clienteSaiu();
  contratos::DadosContrato d;
  d.cliente = CbCliente->currentText().trimmed().toStdString();
  d.clienteControle = cliente_;
  d.numero = txt(EditNumero);
  d.data = deQDate(EditData->date());
  d.codigoRegistro = txt(EditCodigoRegistro);
  d.frequencia = CBFrequencia->currentText().toStdString();
  d.duracao = CBDuracao->currentText().toStdString();
  d.mesAno = txt(EditMesAno);
  d.valor = txt(EditValor);
  // Keys are read from the item data, so two salespersons with the same name stay distinct.
  d.vendedor = chave(DbVendedor);
  d.tipoPagamento = chave(DbTipoPagamento);
  d.dataUltRec = deQDate(EditDataUltRec->date());
  d.dataProxRec = deQDate(EditDataProxRec->date());
  d.obs = MemoObs->toPlainText().toStdString();
  d.ativo = CheckBoxAtivo->isChecked();
  // A result means a failed check: it carries the message and the object name of the field to
  // correct. Nothing has been written yet, and the form stays open with its values.
  if (const auto r = contratos::ConfereContrato(d, hoje())) {
    ui::showMessage(r->mensagem, ui::Icon::Error, "Mensagem do sistema");
    if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
    BotaoSalvar->setEnabled(true);
    return;
  }
  const std::int64_t emEdicao = EmEdicao();
  try {
    // Key 0 asks for a new row; when changing, the key of the contract being edited selects the
    // row to update. An exception leaves the form as it is, so the user can try again.
    contratos::GravaContrato(conn_, d, ins ? 0 : emEdicao);
  } catch (const std::exception& e) {
    erro(std::string("Ação: Tentativa de ") + (ins ? "inserir" : "alterar") + " cadastro de contrato.\r\rErro: " +
         e.what() + kSolucao);
    BotaoSalvar->setEnabled(true);
    return;
  }
  BotaoSalvar->setEnabled(true);
  salvo(ins, emEdicao, kLiberar);
}

void TF_Contrato::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // Prints the list only, so the call is ignored while the form page is in front.
  if (PageControl->currentWidget() != PaginaGrid) return;
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  acesso::Listagem l;
  {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    // Queries again so that the report shows the current rows and not those read when the list was
    // opened. The inner block closes the wait box before the report starts.
    consultar();
  }
  l.relatorio = "TF_RContrato";
  l.titulo = "Listagem do Cadastro de Contratros";
  l.descricao = contratos::DescricaoFiltro(filtro());
  // The loop below must append its cells in exactly this order, because rows and headings are
  // matched by position alone.
  l.colunas = {"Nome", "Frequencia", "Valor", "Prox. Rec.", "Ult. Rec.", "Codigo Registro", "Doc", "Numero", "Data"};
  rtl::Decimal total;
  for (const auto& r : lista_) {
    std::vector<std::string> linha;
    for (const char* c : {"Nome", "Frequencia"}) linha.push_back(r[c].asString());
    linha.push_back(r["Valor"].isNull() ? "" : r["Valor"].asDecimal().display(2));
    for (const char* c : {"DataProxRec", "DataUltRec"}) linha.push_back(TextoDaGrade(r[c].asString()).toStdString());
    for (const char* c : {"CodigoRegistro", "Documento", "Numero"}) linha.push_back(r[c].asString());
    linha.push_back(TextoDaGrade(r["Data"].asString()).toStdString());
    // Null amounts print as empty and add nothing: 100,00, a null and 50,50 give a total of
    // 150,50.
    if (!r["Valor"].isNull()) total += r["Valor"].asDecimal();
    l.linhas.push_back(std::move(linha));
  }
  l.totais = {"Total: R$ " + total.display(2)};
  acesso::ImprimeListagem()(l);
}

void TF_Contrato::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_Contrato", true);
}

// The shown contract's backups on the maker's FTP server (over TLS), once per contract.
void TF_Contrato::carregaBackups() {
  // A registration code shorter than six characters is not looked up, and the wait box does not
  // even open. A grid with rows counts as loaded, as in the other tabs.
  if (Estado() == "Inserindo" || DBGridBackup->rowCount() > 0 || txt(EditCodigoRegistro).size() < 6) return;
  auto espera = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  if (!alcanca(ctx_.ftp.host, ctx_.ftp.port)) {
    // Closes the wait box before the message; otherwise it would stay open behind the message
    // until the user answered.
    espera.reset();
    return erro("Ação: Tentativa de comunicação com o servidor nuvem.\r\rErro: Você esta sem internet ou o servidor "
                "nuvem esta fora do ar." + std::string(kSolucao));
  }
  espera->setMessage("Verificando diretorio no servidor aguarde...");
  // Created on first use and kept in the screen, because baixaBackup later downloads through the
  // same client.
  if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
  ftp_->setAccount(ctx_.ftp);
  const auto lista = contratos::ListaBackups(*ftp_, txt(EditCodigoRegistro));
  espera.reset();
  // No result is different from an empty list. Without a result the tab keeps its plain title and
  // tries again at the next visit; an empty list is reported as 0 Registros.
  if (!lista) return;
  const auto& l = *lista;
  DBGridBackup->setRowCount(static_cast<int>(l.size()));
  for (int i = 0; i < DBGridBackup->rowCount(); ++i) {
    const auto& a = l[static_cast<std::size_t>(i)];
    // Four cells in the order of the headings set in the constructor. Column 0 must remain the
    // file name, because baixaBackup reads it from there.
    const QString celulas[] = {str(a.arquivo), str(a.tamanho.edit(3)),
                               str(rtl::FormatDateTime("dd/mm/yyyy", a.data)),
                               str(rtl::FormatDateTime("hh:nn:ss", a.hora))};
    for (int j = 0; j < 4; ++j) DBGridBackup->setItem(i, j, new QTableWidgetItem(celulas[j]));
  }
  PageHistorico->setTabText(2, "Backup " + QString::number(l.size()) + " Registros.");
  if (!l.empty()) DBGridBackup->setCurrentCell(0, 0);
  DBGridBackup->setFocus();
}

void TF_Contrato::baixaBackup() {
  // ftp_ exists only after a listing was tried, so both conditions mean that there is nothing to
  // download yet.
  if (DBGridBackup->rowCount() == 0 || !ftp_)
    return ui::showMessage("Não existe backup na lista para baixar.", ui::Icon::Error, ui::kCaptionInfo);
  const int r = DBGridBackup->currentRow();
  if (r < 0) return ui::showMessage("Selecione o backup que deseja baixar.", ui::Icon::Error, ui::kCaptionInfo);
  const std::string nome = DBGridBackup->item(r, 0)->text().toStdString();
  const QString destino = QFileDialog::getSaveFileName(this, "Salvar backup", str(nome), "Todos os arquivos (*.*)");
  // An empty path means the user cancelled the dialog, so nothing is downloaded and nothing is
  // reported.
  if (destino.isEmpty()) return;
  try {
    // Declared inside the try block, so an exception closes the wait box before the handler shows
    // its message.
    auto espera = ui::openWait("Efetuando download da nuvem aguarde...");
    ftp_->download(nome, destino.toStdString());
  } catch (const std::exception& e) {
    return erro(e.what());
  }
  ui::showMessage("Backup baixado com sucesso.", ui::Icon::Information, ui::kCaptionInfo);
}

// ---- Billing, re-send, adjustment and the SMS hand-off --------------------------------

void TF_Contrato::BotaoCobrancaClick() {
  if (!permite("Botao Gerar Cobranca")) return;
  if (!ui::confirm("Deseja gerar cobrança de todos registros listados?")) return;
  auto espera = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  // Internet access is tested before the server, so the message can tell the user whether the
  // local connection or the central server is the problem.
  if (!alcanca(ctx_.hostInternet, 80)) {
    espera.reset();
    return aviso("Ação: Tentativa de verificar se esta conectado na internet.\r\rErro: Seu computador não esta "
                 "conectado na internet." + std::string(kSolucao));
  }
  if (!alcanca(ctx_.central.host, 3306)) {
    espera.reset();
    return aviso("Ação: Tentativa de verificar se o servidor esta online.\r\rErro: O servidor esta off-line nesse "
                 "momento, tente novamente mais tarde." + std::string(kSolucao));
  }
  db::Connection central;
  try {
    central.connect(ctx_.central);
  } catch (const std::exception& e) {
    espera.reset();
    return erro(e.what());
  }
  espera->setMessage("Consultando dados locais aguarde...");
  const auto lista = contratos::ContratosDaLista(lista_);
  auto boleto = boletos::AmbienteAtual(conn_);
  // Holds plain pointers to central, boleto and the wait box, all local to this method. They must
  // stay alive until GeraCobranca returns, so the wait box is closed only after that call.
  contratos::AmbienteCobranca a{conn_};
  a.central = &central;
  a.boleto = boleto.get();
  a.precoSMS = contratos::PrecoSMS(conn_);
  a.hoje = hoje;
  a.permiteBoleto = [this] { return VerificaPermissaoSilenciosa(conn_, "Botao Gerar Cobranca", "TF_Contrato"); };
  auto reenvio = boletos::ContextoAtual().reenvio;
  if (reenvio.mecanismoSMS == "0") {
    // The modem mechanism is not available: said once for the run, the bills go by e-mail.
    erro("Ação: Tentativa de enviar SMS.\r\rErro: Funcionalidade não implementada para o mecanismo = 0." +
         std::string(kSolucao));
    // Changes only the local copy; the shared context keeps its setting. It must come before the
    // delivery function below, which captures the copy by value at that point.
    reenvio.mecanismoSMS.clear();
  }
  a.entrega = [&boleto, reenvio](std::int64_t r) { boletos::EntregaCobranca(*boleto, reenvio, r); };
  a.espera = espera.get();
  const auto r = contratos::GeraCobranca(a, lista);
  espera.reset();
  // An interrupted run shows no summary here.
  if (!r.interrompido) ui::showMessage(contratos::ResumoCobranca(r));
}

void TF_Contrato::EnviarCobranca1Click() {
  if (!permite("Botao Gerar Cobranca")) return;
  if (gradeVazia("Selecione o registro que deseja reenviar a cobrança.", true)) return;
  try {
    // Chooses a single receivable of the contract: unpaid, with a bank number, and with the latest
    // due date. If bills due on 10 May and 10 June are both open, June is sent again; equal dates
    // go to the highest Controle.
    const auto r = conn_.query(
        "SELECT Controle FROM tcontasr WHERE Recorrente = :pK AND NossoNumero IS NOT NULL AND Quitacao IS NULL "
        "ORDER BY Vencimento DESC, Controle DESC LIMIT 1",
        {{"pK", selecionado()}});
    if (r.empty()) return aviso("Nenhuma cobrança pendente com boleto foi encontrada para o contrato selecionado.");
    auto boleto = boletos::AmbienteAtual(conn_);
    boletos::ReenviaCobranca(*boleto, boletos::ContextoAtual().reenvio, r[0]["Controle"].asInt());
  } catch (const std::exception& e) {
    erro("Ação: Tentativa de reenviar cobrança.\r\rErro: " + std::string(e.what()) + kSolucao);
  }
}

void TF_Contrato::Aplicarreajustefrequenciamensal1Click() {
  if (!permite("Menu Reajuste Mensal")) return;
  const std::int64_t k = selecionado();
  if (k > 0) {
    // The lock letter is A while another user changes the contract and E while one deletes it, and
    // either stops the adjustment before any question is asked. With no contract selected there is
    // no lock to look up.
    const auto lock = lib::LeBloqueio(conn_, "Contrato", std::to_string(k));
    if (lock && *lock == "A") return aviso("Este Lancamento de Contrato esta sendo alterado por outro usuario.");
    if (lock && *lock == "E") return aviso("Este Lancamento de Contrato esta sendo excluido por outro usuario.");
  }
  if (!ui::confirm("Confirma aplicar reajuste nos contratos com frequencia mensal?")) return;
  const std::string pMes = "Informe o mes do aniversario do contrato (Obrigatorio)";
  // Suggests the month 30 days ahead, because adjustments are prepared in advance: on 15 May that
  // is 14 June, so 6 is offered.
  const auto mesTexto = ui::inputBox(pMes, pMes, std::to_string(hoje().addDays(30).month));
  // An empty result means the box was cancelled. Nothing has been changed up to this point, so
  // leaving here or at the rate question has no effect on the contracts.
  if (!mesTexto) return;
  const auto mes = contratos::LeMes(*mesTexto);
  if (!mes) return erro("Mes invalido, informe um numero de 1 a 12.");
  const std::string pTaxa = "Informe o taxa de reajuste (%)";
  const auto taxaTexto = ui::inputBox(pTaxa, pTaxa, "4");
  if (!taxaTexto) return;
  const auto taxa = contratos::LeTaxa(*taxaTexto);
  if (!taxa) return erro("Taxa invalida.");
  // Takes the keys of all rows in the list without looking at their frequency here; the month and
  // rate go with them to AplicaReajuste.
  std::vector<std::int64_t> listados;
  for (const auto& l : lista_) listados.push_back(l["Controle"].asInt());
  // Declared outside the block so that the totals are still available after the wait box has
  // closed.
  contratos::Reajuste r;
  {
    auto espera = ui::openWait("Aplicando reajuste aguarde...");
    try {
      r = contratos::AplicaReajuste(conn_, listados, *mes, *taxa);
    } catch (const std::exception& e) {
      espera.reset();
      return ui::showError("aplicar reajuste", e.what());
    }
  }
  // Reads the list again so the new amounts are already on screen behind the result message.
  consultar();
  ui::showMessage("Reajuste aplicado com sucesso.\r\rQuantidade de contratos reajustados com sucesso: " +
                  std::to_string(r.contratos) + ".\r\rValor total dos reajustes incrementados com sucesso: " +
                  r.aumento.display(2) + ".");
}

// Hands customers over to the SMS mailing screen. From the form it sends the one customer shown;
// from the list it sends the customers of all rows, after checking which have no usable mobile
// number.
void TF_Contrato::BotaoMalaSMSClick() {
  if (!permite("Botao Mala Direta SMS")) return;
  if (gradeVazia("Selecione o registro que deseja gerar mala direta.", true)) return;
  clientes::EnvioMala envio;
  envio.formulario = "TF_MalaSMS";
  envio.origem = clientes::OrigemMala::Contrato;
  envio.dataInicial = periodoInicial();
  envio.dataFinal = periodoFinal();
  if (PageControl->currentWidget() == PaginaEdits) {
    try {
      // Gives the length of a stored number without its mask. One of the two mobiles must have 10
      // or 11 characters: lengths 8 and 11 pass, 8 and 0 stop with the message.
      const auto n = [this](const char* campo) {
        return lib::RemoveMascara(lib::RetornaValorCampo(conn_, campo, "tcli", "Controle", std::to_string(cliente_))).size();
      };
      const auto a = n("Celular"), b = n("Celular2");
      if (a != 10 && a != 11 && b != 10 && b != 11) return erro("Pelo menos um celular tem que ser preenchido.");
    } catch (const std::exception& e) {
      return erro(e.what());
    }
    envio.controle = std::to_string(cliente_);
    clientes::AbreMalaDireta()(envio);
    return;
  }
  std::vector<std::int64_t> clientes;
  // One entry per contract, so a customer with two contracts appears twice.
  for (const auto& l : lista_) clientes.push_back(l["Cliente"].asInt());
  std::vector<std::int64_t> sem;
  {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    try {
      sem = clientes::ClientesInalcancaveis(conn_, clientes::TipoMala::SMS, clientes);
    } catch (const std::exception& e) {
      espera.reset();
      return erro(e.what());
    }
  }
  envio.controle = clientes::ChavesTexto(clientes);
  // Counts entries of the list and not distinct customers, to be comparable with clientes.size().
  // With customers 5, 5 and 8, and 5 without a mobile, it gives 2, and the question offers the
  // remaining 1.
  std::size_t semNaLista = 0;
  for (auto k : clientes) semNaLista += std::count(sem.begin(), sem.end(), k) > 0;
  if (sem.empty()) return clientes::AbreMalaDireta()(envio);
  // If every entry is without a mobile there is nobody to send to, so it stops here and does not
  // ask whether to continue.
  if (semNaLista == clientes.size())
    return aviso("Ação: Tentativa de gerar e-mails para mala direta.\r\rErro: todos os clientes listados neste momento "
                 "não possuem nenhum Celular cadastrado.\r\rSolução: Corrija o cadastro informando pelo menos um "
                 "Celular.");
  const bool sim = ui::service().ask({ui::kCaption, "Atenção o Vorlen detectou que existem clientes sem nenhum Celular cadastrado.\r\rTotal de "
                            "clientes na lista: " + std::to_string(clientes.size()) +
                                "\r\rTotal de clientes sem nenhum Celular cadastrado: " + std::to_string(sem.size()) +
                                "\r\rDeseja gerar a mala direta para os " + std::to_string(clientes.size() - semNaLista) +
                                " clientes que contem Celular cadastrado?",
                            ui::Icon::Exclamation, ui::Buttons::YesNo}) == ui::Answer::Yes;
  if (sim) return clientes::AbreMalaDireta()(envio);
  // The contracts of the customers without a mobile, for the user to mend them.
  std::vector<db::Row> filtrada;
  for (const auto& l : lista_)
    if (std::count(sem.begin(), sem.end(), l["Cliente"].asInt()) > 0) filtrada.push_back(l);
  // Sorted by name for easier correction; the stable sort keeps contracts of customers with the
  // same name in their former order.
  std::stable_sort(filtrada.begin(), filtrada.end(),
                   [](const db::Row& x, const db::Row& y) { return x["Nome"].asString() < y["Nome"].asString(); });
  // The rows are replaced along with the grid, because other actions find a contract by its grid
  // position in lista_. Until the next query, billing and adjustment also work on this reduced
  // list.
  lista_ = db::Result(std::make_shared<std::vector<std::string>>(lista_.columns()), std::move(filtrada));
  preencheGrade(lista_,
                {"Controle", "Cliente", "Doc.", "Numero", "Data", "Codigo Registro", "Frequencia", "Data Ult. Rec.",
                 "Data Prox. Rec.", "Valor", "Vendedor", "Duração", "Mês/Ano", "Obs"},
                {"Controle", "Nome", "Documento", "Numero", "Data", "CodigoRegistro", "Frequencia", "DataUltRec",
                 "DataProxRec", "Valor", "NomeVendedor", "Duracao", "MesAno", "Obs"},
                1);
  // The grid was filled without running a query, so the record count and the button visibility are
  // brought up to date by hand.
  LabelRegistros->setText(QString::number(lista_.size()) + " Registros encontrados.");
  trataBotoesProprios();
}
