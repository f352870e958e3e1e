/*
 * Runs the quote editor: a list page that searches torc, an edit page for the header and items,
 * and the printing, e-mailing and conversion of the selected quote. Status drives the window: the
 * handlers set it and then call trataBotoes, which derives the buttons and field rights from it.
 * The vector itens is the document being edited; the tree and the totals are redrawn from it, so a
 * change to itens is followed by mostraItens and CalculaTotal. Altering, deleting and converting
 * first mark the quote with a letter through lib::EfetuaBloqueioDocumento, and recusaBloqueio
 * turns a mark found there into a message.
 */
#include "sales/FOrc.h"
#include "sales/AvisosDocumento.h"
#include "sales/CupomVenda.h"
#include "sales/ConsultasDocumento.h"
#include "sales/DireitosCampos.h"
#include "sales/LayoutDocumento.h"
#include "sales/ImpressoraCupom.h"

#include <QPointer>

#include <QAction>
#include <QVariant>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/segundo_plano.h"
#include "screens/TelaComum.h"
#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/TarefaReplicacao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/report/pdf.h"
#include "lib/validators.h"
#include <stdexcept>
#include "sales/CorrecaoItem.h"
#include "sales/ExtrasItem.h"
#include "registry/products/Agendamento.h"
#include "registry/customers/FConCliente.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/ConverteOrcamento.h"
#include "sales/FMsgOrcVenda.h"
#include "sales/FRChegada.h"
#include "sales/CupomOrcamento.h"
#include "sales/EmailOrcamento.h"
#include "platform/devices/escpos.h"
#include "platform/ini/ini.h"
#include <QCoreApplication>
#include "sales/FROrc1.h"
#include "platform/report/preview/PreviewDialog.h"
#include "sales/GravaDocumento.h"

using rtl::Decimal;

namespace {

// The rights of this window are looked up under this name. TF_ListOrc asks for its own right with
// the same text, so the two have to stay equal.
constexpr const char* kTela = "TF_Orc";
constexpr const char* kPlaceholder = "Informações Complementares ou Observação...";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// A max of 0 leaves QLineEdit's default length limit in place.
QLineEdit* campo(QWidget* pai, const char* nome, int max = 0) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (max > 0) e->setMaxLength(max);
  return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}


// A column of the company record, empty when the database lacks it.
std::string daEmpresa(db::Connection& c, const char* coluna) {
  // The column is checked first because a SELECT that names a missing column would fail. A column
  // name cannot be bound as a parameter, so it is quoted into the text. Among several company rows
  // the lowest Controle counts, and a table without rows gives an empty string as well.
  if (!schema::columnExists(c, "tempresa", coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + db::quoteIdentifier(coluna) + " AS v FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

}  // namespace

TF_Orc::TF_Orc(db::Connection& conn, QWidget* parent)
    : vendas::EntradaItens(conn, {kTela, "PermiteOrcamentoSemEstoque", true}, parent) {
  setObjectName("F_Orc");
  setWindowTitle("Lancamento de Orcamento");
  setWindowState(Qt::WindowMaximized);
  cnpjEmpresa = daEmpresa(conn_, "CNPJ");
  // Dialogs, preview and printers are reached through replaceable functions, so the handlers can
  // run without opening a window or printing. The handlers here look them up at the moment of use,
  // so a replacement made after construction still takes effect.
  confirmaGerarVenda = [this] { return ConfirmaGerarVenda(this); };
  mostraDadosBasicos = [](TF_ProdCorDadBasico& d) { d.exec(); };
  mostraImpressao = [](report::Document d) { report::preview(std::move(d)); };
  mostraConsultaProduto = [](QDialog& d) { d.exec(); };
  mostraConsultaCliente = [](QDialog& d) { d.exec(); };
  mostraEnvioEmail = [](QDialog& d) { d.exec(); };
  pastaTemp = std::filesystem::temp_directory_path() / "Vorlen" / "Temp";
  impressorasInstaladas = vendas::ImpressorasDoSistema;
  imprimeRelatorio = vendas::ImprimeNaImpressora;
  // The ini file is opened at each call, so a changed printer name counts from the next print on.
  // An empty result makes BotaoImpCupomClick fall back to the printer in the database
  // configuration.
  impressoraCupom = [] {
    return ini::IniFile(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Vorlen.ini")
        .readString("Impressao", "Cupom Nao Fiscal");
  };
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  BotaoInserir = botao(this, "BotaoInserir", "&Inserir");
  BotaoAlterar = botao(this, "BotaoAlterar", "&Alterar");
  BotaoExcluir = botao(this, "BotaoExcluir", "&Excluir");
  BotaoNFe = botao(this, "BotaoNFe", "&Gerar Venda");
  BotaoCancelar = botao(this, "BotaoCancelar", "&Cancelar");
  BotaoSalvar = botao(this, "BotaoSalvar", "S&alvar");
  BotaoSair = botao(this, "BotaoSair", "Sai&r");
  BotaoImprimir = botao(this, "BotaoImprimir", "Im&primir A4");
  BotaoImpMC = botao(this, "BotaoImpMC", "Imp. 1/2 con");
  BotaoEmail = botao(this, "BotaoEmail", "E-&mail");
  BotaoImpCupom = botao(this, "BotaoImpCupom", "&Cup. N. Fisc.");
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoImprimir, BotaoImpMC, BotaoImpCupom, BotaoEmail, BotaoNFe, BotaoCancelar, BotaoSalvar, BotaoSair})
    barra->addWidget(b);
  // The keys of the registry screens; F4 stays refused and F5/F6 belong to the quantity.
  teclasBotoes_ = {{BotaoInserir, Qt::Key_F2}, {BotaoAlterar, Qt::Key_F3},    {BotaoImprimir, Qt::Key_F7},
                   {BotaoSair, Qt::Key_F8},    {BotaoCancelar, Qt::Key_F11}, {BotaoSalvar, Qt::Key_F12}};
  // Caption and key are combined after the accelerator mark is removed: "&Inserir" with F2 gives
  // "Inserir [F2]".
  for (const auto& [b, tecla] : teclasBotoes_)
    b->setToolTip(QString(b->text()).remove('&') + " [" + QKeySequence(tecla).toString() + "]");
  PanelStatus = new QLabel(this);
  PanelStatus->setObjectName("PanelStatus");
  barra->addWidget(PanelStatus);
  raiz->addLayout(barra);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  raiz->addWidget(PageControl);

  // The list page.
  auto* lista = new QWidget;
  auto* ll = new QVBoxLayout(lista);
  auto* busca = new QHBoxLayout;
  EditCriterioRapido = campo(lista, "EditCriterioRapido");
  BotaoConsultar = botao(lista, "BotaoConsultar", "Consultar (F9)");
  busca->addWidget(EditCriterioRapido);
  busca->addWidget(BotaoConsultar);
  ll->addLayout(busca);
  DBGrid1 = new QTableWidget(0, 5, lista);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({"Numero", "Data", "Cliente", "Total", "Venda"});
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ll->addWidget(DBGrid1);
  PageControl->addTab(lista, "Consulta");

  // The edit page.
  auto* edicao = new QWidget;
  auto* el = new QVBoxLayout(edicao);
  CbCliente = new QComboBox(edicao);
  CbCliente->setObjectName("CbCliente");
  CbCliente->setEditable(true);
  EditDoc = new QComboBox(edicao);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItem("ORC");
  EditDoc->setEnabled(false);
  EditNumero = campo(edicao, "EditNumero", 9);
  // When the system manages the numbering, the field is disabled and stays empty for a new quote;
  // BotaoSalvarClick then receives the number from GravaOrcamento.
  EditNumero->setEnabled(lib::RetornaConfiguracao(conn_, "SistemaGerenciaSequenciaNumeracao") != "SIM");
  EditData = new QDateEdit(edicao);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  DbVendedor = new QComboBox(edicao);
  DbVendedor->setObjectName("DbVendedor");
  DBVeiculo = new QComboBox(edicao);
  DBVeiculo->setObjectName("DBVeiculo");
  EditKm = campo(edicao, "EditKm", 6);
  EditFrete = new QComboBox(edicao);
  EditFrete->setObjectName("EditFrete");
  // limpaEdits selects the entry at index 3 and carrega compares the stored type with the start of
  // these texts, so both the order and the leading digits are relied upon elsewhere.
  EditFrete->addItems({"0-Emit", "1-Dest", "2-Outro", QString::fromUtf8("9-Não")});
  // Four captioned fields to a row: the header takes two rows and leaves the height to
  // the item list.
  el->addLayout(vendas::CamposLadoALado({{"Cliente (F1)", CbCliente},
                                         {"Documento", EditDoc},
                                         {QString::fromUtf8("Número"), EditNumero},
                                         {"Data", EditData},
                                         {"Vendedor", DbVendedor},
                                         {"Frete", EditFrete},
                                         {"Placa", DBVeiculo},
                                         {"Km", EditKm}},
                                        4));

  // The item entry fields come from this base class call. EditCodigo, EditQtd, EditCusto and the
  // others are used and connected further down, so the call has to stay ahead of those lines.
  BotaoGravarItem = montaCamposItem(edicao, el, 20, 0, 0);
  EditCodigo->setPlaceholderText(QString::fromUtf8("Cód. do Produto (F2)"));

  ListViewItems = new QTreeWidget(edicao);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setHeaderLabels({"Código", "Descrição", "Valor Unit.", "Qtd", "Subtotal", "Desconto", "Total",
                                  "Mecanico", "Extra", "Vlr. Margem", "Margem %"});
  ListViewItems->setRootIsDecorated(false);
  vendas::AjustaColunasItens(ListViewItems);
  el->addWidget(ListViewItems, 1);

  auto* valores = new QHBoxLayout;
  EditValorST = campo(edicao, "EditValorST", 7);
  EditValorFrete = campo(edicao, "EditValorFrete");
  EditValorSeguro = campo(edicao, "EditValorSeguro");
  EditValorDesconto = campo(edicao, "EditValorDesconto");
  EditOutrasDesp = campo(edicao, "EditOutrasDesp");
  EditValorIPI = campo(edicao, "EditValorIPI");
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI}) {
    // The discount field is left out because CalculaTotal overwrites it from the items. Run here,
    // it would replace the typed discount before EditValorDescontoExit could spread it over the
    // rows.
    if (e == EditValorDesconto) continue;
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      e->setText(q(vendas::Dinheiro(valor(e))));
      CalculaTotal();
    });
  }
  LabelTotalNota = new QLabel("0,00", edicao);
  LabelTotalNota->setObjectName("LabelTotalNota");
  QFont grande = LabelTotalNota->font();
  grande.setBold(true);
  grande.setPointSizeF(grande.pointSizeF() * 1.3);
  LabelTotalNota->setFont(grande);
  valores->addLayout(vendas::CamposEmLinha({{"Valor ST", EditValorST},
                                           {"Valor Frete", EditValorFrete},
                                           {"Seguro", EditValorSeguro},
                                           {"Desconto", EditValorDesconto},
                                           {"Out Desp", EditOutrasDesp},
                                           {"Valor IPI", EditValorIPI},
                                           {"Total da Nota:", LabelTotalNota}}));
  el->addLayout(valores);
  MemoIC = new QPlainTextEdit(edicao);
  MemoIC->setObjectName("MemoIC");
  MemoIC->setPlaceholderText(QString::fromUtf8(kPlaceholder));
  MemoIC->setMaximumHeight(MemoIC->fontMetrics().lineSpacing() * 3 + 12);
  el->addWidget(MemoIC);
  PageControl->addTab(edicao, "Cadastro");

  // vendedores_ runs parallel to DbVendedor: position k in the box is the seller whose Controle is
  // vendedores_[k]. Both are filled in the same loop, and a sort or an extra entry in one of them
  // alone would assign quotes to the wrong seller.
  for (const auto& r : conn_.query("SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL OR Ativo = '' ORDER BY Nome")) {
    vendedores_.push_back(r["Controle"].asInt());
    DbVendedor->addItem(q(r["Nome"].asString()));
  }
  // The empty first entry stands for "no mechanic" and puts the box one position ahead of
  // mecanicos_ and nomesMecanicos_. Items therefore carry the mechanic's name taken from the box
  // text, not a position.
  DBMecanico->addItem("");
  for (const auto& r : conn_.query("SELECT Controle, Nome FROM tmec WHERE Ativo IS NULL OR Ativo = '' ORDER BY Nome")) {
    mecanicos_.push_back(r["Controle"].asInt());
    nomesMecanicos_.push_back(r["Nome"].asString());
    DBMecanico->addItem(q(r["Nome"].asString()));
  }

  connect(BotaoConsultar, &QPushButton::clicked, this, &TF_Orc::BotaoConsultarClick);
  // Typing a criterion ends a number filter set by the opener.
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this] { filtroNumero_.reset(); });
  connect(BotaoInserir, &QPushButton::clicked, this, &TF_Orc::BotaoInserirClick);
  connect(BotaoAlterar, &QPushButton::clicked, this, &TF_Orc::BotaoAlterarClick);
  connect(BotaoExcluir, &QPushButton::clicked, this, &TF_Orc::BotaoExcluirClick);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_Orc::BotaoSalvarClick);
  connect(BotaoCancelar, &QPushButton::clicked, this, &TF_Orc::BotaoCancelarClick);
  connect(BotaoNFe, &QPushButton::clicked, this, &TF_Orc::BotaoNFeClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(BotaoImprimir, &QPushButton::clicked, this, &TF_Orc::BotaoImprimirClick);
  connect(BotaoImpMC, &QPushButton::clicked, this, &TF_Orc::BotaoImpMCClick);
  connect(BotaoEmail, &QPushButton::clicked, this, &TF_Orc::BotaoEmailClick);
  connect(BotaoImpCupom, &QPushButton::clicked, this, &TF_Orc::BotaoImpCupomClick);
  connect(EditNumero, &QLineEdit::editingFinished, this, &TF_Orc::NotaJaExiste);
  connect(EditValorDesconto, &QLineEdit::editingFinished, this, &TF_Orc::EditValorDescontoExit);
  auto* percentual = new QAction("Em percentual", ListViewItems);
  percentual->setObjectName("Empercentual1");
  auto* monetario = new QAction(QString::fromUtf8("Em valor monetário"), ListViewItems);
  monetario->setObjectName("Emvalormonetario1");
  ListViewItems->setContextMenuPolicy(Qt::ActionsContextMenu);
  ListViewItems->addAction(percentual);
  ListViewItems->addAction(monetario);
  connect(percentual, &QAction::triggered, this, &TF_Orc::Empercentual1Click);
  connect(monetario, &QAction::triggered, this, &TF_Orc::Emvalormonetario1Click);
  // Number fields take digits; amount fields digits and the comma.
  auto* numeros = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  auto* montantes = new QRegularExpressionValidator(QRegularExpression("[0-9.,]*"), this);
  for (auto* e : {EditNumero, EditKm}) e->setValidator(numeros);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditOutrasDesp, EditValorIPI, EditQtd, EditCusto, EditDescP})
    e->setValidator(montantes);
  connect(BotaoGravarItem, &QPushButton::clicked, this, &TF_Orc::BotaoGravarItemClick);
  connect(EditCodigo, &QLineEdit::editingFinished, this, &TF_Orc::EditCodigoExit);
  connect(EditQtd, &QLineEdit::editingFinished, this, &TF_Orc::EditQtdExit);
  connect(EditCusto, &QLineEdit::editingFinished, this, &TF_Orc::EditCustoExit);
  connect(EditDescP, &QLineEdit::editingFinished, this, &TF_Orc::EditDescPExit);
  connect(EditDescV, &QLineEdit::editingFinished, this, &TF_Orc::EditDescVExit);
  connect(CbCliente->lineEdit(), &QLineEdit::editingFinished, this, &TF_Orc::CbClienteExit);
  connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, &TF_Orc::VerificaDocFiscal);
  // An empty extra stays empty instead of being formatted as a zero amount.
  connect(EditExtra, &QLineEdit::editingFinished, this, [this] {
    if (!EditExtra->text().isEmpty()) EditExtra->setText(q(vendas::Dinheiro(valor(EditExtra))));
  });

  auto* desbloqueio = new QAction("Efetuar desbloqueio", DBGrid1);
  desbloqueio->setObjectName("Efetuardesbloqueio1");
  DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGrid1->addAction(desbloqueio);
  connect(desbloqueio, &QAction::triggered, this, &TF_Orc::Efetuardesbloqueio1Click);
  auto* chegada = new QAction("Reimprimir ficha controle de chegada", DBGrid1);
  chegada->setObjectName("Imprimircontroledechegada1");
  DBGrid1->addAction(chegada);
  connect(chegada, &QAction::triggered, this, &TF_Orc::Imprimircontroledechegada1Click);

  trataBotoes();
  // The window opens with an unfiltered list. An opener that sets a number filter has to query
  // again afterwards, as TF_ListOrc does.
  BotaoConsultarClick();
}

// Call this after each change of Status, since the buttons do not follow it by themselves.
// "Excluindo" counts as neither browsing nor editing: it disables saving and leaves only the
// cancel button enabled among those set here.
void TF_Orc::trataBotoes() {
  const bool navegando = Status == "Navegando";
  BotaoInserir->setEnabled(navegando);
  BotaoAlterar->setEnabled(navegando);
  BotaoExcluir->setEnabled(navegando);
  BotaoNFe->setEnabled(navegando);
  BotaoSalvar->setEnabled(Status == "Inserindo" || Status == "Alterando");
  BotaoCancelar->setEnabled(!navegando);
  if (Status == "Inserindo" || Status == "Alterando") {
    // These fields are all enabled first and then restricted by the user's rights. Without the
    // first step, a restriction applied to an altered quote could carry over into the next new
    // one, where other rules may hold.
    const vendas::CamposComDireito campos{CbCliente, DBVeiculo, EditData, EditValorDesconto, EditDescP, EditDescV};
    for (auto* w : {campos.cliente, campos.veiculo, campos.data, campos.descontoGeral, campos.descontoItemP,
                    campos.descontoItemV})
      w->setEnabled(true);
    vendas::AplicaDireitosCampos(campos, Status == "Alterando", conn_, kTela);
    vendedorDoUsuario();
  }
  PanelStatus->setText("STATUS:  " + Status);
  mostraBotoes();
  // This has to come last: the code above enables the buttons for browsing in general, and
  // VerificaDocFiscal then narrows that down to what the selected quote allows.
  if (navegando) VerificaDocFiscal();
}

// Decides whether the seller can be chosen. Unless DefiniVendedorAuto is "SIM", the box is free.
// While altering, a user linked to a seller finds it locked on the loaded one. While inserting,
// the user's own seller is preselected and locked, and the right "Funcao Alt. Vendedor" unlocks it
// again.
void TF_Orc::vendedorDoUsuario() {
  DbVendedor->setEnabled(true);
  if (lib::RetornaConfiguracao(conn_, "DefiniVendedorAuto") != "SIM") return;
  const auto r = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU ORDER BY Controle LIMIT 1",
                             {{"pU", std::int64_t{UsuarioLogado}}});
  // 0 means that no seller is linked to the logged-in user; the tests below therefore ask for a
  // value above 0.
  const std::int64_t proprio = r.empty() ? 0 : r[0]["Controle"].asInt();
  if (Status != "Inserindo") {
    if (proprio > 0) DbVendedor->setEnabled(false);
    return;
  }
  if (proprio > 0) {
    const auto it = std::find(vendedores_.begin(), vendedores_.end(), proprio);
    if (it != vendedores_.end()) DbVendedor->setCurrentIndex(static_cast<int>(it - vendedores_.begin()));
    DbVendedor->setEnabled(false);
  }
  if (VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Vendedor", kTela)) DbVendedor->setEnabled(true);
}

// Handles visibility only; enabling is left to trataBotoes and VerificaDocFiscal. The buttons that
// act on a selected quote disappear when the list has no rows, so this has to run again after each
// query. keyPressEvent checks visibility too, so a hidden button cannot be pressed through its
// function key.
void TF_Orc::mostraBotoes() {
  const bool navegando = Status == "Navegando";
  const bool comLinhas = navegando && DBGrid1->rowCount() > 0;
  BotaoInserir->setVisible(navegando);
  BotaoSair->setVisible(navegando);
  for (auto* b : {BotaoAlterar, BotaoExcluir, BotaoImprimir, BotaoImpMC, BotaoImpCupom, BotaoEmail, BotaoNFe})
    b->setVisible(comLinhas);
  BotaoCancelar->setVisible(!navegando);
  BotaoSalvar->setVisible(!navegando);
}

// Fills the list in one of two ways. A filter set by FiltraNumero wins and matches one column
// exactly. Otherwise the typed text is compared with the number and, as a pattern, with the
// customer name; an empty text matches every quote through the ":pC = ''" test. Only this second
// form is capped, at 500 rows with the highest numbers first, so older quotes have to be found
// with a criterion.
void TF_Orc::BotaoConsultarClick() {
  const std::string criterio = s(EditCriterioRapido->text().trimmed().toUpper());
  const std::string colunas =
      "SELECT torc.Numero, torc.Data, tcli.Nome, torc.Total, torc.NumFiscal FROM torc LEFT JOIN tcli ON tcli.Controle "
      "= torc.Cliente WHERE torc.Documento = 'ORC' AND ";
  auto r = filtroNumero_
               ? conn_.query(colunas + (filtroNumero_->first ? "torc.NumFiscal" : "torc.Numero") +
                                 " = :pN ORDER BY torc.Numero DESC",
                             {{"pN", filtroNumero_->second}})
               : conn_.query(colunas + "(:pC = '' OR torc.Numero = :pC OR tcli.Nome LIKE :pL) ORDER BY torc.Numero DESC "
                                       "LIMIT 500",
                             {{"pC", criterio}, {"pL", lib::PadraoComeca(criterio)}});
  DBGrid1->setRowCount(0);
  for (const auto& row : r) {
    const int i = DBGrid1->rowCount();
    DBGrid1->insertRow(i);
    DBGrid1->setItem(i, 0, new QTableWidgetItem(q(row["Numero"].asString())));
    DBGrid1->setItem(i, 1, new QTableWidgetItem(q(rtl::DateToStr(row["Data"].asDate()))));
    DBGrid1->setItem(i, 2, new QTableWidgetItem(q(row["Nome"].asString())));
    DBGrid1->setItem(i, 3, new QTableWidgetItem(q(vendas::Dinheiro(row["Total"].asDecimal()))));
    DBGrid1->setItem(i, 4, new QTableWidgetItem(q(row["NumFiscal"].asString())));
  }
  acesso::AjustaColunas(DBGrid1, 2);  // the customer takes the width left
  // Selecting a row also makes it the current one, so numeroSelecionado has a quote to return
  // right after a query.
  if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
  mostraBotoes();
  // Called explicitly because an empty result selects nothing, and the selection signal alone
  // would leave the buttons as the previous row had set them.
  VerificaDocFiscal();
}

void TF_Orc::FiltraNumero(bool venda, const std::string& numero) {
  filtroNumero_ = std::pair{venda, numero};
  // setText does not emit textEdited, so showing the number here leaves the filter in force;
  // typing by the user is what clears it. The list itself changes only with the next
  // BotaoConsultarClick.
  EditCriterioRapido->setText(q(numero));
}

// Reads the number from the first column of the current row. An empty string means that no quote
// is selected, and the handlers stop on it.
std::string TF_Orc::numeroSelecionado() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || !DBGrid1->item(r, 0)) return {};
  return s(DBGrid1->item(r, 0)->text());
}

void TF_Orc::VerificaDocFiscal() {
  // While a document is open, a selection change in the list must not alter the buttons that
  // trataBotoes set for editing.
  if (Status != "Navegando") return;
  const int r = DBGrid1->currentRow();
  // A filled fifth column holds the number of the sale made from the quote. Such a quote can no
  // longer be altered, deleted or converted, which is why one flag governs three buttons. The test
  // for a missing cell covers a row that is still being filled.
  const bool gerada = r >= 0 && DBGrid1->item(r, 4) && !DBGrid1->item(r, 4)->text().isEmpty();
  BotaoNFe->setText(gerada ? QString::fromUtf8("Já Gerada") : QString("&Gerar Venda"));
  const bool ativo = r >= 0 && !gerada;
  BotaoNFe->setEnabled(ativo);
  BotaoAlterar->setEnabled(ativo);
  BotaoExcluir->setEnabled(ativo);
}

// Returns true when another operation holds the quote, after telling the user which one. A letter
// other than A, E or T counts as free, including the "N" written on release. The handlers call it
// twice: before taking the mark, and again when taking it failed, to name the operation that came
// in between.
bool TF_Orc::recusaBloqueio(const std::string& numero) {
  const std::string b = lib::ConsultaBloqueioDocumento(conn_, "Orc", numero);
  const char* texto = b == "A"   ? "Este orcamento esta sendo alterado por outro usuario."
                      : b == "E" ? "Este orcamento esta sendo excluido por outro usuario."
                      : b == "T" ? "Este orcamento esta sendo transformando em venda por outro usuario."
                                 : nullptr;
  if (!texto) return false;
  ui::showMessage(texto, ui::Icon::Error);
  return true;
}

void TF_Orc::limpaItem() {
  vendas::EntradaItens::limpaItem();
  DBMecanico->setEnabled(true);
  EditCusto->setEnabled(true);
}

// Brings the edit page back to an empty document. The vehicle box and the lists read by its
// position are emptied together, so that no old position survives. The tree and the totals are
// redrawn only after itens is cleared. The seller and the date are not touched here; the callers
// that open a document deal with them.
void TF_Orc::limpaEdits() {
  CbCliente->setEditText("");
  cliente = 0;
  EditNumero->clear();
  DBVeiculo->clear();
  veiculos_.clear();
  kmMediaDia_.clear();
  EditKm->clear();
  // Index 3 is "9-Não", so a new document starts without freight.
  EditFrete->setCurrentIndex(3);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI})
    e->setText("0,00");
  MemoIC->clear();
  itens.clear();
  retornos.clear();
  limpaItem();
  mostraItens();
  CalculaTotal();
  setWindowTitle("Lancamento de Orcamento");
}

// The five header amounts are input, but the discount field is output: it is rewritten from the
// items on each call. A discount typed by the user therefore has to pass through
// EditValorDescontoExit before this runs, or it is lost.
void TF_Orc::CalculaTotal() {
  const vendas::ValoresCabecalho v{valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro),
                                   valor(EditOutrasDesp), valor(EditValorIPI)};
  const auto t = vendas::CalculaTotal(itens, v);
  EditValorDesconto->setText(q(vendas::Dinheiro(t.desconto)));
  LabelTotalNota->setText(q(vendas::Dinheiro(t.total)));
  LabelEstAtual->clear();
  LabelDataUltCompra->clear();
  DBMecanico->setEnabled(true);
  EditCusto->setEnabled(true);
}

// Fills the box with the plates of the current customer, so cliente must be set first. The empty
// first entry shifts the positions: box position 1 belongs to veiculos_[0] and kmMediaDia_[0], and
// readers of these lists subtract one.
void TF_Orc::carregaVeiculos() {
  DBVeiculo->clear();
  veiculos_.clear();
  kmMediaDia_.clear();
  DBVeiculo->addItem("");
  for (const auto& r : conn_.query("SELECT Controle, Placa, KmMediaDia FROM tveic WHERE Cliente = :pC ORDER BY Placa",
                                   {{"pC", cliente}})) {
    veiculos_.push_back(r["Controle"].asInt());
    kmMediaDia_.push_back(r["KmMediaDia"].asString());
    DBVeiculo->addItem(q(r["Placa"].asString()));
  }
}

void TF_Orc::CbClienteExit() {
  const std::string nome = s(CbCliente->currentText().trimmed().toUpper());
  if (nome.empty()) return;
  // "Nome = :pN" evaluates to 1 or 0, so sorting on it descending puts an exact name first and the
  // other matches after it in alphabetical order. With "ANA" typed, a customer called exactly
  // "ANA" wins over "ANA MARIA"; if there is no such customer, the first match is taken.
  auto r = conn_.query(
      "SELECT Controle, Nome FROM tcli WHERE Nome = :pN OR Nome LIKE :pL ORDER BY Nome = :pN DESC, Nome LIMIT 1",
      {{"pN", nome}, {"pL", lib::PadraoComeca(nome)}});
  if (r.empty()) {
    // The typed text stays visible, but without a customer code. BotaoSalvarClick tests cliente as
    // well as the text, so a name that matches nobody is refused there.
    cliente = 0;
    return;
  }
  cliente = r[0]["Controle"].asInt();
  CbCliente->setEditText(q(r[0]["Nome"].asString()));
  carregaVeiculos();
  PerguntaNumPedNumItemXML = lib::VerificaSeCliEstaNaConfiguracaoPelaString(
      std::to_string(cliente), lib::RetornaConfiguracao(conn_, "VendaCliPergNumPedNumItemXML"));
  // The last quote is the one with the customer's highest number, not the latest date. It appears
  // only in the window title, as a hint while a new quote is entered.
  auto u = conn_.query(
      "Select Documento,Numero,Data,Total From torc Where Cliente = :pC And Numero = (select max(Numero) from torc "
      "Where Cliente = :pC)",
      {{"pC", cliente}});
  if (u.empty())
    setWindowTitle("Lancamento de Orcamento");
  else
    setWindowTitle(q("Ultimo lancamento encontrado em " + rtl::DateToStr(u[0]["Data"].asDate()) + " Documento: " +
                     u[0]["Documento"].asString() + " Numero: " + u[0]["Numero"].asString() + " Total: " +
                     vendas::Dinheiro(u[0]["Total"].asDecimal())));
}

// No mark is taken here, because a new quote has no stored record yet that another user could
// open. Status is set before trataBotoes, which reads it, and the fields are cleared before the
// date is filled in.
void TF_Orc::BotaoInserirClick() {
  if (!VerificaPermissao(conn_, "Botao Inserir", kTela)) return;
  Status = "Inserindo";
  leConfiguracoes();  // the items of this document are entered under them
  limpaEdits();
  const rtl::Date d = agora().date;
  EditData->setDate(QDate(d.year, d.month, d.day));
  trataBotoes();
  PageControl->setCurrentIndex(1);
  CbCliente->setFocus();
}

// Rebuilds a stored quote on the edit page from four tables: header, items, customer order numbers
// and defect returns. Everything is cleared first, so a number that is not found leaves an empty
// page instead of the previous document. It neither checks nor sets a mark; the callers have done
// that already.
void TF_Orc::carrega(const std::string& numero) {
  limpaEdits();
  auto h = conn_.query(
      "SELECT torc.*, tcli.Nome FROM torc LEFT JOIN tcli ON tcli.Controle = torc.Cliente WHERE torc.Documento = "
      "'ORC' AND torc.Numero = :pN",
      {{"pN", numero}});
  if (h.empty()) return;
  const auto& o = h[0];
  EditNumero->setText(q(numero));
  cliente = o["Cliente"].asInt();
  CbCliente->setEditText(q(o["Nome"].asString()));
  // The vehicles have to be loaded before the plate can be looked up in the box. A plate that is
  // no longer registered for this customer selects the empty entry.
  carregaVeiculos();
  const int v = DBVeiculo->findText(q(o["Placa"].asString()));
  DBVeiculo->setCurrentIndex(v < 0 ? 0 : v);
  EditKm->setText(q(o["Km"].asString()));
  const rtl::Date d = o["Data"].asDate();
  EditData->setDate(QDate(d.year, d.month, d.day));
  for (std::size_t i = 0; i < vendedores_.size(); ++i)
    if (vendedores_[i] == o["Vendedor"].asInt()) DbVendedor->setCurrentIndex(static_cast<int>(i));
  // A stored "1" and a stored "1-Dest" both select the second entry. The test for an empty type is
  // needed because startsWith is true for an empty text, and the loop would then end on the last
  // entry.
  for (int i = 0; i < EditFrete->count(); ++i)
    if (EditFrete->itemText(i).startsWith(q(o["TipoFrete"].asString())) && !o["TipoFrete"].asString().empty())
      EditFrete->setCurrentIndex(i);
  EditValorST->setText(q(vendas::Dinheiro(o["ST"].asDecimal())));
  EditValorFrete->setText(q(vendas::Dinheiro(o["Frete"].asDecimal())));
  EditValorSeguro->setText(q(vendas::Dinheiro(o["Seguro"].asDecimal())));
  EditOutrasDesp->setText(q(vendas::Dinheiro(o["Outros"].asDecimal())));
  EditValorIPI->setText(q(vendas::Dinheiro(o["IPI"].asDecimal())));
  MemoIC->setPlainText(q(o["Obs"].asString()));
  const std::string coringa = coringas_.produto;
  for (const auto& r : conn_.query(
           "SELECT NumMaterial, Produto, Custo, Quantidade, VlrDesconto, Total, Mecanico, Extra, VlrMargem, Margem, "
           "CustoReal FROM titemorc WHERE Documento = 'ORC' AND Numero = :pN ORDER BY NumItem",
           {{"pN", numero}})) {
    vendas::ItemDocumento i;
    i.codigo = r["NumMaterial"].asInt();
    i.descricao = r["Produto"].asString();
    i.preco = r["Custo"].asDecimal();
    i.quantidade = r["Quantidade"].asDecimal();
    i.desconto = r["VlrDesconto"].asDecimal();
    i.extra = r["Extra"].asDecimal();
    i.vlrMargem = r["VlrMargem"].asDecimal();
    i.margem = r["Margem"].asDecimal();
    // The joker product keeps its cost per unit in the item, while CustoReal covers the whole row:
    // 30 for a quantity of 4 gives 7.5000. The test for a positive quantity prevents a division by
    // zero.
    if (std::to_string(i.codigo) == coringa && i.quantidade.isPositive()) i.custoCoringa = r["CustoReal"].asDecimal().dividedBy(i.quantidade, 4);
    // The table stores the mechanic's code and the item holds the name. A code that is not in the
    // list of active mechanics leaves the name empty.
    for (std::size_t m = 0; m < mecanicos_.size(); ++m)
      if (mecanicos_[m] == r["Mecanico"].asInt()) i.mecanico = nomesMecanicos_[m];
    // The stored Total is not copied into the item. The row is calculated again from the price,
    // quantity and discount just loaded, by the same function for each row.
    vendas::CalculaItem(i);
    itens.push_back(i);
  }
  for (const auto& r : conn_.query(
           "SELECT NumItem, Pedido, ItemPedido FROM tvendanfeped WHERE Documento = 'ORC' AND Numero = :pN", {{"pN", numero}})) {
    // NumItem counts from 1 and the vector from 0, so NumItem 3 belongs to itens[2]. This works
    // because the items were read in the order of NumItem, and it presumes numbering without gaps.
    // A number outside the list is ignored; a negative one becomes huge through the cast and fails
    // the upper test.
    const auto n = static_cast<std::size_t>(r["NumItem"].asInt());
    if (n >= 1 && n <= itens.size()) {
      itens[n - 1].pedido = r["Pedido"].asString();
      itens[n - 1].itemPedido = r["ItemPedido"].asString();
    }
  }
  for (const auto& r : conn_.query(
           "SELECT NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, NumItemOrigem, MecOrigem FROM tretornodefeito WHERE "
           "Documento = 'ORC' AND Numero = :pN",
           {{"pN", numero}}))
    retornos.push_back({r["NumMaterial"].asInt(), r["DocOrigem"].asString(), r["NumOrigem"].asString(),
                        r["NumMatOrigem"].asInt(), r["NumItemOrigem"].asInt(), r["MecOrigem"].asInt()});
  mostraItens();
  CalculaTotal();
}

// The mark "A" is taken before the quote is loaded, so that what appears on the page is read while
// the quote is already held. Status changes only after the mark was obtained; a refusal leaves the
// list page as it was.
void TF_Orc::BotaoAlterarClick() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  if (recusaBloqueio(n)) return;
  if (!lib::EfetuaBloqueioDocumento(conn_, "Orc", "A", n)) {
    recusaBloqueio(n);
    return;
  }
  Status = "Alterando";
  leConfiguracoes();  // the items of this document are entered under them
  carrega(n);
  trataBotoes();
  PageControl->setCurrentIndex(1);
  EditCodigo->setFocus();
}

// Loads the quote into the edit page so that the user sees what is about to go, then asks. The
// mark "E" ends on each path: Desbloqueia after a successful deletion, "N" after an error or a
// refusal. Afterwards all paths share the return to a freshly queried list.
void TF_Orc::BotaoExcluirClick() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  if (recusaBloqueio(n)) return;
  if (!lib::EfetuaBloqueioDocumento(conn_, "Orc", "E", n)) {
    recusaBloqueio(n);
    return;
  }
  Status = "Excluindo";
  carrega(n);
  trataBotoes();
  PageControl->setCurrentIndex(1);
  if (ui::confirm("Confirma a exclusão do registro?")) {
    try {
      vendas::ExcluiDocumento(conn_, vendas::DestinoOrcamento(), n, true);
      lib::Desbloqueia(conn_, "Orc", n);
      ui::showMessage("Parabens registro excluido com sucesso.");
    } catch (const std::exception& e) {
      lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", n);
      ui::showError("excluir o orcamento", e.what());
    }
  } else {
    lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", n);
  }
  Status = "Navegando";
  limpaEdits();
  EditCriterioRapido->clear();
  trataBotoes();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
}

void TF_Orc::BotaoCancelarClick() {
  // Only a new document asks about its items; an altered one still exists in the database as it
  // was last saved.
  if (Status == "Inserindo" && !vendas::ConfirmaDescartarItens(!itens.empty())) return;
  // The mark is released by the number in the field, so this has to happen before limpaEdits
  // empties it.
  if (Status == "Alterando") lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", s(EditNumero->text()));
  Status = "Navegando";
  limpaEdits();
  trataBotoes();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
}

// Turns the code typed by the user into an open item row. editingFinished arrives both on Enter
// and on leaving the field, so codigoNovo decides first whether the text still needs handling.
void TF_Orc::EditCodigoExit() {
  const std::string texto = s(EditCodigo->text().trimmed());
  if (!codigoNovo(texto)) return;
  const vendas::Coringa k = coringas_.tipo(texto);
  const auto p = leProduto(texto, k);
  if (!p) {
    // An unknown ordinary code opens the product search with the typed text; a joker code does
    // not. A product chosen there comes back through AbreConsultaProduto, which runs this method
    // again. The field is therefore tested once more, and gets the focus only if it is still
    // empty.
    EditCodigo->clear();
    if (k == vendas::Coringa::Nenhum) AbreConsultaProduto(q(texto));
    if (EditCodigo->text().isEmpty()) EditCodigo->setFocus();
    return;
  }
  // A product already in the list reopens its row; a joker asks whether it is a new row.
  const auto existente = vendas::LinhaDoProduto(itens, p->controle);
  // The order of the tests keeps the question rare: it is asked only for a joker that is already
  // in the list. The desmembramento product always gets a new row. For another joker, "no" reopens
  // the existing row and "yes" passes nullopt to abreLinha.
  const bool reabre = existente && std::to_string(p->controle) != coringas_.desmembramento &&
                      (k == vendas::Coringa::Nenhum || !ui::confirm("Deseja Inserir Novo Item?"));
  abreLinha(*p, k, reabre ? existente : std::nullopt);
}

void TF_Orc::AbreConsultaProduto(const QString& texto) {
  const bool escolhido = vendas::ConsultaProdutoDoDocumento(conn_, this, "orcamento", EditCodigo, texto, mostraConsultaProduto);
  // The keys and the buttons' letters come back to this window, also where no window
  // manager gives them back (typing reached the field, the letters did not).
  activateWindow();
  if (escolhido) {
    // Text set by code emits no editingFinished, so the handler for a typed code is called
    // directly.
    EditCodigoExit();
    focaQuantidadeAposConsulta();
  }
}

void TF_Orc::AbreConsultaCliente() {
  // Choosing a customer in the search only touches the box. CbClienteExit is what derives the
  // customer code, the vehicles and the order number setting from it.
  if (vendas::ConsultaClienteDoDocumento(conn_, this, "F_Orc", CbCliente, mostraConsultaCliente)) CbClienteExit();
}

// Brings the margins in line after a change that touched many rows at once, such as a spread
// discount or a surcharge. Without the right to see margins nothing is changed and no message
// appears. A row whose product is no longer found keeps its margin.
void TF_Orc::recalculaMargens() {
  if (!VerificaPermissaoSilenciosa(conn_, "Funcao Perm. Visualizar Margem", kTela)) return;
  for (auto& i : itens) {
    auto r = conn_.query("SELECT Controle,Custo FROM tproduto WHERE Controle = :pC", {{"pC", i.codigo}});
    if (r.empty()) continue;
    // The joker's cost is the one carried by the item. For another product it is the current cost
    // in tproduto, which may differ from the cost when the quote was written.
    const Decimal custo = std::to_string(i.codigo) == coringas_.produto ? i.custoCoringa : r[0]["Custo"].asDecimal();
    const auto m = vendas::CalculaMargem(i.total, i.quantidade, custo);
    i.vlrMargem = m.valor;
    i.margem = m.percentual;
  }
}

// The discount field normally shows the sum of the rows' discounts. If the text still equals that
// sum, the user only passed through the field, and spreading again would overwrite discounts given
// row by row. An emptied field counts as 0 and spreads a zero discount.
void TF_Orc::EditValorDescontoExit() {
  QString texto = EditValorDesconto->text().trimmed();
  if (texto.isEmpty()) texto = "0";
  Decimal soma;
  for (const auto& i : itens) soma = soma + i.desconto;
  if (s(texto) != vendas::Dinheiro(soma)) {
    // Spread, the rows are held to their products' maximum like an item's own discount.
    auto rateado = itens;
    // Spread over a copy, so that a refusal leaves the rows as they were and the field can return
    // to the old sum. Text that cannot be read as a number counts as zero.
    vendas::RateiaDesconto(rateado, Decimal::parseDisplay(s(texto)).value_or(Decimal()));
    if (const auto r = vendas::RecusaDescontoDasLinhas(conn_, rateado)) {
      ui::showMessage(*r, ui::Icon::Error);
      EditValorDesconto->setText(q(vendas::Dinheiro(soma)));
      EditValorDesconto->setFocus();
      return;
    }
    itens = std::move(rateado);
    recalculaMargens();
    mostraItens();
  }
  CalculaTotal();
}

// Raises the prices of all rows, by a percentage or by an amount depending on the flag. The right
// is asked first, then the state, then the confirmation, and the value last, so nothing in itens
// changes before all of them have passed.
void TF_Orc::acrescimo(bool percentual) {
  if (!VerificaPermissao(conn_, "Menu Lancar Acrescimo", kTela)) return;
  if (Status != "Alterando" && Status != "Inserindo") {
    ui::showMessage("Para utilizar esta opção voce deve estar inserindo ou alterando o registro.", ui::Icon::Error);
    return;
  }
  if (!ui::confirm(percentual ? "Confirma aplicar acrescimo no preço dos itens dessa venda?"
                              : "Confirma aplicar acrescimo no preço dos itens desse orcamento?"))
    return;
  const char* pergunta = percentual ? "Informe o percentual de acrescimo (%)" : "Informe o valor do acrescimo (R$)";
  const auto r = ui::inputBox(pergunta, pergunta);
  // A cancelled box and an unreadable number both end up without a value and get the same message.
  const auto v = r ? Decimal::parseDisplay(*r) : std::nullopt;
  if (!v) {
    ui::showMessage(percentual ? "Percentual invalido." : "Valor invalido.", ui::Icon::Error);
    return;
  }
  vendas::AplicaAcrescimo(itens, *v, percentual);
  // Margins are calculated from the row totals, so this follows the surcharge and precedes the
  // redraw.
  recalculaMargens();
  mostraItens();
  CalculaTotal();
}

void TF_Orc::Empercentual1Click() { acrescimo(true); }
void TF_Orc::Emvalormonetario1Click() { acrescimo(false); }

// Without a selected row nothing happens. After a removal the entry fields are cleared too,
// because linha is a position in itens and the rows behind the removed one have moved up.
void TF_Orc::ExcluiItemSelecionado() {
  if (Status == "Visualizando" || !removeLinhaSelecionada()) return;
  limpaItem();
  mostraItens();
  CalculaTotal();
}

// Writes the entry fields into the row that linha points to. It does not append: the row has to be
// in itens already, opened through EditCodigoExit, and the first test refuses an absent or
// outdated position.
void TF_Orc::BotaoGravarItemClick() {
  // The helper returns void, so "return recusa(...)" shows the message, moves the focus and leaves
  // the handler in one statement.
  auto recusa = [](QWidget* foco, const char* texto) {
    ui::showMessage(texto, ui::Icon::Error);
    foco->setFocus();
  };
  if (EditCodigo->text().isEmpty() || !linha || *linha >= itens.size()) return recusa(EditCodigo, "O Codigo tem que ser preenchido.");
  if (!valor(EditQtd).isPositive()) return recusa(EditQtd, "A Quantidade tem que ser maior que 0.");
  if (EditCusto->text().isEmpty()) return recusa(EditCusto, "O Valor unitario não pode ser vazio.");
  const int v = DBVeiculo->currentIndex();
  // Position 0 of the box is the empty entry, so the check below then receives an empty plate.
  const std::string placa = v > 0 ? s(DBVeiculo->currentText()) : std::string();
  if (!verificaGravaItem(placa, DBVeiculo, agora().date)) return;
  calculaItem();
  auto& i = itens[*linha];
  if (PerguntaNumPedNumItemXML) {
    // A cancelled box keeps the row's earlier value.
    if (auto p = ui::inputBox("Digite o numero do Pedido enviado pelo cliente",
                              "Digite o numero do Pedido enviado pelo cliente", i.pedido))
      i.pedido = *p;
    if (auto p = ui::inputBox("Digite o numero do Item do Pedido enviado pelo cliente",
                              "Digite o numero do Item do Pedido enviado pelo cliente", i.itemPedido))
      i.itemPedido = *p;
  }
  i.mecanico = s(DBMecanico->currentText());
  i.extra = valor(EditExtra);
  // This call receives the whole vector, and a row added to it would invalidate the reference i.
  // The row's own fields are therefore all set before it, and i is not used afterwards.
  vendas::CompletaLinha(conn_, itens, *linha, coringas_,
                        VerificaPermissaoSilenciosa(conn_, "Funcao Perm. Visualizar Margem", kTela), produtoDaLinha());
  limpaItem();
  mostraItens();
  CalculaTotal();
  EditCodigo->setFocus();
}

// Checks the page from the customer down to the items, stopping at the first problem with the
// focus on its field. It then copies the page into one structure and hands that to GravaOrcamento.
// Until that call succeeds, neither Status nor itens is reset, so the user can correct the input
// and save again.
void TF_Orc::BotaoSalvarClick() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  BotaoSalvar->setEnabled(false);
  // The button stays disabled while messages or the write are running, so a second click cannot
  // start another save; the destructor enables it again on each return path. After a successful
  // save it runs later than trataBotoes and leaves the button enabled though hidden. The Status
  // test at the top is what rules out saving while browsing.
  struct Reabilita {
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{BotaoSalvar};
  auto recusa = [](QWidget* foco, const char* texto) {
    ui::showMessage(texto, ui::Icon::Error);
    foco->setFocus();
  };
  CbClienteExit();
  if (CbCliente->currentText().trimmed().isEmpty() || cliente <= 0) return recusa(CbCliente, "O Cliente tem que ser preenchido.");
  const int vend = DbVendedor->currentIndex();
  // The box position is checked against the list before it is used as an index: -1 means nothing
  // is chosen. The text returned by TextoSemVendedor lives until the end of the full expression,
  // so its c_str() remains valid during the call to recusa.
  if (vend < 0 || vend >= static_cast<int>(vendedores_.size()) || vendedores_[static_cast<std::size_t>(vend)] < 1)
    return recusa(DbVendedor, vendas::TextoSemVendedor(!vendedores_.empty()).c_str());
  const int v = DBVeiculo->currentIndex() - 1;  // the first entry is "no vehicle"
  if (lib::RetornaConfiguracao(conn_, "OrcamentoObrigatorioPlaca") == "SIM" && v < 0)
    return recusa(DBVeiculo, "A Placa tem que ser preenchido.");
  if (v >= 0 && EditKm->text().isEmpty()) return recusa(EditKm, "A Kilometragem tem que ser preenchido.");
  if (incompleto) {
    // The item being entered is recorded first; the user saves again.
    BotaoGravarItemClick();
    return;
  }
  if (itens.empty()) return recusa(EditCodigo, "Pelo menos um produto tem que ser preenchido.");
  // Compares the formatted total and the customer with what is already recorded. The check is
  // limited to new quotes, because an altered one could match its own stored record.
  if (Status == "Inserindo" && lib::RetornaConfiguracao(conn_, "OrcamentoVerificaRegistroIdentico") == "SIM" &&
      lib::ConsultaRegistroIgual(conn_, "Orc", s(LabelTotalNota->text()), static_cast<int>(cliente))) {
    ui::showMessage(
        "Erro: Inteligencia artificial detectou um lançamento identico.\r\rSolução: Verifique se este registro ja não "
        "foi lançado por outro usuario.",
        ui::Icon::Error);
    return;
  }
  vendas::Orcamento o;
  o.numero = s(EditNumero->text().trimmed());
  // Only a typed number is normalised. An empty one is passed on empty, and the number finally
  // used comes back from GravaOrcamento.
  if (!o.numero.empty()) o.numero = lib::CompletaZeros6(o.numero);
  o.cliente = cliente;
  o.vendedor = vendedores_[static_cast<std::size_t>(vend)];
  if (v >= 0) {
    o.veiculo = veiculos_[static_cast<std::size_t>(v)];
    o.placa = s(DBVeiculo->currentText());
    o.kmMediaDia = kmMediaDia_[static_cast<std::size_t>(v)];
    o.km = s(EditKm->text());
    const std::string modelo = lib::RetornaValorCampo(conn_, "Modelo", "tveic", "Controle", std::to_string(o.veiculo));
    if (rtl::StrToInt64Def(modelo, 0) > 0)
      o.modeloVeiculo = lib::RetornaValorCampo(conn_, "modelo", "fp_modelo", "codigo_modelo", modelo);
  }
  const QDate d = EditData->date();
  o.data = {d.year(), d.month(), d.day()};
  o.tipoFrete = s(EditFrete->currentText());
  o.obs = s(MemoIC->toPlainText());
  o.valores = {valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro), valor(EditOutrasDesp), valor(EditValorIPI)};
  o.itens = itens;
  o.retornos = retornos;
  // Items name their mechanic, and these two parallel lists relate the names to the codes. They
  // have to be passed in the same order as they were filled.
  o.mecanicos = nomesMecanicos_;
  o.codigosMecanicos = mecanicos_;
  // Refused before the write, with the same items and header amounts that would be stored.
  if (const auto r = vendas::RecusaTotalNegativo(o.itens, o.valores)) {
    ui::showMessage(*r, ui::Icon::Error);
    return;
  }
  const bool alterando = Status == "Alterando";
  try {
    const std::string n = vendas::GravaOrcamento(conn_, o, alterando, agora());
    EditNumero->setText(q(n));
  } catch (const std::exception& e) {
    // Nothing was written: the screen keeps the user's input.
    ui::showError("salvar lancamento de orcamento", e.what());
    return;
  }
  ui::showMessage(alterando ? "Parabens registro alterado com sucesso." : "Parabens registro inserido com sucesso.");
  // After a new quote the old search text would only narrow the list, so it is dropped. After an
  // alteration it stays, and the user returns to the same search.
  if (!alterando) EditCriterioRapido->clear();
  Status = "Navegando";
  limpaEdits();
  trataBotoes();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

// Converts the selected quote in stages: rights and refusals first, then the mark "T", the
// confirmation, the stock, the odometer reading and the conversion itself. Once the mark is taken,
// each return has to go through libera or the release near the end; otherwise the quote would go
// on being reported as in conversion to other users.
void TF_Orc::BotaoNFeClick() {
  const std::string n = numeroSelecionado();
  if (n.empty()) return;
  // Blocks a second click while the dialogs below are open. VerificaDocFiscal sets the button
  // again with the next selection or query.
  BotaoNFe->setEnabled(false);
  if (!VerificaPermissao(conn_, "Botao Gerar Venda", kTela)) return;
  if (recusaBloqueio(n)) return;
  const std::string email = daEmpresa(conn_, "Email"), email2 = daEmpresa(conn_, "Email2");
  if (const auto r = vendas::RecusaConversao(conn_, n, email, email2)) {
    ui::showMessage(*r, ui::Icon::Error);
    return;
  }
  if (!lib::EfetuaBloqueioDocumento(conn_, "Orc", "T", n)) {
    recusaBloqueio(n);
    return;
  }
  // Undoes the two things that hold the quote: the mark and the disabled button. It captures by
  // reference and is used only inside this method.
  auto libera = [&] {
    lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", n);
    BotaoNFe->setEnabled(true);
  };
  // "SIM" confirms with the check-box dialog; "NAO" and any other value with the question.
  const bool confirmado =
      lib::RetornaConfiguracao(conn_, "OrcamentoMostrarMsgAvisoConfirmacao") == "SIM"
          ? confirmaGerarVenda()
          : ui::confirm(
                "Atenção a conferencia antes de confirmar.\r\r- Cliente esta correto.\r- Placa veiculo esta "
                "correta.\r- Todos os itens estão correto.\r\rConfirma gerar a venda?");
  if (!confirmado) return libera();
  // The stock is checked after the confirmation, since time passes while that dialog is open.
  if (const auto r = vendas::RecusaEstoque(conn_, n)) {
    ui::showMessage(*r, ui::Icon::Error, ui::kCaptionInfo);
    return libera();
  }
  std::string km;
  if (lib::RetornaConfiguracao(conn_, "OrcamentoSolicitaKmAtualGravaObservacao") == "SIM") {
    // Asks until the answer consists of digits only. An empty answer or one with other characters
    // repeats the question, so km is either a plain number or, with this setting off, empty.
    for (;;) {
      const auto r = ui::inputBox("Digite a km atual do veiculo", "Digite a km atual do veiculo");
      if (!r) return libera();  // the box can be cancelled: nothing is converted
      if (!r->empty() && lib::ContemSomenteNumeros(*r)) {
        km = *r;
        break;
      }
    }
  }
  const bool desmembra = lib::RetornaConfiguracao(conn_, "OrcamentoDesmembraProdutoServico") == "SIM";
  vendas::Conversao c;
  try {
    c = vendas::ConverteOrcamento(conn_, n, desmembra, km, agora(), cnpjEmpresa);
  } catch (const vendas::GravacaoRecusada& r) {
    ui::showMessage(r.what(), ui::Icon::Error, r.titulo());
    libera();
    BotaoConsultarClick();  // the list shows what the quote has become
    return;
  } catch (const std::exception& e) {
    ui::showError(desmembra ? "transformar orcamento em venda Desmembrando Produtos e Serviços"
                            : "transformar orcamento em venda",
                  e.what());
    return libera();
  }
  // The mark is released here without libera, because the query below ends in VerificaDocFiscal,
  // which sets the button for the selected row.
  lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", n);
  // The replication tasks are started only after the conversion has returned, so one that failed
  // starts none.
  for (const auto& t : c.tarefas) lib::IniciaTarefaReplicacao(t);
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  ui::showMessage(desmembra ? "Parabens Orcamento transformado em Venda sucesso."
                            : "Parabens Orcamento transformado em Venda com sucesso.");
}

void TF_Orc::BotaoImprimirClick() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  const auto e = vendas::EmpresaImpressaoDe(vendas::LeEmpresaVenda(conn_));
  // "0" one list of the items, "1" products and services in sections, another value nothing.
  const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoA4");
  if (modelo != "0" && modelo != "1") return;
  mostraImpressao(vendas::ImprimeOrcamentoA4(conn_, "ORC", n, e, agora(), modelo == "1"));
}

// Prepares the e-mail screen and opens it only when everything has been collected. That screen is
// created by its name, so this code reaches its fields through object names and dynamic
// properties; renaming a field there would leave it unfilled without an error. The PDF is
// optional, and its path stays empty when none is written.
void TF_Orc::BotaoEmailClick() {
  if (!VerificaPermissao(conn_, "Botao E-mail", kTela)) return;
  const std::string n = numeroSelecionado();
  if (n.empty()) return;
  QWidget* w = ui::createScreen("TF_EnvioOrcam", this);
  // The cast gives null both for a missing screen and for one that is not a dialog. Deleting a
  // null pointer does nothing, so both cases share the same path.
  auto* d = qobject_cast<QDialog*>(w);
  if (!d) {
    delete w;
    ui::showMessage("Envio de e-mail não disponível nesta versão.", ui::Icon::Information);
    return;
  }
  std::filesystem::path pdf;
  try {
    // The wait notice is held by a variable of the try block, so it goes out of scope before an
    // error message or the e-mail dialog appears.
    auto espera = ui::openWait("Construindo mensagem aguarde...");
    const auto r = conn_.query(
        "SELECT torc.Documento, torc.Numero, tcli.Email, tcli.Email2, tvend.Nome AS Nome_1 FROM torc LEFT JOIN tcli ON "
        "tcli.Controle = torc.Cliente LEFT JOIN tvend ON tvend.Controle = torc.Vendedor WHERE torc.Numero = :pN",
        {{"pN", n}});
    // Thrown rather than reported here, so that the handler below also deletes the screen that was
    // already created.
    if (r.empty()) throw std::runtime_error("Orçamento " + n + " não encontrado.");
    const std::string documento = r[0]["Documento"].asString();
    w->setProperty("Documento", q(documento));
    w->setProperty("Numero", q(n));
    auto poe = [w](const char* nome, const std::string& texto) {
      // A field that the screen does not have is skipped silently.
      if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(q(texto));
    };
    poe("NomeReme", lib::PrimeiraLetraMaiuscula(r[0]["Nome_1"].asString()));
    // Each address is checked separately; one that fails leaves its field as the screen created
    // it.
    for (const auto& [campo, edit] : {std::pair{"Email", "EditEmail1"}, std::pair{"Email2", "EditEmail2"}})
      if (lib::ValidaEmail(r[0][campo].asString())) poe(edit, r[0][campo].asString());
    const std::string empresa = daEmpresa(conn_, "Empresa");
    poe("EditAssunto", "Orcamento " + lib::PrimeiraLetraMaiuscula(empresa));
    if (auto* m = w->findChild<QPlainTextEdit*>("MemoMensagem")) {
      QStringList linhas;
      const bool oficina = lib::RetornaConfiguracao(conn_, "ModoOperacaoPadraoVorlenTipoSistema") != "0";
      for (const auto& l : vendas::MensagemEmailOrcamento(conn_, n, empresa, oficina)) linhas << q(l);
      m->setPlainText(linhas.join('\n'));
    }
    // "0" one list of the items, "1" products and services in sections; another value no PDF.
    const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoA4");
    if (modelo == "0" || modelo == "1") {
      const auto e = vendas::EmpresaImpressaoDe(vendas::LeEmpresaVenda(conn_));
      std::filesystem::create_directories(pastaTemp);
      // The name is built from kind and number, for example "ORC 000123.pdf", so sending the same
      // quote again uses the same path.
      pdf = pastaTemp / (documento + " " + n + ".pdf");
      report::writePdf(vendas::ImprimeOrcamentoA4(conn_, documento, n, e, agora(), modelo == "1"),
                       QString::fromStdString(pdf.string()));
    }
  } catch (const std::exception& e) {
    delete w;
    ui::showError("preparar o e-mail do orcamento", e.what());
    return;
  }
  // Only a file this run wrote is attached.
  if (!pdf.empty()) {
    if (auto* l = w->findChild<QListWidget*>("ListBox1")) l->addItem(q(pdf.string()));
    if (auto* l = w->findChild<QListWidget*>("ListBox2")) l->addItem(q(pdf.filename().string()));
  }
  mostraEnvioEmail(*d);
}

// Prints the quote as a receipt. The printer comes from the ini file first and from the database
// configuration second; without either, a notice is shown. Model "0" goes through the report
// printer, "1" sends raw ESC/POS bytes, and another value prints nothing. Errors from building or
// sending end in one message.
void TF_Orc::BotaoImpCupomClick() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  const std::string n = numeroSelecionado();
  if (n.empty()) return;
  try {
    std::string impressora = impressoraCupom();
    if (impressora.empty()) impressora = lib::RetornaConfiguracao(conn_, "ImpressoraPadraoCupomNaoFiscal");
    if (impressora.empty()) {
      ui::showMessage("Impressão de cupom não fiscal não foi selecionada.", ui::Icon::Exclamation);
      return;
    }
    const std::string modelo = lib::RetornaConfiguracao(conn_, "VendaOrcModeloImpressaoCupomNaoFiscal");
    if (modelo == "0") {
      // The sale's receipt report, read from the quote (no payments, one copy).
      const bool oficina = lib::RetornaConfiguracao(conn_, "ModoOperacaoPadraoVorlenTipoSistema") != "0";
      vendas::ImprimeCupomRelatorio(conn_, "ORC", n, impressora, oficina, agora(),
                                    {impressorasInstaladas, imprimeRelatorio});
      return;
    }
    if (modelo != "1") return;
    vendas::OpcoesCupom o;
    o.imprimeCnpj = lib::RetornaConfiguracao(conn_, "VendaOrcImprimiCNPJImpressaoCupomNaoFiscal") == "SIM";
    o.impressao = agora();
    // A blank or non-numeric setting counts as 0 spaces.
    const int espacos = rtl::StrToIntDef(lib::RetornaConfiguracao(conn_, "VendaOrcImpCupomNaoFiscalQtdEspaco"), 0);
    // The bytes are complete before the background step, so the database connection is not used
    // there. The lambda captures the printer name and the bytes by reference, which requires
    // EmSegundoPlano to return only when the sending has ended.
    const std::string bytes =
        devices::EscPosDeTags(vendas::TextoCupomOrcamento(conn_, "ORC", n, o), espacos, o.colunas);
    // A network printer is written off the screen's thread.
    ui::EmSegundoPlano([&] { devices::EnviaRaw(impressora, bytes); });
  } catch (const std::exception& e) {
    ui::showMessage(std::string("Ação: Tentativa de imprimir cupom não fiscal.\r\rErro: ") + e.what() +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error);
  }
}

// Unlike BotaoImprimirClick, this does not read the configured model: it always asks for the
// undivided item list and sets one further flag of the print function. Without a selected quote it
// says so and refreshes the list.
void TF_Orc::BotaoImpMCClick() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  const std::string n = numeroSelecionado();
  if (n.empty()) {
    ui::showMessage("Não existe orcamento para ser impresso.", ui::Icon::Error);
    BotaoConsultarClick();
    return;
  }
  const auto e = vendas::EmpresaImpressaoDe(vendas::LeEmpresaVenda(conn_));
  mostraImpressao(vendas::ImprimeOrcamentoA4(conn_, "ORC", n, e, agora(), false, true));
}

void TF_Orc::NotaJaExiste() {
  // Matters only for a new quote; the number of a loaded one naturally exists already.
  if (Status != "Inserindo" || EditNumero->text().isEmpty()) return;
  const std::string n = lib::CompletaZeros6(s(EditNumero->text()));
  EditNumero->setText(q(n));
  // The number is normalised before the lookup, because the comparison is exact. It covers torc as
  // a whole, without restricting the Documento column as the list query does.
  if (conn_.query("Select Numero From torc Where Numero = :pNumero", {{"pNumero", n}}).empty()) return;
  lib::EfetuaBloqueioDocumento(conn_, "Orc", "N", n);
  ui::showMessage("Atenção ja existe um orcamento com este numero, consulte o ja existente.", ui::Icon::Error);
  Status = "Navegando";
  limpaEdits();
  trataBotoes();
  EditCriterioRapido->clear();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

void TF_Orc::Imprimircontroledechegada1Click() {
  if (!VerificaPermissao(conn_, "Menu Imprimir Controle de Chegada", kTela)) return;
  const std::string n = numeroSelecionado();
  if (n.empty()) {
    ui::showMessage("Não existe orcamento para ser impresso.", ui::Icon::Error);
    BotaoConsultarClick();
    return;
  }
  mostraImpressao(vendas::FichaChegada(conn_, "ORC", n, daEmpresa(conn_, "Empresa"), daEmpresa(conn_, "Telefone"), agora()));
}

void TF_Orc::Efetuardesbloqueio1Click() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  // The mark is removed without being read first, so this also ends the hold of a session that is
  // still open. It asks for the same right as altering.
  lib::Desbloqueia(conn_, "Orc", n);
  ui::showMessage("Desbloqueio efetuado com sucesso.");
}

// The order of the tests decides what a key means: the focused field comes first, then the button
// keys, then the window keys. F2 in the code field therefore opens the product search, while
// elsewhere it presses BotaoInserir. A new field key has to be tested before the button loop, or
// the loop would take it.
void TF_Orc::keyPressEvent(QKeyEvent* e) {
  if (EditCodigo->hasFocus() && e->key() == Qt::Key_F2) return AbreConsultaProduto(EditCodigo->text());
  if (CbCliente->hasFocus() && e->key() == Qt::Key_F1) return AbreConsultaCliente();
  if (EditValorDesconto->hasFocus() && e->key() == Qt::Key_P) {
    // "P": the number typed is a percentage of the items' subtotals.
    EditValorDesconto->setText(q(vendas::Dinheiro(vendas::DescontoCabecalhoPercentual(itens, valor(EditValorDesconto)))));
    // Moving the focus makes the discount field finish its edit, and EditValorDescontoExit then
    // spreads the amount over the rows. With 10 typed and subtotals of 200,00, that amount is
    // 20,00.
    EditOutrasDesp->setFocus();
    return;
  }
  if (ListViewItems->hasFocus() && e->key() == Qt::Key_Delete && Status != "Visualizando") return ExcluiItemSelecionado();
  if (EditQtd->hasFocus() && (e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6)) {
    e->key() == Qt::Key_F5 ? EditQtdF5() : EditQtdF6();
    return;
  }
  for (const auto& [b, tecla] : teclasBotoes_)
    if (e->key() == tecla && e->modifiers() == Qt::NoModifier) {
      // The key is consumed even when its button is hidden or disabled, so it does not reach the
      // cases below. isVisibleTo asks about visibility relative to this window, whether or not the
      // window itself is shown.
      if (b->isVisibleTo(this) && b->isEnabled()) b->click();
      return;
    }
  switch (e->key()) {
    case Qt::Key_F9:
      BotaoConsultarClick();
      return;
    case Qt::Key_F4:
      ui::showMessage("Tecla bloqueada.", ui::Icon::Exclamation);
      return;
    case Qt::Key_Escape:
      // Handled here because QDialog would reject the dialog on Escape, closing it with a document
      // still open and its mark still set. While editing, Escape acts as the cancel button
      // instead.
      if (Status == "Navegando")
        close();
      else
        BotaoCancelarClick();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is kept from QDialog, which would look for a default button to press.
      teclaEnter();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
