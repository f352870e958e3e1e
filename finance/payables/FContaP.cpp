/*
 * Drives the payables screen: a filtered list, an edit page and the operations on one or all
 * listed payables. Consulta builds the list's SQL from the filter widgets and fills the grid, from
 * which the operations take their keys. The operations on a selected payable ask for permission
 * and confirmation, hand the change to a function in pagar and read the list again afterwards.
 * Those functions answer a refusal as text and throw on failure, and the two are shown
 * differently. Loading and saving a record share the edit fields, which limpaEdicao must reset
 * before a record is loaded.
 */
#include "finance/payables/FContaP.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QHeaderView>
#include <QVBoxLayout>
#include <utility>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Permissao.h"
#include "finance/payables/AlteraContaP.h"
#include "finance/contas/CamposConta.h"
#include "finance/contas/TelaConta.h"
#include "finance/payables/ContaPRecorrente.h"
#include "finance/payables/FContaPUnificarTudo.h"
#include "lib/RotinasVenda.h"
#include "lib/Bloqueio.h"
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
using contas::erro;
using contas::qdata;
using contas::str;
using contas::valor;
using rtl::Decimal;
const char* kLiberar = "liberar Contas a Pagar";
const char* kPlaceholder = "Observação...";

// Titles and kCampos run in parallel, 22 entries each, so a column must be added or moved in both.
// Other code counts on the positions: Consulta hides column 0, the key, and treats 7 to 11 as
// money, and Imprimir sums by position.
const std::vector<std::string> kTitulos{"Controle", "Fornecedor", "Doc.", "Numero", "Data", "Tipo de Pagamento", "Conf",
                                        "Valor", "Credito", "Desc.", "Juros", "Total", "N.Parc", "T.Parc", "Vencimento",
                                        "Quitacao", "Doc.", "Num.Origem", "Doc. Fiscal", "Num. Fiscal", "Uni",
                                        "Observação"};
// Nome is the supplier's name. Nome_1 is the alias Consulta gives the payment type's name, because
// both tables call the column Nome.
const std::vector<std::string> kCampos{"Controle", "Nome", "Documento", "Numero", "Emissao", "Nome_1", "Conferido",
                                       "Valor", "Credito", "ValorDesconto", "ValorJuros", "Total", "NumParcela",
                                       "QtdParcela", "Vencimento", "Quitacao", "DocOrigem", "NumOrigem", "DocFiscal",
                                       "NumFiscal", "Unificado", "Historico"};

}  // namespace

// The search fields passed to the base class are in the same order as the conditions of busca in
// Consulta, which uses the combo's index directly. The panels, menus and buttons that the body
// extends must already exist, so they have to come from the base constructor.
TF_ContaP::TF_ContaP(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Lancamento de Contas a Pagar",
                     {"Todos Pesquisáveis", "Fornecedor", "Numero", "Numero Origem", "Numero Fiscal",
                      "Tipo de Pagamento", "Observação"},
                     parent) {
  setObjectName("F_ContaP");
  defineLimpaFiltroAoTrocarCampo(true);
  // List page: period, status and date kind beside the quick search.
  ComboBoxPeriodo = contas::ComboPeriodo(PanelFiltroRapido, 2);
  EditDia = contas::EditDiaPeriodo(PanelFiltroRapido);
  auto* status = contas::GrupoOpcoes(PanelFiltroRapido, "RGStatus", "Status",
                                     {&RGStatusA, &RGStatusQ, &RGStatusB, &RGStatusT}, {"A", "Q", "B", "T"});
  auto* datas = contas::GrupoOpcoes(PanelFiltroRapido, "RGData", "Data", {&RGDataL, &RGDataV}, {"L", "V"});
  datas->setToolTip("L = por Data de Lancamento  V = por Data de Vencimento");
  // The list opens on unsettled payables judged by due date. Each group needs a checked button,
  // because Consulta and condicaoPeriodo read the buttons directly.
  RGStatusA->setChecked(true);
  RGDataV->setChecked(true);
  contas::InsereFiltros(PanelFiltroRapido, GBPeriodo, status, datas, ComboBoxPeriodo, EditDia);

  // Edit page.
  DbFornecedor = new QComboBox(PanelPrincipal);
  DbFornecedor->setObjectName("DbFornecedor");
  EditDoc = new QLineEdit(PanelPrincipal);
  EditDoc->setObjectName("EditDoc");
  EditNumero = new QLineEdit(PanelPrincipal);
  EditNumero->setObjectName("EditNumero");
  EditDocOrigem = new QComboBox(PanelPrincipal);
  EditDocOrigem->setObjectName("EditDocOrigem");
  // These codes steer other methods: COM links the payable to a purchase in Consulta, CPU, CPR and
  // CPA lock the origin fields in carrega, and CPU and CPA restrict changes in origemRecusada. A
  // new code needs a look at each of them.
  EditDocOrigem->addItems({"COM", "CPT", "CPU", "CPR", "CPA"});
  // Six digits is the full length of an origin number; Salvar takes a CPA number of any other
  // length as not yet assigned.
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");
  const auto data = [this](const char* nome) { return contas::CampoData(PanelPrincipal, nome); };
  EditData = data("EditData");
  DbTipoPagamento = new QComboBox(PanelPrincipal);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  EditNumParcela = acesso::EditLimitado(PanelPrincipal, "EditNumParcela", 2, "[0-9]*");
  EditQtdParcela = acesso::EditLimitado(PanelPrincipal, "EditQtdParcela", 2, "[0-9]*");
  EditValor = acesso::EditLimitado(PanelPrincipal, "EditValor", 12, "[0-9,]*");
  EditCredito = acesso::EditLimitado(PanelPrincipal, "EditCredito", 12, "[0-9,]*");
  EditJurosP = acesso::EditLimitado(PanelPrincipal, "EditJurosP", 5, "[0-9,]*");
  EditJurosV = acesso::EditLimitado(PanelPrincipal, "EditJurosV", 12, "[0-9,]*");
  EditTotal = new QLineEdit(PanelPrincipal);
  EditTotal->setObjectName("EditTotal");
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}) e->setAlignment(Qt::AlignRight);
  EditDataVencimento = data("EditDataVencimento");
  CheckBoxQuitacao = new QCheckBox("Quitação", PanelPrincipal);
  CheckBoxQuitacao->setObjectName("CheckBoxQuitacao");
  EditDataQuitacao = data("EditDataQuitacao");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  auto* f = new QFormLayout(PanelPrincipal);
  f->addRow("Fornecedor", DbFornecedor);
  f->addRow("Documento", EditDoc);
  f->addRow("Número", EditNumero);
  f->addRow("Doc. Origem", EditDocOrigem);
  f->addRow("Núm. Origem", EditNumOrigem);
  f->addRow("Data", EditData);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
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
  f->addRow(MemoIC);
  ListViewItems = new QTableWidget(PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setColumnCount(10);
  ListViewItems->setHorizontalHeaderLabels({"Origem", "Comprador - Vendedor", "Tipo Pagamento - Natureza da Operação",
                                            "Parcela", "Data", "Doc.", "Numero", "Total", "Doc.", "Num. Fiscal"});
  ListViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  f->addRow(ListViewItems);
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}});

  // Operations of the list, after the template's buttons.
  const auto botao = [this](const char* nome, const char* texto, const char* dica) {
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    // Keeps Enter from pressing one of these buttons when the screen runs as a dialog; some of
    // them change every listed payable.
    b->setAutoDefault(false);
    b->setToolTip(dica);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoAlteraDesconto = botao("BotaoAlteraDesconto", "Aplica Desc.", "Aplica % de desconto somente no registro selecionado");
  BotaoAlteraTaxa = botao("BotaoAlteraTaxa", "Aplica Juros", "Aplica % de juros somente no registro selecionado");
  BotaoQuitar = botao("BotaoQuitar", "Quitar", "Quita somente o registro selecionado");
  BotaoQuitarTudo = botao("BotaoQuitarTudo", "Quitar Tudo", "Quitar todos os registros listados no momento");
  BotaoAlteraPrevisao =
      botao("BotaoAlteraPrevisao", "Alt. Vencim.", "Altera a data de vencimento somente do registro selecionado");
  BotaoAlteraPrevisaoTudo = botao("BotaoAlteraPrevisaoTudo", "Alt. Tudo",
                                  "Altera a data de Vencimento de todos os registros listados no momento");
  // Menus before "Outros": registries, supplier credits, unification.
  const auto menu = [this](const char* nome, const char* texto) {
    auto* m = new QMenu(texto, MainMenu1);
    m->setObjectName(nome);
    // Each menu goes in directly before "Outros", so they appear in the order they are created
    // here: Cadastros, Creditos, Unificar.
    MainMenu1->insertMenu(Outros->menuAction(), m);
    return m;
  };
  const auto item = [](QMenu* m, const char* nome, const char* texto) {
    auto* a = m->addAction(texto);
    a->setObjectName(nome);
    return a;
  };
  Cadastros = menu("Cadastros", "Cadastros");
  CadastrodeFornecedor1 = item(Cadastros, "CadastrodeFornecedor1", "Cadastro de Fornecedor");
  CadastrodeTipodePagamento1 = item(Cadastros, "CadastrodeTipodePagamento1", "Cadastro de Tipo de Pagamento");
  CadastrodeContaaPagarRecorrente1 =
      item(Cadastros, "CadastrodeContaaPagarRecorrente1", "Cadastro de Conta a Pagar Recorrente");
  Creditos = menu("Creditos", "Creditos");
  LancamentodeCreditosaReceber1 = item(Creditos, "LancamentodeCreditosaReceber1", "&Lançamento de Creditos a Receber");
  UtilizarCreditosaReceber1 = item(Creditos, "UtilizarCreditosaReceber1", "&Utilizar Creditos a Receber");
  Unificar = menu("Unificar", "Unificar");
  UnificarTudo1 = item(Unificar, "UnificarTudo1", "Unificar Tudo");
  DesfazerUnificao1 = item(Unificar, "DesfazerUnificao1", "Desfazer Unificação");
  FiltrosEspeciais = new QMenu("Filtros especiais", Outros);
  FiltrosEspeciais->setObjectName("Filtrosespeciais1");
  // Placed before the first item of "Outros"; with an empty menu value(0) is null and Qt appends
  // instead. The position matters, because trataBotoesProprios enables or disables whatever
  // follows this entry.
  Outros->insertMenu(Outros->actions().value(0), FiltrosEspeciais);
  auto* rec = FiltrosEspeciais->addMenu("Recorrente");
  // These entries are created without text; AtualizaMenuRecorrente writes the label together with
  // the mark of the current choice. The "Unificado" entries below get theirs from
  // AtualizaMenuUnificado.
  MenuRecorrenteTodos = item(rec, "MenuRecorrenteTodos", "");
  MenuRecorrenteSoRecorrentes = item(rec, "MenuRecorrenteSoRecorrentes", "");
  MenuRecorrenteSoNaoRecorrentes = item(rec, "MenuRecorrenteSoNaoRecorrentes", "");
  auto* uni = FiltrosEspeciais->addMenu("Unificado");
  MenuUnificadoTodos = item(uni, "MenuUnificadoTodos", "");
  MenuUnificadoSoUnificados = item(uni, "MenuUnificadoSoUnificados", "");
  MenuUnificadoSoNaoUnificados = item(uni, "MenuUnificadoSoNaoUnificados", "");
  auto* especiais = new QMenu("Funções especiais", Outros);
  Outros->insertMenu(EfetuarDesbloqueio, especiais);
  AlterarData1 = item(especiais, "AlterarData1", "Alterar Data");
  AlterarValor1 = item(especiais, "AlterarValor1", "Alterar Total (Somente Conta a Pagar Recorrente)");
  auto* baixa = Outros->addMenu("Gerenciamento de Baixa");
  EfetuarBaixa = baixa->addAction("Efetuar Baixa");
  EfetuarBaixa->setObjectName("EfetuarBaixa1");
  DesfazerBaixa = baixa->addAction("Desfazer Baixa");
  DesfazerBaixa->setObjectName("DesfazerBaixa1");

  connect(BotaoQuitar, &QPushButton::clicked, this, [this] { Quitar(); });
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { QuitarTudo(); });
  connect(BotaoAlteraDesconto, &QPushButton::clicked, this, [this] { AplicaTaxa(false); });
  connect(BotaoAlteraTaxa, &QPushButton::clicked, this, [this] { AplicaTaxa(true); });
  connect(EfetuarBaixa, &QAction::triggered, this, [this] { Baixa(false); });
  connect(DesfazerBaixa, &QAction::triggered, this, [this] { Baixa(true); });
  connect(BotaoAlteraPrevisao, &QPushButton::clicked, this, [this] { AlteraPrevisao(); });
  connect(BotaoAlteraPrevisaoTudo, &QPushButton::clicked, this, [this] { AlteraPrevisaoTudo(); });
  connect(AlterarData1, &QAction::triggered, this, [this] { AlterarData(); });
  connect(AlterarValor1, &QAction::triggered, this, [this] { AlterarValor(); });
  connect(UnificarTudo1, &QAction::triggered, this, [this] { UnificarTudo(); });
  connect(DesfazerUnificao1, &QAction::triggered, this, [this] { DesfazerUnificacao(); });
  connect(CadastrodeFornecedor1, &QAction::triggered, this,
          [this] { abreTela("TF_Forn", "Botao Visualizar", "O cadastro de fornecedor"); });
  connect(CadastrodeTipodePagamento1, &QAction::triggered, this,
          [this] { abreTela("TF_TipoPagamento", "Botao Visualizar", "O cadastro de tipo de pagamento"); });
  connect(CadastrodeContaaPagarRecorrente1, &QAction::triggered, this,
          [this] { abreTela("TF_ContaPRecorrente", "Botao Visualizar", "O cadastro de conta a pagar recorrente"); });
  connect(LancamentodeCreditosaReceber1, &QAction::triggered, this,
          [this] { abreTela("TF_CreditoR", "Botao Visualizar", "O lançamento de creditos a receber"); });
  connect(UtilizarCreditosaReceber1, &QAction::triggered, this,
          [this] { abreTela("TF_CreditoRUtilizar", "Visualizar", "A utilização de creditos a receber"); });
  // Ties a menu entry to the SQL fragment it stands for. The fragment is stored in the member
  // behind the pointer, the marks are redrawn and the list is read again. The pointer stays valid
  // because it points into this same object, which also owns the connection.
  const auto filtro = [this](QAction* a, std::string* campo, const char* valor) {
    connect(a, &QAction::triggered, this, [this, campo, valor] {
      *campo = valor;
      AtualizaMenuRecorrente();
      AtualizaMenuUnificado();
      consultar();
    });
  };
  // Consulta appends these fragments to a finished WHERE clause, so a non-empty one must begin
  // with " AND". The menu marks are worked out from the same text, so its wording matters there
  // too.
  filtro(MenuRecorrenteTodos, &Recorrente, "");
  filtro(MenuRecorrenteSoRecorrentes, &Recorrente, " AND tcontasp.Recorrente IS NOT NULL");
  filtro(MenuRecorrenteSoNaoRecorrentes, &Recorrente, " AND tcontasp.Recorrente IS NULL");
  filtro(MenuUnificadoTodos, &Unificado, "");
  filtro(MenuUnificadoSoUnificados, &Unificado, " AND tcontasp.Unificado IS NOT NULL");
  filtro(MenuUnificadoSoNaoUnificados, &Unificado, " AND tcontasp.Unificado IS NULL");
  auto* ctrlO = new QShortcut(QKeySequence("Ctrl+O"), this);
  connect(ctrlO, &QShortcut::activated, this, [this] {
    // Ignored while a record is being edited or viewed, since the shortcut would replace the list
    // behind it.
    if (Estado() == "Navegando") ConsultaSemOrigem();
  });
  // The activated signal comes from a choice by the user, not from setCurrentIndex. UnificarTudo
  // can therefore set the period in code without periodoEscolhido putting its own dates in place.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
  for (auto* b : {RGStatusA, RGStatusQ, RGStatusB, RGStatusT, RGDataL, RGDataV})
    connect(b, &QRadioButton::clicked, this, [this] {
      voltaLista(true);
    });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });
  connect(EditDocOrigem, &QComboBox::activated, this, [this] { origemEscolhida(); });
  // Brings a typed number to the stored width, so that it can match the origin document's number.
  // An empty field is left empty, so Salvar can still tell that nothing was typed.
  connect(EditNumOrigem, &QLineEdit::editingFinished, this, [this] {
    if (!EditNumOrigem->text().isEmpty()) EditNumOrigem->setText(str(lib::CompletaZeros6(EditNumOrigem->text().toStdString())));
  });
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { valorSaiu(e); });
  // Uses clicked, not toggled: limpaEdicao and carrega set the box in code, and that must not
  // start the permission questions of quitacaoClicada.
  connect(CheckBoxQuitacao, &QCheckBox::clicked, this, [this](bool m) { quitacaoClicada(m); });

  // A failed read is reported and the screen still opens; settings not reached keep the value they
  // had. caixa_ is read once here and handed to every save and settlement, so a changed setting
  // takes effect when the screen is next created.
  try {
    caixa_ = pagar::LeOpcoesCaixa(conn_);
    pintaAvulsa_ = lib::RetornaConfiguracao(conn_, "PintaContaPagarAvulsa") == "SIM";
    geraRecorrentes_ = lib::RetornaConfiguracao(conn_, "ContaPagarRecorrenteGeraAuto") == "SIM";
  } catch (const std::exception& e) {
    ui::showError("ler as configurações do contas a pagar", e.what());
  }
  AtualizaMenuRecorrente();
  AtualizaMenuUnificado();
}

// Works out the current choice from the stored SQL itself: empty means all, a fragment containing
// "NOT" (from IS NOT NULL) means recurring ones, and any other text means non-recurring ones. The
// unmarked labels get spaces in place of the mark so that the texts roughly line up.
void TF_ContaP::AtualizaMenuRecorrente() {
  const auto marca = [](QAction* a, bool escolhido, const char* texto) {
    a->setText(QString::fromUtf8(escolhido ? "◙    " : "        ") + QString::fromUtf8(texto));
  };
  marca(MenuRecorrenteTodos, Recorrente.empty(), "Todos");
  marca(MenuRecorrenteSoRecorrentes, Recorrente.find("NOT") != std::string::npos, "Somente recorrentes");
  marca(MenuRecorrenteSoNaoRecorrentes, !Recorrente.empty() && Recorrente.find("NOT") == std::string::npos,
        "Somente não recorrentes");
}

// Same reading of the fragment as in AtualizaMenuRecorrente: " AND tcontasp.Unificado IS NOT NULL"
// contains "NOT" and marks the unified entry, while the form without it marks the other. A
// fragment that used "NOT" in another sense would mark the wrong entry.
void TF_ContaP::AtualizaMenuUnificado() {
  const auto marca = [](QAction* a, bool escolhido, const char* texto) {
    a->setText(QString::fromUtf8(escolhido ? "◙    " : "        ") + QString::fromUtf8(texto));
  };
  marca(MenuUnificadoTodos, Unificado.empty(), "Todos");
  marca(MenuUnificadoSoUnificados, Unificado.find("NOT") != std::string::npos, "Somente unificados");
  marca(MenuUnificadoSoNaoUnificados, !Unificado.empty() && Unificado.find("NOT") == std::string::npos,
        "Somente não unificados");
}

// Checks the right for the target screen before creating it. The screen is looked up by class
// name, and a null answer becomes a notice built from the third argument. When it closes, the list
// is read again if the user was browsing, since the other screen may have changed payables.
void TF_ContaP::abreTela(const char* classe, const char* funcao, const char* indisponivel) {
  if (!VerificaPermissao(conn_, funcao, classe)) return;
  QWidget* w = ui::createScreen(classe, this);
  if (!w) {
    aviso(std::string(indisponivel) + " não está disponível nesta versão.");
    return;
  }
  // The screens opened from here that act on the payable read it from this property.
  w->setProperty("ContaP", QVariant::fromValue<qlonglong>(selecionado()));
  acesso::ExecutaTela(w);
  if (Estado() == "Navegando") consultar();
}

// Runs the generation of recurring payables if the setting asks for it. The flag is cleared before
// the work starts, so a failure does not bring a second attempt when the window is shown again.
void TF_ContaP::geraRecorrentes() {
  // Once per opening, before the first list; each template in its own transaction.
  if (!std::exchange(geraRecorrentes_, false)) return;
  try {
    const auto espera = ui::openWait("Realizando atualização das contas a pagar recorrente aguarde...");
    // The callback refers to the wait window by reference, which holds because
    // GeraContaPagarRecorrente calls it only while it runs. The window closes when espera leaves
    // this block, once the messages below have been shown.
    const auto r = pagar::GeraContaPagarRecorrente(conn_, hoje(), [&espera](int i, int n, const std::string& nome) {
      espera->setProgress(i, n);
      espera->setDetail(nome);
    });
    for (std::size_t i = 0; i < r.vencidos.size(); ++i) aviso("Conta a pagar recorrente com duração definida vencida.");
    // A failed template does not undo the others: each was written in its own transaction, so only
    // the failures are reported here.
    for (const auto& f : r.falhas) ui::showError("inserir Contas a Pagar Recorrente", f.second);
  } catch (const std::exception& e) {
    ui::showError("inserir Contas a Pagar Recorrente", e.what());
  }
  // Drops both special filters so that neither hides the new instalments from the first list; the
  // marks must then be redrawn to match.
  Recorrente.clear();
  Unificado.clear();
  AtualizaMenuRecorrente();
  AtualizaMenuUnificado();
}

// The generation runs before consultar so that new instalments are already in the first list. The
// state is set before the query because trataBotoesProprios, called at the end of Consulta,
// decides by it which buttons to show.
void TF_ContaP::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  geraRecorrentes();
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Gives the chosen period its starting values. For the date range this is 15 days to either side
// of today: on 20/03/2026 it runs from 05/03/2026 to 04/04/2026. The whole range is reset each
// time the entry is picked, even if it was already selected.
void TF_ContaP::periodoEscolhido() {
  if (ComboBoxPeriodo->currentIndex() == 0) EditDia->setText("1");
  if (ComboBoxPeriodo->currentIndex() == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-15)));
    DataFinal->setDate(qdata(hoje().addDays(15)));
  }
  voltaLista(true);
}

// Builds and runs the list's query in this order: search text, status, special filters, period,
// sort order. It then fills the grid, colours the rows and refreshes the buttons. Values travel as
// parameters; the text joined into the SQL comes from fixed fragments in this class. The one-off
// list of payables without origin takes a shorter path that skips all of those filters.
void TF_ContaP::Consulta() {
  contas::MostraPeriodo(ComboBoxPeriodo, EditDia, GBPeriodo);
  // Indexed by the search field combo, so the order must stay that of the names given in the
  // constructor. Entry 0 searches all six columns and is wrapped in brackets because more AND
  // conditions follow it.
  static const char* busca[] = {
      "(tforn.Nome LIKE :pT OR tcontasp.Numero LIKE :pT OR tcontasp.NumOrigem LIKE :pT OR tcompras.NumFiscal LIKE :pT "
      "OR ttipopagamento.Nome LIKE :pT OR tcontasp.Historico LIKE :pT)",
      "tforn.Nome LIKE :pT", "tcontasp.Numero LIKE :pT", "tcontasp.NumOrigem LIKE :pT", "tcompras.NumFiscal LIKE :pT",
      "ttipopagamento.Nome LIKE :pT", "tcontasp.Historico LIKE :pT"};
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 6);
  const std::string texto = EditCriterioRapido->text().toStdString();
  // An empty text matches every value a column has, with no LIKE to evaluate.
  std::string procura = busca[campo];
  // The 9 is the length of " LIKE :pT". With the supplier field chosen and no text, "tforn.Nome
  // LIKE :pT" becomes "tforn.Nome IS NOT NULL", so a payable whose supplier is not found is left
  // out. With all fields searched, one filled column is enough.
  if (texto.empty())
    for (std::size_t p; (p = procura.find(" LIKE :pT")) != std::string::npos;) procura.replace(p, 9, " IS NOT NULL");
  // Reads the request and clears it in one step, so the next refresh returns to the ordinary list.
  const bool semOrigem = std::exchange(semOrigem_, false);
  // Left joins keep a payable whose supplier, purchase or payment type is missing. The purchase is
  // matched only for origin COM, because other origins may use the same numbers for different
  // documents. Rows with Unificado 'U' stay out of the ordinary list, even when the menu asks for
  // unified ones.
  std::string sql =
      "SELECT tcontasp.*, tforn.Nome, tcompras.DocFiscal, tcompras.NumFiscal, ttipopagamento.Nome AS Nome_1 FROM "
      "tcontasp LEFT JOIN tforn ON tforn.Controle = tcontasp.Fornecedor LEFT JOIN tcompras ON tcontasp.DocOrigem = "
      "'COM' AND tcompras.Numero = tcontasp.NumOrigem LEFT JOIN ttipopagamento ON ttipopagamento.Controle = "
      "tcontasp.TipoConta WHERE " +
      std::string(semOrigem ? "(tcontasp.DocOrigem IS NULL OR tcontasp.DocOrigem = '')"
                            : "(tcontasp.Unificado IS NULL OR tcontasp.Unificado <> 'U') AND " + procura);
  if (semOrigem) {
    sql += " ORDER BY tcontasp.Emissao DESC, tcontasp.Vencimento";
  } else {
  // Open means neither settled nor written off, and a row that is both settled and written off
  // appears only under B. With T chosen no condition is added, so written-off payables are listed
  // as well.
  if (RGStatusA->isChecked()) sql += " AND tcontasp.Quitacao IS NULL AND tcontasp.Baixada IS NULL";
  if (RGStatusQ->isChecked()) sql += " AND tcontasp.Quitacao IS NOT NULL AND tcontasp.Baixada IS NULL";
  if (RGStatusB->isChecked()) sql += " AND tcontasp.Baixada IS NOT NULL";
  sql += Unificado + Recorrente;
  }
  const std::string col = RGDataL->isChecked() ? "tcontasp.Emissao" : "tcontasp.Vencimento";
  db::Params p;
  // Bound only when there is text, because the IS NOT NULL form has no placeholder left to receive
  // it.
  if (!texto.empty()) p.set("pT", lib::PadraoContem(texto));
  if (!semOrigem) {
    sql += condicaoPeriodo("tcontasp", p);
    // The key as second criterion keeps payables of the same day in a steady order from one
    // refresh to the next.
    sql += RGDataL->isChecked() ? " ORDER BY tcontasp.Emissao DESC, tcontasp.Controle"
                                : " ORDER BY tcontasp.Vencimento, tcontasp.Controle";
  }
  const auto r = conn_.query(sql, p);
  preencheGrade(r, kTitulos, kCampos);
  // The key column is hidden rather than left out, because the operations on the list need the key
  // of each row.
  DBGrid1->setColumnHidden(0, true);
  contas::MostraDinheiro(DBGrid1, r, kCampos, {7, 8, 9, 10, 11});
  const rtl::Date h = hoje();
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    QColor cor;
    const bool aberto = r[i]["Quitacao"].isNull();
    const rtl::Date venc = r[i]["Vencimento"].isNull() ? rtl::Date{} : r[i]["Vencimento"].asDate();
    // The first matching rule wins: written off, then CPA origin when the setting asks for it,
    // then overdue, then due today. A written-off payable past its due date therefore takes the
    // written-off colour. Settled payables get neither due date colour, and a row without a due
    // date is never overdue.
    if (!r[i]["Baixada"].isNull()) cor = QColor(205, 92, 92);
    else if (pintaAvulsa_ && r[i]["DocOrigem"].asString() == "CPA") cor = QColor(0, 191, 255);
    else if (aberto && !venc.isNull() && venc < h) cor = QColor(255, 204, 153);
    else if (aberto && venc == h) cor = QColor(255, 255, 153);
    if (cor.isValid()) contas::PintaLinha(DBGrid1, i, cor);
  }
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
  // Comes last because the buttons depend on the number of rows now in the grid.
  trataBotoesProprios();
}

// Builds the date condition for the given table and adds its values to p. The table is an argument
// because UnificarTudo applies the same period to tcreditor, which therefore needs Emissao and
// Vencimento columns too. The answer begins with " AND", or is empty when every date is wanted.
std::string TF_ContaP::condicaoPeriodo(const std::string& tabela, db::Params& p) const {
  const int periodo = ComboBoxPeriodo->currentIndex();
  const std::string col = tabela + (RGDataL->isChecked() ? ".Emissao" : ".Vencimento");
  if (periodo == 0) {
    // An empty or unreadable day is day 1; past the month's end it runs into the next month.
    const std::string dia = EditDia->text().toStdString();
    // The lower limit is today moved by the difference in days, with no upper limit. On 10/04, day
    // 1 goes back 9 days to 01/04, and day 31 goes forward 21 days to 01/05. A typed 0 is raised
    // to 1.
    const int n = dia.empty() || dia.size() > 2 ? 1 : std::max(1, std::stoi(dia));
    p.set("pDI", hoje().addDays(-(hoje().day - n)));
    return " AND " + col + " >= :pDI";
  }
  if (periodo == 1) {
    // Both limits are included, so the same day in both fields lists that one day.
    p.set("pDI", deQDate(DataInicial->date()));
    p.set("pDF", deQDate(DataFinal->date()));
    return " AND " + col + " >= :pDI AND " + col + " <= :pDF";
  }
  return {};
}

// Leaves a request that Consulta uses once. It has to be set before consultar, and a later
// refresh, by a filter or after an operation, shows the normal list again.
void TF_ContaP::ConsultaSemOrigem() {
  semOrigem_ = true;
  consultar();
}

// Shows the list operations only while browsing a list with rows. The menus also stay enabled
// while a record is viewed, and are disabled during insertion and change, so no operation starts
// on a payable with unsaved edits.
void TF_ContaP::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", linhas = DBGrid1->rowCount() > 0;
  for (auto* b : {BotaoQuitar, BotaoQuitarTudo, BotaoAlteraDesconto, BotaoAlteraTaxa, BotaoAlteraPrevisao,
                  BotaoAlteraPrevisaoTudo})
    b->setVisible(nav && linhas);
  const bool comLinhas = nav ? linhas : Estado() == "Visualizando";
  Creditos->setEnabled(comLinhas);
  Unificar->setEnabled(comLinhas);
  // "Filtros especiais" stays available; the items after it follow the list.
  bool depois = false;
  // Goes through the menu in order and touches only the entries after "Filtros especiais"; the
  // flag is raised after that entry has been passed, so the entry itself is left alone. Anything
  // inserted before it is not managed here.
  for (QAction* a : Outros->actions()) {
    if (depois) a->setEnabled(comLinhas);
    if (a == FiltrosEspeciais->menuAction()) depois = true;
  }
}

// Loads active suppliers and payment types, with the key stored as item data; Ativo null counts as
// active. Must run before carrega, which finds its entries by that key. Errors are left to the
// caller, and both combos end with nothing selected so that no entry is chosen by accident.
void TF_ContaP::abreListas() {
  DbFornecedor->clear();
  for (const auto& l : conn_.query("SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
    DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  DbTipoPagamento->clear();
  for (const auto& l :
       conn_.query("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
    DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  DbFornecedor->setCurrentIndex(-1);
  DbTipoPagamento->setCurrentIndex(-1);
}

// Puts the edit page into the state of a new payable: today's dates, instalment 01 of 01, zero
// amounts and no settlement. carrega starts from here too, so a value missing from the stored row
// shows these defaults rather than those of the record opened before.
void TF_ContaP::limpaEdicao() {
  DbFornecedor->setCurrentIndex(-1);
  DbTipoPagamento->setCurrentIndex(-1);
  EditDoc->clear();
  EditNumero->clear();
  EditDocOrigem->setCurrentIndex(-1);
  EditNumOrigem->clear();
  EditData->setDate(qdata(hoje()));
  EditDataVencimento->setDate(qdata(hoje()));
  EditNumParcela->setText("01");
  EditQtdParcela->setText("01");
  for (auto* e : {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}) e->setText("0,00");
  CheckBoxQuitacao->setChecked(false);
  EditDataQuitacao->setVisible(false);
  MemoIC->setPlainText(kPlaceholder);
  ListViewItems->setRowCount(0);
  // Forgets the settlement date of the previous record; otherwise quitacaoClicada would treat the
  // next one as already settled.
  quitacaoGravada_.clear();
  // The user's rights are applied first and the fixed states after them, so that document, number
  // and total stay locked whatever the rights allow.
  aplicaDireitos();
  for (QWidget* w : std::initializer_list<QWidget*>{EditDoc, EditNumero, EditTotal}) w->setEnabled(false);
  EditDocOrigem->setEnabled(true);
  EditNumOrigem->setEnabled(true);
}

// Fills the edit page from the stored row and answers false, after a notice, when the row is gone,
// for example deleted since the list was read. The fields have been cleared by then. The combos
// must already be filled by abreListas, or findData finds nothing.
bool TF_ContaP::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcontasp WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    aviso("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  DbFornecedor->setCurrentIndex(DbFornecedor->findData(QVariant::fromValue<qlonglong>(l["Fornecedor"].asInt())));
  DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(l["TipoConta"].asInt())));
  EditDoc->setText("CP");
  EditNumero->setText(str(l["Numero"].asString()));
  const std::string origem = l["DocOrigem"].asString();
  EditDocOrigem->setCurrentIndex(EditDocOrigem->findText(str(origem)));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  // A null date leaves the field at the day limpaEdicao gave it, as a date field cannot be empty.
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
    // Kept apart from the visible field, which the user can change, so that quitacaoClicada can
    // tell a stored settlement from one just ticked and offer the stored date again.
    quitacaoGravada_ = rtl::toIsoText(l["Quitacao"].asDate());
    CheckBoxQuitacao->setChecked(true);
    EditDataQuitacao->setDate(qdata(l["Quitacao"].asDate()));
    EditDataQuitacao->setVisible(true);
  }
  MemoIC->setPlainText(str(l["Historico"].asString()));
  // Origins CPU, CPR and CPA lock the origin code and number; any other origin leaves them open
  // for correction.
  const bool fixa = origem == "CPU" || origem == "CPR" || origem == "CPA";
  EditDocOrigem->setEnabled(!fixa);
  EditNumOrigem->setEnabled(!fixa);
  listaDocumentos(l["Fornecedor"].asInt());
  return true;
}

// Shows the supplier's latest documents under the record: up to 50 purchases and up to 50 rows of
// tcompl. Both queries must return the same ten column names, because one loop reads them. The
// inner joins leave out a document whose buyer, seller, type or operation is not found.
void TF_ContaP::listaDocumentos(std::int64_t fornecedor) {
  // Sorting is switched off while rows are added. With it on, the table could move a row as soon
  // as a cell is set, and the remaining cells would land in another row.
  ListViewItems->setSortingEnabled(false);
  ListViewItems->setRowCount(0);
  const auto compras = conn_.query(
      "SELECT 'COMPRA' AS Origem, tcomp.Nome AS Pessoa, ttipopagamento.Nome AS Tipo, tcompras.Parcela, tcompras.Data, "
      "tcompras.Documento, tcompras.Numero, tcompras.Total, tcompras.DocFiscal, tcompras.NumFiscal FROM tcompras JOIN "
      "tcomp ON tcomp.Controle = tcompras.Comprador JOIN ttipopagamento ON ttipopagamento.Controle = "
      "tcompras.TipoCompra JOIN tforn ON tforn.Controle = tcompras.Fornecedor WHERE tcompras.Fornecedor = :pF ORDER "
      "BY tcompras.Data DESC, tcompras.Numero DESC LIMIT 50",
      {{"pF", fornecedor}});
  const auto notas = conn_.query(
      "SELECT CONCAT('CPT. ', IFNULL(tcompl.Tipo, '')) AS Origem, tvend.Nome AS Pessoa, "
      "tnaturezaoperacao.NaturezaOperacao AS Tipo, '-' AS Parcela, tcompl.Data, tcompl.Documento, tcompl.Numero, "
      "tcompl.Total, tcompl.DocFiscal, tcompl.NumFiscal FROM tcompl JOIN tvend ON tvend.Controle = tcompl.Vendedor "
      "JOIN tnaturezaoperacao ON tnaturezaoperacao.Controle = tcompl.NaturezaOperacao WHERE tcompl.Destinatario = :pF "
      "ORDER BY tcompl.Data DESC, tcompl.Numero DESC LIMIT 50",
      {{"pF", fornecedor}});
  const QColor dica = palette().color(QPalette::ToolTipBase);
  for (const auto* r : {&compras, &notas})
    for (const auto& x : *r) {
      const int i = ListViewItems->rowCount();
      ListViewItems->insertRow(i);
      // The ten values follow the header labels set in the constructor, and the inner loop counts
      // to the same ten. A missing date becomes empty text instead of being formatted.
      const std::vector<std::string> v{x["Origem"].asString(), x["Pessoa"].asString(), x["Tipo"].asString(),
                                       x["Parcela"].asString(),
                                       x["Data"].isNull() ? "" : rtl::FormatDateTime(rtl::kShortDateFormat, x["Data"].asDate()),
                                       x["Documento"].asString(), x["Numero"].asString(),
                                       x["Total"].asDecimal().display(2), x["DocFiscal"].asString(),
                                       x["NumFiscal"].asString()};
      for (int j = 0; j < 10; ++j) {
        auto* it = new QTableWidgetItem(str(v[j]));
        if (j == 4 && !x["Data"].isNull()) it->setData(Qt::UserRole, qdata(x["Data"].asDate()));
        it->setBackground(dica);
        ListViewItems->setItem(i, j, it);
      }
    }
  ListViewItems->setSortingEnabled(true);
  ListViewItems->sortItems(4, Qt::DescendingOrder);
}

// Passes on whether a new payable is being typed, together with the three origin codes, the table
// and the setting about CPA payables.
void TF_ContaP::origemEscolhida() {
  contas::OrigemEscolhida(conn_, EditDocOrigem, EditNumOrigem, EditData, Estado() == "Inserindo",
                         {"CPU", "CPR", "CPA", "tcontasp", "ContaPagarPermiteAvulsa"});
}

// Gathers the instalment fields for the shared functions in contas. The list is positional, so its
// order must match the members of CamposParcela, and two combos or date fields swapped here would
// still compile.
contas::CamposParcela TF_ContaP::camposParcela() const {
  return {DbTipoPagamento, EditDocOrigem,      EditNumOrigem,    EditNumParcela,
          EditQtdParcela,  EditData,           EditDataVencimento, EditDataQuitacao,
          CheckBoxQuitacao, {EditValor, EditCredito, EditJurosP, EditJurosV, EditTotal}, MemoIC};
}

void TF_ContaP::valorSaiu(QLineEdit* campo) { contas::SaidaDoValor(camposParcela().valores, campo, false); }

// Ticking or clearing the settlement involves the right "Botao Quitar"; when the record was
// already settled in the database, a second right applies. The date offered is the stored one in
// that case and today's otherwise, so ticking the box again does not lose the original date.
void TF_ContaP::quitacaoClicada(bool marcada) {
  const bool gravada = Estado() != "Inserindo" && !quitacaoGravada_.empty();
  contas::QuitacaoClicada(
      CheckBoxQuitacao, EditDataQuitacao, nullptr, marcada, [&] { return permite("Botao Quitar"); },
      [&] { return !gravada || permite("Funcao Alt. Quitacao"); },
      gravada ? rtl::parseIsoDate(quitacaoGravada_) : hoje());
}

// Reads the origin from the database instead of the screen, so it can run before the record is
// loaded. A CPU payable can be neither changed nor deleted, since its unification has to be undone
// instead. A CPA payable cannot be changed but can be deleted. True means that the user has
// already been told.
bool TF_ContaP::origemRecusada(std::int64_t controle, bool exclusao) {
  const std::string o = lib::RetornaValorCampo(conn_, "DocOrigem", "tcontasp", "Controle", std::to_string(controle));
  if (o == "CPU") {
    aviso(std::string("Este Lacamento de Contas a Pagar originario de uma unificação não pode ser ") +
          (exclusao ? "excluido" : "alterado") +
          ", porem voce pode desfazer a unificação pelo menu superior Unificar e na opção Desfazer Unificação.");
    return true;
  }
  if (o == "CPA" && !exclusao) {
    aviso("Este Lacamento de Contas a Pagar avulsa não pode ser alterada.");
    return true;
  }
  return false;
}

void TF_ContaP::Inserir() {
  // The lists are loaded before the screen enters insertion, so a failed query leaves the user in
  // the list instead of on a half-filled page.
  try {
    abreListas();
  } catch (const std::exception& e) {
    ui::showError("consultar fornecedores e tipos de pagamento", e.what());
    return;
  }
  if (!abreInsercao()) return;
  limpaEdicao();
  // Alterar disables the supplier, so a new payable has to enable it again.
  DbFornecedor->setEnabled(true);
  DbFornecedor->setFocus();
}

// The callback does the refusal test, the lists and the loading, in that order, and a false answer
// abandons the change. The supplier stays locked, so a payable cannot be moved to another one. The
// due date field opens only with its own right, tested by the silent check because its absence
// should not stop the change.
void TF_ContaP::Alterar() {
  const auto c = abreAlteracao("alterar Contas a Pagar", [this](std::int64_t k) {
    if (origemRecusada(k, false)) return false;
    abreListas();
    if (!carrega(k)) return false;
    EditDataVencimento->setEnabled(VerificaPermissaoSilenciosa(conn_, "Botao Alt. Vencimento", "TF_ContaP"));
    return true;
  });
  if (!c) return;
  DbFornecedor->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lancamento de Contas a Pagar.\r\r- Não existe aviso "
                    "relevante para esta operação.\r\rConfirma a alteração do registro?",
                    EditData, nullptr, kLiberar);
}

// Supplies the steps of a deletion to the base class: the origin test with its deletion wording,
// the loading of the record so the user sees it, the warning text, and the deletion itself. The
// empty vector answers that there is nothing to report.
void TF_ContaP::Excluir() {
  excluiRegistro(
      "excluir Contas a Pagar", [this](std::int64_t k) { return origemRecusada(k, true); },
      [this](std::int64_t k) {
        abreListas();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de um Lancamento de Contas a Pagar.\r\r- Creditos a Receber do "
      "Fornecedor caso exista será desfeita a quitação.\r- Lançamento no Caixa caso exista lancamentos será "
      "excluido.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        pagar::ExcluiContaP(conn_, k);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcontasp.", kLiberar);
}

void TF_ContaP::Visualizar() {
  // The right is not asked for again when a record is already being viewed.
  if (Estado() != "Visualizando" && !permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar Contas a Pagar", [this](std::int64_t k) {
    abreListas();
    return carrega(k);
  });
}

void TF_ContaP::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Works in stages, and each failure leaves the page open with what was typed: required fields, CPA
// number, settlement date, origin document, then the write. It does nothing outside insertion or
// change. salvo is reached only after GravaContaP has accepted the payable.
void TF_ContaP::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const auto falha = [this](const char* texto, QWidget* foco) {
    erro(texto);
    foco->setFocus();
  };
  if (DbFornecedor->currentIndex() < 0) return falha("O Fornecedor tem que ser preenchido.", DbFornecedor);
  const contas::CamposParcela campos = camposParcela();
  if (const auto f = contas::CampoNaoPreenchido(campos)) return falha(f->mensagem, f->campo);
  const std::string origem = EditDocOrigem->currentIndex() < 0 ? "" : EditDocOrigem->currentText().toStdString();
  // A CPA payable gets its number at its first save. The number stays in the field, so if a later
  // check fails, the next attempt finds six characters and does not take another from the
  // sequence.
  if (origem == "CPA" && EditNumOrigem->text().size() != 6) {
    const std::string n = lib::RetornaNumeroSequencial(conn_, "tcontasp", "DocOrigem", "CPA");
    if (n.empty()) return;
    EditNumOrigem->setText(str(n));
    EditNumOrigem->setEnabled(false);
  }
  const bool quitado = CheckBoxQuitacao->isChecked();
  // Settling on the issue date itself is allowed; only an earlier day is refused.
  if (quitado && EditDataQuitacao->date() < EditData->date()) {
    aviso("Não é permitido quitar informando uma data menor que a data de lancamento.");
    EditDataQuitacao->setFocus();
    return;
  }
  const std::int64_t emEdicao = EmEdicao();
  try {
    // The stored origin is what counts for the exception below: when a recurring payable (CPR) is
    // changed, the origin check is skipped, as there is no purchase behind it. A new payable has
    // no stored origin and is checked unless it is CPA.
    const std::string gravada =
        ins ? "" : lib::RetornaValorCampo(conn_, "DocOrigem", "tcontasp", "Controle", std::to_string(emEdicao));
    if (lib::RetornaConfiguracao(conn_, "ContaPagarObrigatorioOrigem") == "SIM" && origem != "CPA" &&
        (ins || gravada != "CPR")) {
      // A key of 0 stands for a new payable; on a change the payable's own key is passed along
      // with its value.
      if (const auto r = pagar::VerificaOrigemContaP(conn_, origem, EditNumOrigem->text().toStdString(),
                                                     valor(EditValor), ins ? 0 : emEdicao)) {
        erro(r->mensagem);
        // The refusal names the field by its object name, so the names given in the constructor
        // must stay as that function knows them. An unknown name shows the message without moving
        // the focus.
        if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
        return;
      }
    }
  } catch (const std::exception& e) {
    ui::showError("verificar o documento de origem", e.what());
    return;
  }
  pagar::ContaP p;
  p.fornecedor = DbFornecedor->currentData().toLongLong();
  contas::LeParcela(campos, kPlaceholder, p);
  pagar::Resultado r;
  try {
    // A key of 0 asks for an insertion, any other for an update. A business refusal comes back in
    // recusa and a failure as an exception; both return before salvo, so the user can correct the
    // page and save again.
    r = pagar::GravaContaP(conn_, p, ins ? 0 : emEdicao, caixa_, agora().time);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir Contas a Pagar" : "atualizar Contas a Pagar", e.what());
    return;
  }
  if (!r.recusa.empty()) {
    erro(r.recusa);
    return;
  }
  EditDoc->setText("CP");
  // The number is known only after the write, because the field is disabled and the user cannot
  // type it.
  EditNumero->setText(str(r.numero));
  salvo(ins, emEdicao, kLiberar);
}

// Entry test of the operations on the selected payable: the right, then a selected row, then that
// the payable is free of another user's lock. It answers 0 when one of these fails, and callers
// stop on 0 without a further message.
std::int64_t TF_ContaP::selecionadoLivre(const char* funcao) {
  if (!permite(funcao)) return 0;
  const std::int64_t k = selecionado();
  if (k <= 0) return 0;
  return contas::LancamentoLivre(conn_, "ContaP", k, "Contas a Pagar") ? k : 0;
}

// Asks in steps and writes nothing until date and amount are both known. The stored total is
// offered as the amount paid. The settled test here spares the user the questions, but another
// workstation may settle the payable meanwhile, so the answer of QuitaContaP must still be shown.
void TF_ContaP::Quitar() {
  const std::int64_t k = selecionadoLivre("Botao Quitar");
  if (!k) return;
  if (!lib::RetornaValorCampo(conn_, "Quitacao", "tcontasp", "Controle", std::to_string(k)).empty()) {
    aviso("Este Lacamento de Contas a Pagar ja consta como quitado.");
    return;
  }
  if (!ui::confirm("Confirma efetuar a quitação deste Lancamento de Contas a Pagar?")) return;
  const rtl::Date h = hoje();
  const auto data =
      contas::DataDigitada("Informe a data de quitação", "Informe a data de quitação", contas::TextoData(h), h);
  if (!data) return erro("Data de quitação invalida.");
  const auto pago = contas::TotalDigitado(
      "Informe o total Pago", lib::RetornaValorCampo(conn_, "Total", "tcontasp", "Controle", std::to_string(k)));
  if (!pago) return erro("Total invalido.");
  try {
    const std::string recusa = pagar::QuitaContaP(conn_, k, *data, *pago, h, caixa_, agora().time);
    if (!recusa.empty()) aviso(recusa);
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação no Contas a Pagar", e.what());
  }
  // Runs after a refusal or an error as well, so the list shows the payable's current state.
  consultar();
}

// The selected row must be free and unsettled even though the action covers the whole list. If the
// selected one is already settled, nothing is done, whatever the others are. One date is asked for
// and used for all of them, and no amount is asked for.
void TF_ContaP::QuitarTudo() {
  const std::int64_t k = selecionadoLivre("Botao Quitar Tudo");
  if (!k) return;
  if (!lib::RetornaValorCampo(conn_, "Quitacao", "tcontasp", "Controle", std::to_string(k)).empty()) {
    aviso("Este Lacamento de Contas a Pagar ja consta como recebido.");
    return;
  }
  if (!ui::confirm("Atenção redobrada, leia como funciona este botão quitar tudo.\r\r- Será quitado todos os "
                   "lancamentos listados neste momento.\r- Clique em Yes se sabe realmente o que esta fazendo.\r\r"
                   "Confirma efetuar a quitação?"))
    return;
  const rtl::Date h = hoje();
  const auto data = contas::DataDigitada("Todos registros listados receberam esta data", "Informe a data de quitação",
                                         contas::TextoData(h), h);
  if (!data) return erro("Data de quitação invalida.");
  // Takes the keys from the grid, so the action covers what the user sees and not what the filters
  // would find now. Payables added since the last refresh are not included.
  const std::vector<std::int64_t> listados = contas::Listados(DBGrid1);
  try {
    const auto espera = ui::openWait("Realizando quitação aguarde...");
    const auto r = pagar::QuitaTudoContaP(conn_, listados, *data, h, caixa_, agora().time);
    if (!r.recusa.empty()) aviso(r.recusa);
    else if (r.quitados.empty())
      aviso("Nenhum registro atendeu ao criterio de seleção, nenhuma quitação foi realizada.");
  } catch (const std::exception& e) {
    ui::showError("efetuar quitação em massa no Contas a Pagar", e.what());
  }
  consultar();
}

// Writes a payable off or takes the write-off back, each under its own right. A settled payable is
// refused in both directions. Undoing needs only the confirmation, while writing off also asks for
// a reason and a date, with today as the proposed date.
void TF_ContaP::Baixa(bool desfaz) {
  const std::int64_t k = selecionadoLivre(desfaz ? "Menu Desfazer Baixa" : "Menu Efetuar Baixa");
  if (!k) return;
  if (!lib::RetornaValorCampo(conn_, "Quitacao", "tcontasp", "Controle", std::to_string(k)).empty()) {
    aviso("Este Lacamento de Contas a Pagar ja consta como recebido.");
    return;
  }
  try {
    if (desfaz) {
      if (!ui::confirm("Confirma desfazer baixa deste Lancamento de Contas a Pagar?")) return;
      const std::string r = pagar::DesfazBaixaContaP(conn_, k);
      if (!r.empty()) aviso(r);
    } else {
      if (!ui::confirm("Confirma efetuar baixa deste Lancamento de Contas a Pagar?")) return;
      const std::string motivo = ui::inputBox("Informe o motivo da baixa", "Informe o motivo da baixa").value_or("");
      const rtl::Date h = hoje();
      const auto data =
          contas::DataDigitada("Informa a data da baixa", "Informa a data da baixa", contas::TextoData(h), h);
      if (!data) return erro("Data de baixa invalida.");
      const std::string r = pagar::BaixaContaP(conn_, k, motivo, *data);
      if (!r.empty()) aviso(r);
    }
  } catch (const std::exception& e) {
    ui::showError(desfaz ? "desfazer baixa no Contas a Pagar" : "efetuar baixa no Contas a Pagar", e.what());
  }
  consultar();
}

// Serves both interest and discount; the flag picks the right, the column, the wording and the
// operation. The current rate is offered as the default and becomes 0 when the stored text cannot
// be read.
void TF_ContaP::AplicaTaxa(bool juros) {
  const std::int64_t k = selecionadoLivre(juros ? "Botao Aplica Juros" : "Botao Aplica Desconto");
  if (!k) return;
  if (!ui::confirm(std::string("Confirma aplicar ") + (juros ? "juros" : "desconto") +
                   " neste Lancamento de Contas a Pagar?"))
    return;
  const std::string atual =
      lib::RetornaValorCampo(conn_, juros ? "Juros" : "Desconto", "tcontasp", "Controle", std::to_string(k));
  const auto a = Decimal::parseDisplay(atual);
  const std::string padrao = (a ? *a : Decimal{}).edit(2);
  const std::string titulo = std::string("Informe o taxa de ") + (juros ? "juros" : "desconto") + " (%)";
  const auto taxa = Decimal::parseDisplay(ui::inputBox(titulo, titulo, padrao).value_or(padrao));
  if (!taxa) return erro("Taxa invalida.");
  // An unchanged rate ends here without a write. A cancelled box answers the default, so with a
  // readable stored rate it ends here too.
  if (a && *taxa == *a) return;
  try {
    const std::string r = pagar::AplicaTaxaContaP(conn_, k, juros, *taxa);
    if (!r.empty()) aviso(r);
  } catch (const std::exception& e) {
    ui::showError(juros ? "aplicar juros no Contas a Pagar" : "aplicar desconto no Contas a Pagar", e.what());
  }
  consultar();
}

// Prints the list as it stands in the grid. The setting picks one of two report layouts, and any
// value but "0" or "1" stops with an explanation. The title records the period, date kind, status
// and search text, so that the printed page shows how the list was chosen.
void TF_ContaP::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  const std::string modelo = lib::RetornaConfiguracao(conn_, "ContaPagarModeloRelatorio");
  if (modelo != "0" && modelo != "1") {
    erro("Ação: Tentativa de visualizar relatorio do contas a pagar.\r\rErro: não foi definido um modelo de relatorio "
         "valido na central de configuração. \r\rSolução: Acesse a central de configuração encontre a opção numero 253 "
         "a altere, caso não consiga ou não seja tecnicamente possivel entre em contato com o suporte e informe a "
         "mensagem de erro completa.");
    return;
  }
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = modelo == "0" ? "TF_RContaP" : "TF_RContaP1";
  std::string periodo = "Periodo: " + ComboBoxPeriodo->currentText().toStdString();
  if (ComboBoxPeriodo->currentIndex() == 0) periodo += " " + EditDia->text().toStdString();
  if (ComboBoxPeriodo->currentIndex() == 1)
    periodo += " de " + rtl::FormatDateTime(rtl::kShortDateFormat, deQDate(DataInicial->date())) + " a " +
               rtl::FormatDateTime(rtl::kShortDateFormat, deQDate(DataFinal->date()));
  periodo += RGDataL->isChecked() ? " por data de Lancamento" : " por data de Vencimento";
  if (RGStatusA->isChecked()) periodo += " com Quitação em Aberto";
  if (RGStatusQ->isChecked()) periodo += " com Quitação Recebida";
  if (RGStatusT->isChecked()) periodo += " sendo todas Recebidas e em Aberto";
  if (!EditCriterioRapido->text().isEmpty()) periodo += " Texto digitado: " + EditCriterioRapido->text().toStdString();
  l->titulo = "Listagem da Relação das Contas a Pagar - " + periodo;
  // Without the hidden key; the sums of value, interest and total close the list.
  l->colunas.erase(l->colunas.begin());
  // With the key removed, each position is one less than in kTitulos: Valor moves from 7 to 6,
  // Juros from 10 to 9 and Total from 11 to 10. The cells hold display text and are parsed back;
  // one that cannot be read counts as zero.
  Decimal v, j, t;
  for (auto& linha : l->linhas) {
    linha.erase(linha.begin());
    v += Decimal::parseDisplay(linha[6]).value_or(Decimal{});
    j += Decimal::parseDisplay(linha[9]).value_or(Decimal{});
    t += Decimal::parseDisplay(linha[10]).value_or(Decimal{});
  }
  // The closing row needs as many cells as there are columns, so it is sized from them after the
  // key column is gone.
  std::vector<std::string> soma(l->colunas.size());
  soma[5] = "Valor: R$ " + v.display(2);
  soma[9] = "Juros: R$ " + j.display(2);
  soma[10] = "Total: R$ " + t.display(2);
  l->linhas.push_back(soma);
  acesso::ImprimeListagem()(*l);
}

void TF_ContaP::Exportar() {
  if (!permite("Botao Imprimir")) return;
  exporta("TF_ContaP", false);
}

namespace {
// A null date becomes empty text, so a payable without a date opens the date question with a blank
// default.
std::string dataCurta(const rtl::Date& d) { return d.isNull() ? "" : rtl::FormatDateTime(rtl::kShortDateFormat, d); }
}  // namespace

// Changes the issue date of an unsettled payable and records the reason given. The settled state
// is read before the questions, and AlteraEmissaoContaP may still refuse. A refusal or an error
// returns early, so the success message appears only after the change went through.
void TF_ContaP::AlterarData() {
  const std::int64_t k = selecionadoLivre("Funcao Alt. Data");
  if (!k) return;
  const auto r = conn_.query("SELECT Emissao, Quitacao FROM tcontasp WHERE Controle = :pC", {{"pC", k}});
  if (r.empty()) return;
  if (!r[0]["Quitacao"].isNull()) return aviso(pagar::kJaRecebido);
  if (!ui::confirm("Confirma alterar data deste Lancamento de Contas a Pagar?")) return;
  const std::string motivo = ui::inputBox("Informe o motivo da alteração", "Informe o motivo da alteração").value_or("");
  const auto data = contas::DataDigitada("Informa a nova data da laçamento", "Informa a nova data da laçamento",
                             dataCurta(r[0]["Emissao"].asDate()), hoje());
  if (!data) return erro("Nova data da laçamento invalida.");
  try {
    const std::string recusa = pagar::AlteraEmissaoContaP(conn_, k, motivo, *data);
    if (!recusa.empty()) return aviso(recusa);
  } catch (const std::exception& e) {
    return ui::showError("alterar data no Contas a Pagar", e.what());
  }
  consultar();
  ui::showMessage("Parabens data alterada com sucesso.", ui::Icon::Information);
}

// Changes the amount of an unsettled payable that came from a recurring template; Recorrente holds
// the template's key and is null for the others. The template itself is not touched here, so later
// instalments keep its amount.
void TF_ContaP::AlterarValor() {
  const std::int64_t k = selecionadoLivre("Menu Alterar Valor Recorrente");
  if (!k) return;
  const auto r = conn_.query("SELECT Valor, Quitacao, Recorrente FROM tcontasp WHERE Controle = :pC", {{"pC", k}});
  if (r.empty()) return;
  if (!r[0]["Quitacao"].isNull()) return aviso(pagar::kJaRecebido);
  if (r[0]["Recorrente"].isNull()) return aviso("Este Lacamento de Contas a Pagar não é do tipo recorrente.");
  if (!ui::confirm("Confirma alterar o valor deste Lancamento de Contas a Pagar?")) return;
  const std::string padrao = r[0]["Valor"].asDecimal().edit(2);
  const auto v = Decimal::parseDisplay(ui::inputBox("Informe o novo Valor", "Informe o novo Valor", padrao).value_or(padrao));
  if (!v) return erro("Valor invalido.");
  // A cancelled box answers the default, which is the stored value with two decimals: with 150,00
  // stored, cancelling gives 150,00 again and ends here without a write.
  if (*v == r[0]["Valor"].asDecimal()) return;
  try {
    const std::string recusa = pagar::AlteraValorRecorrenteContaP(conn_, k, *v, agora());
    if (!recusa.empty()) return aviso(recusa);
  } catch (const std::exception& e) {
    return ui::showError("alterar total no Contas a Pagar", e.what());
  }
  consultar();
  ui::showMessage("Parabens total alterado com sucesso.", ui::Icon::Information);
}

// Changes the due date of one unsettled payable. The question shows the current date and which
// instalment this is, such as "Parcela 02 de 05", because instalments of one purchase look alike
// in the list.
void TF_ContaP::AlteraPrevisao() {
  const std::int64_t k = selecionadoLivre("Botao Alt. Vencimento");
  if (!k) return;
  const auto r = conn_.query("SELECT Vencimento, Quitacao, NumParcela, QtdParcela FROM tcontasp WHERE Controle = :pC",
                             {{"pC", k}});
  if (r.empty()) return;
  if (!r[0]["Quitacao"].isNull()) return aviso(pagar::kJaRecebido);
  if (!ui::confirm("Confirma alteração da data de vencimento deste Lancamento de Contas a Pagar?")) return;
  const std::string atual = dataCurta(r[0]["Vencimento"].asDate());
  const auto data = contas::DataDigitada("Data atual de vencimento " + atual,
                             "Parcela " + r[0]["NumParcela"].asString() + " de " + r[0]["QtdParcela"].asString(), atual,
                             hoje());
  if (!data) return erro("Data de vencimento invalida.");
  try {
    const std::string recusa = pagar::AlteraVencimentoContaP(conn_, k, *data);
    if (!recusa.empty()) return aviso(recusa);
  } catch (const std::exception& e) {
    return ui::showError("alterar vencimento no Contas a Pagar", e.what());
  }
  consultar();
}

// Gives one due date to the payables now in the grid. As in QuitarTudo, the selected row must be
// free and unsettled. The date question starts blank, since the listed payables may have different
// dates.
void TF_ContaP::AlteraPrevisaoTudo() {
  const std::int64_t k = selecionadoLivre("Botao Alt. Vencimento Tudo");
  if (!k) return;
  if (!lib::RetornaValorCampo(conn_, "Quitacao", "tcontasp", "Controle", std::to_string(k)).empty())
    return aviso(pagar::kJaRecebido);
  if (!ui::confirm("Atenção redobrada, leia como funciona este botão alterar tudo.\r\r- Será alterada a data de "
                   "vencimento de todos os lancamentos listados neste momento.\r- Clique em Yes se sabe realmente o "
                   "que esta fazendo.\r\rConfirma efetuar a alteração?"))
    return;
  const auto data = contas::DataDigitada("Todos registros listados receberam esta data", "Informe a nova data de vencimento", "",
                             hoje());
  if (!data) return erro("Data de vencimento invalida.");
  try {
    // The answer is the number of payables changed. Zero brings a notice and skips the refresh,
    // because the list is still as it was.
    if (pagar::AlteraVencimentoTudoContaP(conn_, contas::Listados(DBGrid1), *data) == 0)
      return aviso("Nenhum registro atendeu ao criterio de seleção, nenhum vencimento foi alterado.");
  } catch (const std::exception& e) {
    return ui::showError("alterar vencimento em massa no Contas a Pagar", e.what());
  }
  consultar();
}

// Prepares the listed payables for unification, lets the user complete it in a dialog and then
// shows the result. The right belongs to the dialog's own class. The listed keys come from the
// grid, while the supplier credits are found by the list's period, applied to tcreditor with
// parameters of its own.
void TF_ContaP::UnificarTudo() {
  if (!VerificaPermissao(conn_, "Visualizar", "TF_ContaPUnificarTudo")) return;
  db::Params pc;
  const std::string cond = condicaoPeriodo("tcreditor", pc);
  pagar::PreparoUnificacao p;
  try {
    p = pagar::PreparaUnificacao(conn_, contas::Listados(DBGrid1), cond, pc);
  } catch (const std::exception& e) {
    return ui::showError("consultar contas a pagar para unificação", e.what());
  }
  // A refusal at this stage usually means a different selection is needed, so the focus returns to
  // the search text.
  if (!p.recusa.empty()) {
    erro(p.recusa);
    EditCriterioRapido->setFocus();
    return;
  }
  const int periodo = ComboBoxPeriodo->currentIndex();
  std::string h;
  if (periodo == 0 && RGDataL->isChecked())
    h = "Periodo: " + ComboBoxPeriodo->currentText().toStdString() + " " + EditDia->text().toStdString();
  if (periodo == 1)
    h = "Periodo: " + ComboBoxPeriodo->currentText().toStdString() + " de " + dataCurta(deQDate(DataInicial->date())) +
        " a " + dataCurta(deQDate(DataFinal->date()));
  if (periodo == 2) h = "Periodo: " + ComboBoxPeriodo->currentText().toStdString();
  h += RGDataL->isChecked() ? " por data de Lancamento" : " por data de Vencimento";
  if (RGStatusA->isChecked()) h += " com Quitação em Aberto";
  if (RGStatusQ->isChecked()) h += " com Quitação Recebida";
  if (RGStatusB->isChecked()) h += " com Baixa Efetuada";
  if (RGStatusT->isChecked()) h += " sendo todas Recebidas e em Aberto";
  // The summary opens with the number of rows in the grid, then the period, date kind, status and
  // search text. The dialog receives it as a description of the selection; the selection itself
  // travels in p.
  h = std::to_string(DBGrid1->rowCount()) + " registros " + h;
  if (!EditCriterioRapido->text().isEmpty()) h += " Texto digitado: " + EditCriterioRapido->text().toStdString();
  TF_ContaPUnificarTudo d(conn_, this);
  // The dialog takes this screen's clock, so both work with the same day.
  d.hoje = hoje;
  d.prepara(p, h);
  if (d.exec() != QDialog::Accepted) return;
  // The day of the unification, open payables by issue date.
  ComboBoxPeriodo->setCurrentIndex(1);
  // Setting these widgets in code does not emit the signals connected in the constructor, so the
  // list is read once, by the consultar below. Both limits get the same day because the range
  // includes its ends.
  DataInicial->setDate(qdata(d.data()));
  DataFinal->setDate(qdata(d.data()));
  RGDataL->setChecked(true);
  RGStatusA->setChecked(true);
  EditCriterioRapido->clear();
  consultar();
  ui::showMessage("Parabens unificação realizada com sucesso.", ui::Icon::Information);
}

// Works from the payable that resulted from a unification, recognised by origin CPU; a payable
// that was merged into it is refused with a message. DesfazUnificacao receives only this key. Its
// refusal text or an exception returns before the refresh, so the success message follows only a
// completed undoing.
void TF_ContaP::DesfazerUnificacao() {
  if (!permite("Menu Desfazer Unificacao")) return;
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  if (lib::RetornaValorCampo(conn_, "DocOrigem", "tcontasp", "Controle", std::to_string(k)) != "CPU")
    return erro("O Registro selecionado não é uma conta a pagar resultante de unificação.");
  if (!ui::confirm("Atenção leia como funciona o Desfazimento de uma Unificaçao de Contas a Pagar.\r\r- Creditos a "
                   "Receber do Fornecedor utilizados nesta unificação caso exista será desfeita a quitação.\r- Contas "
                   "a Pagar que haviam sido unificadas serão reabertas como eram antes desta unificação.\r- Contas a "
                   "Pagar resultantes desta unificação que foi feita serão excluidas.\r\rConfirma o desfazimento da "
                   "unificação?"))
    return;
  try {
    const std::string recusa = pagar::DesfazUnificacao(conn_, k);
    if (!recusa.empty()) return erro(recusa);
  } catch (const std::exception& e) {
    return ui::showError("desfazer a unificação em tcontasp", e.what());
  }
  consultar();
  ui::showMessage("Parabens unificação desfeita com sucesso.", ui::Icon::Information);
}
