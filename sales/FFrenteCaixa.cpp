// TF_FrenteCaixa: the form, its modes and its keys, the blinking prompts, the clearing
// and showing of the sale controls, the alteration of a stored sale.
#include "sales/FFrenteCaixa.h"
#include "sales/DireitosCampos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/Configuracoes.h"
#include "screens/TelaComum.h"

namespace {

// The item-entry base and the permission lookups receive this name as the screen, so it has to
// stay the same in both even though the widget's own object name is "F_FrenteCaixa".
constexpr const char* kTela = "TF_FrenteCaixa";
constexpr const char* kTitulo = "Frente de Caixa";
// This is real text put into MemoIC by limpaEdits, not a Qt placeholder. The event filter removes
// it on focus by comparing the whole text, so setting and testing it must both go through this
// constant.
constexpr const char* kPlaceholder = "Informações Complementares ou Observação...";

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

// Timer1Timer finds its place in these lists by the text now on LabelStatus. The first entry of
// each list is also what Inserir, Alterar and Cancelav write into the label as a literal; if the
// two spellings drift apart, the prompt blinks but no longer advances.
const QStringList kCicloLivre{"CAIXA LIVRE", "TECLE F8 PARA INICIAR VENDA", "OU TECLE ESC PARA SAIR"};
const QStringList kCicloVenda{"VENDA EM ANDAMENTO",
                              "UTILIZE O LEITOR DE CODIGO DE BARRAS",
                              "OU TECLE F2 PARA PROCURAR PELO NOME",
                              "PARA FINALIZAR A VENDA TECLE F8",
                              "PARA CANCELAR A VENDA TECLE ESC",
                              "PARA EXCLUIR A VENDA TECLE F9"};

QLineEdit* valorEdit(QWidget* p, const char* nome) {
  auto* e = acesso::EditLimitado(p, nome, 7, "[0-9,]*");
  e->setText("0,00");
  return e;
}

// Without a focus policy a click leaves the keyboard focus in the field being typed, so the
// reader's digits keep arriving there and the click by itself does not set off the exit rules in
// eventFilter.
QPushButton* botao(QWidget* p, const char* nome, const char* texto) {
  auto* b = new QPushButton(texto, p);
  b->setObjectName(nome);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The picture of a product without a photo.
QPixmap imagemPadrao(QSize tamanho) {
  QPixmap p(tamanho);
  p.fill(QColor(240, 240, 240));
  QPainter g(&p);
  g.setPen(Qt::gray);
  // A one-pixel outline drawn by QPainter covers one pixel more than the width and height given,
  // hence the -1: at 160x120 the right and bottom borders fall on pixels 159 and 119, still inside
  // the picture.
  g.drawRect(0, 0, tamanho.width() - 1, tamanho.height() - 1);
  g.drawText(p.rect(), Qt::AlignCenter, "SEM FOTO");
  return p;
}

QLabel* rotulo(QWidget* p, const char* nome, const char* texto = "") {
  auto* l = new QLabel(texto, p);
  l->setObjectName(nome);
  return l;
}

}  // namespace

// Widgets come first, then the signals and event filters that use them, and the database settings
// last. The reads share one try block, so a failure shows its message and the constructor still
// ends with a complete form; the settings after the failing read keep the values they had.
TF_FrenteCaixa::TF_FrenteCaixa(db::Connection& conn, QWidget* parent)
    : vendas::EntradaItens(conn, {kTela, "PermiteFrenteCaixaSemEstoque", true, "FrenteCaixaConfDurabilidadeValidadeItem"}, parent) {
  setObjectName("F_FrenteCaixa");
  setWindowTitle(kTitulo);
  resize(1024, 768);

  EditCodigo = acesso::EditLimitado(this, "EditCodigo", 14);
  QFont grande("Courier New", 20, QFont::Bold);
  EditCodigo->setFont(grande);
  EditQtd = acesso::EditLimitado(this, "EditQtd", 9, "[0-9,]*");
  EditCusto = acesso::EditLimitado(this, "EditCusto", 12, "[0-9,.]*");
  EditDescP = acesso::EditLimitado(this, "EditDescP", 12, "[0-9,.]*");
  EditDescV = acesso::EditLimitado(this, "EditDescV", 12, "[0-9,.]*");
  // The core's entry keeps an extra and a mechanic per row; the counter enters neither.
  EditExtra = acesso::EditLimitado(this, "EditExtra", 7);
  EditExtra->hide();
  DBMecanico = new QComboBox(this);
  DBMecanico->setObjectName("DBMecanico");
  DBMecanico->addItem("");
  DBMecanico->hide();
  LabelProduto = rotulo(this, "LabelProduto");
  LabelProduto->setFont(QFont("Courier New", 14, QFont::Bold));
  LabelEstAtual = rotulo(this, "LabelEstAtual");
  LabelDataUltCompra = rotulo(this, "LabelDataUltCompra");
  Image1 = rotulo(this, "Image1");
  Image1->setFixedSize(160, 120);
  Image1->setAlignment(Qt::AlignCenter);
  // Image2 stays hidden and just holds the standard picture: fotoPadrao copies it to Image1 and
  // compares the two to know whether the standard one is already shown.
  Image2 = rotulo(this, "Image2");
  Image2->setFixedSize(Image1->size());
  Image2->setPixmap(imagemPadrao(Image1->size()));
  Image2->hide();

  ListViewItems = new QTreeWidget(this);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setHeaderLabels({"Controle", "Produto", "Valor", "Quant...", "SubTotal", "Desc...", "Total",
                                  "Mecanico", "Extra", "Time", "Peso"});
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setFocusPolicy(Qt::NoFocus);
  ListViewItems->hide();

  Cupom = new QPlainTextEdit(this);
  Cupom->setObjectName("Cupom");
  Cupom->setReadOnly(true);
  Cupom->setFocusPolicy(Qt::NoFocus);
  Cupom->setFont(QFont("Courier New", 10, QFont::Bold));
  QPalette pc = Cupom->palette();
  pc.setColor(QPalette::Base, pc.color(QPalette::ToolTipBase));
  Cupom->setPalette(pc);

  LabelSubTotal = rotulo(this, "LabelSubTotal");
  LabelDesconto = rotulo(this, "LabelDesconto");
  LabelAcrescimo = rotulo(this, "LabelAcrescimo");
  LabelTotalNota = rotulo(this, "LabelTotalNota");
  LabelTotalNota->setFont(QFont("Courier New", 22, QFont::Bold));
  LabelCliente = rotulo(this, "LabelCliente", "Não Informado");
  LabelVendedor = rotulo(this, "LabelVendedor", "Não Informado");
  LabelStatus = rotulo(this, "LabelStatus", "CAIXA LIVRE");
  LabelStatus->setFont(QFont("Arial", 24, QFont::Bold));
  LabelStatus->setAlignment(Qt::AlignCenter);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // One tick hides the prompt and the next shows it, so a text is on screen for 1.5 s and away for
  // 1.5 s. The three free prompts take 9 s to come round, the six sale prompts 18 s.
  Timer1->setInterval(1500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  SpeedButton1 = botao(this, "SpeedButton1", "F1 - Consulta Cliente");
  SpeedButton2 = botao(this, "SpeedButton2", "F2 - Consulta Produto");
  SpeedButton3 = botao(this, "SpeedButton3", "F3 - Consulta Vendedor");
  SpeedButton4 = botao(this, "SpeedButton4", "F4 - Informação Adicional");
  SpeedButton5 = botao(this, "SpeedButton5", "F6 - Observação");
  SpeedButton6 = botao(this, "SpeedButton6", "F8 - Inicia | Finaliza");
  BotaoAlterar = botao(this, "BotaoAlterar", "F10 - Alterar Venda");
  BotaoExcluir = botao(this, "BotaoExcluir", "F12 - Excluir Venda");

  // The header panel (F4).
  PanelPrincipal = new QWidget(this);
  PanelPrincipal->setObjectName("PanelPrincipal");
  PanelPrincipal->setAutoFillBackground(true);
  CbCliente = new QComboBox(PanelPrincipal);
  CbCliente->setObjectName("CbCliente");
  CbCliente->setEditable(true);
  // With Qt's default policy, Enter on typed text would add that text to the list as an item; here
  // the text is a search, not a new client.
  CbCliente->setInsertPolicy(QComboBox::NoInsert);
  CbCliente->setMaxVisibleItems(10);
  EditDoc = new QComboBox(PanelPrincipal);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItem("NC");
  EditDoc->setEnabled(false);
  EditNumero = acesso::EditLimitado(PanelPrincipal, "EditNumero", 9, "[0-9]*");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  DbVendedor = new QComboBox(PanelPrincipal);
  DbVendedor->setObjectName("DbVendedor");
  EditValorST = valorEdit(PanelPrincipal, "EditValorST");
  EditValorFrete = valorEdit(PanelPrincipal, "EditValorFrete");
  EditValorSeguro = valorEdit(PanelPrincipal, "EditValorSeguro");
  EditValorDesconto = valorEdit(PanelPrincipal, "EditValorDesconto");
  EditOutrasDesp = valorEdit(PanelPrincipal, "EditOutrasDesp");
  EditValorIPI = valorEdit(PanelPrincipal, "EditValorIPI");
  DBVeiculo = new QComboBox(PanelPrincipal);
  DBVeiculo->setObjectName("DBVeiculo");
  EditKm = acesso::EditLimitado(PanelPrincipal, "EditKm", 6, "[0-9]*");
  EditFrete = new QComboBox(PanelPrincipal);
  EditFrete->setObjectName("EditFrete");
  // The leading digit carries meaning: the index handler below tests for "9", and limpaEdits
  // selects position 3 to get "9-Não". Adding or reordering items must keep both in step.
  EditFrete->addItems({"0-Emit", "1-Dest", "2-Outro", "9-Não"});
  DBTransportadora = new QComboBox(PanelPrincipal);
  DBTransportadora->setObjectName("DBTransportadora");
  EditVolume = acesso::EditLimitado(PanelPrincipal, "EditVolume", 7);
  EditQtdFrete = acesso::EditLimitado(PanelPrincipal, "EditQtdFrete", 7, "[0-9]*");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  auto* gh = new QGridLayout(PanelPrincipal);
  int col = 0;
  // Puts a caption above its field: header row `linha` uses grid rows linha*2 and linha*2+1, and
  // `col` moves on by the span. In row 0 the client box spans columns 0 to 2, so EditDoc lands in
  // column 3 and the seller in 6 and 7. `col` has to be set back to 0 before each new row, and the
  // memo goes to grid row 6, the first one free after three header rows.
  const auto par = [&](const char* texto, QWidget* w, int linha, int span = 1) {
    auto* l = new QLabel(texto, PanelPrincipal);
    l->setBuddy(w);
    gh->addWidget(l, linha * 2, col, 1, span);
    gh->addWidget(w, linha * 2 + 1, col, 1, span);
    col += span;
    return l;
  };
  par("Cliente (F1)", CbCliente, 0, 3);
  par("Documento", EditDoc, 0);
  par("Número", EditNumero, 0);
  par("Data", EditData, 0);
  par("Vendedor", DbVendedor, 0, 2);
  col = 0;
  par("Valor ST", EditValorST, 1);
  par("Valor Frete", EditValorFrete, 1);
  par("Seguro", EditValorSeguro, 1);
  par("Desconto", EditValorDesconto, 1);
  par("Out Desp", EditOutrasDesp, 1);
  par("Valor IPI", EditValorIPI, 1);
  rotuloPlaca_ = par("Placa", DBVeiculo, 1);
  rotuloPlaca_->setObjectName("Label20");
  rotuloKm_ = par("Km", EditKm, 1);
  rotuloKm_->setObjectName("Label22");
  col = 0;
  par("Frete", EditFrete, 2);
  par("Transportadora", DBTransportadora, 2, 3);
  par("Volume", EditVolume, 2);
  par("Qtd", EditQtdFrete, 2);
  gh->addWidget(MemoIC, 6, 0, 1, 9);
  PanelPrincipal->hide();

  MemoObs = new QPlainTextEdit(this);
  MemoObs->setObjectName("MemoObs");
  MemoObs->hide();

  // The choice panel at the end of a sale.
  PanelEscolha = new QWidget(this);
  PanelEscolha->setObjectName("PanelEscolha");
  PanelEscolha->setAutoFillBackground(true);
  QPalette pe = PanelEscolha->palette();
  pe.setColor(QPalette::Window, Qt::white);
  PanelEscolha->setPalette(pe);
  auto* le = new QGridLayout(PanelEscolha);
  const auto escolha = [&](const char* nome, const char* texto, vendas::DocumentoFinal d, int r, int c) {
    auto* b = botao(PanelEscolha, nome, texto);
    b->setMinimumSize(200, 80);
    // `d` is captured by value because it is a parameter of this lambda and is gone when the
    // button is clicked. The click and the key in teclaEscolha end in the same Escolhe call, so a
    // new document type needs an entry in both places.
    connect(b, &QPushButton::clicked, this, [this, d] { Escolhe(d); });
    le->addWidget(b, r, c);
  };
  escolha("ImageImpCupom", "ENTER - Cupom não fiscal", vendas::DocumentoFinal::Cupom, 0, 0);
  escolha("ImageCFe", "1 - CF-e SAT", vendas::DocumentoFinal::CFe, 0, 1);
  escolha("ImageNFCe", "3 - NFC-e", vendas::DocumentoFinal::NFCe, 0, 2);
  escolha("ImageNFSe", "7 - NFS-e", vendas::DocumentoFinal::NFSe, 1, 0);
  escolha("ImageNFe", "9 - NF-e", vendas::DocumentoFinal::NFe, 1, 1);
  escolha("ImageNaoImp", "ESC - Nenhum documento", vendas::DocumentoFinal::Nenhum, 1, 2);
  PanelEscolha->hide();

  // Layout: prompt on top; product, entry fields and photo on the left; tape and totals
  // on the right; the function buttons at the bottom.
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(LabelStatus);
  auto* meio = new QHBoxLayout;
  auto* esq = new QVBoxLayout;
  esq->addWidget(LabelProduto);
  auto* campos = new QGridLayout;
  const QList<std::pair<const char*, QWidget*>> entrada{
      {"Código", EditCodigo}, {"Quantidade", EditQtd}, {"Valor Unitário", EditCusto}, {"Desc. %", EditDescP},
      {"Desc. R$", EditDescV}};
  for (int i = 0; i < entrada.size(); ++i) {
    auto* l = new QLabel(entrada[i].first, this);
    l->setBuddy(entrada[i].second);
    // Captions outside the header panel are collected in rotulos_ so that escondeEdits and
    // mostraEdits treat them together with their fields; a caption left out would stay on screen
    // while the till is free.
    rotulos_.push_back(l);
    campos->addWidget(l, i, 0);
    campos->addWidget(entrada[i].second, i, 1);
  }
  esq->addLayout(campos);
  auto* info = new QHBoxLayout;
  const auto legenda = [this](const char* texto) {
    auto* l = new QLabel(texto, this);
    rotulos_.push_back(l);
    return l;
  };
  info->addWidget(legenda("Estoque:"));
  info->addWidget(LabelEstAtual);
  info->addWidget(legenda("Ult. compra:"));
  info->addWidget(LabelDataUltCompra);
  esq->addLayout(info);
  esq->addWidget(Image1);
  esq->addWidget(LabelCliente);
  esq->addWidget(LabelVendedor);
  esq->addWidget(ListViewItems);
  esq->addStretch();
  meio->addLayout(esq, 1);
  auto* dir = new QVBoxLayout;
  dir->addWidget(Cupom, 1);
  auto* tot = new QGridLayout;
  tot->addWidget(legenda("Sub Total:"), 0, 0);
  tot->addWidget(LabelSubTotal, 0, 1);
  tot->addWidget(legenda("Desconto:"), 1, 0);
  tot->addWidget(LabelDesconto, 1, 1);
  tot->addWidget(legenda("Acréscimo:"), 2, 0);
  tot->addWidget(LabelAcrescimo, 2, 1);
  tot->addWidget(legenda("Total da Nota:"), 3, 0);
  tot->addWidget(LabelTotalNota, 3, 1);
  dir->addLayout(tot);
  meio->addLayout(dir, 1);
  raiz->addLayout(meio, 1);
  raiz->addWidget(PanelPrincipal);
  raiz->addWidget(MemoObs);
  raiz->addWidget(PanelEscolha);
  auto* botoes = new QHBoxLayout;
  for (auto* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, BotaoAlterar,
                  BotaoExcluir})
    botoes->addWidget(b);
  raiz->addLayout(botoes);
  setTabOrder(EditCodigo, EditQtd);
  setTabOrder(EditQtd, EditCusto);
  setTabOrder(EditCusto, EditDescP);
  setTabOrder(EditDescP, EditDescV);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { AbreConsultaCliente(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] {
    // Moving the focus first makes the field being left run its exit rules, and makes entraCodigo
    // close the header and observation panels before the search opens.
    if (Status == "Inserindo" || Status == "Alterando") EditCodigo->setFocus();
    AbreConsultaProduto();
  });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { AbreConsultaVendedor(); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { AlternaCabecalho(); });
  connect(SpeedButton5, &QPushButton::clicked, this, [this] { AlternaObservacao(); });
  connect(SpeedButton6, &QPushButton::clicked, this, [this] {
    if (Status == "Inserindo" || Status == "Alterando")
      Salvar();
    else
      Inserir();
  });
  connect(BotaoAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
  connect(BotaoExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
  // The removal syntax shows in red, from the "-" typed on.
  connect(EditCodigo, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The colour test stops the palette from being set again at every further character of the
    // same code.
    if (!t.startsWith('-') || EditCodigo->palette().color(QPalette::Base) == Qt::red) return;
    QPalette p = EditCodigo->palette();
    p.setColor(QPalette::Base, Qt::red);
    EditCodigo->setPalette(p);
  });
  connect(CbCliente->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { CbClienteBusca(t); });
  // Freight code 9 switches off the carrier, volume, quantity and freight value. limpaEdits relies
  // on this handler: choosing position 3 there is what disables the four fields for a new sale. An
  // empty selection does not start with "9" and leaves them enabled.
  connect(EditFrete, &QComboBox::currentIndexChanged, this, [this] {
    const bool sim = !EditFrete->currentText().startsWith("9");
    for (QWidget* w : std::initializer_list<QWidget*>{DBTransportadora, EditVolume, EditQtdFrete, EditValorFrete})
      w->setEnabled(sim);
  });
  // The two observation memos hold the same text.
  connect(MemoIC, &QPlainTextEdit::textChanged, this, [this] {
    // The comparison ends the exchange: setPlainText fires the other memo's handler, which finds
    // equal texts and stops. Without it the two handlers would go on calling each other.
    if (MemoObs->toPlainText() != MemoIC->toPlainText()) MemoObs->setPlainText(MemoIC->toPlainText());
  });
  connect(MemoObs, &QPlainTextEdit::textChanged, this, [this] {
    if (MemoIC->toPlainText() != MemoObs->toPlainText()) MemoIC->setPlainText(MemoObs->toPlainText());
  });

  // eventFilter sees just the widgets listed here; a field given an exit rule there must also be
  // added to this list, or the rule does not run.
  for (QWidget* w : std::initializer_list<QWidget*>{EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, CbCliente,
                                                     DBVeiculo, EditNumero, EditValorST, EditValorFrete,
                                                     EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI,
                                                     MemoIC, MemoObs})
    w->installEventFilter(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return teclaFormulario(e); });
  acesso::CoresFoco(this);
  iniciaImpressoras();

  try {
    TipoSistema = vendas::LeTipoSistema(conn_);
    if (TipoSistema == "0")
      for (QWidget* w : std::initializer_list<QWidget*>{rotuloPlaca_, DBVeiculo, rotuloKm_, EditKm}) w->hide();
    // The settings are read once, when the form is built, so a changed setting takes effect the
    // next time it is opened. A key asked for through definicao has to be in this list, since a
    // missing one reads as an empty string.
    definicoes_ = produtos::LeConfiguracoes(
        conn_, {"FrenteCaixaPadraoSupermercado", "SistemaGerenciaSequenciaNumeracao",
                "FrenteCaixaPermitiImpressaoSemPgtInformado", "FrenteCaixaImprimeCupomSemPerguntar", "DefiniVendedorAuto",
                "FrenteCaixaDefiniAutoClientePadrao", "VerificaAssociaVendaMaoObra", "VerificaAssociaVendaGarTotal",
                "ImpressoraPadraoCupomNaoFiscal", "VendaOrcModeloImpressaoCupomNaoFiscal",
                "VendaOrcImpCupomNaoFiscalQtdEspaco", "VendaOrcImprimiCNPJImpressaoCupomNaoFiscal",
                "FrenteCaixaObrigatorioPlaca", "DefiniVendedorObrigCotacao", "ClienteConsultaLimiteConsulta"});
    supermercado_ = definicao("FrenteCaixaPadraoSupermercado") == "SIM";
    EditNumero->setEnabled(definicao("SistemaGerenciaSequenciaNumeracao") != "SIM");
    // An empty result and "NENHUMA" mean the same to teclaFormulario: the Ctrl key then does not
    // call LeBalanca.
    auto b = conn_.query("SELECT BalancaTipo FROM tconfigura ORDER BY Controle LIMIT 1");
    balancaTipo_ = b.empty() ? std::string() : b[0]["BalancaTipo"].asString();
    permiteSemPagamento_ = definicao("FrenteCaixaPermitiImpressaoSemPgtInformado") == "SIM";
    visualizaMargem_ = VerificaPermissaoSilenciosa(conn_, "Funcao Perm. Visualizar Margem", kTela);
    imprimeSemPerguntar_ = definicao("FrenteCaixaImprimeCupomSemPerguntar");
    empresa_ = vendas::LeEmpresaVenda(conn_);
  } catch (const std::exception& e) {
    ui::showError("abrir Frente de Caixa", e.what());
  }
  Timer1->start();
  escondeEdits();
}

TF_FrenteCaixa::~TF_FrenteCaixa() { acesso::DesligaCampos(this); }

// A setting that was not read, or does not exist, comes back empty and so counts as anything but
// "SIM". For EditNumero, tested with !=, that leaves the number open for typing.
std::string TF_FrenteCaixa::definicao(const char* chave) const {
  const auto it = definicoes_.find(chave);
  return it == definicoes_.end() ? std::string() : it->second;
}

void TF_FrenteCaixa::closeEvent(QCloseEvent* e) {
  // Leaving while a sale is open keeps no lock of it.
  if (Status == "Alterando" || Status == "Excluindo") lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", s(EditNumero->text()));
  QDialog::closeEvent(e);
}

// Escape is reported as handled in every state, even when the operator answers no. That keeps
// QDialog's own Escape, which would close the window without a question, from being reached here.
void TF_FrenteCaixa::keyPressEvent(QKeyEvent* e) {
  if (!teclaFormulario(e)) QDialog::keyPressEvent(e);
}

// Asks the database at each call, for the role logged in at that moment; a role that is not found,
// or any value but "S", gives no full access.
bool TF_FrenteCaixa::acessoCompleto() const {
  const auto r = conn_.query("SELECT AcessoCompleto FROM tpapel WHERE Controle = :pC LIMIT 1", {{"pC", static_cast<std::int64_t>(PapelLogado)}});
  return !r.empty() && r[0]["AcessoCompleto"].asString() == "S";
}

// Gives the seller linked to the logged user, 0 when there is none. carregaVendedores fills the
// cached pair of user and seller, and the pair counts only while its user is still the logged one;
// after a change of user the table is asked instead.
std::int64_t TF_FrenteCaixa::vendedorDoUsuario() const {
  if (vendedorUsuario_.first == UsuarioLogado) return vendedorUsuario_.second;
  const auto r = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU LIMIT 1", {{"pU", static_cast<std::int64_t>(UsuarioLogado)}});
  return r.empty() || r[0]["Controle"].isNull() ? 0 : r[0]["Controle"].asInt();
}

std::string TF_FrenteCaixa::nomeCliente(const std::string& controle) const {
  const auto r = conn_.query("SELECT Nome FROM tcli WHERE Controle = :pC LIMIT 1", {{"pC", controle}});
  return r.empty() ? std::string() : r[0]["Nome"].asString();
}

bool TF_FrenteCaixa::teclaEscolha(int k) {
  using D = vendas::DocumentoFinal;
  // F8 does the same as Enter here, so the key that ends a sale also chooses the receipt.
  if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F8) Escolhe(D::Cupom);
  else if (k == Qt::Key_1) Escolhe(D::CFe);
  else if (k == Qt::Key_3) Escolhe(D::NFCe);
  else if (k == Qt::Key_7) Escolhe(D::NFSe);
  else if (k == Qt::Key_9) Escolhe(D::NFe);
  else if (k == Qt::Key_Escape) Escolhe(D::Nenhum);
  return true;  // no other key acts while the panel is up
}

// Decides what a key does for the whole form. True means the key is used up, false leaves it to
// the focused widget. The choice panel comes first because, while it is up, none of the sale keys
// may act.
bool TF_FrenteCaixa::teclaFormulario(QKeyEvent* e) {
  const int k = e->key();
  if (PanelEscolha->isVisible()) return teclaEscolha(k);
  const bool venda = Status == "Inserindo" || Status == "Alterando";
  QWidget* foco = QApplication::focusWidget();
  // The Ctrl key pressed alone is enough. When a scale is configured, any combination with Ctrl is
  // also taken here and does not reach the field; without one, control falls through to the switch
  // below.
  if (e->modifiers() & Qt::ControlModifier || k == Qt::Key_Control) {
    if (!balancaTipo_.empty() && balancaTipo_ != "NENHUMA") {
      LeBalanca();
      return true;
    }
  }
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // An empty code has nothing to look up, and in the memos Enter must stay a line break, so
      // the key goes on to the widget.
      if ((foco == EditCodigo && EditCodigo->text().isEmpty()) || foco == MemoIC || foco == MemoObs) return false;
      if (foco && foco->objectName().startsWith("Image")) return false;
      if (foco == EditCodigo && venda) {
        CodigoLido();
        return true;
      }
      // A refused quantity keeps the field (emptied) instead of moving on.
      if (foco == EditQtd && incompleto) {
        // An emptied field is how saiQuantidade signals a refusal. For an accepted quantity the
        // exit rule can run a second time, from FocusOut when focusNextChild leaves the field, so
        // EditQtdExit has to bear being repeated.
        saiQuantidade();
        if (EditQtd->text().isEmpty()) return true;
      }
      focusNextChild();
      return true;
    case Qt::Key_Escape:
      // In a new or altered sale, answering no leaves everything as it is. Any other status goes
      // to Sair, and closeEvent then frees the lock if the status is Excluindo.
      if (Status == "Alterando") {
        if (ui::confirm("Confirma realmente cancelar a alteração desta venda?")) Cancelav();
      } else if (Status == "Inserindo") {
        if (ui::confirm("Confirma realmente cancelar a inclusão desta venda?")) Cancelav();
      } else {
        Sair();
      }
      return true;
    case Qt::Key_F1:
      AbreConsultaCliente();
      return true;
    case Qt::Key_F2:
      if (venda) EditCodigo->setFocus();
      AbreConsultaProduto();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Lists and memos need the arrows for themselves; the last test covers focus held by a child
      // of the editable client box. Anywhere else the arrows open the product search, as F2 does.
      if (foco == CbCliente || foco == DbVendedor || foco == DBVeiculo || foco == MemoIC || foco == MemoObs ||
          foco == DBTransportadora || foco == EditFrete || (foco && foco->parentWidget() == CbCliente))
        return false;
      if (venda) EditCodigo->setFocus();
      AbreConsultaProduto();
      return true;
    case Qt::Key_F3:
      AbreConsultaVendedor();
      return true;
    case Qt::Key_F4:
      AlternaCabecalho();
      return true;
    case Qt::Key_F6:
      // AlternaObservacao may move the focus to the memo, but `foco` was read before that, so the
      // quantity field's own action still runs.
      if (venda) AlternaObservacao();
      if (foco == EditQtd) EditQtdF6();  // then the quantity field's own F6
      return true;
    case Qt::Key_F5:
      if (foco == EditQtd) EditQtdF5();
      return true;
    case Qt::Key_F8:
      if (venda) {
        // The field being left runs its exit rules before the save.
        if (foco == EditQtd || foco == EditCusto || foco == EditDescP || foco == EditDescV) {
          // F8 moves no focus, so the FocusOut rules have not run at this point; without these
          // calls what was just typed would not have been through them when Salvar starts. An
          // emptied quantity means it was refused and the save does not begin.
          if (foco == EditQtd) {
            saiQuantidade();
            if (incompleto && EditQtd->text().isEmpty()) return true;  // refused: corrected first
          } else if (foco == EditCusto) EditCustoExit();
          else if (foco == EditDescP) EditDescPExit();
          else GravarItem();
        }
        Salvar();
      } else {
        Inserir();
      }
      return true;
    case Qt::Key_F9:
      // Acts on a new sale alone and ends in the same Cancelav as Escape; a stored sale is removed
      // through F12.
      if (Status == "Inserindo" && ui::confirm("Confirma realmente excluir a inclusão desta venda balcão?")) Cancelav();
      return true;
    case Qt::Key_F10:
      Alterar();
      return true;
    case Qt::Key_F12:
      Excluir();
      return true;
    default:
      break;
  }
  return false;
}

// The digit, "*" and "P" branches return true and keep the key from the field. Focus events run
// the form's rule and then fall through to the base filter, so the field still does its own focus
// handling.
bool TF_FrenteCaixa::eventFilter(QObject* o, QEvent* e) {
  if (o == EditCodigo && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    // A plain digit goes into the code as text at once (a reader sends 13 or 14 of them a
    // code): the line edit's own handling matched each one against every standard key of
    // the platform, on its shortcut check and again on the key itself, before typing it.
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // The keypad flag is masked out so that digits of the numeric pad qualify as well; with Shift,
    // Ctrl or Alt the key takes the normal way.
    if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') {
      // One key press can arrive twice, first as ShortcutOverride and then as KeyPress. Inserting
      // on the second alone keeps a "7" from being typed as "77", and accepting the first tells Qt
      // that the key is not a shortcut. insert() still obeys the field's length limit and
      // validator.
      if (e->type() == QEvent::KeyPress) EditCodigo->insert(t);
      k->accept();
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == EditCodigo && k->text() == "*") {
      prefixoQuantidade();
      return true;
    }
    if (o == EditValorDesconto && k->key() == Qt::Key_P) {
      EditValorDescontoP();
      return true;
    }
  }
  if (e->type() == QEvent::FocusIn && o == EditCodigo) entraCodigo();
  if (e->type() == QEvent::FocusIn && (o == MemoIC || o == MemoObs)) {
    auto* m = static_cast<QPlainTextEdit*>(o);
    // Text written by the operator differs from the constant and is kept. The clear passes through
    // textChanged, so the other memo loses the standard text too.
    if (m->toPlainText() == kPlaceholder) m->clear();
  }
  // A popup, such as a context menu, borrows the focus for a moment; the operator has not left the
  // field, so its exit rules must wait.
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    if (o == EditCodigo) EditCodigoExit();
    else if (o == EditQtd) saiQuantidade();
    else if (o == EditCusto) {
      EditCustoExit();
      // The line is normally recorded on leaving EditDescV. When the discount fields are disabled,
      // the focus skips them and that event does not come, so the price field records the line
      // itself.
      if (!EditDescP->isEnabled()) GravarItem();
    } else if (o == EditDescP) {
      if (EditDescP->text().trimmed().isEmpty()) EditDescP->setText("0");
      // The discount rules apply to an open line; after it is recorded, or with none open, leaving
      // the field just fills in the "0".
      if (incompleto) EditDescPExit();
    } else if (o == EditDescV) {
      if (EditDescV->text().trimmed().isEmpty()) EditDescV->setText("0");
      if (incompleto) {
        // EditDescV is the last field of the entry, so leaving it applies the discount and then
        // records the line, in that order.
        EditDescVExit();
        GravarItem();
      }
    } else if (o == CbCliente) CbClienteExit();
    else if (o == DBVeiculo) DBVeiculoExit();
    else if (o == EditNumero) EditNumeroExit();
    else if (o == EditValorDesconto) EditValorDescontoExit();
    else if (o == EditValorST || o == EditValorFrete || o == EditValorSeguro || o == EditOutrasDesp ||
             o == EditValorIPI)
      ValorCabecalhoExit(static_cast<QLineEdit*>(o));
  }
  return QDialog::eventFilter(o, e);
}

void TF_FrenteCaixa::entraCodigo() {
  // Coming back to a code still typed drops the line it opened.
  if (incompleto && !EditCodigo->text().isEmpty() && linha && *linha < itens.size()) {
    // Copied before the erase, because the defect returns are matched by product code and the item
    // that holds it is gone afterwards.
    const std::int64_t codigo = itens[*linha].codigo;
    itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(*linha));
    std::erase_if(retornos, [codigo](const vendas::RetornoDefeito& r) { return r.numMaterial == codigo; });
    limpaItem();
    mostraItens();
    CalculaTotal();
  }
  // Cleared after the block above, which needs it to tell an open line from a finished one. From
  // here on a new item starts: quantity 1 and both panels closed.
  incompleto = false;
  EditQtd->setText("1");
  PanelPrincipal->hide();
  MemoObs->hide();
}

// Refuses a quantity outside the limit while a line is open: it empties the field, brings the
// focus back and skips EditQtdExit. The Enter and F8 branches recognise the refusal by the empty
// field, so the clear is part of the contract. A field that is already empty is not tested and
// goes on to EditQtdExit.
void TF_FrenteCaixa::saiQuantidade() {
  if (incompleto && !EditQtd->text().isEmpty() && !vendas::QuantidadeNoLimite(valor(EditQtd))) {
    ui::showMessage(vendas::kQuantidadeForaDoLimite, ui::Icon::Error);
    EditQtd->clear();
    EditQtd->setFocus();
    return;
  }
  EditQtdExit();
}

// Turns what was typed before "*" into the quantity of the next item. The code field is emptied
// whether or not the prefix was valid, so the product code starts clean. The focus does not leave
// EditCodigo, so entraCodigo does not set the quantity back to 1.
void TF_FrenteCaixa::prefixoQuantidade() {
  if (const auto d = vendas::PrefixoQuantidade(s(EditCodigo->text().trimmed()))) {
    // The pattern drops trailing zeros and a comma left bare: "2,500" becomes "2,5" and "10,000"
    // becomes "10". It needs the decimal places in the text, since a plain "10" would lose its own
    // zero.
    EditQtd->setText(q(d->edit(3)).remove(QRegularExpression(",?0+$")));
  } else {
    ui::showMessage("Quantidade inválida.", ui::Icon::Error, "Erro");
    EditQtd->setText("1");
  }
  EditCodigo->clear();
}

void TF_FrenteCaixa::Timer1Timer() {
  // The text changes on the tick that hides the label, so the operator does not see it swap. The
  // modulo wraps the list: from index 2 of the three free prompts, (2 + 1) % 3 gives 0. A text in
  // neither list just blinks.
  if (LabelStatus->isVisible()) {
    const QString t = LabelStatus->text();
    for (const auto* ciclo : {&kCicloLivre, &kCicloVenda}) {
      const int i = ciclo->indexOf(t);
      if (i >= 0) LabelStatus->setText((*ciclo)[(i + 1) % ciclo->size()]);
    }
  }
  LabelStatus->setVisible(!LabelStatus->isVisible());
}

void TF_FrenteCaixa::Sair() { close(); }

// Empties the fields and also the sale held in memory: client, items and returns. EditNumero goes
// too, so a lock released by that number must be released before this call. Status and the prompt
// are left to the caller.
void TF_FrenteCaixa::limpaEdits() {
  setWindowTitle(kTitulo);
  CbCliente->clear();
  CbCliente->setEditText("");
  cliente = 0;
  clientesBusca_.clear();
  nomesBusca_.clear();
  EditDoc->setCurrentIndex(-1);
  EditNumero->clear();
  EditData->setDate(QDate(agora().date.year, agora().date.month, agora().date.day));
  DbVendedor->setCurrentIndex(-1);
  DBTransportadora->setCurrentIndex(-1);
  DBVeiculo->setCurrentIndex(-1);
  // Position 3 is "9-Não"; the change signal then disables the carrier and freight fields.
  EditFrete->setCurrentIndex(3);
  for (QLineEdit* e : {EditVolume, EditQtdFrete}) e->clear();
  EditKm->clear();
  for (QLineEdit* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI})
    e->setText("0,00");
  MemoIC->setPlainText(kPlaceholder);
  LabelTotalNota->clear();
  LabelProduto->clear();
  LabelCliente->clear();
  LabelVendedor->clear();
  fotoPadrao();
  itens.clear();
  retornos.clear();
  fornecedores_.clear();
  // Follows the clearing of `itens`, so that mostraItens redraws from an empty list.
  limpaItem();
  mostraItens();
}

// Leaves the prompt and the function buttons visible, since they are what starts the next sale.
// Hiding PanelPrincipal hides the header fields with it, as they are its children.
void TF_FrenteCaixa::escondeEdits() {
  for (QWidget* w : std::initializer_list<QWidget*>{LabelProduto, EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV,
                                                     Cupom, LabelSubTotal, LabelDesconto, LabelAcrescimo,
                                                     LabelTotalNota, LabelCliente, LabelVendedor, PanelPrincipal,
                                                     MemoObs, Image1})
    w->hide();
  for (QWidget* w : rotulos_) w->hide();
}

// `padroes` is true for a new sale and false for a stored one. The header and observation panels
// are not shown here; F4 and F6 open them.
void TF_FrenteCaixa::mostraEdits(bool padroes) {
  // Each child shown in a visible window lays the whole window out again on the spot: the
  // layout waits until the last control is shown and lays them out once.
  layout()->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{LabelProduto, EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV,
                                                     Cupom, LabelSubTotal, LabelDesconto, LabelAcrescimo,
                                                     LabelTotalNota, LabelCliente, LabelVendedor, Image1})
    w->show();
  for (QWidget* w : rotulos_) w->show();
  layout()->setEnabled(true);
  layout()->activate();
  // An alteration stops here: the default client and seller must not replace those of the stored
  // sale.
  if (!padroes) return;
  clientePadrao();
  // The seller: "PADRAO" when the list has one, else the user's own.
  const int padrao = DbVendedor->findText("PADRAO");
  if (padrao >= 0) DbVendedor->setCurrentIndex(padrao);
  else if (const auto v = vendedorDoUsuario(); v > 0) selecionaVendedor(v);
  LabelVendedor->setText(DbVendedor->currentText());
}

// The setting holds a client's key. If it is empty or matches no client, the sale simply starts
// without one. The two search lists get the same single client, so key, name and the text in the
// box agree.
void TF_FrenteCaixa::clientePadrao() {
  const std::string padrao = definicao("FrenteCaixaDefiniAutoClientePadrao");
  if (padrao.empty()) return;
  const std::string nome = nomeCliente(padrao);
  if (nome.empty()) return;
  cliente = rtl::StrToInt64Def(padrao, 0);
  clientesBusca_ = {cliente};
  nomesBusca_ = {nome};
  CbCliente->setEditText(q(nome));
  LabelCliente->setText(q(nome));
}

void TF_FrenteCaixa::selecionaVendedor(std::int64_t vendedor) {
  // The type must match the item data stored by carregaVendedores. A seller who is not in the
  // list, such as an inactive one, gives -1 and leaves the box without a selection.
  DbVendedor->setCurrentIndex(DbVendedor->findData(QVariant::fromValue<qlonglong>(vendedor)));
}

std::int64_t TF_FrenteCaixa::vendedorSelecionado() const {
  return DbVendedor->currentIndex() < 0 ? 0 : DbVendedor->currentData().toLongLong();
}

void TF_FrenteCaixa::carregaVendedores() {
  DbVendedor->clear();
  // The inactive sellers come too, for the user's own seller (which may be inactive); the
  // box lists the active ones.
  vendedorUsuario_ = {UsuarioLogado, 0};
  for (const auto& r : conn_.query("Select Controle,Nome,Ativo,Usuario From tvend Order by Nome")) {
    const std::int64_t controle = r["Controle"].asInt();
    // When several sellers point to the same user the lowest key wins, whatever the name order:
    // with 12 read first and 5 later, the result is 5.
    if (!r["Usuario"].isNull() && r["Usuario"].asInt() == UsuarioLogado &&
        (vendedorUsuario_.second == 0 || controle < vendedorUsuario_.second))
      vendedorUsuario_.second = controle;
    // A NULL in Ativo marks an active seller.
    if (r["Ativo"].isNull()) DbVendedor->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(controle));
  }
  // Qt selects the first item added to an empty box; without this line a seller nobody chose would
  // be on the sale.
  DbVendedor->setCurrentIndex(-1);
}

// The five vectors and the combo run in parallel: position i in each is the same vehicle. They
// must be cleared and filled together, and the combo must not be sorted by itself.
void TF_FrenteCaixa::carregaVeiculos() {
  DBVeiculo->clear();
  veiculos_.clear();
  donoVeiculo_.clear();
  kmMediaDia_.clear();
  obsVeiculo_.clear();
  modeloVeiculo_.clear();
  for (const auto& r : conn_.query("Select Controle,Cliente,Placa,Modelo,KmMediaDia,Obs From tveic Order By Placa")) {
    veiculos_.push_back(r["Controle"].asInt());
    donoVeiculo_.push_back(r["Cliente"].asInt());
    kmMediaDia_.push_back(r["KmMediaDia"].asString());
    obsVeiculo_.push_back(r["Obs"].asString());
    modeloVeiculo_.push_back(r["Modelo"].isNull() ? 0 : r["Modelo"].asInt());
    DBVeiculo->addItem(q(r["Placa"].asString()));
  }
  DBVeiculo->setCurrentIndex(-1);
}

namespace {
// The four lists a sale picks from, by their table, with the columns each keeps; a list
// is read again only when its fingerprint (its count, and the XOR and the sum of each
// row's checksum) changed.
const char* const kListasVenda[] = {"tveic", "tvend", "ttransp", "tmec"};

// One statement for the four fingerprints, in the order of kListasVenda.
std::string SqlAssinaturasListas() {
  // The order must follow kListasVenda, whose positions are also the indexes used with `mudou`. A
  // column that a loader reads or filters by has to be listed here, or a change in it goes
  // unnoticed and the old list stays.
  const std::vector<std::vector<const char*>> colunas = {
      {"Controle", "Cliente", "Placa", "Modelo", "KmMediaDia", "Obs"},
      {"Controle", "Nome", "Ativo", "Usuario"},
      {"Controle", "Nome"},
      {"Controle", "Nome", "Ativo"}};
  std::string sql;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    // A NULL column is written as a character no value holds, so NULL and '' differ.
    std::string linha;
    for (const char* c : colunas[i]) linha += std::string(linha.empty() ? "" : ", ") + "IFNULL(" + c + ", CHAR(0))";
    // The separator keeps the limits between columns: without it "ab" and "c" would give the same
    // checksum as "a" and "bc".
    const std::string crc = "CRC32(CONCAT_WS(CHAR(1), " + linha + "))";
    // Two rows with equal checksums cancel out in the XOR but still count in the sum. COALESCE
    // matters for an empty table, where SUM is NULL and would make the whole CONCAT NULL; with it
    // the fingerprint is "0:0:0".
    sql += std::string(sql.empty() ? "SELECT " : ", ") + "(SELECT CONCAT(COUNT(*), ':', COALESCE(BIT_XOR(" + crc +
           "), 0), ':', COALESCE(SUM(" + crc + "), 0)) FROM " + kListasVenda[i] + ") AS " + kListasVenda[i];
  }
  return sql;
}
}  // namespace

// Prepares lists and field rights for a sale. It reads Status and direitosCampos_, so
// leDireitosVenda and the change of Status must come first.
void TF_FrenteCaixa::abreQrys() {
  try {
    static const std::string sqlAssinaturas = SqlAssinaturasListas();
    const auto a = conn_.query(sqlAssinaturas);
    const auto mudou = [&](std::size_t i) {
      const std::string v = a[0][kListasVenda[i]].asString();
      if (assinaturasListas_[i] == v) return false;
      // The new fingerprint is stored before the list is read. If the read then fails, the catch
      // empties them all, and as a real one holds at least its colons, an empty one always differs
      // and forces a new read.
      assinaturasListas_[i] = v;
      return true;
    };
    if (mudou(0)) carregaVeiculos();
    // Enabling the fields first removes what the rights of an earlier sale or another user had
    // switched off; the rights of this sale are applied after that.
    for (QWidget* w : std::initializer_list<QWidget*>{CbCliente, DBVeiculo, EditData, EditValorDesconto, EditDescP, EditDescV})
      w->setEnabled(true);
    vendas::AplicaDireitosCampos({CbCliente, DBVeiculo, EditData, EditValorDesconto, EditDescP, EditDescV},
                                 Status == "Alterando", direitosCampos_);
    if (mudou(1)) carregaVendedores();
    DbVendedor->setEnabled(true);
    if (definicao("DefiniVendedorAuto") == "SIM") {
      // The seller box is locked just for a user who has a seller; otherwise it stays open so one
      // can be chosen. In an alteration this step selects nothing.
      if (const auto v = vendedorDoUsuario(); v > 0) {
        if (Status == "Inserindo") selecionaVendedor(v);
        DbVendedor->setEnabled(false);
      }
    }
    if (mudou(2)) {
      DBTransportadora->clear();
      transportadoras_.clear();
      for (const auto& r : conn_.query("Select Controle,Nome From ttransp Order By Nome")) {
        transportadoras_.push_back(r["Controle"].asInt());
        DBTransportadora->addItem(q(r["Nome"].asString()));
      }
    }
    // Outside the test on purpose: a list that was not read again still shows the carrier of the
    // previous sale.
    DBTransportadora->setCurrentIndex(-1);
    if (mudou(3)) {
      mecanicos_.clear();
      nomesMecanicos_.clear();
      for (const auto& r : conn_.query("Select Controle,Nome From tmec Where Ativo IS NULL Order By Nome")) {
        mecanicos_.push_back(r["Controle"].asInt());
        nomesMecanicos_.push_back(r["Nome"].asString());
      }
    }
  } catch (const std::exception& e) {
    // What was half read is read again at the next sale.
    assinaturasListas_ = {};
    ui::showError("TF_FrenteCaixa.AbreQrys", e.what());
    // The close waits for the event loop, because the caller, Inserir or Alterar, is still in the
    // middle of its work and goes on using the form after this returns.
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

// Reads the rights of one sale in a single call. A failed read counts as a refusal, and false
// tells the caller to start nothing.
bool TF_FrenteCaixa::leDireitosVenda(const char* acao) {
  // The results come back by position: 0 is the action itself, 1 the payment, 2 to 5 client, date,
  // general discount and item discount. Inserting a function in the middle shifts the indexes used
  // below.
  const std::vector<std::string> funcoes = {acao,
                                            vendas::kFuncaoPagamentoVenda,
                                            vendas::kFuncaoAltCliente,
                                            vendas::kFuncaoAltData,
                                            vendas::kFuncaoDescontoGeral,
                                            vendas::kFuncaoDescontoItem};
  std::vector<Direito> d;
  try {
    d = LeDireitos(conn_, funcoes, kTela);
  } catch (const std::exception& e) {
    ui::showError("verificar permissao", e.what());
    return false;
  }
  if (!ExplicaDireito(d[0])) return false;
  const auto tem = [&](std::size_t i) { return d[i] == Direito::Permitido; };
  pagamentoPermitido_ = tem(1);
  direitosCampos_ = {tem(2), tem(3), tem(4), tem(5)};
  return true;
}

// The order matters: rights before anything changes, Status before abreQrys, which reads it, and
// limpaEdits before mostraEdits, which would otherwise have its default client and seller wiped.
// No lock is taken for a new sale.
void TF_FrenteCaixa::Inserir() {
  if (!leDireitosVenda(vendas::kFuncaoIniciaVenda)) return;
  LabelStatus->setText("VENDA EM ANDAMENTO");
  Status = "Inserindo";
  abreQrys();
  limpaEdits();
  mostraEdits(true);
  CalculaTotal();
  EditCodigo->setFocus();
  // entraCodigo also sets this, but only when a FocusIn event arrives, which depends on the window
  // being active.
  EditQtd->setText("1");
}

void TF_FrenteCaixa::Cancelav() {
  // Must precede limpaEdits, which empties EditNumero and with it the number that identifies the
  // lock. A new sale holds none.
  if (Status == "Alterando" || Status == "Excluindo")
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", s(EditNumero->text()));
  Status = "Navegando";
  LabelStatus->setText("CAIXA LIVRE");
  limpaEdits();
  escondeEdits();
  setWindowTitle(kTitulo);
}

// The panel is tested as well as Status, because a sale whose closing document is still to be
// chosen is not over.
bool TF_FrenteCaixa::foraDeVenda() const {
  return Status != "Inserindo" && Status != "Alterando" && Status != "Excluindo" && !PanelEscolha->isVisible();
}

void TF_FrenteCaixa::fotoPadrao() {
  // Setting a picture lays the screen out again: the default one is set only when another
  // is shown, not at every total.
  if (Image1->pixmap().cacheKey() != Image2->pixmap().cacheKey()) Image1->setPixmap(Image2->pixmap());
}

void TF_FrenteCaixa::mostraFoto(std::int64_t produto) {
  const auto r = conn_.query("SELECT Foto FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  // A product that is not found and one without a photo both become an empty optional, which shows
  // the standard picture.
  mostraFoto(r.empty() || r[0]["Foto"].isNull() ? std::nullopt : std::optional<std::string>(r[0]["Foto"].asString()));
}

void TF_FrenteCaixa::mostraFoto(const std::optional<std::string>& jpeg) {
  QPixmap foto;
  if (jpeg) foto.loadFromData(reinterpret_cast<const uchar*>(jpeg->data()), static_cast<uint>(jpeg->size()), "JPEG");
  // Covers an absent photo as well as bytes that cannot be decoded as a picture.
  if (foto.isNull()) return fotoPadrao();
  // The proportions are kept inside 160x120: a 400x400 photo becomes 120x120, and the label's
  // alignment centres it.
  Image1->setPixmap(foto.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Opens a stored sale for alteration. The checks that can refuse come first, then the lock, then
// the loading; the operator's final confirmation comes with the sale already on screen, and a
// refusal there has to undo the lock and the display.
void TF_FrenteCaixa::Alterar() {
  if (!foraDeVenda()) return;
  if (!leDireitosVenda(vendas::kFuncaoAlteraVenda)) return;
  const auto doc = ui::inputBox("Informe o tipo de documento", "Informe o tipo de documento");
  if (!doc) return;
  const auto num = ui::inputBox("Informe o numero da venda", "Informe o numero da venda");
  if (!num) return;
  const std::string numero = lib::CompletaZeros6(*num);
  // The test runs on the result of CompletaZeros6, and the queries below use that same completed
  // number, not what was typed.
  if (!lib::ContemSomenteNumeros(numero) || numero == "000000") {
    ui::showMessage("Digite somente numeros.", ui::Icon::Exclamation);
    return;
  }
  if (conn_.query("SELECT Numero FROM tvenda WHERE Documento = :pD AND Numero = :pN", {{"pD", *doc}, {"pN", numero}})
          .empty()) {
    ui::showMessage("Venda não localizada.", ui::Icon::Exclamation);
    return;
  }
  if (const auto r = vendas::RecusaFrenteCaixa(conn_, *doc, numero, true, UsuarioLogado, acessoCompleto())) {
    ui::showMessage(r->texto, ui::Icon::Exclamation);
    // A pending NFS-e is issued from here, but the alteration ends all the same; the operator has
    // to ask for it again.
    if (r->nfsePendente) EmiteNFSe(*doc, numero);
    return;
  }
  // Set before abreQrys, which applies the field rights according to whether this is an
  // alteration.
  Status = "Alterando";
  abreQrys();
  // The lock is one conditional statement: another workstation may have taken it since.
  if (!lib::BloqueiaDocumento(conn_, "Venda", numero, "A")) {
    // Status must go back at once: with "Alterando" left standing, closing the form would release
    // a lock that this station did not get.
    Status = "Navegando";
    return;
  }
  // Runs after the lock and before populaEdits, since it would erase whatever had been loaded.
  limpaEdits();
  populaEdits(*doc, numero);
  LabelStatus->setText("VENDA EM ANDAMENTO");
  mostraEdits(false);
  CalculaTotal();
  if (!ui::confirm(
          "Atenção leia como funciona a Alteração de uma nota de Venda.\r\r- Contas a Receber caso exista lancamentos "
          "será excluido e você podera lancar novamente.\r- Cartão a Receber caso exista lancamentos será excluido e "
          "você podera lancar novamente.\r- Cheque a Receber caso exista lancamentos será excluido e você podera "
          "lancar novamente.\r- Forma de Pagamento caso exista lancamentos será excluido e você podera lancar "
          "novamente.\r\rConfirma a alteração do registro?")) {
    // The same undoing as Cancelav, lock first; it uses the number asked for above, so it does not
    // depend on the field.
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", numero);
    Status = "Navegando";
    LabelStatus->setText("CAIXA LIVRE");
    limpaEdits();
    escondeEdits();
    return;
  }
  EditCodigo->setFocus();
}

void TF_FrenteCaixa::AlternaCabecalho() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  MemoObs->hide();
  if (PanelPrincipal->isVisible()) {
    PanelPrincipal->hide();
    // Giving the focus to the code runs entraCodigo, which resets the quantity to 1 and drops a
    // line still open with its code typed.
    EditCodigo->setFocus();
    return;
  }
  PanelPrincipal->show();
  // With a client already chosen the focus goes to the memo; otherwise it goes to the client box,
  // and the default client, if one is configured, is filled in.
  if (cliente > 0) {
    MemoIC->setFocus();
  } else {
    CbCliente->setFocus();
    clientePadrao();
  }
}

void TF_FrenteCaixa::AlternaObservacao() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  // The header and the separate memo exclude each other: AlternaCabecalho hides the memo in the
  // same way before showing the header.
  PanelPrincipal->hide();
  if (MemoObs->isVisible()) {
    MemoObs->hide();
    EditCodigo->setFocus();
  } else {
    MemoObs->show();
    MemoObs->setFocus();
  }
}
