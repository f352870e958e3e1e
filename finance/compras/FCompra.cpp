/*
 * Runs the screen that lists, enters, alters, deletes and prints purchases, and that serves orders
 * when given another Especie. The edit page keeps its items in Itens, with ItemAtual as the index
 * of the row being typed, or -1. Most work starts when a field loses focus: eventFilter picks the
 * handler, which computes through the compras functions and writes the result back into the fields
 * and rows. Loading needs abreListas, then limpaEdicao, then carrega. Salvar checks the page,
 * gathers it into one Compra and hands it to GravaCompra or GravaPedido, with carregada_ as the
 * key of the document being replaced.
 */
#include "finance/compras/FCompra.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "finance/compras/ArquivoNFeCompra.h"
#include "finance/compras/FComprasPagamento.h"
#include "finance/compras/ConsultaCompra.h"
#include "finance/compras/FNFeManifestar.h"
#include "finance/compras/ImpressaoCompra.h"
#include "finance/compras/Pedido.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/FConProduto.h"
#include "sales/FDetalhaVencimento.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/TelaComum.h"

namespace {

using compras::Decimal;
QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
// A money or quantity field: thousands points dropped, decimal comma; empty or not a
// number reads as nothing.
std::optional<Decimal> lido(const QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()); }
// Empty and unreadable fields count as zero in the sums; checks that must refuse them use
// positivo, which turns down zero and negative values as well.
Decimal valor(const QLineEdit* e) { return lido(e).value_or(Decimal{}); }
bool positivo(const QLineEdit* e) {
  const auto v = lido(e);
  return v && v->isPositive();
}
// Cuts to two places, and later steps read the field back, so the rounded figure is what they work
// with. Unit costs go through TextoCusto instead, which keeps four places when they are needed.
QString mascara(Decimal d) { return str(d.display(2)); }
// Reads a figure back from the screen; Salvar takes the document total from LabelTotalNota this
// way, so what is stored is what was shown.
Decimal deRotulo(const QLabel* l) { return Decimal::parseDisplay(l->text().toStdString()).value_or(Decimal{}); }
// Answers 0 when nothing is chosen, which is why callers test for less than 1.
qlonglong chave(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong(); }

// The set of texts, tables and names for purchases. The second constructor accepts a different
// set, whose pedido flag switches the behaviour to that of an order.
const TF_Compra::Especie kCompra{"Lancamento de Compras", "Lancamento de Item nesta Nota de Compra", "COM",
                                 "tcompras", "titemcompra", "Compra", "TF_Compra", "Compra", false};
const QColor kSemXML(255, 160, 122);
// This is real text inside the memo, not a Qt placeholder. limpaEdicao writes it, eventFilter
// clears it when the memo gets focus, and Salvar stores an empty observation when it is still
// there, so the three must share this constant.
const char* kPlaceholder = "Informações Complementares ou Observação...";
// These three texts are shown in the "-" column and also act as the state of a row: mostraItens
// compares against them to choose which stock figures to display.
const char* kAtuais = "Dados Atuais Estoque ->";
const char* kNovos = "Novos dados a salvar ->";
const char* kDestaOperacao = "Dados desta operação ->";

const std::vector<std::string> kTitulos{"Controle", "Fornecedor", "Doc.",     "Numero",  "Data",
                                        "Doc. Fiscal", "Num. Fiscal", "Tipo Pagamento", "Parcelas", "Total"};
// Paired with kTitulos by position. Consulta hides column 0, the Controle, and reformats column 9,
// the Total, so moving an entry means changing those indexes too.
const std::vector<std::string> kCampos{"Controle",  "Nome",      "Documento",    "Numero",  "Data",
                                       "DocFiscal", "NumFiscal", "TipoNome", "Parcela", "Total"};

}  // namespace

TF_Compra::TF_Compra(db::Connection& conn, QWidget* parent) : TF_Compra(conn, kCompra, parent) {}

// Builds the page inside the panels the template already made: fields, item entry, grid, buttons
// and menus, then the event filter, the period filter and last the settings. The labels and
// widgets get a Qt parent, so no destructor has to free them.
TF_Compra::TF_Compra(db::Connection& conn, const Especie& especie, QWidget* parent)
    : CadastroPadrao(conn, especie.titulo,
                     especie.pedido ? QStringList{"Todos Pesquisáveis", "Fornecedor", "CPF | CNPJ", "Numero",
                                                  "Numero Fiscal", "Numero Compra"}
                                    : QStringList{"Todos Pesquisáveis", "Fornecedor", "CPF | CNPJ", "Numero",
                                                  "Numero Fiscal"},
                     parent),
      especie_(especie),
      liberar_(std::string("liberar ") + especie.bloqueio) {
  setObjectName(especie.pedido ? "F_Ped" : "F_Compra");
  setWindowState(Qt::WindowMaximized);

  auto combo = [this](const char* nome) {
    auto* c = new QComboBox(PanelPrincipal);
    c->setObjectName(nome);
    return c;
  };
  auto dinheiro = [this](const char* nome) {
    auto* e = acesso::EditLimitado(PanelPrincipal, nome, 10, "[0-9.,]*");
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(PanelPrincipal);
    l->setObjectName(nome);
    return l;
  };
  DbFornecedor = combo("DbFornecedor");
  DbComprador = combo("DbComprador");
  DbTipoPagamento = combo("DbTipoPagamento");
  EditDoc = combo("EditDoc");
  EditDoc->addItem(especie.documento);
  EditDoc->setEnabled(false);
  EditDocFiscal = combo("EditDocFiscal");
  EditDocFiscal->addItems({"NC", "NF-E", "NFC-E", "CF", "CF-E", "NFS", "NFS-E"});
  EditNumero = acesso::EditLimitado(PanelPrincipal, "EditNumero", 9, "[0-9]*");
  EditNumFiscal = acesso::EditLimitado(PanelPrincipal, "EditNumFiscal", 9, "[0-9]*");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  EditParcela = new QSpinBox(PanelPrincipal);
  EditParcela->setObjectName("EditParcela");
  // Zero is a valid answer and means no instalments: ParcelasCompra returns an empty list for it.
  EditParcela->setRange(0, 99);
  EditValorST = dinheiro("EditValorST");
  EditValorFrete = dinheiro("EditValorFrete");
  EditValorSeguro = dinheiro("EditValorSeguro");
  EditValorDesconto = dinheiro("EditValorDesconto");
  EditOutrasDesp = dinheiro("EditOutrasDesp");
  EditValorIPI = dinheiro("EditValorIPI");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  MemoIC->setMaximumHeight(60);
  // Tab leaves the note for the item's code, as it leaves every other field.
  MemoIC->setTabChangesFocus(true);
  LabelTotalNota = rotulo("LabelTotalNota");
  LabelCreditoCamp = rotulo("LabelCreditoCamp");
  LabelCredito = rotulo("LabelCredito");
  LabelBonus = rotulo("LabelBonus");
  LabelEstAtual = rotulo("LabelEstAtual");
  LabelDataUltCompra = rotulo("LabelDataUltCompra");
  CaptionCreditoCamp = new QLabel("Campanha:", PanelPrincipal);
  CaptionCredito = new QLabel("Credito:", PanelPrincipal);
  CaptionBonus = new QLabel("Bonus:", PanelPrincipal);

  auto* layout = new QVBoxLayout(PanelPrincipal);
  auto* cab = new QGridLayout;
  int col = 0;
  // Each logical line takes two grid rows, the title above the field: linha 1 uses rows 2 and 3.
  // The column is shared by reference and moves on with each call, so the order of the calls is
  // the order on screen.
  const auto campo = [&](const char* titulo, QWidget* w, int linha) {
    cab->addWidget(new QLabel(titulo, PanelPrincipal), linha * 2, col);
    cab->addWidget(w, linha * 2 + 1, col);
    ++col;
  };
  campo("Fornecedor", DbFornecedor, 0);
  campo("Documento", EditDoc, 0);
  campo("Número", EditNumero, 0);
  campo("Data", EditData, 0);
  campo("Comprador", DbComprador, 0);
  campo("Doc. Fiscal", EditDocFiscal, 0);
  campo("Núm. Fiscal", EditNumFiscal, 0);
  campo("Tipo de Pagamento", DbTipoPagamento, 0);
  campo("Parcelas", EditParcela, 0);
  // The second line of fields starts again at the first column; without this it would continue to
  // the right of the first line.
  col = 0;
  campo("Valor ST", EditValorST, 1);
  campo("Valor Frete", EditValorFrete, 1);
  campo("Seguro", EditValorSeguro, 1);
  campo("Desconto", EditValorDesconto, 1);
  campo("Outras Desp", EditOutrasDesp, 1);
  campo("Valor IPI", EditValorIPI, 1);
  layout->addLayout(cab);
  layout->addWidget(MemoIC);
  auto* totais = new QHBoxLayout;
  totais->addWidget(new QLabel("Total da Nota:", PanelPrincipal));
  totais->addWidget(LabelTotalNota);
  for (auto [c, l] : {std::pair{CaptionCreditoCamp, LabelCreditoCamp}, std::pair{CaptionCredito, LabelCredito},
                      std::pair{CaptionBonus, LabelBonus}}) {
    totais->addWidget(c);
    totais->addWidget(l);
  }
  totais->addStretch();
  layout->addLayout(totais);

  // Item entry.
  auto* itens = new QGroupBox(especie.grupoItem, PanelPrincipal);
  itens->setObjectName("GroupItem");
  auto* li = new QHBoxLayout(itens);
  EditCodigo = acesso::EditLimitado(itens, "EditCodigo", 13);
  EditQtd = acesso::EditLimitado(itens, "EditQtd", 5, "[0-9,]*");
  EditCusto = acesso::EditLimitado(itens, "EditCusto", 10, "[0-9.,]*");
  EditDescV = acesso::EditLimitado(itens, "EditDescV", 10, "[0-9.,]*");
  for (auto [t, e] : {std::pair{"Cód. do Produto (F2)", EditCodigo}, std::pair{"Quantidade", EditQtd},
                      std::pair{"Custo", EditCusto}, std::pair{"Desconto", EditDescV}}) {
    li->addWidget(new QLabel(t, itens));
    li->addWidget(e);
  }
  GroupEstoque = new QGroupBox("Dados a serem Gravados no Cadastro de Produtos (Estoque)", PanelPrincipal);
  GroupEstoque->setObjectName("GroupEstoque");
  auto* le = new QHBoxLayout(GroupEstoque);
  EditCustoMedio = acesso::EditLimitado(GroupEstoque, "EditCustoMedio", 10, "[0-9.,]*");
  // The one amount field whose pattern takes a minus sign, because a margin can be negative: a
  // price of 80 over an average of 100 gives -20.
  EditLucro = acesso::EditLimitado(GroupEstoque, "EditLucro", 10, "[-0-9.,]*");
  EditVenda = acesso::EditLimitado(GroupEstoque, "EditVenda", 10, "[0-9.,]*");
  for (auto [t, e] : {std::pair{"Custo (Medio)", EditCustoMedio}, std::pair{"Lucro (%)", EditLucro},
                      std::pair{"Venda", EditVenda}}) {
    le->addWidget(new QLabel(t, GroupEstoque));
    le->addWidget(e);
  }
  BotaoGravarItem = new QPushButton("&Grava Item", PanelPrincipal);
  BotaoGravarItem->setObjectName("BotaoGravarItem");
  // In a Qt dialog an auto-default button can be triggered by Enter pressed in a field; turned
  // off, Enter while typing does not store the item by accident.
  BotaoGravarItem->setAutoDefault(false);
  auto* linhaItem = new QHBoxLayout;
  linhaItem->addWidget(itens);
  linhaItem->addWidget(GroupEstoque);
  linhaItem->addWidget(BotaoGravarItem);
  layout->addLayout(linhaItem);
  auto* estoque = new QHBoxLayout;
  estoque->addWidget(new QLabel("Estoque Atual:", PanelPrincipal));
  estoque->addWidget(LabelEstAtual);
  estoque->addWidget(new QLabel("Ultima Compra:", PanelPrincipal));
  estoque->addWidget(LabelDataUltCompra);
  estoque->addStretch();
  layout->addLayout(estoque);
  DBGridItens = new QTableWidget(PanelPrincipal);
  DBGridItens->setObjectName("DBGridItens");
  // Columns 0 to 5 describe the line itself, 6 holds the state text, and 7 to 10 the stock
  // figures. mostraItens fills exactly these eleven in this order.
  DBGridItens->setColumnCount(11);
  DBGridItens->setHorizontalHeaderLabels(
      {"Controle", "Produto", "Custo", "Qtd", "Desconto", "Total", "-", "Custo", "Lucro", "Venda", "Qtd"});
  DBGridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(DBGridItens, 1);

  // "Pagamento" beside the template's buttons.
  BotaoPgt = new QPushButton("Pagamento", BotaoSair->parentWidget());
  BotaoPgt->setObjectName("BotaoPgt");
  BotaoPgt->setAutoDefault(false);
  BotaoSair->parentWidget()->layout()->addWidget(BotaoPgt);
  const auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoInserirXML = botao("BotaoInserirXML", "&Inserir com XML");
  BotaoInserirChave = botao("BotaoInserirChave", "&Inserir pela Chave");
  BotaoArmzenarNFe = botao("BotaoArmzenarNFe", "Armzenar XML");
  connect(BotaoInserirXML, &QPushButton::clicked, this, [this] { BotaoInserirXMLClick(); });
  connect(BotaoInserirChave, &QPushButton::clicked, this, [this] { BotaoInserirChaveClick(); });
  connect(BotaoArmzenarNFe, &QPushButton::clicked, this, [this] { BotaoArmzenarNFeClick(); });
  // The stored-XML state follows the purchase selected in the list.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
    // trataBotoesProprios queries the database for the selected purchase, so moving through the
    // grid triggers it only while the list is being browsed.
    if (Estado() == "Navegando") trataBotoesProprios();
  });
  NFEletronica = new QMenu("NF-Eletronica", MainMenu1);
  NFEletronica->setObjectName("NFEletronica");
  auto* exportar = NFEletronica->addMenu("Exportar NF-e");
  FormatoXML1 = exportar->addAction("Formato XML");
  FormatoXML1->setObjectName("FormatoXML1");
  FormatoPDF1 = exportar->addAction("Formato PDF");
  FormatoPDF1->setObjectName("FormatoPDF1");
  connect(FormatoXML1, &QAction::triggered, this, [this] { FormatoXML1Click(); });
  connect(FormatoPDF1, &QAction::triggered, this, [this] { FormatoPDF1Click(); });
  MainMenu1->insertMenu(Outros->menuAction(), NFEletronica);
  // For an order the menu is hidden but still exists, so trataBotoesProprios can enable or disable
  // it without testing for null.
  NFEletronica->menuAction()->setVisible(!especie.pedido);
  preparaNFe = [this](fiscal::TRUDaNFe& n) { compras::PreparaNFeInstalacao(conn_, n); };
  imprimeDANFE = [](const fiscal::TNFe& n) { compras::ImprimeDANFE(n); };
  Cadastros = new QMenu("Cadastros", MainMenu1);
  Cadastros->setObjectName("Cadastros");
  MainMenu1->insertMenu(Outros->menuAction(), Cadastros);
  // Adds an entry to the template's Outros menu and ties it to a member function. The pointer to
  // member is captured by value, since f itself is gone when the entry is clicked.
  const auto outro = [this](const char* nome, const char* texto, void (TF_Compra::*f)()) {
    auto* a = Outros->addAction(texto);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
    return a;
  };
  Copiardescricao1 = outro("Copiardescrio1", "Copiar descrição", &TF_Compra::CopiarDescricaoClick);
  // For an order these two entries are not created, so their pointers are not set here; code that
  // uses them has to allow for that.
  if (!especie.pedido) {
    Corrigirfornecedor1 = outro("Corrigirfornecedor1", "Corrigir fornecedor", &TF_Compra::CorrigirFornecedorClick);
    Corrigirplaca1 =
        outro("Corrigirplacanaobservao1", "Corrigir placa na observação", &TF_Compra::CorrigirPlacaClick);
  }
  // Imprimir calls this member instead of the preview itself, so the destination of the document
  // can be exchanged without changing the method.
  mostraImpressao = [](report::Document d) { report::preview(std::move(d)); };
  // The lambda keeps classe and indisponivel as bare pointers, so they must be string literals or
  // other text that outlives the menu.
  const auto item = [this](const char* nome, const char* texto, const char* classe, const char* indisponivel,
                           std::function<void()> depois) {
    auto* a = Cadastros->addAction(texto);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this,
            [this, classe, indisponivel, depois] { abreTela(classe, indisponivel, depois); });
  };
  const auto reabre = [this] {
    if (PageControl->currentWidget() == PaginaEdits && (Estado() == "Inserindo" || Estado() == "Alterando")) {
      // The chosen keys are read before abreListas empties the combos, then looked up again,
      // because a record added in the registry screen can shift the positions. A key that is no
      // longer offered leaves its combo with no selection.
      const auto f = chave(DbFornecedor), c = chave(DbComprador), t = chave(DbTipoPagamento);
      abreListas();
      DbFornecedor->setCurrentIndex(DbFornecedor->findData(f));
      DbComprador->setCurrentIndex(DbComprador->findData(c));
      DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(t));
    }
  };
  // No follow-up is passed, since products are not held in a combo of this page and nothing has to
  // be reloaded.
  item("CadastrodeProduto1", "Cadastro de Produto", "TF_Prod", "O cadastro de produtos", nullptr);
  item("CadastrodeComprador1", "Cadastro de Comprador", "TF_Comp", "O cadastro de compradores", reabre);
  item("CadastrodeFornecedores1", "Cadastro de Fornecedores", "TF_Forn", "O cadastro de fornecedores", reabre);
  item("CadastrodeTipodePagamento1", "Cadastro de Tipo de Pagamento", "TF_TipoPagamento",
       "O cadastro de tipos de pagamento", reabre);
  item("CadastrodeRegradecompradeproduto1", "Cadastro de Regra de compra de produto", "TF_RegraCompraProduto",
       "O cadastro de regras de compra", nullptr);
  // The supplier credits a purchase gives are seen and entered from the purchase screen.
  Creditos = new QMenu("Creditos", MainMenu1);
  Creditos->setObjectName("Creditos");
  MainMenu1->insertMenu(Outros->menuAction(), Creditos);
  auto* creditos = Creditos->addAction("&Lançamento de Creditos a Receber");
  creditos->setObjectName("LancamentodeCreditosaReceber1");
  connect(creditos, &QAction::triggered, this,
          [this] { abreTela("TF_CreditoR", "O lançamento de creditos a receber", nullptr); });
  Creditos->menuAction()->setVisible(!especie.pedido);

  connect(BotaoGravarItem, &QPushButton::clicked, this, [this] { BotaoGravarItemClick(); });
  connect(BotaoPgt, &QPushButton::clicked, this, [this] { BotaoPgtClick(); });
  // The activated signal comes only from a choice made by the user, so setCurrentIndex in carrega
  // or limpaEdicao does not set off this refusal.
  connect(EditDocFiscal, &QComboBox::activated, this, [this] {
    if (EditDocFiscal->currentText() == "NF-E" &&
        configuracao("ObrigatorioInserirXMLSeDocFiscalNFe") == "SIM") {
      erro("Você deve clicar no botão Inserir XML e indicar o arquivo desta NF-e.");
      Cancelar();
    }
  });
  connect(DBGridItens, &QTableWidget::cellDoubleClicked, this, [] {
    ui::showMessage("Alterar ou excluir item\r\rAlterar item - Tecle F2 e chame o mesmo item ja lancado que deseja "
                    "alterar.\r\rExcluir item - Clique 1 vez para selecionar o item desejado e depois tecle DELETE.\r",
                    ui::Icon::Information);
  });
  // eventFilter sees only the widgets listed here; a new branch there needs its widget added to
  // this list as well.
  for (QWidget* w : std::initializer_list<QWidget*>{EditCodigo, EditQtd, EditCusto, EditDescV, EditCustoMedio, EditLucro,
                                                    EditVenda, EditValorST, EditValorFrete, EditValorSeguro,
                                                    EditValorDesconto, EditOutrasDesp, EditValorIPI, DbFornecedor,
                                                    DbTipoPagamento, EditDocFiscal, EditNumFiscal, MemoIC, DBGridItens})
    w->installEventFilter(this);
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}});
  acesso::CoresFoco(PanelPrincipal);

  // The period beside the quick filter.
  ComboBoxPeriodo = new QComboBox(PanelFiltroRapido);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = acesso::EditLimitado(PanelFiltroRapido, "EditDia", 2, "[0-9]*");
  EditDia->setText("1");
  EditDia->setMaximumWidth(40);
  if (auto* filtro = qobject_cast<QHBoxLayout*>(PanelFiltroRapido->layout())) {
    // The label, the combo and the day are inserted at the position of GBPeriodo, which pushes it
    // right after them.
    const int i = filtro->indexOf(GBPeriodo);
    filtro->insertWidget(i, new QLabel("Periodo:", PanelFiltroRapido));
    filtro->insertWidget(i + 1, ComboBoxPeriodo);
    filtro->insertWidget(i + 2, EditDia);
  }
  defineLimpaFiltroAoTrocarCampo(true);
  // After the template's own handling of the field chooser, which hides the dates.
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this,
          [this] { GBPeriodo->setVisible(ComboBoxPeriodo->currentIndex() == 1); });
  connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, [this] { ComboBoxPeriodoChange(); });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });

  // A failure here is reported but does not stop the screen from opening; EditNumero then keeps
  // the state it had.
  try {
    opcoes_ = compras::LeOpcoesCompra(conn_);
    // When the system controls the numbering, the number cannot be typed.
    EditNumero->setEnabled(lib::RetornaConfiguracao(conn_, "SistemaGerenciaSequenciaNumeracao") != "SIM");
  } catch (const std::exception& e) {
    ui::showError("ler as configurações de compras", e.what());
  }
}

// Each time the window is shown it goes back to the list and queries it again, with the cursor in
// the quick filter.
void TF_Compra::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
  try {
    // Disabling the group only stops typing. The proposed cost, margin and price are still written
    // into its fields and read from there when the item is stored.
    GroupEstoque->setEnabled(lib::RetornaConfiguracao(conn_, "CompraPermiteAlterarValoresEstoque") != "NAO");
  } catch (const std::exception&) {
  }
}

// Turns focus changes and two keys into calls to the page's handlers. Only F2 on the code and
// Delete on the items are consumed; everything else goes on to the template's filter, and so to
// the widget unless the template stops it.
bool TF_Compra::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (o == EditCodigo) EditCodigoEnter();
    if (o == MemoIC && MemoIC->toPlainText() == kPlaceholder) MemoIC->clear();
  } else if (e->type() == QEvent::FocusOut) {
    if (o == EditCodigo) EditCodigoExit();
    else if (o == EditQtd || o == EditDescV) CalculaCustoMedio();
    else if (o == EditCusto) EditCustoExit();
    else if (o == EditCustoMedio || o == EditLucro) CalculaVenda();
    else if (o == EditVenda) CalculaLucro();
    else if (o == EditValorDesconto) EditValorDescontoExit();
    else if (o == EditValorST || o == EditValorFrete || o == EditValorSeguro || o == EditOutrasDesp || o == EditValorIPI)
      ValorCabecalhoExit(static_cast<QLineEdit*>(o));
    else if (o == DbFornecedor) DbFornecedorExit();
    else if (o == DbTipoPagamento) DbTipoPagamentoExit();
    else if (o == EditDocFiscal || o == EditNumFiscal) FiscalExit();
  } else if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == EditCodigo && k->key() == Qt::Key_F2) {
      if (VerificaPermissao(conn_, "Visualizar", "TF_ConProduto")) consultaProduto({});
      return true;
    }
    // While a document is only being viewed, Delete is not taken here and no item can be removed
    // with it.
    if (o == DBGridItens && k->key() == Qt::Key_Delete && Estado() != "Visualizando") {
      ExcluiItemSelecionado();
      return true;
    }
  }
  return CadastroPadrao::eventFilter(o, e);
}

// ---- list ----

void TF_Compra::Consulta() {
  // The position in this array is the position in the quick filter's field chooser. The entries
  // share the single parameter pT, so one pattern serves all the columns of a condition.
  static const char* busca[] = {
      "(tforn.Nome LIKE :pT OR tforn.NomeFantasia LIKE :pT OR tforn.CpfCnpj LIKE :pT OR tcompras.Numero LIKE :pT OR "
      "tcompras.NumFiscal LIKE :pT)",
      "(tforn.Nome LIKE :pT OR tforn.NomeFantasia LIKE :pT)", "tforn.CpfCnpj LIKE :pT", "tcompras.Numero LIKE :pT",
      "tcompras.NumFiscal LIKE :pT"};
  // A combo with no selection answers -1, which becomes 0, the search over all fields; the upper
  // limit is the last condition of the array.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 4);
  db::Params p{{"pT", padrao()}};
  // Called in its own statement because it also adds its dates to p, which must be complete when
  // the query receives it.
  const std::string periodo = condicaoPeriodo(p);
  // The left joins let a purchase whose payment type has no matching row still appear. Within one
  // date the highest Controle comes first.
  const auto r = conn_.query(
      "SELECT tcompras.Controle, tforn.Nome, tcompras.Documento, tcompras.Numero, tcompras.Data, tcompras.DocFiscal, "
      "tcompras.NumFiscal, ttipopagamento.Nome AS TipoNome, tcompras.Parcela, tcompras.Total FROM tcompras LEFT JOIN "
      "tforn ON tforn.Controle = tcompras.Fornecedor LEFT JOIN ttipopagamento ON ttipopagamento.Controle = "
      "tcompras.TipoCompra WHERE " +
          std::string(busca[campo]) + periodo + " ORDER BY tcompras.Data DESC, tcompras.Controle DESC" +
          clausulaLimite(),
      p);
  preencheGrade(r, kTitulos, kCampos, 1);
  DBGrid1->setColumnHidden(0, true);
  // A purchase of an NF-e whose XML is not stored stands out, when the setting asks.
  const bool pinta = lib::RetornaConfiguracao(conn_, "PintaCompraNFeSemXmlArmazenado") == "SIM";
  // Relies on the grid holding result row i at row i, and replaces the raw Total with its
  // two-decimal form.
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    DBGrid1->item(i, 9)->setText(mascara(r[i]["Total"].asDecimal()));
    DBGrid1->item(i, 9)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (pinta && r[i]["DocFiscal"].asString() == "NF-E" &&
        !compras::TemXMLArmazenado(conn_, {r[i]["Documento"].asString(), r[i]["Numero"].asString(), "NF-E",
                                           r[i]["NumFiscal"].asString(), {}, {}}))
      for (int j = 0; j < DBGrid1->columnCount(); ++j)
        if (auto* it = DBGrid1->item(i, j)) it->setBackground(kSemXML);
  }
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
}

// Shows the day field for option 0 and the two dates for option 1, restores their defaults, clears
// the search text and queries again.
void TF_Compra::ComboBoxPeriodoChange() {
  const int i = ComboBoxPeriodo->currentIndex();
  EditDia->setVisible(i == 0);
  GBPeriodo->setVisible(i == 1);
  if (i == 0) EditDia->setText("1");
  if (i == 1) {
    // The default range reaches back 30 days: opened on 31 March, it starts on 1 March.
    const rtl::Date h = hoje(), d = h.addDays(-30);
    DataInicial->setDate(qdata(d));
    DataFinal->setDate(qdata(h));
  }
  {
    // With its signals blocked, clearing the field sets off no slot connected to its text, and the
    // list is queried once, by the call at the end.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  EditCriterioRapido->setFocus();
  consultar();
}

// Returns a fragment that begins with " AND ", to be appended to an existing condition, and adds
// the matching parameters to p. It is empty when the whole history is wanted.
std::string TF_Compra::condicaoPeriodo(db::Params& p) {
  const std::string data = std::string(especie_.tabela) + ".Data";
  switch (ComboBoxPeriodo->currentIndex()) {
    case 0: {
      const rtl::Date h = hoje();
      const int dia = EditDia->text().isEmpty() ? 1 : EditDia->text().toInt();
      // Moves from today to the chosen day of the current month: on the 20th with day 5, it goes
      // back 15 days to the 5th. A day later than today moves forward, so on the 3rd with day 10
      // the list starts at the 10th.
      p.set("pData", h.addDays(-(h.day - dia)));
      return " AND " + data + " >= :pData";
    }
    case 1:
      p.set("pDI", deQDate(DataInicial->date()));
      p.set("pDF", deQDate(DataFinal->date()));
      // Both ends belong to the range, so equal dates select a single day.
      return " AND " + data + " >= :pDI AND " + data + " <= :pDF";
    default:
      return {};
  }
}

// Sets the screen's own buttons from the state, whether the list has rows, and whether the
// selected purchase has its XML stored.
void TF_Compra::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", linhas = DBGrid1->rowCount() > 0;
  BotaoPgt->setVisible((nav && linhas) || Estado() == "Visualizando");
  BotaoGravarItem->setEnabled(Estado() == "Inserindo" || Estado() == "Alterando");
  BotaoInserirXML->setEnabled(nav);
  BotaoInserirChave->setEnabled(nav);
  BotaoArmzenarNFe->setEnabled(nav && linhas);
  // A purchase whose NF-e XML is stored is not altered; its DANFE prints and it exports.
  bool armazenado = false;
  // With an empty list or another state there is no selected purchase to look up, so armazenado
  // stays false and BotaoAlterar is left as the template set it.
  if (nav && linhas) {
    try {
      armazenado = compras::TemXMLArmazenado(conn_, compras::LeCompraDoArquivo(conn_, selecionado()));
    } catch (const std::exception&) {
    }
    BotaoAlterar->setEnabled(!armazenado);
  }
  // One button serves both purposes, and its caption tells the user which applies to the selected
  // purchase.
  BotaoArmzenarNFe->setText(armazenado ? "Imprimir &Danfe" : "Armzenar XML");
  NFEletronica->setEnabled(armazenado);
}

// Reads the document key from the table by the selected Controle instead of taking it from the
// grid. It is empty when the row has been deleted since the list was loaded, and callers must test
// for that.
std::optional<compras::ChaveCompra> TF_Compra::chaveSelecionada() {
  const auto r = conn_.query("SELECT Documento, Numero, Fornecedor FROM " + std::string(especie_.tabela) +
                                 " WHERE Controle = :pC",
                             {{"pC", selecionado()}});
  if (r.empty()) return std::nullopt;
  return compras::ChaveCompra{r[0]["Documento"].asString(), r[0]["Numero"].asString(), r[0]["Fornecedor"].asInt()};
}

// ---- edit page ----

void TF_Compra::abreListas() {
  const auto enche = [this](QComboBox* c, const std::string& sql) {
    c->clear();
    for (const auto& l : conn_.query(sql))
      c->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    // QComboBox selects the first entry added to an empty list by itself; without this line the
    // first supplier would look like one the user had chosen.
    c->setCurrentIndex(-1);
  };
  // Only rows with Ativo null are offered. A stored purchase whose supplier has left this list
  // therefore loads with no supplier selected.
  enche(DbFornecedor, "SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL ORDER BY Nome, Controle");
  enche(DbComprador, "SELECT Controle, Nome FROM tcomp WHERE Ativo IS NULL ORDER BY Nome");
  enche(DbTipoPagamento, configuracao("SoTipoPagamentoContaCaixaDebito") == "SIM"
                             ? "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL AND ContaDebito IS NOT "
                               "NULL ORDER BY Nome"
                             : "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL ORDER BY Nome");
  DbComprador->setEnabled(true);
  if (lib::RetornaConfiguracao(conn_, "DefiniCompradorAuto") == "SIM") {
    const std::string comprador =
        lib::RetornaValorCampo(conn_, "Controle", "tcomp", "Usuario", std::to_string(UsuarioLogado));
    if (!comprador.empty()) {
      // Only a new document receives the user's own buyer. In an alteration carrega selects the
      // stored one, yet the field is locked in both cases.
      if (Estado() == "Inserindo")
        DbComprador->setCurrentIndex(DbComprador->findData(QVariant::fromValue<qlonglong>(std::stoll(comprador))));
      DbComprador->setEnabled(false);
    }
  }
}

// Returns the edit page to an empty document dated today. It also forgets carregada_ and
// NFeCarregada, so it has to run before carrega and not after. DbComprador is not reset, which
// keeps the buyer abreListas may have just selected.
void TF_Compra::limpaEdicao() {
  setWindowTitle(especie_.titulo);
  for (auto* c : {DbFornecedor, DbTipoPagamento, EditDocFiscal}) c->setCurrentIndex(-1);
  EditDoc->setCurrentIndex(-1);
  EditNumero->clear();
  EditNumFiscal->clear();
  EditData->setDate(qdata(hoje()));
  EditParcela->setEnabled(true);
  EditParcela->setValue(0);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI})
    e->setText("0,00");
  MemoIC->setPlainText(kPlaceholder);
  for (auto* l : {LabelTotalNota, LabelEstAtual, LabelDataUltCompra, LabelCreditoCamp, LabelCredito, LabelBonus})
    l->clear();
  PerguntaPercAbatCustoMedio = false;
  for (auto* l : {CaptionCreditoCamp, CaptionCredito, CaptionBonus, LabelCreditoCamp, LabelCredito, LabelBonus})
    l->setVisible(false);
  Itens.clear();
  // ItemAtual is an index into Itens and must not outlive the rows, so both are reset before the
  // grid is redrawn.
  ItemAtual = -1;
  limpaItem(true);
  mostraItens();
  carregada_.reset();
  NFeCarregada.reset();
  aplicaDireitos();
}

// Empties the item entry; with desconto false the typed discount stays, as after a row is deleted.
// Deducoes is cleared in both cases, so the deductions of one item do not pass to the next.
void TF_Compra::limpaItem(bool desconto) {
  for (auto* e : {EditCodigo, EditQtd, EditCusto, EditCustoMedio, EditLucro, EditVenda}) e->clear();
  if (desconto) EditDescV->clear();
  Deducoes = {};
}

// Redraws the grid from Itens, with row i showing Itens[i]; ExcluiItemSelecionado depends on that
// match. Whatever changes Itens has to call this for the change to appear.
void TF_Compra::mostraItens() {
  DBGridItens->setRowCount(static_cast<int>(Itens.size()));
  for (int i = 0; i < static_cast<int>(Itens.size()); ++i) {
    const auto& t = Itens[i];
    const auto& v = t.item.valores;
    const auto& e = t.item.estoque;
    // A row just called up shows the stock values as read from the product; in the other states it
    // shows the values the document writes into it.
    const bool atuais = t.traco == kAtuais && t.item.estoqueLido;
    // Same order as the column headers. Rows loaded from the database have no stock quantity read,
    // so the last column is blank for them, or "-" in an order, instead of a misleading 0.
    const std::vector<QString> textos{
        QString::number(t.item.produto), str(t.item.descricao), str(compras::TextoCusto(v.custo)),
        str(v.qtd.shortest()),
        mascara(v.desconto), mascara(v.total), str(t.traco),
        mascara(atuais ? t.item.estoqueLido->custo : e.custoMedio), mascara(atuais ? t.item.estoqueLido->lucro : e.lucro),
        mascara(atuais ? t.item.estoqueLido->venda : e.venda),
        t.traco == kDestaOperacao ? (especie_.pedido ? QString("-") : QString()) : str(t.qtdEstoque.shortest())};
    for (int j = 0; j < 11; ++j) {
      // The table takes ownership of the cell and deletes the one it replaces.
      auto* it = new QTableWidgetItem(textos[j]);
      if (j != 1 && j != 6) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The order's item lines are painted with the tooltip background.
      if (especie_.pedido) it->setBackground(DBGridItens->palette().color(QPalette::ToolTipBase));
      DBGridItens->setItem(i, j, it);
    }
  }
}

// Copies the amounts in row order, so a caller that changes the copy can put it back by index, as
// EditValorDescontoExit does.
std::vector<compras::ItemValores> TF_Compra::valoresItens() const {
  std::vector<compras::ItemValores> v;
  for (const auto& t : Itens) v.push_back(t.item.valores);
  return v;
}

// Fills the page from a stored document. The combos must already be loaded, since their entries
// are found by key, and the page must be clean, because null columns leave the existing content
// alone. Returns false, after telling the user, when the row is gone.
bool TF_Compra::carrega(std::int64_t controle) {
  const auto r = conn_.query("SELECT * FROM " + std::string(especie_.tabela) + " WHERE Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que voce selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  // Keeps the key as stored, whatever the fields say later. Saving uses it to name the document
  // being replaced, deletion to name the one to remove, and EditCodigoExit to work out the stock
  // without this purchase.
  carregada_ = compras::ChaveCompra{l["Documento"].asString(), l["Numero"].asString(), l["Fornecedor"].asInt()};
  const auto escolhe = [](QComboBox* c, qlonglong k) { c->setCurrentIndex(c->findData(QVariant::fromValue(k))); };
  escolhe(DbFornecedor, l["Fornecedor"].asInt());
  EditDoc->setCurrentIndex(EditDoc->findText(str(l["Documento"].asString())));
  EditNumero->setText(str(l["Numero"].asString()));
  // A null date leaves the field with today's date, set by limpaEdicao.
  if (!l["Data"].isNull()) EditData->setDate(qdata(l["Data"].asDate()));
  escolhe(DbComprador, l["Comprador"].asInt());
  EditDocFiscal->setCurrentIndex(EditDocFiscal->findText(str(l["DocFiscal"].asString())));
  EditNumFiscal->setText(str(l["NumFiscal"].asString()));
  escolhe(DbTipoPagamento, l["TipoCompra"].asInt());
  EditParcela->setValue(static_cast<int>(l["Parcela"].asInt()));
  // The field opens only when instalments are stored; leaving the payment type decides it again by
  // that type.
  EditParcela->setEnabled(l["Parcela"].asInt() > 0);
  LabelTotalNota->setText(mascara(l["Total"].asDecimal()));
  LabelCredito->setText("0,00");
  // Amounts that are not positive leave the label as it was: blank for campaign and bonus, 0,00
  // for credit.
  for (auto [col, lab] : {std::pair{"CreditoCamp", LabelCreditoCamp}, std::pair{"Credito", LabelCredito},
                          std::pair{"Bonus", LabelBonus}})
    if (l[col].asDecimal().isPositive()) lab->setText(mascara(l[col].asDecimal()));
  EditValorST->setText(mascara(l["ST"].asDecimal()));
  EditValorFrete->setText(mascara(l["Frete"].asDecimal()));
  EditValorSeguro->setText(mascara(l["Seguro"].asDecimal()));
  EditValorDesconto->setText(mascara(l["Desconto"].asDecimal()));
  EditOutrasDesp->setText(mascara(l["Outros"].asDecimal()));
  EditValorIPI->setText(mascara(l["IPI"].asDecimal()));
  // With a null observation the memo keeps the placeholder text, which Salvar turns back into an
  // empty one.
  if (!l["Obs"].isNull()) MemoIC->setPlainText(str(l["Obs"].asString()));
  Itens.clear();
  for (const auto& i : conn_.query("SELECT Produto, Obs, PrecoCusto, Quantidade, VlrDesconto, Total, CustoEstoque, "
                                   "LucroEstoque, VendaEstoque, Credito, CreditoCamp, Bonus FROM " +
                                       std::string(especie_.tabelaItens) +
                                       " WHERE Fornecedor = :pF AND Documento = :pD AND Numero = :pN ORDER BY Controle",
                                   {{"pF", carregada_->fornecedor}, {"pD", carregada_->documento},
                                    {"pN", carregada_->numero}})) {
    ItemTela t;
    t.item.produto = i["Produto"].asInt();
    t.item.descricao = i["Obs"].asString();
    t.item.valores = {i["PrecoCusto"].asDecimal(), i["Quantidade"].asDecimal(), i["VlrDesconto"].asDecimal(),
                      i["Total"].asDecimal(),      i["CreditoCamp"].asDecimal(), i["Credito"].asDecimal(),
                      i["Bonus"].asDecimal()};
    // The item rows keep amounts and not percentages, so the percentages are worked back: a
    // campaign credit of 15 on a total of 300 becomes 5%.
    t.item.deducoes = compras::DeducoesDoItem(t.item.valores);
    t.item.estoque = {i["CustoEstoque"].asDecimal(), i["LucroEstoque"].asDecimal(), i["VendaEstoque"].asDecimal()};
    // estoqueLido is still empty in these rows; it is filled when the product code is typed again
    // to alter the item.
    t.traco = kDestaOperacao;
    Itens.push_back(std::move(t));
  }
  mostraItens();
  // Repeats the test made in DbFornecedorExit, because during an alteration the supplier field is
  // disabled and never loses focus.
  PerguntaPercAbatCustoMedio = lib::VerificaSeFornEstaNaConfiguracaoPelaString(
      std::to_string(carregada_->fornecedor), lib::RetornaConfiguracao(conn_, "CompraFornPergPercAbatCustoMedio"));
  for (auto* w : {CaptionCreditoCamp, CaptionCredito, CaptionBonus, LabelCreditoCamp, LabelCredito, LabelBonus})
    w->setVisible(PerguntaPercAbatCustoMedio);
  return true;
}

// Opens a new document, unless a setting requires purchases to start as orders.
void TF_Compra::Inserir() {
  try {
    if (!especie_.pedido && lib::RetornaConfiguracao(conn_, "PedidoObrigatorioAntesDaCompra") == "SIM") {
      aviso("Lancamento de Compras direto não permitido.");
      return;
    }
    if (!abreInsercao()) return;
    // abreListas looks at Estado() to decide whether to preselect the buyer, so the insertion has
    // to be opened first.
    abreListas();
  } catch (const std::exception& e) {
    ui::showError("consultar fornecedores, compradores e tipos de pagamento", e.what());
    return;
  }
  // Alterar disables these fields, and they would stay that way for the next new document.
  for (QWidget* w : std::initializer_list<QWidget*>{DbFornecedor, EditDocFiscal, EditNumFiscal}) w->setEnabled(true);
  EditDoc->setEnabled(false);
  DbFornecedor->setFocus();
}

void TF_Compra::Alterar() {
  // The callback prepares and loads the page in the required order; its false result tells the
  // template that the record could not be loaded.
  const auto c = abreAlteracao("alterar Compra", [this](std::int64_t k) {
    abreListas();
    limpaEdicao();
    return carrega(k);
  });
  if (!c) return;
  // Supplier, document and number form the key of the stored rows, and they are locked together
  // with the fiscal document while an alteration is open.
  for (QWidget* w : std::initializer_list<QWidget*>{DbFornecedor, EditDocFiscal, EditNumFiscal, EditDoc, EditNumero})
    w->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Compra.\r\r- Contas a Pagar caso exista lancamentos "
                    "será excluido.\r- Arquivo Fiscal armazenado caso exista será excluido.\r\rConfirma a alteração do "
                    "registro?",
                    EditCodigo, nullptr, liberar_);
}

void TF_Compra::Excluir() {
  excluiRegistro(
      "excluir Compra", [](std::int64_t) { return false; },
      [this](std::int64_t k) {
        abreListas();
        limpaEdicao();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de uma Compra.\r\r- Contas a Pagar caso exista lancamentos será "
      "excluido.\r- Arquivo Fiscal armazenado caso exista será excluido.\r- Lançamento no Caixa caso exista "
      "lancamentos será excluido.\r\rConfirma continuar?",
      [this](std::int64_t) {
        // Reads carregada_ without testing it, so the loading callback above has to have filled it
        // before this one runs.
        const std::string recusa = compras::ExcluiCompra(conn_, *carregada_);
        // This callback returns a list, with no place for a refusal text, so the refusal leaves as
        // an exception carrying that text.
        if (!recusa.empty()) throw acesso::RegistroEmUso(recusa);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcompras.", liberar_);
}

void TF_Compra::Visualizar() {
  // The permission is asked on entering the view, and not again when the page is already in it.
  if (Estado() != "Visualizando" && !permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar Compra", [this](std::int64_t k) {
    abreListas();
    limpaEdicao();
    return carrega(k);
  });
}

void TF_Compra::Cancelar() { cancela(EmEdicao(), liberar_); }

void TF_Compra::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  try {
    const auto k = chaveSelecionada();
    if (!k) return erro("O Registro que voce selecionou não existe no Banco de Dados.");
    // The document is built from a freshly read key, so a purchase deleted since the list was
    // loaded stops above with a message and prints nothing.
    mostraImpressao(compras::ImprimeDocumentoCompra(conn_, *k, vendas::LeEmpresaVenda(conn_), agora()));
  } catch (const std::exception& e) {
    ui::showError(std::string("imprimir ") + (especie_.pedido ? "o pedido" : "a compra"), e.what());
  }
}

void TF_Compra::CopiarDescricaoClick() {
  if (!permite("Botao Visualizar")) return;
  if (gradeVazia("Selecione o registro que deseja copiar.", false)) return;
  try {
    const auto k = chaveSelecionada();
    if (!k) return erro("O Registro que voce selecionou não existe no Banco de Dados.");
    QGuiApplication::clipboard()->setText(str(compras::DescricaoDocumento(conn_, *k)));
  } catch (const std::exception& e) {
    ui::showError("copiar a descrição", e.what());
  }
}

// Asks for the new supplier until an existing one is given, then moves the selected purchase to
// it. Cancelling the box or a failed query ends the operation with nothing changed.
void TF_Compra::CorrigirFornecedorClick() {
  if (!permite("Menu Corrigir Fornecedor")) return;
  if (gradeVazia("Selecione o registro que deseja corrigir.", false)) return;
  std::int64_t novo = 0;
  for (;;) {
    const auto r = ui::inputBox("Informe a controle do fornecedor correto", "Informe a controle do fornecedor correto");
    // A cancelled box gives up; an answer that is not a whole number is asked again.
    if (!r) return;
    // The limit of nine characters keeps the number well inside the range of the conversion below.
    if (r->empty() || r->find_first_not_of("0123456789-") != std::string::npos || r->size() > 9) {
      erro("Fornecedor invalido.");
      continue;
    }
    novo = std::atoll(r->c_str());
    // Zero and negative numbers go back to the question without a message.
    if (novo <= 0) continue;
    try {
      if (!conn_.query("SELECT Controle FROM tforn WHERE Controle = :pF", {{"pF", novo}}).empty()) break;
    } catch (const std::exception& e) {
      ui::showError("consultar o fornecedor", e.what());
      return;
    }
    erro("Fornecedor não encontrado.");
  }
  try {
    const auto k = chaveSelecionada();
    // The key is read after the dialog, so a purchase deleted meanwhile answers kCompraSumiu.
    // CorrigeFornecedorCompra checks the supplier again inside its transaction, since the check
    // above held no lock.
    const std::string recusa = k ? compras::CorrigeFornecedorCompra(conn_, *k, novo) : compras::kCompraSumiu;
    if (recusa.empty()) ui::showMessage("Parabens correção realizada com sucesso.", ui::Icon::Information);
    else erro(recusa);
  } catch (const std::exception& e) {
    erro(std::string("Ação: Tentativa de corrigir fornecedor.\r\rErro: ") + e.what() +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.");
  }
  consultar();
}

void TF_Compra::CorrigirPlacaClick() {
  if (!permite("Menu Corrigir Placa Observacao")) return;
  if (gradeVazia("Selecione o registro que deseja corrigir.", false)) return;
  try {
    const auto k = chaveSelecionada();
    if (!k) return erro(compras::kCompraSumiu);
    const auto errada = ui::inputBox("Informe a placa que foi digitada errada (Obrigatorio)",
                                     "Informe a placa que foi digitada errada");
    if (!errada) return;
    // The empty last argument makes this a check only: a wrong plate that is malformed or absent
    // from the observation is refused before the second question.
    if (const std::string r = compras::CorrigePlacaCompra(conn_, *k, *errada, ""); !r.empty()) return erro(r);
    const auto certa = ui::inputBox("Informe agora a placa certa (Obrigatorio)", "Informe agora a placa certa");
    if (!certa) return;
    // CorrigePlacaCompra treats an empty certa as a mere check and answers success without
    // writing, so the answer is validated here before the real call.
    if (!compras::PlacaValida(*certa)) return erro("Placa certa invalida.");
    // The checks are repeated under the lock, since the observation may have changed while the
    // boxes were open.
    const std::string r = compras::CorrigePlacaCompra(conn_, *k, *errada, *certa);
    if (r.empty()) ui::showMessage("Parabens correção realizada com sucesso.", ui::Icon::Information);
    else erro(r);
  } catch (const std::exception& e) {
    erro(std::string("Ação: Tentativa de corrigir placa na observação.\r\rErro: ") + e.what() +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.");
  }
  consultar();
}
void TF_Compra::Exportar() { exporta("Compras", true); }

// Opens a registry screen by class name, once the user's right to view it is confirmed, and runs
// depois after it returns. When no screen is registered under the name, the user gets a message
// and depois does not run.
void TF_Compra::abreTela(const char* classe, const char* indisponivel, const std::function<void()>& depois) {
  if (!VerificaPermissao(conn_, "Botao Visualizar", classe)) return;
  QWidget* w = ui::createScreen(classe, this);
  if (!w) {
    aviso(std::string(indisponivel) + " não está disponível nesta versão.");
    return;
  }
  if (auto* d = qobject_cast<QDialog*>(w)) acesso::ExecutaTela(d);
  // Menu entries that need no follow-up pass nullptr, which becomes an empty function; calling it
  // would throw.
  if (depois) depois();
}

// ---- header ----

bool TF_Compra::duplicada() {
  // Until supplier, fiscal document and number are all filled in there is nothing to compare.
  if (chave(DbFornecedor) < 1 || EditDocFiscal->currentIndex() < 0 || EditNumFiscal->text().isEmpty()) return false;
  if (lib::RetornaConfiguracao(conn_, "PermiteCompraMesmoForDocNumFiscal") != "NAO") return false;
  // An alteration that keeps its fiscal document and number would find itself in the search and be
  // reported as its own duplicate, so that case is let through.
  if (Estado() == "Alterando") {
    const auto r = conn_.query("SELECT DocFiscal, NumFiscal FROM " + std::string(especie_.tabela) +
                                   " WHERE Controle = :pC",
                               {{"pC", EmEdicao()}});
    if (!r.empty() && r[0]["DocFiscal"].asString() == EditDocFiscal->currentText().toStdString() &&
        r[0]["NumFiscal"].asString() == EditNumFiscal->text().toStdString())
      return false;
  }
  const std::string f = std::to_string(chave(DbFornecedor)), doc = EditDocFiscal->currentText().toStdString(),
                    num = EditNumFiscal->text().toStdString();
  // An order is compared with both orders and purchases, a purchase only with purchases. Failed
  // queries throw, and the callers catch them.
  return (especie_.pedido && lib::VerificaSePedidoJaExiste(conn_, f, doc, num)) ||
         lib::VerificaSeCompraJaExiste(conn_, f, doc, num);
}

std::string TF_Compra::configuracao(const std::string& resto) {
  // The setting name is the prefix of the document kind followed by resto, so purchases and orders
  // can be configured apart.
  return lib::RetornaConfiguracao(conn_, especie_.prefixo + resto);
}

const char* TF_Compra::kDuplicada() const {
  return especie_.pedido ? "Já existe uma compra ou pedido deste fornecedor com o mesmo documento fiscal e numero fiscal."
                         : "Já existe uma compra deste fornecedor com o mesmo documento fiscal e numero fiscal.";
}

// Shows the supplier's latest document in the window title and decides whether the deduction
// prompts and their labels apply to this supplier.
void TF_Compra::DbFornecedorExit() {
  const auto f = chave(DbFornecedor);
  if (f < 1) return;
  try {
    const std::string t = especie_.tabela;
    // When several documents share the latest date, LIMIT 1 shows just one of them.
    const auto r = conn_.query("SELECT DocFiscal, NumFiscal, Data, Total FROM " + t + " WHERE Fornecedor = :pF AND Data = "
                               "(SELECT MAX(Data) FROM " + t + " WHERE Fornecedor = :pF) LIMIT 1",
                               {{"pF", f}});
    setWindowTitle(r.empty() ? QString(especie_.titulo)
                             : str("Ultimo lancamento encontrado em " +
                                   rtl::FormatDateTime(rtl::kShortDateFormat, r[0]["Data"].asDate()) +
                                   "  Doc. Fiscal: " + r[0]["DocFiscal"].asString() +
                                   "  Num. Fiscal: " + r[0]["NumFiscal"].asString() +
                                   "  Total: " + r[0]["Total"].asDecimal().display(2)));
    PerguntaPercAbatCustoMedio = lib::VerificaSeFornEstaNaConfiguracaoPelaString(
        std::to_string(f), lib::RetornaConfiguracao(conn_, "CompraFornPergPercAbatCustoMedio"));
    for (auto* w : {CaptionCreditoCamp, CaptionCredito, CaptionBonus, LabelCreditoCamp, LabelCredito, LabelBonus})
      w->setVisible(PerguntaPercAbatCustoMedio);
  } catch (const std::exception& e) {
    ui::showError("consultar o ultimo lancamento do fornecedor", e.what());
  }
  // The supplier is part of the duplicate test, so changing it calls for the same check as
  // changing the fiscal number.
  FiscalExit();
}

void TF_Compra::FiscalExit() {
  // Focus also leaves these fields while the page is only being viewed, and then nothing may be
  // rewritten or cancelled.
  if (Estado() != "Inserindo" && Estado() != "Alterando") return;
  const std::string doc = EditDocFiscal->currentText().toStdString();
  // The number is completed before the duplicate test, so the search uses the form that will be
  // stored.
  EditNumFiscal->setText(str(compras::CompletaNumFiscal(doc, EditNumFiscal->text().toStdString())));
  try {
    if (!duplicada()) return;
  } catch (const std::exception& e) {
    ui::showError("consultar se a compra ja existe", e.what());
    return;
  }
  aviso(kDuplicada());
  // Saved before limpaEdicao clears the field; it then becomes the search text of the list, where
  // the user can find the document that already exists.
  const QString numero = EditNumFiscal->text();
  // An alteration holds a lock on its record, which is released here because the page is abandoned
  // without going through Cancelar.
  if (Estado() == "Alterando") liberaBloqueio(EmEdicao(), liberar_);
  limpaEdicao();
  EditCriterioRapido->setText(numero);
  voltaLista(false);
}

void TF_Compra::DbTipoPagamentoExit() {
  const auto t = chave(DbTipoPagamento);
  if (t < 1) return;
  const std::string janela = lib::RetornaValorCampo(conn_, "Janela", "ttipopagamento", "Controle", std::to_string(t));
  // Only these three kinds of payment take instalments. For the others the field is closed and set
  // to 0, so a number left from an earlier choice is not saved.
  const bool parcelas = janela == "CONTAS" || janela == "CHEQUE" || janela == "BOLETO";
  EditParcela->setEnabled(parcelas);
  if (!parcelas) EditParcela->setValue(0);
}

void TF_Compra::ValorCabecalhoExit(QLineEdit* campo) {
  if (campo->text().isEmpty()) campo->setText("0");
  // Rewrites the text in its two-decimal form, so "12,5" becomes "12,50" and unreadable text
  // becomes "0,00", before the total reads the field again.
  campo->setText(mascara(valor(campo)));
  CalculaTotal();
}

// ---- items ----

void TF_Compra::EditCodigoEnter() {
  if (ItemAtual < 0) return;
  Itens.erase(Itens.begin() + ItemAtual);
  ItemAtual = -1;
  limpaItem(true);
  for (auto* l : {CaptionCreditoCamp, CaptionCredito, CaptionBonus}) l->setVisible(false);
  for (auto* l : {LabelCreditoCamp, LabelCredito, LabelBonus}) l->clear();
  mostraItens();
  CalculaTotal();
}

// Opens the product lookup with the given text and tells whether a product code was in EditCodigo
// when it closed.
bool TF_Compra::consultaProduto(const QString& texto) {
  ConsultaProduto() = "compra";
  // The lookup frees itself when it closes: made on the heap, freed here only if still open.
  QPointer<TF_ConProduto> d = new TF_ConProduto(conn_, this);
  d->EditCriterioRapido->setText(texto);
  d->AtualizaConsulta();
  // Emptied before the lookup runs, so any text found there afterwards can only have come from it.
  EditCodigo->clear();
  // When consultaProdutoMostra is set it takes the place of the modal run.
  if (consultaProdutoMostra) consultaProdutoMostra(*d);
  else d->exec();
  // QPointer turns null when the dialog has already destroyed itself, and deleting a null pointer
  // does nothing.
  delete d.data();
  ConsultaProduto().clear();
  return !EditCodigo->text().isEmpty();
}

bool TF_Compra::recalculaVenda() { return lib::RetornaConfiguracao(conn_, "CompraRecalculaValorVenda") != "NAO"; }

// Finds the product typed and opens its row: an existing row is called up for alteration,
// otherwise a new one is added. On return ItemAtual points at that row and its estoqueLido holds
// the stock the average starts from.
void TF_Compra::EditCodigoExit() {
  const std::string texto = EditCodigo->text().trimmed().toStdString();
  // With a row already open, the code has been resolved, and leaving the field again must not add
  // another row.
  if (texto.empty() || ItemAtual >= 0) return;
  db::Result r;
  try {
    const bool digitos = texto.find_first_not_of("0123456789") == std::string::npos;
    r = conn_.query("SELECT Controle, Produto, Custo, Lucro, Venda, Qtd, DataUltimaCompra FROM tproduto WHERE Controle = "
                    ":pC OR CodigoBarras = :pB OR CodigoFornecedor = :pF OR Produto = :pP LIMIT 1",
                    {{"pC", digitos ? db::Param(texto) : db::Param(nullptr)},
                     {"pB", digitos ? db::Param(texto) : db::Param(nullptr)},
                     {"pF", texto},
                     {"pP", texto}});
  } catch (const std::exception& e) {
    ui::showError("consultar o produto", e.what());
    return;
  }
  if (r.empty()) {
    // The lookup has put a code in the field, so this second pass finds the product. When nothing
    // was chosen, the cursor goes back to the code.
    if (consultaProduto(str(texto))) return EditCodigoExit();
    EditCodigo->setFocus();
    return;
  }
  const auto& p = r[0];
  const std::int64_t codigo = p["Controle"].asInt();
  // Whatever was typed, barcode, supplier code or name, is replaced by the product's own Controle.
  EditCodigo->setText(QString::number(codigo));
  const std::string coringa = lib::RetornaConfiguracao(conn_, "ProdutoGenericoCoringa");
  compras::Estoque estoque{p["Qtd"].asDecimal(), p["Custo"].asDecimal(), p["Lucro"].asDecimal(),
                           p["Venda"].asDecimal()};
  // An order shows a stock at or below zero as 0.
  const Decimal mostrado = especie_.pedido && estoque.qtd.round(0) <= Decimal{} ? Decimal{} : estoque.qtd;
  // A purchase being altered is undone before it is written again: its items average over
  // the product as it was without it.
  if (!especie_.pedido && Estado() == "Alterando" && carregada_) try {
      // An empty answer leaves the values just read from the product in use.
      if (const auto sem = compras::EstoqueSemCompra(conn_, *carregada_, codigo)) estoque = *sem;
    } catch (const std::exception& e) {
      ui::showError("consultar o produto", e.what());
      return;
    }
  // A product has a single row in the document, so typing it again alters that row and does not
  // add a second one.
  auto existente = std::find_if(Itens.begin(), Itens.end(), [&](const ItemTela& t) { return t.item.produto == codigo; });
  if (existente != Itens.end()) {
    ItemAtual = static_cast<int>(existente - Itens.begin());
    auto& t = *existente;
    if (coringa == std::to_string(codigo))
      if (const auto d = ui::inputBox("Personalize a descrição do produto", "Personalize a descrição do produto",
                                      t.item.descricao);
          d && !d->empty())
        t.item.descricao = *d;
    EditQtd->setText(str(t.item.valores.qtd.shortest()));
    EditCusto->setText(str(compras::TextoCusto(t.item.valores.custo)));
    // The fields start from the values saved in the row, so an alteration begins where the item
    // was left.
    EditDescV->setText(str(t.item.valores.desconto.edit(2)));
    EditCustoMedio->setText(str(t.item.estoque.custoMedio.edit(2)));
    EditLucro->setText(str(t.item.estoque.lucro.edit(2)));
    EditVenda->setText(str(t.item.estoque.venda.edit(2)));
    // Brings back the deductions of this row; limpaItem had cleared them.
    Deducoes = t.item.deducoes;
    t.traco = kAtuais;
    t.item.estoqueLido = estoque;
    t.qtdEstoque = mostrado;
  } else {
    ItemTela t;
    t.item.produto = codigo;
    std::string descricao = p["Produto"].asString();
    if (coringa == std::to_string(codigo))
      if (const auto d = ui::inputBox("Personalize a descrição do produto", "Personalize a descrição do produto",
                                      descricao);
          d && !d->empty())
        descricao = *d;
    // QString handles Unicode, so accented letters become capitals too, which a byte-by-byte
    // conversion would miss.
    t.item.descricao = QString::fromStdString(descricao).toUpper().toStdString();
    t.traco = kAtuais;
    t.item.estoqueLido = estoque;
    t.qtdEstoque = mostrado;
    Itens.push_back(std::move(t));
    // The new row is the last one, and it is now the open one that the calculations write to.
    ItemAtual = static_cast<int>(Itens.size()) - 1;
    EditDescV->setText("0,00");
  }
  LabelEstAtual->setText(str(ItemAtual >= 0 ? Itens[ItemAtual].qtdEstoque.shortest() : estoque.qtd.shortest()));
  LabelDataUltCompra->setText(
      p["DataUltimaCompra"].isNull() ? QString()
                                     : str(rtl::FormatDateTime(rtl::kShortDateFormat, p["DataUltimaCompra"].asDate())));
  mostraItens();
}

// Takes quantity, cost and discount from the fields into the open row, then proposes average cost,
// margin and price in the stock group. Those three reach the row only when the item is stored.
void TF_Compra::CalculaCustoMedio() {
  // Called on leaving any of the three fields, so it waits until both quantity and cost are
  // positive.
  if (ItemAtual < 0 || EditCodigo->text().isEmpty() || !positivo(EditQtd) || !positivo(EditCusto)) return;
  auto& t = Itens[ItemAtual];
  // Costs keep four places and discounts two, and the fields are rewritten from these values, so
  // screen and row agree.
  const Decimal custo = valor(EditCusto).round(4), qtd = valor(EditQtd), desconto = valor(EditDescV).round(2);
  EditCusto->setText(str(compras::TextoCusto(custo)));
  EditDescV->setText(mascara(desconto));
  t.item.valores.custo = custo;
  t.item.valores.qtd = qtd;
  t.item.valores.desconto = desconto;
  // Ten units at 12.3456 make 123.46 after rounding, and a discount of 3 leaves 120.46.
  t.item.valores.total = compras::TotalItem(custo, qtd, desconto);
  std::optional<Decimal> regra;
  try {
    // A failed search for a price rule is reported and then treated as no rule, so the values are
    // still proposed from the average.
    regra = compras::LucroDaRegra(conn_, t.item.produto, custo);
  } catch (const std::exception&) {
    erro("Erro de excessão na tabela tprodutoregcom, não foi possivel consultar se existe uma regra compra produto ja "
         "cadastrada para este produto.");
  }
  const compras::Estoque e = t.item.estoqueLido.value_or(compras::Estoque{});
  // Uses the Deducoes in force at this moment, so they must be settled before the call, as
  // EditCustoExit does.
  const auto v = compras::PropoeValoresEstoque(custo, qtd, e, regra, Deducoes, recalculaVenda());
  EditCustoMedio->setText(mascara(v.custoMedio));
  EditLucro->setText(mascara(v.lucro));
  EditVenda->setText(mascara(v.venda));
  mostraItens();
}

void TF_Compra::EditCustoExit() {
  // Only suppliers named in the setting are asked for deductions, and only while an item is open.
  if (PerguntaPercAbatCustoMedio && ItemAtual >= 0) {
    const auto& v = Itens[ItemAtual].item.valores;
    const auto anteriores = compras::DeducoesDoItem(v);
    // A positive amount already in the row is turned back into a percentage and offered as the
    // default answer; otherwise the value held in Deducoes is offered.
    if (v.creditoCamp.isPositive()) Deducoes.percCamp = anteriores.percCamp;
    if (v.credito.isPositive()) Deducoes.percCredito = anteriores.percCredito;
    if (v.bonus.isPositive()) Deducoes.bonus = anteriores.bonus;
    const auto pergunta = [](const char* titulo, const char* prompt, Decimal atual) {
      const auto r = ui::inputBox(titulo, prompt, atual.shortest());
      // Cancelling a box or typing something that is not a number gives zero, which removes that
      // deduction.
      return r ? Decimal::parseDisplay(*r).value_or(Decimal{}) : Decimal{};
    };
    Deducoes.percCamp = pergunta("Digite o percentual de campanha que sera abtido no custo do item",
                                 "Para efeito de calculo do custo medio %", Deducoes.percCamp);
    Deducoes.percCredito = pergunta("Digite o percentual de credito que sera abtido no custo do item",
                                    "Para efeito de calculo do custo medio %", Deducoes.percCredito);
    Deducoes.bonus = pergunta("Digite o valor do bonus que sera abatido no custo do item",
                              "Para efeito de calculo do custo medio R$", Deducoes.bonus);
  }
  // Runs before the credits are worked out, because it sets the item total that CreditosDoItem
  // takes its percentages of.
  CalculaCustoMedio();
  if (ItemAtual >= 0) {
    compras::CreditosDoItem(Itens[ItemAtual].item.valores, Deducoes);
    mostraItens();
  }
}

void TF_Compra::CalculaVenda() {
  if (!positivo(EditCusto) || !positivo(EditLucro)) return;
  // Starts from the average cost and not from the cost typed: an average of 50 with a margin of 30
  // gives 65.
  EditVenda->setText(mascara(compras::VendaDoLucro(valor(EditCustoMedio), valor(EditLucro))));
}

void TF_Compra::CalculaLucro() {
  if (!positivo(EditCusto) || !positivo(EditVenda)) return;
  // An average of 50 and a price of 60 give a margin of 20. With a zero average there is no margin
  // to compute, and the field stays as it is.
  if (const auto l = compras::LucroDaVenda(valor(EditCustoMedio), valor(EditVenda))) EditLucro->setText(mascara(*l));
}

// Recalculates the totals on screen from the rows and the header fields. Handlers that change a
// row's amounts or a header amount call it afterwards.
void TF_Compra::CalculaTotal() {
  const compras::Cabecalho cab{valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro), valor(EditOutrasDesp),
                               valor(EditValorIPI)};
  const auto t = compras::CalculaTotal(valoresItens(), cab);
  // The header discount is the sum of the row discounts, so a value typed there is overwritten
  // here unless EspalhaDesconto has first spread it over the rows.
  EditValorDesconto->setText(mascara(t.desconto));
  LabelTotalNota->setText(mascara(t.total));
  LabelEstAtual->clear();
  LabelDataUltCompra->clear();
  LabelCreditoCamp->setText(mascara(t.creditoCamp));
  LabelCredito->setText(mascara(t.credito));
  LabelBonus->setText(mascara(t.bonus));
}

void TF_Compra::EditValorDescontoExit() {
  if (EditValorDesconto->text().isEmpty()) EditValorDesconto->setText("0");
  auto v = valoresItens();
  // The copy has the rows' order and size, so the shares return by index. When nothing was spread
  // the rows are untouched, and the total below puts the real sum back in the field.
  if (compras::EspalhaDesconto(v, valor(EditValorDesconto)))
    for (std::size_t i = 0; i < v.size(); ++i) Itens[i].item.valores = v[i];
  mostraItens();
  CalculaTotal();
}

// Closes the open item: checks its fields, moves the stock values and deductions into the row,
// recalculates the totals and leaves the page ready for the next code.
void TF_Compra::BotaoGravarItemClick() {
  const auto falha = [](const char* texto, QLineEdit* foco) {
    erro(texto);
    foco->setFocus();
  };
  if (EditCodigo->text().isEmpty() || ItemAtual < 0) return falha("O Codigo tem que ser preenchido.", EditCodigo);
  // The checks follow the order of the fields, and the first failure puts the cursor on the field
  // to correct.
  if (!positivo(EditQtd)) return falha("A Quantidade tem que ser maior que 0.", EditQtd);
  if (!positivo(EditCusto)) return falha("O Custo tem que ser maior que 0.", EditCusto);
  if (!positivo(EditCustoMedio)) return falha("O Custo Medio tem que ser maior que 0.", EditCustoMedio);
  if (!positivo(EditVenda)) return falha("O Valor Venda tem que ser maior que 0.", EditVenda);
  auto& t = Itens[ItemAtual];
  const std::string codigo = std::to_string(t.item.produto);
  try {
    // A generic product that still has stock takes no new entry; the message tells the user how to
    // bring the stock to zero.
    if (lib::RetornaValorCampo(conn_, "Generico", "tproduto", "Controle", codigo) == "S" && t.item.estoqueLido &&
        t.item.estoqueLido->qtd.isPositive())
      return falha("Erro: Produto generico com quantidade no estoque, não pode lancar nova entrada.\rSolução: "
                   "Transforme o orcamento em venda para que a quantidade do estoque fique zerada.",
                   EditCodigo);
  } catch (const std::exception& e) {
    ui::showError("consultar o produto", e.what());
    return;
  }
  // The stock group as the fields hold it (proposed, or typed over); the row's cost,
  // quantity and total as the average cost set them when their fields were left.
  t.traco = kNovos;
  t.item.estoque = {valor(EditCustoMedio), valor(EditLucro), valor(EditVenda)};
  t.item.deducoes = Deducoes;
  // The stock the purchase will leave (a purchase being altered read it without itself);
  // an order adds to the stock shown, a negative stock being shown as 0.
  Decimal estoque = t.item.estoqueLido.value_or(compras::Estoque{}).qtd;
  if (especie_.pedido && estoque.round(0) <= Decimal{}) estoque = {};
  // A stock of 4 and a quantity of 6 show 10; in an order with a stock of -2, which is shown as 0,
  // the result is 6.
  t.qtdEstoque = estoque + t.item.valores.qtd;
  // Must come before the focus returns to the code field, because EditCodigoEnter erases the row
  // ItemAtual points at, which would be the one just stored.
  ItemAtual = -1;
  limpaItem(true);
  mostraItens();
  CalculaTotal();
  EditCodigo->setFocus();
}

// Removes the selected row after confirmation; the grid row number is used directly as the index
// into Itens.
void TF_Compra::ExcluiItemSelecionado() {
  const int linha = DBGridItens->currentRow();
  if (linha < 0 || linha >= static_cast<int>(Itens.size())) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  Itens.erase(Itens.begin() + linha);
  // Rows after the deleted one move up by one place: with row 3 open and row 1 deleted, the open
  // one becomes row 2. Deleting the open row itself leaves none open.
  if (ItemAtual == linha) ItemAtual = -1;
  else if (ItemAtual > linha) --ItemAtual;
  mostraItens();
  CalculaTotal();
  limpaItem(false);
  EditCodigo->setFocus();
}

// ---- save ----

void TF_Compra::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const auto falha = [](const std::string& texto, QWidget* foco) {
    erro(texto);
    foco->setFocus();
  };
  compras::Compra k;
  try {
    bool generico = false;
    // The items are searched for a generic product only when the setting demands a plate, since
    // each one costs a query.
    if (configuracao("ObrigatorioPlacaSeGenerico") == "SIM")
      for (const auto& t : Itens)
        generico = generico || lib::RetornaValorCampo(conn_, "Generico", "tproduto", "Controle",
                                                      std::to_string(t.item.produto)) == "S";
    if (chave(DbFornecedor) < 1) return falha("O Fornecedor tem que ser preenchido.", DbFornecedor);
    const bool temDoc = EditDocFiscal->currentIndex() >= 0, temNum = !EditNumFiscal->text().isEmpty();
    if (!especie_.pedido && lib::RetornaConfiguracao(conn_, "CompraObrigatorioDocNumFiscal") == "SIM") {
      if (!temDoc) return falha("O Documento Fiscal tem que ser preenchido.", EditDocFiscal);
      if (!temNum) return falha("O Numero Fiscal tem que ser preenchido.", EditNumFiscal);
    }
    // Checked again even though FiscalExit does it, because another user may have stored the same
    // document since then.
    if (duplicada()) {
      aviso(kDuplicada());
      return;
    }
    if (chave(DbTipoPagamento) < 1) return falha("O Tipo de Pagamento tem que ser preenchido.", DbTipoPagamento);
    if (chave(DbComprador) < 1) {
      // An empty list cannot be filled in here: the message says where a buyer is registered.
      if (DbComprador->count() == 0)
        return falha("O Comprador tem que ser preenchido.\r\rNenhum comprador está cadastrado: cadastre um pelo menu "
                     "Cadastros > Cadastro de Comprador desta tela.",
                     DbComprador);
      return falha("O Comprador tem que ser preenchido.", DbComprador);
    }
    if (Itens.empty()) return falha("Pelo menos um produto tem que ser preenchido.", EditCodigo);
    // Only a new document is compared with the existing ones; an alteration could match its own
    // stored version.
    if (ins && configuracao("VerificaRegistroIdentico") == "SIM" &&
        lib::ConsultaRegistroIgual(conn_, "Compras", LabelTotalNota->text().toStdString(),
                                   static_cast<int>(chave(DbFornecedor))))
      return falha("Erro: Inteligencia artificial detectou um lançamento identico.\r\rSolução: Verifique se este "
                   "registro ja não foi lançado por outro usuario.",
                   DbFornecedor);
    // Besides proving that the payment type still exists, this brings the day counts for the
    // instalments and whether their details are to be asked.
    const auto tipo = conn_.query("SELECT Nome, DiasPV, DiasDV, PedeDetalha FROM ttipopagamento WHERE Controle = :pT",
                                  {{"pT", chave(DbTipoPagamento)}});
    if (tipo.empty()) return falha("O Tipo de Pagamento tem que ser preenchido.", DbTipoPagamento);
    if (lib::RetornaConfiguracao(conn_, "CompraObrigatorioParcelaSeBoleto") == "SIM" &&
        tipo[0]["Nome"].asString() == "BOLETO BANCÁRIO" && EditParcela->value() < 1)
      return falha("Erro: Compras do tipo BOLETO não pode ter parcela = 0.\rSolução: Indique o numero de parcelas .",
                   EditParcela);
    const QString obs = MemoIC->toPlainText().trimmed();
    if (generico && !lib::VerificaSeContemPlaca(conn_, obs.toStdString()))
      return falha("Digite na observação a placa do veiculo a qual o produto generico se destina.", MemoIC);
    // An item still being typed is stored, or refused with its own message, and the save stops
    // there; the user sees the new total and saves again.
    if (ItemAtual >= 0) {
      BotaoGravarItemClick();
      return;
    }

    k.numero = EditNumero->text().toStdString();
    k.docFiscal = temDoc ? EditDocFiscal->currentText().toStdString() : "";
    k.numFiscal = EditNumFiscal->text().toStdString();
    k.fornecedor = chave(DbFornecedor);
    k.tipoPagamento = chave(DbTipoPagamento);
    k.comprador = chave(DbComprador);
    k.parcela = EditParcela->value();
    k.data = deQDate(EditData->date());
    // Brings the discount field and the total label up to date, since both are read from the
    // screen in the lines that follow.
    CalculaTotal();
    k.total = deRotulo(LabelTotalNota);
    k.desconto = valor(EditValorDesconto);
    k.frete = valor(EditValorFrete);
    k.outros = valor(EditOutrasDesp);
    k.ipi = valor(EditValorIPI);
    k.st = valor(EditValorST);
    k.seguro = valor(EditValorSeguro);
    // The untouched placeholder is not an observation and is saved as empty text.
    k.obs = obs == kPlaceholder ? "" : obs.toStdString();
    for (const auto& t : Itens) k.itens.push_back(t.item);
    // The loaded NF-e is attached only to a new document, with its number, issue date, file bytes
    // and key.
    if (ins && NFeCarregada)
      k.nfe = compras::NFeCompra{std::to_string(NFeCarregada->nfe.Ide.nNF), NFeCarregada->nfe.Ide.dEmi.date,
                                 NFeCarregada->bytes, NFeCarregada->chave()};
    // An order has no payables: they are made when it becomes a purchase.
    k.parcelas = especie_.pedido ? std::vector<compras::Parcela>{} : parcelasDaNFe(k);
    // Instalments taken from the NF-e stand as they are: neither the calculation by payment type
    // nor the detail prompt below touches them.
    const bool daNFe = !k.parcelas.empty();
    if (!daNFe && !especie_.pedido)
      k.parcelas = compras::ParcelasCompra(k.total, k.parcela, k.data, static_cast<int>(tipo[0]["DiasPV"].asInt()),
                                           static_cast<int>(tipo[0]["DiasDV"].asInt()));
    // Only an explicit "NAO" skips the prompts; an empty setting still asks for each instalment.
    if (!daNFe && !especie_.pedido && tipo[0]["PedeDetalha"].asString() != "NAO") {
      Decimal soma;
      for (std::size_t i = 0; i < k.parcelas.size(); ++i) {
        auto& p = k.parcelas[i];
        // Date and amount are passed from the list itself, so what the user settles there goes
        // into k. Giving up on any instalment abandons the whole save.
        if (!TF_DetalhaVencimento::Detalha(this, tipo[0]["Nome"].asString(), static_cast<int>(i + 1),
                                           static_cast<int>(k.parcelas.size()), p.vencimento, p.valor,
                                           kTituloVencimentoPagar)) {
          aviso("Vencimento cancelado, a compra não foi gravada.");
          return;
        }
        soma += p.valor;
      }
      // The amounts are exact decimals, so the comparison needs no tolerance: a difference of one
      // cent already refuses the save.
      if (!k.parcelas.empty() && soma != k.total) {
        erro("A soma das parcelas (" + soma.display(2) + ") não é igual ao Total da Nota (" + k.total.display(2) +
             "), a compra não foi gravada.");
        return;
      }
    }
  } catch (const rtl::TooManyInstalments& e) {
    // This case shows its own text as it stands, while other errors go through showError with the
    // action that failed.
    erro(e.what());
    return;
  } catch (const std::exception& e) {
    ui::showError("verificar o lancamento de compra", e.what());
    return;
  }
  compras::ResultadoCompra r;
  try {
    // The stored key tells the writer which document to replace; a new document passes none.
    r = especie_.pedido ? compras::GravaPedido(conn_, k, ins ? std::nullopt : carregada_)
                        : compras::GravaCompra(conn_, k, ins ? std::nullopt : carregada_, opcoes_, agora());
  } catch (const std::exception& e) {
    ui::showError("salvar lancamento de compra", e.what());
    return;
  }
  // A refusal is an expected answer, not an error: the page stays open with its contents so the
  // user can correct it.
  if (!r.recusa.empty()) {
    erro(r.recusa);
    return;
  }
  // The tasks start only after the write has succeeded, so a refused or failed save starts none.
  iniciaTarefas(r.tarefas);
  // The rewritten purchase is a new row: nothing is left to release.
  salvo(ins, EmEdicao(), liberar_);
}

// Opens the payment screen for the selected purchase, with the key read from the table again.
void TF_Compra::BotaoPgtClick() {
  if (!permite("Botao Pagamento")) return;
  try {
    const auto k = chaveSelecionada();
    if (!k) {
      erro("O Registro que voce selecionou não existe no Banco de Dados.");
      return;
    }
    TF_ComprasPagamento d(conn_, *k, this);
    // Hands over this screen's time source, so both windows work with the same clock.
    d.agora = agora;
    // Only an accepted change reloads the list; closing the window otherwise leaves it as it is.
    if (d.exec() == QDialog::Accepted) consultar();
  } catch (const std::exception& e) {
    ui::showError("alterar o pagamento da compra", e.what());
  }
}
