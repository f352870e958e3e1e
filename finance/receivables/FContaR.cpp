/*
 * Drives the receivables page: the filtered list, the edit page and the operations on one or all
 * of the listed rows. The controls become a filter in filtro(), Consulta() runs it and fills the
 * grid, and trataBotoesProprios() sets buttons and menus from the page state and the current row.
 * List operations first pass selecionadoLivre(), then ask for their values, call the `receber`
 * function that does the writing, and query again. Editing goes through abreListas(),
 * limpaEdicao() and carrega() before Salvar() collects the fields. The slip actions build their
 * environment in ambienteBoleto() and reread the list when something changed.
 */
#include "finance/receivables/FContaR.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Permissao.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaBoletoWS.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/TelasBoletos.h"
#include "finance/contas/CamposConta.h"
#include "finance/contas/TelaConta.h"
#include "finance/receivables/FBoletoArquivoRetorno.h"
#include "finance/receivables/FBoletoOnLineRetorno.h"
#include "finance/receivables/ImpressaoContaR.h"
#include "lib/Bloqueio.h"
#include "registry/customers/FConCliente.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/text_helpers.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "screens/TelaComum.h"

namespace {

using contas::aviso;
using contas::deQDate;
using contas::dinheiro;
using contas::erro;
using contas::qdata;
using contas::str;
using contas::valor;
using rtl::Decimal;
const char* kLiberar = "liberar Contas a Receber";
// A cell of the customer history that sorts amounts by their value, not their text.
struct ItemHistorico : QTableWidgetItem {
  // Compares as numbers when both cells carry a UserRole value, otherwise as the base class does.
  // As text "1.000,00" would come before "900,00"; by the stored raw value 900 comes first.
  bool operator<(const QTableWidgetItem& o) const override {
    const QVariant a = data(Qt::UserRole), b = o.data(Qt::UserRole);
    if (a.isValid() && b.isValid()) return a.toLongLong() < b.toLongLong();
    return QTableWidgetItem::operator<(o);
  }
};
// limpaEdicao writes this text into the notes, eventFilter clears it on focus and Salvar hands it
// to LeParcela. The three must share the one constant, because the comparison is by exact text.
const char* kPlaceholder = "Observação...";
const char* kQuitado = "Este Lacamento de Contas a Receber ja consta como quitado.";
const char* kRecebido = "Este Lacamento de Contas a Receber ja consta como recebido.";

// Headings and `kCampos` pair by position, 22 of each, so a column is added to both lists at the
// same place. Consulta also counts on fixed positions: 0 is the key, 1 the customer, 8 to 11 the
// amounts.
const std::vector<std::string> kTitulos{"Controle", "Cliente", "Doc.", "Numero", "Data", "Tipo de Pagamento",
                                        "Nosso Numero", "Conf", "Valor", "Credito", "Juros", "Total", "N.Parc",
                                        "T.Parc", "Vencimento", "Quitacao", "Doc.", "Num.Origem", "Doc. Fiscal",
                                        "Num. Fiscal", "Convenio", "Observação"};
const std::vector<std::string> kCampos{"Controle", "Nome", "Documento", "Numero", "Emissao", "Nome_1", "NossoNumero",
                                       "Conferido", "Valor", "Credito", "ValorJuros", "Total", "NumParcela",
                                       "QtdParcela", "Vencimento", "Quitacao", "DocOrigem", "NumOrigem", "DocFiscal",
                                       "NumFiscal", "Convenio", "Historico"};

}  // namespace

// Builds the page in the order filters, edit fields, list buttons, menus and connections, then
// reads the settings. The position of an item in the search box becomes `campo` in filtro(), so
// this list must keep the order that the query builder expects.
TF_ContaR::TF_ContaR(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Lancamento de Contas a Receber",
                     {"Todos Pesquisáveis", "Cliente", "Numero", "Numero Origem", "Numero Fiscal", "Nosso Numero",
                      "Tipo de Pagamento", "Observação", "Convenio Bancario"},
                     parent) {
  setObjectName("F_ContaR");
  defineLimpaFiltroAoTrocarCampo(true);
  ComboBoxPeriodo = new QComboBox(PanelFiltroRapido);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  for (const char* p : receber::kItensPeriodo) ComboBoxPeriodo->addItem(p);
  // The page starts on the third period item. For the first two, periodoEscolhido fills in a day
  // or a pair of dates; for this one it has nothing to prepare.
  ComboBoxPeriodo->setCurrentIndex(2);
  EditDia = contas::EditDiaPeriodo(PanelFiltroRapido);
  auto* status = contas::GrupoOpcoes(PanelFiltroRapido, "RGStatus", "Status",
                                     {&RGStatusA, &RGStatusQ, &RGStatusB, &RGStatusT}, {"A", "Q", "B", "T"});
  status->setToolTip("A = Em aberto  Q = Quitadas  B = Baixadas  T = Todas");
  auto* datas = contas::GrupoOpcoes(PanelFiltroRapido, "RGData", "Data", {&RGDataL, &RGDataV}, {"L", "V"});
  datas->setToolTip("L = por Data de Lancamento  V = por Data de Vencimento");
  RGStatusA->setChecked(true);
  RGDataV->setChecked(true);
  contas::InsereFiltros(PanelFiltroRapido, GBPeriodo, status, datas, ComboBoxPeriodo, EditDia);

  // Edit page.
  const auto combo = [this](const char* nome) {
    auto* c = new QComboBox(PanelPrincipal);
    c->setObjectName(nome);
    return c;
  };
  const auto texto = [this](const char* nome, int largura) {
    auto* e = new QLineEdit(PanelPrincipal);
    e->setObjectName(nome);
    e->setMaxLength(largura);
    return e;
  };
  const auto data = [this](const char* nome) { return contas::CampoData(PanelPrincipal, nome); };
  DbCliente = combo("DbCliente");
  DbCliente->setEditable(true);
  // Typed text is a search, not a new entry. Without NoInsert, Enter would add the text as an item
  // with no customer key behind it.
  DbCliente->setInsertPolicy(QComboBox::NoInsert);
  EditDoc = texto("EditDoc", 5);
  EditNumero = texto("EditNumero", 6);
  EditData = data("EditData");
  DbTipoPagamento = combo("DbTipoPagamento");
  DbConvenioBancario = combo("DbConvenioBancario");
  EditNossoNumero = texto("EditNossoNumero", 17);
  // The pattern keeps letters and signs out of the number fields; the amounts below also take the
  // decimal comma.
  EditNumParcela = acesso::EditLimitado(PanelPrincipal, "EditNumParcela", 2, "[0-9]*");
  EditQtdParcela = acesso::EditLimitado(PanelPrincipal, "EditQtdParcela", 2, "[0-9]*");
  EditValor = acesso::EditLimitado(PanelPrincipal, "EditValor", 12, "[0-9,]*");
  EditCredito = acesso::EditLimitado(PanelPrincipal, "EditCredito", 12, "[0-9,]*");
  EditJurosP = acesso::EditLimitado(PanelPrincipal, "EditJurosP", 5, "[0-9,]*");
  EditJurosV = acesso::EditLimitado(PanelPrincipal, "EditJurosV", 12, "[0-9,]*");
  EditTotal = texto("EditTotal", 10);
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}) e->setAlignment(Qt::AlignRight);
  EditDataVencimento = data("EditDataVencimento");
  CheckBoxQuitacao = new QCheckBox("Quitação", PanelPrincipal);
  CheckBoxQuitacao->setObjectName("CheckBoxQuitacao");
  EditDataQuitacao = data("EditDataQuitacao");
  EditDocOrigem = combo("EditDocOrigem");
  EditDocOrigem->addItems({"NC", "BC", "CPT", "ORC", "CRU", "CRR", "CRA"});
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  auto* f = new QFormLayout(PanelPrincipal);
  f->addRow("Cliente", DbCliente);
  f->addRow("Documento", EditDoc);
  f->addRow("Número", EditNumero);
  f->addRow("Data", EditData);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  f->addRow("Convenio Bancario", DbConvenioBancario);
  f->addRow("Nosso Numero", EditNossoNumero);
  auto* parcelas = new QHBoxLayout;
  parcelas->addWidget(EditNumParcela);
  parcelas->addWidget(new QLabel("de", PanelPrincipal));
  parcelas->addWidget(EditQtdParcela);
  f->addRow("Parcelas", parcelas);
  f->addRow("Valor", EditValor);
  f->addRow("Credito", EditCredito);
  f->addRow("Jur(%)", EditJurosP);
  f->addRow("Jur($)", EditJurosV);
  f->addRow("Total", EditTotal);
  f->addRow("Vencimento", EditDataVencimento);
  f->addRow(CheckBoxQuitacao, EditDataQuitacao);
  f->addRow("Doc. Origem", EditDocOrigem);
  f->addRow("Núm. Origem", EditNumOrigem);
  f->addRow(MemoIC);
  GridHistorico = new QTableWidget(0, 12, PanelPrincipal);
  GridHistorico->setObjectName("GridHistorico");
  GridHistorico->setHorizontalHeaderLabels({"Origem", "Vendedor", "Placa", "Veiculo", "Km", "Data", "Doc.", "Numero",
                                            "Custo Real", "Total", "Vlr. Margem", "Margem"});
  GridHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Sorting is on for the user's clicks on the headings; mostraHistorico has to switch it off
  // while it fills the grid.
  GridHistorico->setSortingEnabled(true);
  QPalette dica = GridHistorico->palette();
  dica.setColor(QPalette::Base, dica.color(QPalette::ToolTipBase));
  GridHistorico->setPalette(dica);
  f->addRow(GridHistorico);

  // Operations of the list, after the template's buttons.
  const auto botao = [this](const char* nome, const char* texto, const char* dica) {
    // The button goes into the same parent and layout as BotaoSair, appended at the end, so the
    // order of the calls below is the order on the screen.
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setToolTip(dica);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoGerarCarne = botao("BotaoGerarCarne", "Gerar Carne", "Gera o carne das parcelas em aberto da origem selecionada");
  BotaoAplicaJuros = botao("BotaoAplicaJuros", "Aplica Juros", "Aplica % de juros somente no registro selecionado");
  BotaoAltVencimento = botao("BotaoAltVencimento", "Alt. Vencim.", "Altera o vencimento do registro selecionado");
  BotaoAltVencimentoTudo =
      botao("BotaoAltVencimentoTudo", "Alt. Tudo", "Altera o vencimento de todos os registros listados no momento");
  BotaoQuitar = botao("BotaoQuitar", "Quitar", "Quita somente o registro selecionado");
  BotaoQuitarTudo = botao("BotaoQuitarTudo", "Quitar Tudo", "Quitar todos os registros listados no momento");

  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  // Each new menu is inserted just before Outros, so they appear in the order they are created
  // here: Cadastros, Boleto, Cobrança, Outros.
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  const std::pair<const char*, const char*> registros[] = {{"Cadastro de Cliente", "TF_Cli"},
                                                           {"Cadastro de Convenio Bancario", "TF_ConvenioBancario"},
                                                           {"Cadastro de Tipo de Pagamento", "TF_TipoPagamento"}};
  for (const auto& [texto, tela] : registros)
    connect(cadastros->addAction(texto), &QAction::triggered, this, [this, tela = tela] {
      if (std::string(tela) != "TF_ConvenioBancario" && !VerificaPermissao(conn_, "Botao Visualizar", tela)) return;
      // A screen that cannot be created comes back null and is answered with a notice, so a menu
      // entry may name a screen this build does not have.
      QWidget* w = ui::createScreen(tela, this);
      if (!w) return aviso("Este cadastro não está disponível nesta versão.");
      acesso::ExecutaTela(w);
    });
  BotaoBoleto = botao("BotaoBoleto", "Emitir &Boleto", "Emite ou reimprime o boleto do registro selecionado");
  auto* menuBoleto = new QMenu("Boleto", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), menuBoleto);
  MenuExportar = menuBoleto->addMenu("Exportar");
  FormatoPDF = MenuExportar->addAction("Formato PDF");
  FormatoHTML = MenuExportar->addAction("Formato HTML");
  MenuGerenciarArquivos = menuBoleto->addMenu("Gerenciar Arquivos");
  Registrar = MenuGerenciarArquivos->addAction("Registrar");
  Baixar = MenuGerenciarArquivos->addAction("Baixar");
  LerArquivoRetorno = MenuGerenciarArquivos->addAction("Ler Arquivo de Retorno");
  auto* online = menuBoleto->addMenu("Gerenciar OnLine");
  RegistrarBoletoOnLine = online->addAction("Registrar Boleto OnLine");
  ConsultarRetornoOnLine = online->addAction("Consultar Retorno OnLine");
  MenuCobranca = new QMenu("Cobrança", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), MenuCobranca);
  ReenviarCobranca = MenuCobranca->addAction("Reenviar Cobrança");
  CopiarNossoNumero = new QAction("Copiar Nosso Numero", DBGrid1);
  DBGrid1->addAction(CopiarNossoNumero);
  // With this policy the grid's right-click menu is made of the actions added to the grid, here
  // the copy of the nosso número.
  DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(BotaoBoleto, &QPushButton::clicked, this, [this] { EmitirBoleto(); });
  connect(RegistrarBoletoOnLine, &QAction::triggered, this, [this] { EmitirBoleto(); });
  connect(FormatoPDF, &QAction::triggered, this, [this] { ExportarBoleto(false); });
  connect(FormatoHTML, &QAction::triggered, this, [this] { ExportarBoleto(true); });
  connect(Registrar, &QAction::triggered, this, [this] {
    // gradeVazia gives the message when there is nothing to work on; the selected key is read
    // after it has let the click through.
    if (!gradeVazia("Selecione o registro cujo boleto deseja registrar.", false)) RemessaTitulo(selecionado(), false);
  });
  connect(Baixar, &QAction::triggered, this, [this] {
    if (!gradeVazia("Selecione o registro cujo boleto deseja baixar.", false)) RemessaTitulo(selecionado(), true);
  });
  connect(ReenviarCobranca, &QAction::triggered, this, [this] { Reenviar(); });
  connect(CopiarNossoNumero, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setText(str(nossoNumeroSelecionado())); });
  connect(ConsultarRetornoOnLine, &QAction::triggered, this, [this] { ConsultarOnLine(); });
  connect(LerArquivoRetorno, &QAction::triggered, this, [this] { LerRetorno(); });
  pastaBoleto = (QCoreApplication::applicationDirPath() + "/Boleto").toStdString();
  auto* filtros = Outros->addMenu("Filtros especiais");
  auto* rec = filtros->addMenu("Recorrente");
  // The three entries are created without text because Recorrente() writes their labels, with the
  // mark on the active one.
  RecorrenteTodos = rec->addAction("");
  RecorrenteSim = rec->addAction("");
  RecorrenteNao = rec->addAction("");
  connect(RecorrenteTodos, &QAction::triggered, this, [this] { Recorrente(""); });
  // Recorrente() compares this clause letter by letter to decide which entry gets the mark. A
  // change of spacing or case here needs the same change there, or the filter works with no entry
  // marked.
  connect(RecorrenteSim, &QAction::triggered, this, [this] { Recorrente(" And Recorrente IS NOT NULL"); });
  connect(RecorrenteNao, &QAction::triggered, this, [this] { Recorrente(" And Recorrente IS NULL"); });
  auto* funcoes = Outros->addMenu("Funções especiais");
  AlterarData = funcoes->addAction("Alterar Data");
  auto* baixa = Outros->addMenu("Gerenciamento de Baixa");
  EfetuarBaixa = baixa->addAction("Efetuar Baixa");
  EfetuarBaixa->setObjectName("EfetuarBaixa1");
  DesfazerBaixa = baixa->addAction("Desfazer Baixa");
  DesfazerBaixa->setObjectName("DesfazerBaixa1");

  connect(BotaoQuitar, &QPushButton::clicked, this, [this] { Quitar(); });
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { QuitarTudo(); });
  connect(BotaoAplicaJuros, &QPushButton::clicked, this, [this] { AplicaJuros(); });
  connect(BotaoAltVencimento, &QPushButton::clicked, this, [this] { AltVencimento(); });
  connect(BotaoAltVencimentoTudo, &QPushButton::clicked, this, [this] { AltVencimentoTudo(); });
  connect(BotaoGerarCarne, &QPushButton::clicked, this, [this] { GerarCarne(); });
  connect(AlterarData, &QAction::triggered, this, [this] { AltData(); });
  connect(EfetuarBaixa, &QAction::triggered, this, [this] { Baixa(false); });
  connect(DesfazerBaixa, &QAction::triggered, this, [this] { Baixa(true); });
  // `activated` and `clicked` answer the user, not the code, so setting a box or button from code
  // does not start a query.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
  for (auto* b : {RGStatusA, RGStatusQ, RGStatusB, RGStatusT, RGDataL, RGDataV})
    connect(b, &QRadioButton::clicked, this, [this] { voltaLista(true); });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });
  connect(EditDocOrigem, &QComboBox::activated, this, [this] { origemEscolhida(); });
  // An origin number is padded on leaving the field, for instance "123" to "000123", since the
  // origin check takes six digits. An empty field stays empty, so that a missing number can still
  // be told from a number of zeros.
  connect(EditNumOrigem, &QLineEdit::editingFinished, this, [this] {
    if (!EditNumOrigem->text().isEmpty())
      EditNumOrigem->setText(str(lib::CompletaZeros6(EditNumOrigem->text().toStdString())));
  });
  // `e` is captured by value: the loop variable is gone by the time a field is left, and the copy
  // tells valorSaiu which amount was edited.
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { valorSaiu(e); });
  connect(CheckBoxQuitacao, &QCheckBox::clicked, this, [this](bool m) { quitacaoClicada(m); });
  // Which actions apply depends on the current row (written off or not, with or without a nosso
  // número), so they are worked out again when the current cell moves.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { trataBotoesProprios(); });
  DbCliente->installEventFilter(this);
  // The customer box holds the customers whose name starts as typed, not the whole registry.
  connect(DbCliente->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { completaClientes(t); });
  MemoIC->installEventFilter(this);

  // A failure to read the settings is reported and the page still opens, since an exception
  // leaving the constructor would leave no page at all.
  try {
    caixa_ = receber::LeOpcoesCaixa(conn_);
    pintaAvulsa_ = lib::RetornaConfiguracao(conn_, "PintaContaReceberAvulsa") == "SIM";
  } catch (const std::exception& e) {
    ui::showError("ler as configurações do contas a receber", e.what());
  }
  // Writes the labels of the three entries and sets the empty clause. The page is not visible yet,
  // so this does not query; showEvent runs the first one.
  Recorrente("");
}

// Showing the page puts it back on the list in the browsing state and queries again, so that rows
// changed elsewhere in the meantime are seen.
void TF_ContaR::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// F1 in the customer field opens the customer lookup, which picks the chosen customer here.
bool TF_ContaR::eventFilter(QObject* o, QEvent* e) {
  // The isEnabled test matters in an alteration, where Alterar() disables the customer: F1 must
  // not offer another one there. Returning true below consumes the key.
  if (o == DbCliente && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
      DbCliente->isEnabled()) {
    // The lookup receives the address of this local, so it must be done with it by the time
    // ExecutaTela returns.
    std::string marca = "F_ContaR";
    auto* d = new TF_ConCliente(conn_, OpcoesConCliente{"1", &marca, nullptr}, this);
    d->EditCriterioRapido->setText(DbCliente->currentText());
    acesso::ExecutaTela(d);
    return true;
  }
  // Entering the notes clears the placeholder.
  if (o == MemoIC && e->type() == QEvent::FocusIn && MemoIC->toPlainText() == kPlaceholder) MemoIC->clear();
  return CadastroPadrao::eventFilter(o, e);
}

// Keeps the clause that filtro() hands to the query and redraws the marks. It takes SQL text that
// goes into the filter as it is, so callers pass the fixed clauses from the constructor and not
// text typed by the user.
void TF_ContaR::Recorrente(const std::string& clausula) {
  recorrente_ = clausula;
  const auto marca = [](QAction* a, const char* texto, bool ativo) {
    a->setText(ativo ? QString::fromUtf8("◙    ") + texto : QString(8, ' ') + texto);
  };
  marca(RecorrenteTodos, "Todos", clausula.empty());
  marca(RecorrenteSim, "Somente recorrentes", clausula == " And Recorrente IS NOT NULL");
  marca(RecorrenteNao, "Somente não recorrentes", clausula == " And Recorrente IS NULL");
  // The constructor calls this before the page is shown; without the test it would query once
  // there and again in showEvent.
  if (isVisible()) consultar();
}

// Choosing a period gives it starting values: day 1 for the first item, fifteen days to each side
// of today for the second. With 20/05/2024 as today the dates become 05/05/2024 and 04/06/2024.
// The other items take no values from here.
void TF_ContaR::periodoEscolhido() {
  if (ComboBoxPeriodo->currentIndex() == 0) EditDia->setText("1");
  if (ComboBoxPeriodo->currentIndex() == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-15)));
    DataFinal->setDate(qdata(hoje().addDays(15)));
  }
  voltaLista(true);
}

// Turns the controls into the filter used by both the list and the printed report, so the two
// select by the same rules. When none of A, Q and B is checked the status is 'T', and when L is
// not checked the date is 'V'.
receber::FiltroContaR TF_ContaR::filtro() const {
  receber::FiltroContaR f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.status = RGStatusA->isChecked() ? 'A' : RGStatusQ->isChecked() ? 'Q' : RGStatusB->isChecked() ? 'B' : 'T';
  f.data = RGDataL->isChecked() ? 'L' : 'V';
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toStdString();
  f.inicio = deQDate(DataInicial->date());
  f.fim = deQDate(DataFinal->date());
  f.recorrente = recorrente_;
  return f;
}

// Runs the filter and fills the grid. Besides the visible text it hides three things in the first
// two columns: the key, the nosso número and the write-off flag, which the button states, the slip
// actions and reconsulta read back.
void TF_ContaR::Consulta() {
  contas::MostraPeriodo(ComboBoxPeriodo, EditDia, GBPeriodo);
  const auto q = receber::SqlContaR(filtro(), hoje());
  const auto r = conn_.query(q.sql, q.params);
  preencheGrade(r, kTitulos, kCampos);
  // The key column is hidden, not dropped: reconsulta finds a row again by the text of this cell.
  DBGrid1->setColumnHidden(0, true);
  // Positions in `kCampos`: 8 Valor, 9 Credito, 10 ValorJuros, 11 Total.
  contas::MostraDinheiro(DBGrid1, r, kCampos, {8, 9, 10, 11});
  // One date for the whole loop, so the rows are coloured against the same day even if midnight
  // passes.
  const rtl::Date h = hoje();
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    // This loop reads row i of the result and writes to row i of the grid, so the grid must not be
    // sorted between preencheGrade and here.
    DBGrid1->item(i, 0)->setData(Qt::UserRole, str(r[i]["NossoNumero"].asString()));
    // True when `Baixada` has a date. trataBotoesProprios reads it to choose between "Efetuar
    // Baixa" and "Desfazer Baixa".
    DBGrid1->item(i, 1)->setData(Qt::UserRole, !r[i]["Baixada"].isNull());
    if (const auto c = receber::CorContaR(r[i], pintaAvulsa_, h)) contas::PintaLinha(DBGrid1, i, QColor(c->r, c->g, c->b));
  }
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
  trataBotoesProprios();
}

// Sets this page's own buttons and menus from the state, the row count and the current row. It
// runs after each query and on each move in the grid; code that changes what Consulta stored in a
// row has to call it again.
void TF_ContaR::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", linhas = DBGrid1->rowCount() > 0;
  for (auto* b : {BotaoQuitar, BotaoQuitarTudo, BotaoAplicaJuros, BotaoAltVencimento, BotaoAltVencimentoTudo,
                  BotaoGerarCarne})
    b->setVisible(nav && linhas);
  Outros->setEnabled(nav || Estado() == "Visualizando");
  const int i = DBGrid1->currentRow();
  // With no current row, or a cell not yet filled, the row counts as not written off. currentRow
  // is -1 in the first case, so it is tested before item() is used.
  const bool baixada = linhas && i >= 0 && DBGrid1->item(i, 1) && DBGrid1->item(i, 1)->data(Qt::UserRole).toBool();
  // The two entries exclude each other: a written-off row offers the undo, any other row the
  // write-off.
  EfetuarBaixa->setEnabled(nav && linhas && !baixada);
  DesfazerBaixa->setEnabled(nav && linhas && baixada);
  AlterarData->setEnabled(nav && linhas);
  // The slip: "Emitir" until the row has a nosso número, then "Imprimir"; its exports,
  // files and re-send only once it has one.
  const bool numerado = !nossoNumeroSelecionado().empty();
  BotaoBoleto->setVisible(nav && linhas);
  BotaoBoleto->setText(numerado ? "Imprimir &Boleto" : "Emitir &Boleto");
  for (QMenu* m : {MenuExportar, MenuGerenciarArquivos}) m->setEnabled(nav && linhas && numerado);
  LerArquivoRetorno->setEnabled(nav && linhas);
  MenuCobranca->setEnabled(nav && linhas && numerado);
}

// Reads what Consulta stored in the key cell, without going to the database. Empty stands for no
// current row as well as for a row with no number yet, and callers treat both as "no slip".
std::string TF_ContaR::nossoNumeroSelecionado() const {
  const int i = DBGrid1->currentRow();
  if (i < 0 || !DBGrid1->item(i, 0)) return {};
  return DBGrid1->item(i, 0)->data(Qt::UserRole).toString().toStdString();
}

// Fills the boxes of the edit page with the key as item data. It must run before carrega(), which
// looks the stored keys up in these lists. The customer box is only emptied: typing fills it, or
// mostraCliente puts one customer in.
void TF_ContaR::abreListas() {
  const auto enche = [this](QComboBox* c, const std::string& sql, const char* nome) {
    c->clear();
    for (const auto& l : conn_.query(sql))
      c->addItem(str(l[nome].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    // Qt selects the first item added to an empty box, so the choice is taken back; otherwise a
    // field the user never touched would pass for a choice.
    c->setCurrentIndex(-1);
  };
  DbCliente->clear();
  enche(DbTipoPagamento, "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome",
        "Nome");
  enche(DbConvenioBancario, "SELECT Controle, Convenio FROM tconveniobancario WHERE Ativo IS NULL ORDER BY Convenio",
        "Convenio");
}

// Refills the box with customers whose name begins with the typed text, limited to
// kClientesNaCaixa rows. Clearing the box also wipes the text being typed, so the text and the
// cursor position are kept and put back. Putting them back does not start this method again,
// because `textEdited` is sent for the user's typing and not for text set by code.
void TF_ContaR::completaClientes(const QString& texto) {
  const int cursor = DbCliente->lineEdit()->cursorPosition();
  const QSignalBlocker bloqueio(DbCliente);
  DbCliente->clear();
  // Empty text leaves the box empty; as a prefix it would match the names of the whole registry.
  if (!texto.isEmpty())
    for (const auto& l : conn_.query("SELECT Controle, Nome FROM tcli WHERE (Ativo IS NULL OR Ativo <> 'N') AND Nome LIKE"
                                     " :pN ORDER BY Nome, Controle LIMIT " + std::to_string(kClientesNaCaixa),
                                     {{"pN", lib::PadraoComeca(texto.toStdString())}}))
      DbCliente->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  // The list is only an offer: until the user picks an item the index stays -1, and Salvar refuses
  // the record.
  DbCliente->setCurrentIndex(-1);
  DbCliente->setEditText(texto);
  DbCliente->lineEdit()->setCursorPosition(cursor);
}

// Puts the one customer of a stored receivable in the box. Unlike the search while typing, it does
// not look at `Ativo`, so an old receivable still shows a customer who has since been deactivated.
void TF_ContaR::mostraCliente(const db::Field& cliente) {
  DbCliente->clear();
  if (cliente.isNull()) return;
  for (const auto& l : conn_.query("SELECT Controle, Nome FROM tcli WHERE Controle = :pC", {{"pC", cliente.asInt()}}))
    DbCliente->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  // With the customer found, count() is 1 and index 0 is chosen; with none it is 0 and the index
  // becomes -1, which means no choice.
  DbCliente->setCurrentIndex(DbCliente->count() - 1);
}

// Brings the edit page to the state of a new receivable: today's dates, instalment 01 of 01 and
// zero amounts. carrega() starts from here too, so a field that it skips shows these values and
// not those of the record seen before.
void TF_ContaR::limpaEdicao() {
  for (auto* c : {DbCliente, DbTipoPagamento, DbConvenioBancario, EditDocOrigem}) c->setCurrentIndex(-1);
  EditDoc->clear();
  EditNumero->clear();
  EditNossoNumero->clear();
  EditNumOrigem->clear();
  EditData->setDate(qdata(hoje()));
  EditDataVencimento->setDate(qdata(hoje()));
  EditNumParcela->setText("01");
  EditQtdParcela->setText("01");
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}) e->setText("0,00");
  CheckBoxQuitacao->setChecked(false);
  EditDataQuitacao->setVisible(false);
  MemoIC->setPlainText(kPlaceholder);
  // Forgotten here so that quitacaoClicada does not offer the settlement date of the record opened
  // before.
  quitacaoGravada_.clear();
  GridHistorico->setRowCount(0);
  aplicaDireitos();
  // These come after aplicaDireitos, so they hold whatever it sets: the receivable's number comes
  // from the save and the total follows from the other amounts, so neither is typed.
  for (QWidget* w : std::initializer_list<QWidget*>{EditDoc, EditNumero, EditNossoNumero, EditTotal}) w->setEnabled(false);
  EditDocOrigem->setEnabled(true);
  EditNumOrigem->setEnabled(true);
  EditData->setEnabled(true);
  EditDataVencimento->setEnabled(true);
}

// Loads one receivable into the edit page and answers false, with a message, when its row is gone.
// abreListas() must have run first. NULL dates leave the day that limpaEdicao put in the field.
bool TF_ContaR::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcontasr WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro(receber::kSumiu);
    return false;
  }
  const auto& l = r[0];
  const auto escolhe = [](QComboBox* c, const db::Field& f) {
    // A NULL key clears the choice, and so does a key that is not in the list, since findData then
    // gives -1.
    c->setCurrentIndex(f.isNull() ? -1 : c->findData(QVariant::fromValue<qlonglong>(f.asInt())));
  };
  mostraCliente(l["Cliente"]);
  escolhe(DbTipoPagamento, l["TipoConta"]);
  escolhe(DbConvenioBancario, l["ConvenioBancario"]);
  EditDoc->setText("CR");
  EditNumero->setText(str(l["Numero"].asString()));
  EditNossoNumero->setText(str(l["NossoNumero"].asString()));
  const std::string origem = l["DocOrigem"].asString();
  EditDocOrigem->setCurrentIndex(EditDocOrigem->findText(str(origem)));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  if (!l["Emissao"].isNull()) EditData->setDate(qdata(l["Emissao"].asDate()));
  if (!l["Vencimento"].isNull()) EditDataVencimento->setDate(qdata(l["Vencimento"].asDate()));
  EditNumParcela->setText(str(l["NumParcela"].asString()));
  EditQtdParcela->setText(str(l["QtdParcela"].asString()));
  EditValor->setText(str(l["Valor"].asDecimal().edit(2)));
  EditCredito->setText(str(l["Credito"].asDecimal().edit(2)));
  EditJurosP->setText(str(l["Juros"].asDecimal().edit(2)));
  EditJurosV->setText(str(l["ValorJuros"].asDecimal().edit(2)));
  EditTotal->setText(str(l["Total"].asDecimal().edit(2)));
  if (!l["Quitacao"].isNull()) {
    // Kept as ISO text, because an empty text can then say "not settled"; quitacaoClicada turns it
    // back into a date.
    quitacaoGravada_ = rtl::toIsoText(l["Quitacao"].asDate());
    CheckBoxQuitacao->setChecked(true);
    EditDataQuitacao->setDate(qdata(l["Quitacao"].asDate()));
    EditDataQuitacao->setVisible(true);
  }
  MemoIC->setPlainText(str(l["Historico"].asString()));
  mostraHistorico(l["Cliente"].isNull() ? 0 : l["Cliente"].asInt());
  // For these three origin kinds the link to the origin document is fixed, so the kind and number
  // are shown but cannot be edited. CRU and CRA do not get past origemRecusada in an alteration,
  // so there this matters for CRR.
  const bool fixa = origem == "CRU" || origem == "CRR" || origem == "CRA";
  EditDocOrigem->setEnabled(!fixa);
  EditNumOrigem->setEnabled(!fixa);
  return true;
}

// Lists the customer's earlier documents, newest first. A key of 0 or less, which carrega passes
// for a receivable without customer, leaves the grid empty.
void TF_ContaR::mostraHistorico(std::int64_t cliente) {
  // With sorting on, placing a cell in the sort column can move its row at once, and the remaining
  // cells of that row would land in another one.
  GridHistorico->setSortingEnabled(false);
  GridHistorico->setRowCount(0);
  if (cliente <= 0) return;
  const auto r = receber::HistoricoCliente(conn_, cliente);
  GridHistorico->setRowCount(static_cast<int>(r.size()));
  // Same order as the twelve headings set in the constructor. The tests on j below go by these
  // positions: 4 Km, 5 the date, 7 the number, 8 onward the amounts.
  const char* campos[] = {"Origem", "Vendedor", "Placa", "Veiculo", "Km", "Data",
                          "Documento", "Numero", "CustoReal", "Total", "VlrMargem", "Margem"};
  for (int i = 0; i < static_cast<int>(r.size()); ++i)
    for (int j = 0; j < 12; ++j) {
      const auto& v = r[i][campos[j]];
      auto* item = new ItemHistorico;
      // Texts sort as texts, the date as a date, numbers and amounts as numbers.
      if (j == 5 && !v.isNull()) item->setData(Qt::DisplayRole, qdata(v.asDate()));
      else if (j == 4 || j == 7) item->setData(Qt::DisplayRole, QString::fromStdString(v.asString()).toLongLong());
      else if (j >= 8) {
        item->setText(str(dinheiro(v)));
        // The raw value is the sort key that ItemHistorico compares, while the cell shows the
        // formatted text. A NULL amount sorts as 0.
        item->setData(Qt::UserRole, static_cast<qlonglong>(v.isNull() ? 0 : v.asDecimal().raw()));
      } else item->setText(str(v.asString()));
      GridHistorico->setItem(i, j, item);
    }
  GridHistorico->setSortingEnabled(true);
  // Column 5 holds the date as a date and not as text, so the order is right across months and
  // years.
  GridHistorico->sortItems(5, Qt::DescendingOrder);
}

// The choice of origin is handled by code shared with other pages. The list names what belongs to
// this one: the three origin kinds of receivables, their table and the setting for loose ones.
void TF_ContaR::origemEscolhida() {
  contas::OrigemEscolhida(conn_, EditDocOrigem, EditNumOrigem, EditData, Estado() == "Inserindo",
                         {"CRU", "CRR", "CRA", "tcontasr", "ContaReceberPermiteAvulsa"});
}

// Gathers the edit fields in the order that the shared instalment code expects. The members are
// set by position, so two swapped date fields would still compile. The five amounts go as value,
// credit, interest rate, interest amount and total.
contas::CamposParcela TF_ContaR::camposParcela() const {
  return {DbTipoPagamento, EditDocOrigem,      EditNumOrigem,    EditNumParcela,
          EditQtdParcela,  EditData,           EditDataVencimento, EditDataQuitacao,
          CheckBoxQuitacao, {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}, MemoIC};
}

void TF_ContaR::valorSaiu(QLineEdit* campo) { contas::SaidaDoValor(camposParcela().valores, campo, true); }

// Ticking or clearing the settlement box passes two permission checks: the right to settle, and in
// an alteration also the right to change a settlement. The date offered is the stored one when the
// record was already settled, today otherwise, so clearing and ticking again does not move an old
// settlement to today.
void TF_ContaR::quitacaoClicada(bool marcada) {
  const bool gravada = Estado() != "Inserindo" && !quitacaoGravada_.empty();
  contas::QuitacaoClicada(
      CheckBoxQuitacao, EditDataQuitacao, nullptr, marcada, [&] { return permite("Botao Quitar"); },
      [&] { return Estado() != "Alterando" || permite("Funcao Alt. Quitacao"); },
      gravada ? rtl::parseIsoDate(quitacaoGravada_) : hoje());
}

// Tells, with a message, whether a receivable may not be altered because of its origin. It reads
// the stored origin by key, since it runs before the record is loaded. CRU and CRA are refused;
// CRR passes and is limited later by its locked origin fields.
bool TF_ContaR::origemRecusada(std::int64_t controle) {
  const std::string o = lib::RetornaValorCampo(conn_, "DocOrigem", "tcontasr", "Controle", std::to_string(controle));
  if (o == "CRU") {
    aviso("Este Lacamento de Contas a Receber originario de uma unificação não pode ser alterada.");
    return true;
  }
  if (o == "CRA") {
    aviso("Este Lacamento de Contas a Receber avulsa não pode ser alterada.");
    return true;
  }
  return false;
}

void TF_ContaR::Inserir() {
  try {
    // Loaded before the page changes to insertion, so that a failed query leaves the user on the
    // list and not on a half-filled form.
    abreListas();
  } catch (const std::exception& e) {
    ui::showError("consultar clientes, tipos de pagamento e convenios", e.what());
    return;
  }
  if (!abreInsercao()) return;
  limpaEdicao();
  // An alteration leaves this box disabled, so it is enabled again here for the new record.
  DbCliente->setEnabled(true);
  DbCliente->setFocus();
}

// The steps inside the callback keep their order: the origin is refused before anything is loaded,
// the lists are filled before carrega looks keys up in them, and the date rights come last because
// limpaEdicao, called by carrega, enables both dates.
void TF_ContaR::Alterar() {
  const auto c = abreAlteracao("alterar Contas a Receber", [this](std::int64_t k) {
    if (origemRecusada(k)) return false;
    abreListas();
    if (!carrega(k)) return false;
    // A missing right locks the field without a message: the alteration itself is still allowed,
    // only this date stays as stored.
    EditData->setEnabled(VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Data", "TF_ContaR"));
    EditDataVencimento->setEnabled(VerificaPermissaoSilenciosa(conn_, "Botao Alt. Vencimento", "TF_ContaR"));
    return true;
  });
  if (!c) return;
  // The customer cannot change in an alteration; the save does not update that column either.
  DbCliente->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lancamento de Contas a Receber.\r\r- Não existe aviso "
                    "relevante para esta operação.\r\rConfirma a alteração do registro?",
                    EditData, nullptr, kLiberar);
}

// Shows the record before asking for confirmation, so the user sees what is about to be deleted.
// The lists are loaded first for the same reason as in an alteration.
void TF_ContaR::Excluir() {
  excluiRegistro(
      "excluir Contas a Receber", [](std::int64_t) { return false; },
      [this](std::int64_t k) {
        abreListas();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de um Lancamento de Contas a Receber.\r\r- Lançamento no Caixa caso "
      "exista lancamentos será excluido.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        const std::string r = receber::ExcluiContaR(conn_, k);
        // ExcluiContaR answers a refusal as text. It is thrown so that excluiRegistro takes it as
        // a failure and not as a deletion that went through.
        if (!r.empty()) throw db::Error(r);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcontasr.", kLiberar);
}

void TF_ContaR::Visualizar() {
  // In the viewing state the same button leads back, so the right is asked for on the way in and
  // not on the way out.
  if (Estado() != "Visualizando" && !permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar Contas a Receber", [this](std::int64_t k) {
    abreListas();
    return carrega(k);
  });
}

void TF_ContaR::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Checks in the order of the form, then the settlement date, then the origin document, and writes
// last. A failed check leaves the form open with the typed values, in most cases with the focus on
// the field to correct. Outside insertion and alteration it does nothing.
void TF_ContaR::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const auto falha = [this](const char* texto, QWidget* foco) {
    erro(texto);
    foco->setFocus();
  };
  // Text typed without picking a customer keeps the index at -1, so a name alone is refused: the
  // save needs the key.
  if (DbCliente->currentIndex() < 0 || DbCliente->currentData().toLongLong() < 1)
    return falha("O Cliente tem que ser preenchido.", DbCliente);
  const contas::CamposParcela campos = camposParcela();
  if (const auto f = contas::CampoNaoPreenchido(campos)) return falha(f->mensagem, f->campo);
  const std::string origem = EditDocOrigem->currentIndex() < 0 ? "" : EditDocOrigem->currentText().toStdString();
  // A loose receivable gets its origin number here, on the first save. If a later check fails and
  // the user saves again, the field already holds six characters and no second number is drawn. An
  // empty answer ends the save.
  if (origem == "CRA" && EditNumOrigem->text().size() != 6) {
    const std::string n = lib::RetornaNumeroSequencial(conn_, "tcontasr", "DocOrigem", "CRA");
    if (n.empty()) return;
    EditNumOrigem->setText(str(n));
    EditNumOrigem->setEnabled(false);
  }
  const bool quitado = CheckBoxQuitacao->isChecked();
  // The same day is accepted: launched on 10/05 and settled on 10/05 passes, settled on 09/05 does
  // not.
  if (quitado && EditDataQuitacao->date() < EditData->date()) {
    aviso("Não é permitido quitar informando uma data menor que a data de lancamento.");
    EditDataQuitacao->setFocus();
    return;
  }
  const std::int64_t emEdicao = EmEdicao();
  try {
    // The origin as stored, not as shown in the box; empty for an insertion.
    const std::string gravada =
        ins ? "" : lib::RetornaValorCampo(conn_, "DocOrigem", "tcontasr", "Controle", std::to_string(emEdicao));
    // The document check is left out for loose receivables and for the alteration of one stored as
    // CRR, and applies otherwise when the setting is "SIM". The setting is read at each save, so a
    // change counts without reopening the page.
    if (origem != "CRA" && (ins || gravada != "CRR") &&
        lib::RetornaConfiguracao(conn_, "ContaReceberObrigatorioOrigem") == "SIM") {
      // In an alteration the record's own key goes along, so that its stored amount is not counted
      // a second time beside the new one.
      if (const auto r = receber::VerificaOrigemContaR(conn_, origem, EditNumOrigem->text().toStdString(),
                                                       valor(EditValor), ins ? 0 : emEdicao,
                                                       EditValor->text().toStdString())) {
        erro(r->mensagem);
        // The refusal names the field by its Qt object name, so the names given in the constructor
        // are part of this contract: renaming one loses the focus but not the message.
        if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
        return;
      }
    }
  } catch (const std::exception& e) {
    ui::showError("verificar o documento de origem", e.what());
    return;
  }
  receber::ContaR p;
  p.cliente = DbCliente->currentData().toLongLong();
  // 0 stands for no agreement and is stored as NULL.
  p.convenioBancario = DbConvenioBancario->currentIndex() < 0 ? 0 : DbConvenioBancario->currentData().toLongLong();
  contas::LeParcela(campos, kPlaceholder, p);
  receber::Resultado r;
  try {
    // Key 0 asks for an insertion, any other key for the alteration of that record.
    r = receber::GravaContaR(conn_, p, ins ? 0 : emEdicao, caixa_, agora().time);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir Contas a Receber" : "atualizar Contas a Receber", e.what());
    return;
  }
  // A refusal means that nothing was written, so the form stays in edit mode and the user can
  // correct it or cancel.
  if (!r.recusa.empty()) {
    erro(r.recusa);
    return;
  }
  EditDoc->setText("CR");
  EditNumero->setText(str(r.numero));
  salvo(ins, emEdicao, kLiberar);
}

// Common gate of the operations on a selected row: the right, a selected row, no edit lock by
// another workstation and, if asked, not yet settled. It answers the key, or 0 when the caller
// must stop. `quitado` is used only with `recusaQuitado`, so it may be null otherwise. The row can
// still change while the user answers the dialogs, so the write functions check it again under
// lock.
std::int64_t TF_ContaR::selecionadoLivre(const char* funcao, bool recusaQuitado, const char* quitado) {
  if (!permite(funcao)) return 0;
  const std::int64_t k = selecionado();
  if (k <= 0) return 0;
  if (!contas::LancamentoLivre(conn_, "ContaR", k, "Contas a Receber")) return 0;
  if (recusaQuitado && !lib::RetornaValorCampo(conn_, "Quitacao", "tcontasr", "Controle", std::to_string(k)).empty()) {
    aviso(quitado);
    return 0;
  }
  return k;
}

void TF_ContaR::Quitar() {
  const std::int64_t k = selecionadoLivre("Botao Quitar", true, kQuitado);
  if (!k) return;
  if (!ui::confirm("Confirma efetuar a quitação deste Lancamento de Contas a Receber?")) return;
  // Cancelling the reason gives an empty text and the settlement goes on: the reason is optional,
  // the date and the amount are not.
  const std::string motivo =
      ui::inputBox("Informe o motivo da quitação", "Informe o motivo da quitação").value_or("");
  // One reading of today serves as the proposed date and as the limit passed to the settlement, so
  // the two cannot differ around midnight.
  const rtl::Date h = hoje();
  const auto data = contas::DataDigitada("Informe a data de quitação", "Informe a data de quitação", contas::TextoData(h), h);
  if (!data) return erro("Data de quitação invalida.");
  // The stored total is proposed. A different amount is allowed: with a value of 100,00 and 103,50
  // received, the settlement books 3,50 as interest.
  const auto recebido = contas::TotalDigitado(
      "Informe o total Recebido", lib::RetornaValorCampo(conn_, "Total", "tcontasr", "Controle", std::to_string(k)));
  if (!recebido) return erro("Total invalido.");
  try {
    const std::string recusa =
        receber::QuitaContaR(conn_, k, motivo, *data, *recebido, h, caixa_, agora().time, instrucaoBanco);
    if (!recusa.empty()) aviso(recusa);
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação no Contas a Receber", e.what());
  }
  // Read again after success, refusal and error alike, since a refusal often means that the row on
  // the screen is out of date.
  consultar();
}

void TF_ContaR::QuitarTudo() {
  // The selected row has to be free and open even though the whole list is settled, so a list
  // whose current row is already settled is refused here.
  const std::int64_t k = selecionadoLivre("Botao Quitar Tudo", true, kRecebido);
  if (!k) return;
  if (!ui::confirm("Atenção redobrada, leia como funciona este botão quitar tudo.\r\r- Será quitado todos os "
                   "lancamentos listados neste momento.\r- Clique em Yes se sabe realmente o que esta fazendo.\r\r"
                   "Confirma efetuar a quitação?"))
    return;
  const rtl::Date h = hoje();
  const auto data =
      contas::DataDigitada("Todos registros listados receberam esta data", "Informe a data de quitação", contas::TextoData(h), h);
  if (!data) return erro("Data de quitação invalida.");
  try {
    const auto espera = ui::openWait("Realizando quitação aguarde...");
    // The keys come from the grid and not from a new query, so what is settled is what the user
    // was looking at when confirming.
    const auto r = receber::QuitaTudoContaR(conn_, contas::Listados(DBGrid1), *data, h, caixa_, agora().time);
    if (!r.recusa.empty()) aviso(r.recusa);
    else if (r.quitados.empty())
      aviso("Nenhum registro atendeu ao criterio de seleção, nenhuma quitação foi realizada.");
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação em massa no Contas a Receber", e.what());
  }
  consultar();
}

void TF_ContaR::AplicaJuros() {
  // A settled receivable is not refused here but by AplicaJurosContaR, so no message is passed.
  const std::int64_t k = selecionadoLivre("Botao Aplica Juros", false, nullptr);
  if (!k) return;
  if (!ui::confirm("Confirma aplicar juros neste Lancamento de Contas a Receber?")) return;
  const auto a = Decimal::parseDisplay(lib::RetornaValorCampo(conn_, "Juros", "tcontasr", "Controle", std::to_string(k)));
  const std::string padrao = (a ? *a : Decimal{}).edit(2);
  // Cancelling the box gives the proposed rate back, and the same rate changes nothing. A stored
  // rate of 2 is proposed as "2,00" and comes back as 2. A stored text that cannot be read is
  // proposed as zero.
  const auto taxa = Decimal::parseDisplay(
      ui::inputBox("Informe o taxa de juros (%)", "Informe o taxa de juros (%)", padrao).value_or(padrao));
  if (!taxa) return erro("Taxa invalida.");
  try {
    const std::string r = receber::AplicaJurosContaR(conn_, k, *taxa);
    if (!r.empty()) aviso(r);
  } catch (const std::exception& e) {
    ui::showError("aplicar juros no Contas a Receber", e.what());
  }
  consultar();
}

void TF_ContaR::AltVencimento() {
  const std::int64_t k = selecionadoLivre("Botao Alt. Vencimento", true, kRecebido);
  if (!k) return;
  if (!ui::confirm("Confirma alteração da data de vencimento deste Lancamento de Contas a Receber?")) return;
  // Read afresh for the prompts, which show the present due date and, for instance, "Parcela 2 de
  // 10". If the row has gone in the meantime, the list is read again and nothing is asked.
  const auto l = conn_.query("SELECT Vencimento, NumParcela, QtdParcela FROM tcontasr WHERE Controle = :pC", {{"pC", k}});
  if (l.empty()) return consultar();
  const std::string atual = l[0]["Vencimento"].isNull() ? "" : contas::TextoData(l[0]["Vencimento"].asDate());
  const auto data = contas::DataDigitada("Data atual de vencimento " + atual,
                                 "Parcela " + l[0]["NumParcela"].asString() + " de " + l[0]["QtdParcela"].asString(),
                                 atual, hoje());
  if (!data) return erro("Data de vencimento invalida.");
  try {
    const std::string r = receber::AlteraVencimentoContaR(conn_, k, *data);
    if (!r.empty()) aviso(r);
  } catch (const std::exception& e) {
    ui::showError("alterar vencimento no Contas a Receber", e.what());
  }
  consultar();
}

void TF_ContaR::AltVencimentoTudo() {
  const std::int64_t k = selecionadoLivre("Botao Alt. Vencimento Tudo", true, kRecebido);
  if (!k) return;
  if (!ui::confirm("Atenção redobrada, leia como funciona este botão alterar tudo.\r\r- Será alterada a data de "
                   "vencimento de todos os lancamentos listados neste momento.\r- Clique em Yes se sabe realmente o "
                   "que esta fazendo.\r\rConfirma efetuar a alteração?"))
    return;
  const auto data =
      contas::DataDigitada("Todos registros listados receberam esta data", "Informe a nova data de vencimento", "", hoje());
  if (!data) return erro("Data de vencimento invalida.");
  try {
    receber::AlteraVencimentoTudoContaR(conn_, contas::Listados(DBGrid1), *data);
  } catch (const std::exception& e) {
    ui::showError("alterar vencimento em massa no Contas a Receber", e.what());
  }
  consultar();
}

void TF_ContaR::AltData() {
  const std::int64_t k = selecionadoLivre("Funcao Alt. Data", true, kRecebido);
  if (!k) return;
  if (!ui::confirm("Confirma alterar data deste Lancamento de Contas a Receber?")) return;
  const std::string motivo =
      ui::inputBox("Informe o motivo da alteração", "Informe o motivo da alteração").value_or("");
  // The stored date comes as ISO text; an empty one is not parsed and leaves the proposal empty.
  const auto atual = lib::RetornaValorCampo(conn_, "Emissao", "tcontasr", "Controle", std::to_string(k));
  const std::string padrao = atual.empty() ? "" : contas::TextoData(rtl::parseIsoDate(atual));
  const auto data = contas::DataDigitada("Informa a nova data da laçamento", "Informa a nova data da laçamento", padrao, hoje());
  if (!data) return erro("Nova data da laçamento invalida.");
  try {
    const std::string r = receber::AlteraDataContaR(conn_, k, motivo, *data);
    if (!r.empty()) {
      aviso(r);
      // Refusal and error both leave before the success message at the end.
      return consultar();
    }
  } catch (const std::exception& e) {
    ui::showError("alterar data no Contas a Receber", e.what());
    return consultar();
  }
  consultar();
  ui::showMessage("Parabens data alterada com sucesso.", ui::Icon::Information);
}

// One method for both directions; each has its own right. A settled receivable is refused either
// way. The undo asks only for a confirmation, the write-off also for a reason, which may stay
// empty, and for a date.
void TF_ContaR::Baixa(bool desfaz) {
  const std::int64_t k = selecionadoLivre(desfaz ? "Menu Desfazer Baixa" : "Menu Efetuar Baixa", true, kRecebido);
  if (!k) return;
  try {
    if (desfaz) {
      if (!ui::confirm("Confirma desfazer baixa deste Lancamento de Contas a Receber?")) return;
      const std::string r = receber::DesfazBaixaContaR(conn_, k, instrucaoBanco);
      if (!r.empty()) aviso(r);
    } else {
      if (!ui::confirm("Confirma efetuar baixa deste Lancamento de Contas a Receber?")) return;
      const std::string motivo = ui::inputBox("Informe o motivo da baixa", "Informe o motivo da baixa").value_or("");
      const rtl::Date h = hoje();
      const auto data = contas::DataDigitada("Informe a data da baixa", "Informa a data da baixa", contas::TextoData(h), h);
      if (!data) return erro("Data de baixa invalida.");
      const std::string r = receber::BaixaContaR(conn_, k, motivo, *data, instrucaoBanco);
      if (!r.empty()) aviso(r);
    }
  } catch (const std::exception& e) {
    ui::showError(desfaz ? "desfazer baixa no Contas a Receber" : "efetuar baixa no Contas a Receber", e.what());
  }
  consultar();
}

void TF_ContaR::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // The report belongs to the list; on the edit page the button does nothing.
  if (PageControl->currentWidget() != PaginaGrid) return;
  try {
    const auto espera = ui::openWait("Consultando Dados Aguarde...");
    // The report runs its own query from the controls, so a criterion typed after the last search
    // already counts in it while the grid still shows the old rows.
    const auto q = receber::SqlContaR(filtro(), hoje());
    const auto r = conn_.query(q.sql, q.params);
    receber::MostraListaContaR(receber::MontaListaContaR(conn_, r, receber::SubtituloContaR(filtro()), agora()));
  } catch (const std::exception& e) {
    ui::showError("visualizar relatorio do contas a receber", e.what());
  }
}

void TF_ContaR::GerarCarne() {
  if (!permite("Botao Gerar Carne")) return;
  if (gradeVazia("Selecione o registro que deseja gerar Carne.", true)) return;
  const std::int64_t k = selecionado();
  try {
    const auto l = conn_.query("SELECT DocOrigem, NumOrigem FROM tcontasr WHERE Controle = :pC", {{"pC", k}});
    // The booklet is built for the whole origin document of the selected row, not for that row
    // alone. A row that has been deleted gives an empty booklet and so the same message as an
    // origin without instalments.
    const auto carne = l.empty() ? receber::Carne{}
                                 : receber::MontaCarne(conn_, l[0]["DocOrigem"].asString(), l[0]["NumOrigem"].asString());
    if (carne.parcelas.empty()) return erro("Não foi encontrado dados de Origem para gerar Carne.");
    receber::MostraCarne(carne);
  } catch (const std::exception& e) {
    ui::showError("gerar carne do contas a receber", e.what());
  }
}

namespace {
// The receivable's agreement loaded into the slip component as the slips load it; the
// refusal's message, empty when loaded.
std::string carregaConvenio(db::Connection& c, boleto::TRUDaBoleto& b, std::int64_t convenio) {
  const auto r = boletos::BoletoPassaDadosCedente(c, b, nullptr, convenio, boletos::ContextoAtual().caminhoPadrao);
  return r.ok ? std::string() : r.mensagem;
}

// The agreement's key, or 0 when the receivable has none or no longer exists; the empty text must
// be caught because stoll throws on it.
std::int64_t convenioDe(db::Connection& c, std::int64_t controle) {
  const std::string v = lib::RetornaValorCampo(c, "ConvenioBancario", "tcontasr", "Controle", std::to_string(controle));
  return v.empty() ? 0 : std::stoll(v);
}
}  // namespace

// `arquivo` replaces the file dialog when given. The agreement is loaded first, since it sets the
// folder the dialog opens in; the chosen path then overwrites folder and name in the component,
// and LerRetorno reads that file. Any failure up to there ends with a message and without the
// list.
void TF_ContaR::LerRetorno(const std::string& arquivo) {
  if (!permite("Menu Ler Arquivo de retorno")) return;
  if (gradeVazia("Selecione o registro cujo convenio bancario deseja ler o arquivo de retorno.", false)) return;
  boleto::TRUDaBoleto b;
  try {
    if (const std::string e = carregaConvenio(conn_, b, convenioDe(conn_, selecionado())); !e.empty())
      return erro(e);
    std::string nome = arquivo;
    if (nome.empty())
      nome = QFileDialog::getOpenFileName(this, "Ler Arquivo de Retorno", str(b.DirArqRetorno),
                                          "Retorno (*.ret *.RET *.txt *.TXT);;Todos (*)")
                 .toStdString();
    if (nome.empty()) return;
    // The folder keeps its final slash, since the list's title joins the two parts as they are:
    // "/ret/a.ret" becomes "/ret/" and "a.ret". A name without slash gets an empty folder.
    const auto barra = nome.find_last_of('/');
    b.DirArqRetorno = barra == std::string::npos ? "" : nome.substr(0, barra + 1);
    b.NomeArqRetorno = barra == std::string::npos ? nome : nome.substr(barra + 1);
    b.LerRetorno();
  } catch (const std::exception& e) {
    ui::showError("ler arquivo de retorno", e.what());
    return;
  }
  // The dialog refers to `b`, which lives on this stack frame; exec() returns when the dialog
  // closes, so `b` outlives its use.
  TF_BoletoArquivoRetorno tela(conn_, b, caixa_, this);
  tela.hora = [this] { return agora().time; };
  tela.aposQuitar = [this] { consultar(); };
  tela.exec();
}

void TF_ContaR::ConsultarOnLine() {
  if (!permite("Menu Consultar Retorno OnLine")) return;
  if (gradeVazia("Selecione o registro cujo convenio bancario deseja consultar.", false)) return;
  boleto::TRUDaBoleto b;
  boleto::ws::AssociarRegistroOnline(b);
  // Taken once before the dialog opens: a settlement in it refreshes the list behind and may move
  // the selection, but later queries must keep to the same agreement.
  const std::int64_t convenio = convenioDe(conn_, selecionado());
  TF_BoletoOnLineRetorno tela(
      conn_, b, [this, &b, convenio] { return carregaConvenio(conn_, b, convenio); }, pastaBoleto, caixa_,
      this);
  tela.agora = agora;
  tela.aposQuitar = [this] { consultar(); };
  tela.exec();
}

// Queries again and puts the selection back on the given receivable, found by the text of the
// hidden key column. A row that no longer meets the filter is not found, and the selection stays
// where the query left it.
void TF_ContaR::reconsulta(std::int64_t k) {
  consultar();
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (DBGrid1->item(i, 0) && DBGrid1->item(i, 0)->text().toLongLong() == k) DBGrid1->setCurrentCell(i, 0);
}

// Builds a fresh environment for each slip action with this page's clock. `ajustaBoleto` runs
// last, so what it sets prevails.
std::unique_ptr<boletos::AmbienteBoleto> TF_ContaR::ambienteBoleto() {
  auto a = boletos::AmbienteAtual(conn_);
  a->agora = agora;
  if (ajustaBoleto) ajustaBoleto(*a);
  return a;
}

void TF_ContaR::EmitirBoleto() {
  if (!permite("Botao Boleto")) return;
  if (gradeVazia("Selecione o registro cujo boleto deseja emitir.", false)) return;
  const std::int64_t k = selecionado();
  // The environment is a temporary that lives until the end of this statement, which covers the
  // whole call.
  const auto e = boletos::EmiteBoleto(*ambienteBoleto(), k);
  // Reread only if the slip got a number or was registered, since then the button has to change
  // from "Emitir" to "Imprimir" and the slip menus become available.
  if (e.numerado || e.registrado) reconsulta(k);
}

// `arquivo` skips the file dialog when given. The instalment numbers are read for the proposed
// file name; a row that no longer exists ends the export without a message.
void TF_ContaR::ExportarBoleto(bool html, const std::string& arquivo) {
  if (gradeVazia("Selecione o registro cujo boleto deseja exportar.", false)) return;
  const std::int64_t k = selecionado();
  const auto l = conn_.query("SELECT NumParcela, QtdParcela FROM tcontasr WHERE Controle = :pC", {{"pC", k}});
  if (l.empty()) return;
  auto a = ambienteBoleto();
  std::string nome = arquivo;
  if (nome.empty()) {
    const std::string proposta =
        boletos::NomeExportacao(a->empresa, l[0]["NumParcela"].asString(), l[0]["QtdParcela"].asString(), html);
    nome = QFileDialog::getSaveFileName(this, html ? "Formato HTML" : "Formato PDF", str(proposta),
                                        html ? "HTML (*.html)" : "PDF (*.pdf)")
               .toStdString();
  }
  // An empty name means that the file dialog was cancelled.
  if (!nome.empty()) boletos::ExportaBoleto(*a, k, nome, html);
}

// Generates the bank file for one title, to register it or to write it off. The right asked for
// follows the operation, and the text and the enum value passed below name the same operation, so
// they have to be changed together.
void TF_ContaR::RemessaTitulo(std::int64_t k, bool baixar) {
  if (!permite(baixar ? "Menu Efetuar Baixa" : "Botao Boleto")) return;
  const auto l = conn_.query("SELECT Documento, Numero FROM tcontasr WHERE Controle = :pC", {{"pC", k}});
  if (l.empty()) return;
  const bool registrou = boletos::GeraRemessaTitulo(
      *ambienteBoleto(), l[0]["Documento"].asString(), l[0]["Numero"].asString(),
      baixar ? "toRemessaBaixar" : "toRemessaRegistrar",
      baixar ? boleto::TRUDaTipoOcorrencia::toRemessaBaixar : boleto::TRUDaTipoOcorrencia::toRemessaRegistrar);
  // The list is read again only when the call reports a registration.
  if (registrou) reconsulta(k);
}

void TF_ContaR::Reenviar() {
  if (!permite("Botao Boleto")) return;
  if (gradeVazia("Selecione o registro cujo boleto deseja reenviar.", false)) return;
  boletos::ReenviaCobranca(*ambienteBoleto(), boletos::ContextoAtual().reenvio, selecionado());
}

void TF_ContaR::Exportar() {
  // Exporting the list asks for the same right as printing it, as both give out the same data.
  if (!permite("Botao Imprimir")) return;
  exporta("TF_ContaR", false);
}
