/*
 * Drives the complementary note screen: the filtered list, the edit page with its item grid, and
 * the actions on a chosen note, such as saving, printing, e-mail, NF-e and sending to a branch.
 * The grid ListViewItems is the working copy of the items; itemDaLinha reads a row back,
 * calculaTotal derives the totals from the rows, and notaDaTela gathers the page into the
 * NotaCompl that Salvar has checked and written. While an item is being typed, `incompleto` is 1
 * and `linha` is its row; the two are set and reset together. The list actions read the selected
 * note again by its key before they act. TF_ListCompl, a small dialog, opens this screen already
 * filtered to one number.
 */
#include "finance/compl/FComplementar.h"

#include <fstream>
#include <sstream>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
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
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "finance/compl/AutorizacaoCompl.h"
#include "finance/compl/CompartilhaCompl.h"
#include "finance/compl/NFeCompl.h"
#include "finance/compl/ImpressaoCompl.h"
#include "finance/compl/EmailCompl.h"
#include "platform/devices/escpos.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/CertificadoFiscal.h"
#include "lib/LogotipoFiscal.h"
#include "platform/os/paths.h"
#include "sales/fiscal/TelaFiscal.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/credits/RInversaoVale.h"
#include "screens/TelaComum.h"

using namespace complementar;
using rtl::Decimal;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QString& s) { return s.toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }

// An amount or rate as typed or shown ("1.234,56", "10"); empty is zero, text that is
// not a number nothing.
std::optional<Decimal> numero(const QString& s) {
  const std::string t = txt(s.trimmed());
  if (t.empty()) return Decimal();
  return Decimal::parseDisplay(t);
}
// Text that is not a number counts as zero here. Where bad input has to be refused with a message,
// numero is called directly and its empty answer tested.
Decimal valor(const QString& s) { return numero(s).value_or(Decimal()); }
QString mascara(Decimal d) { return str(d.display(2)); }

// The order is shared with the grid's header labels and with the `col` arrays in tomaProduto and
// carrega, which fill rows by position. A new column has to be added in the same place in all of
// them, and the fixed count of 12 changed.
enum Coluna { cControle, cProduto, cValor, cQtd, cSubTotal, cDesconto, cTotal, cCFOP, cCST, cICMS, cICMSST, cIPI };

// The record's Controle travels as the item data of the combo; 0 stands for nothing selected,
// which the callers test as "less than 1".
std::int64_t chave(const QComboBox* b) { return b->currentIndex() < 0 ? 0 : b->currentData().toLongLong(); }

// A key that is not among the items also ends with nothing selected, because findData then answers
// -1. That happens to a stored note whose salesperson or supplier has since been made inactive, as
// the combos list active rows.
void escolhe(QComboBox* b, std::int64_t k) { b->setCurrentIndex(k > 0 ? b->findData(QVariant::fromValue<qlonglong>(k)) : -1); }

// Refills a combo and puts the previous selection back by key, so it can be called in the middle
// of an edit. Signals are blocked because clearing and refilling would otherwise report index
// changes that the user did not make. On a database failure the message is shown and the combo
// keeps the rows read so far.
void enche(db::Connection& c, QComboBox* b, const std::string& sql, const char* campo) {
  const std::int64_t atual = chave(b);
  const QSignalBlocker s(b);
  b->clear();
  try {
    for (const auto& l : c.query(sql)) b->addItem(str(l[campo].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar " + std::string(campo), e.what());
  }
  escolhe(b, atual);
}

void pintaCheck(QCheckBox* b) {
  b->setStyleSheet(b->isChecked() ? "background-color: #FFFFE1;" : "");  // clInfoBk / clBtnFace
}

}  // namespace

// One function object shared by the whole program, returned by reference: assigning to it changes
// where the printed forms of every instance of this screen go. The default opens the preview
// dialog.
std::function<void(report::Document)>& TF_Complementar::Previa() {
  static std::function<void(report::Document)> f = [](report::Document d) { report::preview(std::move(d)); };
  return f;
}

// Builds the screen on top of the shared record frame: extra buttons, menus, header, item entry,
// then the connections and the settings. The controls must exist before the connections at the
// end, and limpaEdicao comes last because it resets all the fields created above it.
TF_Complementar::TF_Complementar(db::Connection& conn, QWidget* parent)
    : CadastroRegistro(conn, "Lancamento de Nota Complementar",
                       {"Todos Pesquisáveis", "Destinatario", "CNPJ", "Numero", "Numero Fiscal", "Tipo", "Observação",
                        "Natureza da Operação"},
                       parent) {
  setObjectName("F_Complementar");
  agora = [] { return rtl::DateTime::now(); };
  BotaoImprimir->setText("Im&primir A4");
  // The note's NF-e, beside the print.
  BotaoNFe = new QPushButton("Emitir &NF-e", BotaoImprimir->parentWidget());
  BotaoNFe->setObjectName("BotaoNFe");
  BotaoNFe->setAutoDefault(false);
  if (auto* barra = qobject_cast<QHBoxLayout*>(BotaoImprimir->parentWidget()->layout()))
    barra->insertWidget(barra->indexOf(BotaoImprimir) + 1, BotaoNFe);
  connect(BotaoNFe, &QPushButton::clicked, this, [this] { emiteNFe(); });
  pastaPrograma = os::programFolder();
  if (auto* barra = qobject_cast<QHBoxLayout*>(BotaoImprimir->parentWidget()->layout())) {
    BotaoImpCupom = new QPushButton("&Cup. N. Fisc.", BotaoImprimir->parentWidget());
    BotaoImpCupom->setObjectName("BotaoImpCupom");
    BotaoImpMC = new QPushButton("Imp. 1/2 con", BotaoImprimir->parentWidget());
    BotaoImpMC->setObjectName("BotaoImpMC");
    // Both buttons are inserted directly after BotaoNFe, so the later one pushes the earlier to
    // the right. BotaoEmail is inserted at the same place afterwards, and the bar reads NF-e,
    // E-mail, Cup. N. Fisc., Imp. 1/2 con.
    for (auto* b : {BotaoImpMC, BotaoImpCupom}) {
      b->setAutoDefault(false);
      barra->insertWidget(barra->indexOf(BotaoNFe) + 1, b);
    }
  }
  connect(BotaoImpMC, &QPushButton::clicked, this, [this] { imprimeFormulario(true); });
  BotaoEmail = new QPushButton("E-&mail", BotaoImprimir->parentWidget());
  BotaoEmail->setObjectName("BotaoEmail");
  BotaoEmail->setAutoDefault(false);
  if (auto* barra = qobject_cast<QHBoxLayout*>(BotaoImprimir->parentWidget()->layout()))
    barra->insertWidget(barra->indexOf(BotaoNFe) + 1, BotaoEmail);
  connect(BotaoEmail, &QPushButton::clicked, this, [this] {
    try {
      const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
      if (!r.empty()) enviaEmail(r[0]["Numero"].asString());
    } catch (const std::exception& e) {
      ui::showError("preparar o e-mail da nota complementar", e.what());
    }
  });
  connect(BotaoImpCupom, &QPushButton::clicked, this, [this] { imprimeCupom(); });
  // The frame's settlement controls and status groups are not a note's.
  for (auto* b : {BotaoQuitar, BotaoQuitarTudo, BotaoAlteraPrevisao, BotaoAlteraPrevisaoTudo}) b->hide();
  for (auto* n : {"RGStatus", "RGData"})
    if (auto* g = findChild<QGroupBox*>(n)) g->hide();
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxQuitacao), static_cast<QWidget*>(Label21),
                     static_cast<QWidget*>(EditDataQuitacao)})
    w->hide();
  auto* tipos = new QGroupBox(PanelFiltroRapido);
  tipos->setObjectName("RGTipo");
  tipos->setToolTip("T = Todos  E = Entrada  S = Saida");
  auto* lt = new QHBoxLayout(tipos);
  RGTipoT = new QRadioButton("T", tipos);
  RGTipoE = new QRadioButton("E", tipos);
  RGTipoS = new QRadioButton("S", tipos);
  for (auto* b : {RGTipoT, RGTipoE, RGTipoS}) {
    lt->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this] { voltaLista(true); });
  }
  RGTipoT->setChecked(true);
  if (auto* f = qobject_cast<QHBoxLayout*>(PanelFiltroRapido->layout())) f->insertWidget(f->indexOf(ComboBoxPeriodo) - 1, tipos);
  ComboBoxPeriodo->setCurrentIndex(0);
  EditDia->show();
  // Reacts to the user's choice of the second entry only, proposing the last 30 days up to today
  // before the list is read again. `activated` is not emitted by setCurrentIndex, so code that
  // changes the period has to show, hide and query by itself, as localiza does.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this](int i) {
    if (i != 1) return;
    DataInicial->setDate(ParaQDate(hoje().addDays(-30)));
    DataFinal->setDate(ParaQDate(hoje()));
    voltaLista(true);
  });

  // Menus.
  auto cadastro = [this](const char* nome, const char* texto, const char* tela, std::function<void()> depois) {
    // The right is asked for each time the entry is triggered. `depois` reloads the combos so that
    // a record just created can be picked, and it runs only while the edit page is open for
    // inserting or altering. For the carriers' screen it runs even when the right was refused.
    auto* a = Cadastros->addAction(texto);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, [this, tela, depois] {
      const bool ok = VerificaPermissao(conn_, "Botao Visualizar", tela);
      if (ok)
        if (auto* d = qobject_cast<QDialog*>(ui::createScreen(tela, this))) acesso::ExecutaTela(d);
      if ((ok || std::string(tela) == "TF_Transp") && depois && PageControl->currentWidget() == PaginaEdits &&
          (Estado() == "Inserindo" || Estado() == "Alterando"))
        depois();
    });
  };
  cadastro("Produto1", "Produto", "TF_Prod", nullptr);
  cadastro("Vendedor1", "Vendedor", "TF_Vend", [this] { abreQrys(); });
  cadastro("Fornecedor1", "Fornecedor", "TF_Forn", [this] { abreQrys(); });
  cadastro("Transportadora1", "Transportadora", "TF_Transp", [this] { abreQrys(); });
  cadastro("NaturezadaOperacao1", "Natureza da Operação", "TF_NaturezaOperacao", [this] { abreQrys(); });
  auto registroMenu = [this](QMenu*& m, const char* nome, const char* titulo, const char* item, const char* tela) {
    // The menu is inserted before "Outros", so successive calls appear in the order they are made.
    m = new QMenu(titulo, MainMenu1);
    m->setObjectName(nome);
    MainMenu1->insertMenu(Outros->menuAction(), m);
    connect(m->addAction(item), &QAction::triggered, this, [this, tela] {
      if (!VerificaPermissao(conn_, "Botao Visualizar", tela)) return;
      if (auto* d = qobject_cast<QDialog*>(ui::createScreen(tela, this))) acesso::ExecutaTela(d);
    });
  };
  NFEletronica = new QMenu("NF-Eletronica", MainMenu1);
  NFEletronica->setObjectName("NFEletronica");
  MainMenu1->insertMenu(Outros->menuAction(), NFEletronica);
  auto* exportar = NFEletronica->addMenu("Exportar NF-e");
  ExportarNFe = exportar->menuAction();
  FormatoXML1 = exportar->addAction("Formato XML");
  FormatoXML1->setObjectName("FormatoXML1");
  FormatoPDF1 = exportar->addAction("Formato PDF");
  FormatoPDF1->setObjectName("FormatoPDF1");
  ImportarNFe1 = NFEletronica->addAction("Importar NF-e");
  ImportarNFe1->setObjectName("ImportarNFe1");
  CancelarNFe1 = NFEletronica->addAction("Cancelar NF-e");
  CancelarNFe1->setObjectName("CancelarNFe1");
  // Kept as a replaceable function that answers nothing when the user cancels. The filter comes
  // with '|' between its parts and Qt wants ";;": "Arquivos *.xml|*.xml" becomes "Arquivos
  // *.xml;;*.xml", which Qt offers as two filters.
  abreArquivo = [this](const std::string& titulo, const std::string& filtro) -> std::optional<std::string> {
    const QString f = QFileDialog::getOpenFileName(this, str(titulo), QString(), str(filtro).replace('|', ";;"));
    if (f.isEmpty()) return std::nullopt;
    return txt(f);
  };
  connect(ImportarNFe1, &QAction::triggered, this, [this] { importaNFe(); });
  escolheArquivo = [this](const std::string& titulo, const std::string& filtro, const std::string& sugestao)
      -> std::optional<std::string> {
    const QString f = QFileDialog::getSaveFileName(this, str(titulo), str(sugestao), str(filtro).replace('|', ";;"));
    if (f.isEmpty()) return std::nullopt;
    return txt(f);
  };
  // One handler serves both formats. The copy `pdf = pdf` is needed because a structured binding
  // cannot be captured by name before C++20.
  for (auto [a, pdf] : {std::pair{FormatoXML1, false}, std::pair{FormatoPDF1, true}})
    connect(a, &QAction::triggered, this, [this, pdf = pdf] {
      if (!VerificaPermissao(conn_, "Botao Imprimir", "TF_Complementar")) return;
      try {
        const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
        if (!r.empty()) ExportaNFeCompl(conn_, r[0]["Numero"].asString(), pdf, escolheArquivo);
      } catch (const std::exception& e) {
        ui::showError("exportar a NF-e Complementar", e.what());
      }
    });
  connect(CancelarNFe1, &QAction::triggered, this, [this] { cancelaNFe(); });
  registroMenu(Creditos, "Creditos", "Creditos", "&Lançamento de Creditos a Receber", "TF_CreditoR");
  registroMenu(Garantia, "Garantia", "Garantia", "Lançamento de Garantia a Receber", "TF_GarantiaR");
  registroMenu(Vale, "Vale", "Vale", "Lançamento de Vale", "TF_ValeR");
  Filial = new QMenu("Filial", MainMenu1);
  Filial->setObjectName("Filial");
  MainMenu1->insertMenu(Outros->menuAction(), Filial);
  RealizarEnvioParaFilial = Filial->addAction("Realizar Envio para Filial");
  RealizarEnvioParaFilial->setObjectName("RealizarEnvioParaFilial");
  RealizarAceite = Filial->addAction("Realizar Aceite");
  RealizarAceite->setObjectName("RealizarAceite");
  connect(RealizarEnvioParaFilial, &QAction::triggered, this, [this] { enviaFilial(); });
  connect(RealizarAceite, &QAction::triggered, this, [this] { aceite(); });
  CopiarDescricao = Outros->addAction("Copiar descrição");
  CopiarDescricao->setObjectName("CopiarDescricao");
  connect(CopiarDescricao, &QAction::triggered, this, [this] { copiaDescricao(); });
  Imprimirrelatorio1 = Outros->addAction("Imprimir relatorio");
  Imprimirrelatorio1->setObjectName("Imprimirrelatorio1");
  connect(Imprimirrelatorio1, &QAction::triggered, this, [this] { imprimeRelatorio(); });

  // Header.
  auto combo = [this](const char* nome) {
    auto* b = new QComboBox(PanelPrincipal);
    b->setObjectName(nome);
    return b;
  };
  DBNaturezaOperacao = combo("DBNaturezaOperacao");
  CBTipo = combo("CBTipo");
  CBTipo->addItems({"SAIDA", "ENTRADA"});
  CheckBoxMovEstoque = new QCheckBox("Realiza movimento na qtd do estoque", PanelPrincipal);
  CheckBoxMovEstoque->setObjectName("CheckBoxMovEstoque");
  CheckBoxGeraCredito = new QCheckBox("Gera credito a receber do fornecedor", PanelPrincipal);
  CheckBoxGeraCredito->setObjectName("CheckBoxGeraCredito");
  // These two boxes only display what the nature of operation decides: mouse and keyboard cannot
  // reach them, and the code ticks them in naturezaEscolhida, tipoEscolhido and carrega.
  for (auto* b : {CheckBoxMovEstoque, CheckBoxGeraCredito}) {
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
  }
  EditDocFiscal = combo("EditDocFiscal");
  EditDocFiscal->addItems({"NC", "NF", "NF-E", "NFC-E", "CF", "CF-E", "NFS", "NFS-E"});
  EditNumFiscal = acesso::EditLimitado(PanelPrincipal, "EditNumFiscal", 9, "[0-9]*");
  DbDestinatario = combo("DbDestinatario");
  EditDoc = combo("EditDoc");
  EditDoc->addItem(kDocumento);
  EditDoc->setEnabled(false);
  EditNumero = acesso::EditLimitado(PanelPrincipal, "EditNumero", 9, "[0-9]*");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  DbVendedor = combo("DbVendedor");
  EditFrete = combo("EditFrete");
  // The first character of the text is the code that is stored: notaDaTela cuts it out and carrega
  // maps it back to an index. Index 3, "9-Não", is also tested by number as "no freight" in
  // freteEscolhido and carrega, so neither the texts nor their order can change freely.
  EditFrete->addItems({"0-Emit", "1-Dest", "2-Outro", "9-Não"});
  DBTransportadora = combo("DBTransportadora");
  DBTransportadora->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* desmarca = new QAction("Desmarca Conta", DBTransportadora);
  DBTransportadora->addAction(desmarca);
  connect(desmarca, &QAction::triggered, this, [this] { DBTransportadora->setCurrentIndex(-1); });
  EditVolume = acesso::EditLimitado(PanelPrincipal, "EditVolume", 7);
  EditQtdFrete = acesso::EditLimitado(PanelPrincipal, "EditQtdFrete", 7, "[0-9]*");
  EditValorST = acesso::EditLimitado(PanelPrincipal, "EditValorST", 12, "[0-9.,]*");
  EditValorFrete = acesso::EditLimitado(PanelPrincipal, "EditValorFrete", 12, "[0-9.,]*");
  EditValorSeguro = acesso::EditLimitado(PanelPrincipal, "EditValorSeguro", 12, "[0-9.,]*");
  // This filter lets the letter P through, unlike the other amounts: a trailing P turns the typed
  // number into a percentage.
  EditValorDesconto = acesso::EditLimitado(PanelPrincipal, "EditValorDesconto", 12, "[0-9.,Pp]*");
  EditOutrasDesp = acesso::EditLimitado(PanelPrincipal, "EditOutrasDesp", 12, "[0-9.,]*");
  EditValorIPI = acesso::EditLimitado(PanelPrincipal, "EditValorIPI", 12, "[0-9.,]*");
  LabelTotalNota = new QLabel(PanelPrincipal);
  LabelTotalNota->setObjectName("LabelTotalNota");
  LabelEstAtual = new QLabel(PanelPrincipal);
  LabelEstAtual->setObjectName("LabelEstAtual");
  LabelDataUltCompra = new QLabel(PanelPrincipal);
  LabelDataUltCompra->setObjectName("LabelDataUltCompra");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  MemoIC->setMaximumHeight(60);
  MemoIC->installEventFilter(this);

  auto* g = new QGridLayout;
  int lin = 0, col = 0;
  // Places a label at the current grid row and its control in the row below, then moves on by the
  // columns used. That is why `lin` advances by 2 between the groups and `col` goes back to 0.
  auto campo = [&](const char* rotulo, QWidget* w, int largura = 1) {
    auto* l = new QLabel(rotulo, PanelPrincipal);
    l->setObjectName(QString("Label") + w->objectName());
    g->addWidget(l, lin, col, 1, largura);
    g->addWidget(w, lin + 1, col, 1, largura);
    col += largura;
  };
  campo("Natureza da Operação", DBNaturezaOperacao, 2);
  campo("Tipo", CBTipo);
  campo("Doc. Fiscal", EditDocFiscal);
  campo("Núm. Fiscal", EditNumFiscal);
  campo("Doc.", EditDoc);
  campo("Numero", EditNumero);
  campo("Data", EditData);
  lin += 2;
  col = 0;
  campo("Destinatario - Cadastro de Fornecedor", DbDestinatario, 3);
  campo("Vendedor", DbVendedor, 2);
  campo("Frete", EditFrete);
  campo("Transportadora", DBTransportadora, 2);
  lin += 2;
  col = 0;
  campo("Volume", EditVolume);
  campo("Qtd. Vol.", EditQtdFrete);
  campo("Valor ST", EditValorST);
  campo("Valor Frete", EditValorFrete);
  campo("Seguro", EditValorSeguro);
  campo("Desconto", EditValorDesconto);
  campo("Out Desp", EditOutrasDesp);
  campo("Valor IPI", EditValorIPI);
  lin += 2;
  g->addWidget(CheckBoxMovEstoque, lin, 0, 1, 3);
  g->addWidget(CheckBoxGeraCredito, lin, 3, 1, 3);
  g->addWidget(new QLabel("Total da Nota:", PanelPrincipal), lin, 6);
  g->addWidget(LabelTotalNota, lin, 7);

  // Item entry.
  PanelItems = new QFrame(PanelPrincipal);
  PanelItems->setObjectName("PanelItems");
  auto* grupo = new QGroupBox("Lancamento de Item nesta Nota Complementar", PanelItems);
  auto* gi = new QGridLayout(grupo);
  int ci = 0;
  // Creates an item field under its label in the next column and hands the label back, which
  // LabelCST needs because its text changes with the company's tax regime.
  auto itemCampo = [&](const char* rotulo, QLineEdit*& e, const char* nome, int max, const char* filtro) {
    e = acesso::EditLimitado(grupo, nome, max, filtro);
    auto* l = new QLabel(rotulo, grupo);
    gi->addWidget(l, 0, ci);
    gi->addWidget(e, 1, ci++);
    return l;
  };
  itemCampo("Cód. do Produto (F2)", EditCodigo, "EditCodigo", 13, nullptr);
  itemCampo("Quantidade", EditQtd, "EditQtd", 5, "[0-9,]*");
  itemCampo("Valor", EditCusto, "EditCusto", 12, "[0-9.,]*");
  itemCampo("Desc(%)", EditDescP, "EditDescP", 12, "[0-9.,]*");
  itemCampo("Desconto", EditDescV, "EditDescV", 7, "[0-9.,]*");
  itemCampo("CFOP", EditCFOP, "EditCFOP", 4, "[0-9]*");
  LabelCST = itemCampo("CSOSN", EditCST, "EditCST", 3, "[0-9]*");
  LabelCST->setObjectName("LabelCST");
  itemCampo("ICMS", EditICMS, "EditICMS", 5, "[0-9,]*");
  itemCampo("ICMS ST", EditICMSST, "EditICMSST", 5, "[0-9,]*");
  itemCampo("IPI (%)", EditIPI, "EditIPI", 5, "[0-9,]*");
  BotaoGravaItem = new QPushButton("&Grava Item", grupo);
  BotaoGravaItem->setObjectName("BotaoGravaItem");
  BotaoGravaItem->setAutoDefault(false);
  gi->addWidget(BotaoGravaItem, 1, ci);
  gi->addWidget(new QLabel("Estoque Atual:", grupo), 2, 0);
  gi->addWidget(LabelEstAtual, 2, 1);
  gi->addWidget(new QLabel("Ultima Compra:", grupo), 2, 2);
  gi->addWidget(LabelDataUltCompra, 2, 3);
  ListViewItems = new QTableWidget(PanelItems);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewItems->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewItems->verticalHeader()->hide();
  ListViewItems->setColumnCount(12);
  ListViewItems->setHorizontalHeaderLabels({"Controle", "Produto", "Valor", "Quantidade", "SubTotal", "Desconto",
                                            "Total", "CFOP", "CST", "ICMS", "ICMSST", "IPI"});
  ListViewItems->setStyleSheet("QTableWidget { background-color: #FFFFE1; }");
  ListViewItems->installEventFilter(this);
  auto* li = new QVBoxLayout(PanelItems);
  li->setContentsMargins(0, 0, 0, 0);
  li->addWidget(grupo);
  li->addWidget(ListViewItems, 1);

  auto* lay = new QVBoxLayout(PanelPrincipal);
  lay->addLayout(g);
  lay->addWidget(MemoIC);
  lay->addWidget(PanelItems, 1);
  // Ties the date field to its right; abreQrys applies the rights and sets the date field's state
  // again each time the combos are loaded.
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}});
  EditCodigo->installEventFilter(this);
  EditQtd->installEventFilter(this);
  acesso::CoresFoco(this);

  // The combos are connected through `activated`, which answers to the user alone. Loading a note
  // or clearing the page sets indexes without running these handlers, so carrega and Alterar call
  // what they need themselves.
  connect(DBNaturezaOperacao, &QComboBox::activated, this, [this] { naturezaEscolhida(); });
  connect(CBTipo, &QComboBox::activated, this, [this] { tipoEscolhido(); });
  // The fiscal fields are settled first, since a change of recipient may disable and clear them.
  // CFOP and CST of the pending item come next because they depend on the recipient's state, and
  // the duplicate check is last because it may abandon the edit.
  connect(DbDestinatario, &QComboBox::activated, this, [this] {
    trataDocNumFiscal();
    preencheCfopCst();
    saiDoDestinatario();
  });
  connect(EditDocFiscal, &QComboBox::activated, this, [this] {
    EditNumFiscal->setText(str(CompletaNumFiscal(txt(EditDocFiscal->currentText()), txt(EditNumFiscal->text()))));
    fiscalDuplicado();
  });
  // The number is completed before it is compared, so that it has the stored form: for "NF-E", 123
  // becomes 000000123. Without a chosen document the length is unknown and the text stays as
  // typed.
  connect(EditNumFiscal, &QLineEdit::editingFinished, this, [this] {
    if (EditDocFiscal->currentIndex() >= 0)
      EditNumFiscal->setText(str(CompletaNumFiscal(txt(EditDocFiscal->currentText()), txt(EditNumFiscal->text()))));
    fiscalDuplicado();
  });
  connect(EditFrete, &QComboBox::activated, this, [this] { freteEscolhido(); });
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditOutrasDesp, EditValorIPI})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { saiDoDinheiro(e); });
  // Typing "10P" with items whose subtotals add up to 200,00 replaces the text by 20,00. Moving
  // the focus on makes the field emit editingFinished, and saiDoDesconto then spreads the amount
  // over the items.
  connect(EditValorDesconto, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!t.endsWith('P') && !t.endsWith('p')) return;
    Decimal soma;
    for (int i = 0; i < ListViewItems->rowCount(); ++i) soma += itemDaLinha(i).subtotal();
    EditValorDesconto->setText(mascara(DescontoDoPercentual(soma, Decimal::fromInt(1), valor(t.chopped(1)))));
    EditOutrasDesp->setFocus();
  });
  connect(EditValorDesconto, &QLineEdit::editingFinished, this, [this] { saiDoDesconto(); });
  // An empty code is let through so that the user can leave the field without adding an item.
  connect(EditCodigo, &QLineEdit::editingFinished, this, [this] {
    if (!EditCodigo->text().trimmed().isEmpty()) tomaProduto(txt(EditCodigo->text().trimmed()));
  });
  for (auto* e : {EditQtd, EditCusto}) connect(e, &QLineEdit::editingFinished, this, [this] { calculaItem(); });
  for (auto* e : {EditICMS, EditICMSST, EditIPI})
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      if (e->text().isEmpty()) e->setText("0");
      calculaItem();
    });
  // The percentage is turned into an amount while an item is pending: 2 units at 50,00 and 10
  // percent give 10,00. A zero percentage leaves the amount field as it is.
  connect(EditDescP, &QLineEdit::editingFinished, this, [this] {
    if (EditDescP->text().isEmpty()) EditDescP->setText("0");
    if (incompleto == 1 && valor(EditDescP->text()).isPositive())
      EditDescV->setText(mascara(DescontoDoPercentual(valor(EditCusto->text()), valor(EditQtd->text()), valor(EditDescP->text()))));
    calculaItem();
  });
  // The way back from amount to percentage: 10,00 on 2 units at 50,00 shows 10,00 percent. The
  // grid keeps only the amount, so this field is what counts in calculaItem.
  connect(EditDescV, &QLineEdit::editingFinished, this, [this] {
    if (EditDescV->text().isEmpty()) EditDescV->setText("0");
    if (incompleto == 1 && valor(EditDescV->text()).isPositive()) {
      EditDescP->setText(mascara(PercentualDoDesconto(valor(EditCusto->text()), valor(EditQtd->text()), valor(EditDescV->text()))));
      EditDescV->setText(mascara(valor(EditDescV->text())));
    }
    calculaItem();
  });
  connect(BotaoGravaItem, &QPushButton::clicked, this, [this] { gravaItem(); });
  connect(ListViewItems, &QTableWidget::cellDoubleClicked, this, [] {
    ui::showMessage("Alterar ou excluir item\r\rAlterar item - Tecle F2 e chame o mesmo item ja lancado que deseja "
                    "alterar.\r\rExcluir item - Clique 1 vez para selecionar o item desejado e depois tecle DELETE.\r",
                    ui::Icon::Information);
  });
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { linhaEscolhida(); });

  // These settings are read once for the life of the screen; a change shows after it is reopened.
  // A regime that starts with "03" labels the tax field CST, any other CSOSN, and gravaItem reads
  // that label to know how many digits to demand.
  try {
    altDataUltCompra_ = lib::RetornaConfiguracao(conn_, "ComplementarEntradaNatOperacaoAltDataUltCompra");
    altDataUltVenda_ = lib::RetornaConfiguracao(conn_, "ComplementarSaidaNatOperacaoAltDataUltVenda");
    gerenciaNumeracao_ = lib::RetornaConfiguracao(conn_, "SistemaGerenciaSequenciaNumeracao") == "SIM";
    const auto r = conn_.query("SELECT RegimeTributario FROM tempresa ORDER BY Controle LIMIT 1");
    LabelCST->setText(!r.empty() && r[0]["RegimeTributario"].asString().substr(0, 2) == "03" ? "CST" : "CSOSN");
  } catch (const std::exception& e) {
    ui::showError("consultar configurações da nota complementar", e.what());
  }
  limpaEdicao();
}

creditos::DefinicaoLista TF_Complementar::definicao() const {
  creditos::DefinicaoLista d;
  d.tabela = "tcompl";
  // Left joins keep a note in the list when its supplier, nature or salesperson no longer exists.
  // lista appends its conditions to this text, so it must end without a WHERE of its own.
  d.selecao =
      "SELECT tcompl.Controle, tcompl.Tipo, tforn.Nome, tnaturezaoperacao.NaturezaOperacao AS Natureza, "
      "tcompl.Documento, tcompl.Numero, tcompl.Total, tcompl.Data, tcompl.DocFiscal, tcompl.NumFiscal, tvend.Nome AS "
      "Vendedor, tcompl.MovEstoque, tcompl.GeraCredito, tcompl.GeraGarantia, tcompl.GeraVale, tcompl.Compartilhada, "
      "tcompl.Obs FROM tcompl LEFT JOIN tforn ON tforn.Controle = tcompl.Destinatario LEFT JOIN tnaturezaoperacao ON "
      "tnaturezaoperacao.Controle = tcompl.NaturezaOperacao LEFT JOIN tvend ON tvend.Controle = tcompl.Vendedor";
  d.colunasBusca = {"tforn.Nome", "tforn.CpfCnpj", "tcompl.Numero", "tcompl.NumFiscal", "tcompl.Tipo", "tcompl.Obs",
                    "tnaturezaoperacao.NaturezaOperacao"};
  return d;
}

std::vector<CadastroRegistro::ColunaGrade> TF_Complementar::colunasGrade() const {
  // Consulta addresses two of these columns by position: 0, the key, which it hides, and 6,
  // "Total", which it reformats. Inserting a column before "Total" means changing that number too.
  return {{"Controle", "Controle"},
          {"Tipo", "Tipo"},
          {"Destinatario - Cadastro de Fornecedor", "Nome"},
          {"Natureza da Operação", "Natureza"},
          {"Doc.", "Documento"},
          {"Numero", "Numero"},
          {"Total", "Total", true},
          {"Data", "Data"},
          {"Doc. Fiscal", "DocFiscal"},
          {"Num. Fiscal", "NumFiscal"},
          {"Vendedor", "Vendedor"},
          {"Mov. Estoque", "MovEstoque"},
          {"Gera Credito", "GeraCredito"},
          {"Gera Garantia", "GeraGarantia"},
          {"Gera Vale", "GeraVale"}};
}

// Builds the query behind both the grid and the printed report, so the two follow the same
// filters. Values go in as parameters; the text joined to the SQL comes from fixed strings.
db::Result TF_Complementar::lista() {
  std::string sql = definicao().selecao + " WHERE 1 = 1";
  db::Params p;
  const int periodo = ComboBoxPeriodo->currentIndex();
  if (periodo == 0) {
    const rtl::Date h = hoje();
    int dia = EditDia->text().toInt();
    // A day that does not exist in the current month falls back to 1: 31 typed in April lists from
    // April 1st. This period has no upper limit, so notes dated after today are included.
    if (dia < 1 || dia > rtl::Date::daysInMonth(h.year, h.month)) dia = 1;
    sql += " AND tcompl.Data >= :pIni";
    p.set("pIni", rtl::Date{h.year, h.month, dia});
  } else if (periodo == 1) {
    // Both ends are included. With any other period index no date condition is added, which
    // localiza relies on to find old notes.
    sql += " AND tcompl.Data BETWEEN :pIni AND :pFim";
    p.set("pIni", DeQDate(DataInicial->date())).set("pFim", DeQDate(DataFinal->date()));
  }
  if (RGTipoE->isChecked()) sql += " AND tcompl.Tipo = 'ENTRADA'";
  if (RGTipoS->isChecked()) sql += " AND tcompl.Tipo = 'SAIDA'";
  const std::string texto = txt(EditCriterioRapido->text());
  if (!texto.empty()) {
    p.set("pT", lib::PadraoContem(texto));
    // Indexed by the position in ComboBoxCampos, whose entries are given in the constructor: 0
    // searches all the fields, 1 the recipient's name and trade name, and so on. The two lists
    // must keep the same order.
    static const std::vector<std::vector<std::string>> colunas = {
        {"tforn.Nome", "tforn.NomeFantasia", "tforn.CpfCnpj", "tcompl.Numero", "tcompl.NumFiscal", "tcompl.Tipo",
         "tcompl.Obs", "tnaturezaoperacao.NaturezaOperacao"},
        {"tforn.Nome", "tforn.NomeFantasia"},
        {"tforn.CpfCnpj"},
        {"tcompl.Numero"},
        {"tcompl.NumFiscal"},
        {"tcompl.Tipo"},
        {"tcompl.Obs"},
        {"tnaturezaoperacao.NaturezaOperacao"}};
    // A combo without a selection reports -1 and is treated as "all fields".
    const int campo = std::max(0, ComboBoxCampos->currentIndex());
    std::string ou;
    for (const auto& c : colunas[static_cast<std::size_t>(campo)]) ou += (ou.empty() ? "" : " OR ") + c + " LIKE :pT";
    sql += " AND (" + ou + ")";
  }
  sql += " ORDER BY tcompl.Data DESC, tcompl.Numero DESC";
  return conn_.query(sql, p);
}

// Fills the grid from lista and colours the rows. Row i of the grid is row i of the result, which
// the colouring below depends on, so the grid must not be sorted in between.
void TF_Complementar::Consulta() {
  const auto r = lista();
  const auto colunas = colunasGrade();
  std::vector<std::string> titulos, campos;
  for (const auto& c : colunas) {
    titulos.push_back(c.titulo);
    campos.push_back(c.campo);
  }
  preencheGrade(r, titulos, campos, 2);
  DBGrid1->setColumnHidden(0, true);
  const bool salmao = lib::RetornaConfiguracao(conn_, "PintaComplementarNFeSemXmlArmazenado") == "SIM";
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    const auto& l = r[i];
    DBGrid1->item(i, 6)->setText(mascara(l["Total"].asDecimal()));
    const std::string comp = l["Compartilhada"].asString();
    // The first case that fits wins. An incoming NF-E without a number is salmon even if its note
    // also generates credit, and a note with credit or warranty is green whatever its sharing
    // state. Rows that fit none keep the normal background.
    std::optional<QColor> cor;
    if (salmao && l["Tipo"].asString() == "ENTRADA" && l["DocFiscal"].asString() == "NF-E" &&
        l["NumFiscal"].asString().empty())
      cor = QColor(0xFF, 0xA0, 0x7A);  // 8036607, salmon
    else if (l["GeraCredito"].asString() == "S" || l["GeraGarantia"].asString() == "S")
      cor = QColor(0xC0, 0xDC, 0xC0);
    else if (comp == "E" || comp == "A")
      cor = QApplication::palette().color(QPalette::Highlight);
    else if (comp == "AE" || comp == "AA")
      cor = QColor(0xFF, 0xFF, 0x99);
    else if (comp == "AF")
      cor = QColor(0xFF, 0xFF, 0xCC);
    if (cor)
      for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(*cor);
  }
  // The buttons depend on the selected note, and a refill may leave another note selected.
  linhaEscolhida();
}

// The settlement buttons are hidden again after the base class has set its own state, because they
// have no meaning for a note. The extra print buttons simply follow the visibility of
// BotaoImprimir.
void TF_Complementar::trataBotoesProprios() {
  CadastroRegistro::trataBotoesProprios();
  for (auto* b : {BotaoQuitar, BotaoQuitarTudo, BotaoAlteraPrevisao, BotaoAlteraPrevisaoTudo}) b->hide();
  const bool lista = (Estado() == "Navegando" && DBGrid1->rowCount() > 0) || Estado() == "Visualizando";
  for (auto* m : {Creditos, Garantia, Vale}) m->setEnabled(lista);
  for (auto* b : {BotaoNFe, BotaoImpCupom, BotaoImpMC, BotaoEmail}) b->setVisible(BotaoImprimir->isVisible());
  if (!lista) {
    Filial->setEnabled(false);
  } else {
    linhaEscolhida();
  }
}

// Brings the menus and buttons in line with the selected note. Its sharing state and NF-e are read
// from the database, not from the grid, so a change made since the last query counts. A failed
// read is silent and is taken as "not shared" or "not issued", since this runs at each change of
// row.
void TF_Complementar::linhaEscolhida() {
  const int i = DBGrid1->currentRow();
  std::string comp;
  if (i >= 0 && DBGrid1->rowCount() > 0) {
    try {
      const auto r = conn_.query("SELECT Compartilhada FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
      if (!r.empty()) comp = r[0]["Compartilhada"].asString();
    } catch (const std::exception&) {
    }
  }
  bool emitida = false;
  if (i >= 0 && DBGrid1->rowCount() > 0) {
    try {
      // A note counts as issued when it is marked NF-E and a fiscal file of it has a number above
      // zero. The cast lets the padded text count by value: '000000012' is 12 and passes, while a
      // blank or zero number does not.
      emitida = !conn_.query("SELECT 1 FROM tcompl JOIN tarquivofiscal ON tarquivofiscal.DocOrigem = 'CPT' AND "
                             "tarquivofiscal.NumOrigem = tcompl.Numero AND tarquivofiscal.DocFiscal = 'NF-E' AND "
                             "CAST(tarquivofiscal.NumFiscal AS UNSIGNED) > 0 WHERE tcompl.Controle = :pC AND "
                             "tcompl.DocFiscal = 'NF-E' LIMIT 1",
                             {{"pC", selecionado()}})
                     .empty();
    } catch (const std::exception&) {
    }
  }
  BotaoNFe->setText(emitida ? "Imprimir &Danfe" : "Emitir &NF-e");
  const bool listaNFe = (Estado() == "Navegando" && DBGrid1->rowCount() > 0) || Estado() == "Visualizando";
  NFEletronica->setEnabled(listaNFe);
  ExportarNFe->setEnabled(emitida);
  // Importing is for a note without an issued NF-e; exporting and cancelling need one. The three
  // are therefore never enabled together.
  ImportarNFe1->setEnabled(!emitida);
  CancelarNFe1->setEnabled(emitida);
  if (Estado() == "Navegando" && DBGrid1->rowCount() > 0) {
    // A note with an issued NF-e is neither altered nor deleted.
    BotaoAlterar->setEnabled(!emitida);
    BotaoExcluir->setEnabled(!emitida);
  }
  // "AA" waits for acceptance here, "AE" and "AF" wait to be sent. In any other state the branch
  // menu stays disabled.
  const bool aa = comp == "AA", envio = comp == "AE" || comp == "AF";
  const bool lista = (Estado() == "Navegando" && DBGrid1->rowCount() > 0) || Estado() == "Visualizando";
  Filial->setEnabled(lista && (aa || envio));
  RealizarAceite->setEnabled(aa);
  RealizarEnvioParaFilial->setEnabled(envio);
}

// Loads the combos and applies the rights that depend on the user. It may be called again during
// an edit, as enche keeps the selections, except for the salesperson of a new note, which is
// cleared and, if so configured, set again from the logged user.
void TF_Complementar::abreQrys() {
  enche(conn_, DBNaturezaOperacao,
        "SELECT Controle, NaturezaOperacao FROM tnaturezaoperacao WHERE Padrao IS NULL AND Ativo IS NULL ORDER BY "
        "NaturezaOperacao",
        "NaturezaOperacao");
  enche(conn_, DbDestinatario, "SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL ORDER BY Nome, Controle", "Nome");
  enche(conn_, DbVendedor, "SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL ORDER BY Nome", "Nome");
  enche(conn_, DBTransportadora, "SELECT Controle, Nome FROM ttransp WHERE Ativo IS NULL ORDER BY Nome", "Nome");
  aplicaDireitos();
  EditData->setEnabled(VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Data", "TF_Complementar"));
  DbVendedor->setEnabled(true);
  if (Estado() == "Inserindo") DbVendedor->setCurrentIndex(-1);
  // With this setting the salesperson follows the login and cannot be changed. When altering, the
  // note's own salesperson stays selected and the field is only locked. A user with no salesperson
  // record keeps a free choice.
  if (lib::RetornaConfiguracao(conn_, "DefiniVendedorAuto") == "SIM") {
    const auto v = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU LIMIT 1", {{"pU", UsuarioLogado}});
    if (!v.empty()) {
      if (Estado() == "Inserindo") escolhe(DbVendedor, v[0]["Controle"].asInt());
      DbVendedor->setEnabled(false);
    }
  }
}

// Puts the edit page back to an empty note, including the state that is not visible: the original
// numbers used by the duplicate check and the save, and the pending item. Whoever loads a note
// must call this first and fill in afterwards, as carrega does.
void TF_Complementar::limpaEdicao() {
  setWindowTitle("Lancamento de Nota Complementar");
  for (auto* b : {DBNaturezaOperacao, CBTipo, EditDocFiscal, DbDestinatario, DbVendedor, DBTransportadora})
    b->setCurrentIndex(-1);
  EditDoc->setCurrentIndex(0);
  EditNumFiscal->clear();
  EditNumero->clear();
  CheckBoxMovEstoque->setChecked(false);
  CheckBoxGeraCredito->setChecked(false);
  pintaCheck(CheckBoxMovEstoque);
  pintaCheck(CheckBoxGeraCredito);
  EditData->setDate(ParaQDate(hoje()));
  // Index 3 is "9-Não"; without freight the carrier, volume and freight value fields are disabled
  // just below to match.
  EditFrete->setCurrentIndex(3);
  EditVolume->clear();
  EditQtdFrete->clear();
  for (QWidget* w : {static_cast<QWidget*>(DBTransportadora), static_cast<QWidget*>(EditVolume),
                     static_cast<QWidget*>(EditQtdFrete), static_cast<QWidget*>(EditValorFrete)})
    w->setEnabled(false);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI})
    e->setText("0,00");
  MemoIC->setPlainText(kPlaceholderObs);
  LabelTotalNota->clear();
  LabelEstAtual->clear();
  LabelDataUltCompra->clear();
  for (auto* e : {EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, EditCFOP, EditCST, EditICMS, EditICMSST, EditIPI})
    e->clear();
  ListViewItems->setRowCount(0);
  numeroOriginal_.clear();
  docFiscalOriginal_.clear();
  numFiscalOriginal_.clear();
  // With the grid emptied, a row number left from a pending item would point nowhere, so both are
  // reset together.
  incompleto = 0;
  linha = -1;
}

// Nothing is answered both when no nature is chosen and when the read fails; the callers treat the
// two alike and, in gravaItem, ask for the nature to be filled in.
std::optional<Natureza> TF_Complementar::natureza() const {
  const std::int64_t k = chave(DBNaturezaOperacao);
  if (k < 1) return std::nullopt;
  try {
    return LeNatureza(conn_, k);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Carries the rules of the chosen nature over to the page. The type is set before the credit box,
// because credit applies to "SAIDA" alone. A nature of one type fixes the type; "AMBAS" leaves it
// to the user. Outside inserting and altering the fields are left as they are.
void TF_Complementar::naturezaEscolhida() {
  const auto n = natureza();
  if (Estado() == "Inserindo" || Estado() == "Alterando") {
    if (n) {
      if (n->tipo == "ENTRADA" || n->tipo == "SAIDA") {
        CBTipo->setCurrentIndex(CBTipo->findText(str(n->tipo)));
        CBTipo->setEnabled(false);
      } else if (n->tipo == "AMBAS") {
        CBTipo->setEnabled(true);
      }
      CheckBoxMovEstoque->setChecked(n->movEstoque);
      CheckBoxGeraCredito->setChecked(n->geraCredito && CBTipo->currentText() == "SAIDA");
    }
  }
  pintaCheck(CheckBoxMovEstoque);
  pintaCheck(CheckBoxGeraCredito);
  // Runs for the fiscal fields too, which depend on the type that may just have changed.
  tipoEscolhido();
}

// The user may change the type when the nature allows both, so the credit box is worked out again:
// a nature that generates credit ticks it for "SAIDA" and unticks it for "ENTRADA".
void TF_Complementar::tipoEscolhido() {
  if (Estado() == "Inserindo" || Estado() == "Alterando") {
    const auto n = natureza();
    CheckBoxGeraCredito->setChecked(n && CBTipo->currentText() == "SAIDA" && n->geraCredito);
    pintaCheck(CheckBoxGeraCredito);
  }
  trataDocNumFiscal();
}

// The fiscal document and its number are typed only for an incoming note issued by someone else.
// For an outgoing note, or one whose recipient has the company's own CPF/CNPJ, both fields are
// cleared and disabled. Until recipient and type are both chosen nothing changes.
void TF_Complementar::trataDocNumFiscal() {
  const std::int64_t d = chave(DbDestinatario);
  if (d < 1 || CBTipo->currentIndex() < 0) return;
  std::string cnpj;
  try {
    const auto r = conn_.query("SELECT CpfCnpj FROM tforn WHERE Controle = :pC", {{"pC", d}});
    // Compared as digits, so that the punctuation of a stored CNPJ does not make the company look
    // like a third party.
    if (!r.empty()) cnpj = SoDigitos(r[0]["CpfCnpj"].asString());
    const bool liga = CBTipo->currentText() == "ENTRADA" && cnpj != CnpjDaEmpresa(conn_);
    for (QWidget* w : {static_cast<QWidget*>(EditDocFiscal), static_cast<QWidget*>(EditNumFiscal)}) w->setEnabled(liga);
    if (!liga) {
      EditDocFiscal->setCurrentIndex(-1);
      EditNumFiscal->clear();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar destinatario", e.what());
  }
}

// Shows the recipient's note with the highest number in the window title as a reminder, then looks
// for a repeated fiscal document. The title is reset first so that it does not keep the data of
// the previous recipient.
void TF_Complementar::saiDoDestinatario() {
  const std::int64_t d = chave(DbDestinatario);
  setWindowTitle("Lancamento de Nota Complementar");
  if (d > 0) {
    const auto r = conn_.query("SELECT Data, Documento, Numero, Total FROM tcompl WHERE Destinatario = :pD ORDER BY "
                               "Numero DESC LIMIT 1",
                               {{"pD", d}});
    if (!r.empty())
      setWindowTitle(str("Ultimo lancamento encontrado em " + TextoDaGrade(r[0]["Data"].asString()).toStdString() +
                         " Documento: " + r[0]["Documento"].asString() + " Numero: " + r[0]["Numero"].asString() +
                         " Total: " + r[0]["Total"].asDecimal().display(2)));
  }
  fiscalDuplicado();
}

// Answers true when the supplier already has a note with this fiscal document, and in that case
// the edit is already over: the page has been cleared and the list is back. The check works only
// with recipient, document and number filled in and the setting at "NAO".
bool TF_Complementar::fiscalDuplicado() {
  const std::int64_t d = chave(DbDestinatario);
  const std::string doc = EditDocFiscal->currentIndex() < 0 ? "" : txt(EditDocFiscal->currentText());
  const std::string num = txt(EditNumFiscal->text());
  if (d < 1 || doc.empty() || num.empty()) return false;
  if (lib::RetornaConfiguracao(conn_, "PermiteComplementarMesmoForDocNumFiscal") != "NAO") return false;
  // A note being altered would find itself; its own unchanged pair is therefore not a repetition.
  // Changing either part brings the check back.
  if (Estado() == "Alterando" && doc == docFiscalOriginal_ && num == numFiscalOriginal_) return false;
  if (!lib::VerificaSeComplementarJaExiste(conn_, std::to_string(d), doc, num)) return false;
  aviso("Já existe uma nota complementar deste fornecedor com o mesmo documento fiscal e numero fiscal.");
  // The lock has to be released while the note being edited is still known, before the page is
  // cleared and left.
  if (Estado() == "Alterando") liberaBloqueio(EmEdicao(), "liberar nota complementar");
  limpaEdicao();
  {
    // The fiscal number goes into the quick search so that the list can show the existing note.
    // Signals are blocked because voltaLista takes care of the list afterwards.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->setText(str(num));
  }
  voltaLista(false);
  return true;
}

// Without freight the dependent fields are cleared as well as disabled, since notaDaTela reads
// them regardless of their state and a forgotten value would be saved. Setting the freight value
// back to zero changes the total, hence the new calculation.
void TF_Complementar::freteEscolhido() {
  const bool com = EditFrete->currentIndex() >= 0 && EditFrete->currentIndex() != 3;
  for (QWidget* w : {static_cast<QWidget*>(DBTransportadora), static_cast<QWidget*>(EditVolume),
                     static_cast<QWidget*>(EditQtdFrete), static_cast<QWidget*>(EditValorFrete)})
    w->setEnabled(com);
  if (!com) {
    DBTransportadora->setCurrentIndex(-1);
    EditVolume->clear();
    EditQtdFrete->clear();
    EditValorFrete->setText("0,00");
    calculaTotal();
  }
}

// Normalises an amount when its field is left: empty becomes 0,00 and 1234,5 is shown with two
// places. Text that is not a number stays in place after the message and the totals are not
// recalculated. ST and IPI are results of the items, so calculaTotal writes its own sums over what
// was typed in those two fields.
void TF_Complementar::saiDoDinheiro(QLineEdit* e) {
  if (e->text().trimmed().isEmpty()) e->setText("0");
  const auto v = numero(e->text());
  if (!v) {
    erro("'" + txt(e->text()) + "' não é um valor válido.");
    return;
  }
  e->setText(mascara(*v));
  calculaTotal();
}

// Turns the note's discount into discounts of the items, which are what is stored and summed. An
// invalid amount is reported and changes nothing.
void TF_Complementar::saiDoDesconto() {
  if (EditValorDesconto->text().trimmed().isEmpty()) EditValorDesconto->setText("0");
  const auto v = numero(EditValorDesconto->text());
  if (!v) {
    erro("'" + txt(EditValorDesconto->text()) + "' não é um valor válido.");
    return;
  }
  Decimal soma;
  std::vector<ItemCompl> itens;
  for (int i = 0; i < ListViewItems->rowCount(); ++i) {
    itens.push_back(itemDaLinha(i));
    soma += itens.back().desconto;
  }
  // Spreading happens only when the amount differs from the present sum at two places. Leaving the
  // field untouched would otherwise redistribute discounts that were given item by item. Example:
  // subtotals of 300,00 and 100,00 with 20,00 typed become discounts of 15,00 and 5,00, and totals
  // of 285,00 and 95,00.
  if (mascara(*v) != mascara(soma) && !itens.empty()) {
    RateiaDesconto(itens, *v);
    for (int i = 0; i < ListViewItems->rowCount(); ++i) {
      ListViewItems->item(i, cDesconto)->setText(mascara(itens[i].desconto));
      ListViewItems->item(i, cTotal)->setText(mascara(itens[i].total()));
    }
  }
  EditValorDesconto->setText(mascara(*v));
  // Writes the sum of the items' discounts back to the field, so with an empty grid the typed
  // discount returns to 0,00.
  calculaTotal();
}

// The reverse of filling a row. A cell that does not exist reads as empty text and therefore as
// zero, so a row that is still being built can be read. Subtotal and total are not read, because
// ItemCompl computes them from quantity, value and discount.
ItemCompl TF_Complementar::itemDaLinha(int i) const {
  ItemCompl it;
  auto t = [this, i](int c) { return ListViewItems->item(i, c) ? ListViewItems->item(i, c)->text() : QString(); };
  it.produto = t(cControle).toLongLong();
  it.descricao = txt(t(cProduto));
  it.valor = valor(t(cValor));
  it.quantidade = valor(t(cQtd));
  it.desconto = valor(t(cDesconto));
  it.cfop = txt(t(cCFOP));
  it.cst = txt(t(cCST));
  it.aliqICMS = valor(t(cICMS));
  it.aliqICMSST = valor(t(cICMSST));
  it.aliqIPI = valor(t(cIPI));
  return it;
}

// Works out the note's totals from the grid with the same CalculaTotais declared for the whole
// module, then writes them over the header fields. It has to run after each change to the rows or
// to freight, insurance and other expenses; the total shown is not refreshed otherwise.
void TF_Complementar::calculaTotal() {
  std::vector<ItemCompl> itens;
  std::vector<ProdutoImposto> produtos;
  for (int i = 0; i < ListViewItems->rowCount(); ++i) {
    itens.push_back(itemDaLinha(i));
    // A product that cannot be read still adds an entry, with zero percentages, because `produtos`
    // must stay parallel to `itens`.
    ProdutoImposto p;
    try {
      const auto r = conn_.query("SELECT RBC, MVA FROM tproduto WHERE Controle = :pC", {{"pC", itens.back().produto}});
      if (!r.empty()) p = {r[0]["RBC"].asDecimal(), r[0]["MVA"].asDecimal()};
    } catch (const std::exception&) {
    }
    produtos.push_back(p);
  }
  OpcoesImposto o;
  o.ipiSobreSubTotal = lib::RetornaConfiguracao(conn_, "ComplementarUsaSubTotalBaseCalculoIPI") == "SIM";
  o.outrasNaBaseICMS = lib::RetornaConfiguracao(conn_, "ComplementarAddOutrasDespAcessBaseCalculoICMS") == "SIM";
  o.freteNaBaseICMS = lib::RetornaConfiguracao(conn_, "ComplementarAddFreteBaseCalculoICMS") == "SIM";
  const auto t = CalculaTotais(itens, produtos, valor(EditValorFrete->text()), valor(EditValorSeguro->text()),
                               valor(EditOutrasDesp->text()), o);
  // Discount, ST and IPI are outputs at this point. Example: subtotals of 100,00, discount 10,00,
  // ST 5,00 and freight 8,00, with nothing else, show a total of 103,00.
  EditValorDesconto->setText(mascara(t.desconto));
  EditValorST->setText(mascara(t.st));
  EditValorIPI->setText(mascara(t.ipi));
  LabelTotalNota->setText(mascara(t.total));
  LabelEstAtual->clear();
  LabelDataUltCompra->clear();
}

// --- item entry ---------------------------------------------------------------------------

void TF_Complementar::entraNoCodigo() {
  // Going back to the code field with an item still pending gives that item up: its row leaves the
  // grid and the totals are recalculated. This applies to a new row and equally to a recorded item
  // that was called back for a change. After gravaItem nothing is pending and the row stays.
  if (!EditCodigo->text().isEmpty() && ListViewItems->rowCount() > 0 && incompleto == 1 && linha >= 0 &&
      linha < ListViewItems->rowCount()) {
    ListViewItems->removeRow(linha);
    for (auto* e : {EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, EditCFOP, EditCST, EditICMS, EditICMSST, EditIPI})
      e->clear();
    calculaTotal();
  }
  incompleto = 0;
  linha = -1;
}

// Proposes the fiscal codes for the pending item from the nature: `cfop` when the recipient is in
// the company's state, `cfop1` otherwise. A recipient without a registered state is compared as
// empty text and so gets `cfop1` unless the company's is empty too. It does nothing when no item
// is pending, so recorded rows keep their codes.
void TF_Complementar::preencheCfopCst() {
  const auto n = natureza();
  const std::int64_t d = chave(DbDestinatario);
  if (!n || d < 1 || incompleto != 1) return;
  const auto r = conn_.query("SELECT Estado FROM tforn WHERE Controle = :pC", {{"pC", d}});
  const std::string uf = r.empty() ? "" : r[0]["Estado"].asString();
  EditCFOP->setText(str(uf != EstadoDaEmpresa(conn_) ? n->cfop1 : n->cfop));
  EditCST->setText(str(n->cst));
}

// Finds a product by what was typed and makes it the pending item, either on a new row or on the
// row it already has. From here on `incompleto` and `linha` tell calculaItem and gravaItem where
// to write.
void TF_Complementar::tomaProduto(const std::string& codigo) {
  try {
    if (codigo == lib::RetornaConfiguracao(conn_, "ProdutoCalcaoCoringa")) {
      erro("Erro: Não é permitido lancar produto calção fora do orçamento.");
      EditCodigo->clear();
      EditCodigo->setFocus();
      return;
    }
    // Text made of digits may be the key, a bar code, the supplier's code or the name; other text
    // is tried as the last two only. If several products match, the lowest key wins. The key is
    // read from at most 18 digits, which fit a 64-bit integer, so a longer code does not overflow.
    const bool digitos = codigo.find_first_not_of("0123456789") == std::string::npos;
    const std::string mao = lib::RetornaConfiguracao(conn_, "ProdutoMaoDeObraCoringa");
    const std::string prod = lib::RetornaConfiguracao(conn_, "ProdutoProdutoCoringa");
    // The two configured wildcard products are compared by key exactly as typed. They stand for
    // free items: the description can be changed and the same product may fill several rows.
    const bool coringa = (!mao.empty() && codigo == mao) || (!prod.empty() && codigo == prod);
    db::Result r;
    if (coringa)
      r = conn_.query("SELECT Controle, Produto, Custo, Venda, Qtd, DataUltimaCompra FROM tproduto WHERE Controle = :pC",
                      {{"pC", static_cast<std::int64_t>(std::stoll(codigo))}});
    else
      r = conn_.query(std::string("SELECT Controle, Produto, Custo, Venda, Qtd, DataUltimaCompra FROM tproduto WHERE ") +
                          (digitos ? "Controle = :pN OR CodigoBarras = :pC OR " : "") +
                          "CodigoFornecedor = :pC OR Produto = :pC ORDER BY Controle LIMIT 1",
                      {{"pC", codigo}, {"pN", digitos ? db::Param(static_cast<std::int64_t>(std::stoll(codigo.substr(0, 18)))) : db::Param(nullptr)}});
    // An unknown code opens the product search with that text as its filter. The field is cleared
    // first, so whatever it holds afterwards was put there by the search, and the lookup starts
    // again with it. A wildcard that does not exist ends here without a search.
    if (r.empty()) {
      if (coringa) return;
      EditCodigo->clear();
      if (!VerificaPermissao(conn_, "Visualizar", "TF_ConProduto")) {
        EditCodigo->setFocus();
        return;
      }
      if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_ConProduto", this))) {
        d->setProperty("filtro", str(codigo));
        acesso::ExecutaTela(d);
      }
      if (!EditCodigo->text().isEmpty()) tomaProduto(txt(EditCodigo->text()));
      else EditCodigo->setFocus();
      return;
    }
    const auto& p = r[0];
    const QString k = str(p["Controle"].asString());
    // From now on the field holds the product's key, whatever was typed. gravaItem and the F5
    // handling compare it with the key column.
    EditCodigo->setText(k);
    std::string descricao = p["Produto"].asString();
    Decimal unit = p["Custo"].asDecimal();
    int existente = -1;
    // As a wildcard may be on the note more than once, the user says whether this is a new item
    // or, row by row, which one is to be altered. Refusing them all leaves without a pending item.
    if (coringa) {
      bool temLinha = false;
      for (int i = 0; i < ListViewItems->rowCount(); ++i) temLinha = temLinha || ListViewItems->item(i, cControle)->text() == k;
      if (temLinha && !ui::confirm("Deseja Inserir Novo Item?")) {
        for (int j = 0; j < ListViewItems->rowCount() && existente < 0; ++j)
          if (ListViewItems->item(j, cControle)->text() == k &&
              ui::confirm("Deseja alterar o item " + txt(ListViewItems->item(j, cProduto)->text()) + "?"))
            existente = j;
        if (existente < 0) return;
      }
      const std::string proposta = existente >= 0 ? txt(ListViewItems->item(existente, cProduto)->text()) : descricao;
      const auto d = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser", proposta);
      // Cancelling or clearing the box keeps the proposed description; an item is not left without
      // one by this step.
      if (d && !d->empty()) descricao = *d;
      else descricao = proposta;
      // The unit cost is asked for the product wildcard, not for the labour one. Cancelled, zero,
      // negative or unreadable input keeps the proposed value.
      if (codigo == prod) {
        const Decimal prop = existente >= 0 ? valor(ListViewItems->item(existente, cValor)->text()) : unit;
        const auto v = ui::inputBox("Personalize o valor de custo unitario", "Personalize o valor de custo unitario",
                                    prop.display(2));
        const Decimal dv = v ? valor(str(*v)) : Decimal();
        unit = dv.isPositive() ? dv : prop;
      }
    } else {
      // An ordinary product is kept on one row: typing it again calls that row back for a change,
      // which is the way to alter an item that the grid's double click explains.
      for (int i = 0; i < ListViewItems->rowCount(); ++i)
        if (ListViewItems->item(i, cControle)->text() == k) existente = i;
    }
    // Must be set before preencheCfopCst is called below, since that method does nothing unless an
    // item is pending.
    incompleto = 1;
    LabelEstAtual->setText(str(p["Qtd"].asString()));
    LabelDataUltCompra->setText(TextoDaGrade(p["DataUltimaCompra"].asString()));
    if (existente >= 0) {
      linha = existente;
      auto t = [this](int c) { return ListViewItems->item(linha, c)->text(); };
      if (coringa) ListViewItems->item(linha, cProduto)->setText(str(descricao));
      EditQtd->setText(t(cQtd));
      EditCusto->setText(coringa && codigo == prod ? mascara(unit) : t(cValor));
      // The grid stores no percentage, so it is derived again from the row: 10,00 on 2 units at
      // 50,00 gives 10,00 percent.
      EditDescP->setText(mascara(PercentualDoDesconto(valor(t(cValor)), valor(t(cQtd)), valor(t(cDesconto)))));
      EditDescV->setText(t(cDesconto));
      EditICMS->setText(t(cICMS));
      EditICMSST->setText(t(cICMSST));
      EditIPI->setText(t(cIPI));
      EditCFOP->setText(t(cCFOP));
      EditCST->setText(t(cCST));
    } else {
      EditCusto->setText(mascara(unit));
      for (auto* e : {EditDescP, EditDescV, EditICMS, EditICMSST, EditIPI}) e->setText("0");
      EditQtd->clear();
      // The row exists from the moment the product is found, with zero amounts, and is filled in
      // as the fields are left. That is why giving up the item has to remove a row.
      linha = ListViewItems->rowCount();
      ListViewItems->insertRow(linha);
      const QString col[] = {k,   str(descricao), mascara(coringa ? unit : p["Venda"].asDecimal()), "0", "0", "0", "0",
                             "",  "",             "0",                                             "0", "0"};
      for (int c = 0; c < 12; ++c) ListViewItems->setItem(linha, c, new QTableWidgetItem(col[c]));
      // Puts the nature's codes in the entry fields; they reach the row when the item is recorded.
      preencheCfopCst();
    }
    EditQtd->setFocus();
  } catch (const std::exception& e) {
    ui::showError("localizar produto", e.what());
  }
}

// Copies value, quantity and discount of the pending item to its row and works out the amounts: 3
// units at 10,00 with a discount of 5,00 give a subtotal of 30,00 and a total of 25,00. It waits
// in silence until the quantity is positive and the value readable, because it runs each time one
// of the fields is left. The note's totals are not touched here.
void TF_Complementar::calculaItem() {
  if (incompleto != 1 || linha < 0 || linha >= ListViewItems->rowCount()) return;
  const auto q = numero(EditQtd->text());
  if (!q || !q->isPositive() || EditCusto->text().isEmpty()) return;
  const auto v = numero(EditCusto->text());
  if (!v) return;
  EditCusto->setText(mascara(*v));
  ItemCompl i;
  i.valor = *v;
  i.quantidade = *q;
  i.desconto = valor(EditDescV->text());
  ListViewItems->item(linha, cValor)->setText(mascara(i.valor));
  ListViewItems->item(linha, cQtd)->setText(EditQtd->text());
  ListViewItems->item(linha, cSubTotal)->setText(mascara(i.subtotal()));
  ListViewItems->item(linha, cDesconto)->setText(mascara(i.desconto));
  ListViewItems->item(linha, cTotal)->setText(mascara(i.total()));
}

// Checks the pending item, completes its row, clears the entry fields and recalculates the note. A
// refusal shows its message, puts the focus on the field at fault and leaves the item pending, so
// the user can correct it and record again.
void TF_Complementar::gravaItem() {
  const auto recusa = [](const char* m, QWidget* w) {
    erro(m);
    w->setFocus();
  };
  const auto n = natureza();
  if (!n) return recusa("A Natureza da operação tem que ser preenchida.", DBNaturezaOperacao);
  if (EditCodigo->text().isEmpty()) return recusa("O Codigo tem que ser preenchido.", EditCodigo);
  if (EditCusto->text().isEmpty()) return recusa("O Valor unitario não pode ser vazio.", EditCusto);
  // CFOP and CST may be left empty; when filled in they must have their full length. The CST takes
  // 2 digits and the CSOSN 3, according to the label set in the constructor.
  if (!EditCFOP->text().isEmpty() && EditCFOP->text().size() != 4)
    return recusa("O CFOP deve ser composto obrigatoriamente por 4 digitos.", EditCFOP);
  const bool cst = LabelCST->text() == "CST";
  if (!EditCST->text().isEmpty() && EditCST->text().size() != (cst ? 2 : 3))
    return recusa(cst ? "O CST deve ser composto obrigatoriamente por 2 digitos."
                      : "O CSOSN deve ser composto obrigatoriamente por 3 digitos.",
                  EditCST);
  // The nature may restrict the product groups. A product without a group is refused as well, and
  // so is the item when the group cannot be read: the restriction is not skipped because of a
  // database failure.
  if (!n->grupoPermitido.empty() && lib::RetornaConfiguracao(conn_, "NaturezaOperacaoFiltraGrupoPermitido") == "SIM") {
    try {
      const auto r = conn_.query("SELECT Grupo FROM tproduto WHERE Controle = :pC",
                                 {{"pC", EditCodigo->text().toLongLong()}});
      const std::string grupo = r.empty() ? "" : r[0]["Grupo"].asString();
      if (grupo.empty() || !lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(grupo, n->grupoPermitido))
        return recusa("Produto não permitido para esta natureza de operação.", EditCodigo);
    } catch (const std::exception&) {
      return recusa("Erro de excessão na tabela tproduto, não foi possivel consultar a comparação "
                    "NaturezaOperacaoFiltraGrupoPermitido.",
                    EditCodigo);
    }
  }
  if (linha >= 0 && linha < ListViewItems->rowCount()) {
    // Brings the row up to date with the last values typed, as the button can be reached by its
    // shortcut before the fields have reported the change.
    calculaItem();
    ListViewItems->item(linha, cCFOP)->setText(EditCFOP->text());
    ListViewItems->item(linha, cCST)->setText(EditCST->text());
    ListViewItems->item(linha, cICMS)->setText(EditICMS->text().isEmpty() ? "0" : EditICMS->text());
    ListViewItems->item(linha, cICMSST)->setText(EditICMSST->text().isEmpty() ? "0" : EditICMSST->text());
    ListViewItems->item(linha, cIPI)->setText(EditIPI->text().isEmpty() ? "0" : EditIPI->text());
  }
  for (auto* e : {EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, EditCFOP, EditCST, EditICMS, EditICMSST, EditIPI}) {
    const QSignalBlocker b(e);
    e->clear();
  }
  // The pending state ends before the focus returns to EditCodigo. Its FocusIn event runs
  // entraNoCodigo, which takes the row away when a code is present and an item is still pending.
  incompleto = 0;
  linha = -1;
  calculaTotal();
  EditCodigo->setFocus();
}

// Removes the selected row after confirmation. Any pending item is ended too, because the rows
// below the removed one move up and `linha` could then point to another item.
void TF_Complementar::removeItem() {
  if (Estado() == "Visualizando" || ListViewItems->currentRow() < 0) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  ListViewItems->removeRow(ListViewItems->currentRow());
  incompleto = 0;
  linha = -1;
  calculaTotal();
  for (auto* e : {EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV}) e->clear();
  EditCodigo->setFocus();
}

// Handles the keys and focus changes of the memo, the item grid and two of the entry fields.
// Answering true stops the key there; focus events are passed on so that the controls still react
// to them.
bool TF_Complementar::eventFilter(QObject* o, QEvent* e) {
  // The placeholder is ordinary text in the memo, so it is removed when the user enters. Text that
  // differs from it is a real note and stays.
  if (o == MemoIC && e->type() == QEvent::FocusIn && MemoIC->toPlainText() == kPlaceholderObs) MemoIC->clear();
  if (o == EditCodigo && e->type() == QEvent::FocusIn) entraNoCodigo();
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == ListViewItems && k->key() == Qt::Key_Delete) {
      removeItem();
      return true;
    }
    if (o == EditCodigo && k->key() == Qt::Key_F2) {
      if (VerificaPermissao(conn_, "Visualizar", "TF_ConProduto"))
        if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_ConProduto", this))) acesso::ExecutaTela(d);
      return true;
    }
    // F5 in the quantity field changes the description of the pending item. The search goes from
    // the last row up because a wildcard can have several rows, and it stops at the first match.
    // The new text is stored in capitals; an empty or cancelled answer changes nothing.
    if (o == EditQtd && k->key() == Qt::Key_F5 && incompleto == 1) {
      for (int i = ListViewItems->rowCount() - 1; i >= 0; --i)
        if (ListViewItems->item(i, cControle)->text() == EditCodigo->text()) {
          const auto d = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser",
                                      txt(ListViewItems->item(i, cProduto)->text()));
          if (d && !d->empty()) ListViewItems->item(i, cProduto)->setText(str(*d).toUpper());
          break;
        }
      return true;
    }
  }
  return CadastroRegistro::eventFilter(o, e);
}

void TF_Complementar::keyPressEvent(QKeyEvent* e) {
  // Escape asks before an edit is dropped. The key ends here even when the user says no, so that
  // the base class does not act on it.
  if (e->key() == Qt::Key_Escape && (Estado() == "Inserindo" || Estado() == "Alterando")) {
    if (ui::confirm(Estado() == "Alterando" ? "Confirma realmente cancelar a alteração desta nota complementar?"
                                            : "Confirma realmente cancelar a inclusão desta nota complementar?"))
      Cancelar();
    return;
  }
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada, para alterar descrição use F5", ui::Icon::Error, "Informação do Sistema");
    return;
  }
  CadastroRegistro::keyPressEvent(e);
}

// --- records ---------------------------------------------------------------------------

bool TF_Complementar::carrega(std::int64_t controle) {
  // Loads a stored note into the page and answers false when it is gone. The order matters: the
  // combos need their rows before a key can be selected, and the page is cleared before it is
  // filled.
  abreQrys();
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcompl WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que voce selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  // Keeps index changes of these combos from being reported while the note is only half loaded.
  const QSignalBlocker b1(DBNaturezaOperacao), b2(CBTipo), b3(DbDestinatario);
  escolhe(DBNaturezaOperacao, l["NaturezaOperacao"].asInt());
  CBTipo->setCurrentIndex(CBTipo->findText(str(l["Tipo"].asString())));
  escolhe(DbDestinatario, l["Destinatario"].asInt());
  escolhe(DbVendedor, l["Vendedor"].asInt());
  EditDocFiscal->setCurrentIndex(EditDocFiscal->findText(str(l["DocFiscal"].asString())));
  EditNumFiscal->setText(str(l["NumFiscal"].asString()));
  // The pair as stored is remembered so that fiscalDuplicado does not take the note for a
  // repetition of itself.
  docFiscalOriginal_ = l["DocFiscal"].asString();
  numFiscalOriginal_ = l["NumFiscal"].asString();
  EditNumero->setText(str(l["Numero"].asString()));
  // Salvar passes this number on to say which note is being rewritten, and it also selects the
  // items below.
  numeroOriginal_ = l["Numero"].asString();
  if (!l["Data"].isNull()) EditData->setDate(ParaQDate(l["Data"].asDate()));
  const std::string frete = l["TipoFrete"].asString();
  // Maps the stored code to the position in the combo; "9", an empty value or an unknown code all
  // select "9-Não".
  EditFrete->setCurrentIndex(frete == "0" ? 0 : frete == "1" ? 1 : frete == "2" ? 2 : 3);
  const bool com = EditFrete->currentIndex() != 3;
  for (QWidget* w : {static_cast<QWidget*>(DBTransportadora), static_cast<QWidget*>(EditVolume),
                     static_cast<QWidget*>(EditQtdFrete), static_cast<QWidget*>(EditValorFrete)})
    w->setEnabled(com);
  escolhe(DBTransportadora, l["Transportadora"].asInt());
  EditVolume->setText(str(l["TipoVolume"].asString()));
  EditQtdFrete->setText(str(l["QuantidadeVolume"].asString()));
  // The header amounts are shown as stored. They are calculated again once something calls
  // calculaTotal, and from then on follow the current settings and product percentages.
  EditValorST->setText(mascara(l["ST"].asDecimal()));
  EditValorFrete->setText(mascara(l["Frete"].asDecimal()));
  EditValorSeguro->setText(mascara(l["Seguro"].asDecimal()));
  EditValorDesconto->setText(mascara(l["Desconto"].asDecimal()));
  EditOutrasDesp->setText(mascara(l["Outros"].asDecimal()));
  EditValorIPI->setText(mascara(l["IPI"].asDecimal()));
  LabelTotalNota->setText(mascara(l["Total"].asDecimal()));
  MemoIC->setPlainText(l["Obs"].isNull() ? kPlaceholderObs : str(l["Obs"].asString()));
  CheckBoxMovEstoque->setChecked(l["MovEstoque"].asString() == "S");
  CheckBoxGeraCredito->setChecked(l["GeraCredito"].asString() == "S" && l["Tipo"].asString() == "SAIDA");
  pintaCheck(CheckBoxMovEstoque);
  pintaCheck(CheckBoxGeraCredito);
  const auto itens = conn_.query("SELECT NumMaterial, Produto, Custo, Quantidade, VlrDesconto, Total, CFOP, CST, "
                                 "AliqICMS, AliqICMSST, AliqIPI FROM titemcompl WHERE Documento = 'CPT' AND Numero = :pN "
                                 "ORDER BY NumItem",
                                 {{"pN", numeroOriginal_}});
  ListViewItems->setRowCount(static_cast<int>(itens.size()));
  for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
    const auto& x = itens[i];
    ItemCompl it;
    it.valor = x["Custo"].asDecimal();
    it.quantidade = x["Quantidade"].asDecimal();
    // Listed in the order of Coluna. The subtotal is computed from cost and quantity, while
    // discount and total come from the stored item.
    const QString col[] = {str(x["NumMaterial"].asString()),
                           str(x["Produto"].asString()),
                           mascara(it.valor),
                           str(it.quantidade.shortest()),
                           mascara(it.subtotal()),
                           mascara(x["VlrDesconto"].asDecimal()),
                           mascara(x["Total"].asDecimal()),
                           str(x["CFOP"].asString()),
                           str(x["CST"].asString()),
                           str(x["AliqICMS"].asDecimal().shortest()),
                           str(x["AliqICMSST"].asDecimal().shortest()),
                           str(x["AliqIPI"].asDecimal().shortest())};
    for (int c = 0; c < 12; ++c) ListViewItems->setItem(i, c, new QTableWidgetItem(col[c]));
  }
  return true;
}

// Gathers the page into the structure that ChecaCompl and GravaCompl work on. Missing choices
// become 0 or empty text, which the checks report; unreadable amounts become zero. ST, IPI and the
// totals are not passed on, as the save derives them from the items.
NotaCompl TF_Complementar::notaDaTela() const {
  NotaCompl n;
  n.numero = txt(EditNumero->text());
  n.tipo = CBTipo->currentIndex() < 0 ? "" : txt(CBTipo->currentText());
  n.natureza = chave(DBNaturezaOperacao);
  n.destinatario = chave(DbDestinatario);
  n.vendedor = chave(DbVendedor);
  n.transportadora = chave(DBTransportadora);
  n.data = DeQDate(EditData->date());
  // "0-Emit" gives "0" and "9-Não" gives "9": the code is the first character of the text.
  n.tipoFrete = txt(EditFrete->currentText()).substr(0, 1);
  n.tipoVolume = txt(EditVolume->text());
  // An empty field leaves the quantity without a value, which is different from a typed zero.
  if (!EditQtdFrete->text().isEmpty()) n.quantidadeVolume = EditQtdFrete->text().toInt();
  n.docFiscal = EditDocFiscal->currentIndex() < 0 ? "" : txt(EditDocFiscal->currentText());
  n.numFiscal = txt(EditNumFiscal->text());
  n.frete = valor(EditValorFrete->text());
  n.outros = valor(EditOutrasDesp->text());
  n.seguro = valor(EditValorSeguro->text());
  n.obs = txt(MemoIC->toPlainText());
  for (int i = 0; i < ListViewItems->rowCount(); ++i) n.itens.push_back(itemDaLinha(i));
  return n;
}

void TF_Complementar::Inserir() {
  if (!abreInsercao()) return;
  abreQrys();
  // The number can be typed only when the system does not manage the sequence; left empty, it is
  // drawn at the save.
  EditNumero->setEnabled(!gerenciaNumeracao_);
  CBTipo->setEnabled(true);
  DBNaturezaOperacao->setFocus();
}

// Restricts a note to its own salesperson when the setting asks for it, with a message on refusal.
// There are two ways around it: a role with full access, and a user who is not registered as a
// salesperson. A note that is gone also passes, and is reported by the steps that follow.
bool TF_Complementar::mesmoVendedor(std::int64_t controle, const char* acao) {
  if (lib::RetornaConfiguracao(conn_, "DefiniSoMesmoVendedorAlteraExclui") != "SIM") return true;
  const auto u = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU LIMIT 1", {{"pU", UsuarioLogado}});
  if (u.empty()) return true;
  const auto n = conn_.query("SELECT Vendedor FROM tcompl WHERE Controle = :pC", {{"pC", controle}});
  const auto p = conn_.query("SELECT AcessoCompleto FROM tpapel WHERE Controle = :pP", {{"pP", PapelLogado}});
  const bool completo = !p.empty() && p[0]["AcessoCompleto"].asString() == "S";
  if (n.empty() || completo || n[0]["Vendedor"].asInt() == u[0]["Controle"].asInt()) return true;
  aviso(std::string("Somente o vendedor de origem pode ") + acao + ".");
  return false;
}

// Refuses before anything is opened: the right, the salesperson, another user's lock and the
// sharing state. "E" was sent to a branch and "A" or "AA" came from one, so changing them here
// would make the two copies differ. Notes still waiting to be sent, "AE" and "AF", can be altered.
void TF_Complementar::Alterar() {
  if (!permite("Botao Alterar")) return;
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  try {
    if (!mesmoVendedor(k, "alterar")) return;
    const std::string trava = lib::ConsultaBloqueioDocumento(conn_, tipoBloqueio(), std::to_string(k));
    if (trava == "A") return aviso("Esta nota complementar esta sendo alterada por outro usuario.");
    if (trava == "E") return aviso("Esta nota complementar esta sendo excluida por outro usuario.");
    const auto r = conn_.query("SELECT Compartilhada FROM tcompl WHERE Controle = :pC", {{"pC", k}});
    const std::string comp = r.empty() ? "" : r[0]["Compartilhada"].asString();
    if (comp == "E")
      return aviso("Esta nota complementar foi enviada para uma filial via sistema automaticamente, portanto não pode "
                   "ser alterada.");
    if (comp == "A" || comp == "AA")
      return aviso("Esta nota complementar foi recebida de uma filial via sistema automaticamente, portanto não pode "
                   "ser alterada.");
  } catch (const std::exception& e) {
    return ui::showError("alterar nota complementar", e.what());
  }
  const auto c = abreAlteracao("alterar nota complementar", [this](std::int64_t x) { return carrega(x); });
  if (!c) return;
  // The combos are loaded again now that the note is open; enche keeps the selections made by
  // carrega. naturezaEscolhida then applies the nature's present rules to the type and the two
  // boxes, which may differ from what was stored.
  abreQrys();
  EditNumero->setEnabled(false);
  naturezaEscolhida();
  confirmaAlteracao(*c, "Confirma a alteração desta nota Complementar?", EditCodigo, nullptr,
                    "liberar nota complementar");
}

// Supplies the steps that the frame's deletion runs. The first one answers true to stop, which is
// why a refusal by mesmoVendedor is turned into true; its message has already been shown by then.
void TF_Complementar::Excluir() {
  excluiRegistro(
      "excluir nota complementar",
      [this](std::int64_t x) {
        if (!mesmoVendedor(x, "excluir")) return true;
        const std::string trava = lib::ConsultaBloqueioDocumento(conn_, tipoBloqueio(), std::to_string(x));
        if (trava == "A") aviso("Esta nota complementar esta sendo alterada por outro usuario.");
        if (trava == "E") aviso("Esta nota complementar esta sendo excluida por outro usuario.");
        return trava == "A" || trava == "E";
      },
      [this](std::int64_t x) { return carrega(x); }, "Confirma a exclusão do registro?",
      [this](std::int64_t x) {
        // ExcluiCompl works by note number while the list works by key, so the number is read at
        // the last moment. A note that has vanished is raised as an error for the frame to report.
        const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", x}});
        if (r.empty()) throw db::Error("O Registro que voce selecionou não existe no Banco de Dados.");
        const auto avisos = ExcluiCompl(conn_, r[0]["Numero"].asString());
        // The messages name items whose product was missing; the deletion itself has been done by
        // then.
        if (avisos)
          for (const auto& a : *avisos) ui::showMessage(a.mensagem, a.icone);
        return std::vector<std::string>{};
      },
      "Ação: Tentativa de excluir lancamento de nota complementar.", "liberar nota complementar");
}

void TF_Complementar::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar nota complementar", [this](std::int64_t x) { return carrega(x); });
  // The item panel is disabled as a whole, which also keeps Delete and double click from acting on
  // the grid.
  PanelItems->setEnabled(false);
}

void TF_Complementar::Cancelar() { cancela(EmEdicao(), "liberar nota complementar"); }

// Saves in a fixed order: checks, pending item, write, messages, then what follows a saved note.
// The page stays open with its data after a refusal or a failed write, so nothing typed is lost.
void TF_Complementar::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const NotaCompl n = notaDaTela();
  try {
    if (const auto r = ChecaCompl(conn_, n, ins ? "" : numeroOriginal_)) {
      ui::showMessage(r->mensagem, r->icone);
      // The check names the control by its object name, so renaming a control in the constructor
      // also cuts this link.
      if (!r->campo.empty())
        if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
      return;
    }
  } catch (const std::exception& e) {
    return ui::showError("salvar lancamento de nota complementar", e.what());
  }
  // An item still being typed is recorded in the grid instead of saving the note. The user sees
  // the new totals and has to save once more; `n` was gathered before this and would not contain
  // the finished item.
  if (incompleto == 1) {
    calculaItem();
    gravaItem();
    return;
  }
  OpcoesGravacao o;
  // One instant is taken for both the note's time and the sending to the branch, so the two agree.
  const rtl::DateTime a = agora();
  o.hora = a.time;
  o.hoje = hoje();
  o.altDataUltCompra = altDataUltCompra_;
  o.altDataUltVenda = altDataUltVenda_;
  // The same settings that calculaTotal reads for the screen. If they were left out here, the
  // stored taxes would be calculated on other bases than the ones shown.
  o.imposto.ipiSobreSubTotal = lib::RetornaConfiguracao(conn_, "ComplementarUsaSubTotalBaseCalculoIPI") == "SIM";
  o.imposto.outrasNaBaseICMS = lib::RetornaConfiguracao(conn_, "ComplementarAddOutrasDespAcessBaseCalculoICMS") == "SIM";
  o.imposto.freteNaBaseICMS = lib::RetornaConfiguracao(conn_, "ComplementarAddFreteBaseCalculoICMS") == "SIM";
  ResultadoCompl r;
  try {
    r = GravaCompl(conn_, n, ins ? "" : numeroOriginal_, o);
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de salvar lancamento de nota complementar.\r\rErro: " + std::string(e.what()) +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error);
    return;
  }
  // The note is saved by now; these messages concern single items or side documents that were
  // skipped.
  for (const auto& x : r.avisos) ui::showMessage(x.mensagem, x.icone);
  // The rewritten note is a new row without a lock; the old row is gone with its lock.
  salvo(ins, EmEdicao(), "liberar nota complementar");
  // Sending comes after the save is complete, so that a failure there does not undo the note.
  // Without the right the note simply stays waiting, and the menu can send it later.
  if (r.compartilhar && VerificaPermissao(conn_, "Menu Realizar Envio para Filial", "TF_Complementar")) {
    auto espera = ui::openWait("Instanciando componentes aguarde...");
    const auto envios = CompartilhaComplementarFilial(conn_, a, [&](const std::string& m) { espera->setMessage(m); });
    espera.reset();
    for (const auto& e : envios) ui::showMessage(e.mensagem, e.icone);
  }
  if (r.imprimeVale) imprimeAutorizacao(r.numero);
  consultar();
}

void TF_Complementar::imprimeAutorizacao(const std::string& numero) {
  try {
    const auto a = AutorizacaoCompl(conn_, numero, hoje());
    if (!a) return aviso("Não foi possivel localizar o registro para impressão.");
    Previa()(creditos::TF_RInversaoVale(*a));
  } catch (const std::exception& e) {
    ui::showError("imprimir autorização de desconto", e.what());
  }
}

// The selected note's state chooses between the two kinds of sending: "AE" for notes and "AF" for
// fiscal files. Neither call receives a note number, so the selection does not limit what is sent.
// Any other state sends nothing.
void TF_Complementar::enviaFilial() {
  if (!VerificaPermissao(conn_, "Menu Realizar Envio para Filial", "TF_Complementar")) return;
  try {
    const auto r = conn_.query("SELECT Compartilhada FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    const std::string comp = r.empty() ? "" : r[0]["Compartilhada"].asString();
    auto espera = ui::openWait("Instanciando componentes aguarde...");
    const auto progresso = [&](const std::string& m) { espera->setMessage(m); };
    std::vector<Envio> envios;
    if (comp == "AE") envios = CompartilhaComplementarFilial(conn_, agora(), progresso);
    if (comp == "AF") envios = CompartilhaArquivoFiscalComplementarFilial(conn_, agora(), progresso);
    // The wait window is closed before the messages, which would otherwise appear together with
    // it.
    espera.reset();
    for (const auto& e : envios) ui::showMessage(e.mensagem, e.icone);
  } catch (const std::exception& e) {
    ui::showError("enviar nota complementar para filial", e.what());
  }
  consultar();
}

// Accepts a note received from a branch. The messages are shown whether or not it was accepted;
// `aceito` alone decides on the final confirmation.
void TF_Complementar::aceite() {
  if (!VerificaPermissao(conn_, "Menu Realizar Aceite", "TF_Complementar")) return;
  try {
    const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (r.empty()) return;
    auto espera = ui::openWait("Instanciando componentes aguarde...");
    const auto a = AceitaComplementar(conn_, r[0]["Numero"].asString(), hoje(),
                                      [&](const std::string& m) { espera->setMessage(m); });
    espera.reset();
    for (const auto& x : a.avisos) ui::showMessage(x.mensagem, x.icone);
    if (a.aceito) ui::showMessage("Parabens registro aceito com sucesso.", ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("realizar aceite da nota complementar", e.what());
  }
  consultar();
}

// Puts the note on the clipboard as text, with one line per item such as "2 - PARAFUSO Unit. R$
// 10,00 Total R$ 20,00", followed by the general total and the note's remarks.
void TF_Complementar::copiaDescricao() {
  try {
    const auto n = conn_.query("SELECT Numero, Total, Obs FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (n.empty()) return;
    std::string t;
    const auto m = [](Decimal d) { return d.display(2); };
    for (const auto& i : conn_.query("SELECT Quantidade, Produto, Custo, Total FROM titemcompl WHERE Documento = 'CPT' "
                                     "AND Numero = :pN ORDER BY NumItem",
                                     {{"pN", n[0]["Numero"].asString()}}))
      t += i["Quantidade"].asDecimal().shortest() + " - " + i["Produto"].asString() + " " + "Unit. R$ " +
           m(i["Custo"].asDecimal()) + " " + "Total R$ " + m(i["Total"].asDecimal()) + " \r\n";
    t += "\r\nTotal Geral R$ " + m(n[0]["Total"].asDecimal()) + "\r\n\r\n" + n[0]["Obs"].asString();
    QApplication::clipboard()->setText(str(t));
  } catch (const std::exception& e) {
    ui::showError("copiar descrição", e.what());
  }
}

// Issues the note's NF-e; the same button reads "Imprimir Danfe" once it has been issued. The work
// is done by EmiteNFeCompl, and this method supplies what belongs to the screen: certificate PIN,
// printing, clipboard and e-mail.
void TF_Complementar::emiteNFe() {
  if (!VerificaPermissao(conn_, "Botao Emitir NF-e", "TF_Complementar")) return;
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  try {
    const auto r = conn_.query("SELECT tcompl.Numero, tcompl.Tipo, tcompl.Compartilhada, tforn.CpfCnpj FROM tcompl LEFT "
                               "JOIN tforn ON tforn.Controle = tcompl.Destinatario WHERE tcompl.Controle = :pC",
                               {{"pC", k}});
    if (r.empty()) return erro("O Registro que voce selecionou não existe no Banco de Dados.");
    ::fiscal::TRUDaNFe& nfe = *componenteNFe();
    ::fiscal::TRUDaNFeDANFeRL danfe;
    // The report is local to this call while the component lives as long as the screen, so the
    // report is attached anew each time. The callbacks hold `danfe` by reference and must not be
    // kept beyond this method.
    danfe.setRUDaNFe(&nfe);
    PedidoNFeCompl p;
    p.numero = r[0]["Numero"].asString();
    p.cpfCnpjLista = r[0]["CpfCnpj"].asString();
    p.pastaInstalacao = os::workFolder();
    p.agora = agora();
    p.configuraCertificado = [this](::fiscal::TRUDaNFe& n) {
      lib::ConfiguraCertificadoFiscal(conn_, n, [] {
        return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3.");
      });
    };
    p.imprime = [&danfe](::fiscal::TRUDaNFe& n, bool logotipo) {
      // A printing failure is reported on the spot and goes no further, so a printer problem does
      // not break off the issue of the document.
      try {
        if (logotipo)
          lib::PoeLogotipoEmpresa(danfe);
        else
          lib::TiraLogotipoEmpresa(danfe);
        n.NotasFiscais.Imprimir();
      } catch (const std::exception& e) {
        ui::showError("imprimir o documento fiscal", e.what());
      }
    };
    p.copia = [](const std::string& t) { QApplication::clipboard()->setText(str(t)); };
    p.enviaEmail = [this, numero = p.numero] { enviaEmail(numero); };
    const auto res = EmiteNFeCompl(conn_, nfe, p);
    // An outgoing note to a branch follows the issue there.
    if (res == ResultadoNFe::Emitida && r[0]["Tipo"].asString() == "SAIDA" &&
        DestinatarioEhFilial(conn_, conn_.query("SELECT Destinatario FROM tcompl WHERE Controle = :pC", {{"pC", k}})[0]["Destinatario"].asInt()) &&
        VerificaPermissao(conn_, "Menu Realizar Envio para Filial", "TF_Complementar")) {
      // Read again, because the issue may have changed the sharing state since the note was first
      // read.
      const auto c = conn_.query("SELECT Compartilhada FROM tcompl WHERE Controle = :pC", {{"pC", k}});
      const std::string comp = c.empty() ? "" : c[0]["Compartilhada"].asString();
      std::vector<Envio> envios;
      if (comp == "AE") envios = CompartilhaComplementarFilial(conn_, agora());
      if (comp == "AF") envios = CompartilhaArquivoFiscalComplementarFilial(conn_, agora());
      for (const auto& e : envios) ui::showMessage(e.mensagem, e.icone);
    }
  } catch (const std::exception& e) {
    ui::showError("emitir a NF-e Complementar", e.what());
  }
  consultar();
}

void TF_Complementar::Imprimir() { imprimeFormulario(false); }

// Prints the selected note as A4 or, with `meiaFolha`, as the half-sheet form. The note is read
// again by its key, so one deleted by another user is reported and not printed from the grid.
void TF_Complementar::imprimeFormulario(bool meiaFolha) {
  if (!VerificaPermissao(conn_, "Botao Imprimir", "TF_Complementar")) return;
  if (DBGrid1->rowCount() == 0) {
    erro("Não existe nota complementar para ser impressa.");
    return consultar();
  }
  try {
    const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (r.empty()) return erro("O Registro que voce selecionou não existe no Banco de Dados.");
    if (auto d = FormularioCompl(conn_, r[0]["Numero"].asString(), meiaFolha, agora())) Previa()(std::move(*d));
  } catch (const std::exception& e) {
    ui::showError("imprimir nota complementar", e.what());
  }
}

// Prints the selected note on the receipt printer. The printer's mode shapes the text, which is
// built with tags; these are turned into ESC/POS commands and sent raw, without a preview. An
// empty text sends nothing.
void TF_Complementar::imprimeCupom() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", "TF_Complementar")) return;
  if (DBGrid1->rowCount() == 0) {
    erro("Não existe nota complementar para ser impressa.");
    return consultar();
  }
  try {
    const auto imp = LeImpressoraCupom(conn_, pastaPrograma);
    if (imp.modo == "DESLIGADA")
      return ui::showMessage("Impressora de Cupom não fiscal esta em modo desligada.", ui::Icon::Information);
    const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (r.empty()) return;
    const auto ts = conn_.query("SELECT TipoSistema FROM tconfigura ORDER BY Controle LIMIT 1");
    const std::string texto =
        TextoCupomCompl(conn_, r[0]["Numero"].asString(), imp.modo, ts.empty() ? "" : ts[0]["TipoSistema"].asString(), agora());
    if (texto.empty()) return;
    devices::EnviaRaw(DestinoCupom(imp.endereco, pastaPrograma), devices::EscPosDeTags(texto));
  } catch (const std::exception& e) {
    ui::showError("imprimir cupom não fiscal da nota complementar", e.what());
  }
}

// Shows the list filtered by one field, for callers outside the screen. `campo` is the position in
// ComboBoxCampos. Period 2 has no date condition in lista, so old notes are found too; the day and
// date controls are hidden by hand because setCurrentIndex does not run the handlers of
// `activated`.
void TF_Complementar::localiza(int campo, const QString& criterio) {
  ComboBoxCampos->setCurrentIndex(campo);
  {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->setText(criterio);
  }
  ComboBoxPeriodo->setCurrentIndex(2);
  EditDia->hide();
  GBPeriodo->hide();
  consultar();
}

// A small dialog that asks for document and number. It deletes itself when closed, so it has to be
// created with new. `mostra` can be replaced to show the note screen in another way.
TF_ListCompl::TF_ListCompl(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ListCompl");
  setWindowTitle("Consulta Nota Complementar");
  setAttribute(Qt::WA_DeleteOnClose);
  EditDoc = new QComboBox(this);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItems({"CPT", "NF-E"});
  EditDoc->setCurrentIndex(-1);
  EditNumero = acesso::EditLimitado(this, "EditNumero", 9, "[0-9]*");
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  // Together with keyPressEvent this lets Enter move to the next field without pressing a button.
  for (auto* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel("Documento", this), 0, 0);
  g->addWidget(new QLabel("Número", this), 0, 1);
  g->addWidget(EditDoc, 1, 0);
  g->addWidget(EditNumero, 1, 1);
  g->addWidget(BitBtn1, 2, 0);
  g->addWidget(BitBtn2, 2, 1);
  acesso::CoresFoco(this);
  mostra = [](TF_Complementar* t) { acesso::ExecutaTela(t); };
  connect(EditNumero, &QLineEdit::editingFinished, this, [this] { completa(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { visualiza(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

// Pads the number to the stored length: 123 becomes 000123 for "CPT" and 000000123 for "NF-E".
void TF_ListCompl::completa() {
  const std::string n = txt(EditNumero->text());
  if (n.empty()) return;
  if (EditDoc->currentText() == "NF-E") EditNumero->setText(str(lib::CompletaZeros9(n)));
  if (EditDoc->currentText() == "CPT") EditNumero->setText(str(lib::CompletaZeros6(n)));
}

void TF_ListCompl::visualiza() {
  if (EditDoc->currentIndex() < 0) {
    erro("O Documento tem que ser preenchido.");
    return EditDoc->setFocus();
  }
  if (EditNumero->text().isEmpty()) {
    erro("O Numero tem que ser preenchido.");
    return EditNumero->setFocus();
  }
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Complementar")) return;
  const bool cpt = EditDoc->currentText() == "CPT";
  const std::string n = txt(EditNumero->text());
  auto* t = new TF_Complementar(conn_, this);
  t->show();
  // 3 and 4 are the positions of "Numero" and "Numero Fiscal" in the note screen's search list.
  // The number is padded here again, so the search does not depend on the field having been left
  // first.
  t->localiza(cpt ? 3 : 4, str(cpt ? lib::CompletaZeros6(n) : lib::CompletaZeros9(n)));
  mostra(t);
}

void TF_ListCompl::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return BitBtn2->click();
  // The comma expression with void() lets a call be returned from a function that returns nothing.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return focusNextChild(), void();
  QDialog::keyPressEvent(e);
}

// Runs the list's query again with the filters as they are now and describes them in words for the
// report's heading. It works from the list page only, as the filters belong to it.
void TF_Complementar::imprimeRelatorio() {
  if (PageControl->currentWidget() != PaginaGrid) return;
  if (!VerificaPermissao(conn_, "Menu Imprimir Relatorio", "TF_Complementar")) return;
  try {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    const auto r = lista();
    std::string filtro = "Periodo: " + txt(ComboBoxPeriodo->currentText());
    if (ComboBoxPeriodo->currentIndex() == 0) filtro += " " + txt(EditDia->text());
    if (ComboBoxPeriodo->currentIndex() == 1)
      filtro += " de " + txt(DataInicial->date().toString("dd/MM/yyyy")) + " a " + txt(DataFinal->date().toString("dd/MM/yyyy"));
    filtro += RGTipoE->isChecked() ? " somente Entradas" : RGTipoS->isChecked() ? " somente Saidas"
                                                                               : " sendo todos os tipos Entradas e Saidas";
    if (!EditCriterioRapido->text().isEmpty()) filtro += " Texto digitado: " + txt(EditCriterioRapido->text());
    auto d = RelatorioCompl(conn_, r, filtro, agora());
    // Closes the wait window before the preview opens.
    espera.reset();
    Previa()(std::move(d));
  } catch (const std::exception& e) {
    ui::showError("imprimir relatorio de notas complementares", e.what());
  }
}

// Defined here, where TRUDaNFe is a complete type, which the owning pointer nfe_ needs to delete
// it.
TF_Complementar::~TF_Complementar() = default;

::fiscal::TRUDaNFe* TF_Complementar::componenteNFe() {
  // Created and configured on first use and then shared by issue, import and cancellation for the
  // life of the screen. A later change of the fiscal settings therefore takes effect when the
  // screen is opened again, and documents left loaded would still be there for the next user of
  // the component.
  if (!nfe_) {
    nfe_ = std::make_unique<::fiscal::TRUDaNFe>();
    vendas::fiscal::ConfiguraComponenteNFe(conn_, *nfe_);
  }
  return nfe_.get();
}

void TF_Complementar::importaNFe() {
  // Storing a note's NF-e is the right.
  if (!VerificaPermissao(conn_, "Botao Emitir NF-e", "TF_Complementar")) return;
  try {
    const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (r.empty()) return;
    const auto arquivo = abreArquivo("Importar NF-Eletronica no formato XML", "Arquivos *.xml|*.xml");
    if (!arquivo) return;
    // Read as binary so that the bytes are stored and loaded exactly as in the file. The test of
    // `f` below catches a file that could not be opened.
    std::ifstream f(*arquivo, std::ios::binary);
    std::stringstream lido;
    lido << f.rdbuf();
    if (!f) return erro("Não foi possivel abrir o XML informado.\r\rArquivo não encontrado: " + *arquivo);
    const std::string bytes = lido.str();
    const std::string numero = r[0]["Numero"].asString();
    // A refused import ends here, with the list refreshed; printing and e-mail are for a stored
    // document.
    if (!ImportaNFeCompl(conn_, numero, bytes, hoje())) return consultar();
    consultar();
    ::fiscal::TRUDaNFe& nfe = *componenteNFe();
    ::fiscal::TRUDaNFeDANFeRL danfe;
    danfe.setRUDaNFe(&nfe);
    // The component is shared, so documents of an earlier operation are removed before this one is
    // loaded, and this one is removed after printing.
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadFromString(bytes);
    // Caught separately, so that the e-mail is still offered when the DANFE cannot be printed.
    try {
      lib::PoeLogotipoEmpresa(danfe);
      nfe.NotasFiscais.Imprimir();
    } catch (const std::exception& e) {
      ui::showError("imprimir o documento fiscal", e.what());
    }
    nfe.NotasFiscais.Clear();
    if (ui::confirm("Deseja enviar a NF-Eletronica por e-mail?", "Mensagem do sistema")) enviaEmail(numero);
  } catch (const std::exception& e) {
    ui::showError("importar a NF-e Complementar", e.what());
  }
}

// Cancels the note's issued NF-e through CancelaNFeCompl, with the screen supplying certificate,
// printing and clipboard. The list is refreshed in any case, since the buttons depend on whether
// the note still counts as issued.
void TF_Complementar::cancelaNFe() {
  // The cancellation undoes an issued document: the screen's deletion right.
  if (!VerificaPermissao(conn_, "Botao Excluir", "TF_Complementar")) return;
  try {
    const auto r = conn_.query("SELECT Numero FROM tcompl WHERE Controle = :pC", {{"pC", selecionado()}});
    if (r.empty()) return;
    ::fiscal::TRUDaNFe& nfe = *componenteNFe();
    ::fiscal::TRUDaNFeDANFeRL danfe;
    danfe.setRUDaNFe(&nfe);
    PedidoCancelaCompl p;
    p.numero = r[0]["Numero"].asString();
    p.hoje = hoje();
    p.configuraCertificado = [this](::fiscal::TRUDaNFe& n) {
      lib::ConfiguraCertificadoFiscal(conn_, n, [] {
        return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3.");
      });
    };
    p.imprime = [&danfe](::fiscal::TRUDaNFe& n) {
      try {
        lib::PoeLogotipoEmpresa(danfe);
        // Marks the DANFE as cancelled for this print alone. The flag is reset after the catch, so
        // it is cleared after a failed print too.
        danfe.Cancelada = true;
        n.NotasFiscais.Imprimir();
      } catch (const std::exception& e) {
        ui::showError("imprimir o documento fiscal", e.what());
      }
      danfe.Cancelada = false;
    };
    p.copia = [](const std::string& t) { QApplication::clipboard()->setText(str(t)); };
    CancelaNFeCompl(conn_, nfe, p);
  } catch (const std::exception& e) {
    ui::showError("cancelar a NF-e Complementar", e.what());
  }
  consultar();
}

// Collects the request for the e-mail dialog; an empty `mostraEmail` leaves the dialog to open
// modally. It takes the note's number, not the selection, because the issue and the import call it
// for the note they have just handled.
void TF_Complementar::enviaEmail(const std::string& numero) {
  PedidoEmailCompl p;
  p.numero = numero;
  p.pasta = os::workFolder();
  p.agora = agora();
  p.mostra = mostraEmail;
  EnviaEmailCompl(conn_, p, this);
}
