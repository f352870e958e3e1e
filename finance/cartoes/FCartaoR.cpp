/*
 * Runs the window that lists, enters, credits, checks and reconciles card receivables. The filters
 * feed Consulta, which builds one SELECT and fills the grid, and the row selected there is what
 * the action buttons start from. An action asks for the right, a free row and a confirmation,
 * calls the matching `cartoes` function and lists again. The entry page is blanked by limpaEdicao,
 * filled by carrega and read back by Salvar; the combo boxes must be filled before carrega, which
 * picks entries by key. `caixa_` carries the cash-book options to each credit, and
 * `creditadoGravado_` remembers the stored credit date of the loaded row.
 */
#include "finance/cartoes/FCartaoR.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "access/Permissao.h"
#include "finance/contas/TelaConta.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/FConCliente.h"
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
std::string s(const QString& q) { return q.toStdString(); }
// A null date becomes an empty text, so an unset date shows as a blank cell.
std::string dataTexto(const db::Field& f) {
  return f.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, f.asDate());
}
// Shared by the alteration, deletion, cancel and save paths, so that they hand the same text to
// the base class.
const char* kLiberar = "liberar Lancamento de Cartão Recebido";
// limpaEdicao writes this text into the memo and Salvar compares against it: a memo still holding
// it is saved as no history at all.
const char* kPlaceholder = "Observação...";
const char* kSuporte = "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
void falhaAcao(const std::string& acao, const std::string& e) {
  erro("Ação: " + acao + "\r\rErro: " + e + kSuporte);
}
// The "R$ ##,###,###.00" mask: no digit before the comma below one real.
std::string mascaraTotal(const Decimal& v) {
  // "0,50" becomes "R$ ,50" and "-0,50" becomes "R$ -,50", while "10,50" keeps its digits because
  // only a leading "0," is cut.
  std::string t = v.display(2);
  if (t.rfind("0,", 0) == 0) t.erase(0, 1);
  if (t.rfind("-0,", 0) == 0) t.erase(1, 1);
  return "R$ " + t;
}

// Titles and fields run in parallel, twenty of each, and their positions are used as numbers
// elsewhere: 0 is the hidden key, 9 to 11 are the amounts, and Imprimir reads positions 1 to 17.
// Moving a column means changing both lists and those uses.
const std::vector<std::string> kTitulos{"Controle", "Cliente",   "Doc.",       "Numero",     "Data",     "Tipo de Pagamento",
                                        "Num.Doc",  "Num.Aut",   "Conf",       "Valor Bruto", "Taxa",    "Liquido",
                                        "N.Parc",   "T.Parc",    "Previsão",   "Recebido",   "Doc.",     "Num.Origem",
                                        "Vendedor", "Observação"};
const std::vector<std::string> kCampos{"Controle",   "NomeCliente",  "Documento",  "Numero",    "Data",
                                       "NomeTipo",   "NumDoc",       "NumAut",     "Conferido", "ValorBruto",
                                       "TaxaCusto",  "ValorLiquido", "NumParcela", "QtdParcela", "Previsao",
                                       "Concretizado", "DocOrigem",  "NumOrigem",  "NomeVendedor", "Historico"};

// A line of the customer's recent sales: sorted as text by origin, salesperson, plate,
// vehicle and document, as a date by date, and as a number by the other columns.
class ItemVenda : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Dates are compared through the value kept under UserRole, since their shown text need not sort
  // by time. Numbers are compared by value because text order would put "10,00" before "9,50". An
  // item outside a tree is compared by column 0.
  bool operator<(const QTreeWidgetItem& o) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (c == 5) return data(5, Qt::UserRole).toDate() < o.data(5, Qt::UserRole).toDate();
    if (c <= 3 || c == 6) return text(c) < o.text(c);
    // The amounts' exact value (an empty or unreadable cell counts as zero).
    const auto numero = [c](const QTreeWidgetItem& i) {
      const auto v = rtl::Decimal::parseDisplay(i.text(c).toStdString());
      return v ? v->raw() : 0;
    };
    return numero(*this) < numero(o);
  }
};

}  // namespace

// Builds the filters, the entry page, the buttons and the menus, then connects them and reads the
// cash-book options. The order of the search fields given to the base class is a contract with
// Consulta, which uses the chosen index to pick its condition: 0 searches six columns at once, 1
// the customer, and so on to 6 for the payment type.
TF_CartaoR::TF_CartaoR(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Lancamento de Cartão Recebido",
                     {"Todos Pesquisáveis", "Cliente", "Numero", "Numero Origem", "Numero Documento",
                      "Numero Autorização", "Tipo de Pagamento"},
                     parent) {
  setObjectName("F_CartaoR");
  defineLimpaFiltroAoTrocarCampo(true);
  ComboBoxPeriodo = contas::ComboPeriodo(PanelFiltroRapido, 0);
  EditDia = contas::EditDiaPeriodo(PanelFiltroRapido);
  auto* status = contas::GrupoOpcoes(PanelFiltroRapido, "RGConcretizado", "Status",
                                     {&RGConcretizadoA, &RGConcretizadoR, &RGConcretizadoT}, {"A", "R", "T"});
  status->setToolTip("A = em Aberto  R = Recebidos  T = Todos");
  auto* datas = contas::GrupoOpcoes(PanelFiltroRapido, "RGData", "Data", {&RGDataL, &RGDataP}, {"L", "P"});
  datas->setToolTip("L = por Data de Lancamento  P = por Data de Previsão");
  // Chosen before the first listing, because Consulta reads these buttons: the screen opens on the
  // uncredited rows, by sale date.
  RGConcretizadoA->setChecked(true);
  RGDataL->setChecked(true);
  contas::InsereFiltros(PanelFiltroRapido, GBPeriodo, status, datas, ComboBoxPeriodo, EditDia);

  // Entry page.
  const auto combo = [this](const char* nome) {
    auto* c = new QComboBox(PanelPrincipal);
    c->setObjectName(nome);
    return c;
  };
  const auto data = [this](const char* nome) { return contas::CampoData(PanelPrincipal, nome); };
  DbCliente = combo("DbCliente");
  EditDoc = combo("EditDoc");
  // The single entry, so index 0 stands for "CAR" wherever the page is filled and -1 leaves the
  // box blank.
  EditDoc->addItem("CAR");
  EditNumero = acesso::EditLimitado(PanelPrincipal, "EditNumero", 6, "[0-9]*");
  EditData = data("EditData");
  DbVendedor = combo("DbVendedor");
  DbTipoPagamento = combo("DbTipoPagamento");
  // The limits here stop letters and extra digits but still accept a shorter or empty text; Salvar
  // is what demands the exact length.
  EditNumDoc = acesso::EditLimitado(PanelPrincipal, "EditNumDoc", 6, "[0-9]*");
  EditNumAut = acesso::EditLimitado(PanelPrincipal, "EditNumAut", 6, "[0-9]*");
  EditNumParcela = acesso::EditLimitado(PanelPrincipal, "EditNumParcela", 2, "[0-9]*");
  EditQtdParcela = acesso::EditLimitado(PanelPrincipal, "EditQtdParcela", 2, "[0-9]*");
  // The pattern admits digits and commas in any arrangement, so a text such as "1,2,3" can be
  // typed; valorSaiu and Salvar do the real parsing.
  EditValorBruto = acesso::EditLimitado(PanelPrincipal, "EditValorBruto", 12, "[0-9,]*");
  EditTaxa = acesso::EditLimitado(PanelPrincipal, "EditTaxa", 4, "[0-9,]*");
  EditValorLiquido = acesso::EditLimitado(PanelPrincipal, "EditValorLiquido", 10, "[0-9,]*");
  for (auto* e : {EditValorBruto, EditTaxa, EditValorLiquido}) e->setAlignment(Qt::AlignRight);
  EditDataPrev = data("EditDataPrev");
  CheckBoxQuitacao = new QCheckBox(PanelPrincipal);
  CheckBoxQuitacao->setObjectName("CheckBoxQuitacao");
  LabelRecebido = new QLabel("Recebido", PanelPrincipal);
  LabelRecebido->setObjectName("LabelRecebido");
  EditDataRealizada = data("EditDataRealizada");
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  MemoIC->setMaximumHeight(60);
  LabelOrigem = new QLabel(PanelPrincipal);
  LabelOrigem->setObjectName("LabelOrigem");
  ListViewItems = new QTreeWidget(PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setHeaderLabels({"Origem", "Vendedor", "Placa", "Veiculo", "Km", "Data", "Doc.", "Numero",
                                  "Custo Real", "Total", "Time", "Peso"});
  ListViewItems->setSortingEnabled(true);
  auto* f = new QFormLayout(PanelPrincipal);
  f->addRow("Cliente", DbCliente);
  auto* doc = new QHBoxLayout;
  doc->addWidget(EditDoc);
  doc->addWidget(EditNumero);
  doc->addWidget(LabelOrigem);
  f->addRow("Documento", doc);
  f->addRow("Data", EditData);
  f->addRow("Vendedor", DbVendedor);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  f->addRow("Num. Doc.", EditNumDoc);
  f->addRow("Num. Aut.", EditNumAut);
  auto* parcelas = new QHBoxLayout;
  parcelas->addWidget(EditNumParcela);
  parcelas->addWidget(new QLabel("de", PanelPrincipal));
  parcelas->addWidget(EditQtdParcela);
  f->addRow("Parcela", parcelas);
  f->addRow("Valor Bruto", EditValorBruto);
  f->addRow("Taxa (%)", EditTaxa);
  f->addRow("Valor Liquido", EditValorLiquido);
  f->addRow("Previsão", EditDataPrev);
  auto* recebido = new QHBoxLayout;
  recebido->addWidget(CheckBoxQuitacao);
  recebido->addWidget(LabelRecebido);
  recebido->addWidget(EditDataRealizada);
  recebido->addStretch();
  f->addRow("", recebido);
  f->addRow(MemoIC);
  f->addRow(ListViewItems);
  setTabOrder(DbCliente, EditData);
  setTabOrder(EditData, DbVendedor);

  // Places each action button in the layout that already holds BotaoSair. Auto-default is switched
  // off because in a Qt dialog the Enter key could otherwise press one of them while a field is
  // being typed.
  const auto botao = [this](const char* nome, const char* texto, const char* dica) {
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setToolTip(dica);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoRecebido = botao("BotaoRecebido", "Recebido", "Efetua a baixa do registro selecionado");
  BotaoEfetuaAntec = botao("BotaoEfetuaAntec", "Antecipação", "Efetua a baixa de todos os registros listados");
  BotaoConferido = botao("BotaoConferido", "Conferido", "Marca a transação selecionada como conferida");
  BotaoAlteraTaxa = botao("BotaoAlteraTaxa", "Altera Taxa", "Altera a taxa de custo da transação selecionada");
  BotaoAlteraPrevisao = botao("BotaoAlteraPrevisao", "Alt. Previsão", "Altera a previsão das parcelas em aberto");

  // Menus: the registries the entry page names, the acquirer statements.
  auto* cadastros = new QMenu("Cadastros", this);
  cadastros->setObjectName("Cadastros1");
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  // Opens a registry screen by its class name, after asking for the right when one is given. A
  // dialog runs modally, so the refill that follows it already sees a newly registered customer or
  // payment type; abreListas keeps the current choices. The screen frees itself on closing, and a
  // class that cannot be created changes nothing.
  const auto abre = [this](const char* classe, const char* funcao) {
    if (funcao && !VerificaPermissao(conn_, funcao, classe)) return;
    if (QWidget* w = ui::createScreen(classe, this)) {
      w->setAttribute(Qt::WA_DeleteOnClose);
      if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
      else w->show();
      abreListas();
    }
  };
  connect(cadastros->addAction("Cadastro de Cliente"), &QAction::triggered, this,
          [abre] { abre("TF_Cli", "Botao Visualizar"); });
  connect(cadastros->addAction("Cadastro de Vendedor"), &QAction::triggered, this, [abre] { abre("TF_Vend", nullptr); });
  connect(cadastros->addAction("Cadastro de Tipo de Pagamento"), &QAction::triggered, this,
          [abre] { abre("TF_TipoPagamento", "Botao Visualizar"); });
  Adquirencia = new QMenu("Adquirência", this);
  Adquirencia->setObjectName("Adquirencia1");
  MainMenu1->insertMenu(Outros->menuAction(), Adquirencia);
  auto* getnet = Adquirencia->addMenu("GetNet")->addMenu("Conciliação");
  auto* cielo = Adquirencia->addMenu("Cielo")->addMenu("Conciliação");
  // One menu entry per statement kind; all of them lead to Importa, and the kind is the only
  // difference between them.
  const auto item = [this](QMenu* m, const char* nome, const char* texto, cartoes::Extrato e) {
    auto* a = m->addAction(texto);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, [this, e] { Importa(e); });
    return a;
  };
  Arquivonopago1 = item(getnet, "Arquivonopago1", "Arquivo -> Lancamento por data de captura",
                        cartoes::Extrato::GetNetCaptura);
  Arquivopagamentorealizado1 = item(getnet, "Arquivopagamentorealizado1", "Arquivo -> Extrato personalizado",
                                    cartoes::Extrato::GetNetPagamentos);
  ArquivoExtratopersonalizadovendasrealizadas1 =
      item(cielo, "ArquivoExtratopersonalizadovendasrealizadas1", "Arquivo -> Extrato personalizado vendas realizadas",
           cartoes::Extrato::CieloVendas);
  ArquivoExtratopersonalizadopagamentoconcretizados1 =
      item(cielo, "ArquivoExtratopersonalizadopagamentoconcretizados1",
           "Arquivo -> Extrato personalizado pagamento concretizados", cartoes::Extrato::CieloPagamentos);
  // Kept in a function member, so the way a file is chosen can be replaced without touching
  // Importa. Dismissing the dialog gives an empty name, which ends the import there.
  escolheArquivo = [this] {
    return s(QFileDialog::getOpenFileName(this, "Importar arquivo GetNet de conciliação não pago", {},
                                          "Arquivos *.xls .xlsx .csv (*.xls *.xlsx *.csv)"));
  };

  connect(BotaoRecebido, &QPushButton::clicked, this, [this] { Recebido(); });
  connect(BotaoEfetuaAntec, &QPushButton::clicked, this, [this] { Antecipacao(); });
  connect(BotaoConferido, &QPushButton::clicked, this, [this] { Conferido(); });
  connect(BotaoAlteraTaxa, &QPushButton::clicked, this, [this] { AlteraTaxa(); });
  connect(BotaoAlteraPrevisao, &QPushButton::clicked, this, [this] { AlteraPrevisao(); });
  // `activated` and `clicked` answer the user and not the program. Importa relies on that: it sets
  // the period and the radio buttons in code and then lists once, instead of once for each control
  // it touches.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
  for (auto* b : {RGConcretizadoA, RGConcretizadoR, RGConcretizadoT, RGDataL, RGDataP})
    connect(b, &QRadioButton::clicked, this, [this] { voltaLista(true); });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });
  for (auto* e : {EditValorBruto, EditTaxa, EditValorLiquido})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { valorSaiu(e); });
  // Uses `clicked`, not `toggled`, so that carrega and limpaEdicao can set the box without the
  // checks of rights running.
  connect(CheckBoxQuitacao, &QCheckBox::clicked, this, [this](bool m) { quitacaoClicada(m); });
  DbCliente->installEventFilter(this);
  // A choice by the user refreshes the recent sales; a change of index made in code sends no such
  // signal, which is why carrega calls carregaVendas itself.
  connect(DbCliente, &QComboBox::activated, this, [this] { carregaVendas(DbCliente->currentData().toLongLong()); });

  // The options are read once here and reused for each credit, so a setting changed later reaches
  // only a screen built after it. A failed read is reported and the window still opens.
  try {
    caixa_ = cartoes::LeOpcoesCaixa(conn_);
  } catch (const std::exception& e) {
    ui::showError("ler as configurações do cartão recebido", e.what());
  }
}

// Answering true keeps the combo box from handling F1 as well; other events go on to the base
// class. The QPointer turns null if the lookup is destroyed while it is shown, and deleting a null
// pointer does nothing.
bool TF_CartaoR::eventFilter(QObject* o, QEvent* e) {
  // F1 on the customer box: the customer lookup, which picks the customer in it.
  if (o == DbCliente && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    std::string marca = "F_CartaoR";
    QPointer<TF_ConCliente> d = new TF_ConCliente(conn_, OpcoesConCliente{"1", &marca, nullptr}, this);
    mostraConsultaCliente(*d);
    delete d.data();
    return true;
  }
  return CadastroPadrao::eventFilter(o, e);
}

// Each showing returns to the list and queries anew. The state is set before the query because
// trataBotoesProprios, run at the end of Consulta, decides by it which buttons appear.
void TF_CartaoR::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Index 1 is the date range, which starts out as the last thirty days: chosen on 31 March, it runs
// from 1 March to 31 March. The other choices leave the two dates as they were, and the list is
// refreshed in either case.
void TF_CartaoR::periodoEscolhido() {
  if (ComboBoxPeriodo->currentIndex() == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-30)));
    DataFinal->setDate(qdata(hoje()));
  }
  voltaLista(true);
}

// Builds the listing in steps: the search condition comes first, then status and period each add
// an AND, and the date basis supplies both the filtered column and the order. Typed values travel
// as parameters, and the text joined to the SQL comes from the fixed strings below. The joins are
// LEFT joins, so a receivable whose salesperson or payment type is missing can still be listed
// with that name blank.
void TF_CartaoR::Consulta() {
  const int periodo = ComboBoxPeriodo->currentIndex();
  contas::MostraPeriodo(ComboBoxPeriodo, EditDia, GBPeriodo);
  static const char* busca[] = {
      "(tcli.Nome LIKE :pT OR tcartaor.Numero LIKE :pT OR tcartaor.NumOrigem LIKE :pT OR tcartaor.NumDoc LIKE :pT OR "
      "tcartaor.NumAut LIKE :pT OR ttipopagamento.Nome LIKE :pT)",
      "tcli.Nome LIKE :pT", "tcartaor.Numero LIKE :pT", "tcartaor.NumOrigem LIKE :pT", "tcartaor.NumDoc LIKE :pT",
      "tcartaor.NumAut LIKE :pT", "ttipopagamento.Nome LIKE :pT"};
  // A combo box with nothing chosen answers -1; the clamp turns that into 0, the search over all
  // the columns, and keeps the index inside `busca`.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 6);
  std::string sql =
      "SELECT tcartaor.Controle, tcartaor.Documento, tcartaor.Numero, tcartaor.Cliente, tcartaor.Vendedor, "
      "tcartaor.TipoPagamento, tcartaor.Data, tcartaor.Previsao, tcartaor.Concretizado, tcartaor.NumDoc, "
      "tcartaor.NumAut, tcartaor.NumParcela, tcartaor.QtdParcela, tcartaor.ValorBruto, tcartaor.TaxaCusto, "
      "tcartaor.ValorLiquido, tcartaor.Conferido, tcartaor.DocOrigem, tcartaor.NumOrigem, tcartaor.Recebimento, "
      "tcartaor.Historico, tcartaor.Edit, tcli.Nome AS NomeCliente, tvend.Nome AS NomeVendedor, ttipopagamento.Nome "
      "AS NomeTipo FROM tcartaor LEFT JOIN tcli ON tcli.Controle = tcartaor.Cliente LEFT JOIN tvend ON tvend.Controle "
      "= tcartaor.Vendedor LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcartaor.TipoPagamento WHERE " +
      std::string(busca[campo]);
  // With "T" neither condition is added, so open and received rows come together.
  if (RGConcretizadoA->isChecked()) sql += " AND tcartaor.Concretizado IS NULL";
  if (RGConcretizadoR->isChecked()) sql += " AND tcartaor.Concretizado IS NOT NULL";
  const std::string col = RGDataL->isChecked() ? "tcartaor.Data" : "tcartaor.Previsao";
  db::Params p{{"pT", padrao()}};
  if (periodo == 0) {
    const std::string dia = s(EditDia->text());
    // An empty day cannot become a date, so the listing stops with a conversion error instead of
    // running without a period.
    if (dia.empty()) throw rtl::ConvertError("'' não é um valor inteiro válido");
    sql += " AND " + col + " >= :pDI";
    // The typed number is a day of the current month: on the 20th, typing 5 goes back 15 days to
    // the 5th. Typing 0 goes back 20 days, to the last day of the previous month, and 25 goes five
    // days forward. No upper limit is set, so later dates are listed too.
    p.set("pDI", hoje().addDays(-(hoje().day - std::stoi(dia))));
  } else if (periodo == 1) {
    sql += " AND " + col + " >= :pDI AND " + col + " <= :pDF";
    p.set("pDI", deQDate(DataInicial->date()));
    p.set("pDF", deQDate(DataFinal->date()));
  }
  // By sale date the newest sale comes first; by forecast the oldest comes first, which brings
  // overdue instalments to the top.
  sql += RGDataL->isChecked() ? " ORDER BY tcartaor.Data DESC, tcartaor.Numero DESC"
                              : " ORDER BY tcartaor.Previsao, tcartaor.Numero";
  const auto r = conn_.query(sql, p);
  preencheGrade(r, kTitulos, kCampos, 1);
  // Hidden but still filled: selecionaControle finds rows by the key in this column.
  DBGrid1->setColumnHidden(0, true);
  contas::MostraDinheiro(DBGrid1, r, kCampos, {9, 10, 11});
  const rtl::Date h = hoje();
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    QColor cor;
    const bool aberto = r[i]["Concretizado"].isNull();
    // A missing forecast becomes a null date and must be tested apart, or it could pass for an
    // overdue one. Only uncredited rows are coloured: one tone when the forecast is before today,
    // another when it is today. Result row `i` is painted on grid row `i`, so the grid must keep
    // the order of the query.
    const rtl::Date prev = r[i]["Previsao"].isNull() ? rtl::Date{} : r[i]["Previsao"].asDate();
    if (aberto && !prev.isNull() && prev < h) cor = QColor(255, 204, 153);
    else if (aberto && prev == h) cor = QColor(255, 255, 153);
    if (cor.isValid()) contas::PintaLinha(DBGrid1, i, cor);
  }
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
  LabelRegistros->setVisible(true);
  trataBotoesProprios();
}

// The action buttons need both the browsing state and at least one row, as they work on the
// selected or listed rows. The two menus follow the same rule while browsing, stay enabled while a
// record is viewed, and are disabled during an insertion or alteration. Consulta calls this after
// each listing, since the row count may have changed.
void TF_CartaoR::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", linhas = DBGrid1->rowCount() > 0;
  for (auto* b : {BotaoRecebido, BotaoEfetuaAntec, BotaoConferido, BotaoAlteraTaxa, BotaoAlteraPrevisao})
    b->setVisible(nav && linhas);
  const bool menus = nav ? linhas : Estado() == "Visualizando";
  Outros->setEnabled(menus);
  Adquirencia->setEnabled(menus);
}

// Refills the three boxes and restores each choice by its key, not by its position, because new
// names shift the positions. A null `Ativo` counts as active. A key that is no longer listed gives
// -1 from findData and leaves the box blank.
void TF_CartaoR::abreListas() {
  const auto enche = [this](QComboBox* c, const char* sql) {
    const QVariant atual = c->currentData();
    c->clear();
    for (const auto& l : conn_.query(sql))
      c->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    c->setCurrentIndex(atual.isValid() ? c->findData(atual) : -1);
  };
  enche(DbCliente, "SELECT Controle, Nome FROM tcli WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome");
  enche(DbVendedor, "SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome");
  enche(DbTipoPagamento, "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome");
}

// The common starting point of an insertion and of carrega, so nothing of the previous record may
// survive here. That includes `creditadoGravado_`, whose old date would otherwise be offered for
// another row, and the credit date field, which stays hidden until a credit is marked or loaded.
void TF_CartaoR::limpaEdicao() {
  setWindowTitle("Lancamento de Cartão Recebido");
  for (auto* c : {DbCliente, DbVendedor, DbTipoPagamento, EditDoc}) c->setCurrentIndex(-1);
  EditNumero->clear();
  EditData->setDate(qdata(hoje()));
  EditDataPrev->setDate(qdata(hoje()));
  for (auto* e : {EditNumDoc, EditNumAut, EditNumParcela, EditQtdParcela}) e->clear();
  for (auto* e : {EditValorBruto, EditTaxa, EditValorLiquido}) e->setText("0,00");
  CheckBoxQuitacao->setChecked(false);
  EditDataRealizada->setVisible(false);
  LabelRecebido->setVisible(false);
  MemoIC->setPlainText(kPlaceholder);
  LabelOrigem->clear();
  ListViewItems->clear();
  creditadoGravado_.clear();
  aplicaDireitos();
  // Done after aplicaDireitos so that its outcome cannot leave these two open: the document number
  // is drawn by the save, not typed.
  EditDoc->setEnabled(false);
  EditNumero->setEnabled(false);
}

// Lists up to 50 of the customer's newest sales from each of the two tables, so at most 100 lines,
// then sorts them together by date. Sorting is off during the filling because an enabled sort
// could move an item while its cells are still being written.
void TF_CartaoR::carregaVendas(std::int64_t cliente) {
  ListViewItems->clear();
  ListViewItems->setSortingEnabled(false);
  for (const auto& [tabela, origem] : {std::pair{"tvenda", "VENDA"}, {"tbalc", "BALCAO"}}) {
    // An installation may have just one of the two tables; the absent one is passed over.
    if (!schema::tableExists(conn_, tabela)) continue;
    const std::string t = tabela;
    const auto r = conn_.query(
        "SELECT " + t + ".*, tvend.Nome AS NomeVendedor FROM " + t + " LEFT JOIN tvend ON tvend.Controle = " + t +
            ".Vendedor WHERE " + t + ".Cliente = :pC ORDER BY " + t + ".Data DESC, " + t + ".Numero DESC LIMIT 50",
        {{"pC", cliente}});
    for (const auto& l : r) {
      // The query takes all the columns of either table, and the tables need not share them; a
      // missing column gives a blank cell instead of a failure.
      const auto campo = [&l](const char* n) { return l.has(n) ? l[n].asString() : std::string(); };
      const auto money = [&l](const char* n) { return l.has(n) && !l[n].isNull() ? l[n].asDecimal().display(2) : ""; };
      auto* it = new ItemVenda(ListViewItems);
      // The order must follow the header labels set in the constructor: "Time" receives
      // `VlrMargem` and "Peso" receives `Margem`.
      const std::string cols[] = {origem, campo("NomeVendedor"), campo("Placa"), campo("Veiculo"), campo("Km"),
                                  l.has("Data") ? dataTexto(l["Data"]) : "", campo("Documento"), campo("Numero"),
                                  money("CustoReal"), money("Total"), money("VlrMargem"), money("Margem")};
      for (int j = 0; j < 12; ++j) it->setText(j, str(cols[j]));
      // The date itself is stored beside its text, since ItemVenda sorts column 5 by this value.
      if (l.has("Data") && !l["Data"].isNull()) it->setData(5, Qt::UserRole, qdata(l["Data"].asDate()));
    }
  }
  ListViewItems->setSortingEnabled(true);
  ListViewItems->sortByColumn(5, Qt::DescendingOrder);
}

// Fills the entry page from a fresh read of the row, not from the grid, which may be out of date.
// Answers false, with a warning and a blank page, when the row has been deleted meanwhile;
// Alterar, Excluir and Visualizar pass that answer on. While `carregando_` is set, quitacaoClicada
// does nothing.
bool TF_CartaoR::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcartaor WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    aviso(cartoes::kSumiu);
    return false;
  }
  carregando_ = true;
  const auto& l = r[0];
  // The boxes hold active entries only, so a key that is not among them leaves the box blank.
  const auto escolhe = [](QComboBox* c, const db::Field& f) {
    c->setCurrentIndex(f.isNull() ? -1 : c->findData(QVariant::fromValue<qlonglong>(f.asInt())));
  };
  escolhe(DbCliente, l["Cliente"]);
  escolhe(DbVendedor, l["Vendedor"]);
  escolhe(DbTipoPagamento, l["TipoPagamento"]);
  EditDoc->setCurrentIndex(0);
  EditNumero->setText(str(l["Numero"].asString()));
  // A null date leaves the field on today, as limpaEdicao set it; the same holds for the forecast.
  if (!l["Data"].isNull()) EditData->setDate(qdata(l["Data"].asDate()));
  if (!l["Previsao"].isNull()) EditDataPrev->setDate(qdata(l["Previsao"].asDate()));
  EditNumDoc->setText(str(l["NumDoc"].asString()));
  EditNumAut->setText(str(l["NumAut"].asString()));
  EditNumParcela->setText(str(l["NumParcela"].asString()));
  EditQtdParcela->setText(str(l["QtdParcela"].asString()));
  EditValorBruto->setText(str(l["ValorBruto"].asDecimal().display(2)));
  EditTaxa->setText(str(l["TaxaCusto"].asDecimal().display(2)));
  EditValorLiquido->setText(str(l["ValorLiquido"].asDecimal().display(2)));
  if (!l["Concretizado"].isNull()) {
    // Kept as ISO text, which quitacaoClicada parses back when the box is ticked again on a row
    // that was already credited.
    creditadoGravado_ = rtl::toIsoText(l["Concretizado"].asDate());
    CheckBoxQuitacao->setChecked(true);
    LabelRecebido->setVisible(true);
    EditDataRealizada->setDate(qdata(l["Concretizado"].asDate()));
    EditDataRealizada->setVisible(true);
  }
  if (!l["Historico"].asString().empty()) MemoIC->setPlainText(str(l["Historico"].asString()));
  LabelOrigem->setText(str(l["DocOrigem"].asString() + " " + l["NumOrigem"].asString()));
  // A row without a customer asks for key 0 here.
  carregaVendas(l["Cliente"].isNull() ? 0 : l["Cliente"].asInt());
  carregando_ = false;
  return true;
}

// Runs when an amount field is left: a readable number is written back with two decimals, and an
// unreadable one is reported and gets the focus again. The typed text is left as it was in that
// case, so it can be corrected.
void TF_CartaoR::valorSaiu(QLineEdit* campo) {
  const auto v = Decimal::parseDisplay(s(campo->text()));
  if (!v) {
    erro("'" + s(campo->text()) + "' não é um valor de ponto flutuante válido");
    campo->setFocus();
    return;
  }
  campo->setText(str(v->edit(2)));
}

// Hands the shared handler two checks of rights and the date to offer. The second check asks for
// its own right only during an alteration; otherwise it passes at once. An altered row that was
// already credited is offered its stored date, so unticking and ticking again does not move the
// credit to today; any other case offers today.
void TF_CartaoR::quitacaoClicada(bool marcada) {
  if (carregando_) return;
  contas::QuitacaoClicada(
      CheckBoxQuitacao, EditDataRealizada, LabelRecebido, marcada, [&] { return permite("Botao Recebido"); },
      [&] { return Estado() != "Alterando" || permite("Funcao Alt. Quitacao"); },
      Estado() == "Alterando" && !creditadoGravado_.empty() ? rtl::parseIsoDate(creditadoGravado_) : hoje());
}

// The common gate of the row actions: it answers the key of the selected row, or 0 when the action
// must stop, and callers test just for that. The right comes first, so nothing is read from the
// database without it. With `aberto`, a row that has a credit date is refused too; a null date
// reads as an empty text.
std::int64_t TF_CartaoR::selecionadoLivre(const char* funcao, bool aberto) {
  if (!permite(funcao)) return 0;
  const std::int64_t k = selecionado();
  if (k <= 0) return 0;
  if (!contas::LancamentoLivre(conn_, "CartaoR", k, "Cartão Recebido")) return 0;
  if (aberto && !lib::RetornaValorCampo(conn_, "Concretizado", "tcartaor", "Controle", std::to_string(k)).empty()) {
    aviso(cartoes::kJaRecebido);
    return 0;
  }
  return k;
}

// The boxes are filled before the screen changes state, so a failed query leaves the user on the
// list. The customer box is enabled again because a previous alteration disabled it.
void TF_CartaoR::Inserir() {
  try {
    abreListas();
  } catch (const std::exception& e) {
    ui::showError("consultar clientes, vendedores e tipos de pagamento", e.what());
    return;
  }
  if (!abreInsercao()) return;
  limpaEdicao();
  DbCliente->setEnabled(true);
  DbCliente->setFocus();
}

void TF_CartaoR::Alterar() {
  const auto c = abreAlteracao("alterar Lancamento de Cartão Recebido", [this](std::int64_t k) {
    // "A" is the mark AplicaExtrato gives to rows matched by a sales statement, and such rows are
    // closed to alteration. A row checked by hand has "S" and can still be altered.
    if (lib::RetornaValorCampo(conn_, "Conferido", "tcartaor", "Controle", std::to_string(k)) == "A") {
      aviso("Este Lacamento de Cartão Recebido ja foi conciliado via arquivo da adquirência.");
      return false;
    }
    abreListas();
    return carrega(k);
  });
  if (!c) return;
  // The customer cannot be changed on an existing record; only Inserir opens this box again.
  DbCliente->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lancamento de Cartão Recebido.\r\r- Podera impactar "
                    "no relatorio de Cartão Recebido.\r\rConfirma a alteração do registro?",
                    EditData, nullptr, kLiberar);
}

// Loads the record into the entry page first, so that the user sees what the confirmation is
// about.
void TF_CartaoR::Excluir() {
  excluiRegistro(
      "excluir Lancamento de Cartão Recebido", [](std::int64_t) { return false; },
      [this](std::int64_t k) {
        abreListas();
        return carrega(k);
      },
      "Atenção leia como funciona a Exclusão de um Lancamento de Cartão Recebido.\r\r- Não existe aviso relevante "
      "para esta operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        const std::string r = cartoes::ExcluiCartaoR(conn_, k);
        // ExcluiCartaoR answers a refusal as text; raising it keeps excluiRegistro from taking the
        // deletion as done.
        if (!r.empty()) throw db::Error(r);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcartaor.", kLiberar);
}

void TF_CartaoR::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  // The boxes are filled before carrega, here as in Alterar, because it looks up each key among
  // their entries and would find nothing in an empty box.
  visualizaRegistro("visualizar Lancamento de Cartão Recebido", [this](std::int64_t k) {
    abreListas();
    return carrega(k);
  });
}

void TF_CartaoR::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Checks the page field by field and stops at the first failure with the focus on that field, so
// the database is reached only with a complete record. Outside an insertion or alteration it does
// nothing. A refusal or an error from the write leaves the typed values on the page for another
// try.
void TF_CartaoR::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const auto falha = [](const char* texto, QWidget* foco, bool advertencia = false) {
    advertencia ? aviso(texto) : erro(texto);
    foco->setFocus();
  };
  if (DbCliente->currentIndex() < 0) return falha("O Cliente tem que ser preenchido.", DbCliente);
  if (DbVendedor->currentIndex() < 0) return falha("O Vendedor tem que ser preenchido.", DbVendedor);
  if (DbTipoPagamento->currentIndex() < 0) return falha("O Tipo de Pagamento tem que ser preenchido.", DbTipoPagamento);
  // Exactly six digits, because a statement's numbers are zero-padded to six and AplicaExtrato
  // compares them for equality: a stored "123" would not meet "000123". The two-digit rule for the
  // instalment count has the same reason for GetNet lines.
  if (EditNumDoc->text().size() != 6)
    return falha("O Numero do Documento tem que ser preenchido com 6 digitos.", EditNumDoc);
  if (EditNumAut->text().size() != 6)
    return falha("O Numero da Autorização tem que ser preenchido com 6 digitos.", EditNumAut);
  if (EditNumParcela->text().size() != 2)
    return falha("O Numero da Parcela tem que ser preenchido com 2 digitos.", EditNumParcela);
  if (EditQtdParcela->text().size() != 2)
    return falha("A Quantidade de parcelas tem que ser preenchido com 2 digitos.", EditQtdParcela);
  // Only the length is tested, so the preset "0,00" passes here. A gross value of zero is refused
  // later by GravaCartaoR, and then only when the row is marked as credited.
  if (EditValorBruto->text().size() <= 1) return falha("O Valor Bruto tem que ser preenchido.", EditValorBruto);
  if (EditValorLiquido->text().size() <= 1) return falha("O Valor Liquido tem que ser preenchido.", EditValorLiquido);
  if (EditTaxa->text().isEmpty()) return falha("A Taxa de Custo tem que ser preenchido.", EditTaxa);
  const bool creditado = CheckBoxQuitacao->isChecked();
  // The credit date counts only while the box is ticked; it may be neither after today nor before
  // the sale date.
  if (creditado && deQDate(EditDataRealizada->date()) > hoje())
    return falha(cartoes::kDataMaior, EditDataRealizada, true);
  if (creditado && EditDataRealizada->date() < EditData->date())
    return falha(cartoes::kDataMenor, EditDataRealizada, true);
  // Values as typed: a text that is not a number stops the save with the conversion error.
  for (auto* e : {EditValorBruto, EditTaxa, EditValorLiquido})
    if (!Decimal::parseDisplay(s(e->text()))) return falha(("'" + s(e->text()) + "' não é um valor de ponto flutuante válido").c_str(), e);
  cartoes::CartaoR p;
  p.cliente = DbCliente->currentData().toLongLong();
  p.vendedor = DbVendedor->currentData().toLongLong();
  p.tipoPagamento = DbTipoPagamento->currentData().toLongLong();
  p.data = deQDate(EditData->date());
  p.previsao = deQDate(EditDataPrev->date());
  // With the box unticked the value stays absent, which is how the write tells an open row from a
  // credited one.
  if (creditado) p.concretizado = deQDate(EditDataRealizada->date());
  p.numDoc = s(EditNumDoc->text());
  p.numAut = s(EditNumAut->text());
  p.numParcela = s(EditNumParcela->text());
  p.qtdParcela = s(EditQtdParcela->text());
  p.valorBruto = valor(EditValorBruto);
  p.taxaCusto = valor(EditTaxa);
  p.valorLiquido = valor(EditValorLiquido);
  // The untouched placeholder becomes an empty text, which is stored as NULL; a longer note is cut
  // at 150 characters.
  const QString memo = MemoIC->toPlainText().trimmed();
  p.historico = memo == kPlaceholder ? "" : s(memo.left(150));
  const std::int64_t emEdicao = EmEdicao();
  cartoes::Resultado r;
  try {
    // Key 0 asks for an insertion, any other key for an alteration of that row.
    r = cartoes::GravaCartaoR(conn_, p, ins ? 0 : emEdicao, caixa_, agora().time);
  } catch (const std::exception& e) {
    erro(std::string(ins ? "Não foi possivel inserir o registro de Lancamento de Cartão Recebido."
                         : "Não foi possivel atualizar o registro de Lancamento de Cartão Recebido.") +
         "\r\r" + e.what());
    return;
  }
  // A refusal comes back as text, not as an exception, and means that nothing was written.
  if (!r.recusa.empty()) {
    erro(r.recusa);
    return;
  }
  EditDoc->setCurrentIndex(0);
  // On an insertion this is the first time the drawn number is known, so it is shown before the
  // page is closed.
  EditNumero->setText(str(r.numero));
  salvo(ins, emEdicao, kLiberar);
}

namespace {
// A date box offering `padrao`; the offered value when dismissed.
std::optional<rtl::Date> pedeData(const std::string& titulo, const std::string& prompt, const rtl::Date& padrao,
                                  const rtl::Date& hoje) {
  return contas::DataDigitada(titulo, prompt, contas::TextoData(padrao), hoje);
}
}  // namespace

// Credits the selected row on a date the user may change. Today is read once, so the offered date
// and the limit against which it is checked cannot fall on different days if midnight passes
// during the dialog. A refusal is shown as a warning and leaves the list as it is.
void TF_CartaoR::Recebido() {
  const std::int64_t k = selecionadoLivre("Botao Recebido", true);
  if (!k) return;
  if (!ui::confirm("Confirma efetuar a baixa deste Lancamento de Cartão Recebido?")) return;
  const rtl::Date h = hoje();
  const auto data = pedeData("Informe a data", "Informe a data", h, h);
  if (!data) return erro("Data invalida.");
  try {
    const std::string r = cartoes::RecebeCartaoR(conn_, k, *data, h, caixa_, agora().time);
    if (!r.empty()) return aviso(r);
  } catch (const std::exception& e) {
    return falhaAcao("Tentativa de efetuar quitação no Cartão a Receber.", e.what());
  }
  consultar();
}

// The selected row serves only as the gate: it must exist, be free and still be open, but its key
// is not used further. What is credited are the rows listed in the grid, so the filters in force
// decide the extent of the operation.
void TF_CartaoR::Antecipacao() {
  const std::int64_t k = selecionadoLivre("Botao Antecipacao", true);
  if (!k) return;
  if (!ui::confirm("Confirma efetuar a antecipação de todos os Lancamentos listados (Atenção todos listados neste "
                   "momento exceto os que ja constam como recebido) clique em Yes se sabe o que esta fazendo?"))
    return;
  const rtl::Date h = hoje();
  const auto data = pedeData("Informe o data", "Informe o data", h, h);
  if (!data) return erro("Data invalida.");
  const std::vector<std::int64_t> listados = contas::Listados(DBGrid1);
  try {
    const auto espera = ui::openWait("Realizando antecipação aguarde...");
    const auto r = cartoes::AntecipaCartaoR(conn_, listados, *data, h, caixa_, agora().time);
    // Two different outcomes without a credit: a refusal, which undoes the whole batch, and a run
    // in which no listed row met the conditions.
    if (!r.recusa.empty()) return aviso(r.recusa);
    if (r.creditados.empty())
      return aviso("Nenhum registro atendeu ao criterio de seleção, nenhuma quitação foi realizada.");
  } catch (const std::exception& e) {
    return falhaAcao("Tentativa de efetuar quitação em massa no Cartão a Receber.", e.what());
  }
  consultar();
}

// An already credited row may be checked too, hence `false` in the gate. The list is queried again
// even after an error, so it shows what is really stored.
void TF_CartaoR::Conferido() {
  const std::int64_t k = selecionadoLivre("Botao Conferido", false);
  if (!k) return;
  if (!ui::confirm("Confirma que conferiu todos os dados deste Lancamento de Cartão Recebido?")) return;
  try {
    cartoes::ConfereCartaoR(conn_, k);
  } catch (const std::exception&) {
    erro("Não foi possivel atualizar o registro de Lancamento de Cartão Recebido.");
  }
  consultar();
}

void TF_CartaoR::AlteraTaxa() {
  const std::int64_t k = selecionadoLivre("Botao Altera Taxa", false);
  if (!k) return;
  if (!ui::confirm("Confirma alterar a taxa custo deste Lancamento de Cartão Recebido?")) return;
  // The stored rate is the suggestion, with zero standing in for a missing or unreadable one.
  const std::string atual = Decimal::parseDisplay(lib::RetornaValorCampo(conn_, "TaxaCusto", "tcartaor", "Controle",
                                                                         std::to_string(k)))
                                .value_or(Decimal{})
                                .edit(2);
  // Dismissing the box gives back the suggested rate, and a rate equal to the stored one changes
  // nothing. A new rate also moves the net value: gross 200,00 at 2,5 gives 200,00 − 5,00 =
  // 195,00.
  const std::string texto = ui::inputBox("Informe o taxa de custo (%)", "Informe o taxa de custo (%)", atual).value_or(atual);
  const auto taxa = cartoes::LeTaxaCusto(texto);
  if (!taxa) return erro("'" + texto + "' não é uma taxa de custo válida.");
  try {
    if (cartoes::AlteraTaxaCartaoR(conn_, k, *taxa)) consultar();
  } catch (const std::exception& e) {
    falhaAcao("Tentativa de alterar taxa no Cartão a Receber.", e.what());
  }
}

// Finds the row by the hidden key column, since its position changes with each listing. A key that
// the filters leave out keeps the selection as it was.
void TF_CartaoR::selecionaControle(std::int64_t controle) {
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (DBGrid1->item(i, 0)->text().toLongLong() == controle) DBGrid1->selectRow(i);
}

// Asks for a new forecast for each open instalment in turn. The instalments are read once at the
// start, so listing again between them does not disturb the loop, and the row is selected anew by
// key each time because consultar rebuilds the grid. An invalid date or an error ends the round,
// while the forecasts already written stay, as each is a write of its own.
void TF_CartaoR::AlteraPrevisao() {
  const std::int64_t k = selecionadoLivre("Botao Alt. Previsao", true);
  if (!k) return;
  if (!ui::confirm("Confirma efetuar a alteração de previsão deste Lancamento de Cartão Recebido?")) return;
  std::vector<cartoes::Parcela> parcelas;
  try {
    parcelas = cartoes::ParcelasPrevisao(conn_, k);
  } catch (const std::exception& e) {
    return falhaAcao("Tentativa de alterar previsão no Contas a Receber.", e.what());
  }
  for (const auto& p : parcelas) {
    selecionaControle(p.controle);
    const std::string atual = rtl::FormatDateTime(rtl::kShortDateFormat, p.previsao);
    const auto d = pedeData("Data atual da previsão " + atual, "Parcela " + p.numParcela + " de " + p.qtdParcela,
                            p.previsao, hoje());
    if (!d) {
      erro("Data invalida.");
      break;
    }
    try {
      if (cartoes::AlteraPrevisaoCartaoR(conn_, p, *d)) consultar();
    } catch (const std::exception& e) {
      falhaAcao("Tentativa de alterar previsão no Contas a Receber.", e.what());
      break;
    }
  }
  // Ends on the last instalment of the transaction, also when the loop stopped early.
  if (!parcelas.empty()) selecionaControle(parcelas.back().controle);
}

// Reads the whole file before touching the filters or the table, so an unreadable file leaves both
// as they were. The list is then set to the statement's period and view and queried twice: before
// the lines are applied, and after, to show the result.
void TF_CartaoR::Importa(cartoes::Extrato e) {
  // The imports change card receivables: the screen's alteration right (rule of the rights).
  if (!permite("Botao Alterar")) return;
  const std::string arquivo = escolheArquivo ? escolheArquivo() : std::string();
  if (arquivo.empty()) return;
  cartoes::LeituraExtrato leitura;
  try {
    leitura = cartoes::LeExtrato(e, cartoes::LePlanilha(arquivo));
  } catch (const std::exception& x) {
    return falhaAcao("Tentativa de importar o arquivo da adquirência.", x.what());
  }
  const auto visao = cartoes::VisaoDoExtrato(e);
  // The range period must be chosen for the two dates to count in Consulta, and the search text is
  // cleared so that it hides none of the statement's rows.
  ComboBoxPeriodo->setCurrentIndex(1);
  DataInicial->setDate(qdata(leitura.inicio));
  DataFinal->setDate(qdata(leitura.fim));
  (visao.data == 'L' ? RGDataL : RGDataP)->setChecked(true);
  (visao.status == 'A' ? RGConcretizadoA : RGConcretizadoR)->setChecked(true);
  EditCriterioRapido->clear();
  consultar();
  const bool getnet = e == cartoes::Extrato::GetNetCaptura || e == cartoes::Extrato::GetNetPagamentos;
  cartoes::ResultadoImportacao r;
  try {
    const auto espera = ui::openWait("Conciliando arquivo Aguarde...");
    r = cartoes::AplicaExtrato(conn_, e, leitura, [&](const cartoes::LinhaExtrato& l) {
      std::string m = "Processando linha " + std::to_string(l.linha);
      // Cielo lines have no document number, so it is named only for GetNet.
      if (getnet) m += " Num. Documento " + l.numDoc;
      m += " Num. Autorização " + l.numAut + " Aguarde...";
      espera->setMessage(m);
    });
  } catch (const std::exception& x) {
    // Errors on a statement line come back inside the result; this catches those outside that
    // handling, such as a failing commit, and reports both in the same way.
    r.falha = x.what();
  }
  if (!r.falha.empty())
    falhaAcao("Tentativa de conciliar o arquivo da adquirência, nenhum registro foi alterado.", r.falha);
  consultar();
}

// Prints the list as the grid shows it, reshaped from twenty columns to fifteen and closed by a
// line of totals. The totals are summed from the printed rows themselves, so they agree with the
// filters in force and need no further query.
void TF_CartaoR::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (DBGrid1->rowCount() == 0) {
    erro("Selecione o registro que deseja imprimir.");
    consultar();
    return;
  }
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RCartaoR";
  l->titulo = "Listagem da Relação das Vendas com Cartão";
  // The print's columns, from the grid's; the sums close it.
  std::vector<std::vector<std::string>> linhas;
  Decimal bruto, liquido;
  for (const auto& g : l->linhas) {
    // Grid order: Controle, Cliente, Doc., Numero, Data, Tipo, NumDoc, NumAut, Conf, Bruto, Taxa, Liquido, NParc,
    // TParc, Previsão, Recebido, Doc. origem, Num.Origem, Vendedor, Observação.
    if (g.size() < 18) continue;
    bruto += Decimal::parseDisplay(g[9]).value_or(Decimal{});
    liquido += Decimal::parseDisplay(g[11]).value_or(Decimal{});
    // Instalment and count become one cell ("01 de 03"), as do the origin's document and number;
    // the key, salesperson and note are not printed. The fifteen cells must stay in step with the
    // titles set after the loop.
    linhas.push_back({g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12] + " de " + g[13], g[14],
                      g[15], g[16] + " " + g[17]});
  }
  l->colunas = {"Cliente", "Doc",     "Numero",  "Data",     "Tipo Pagamento", "N.Doc",     "N.Aut", "Co",
                "Bruto",   "Taxa",    "Liquido", "Parcela",  "Previsão",       "Realizado", "Origem"};
  const Decimal custo = bruto - liquido;
  // The mean is weighted by value, not an average of the rates: gross 1.000,00 and net 975,00 cost
  // 25,00, and 25 × 100 / 1000 gives 2,50. With a zero gross total it stays at zero, which avoids
  // the division.
  const Decimal media = bruto.isZero() ? Decimal{} : custo.times(Decimal::fromInt(100), 4).dividedBy(bruto, 2);
  std::vector<std::string> soma(l->colunas.size());
  soma[0] = "Total Bruto: " + mascaraTotal(bruto);
  soma[2] = "Total Liquido: " + mascaraTotal(liquido);
  soma[4] = "Total Custo Taxa: " + mascaraTotal(custo);
  // Counted before the totals line joins the rows, or that line would be counted as a record.
  soma[8] = "Quantidade de Registros: " + std::to_string(linhas.size());
  std::string m = media.display(2);
  // Drops the zero before the comma as mascaraTotal does: "0,85" prints as ",85".
  if (m.rfind("0,", 0) == 0) m.erase(0, 1);
  soma[11] = "Percentual Medio Taxa: " + m + "(%)";
  linhas.push_back(soma);
  l->linhas = std::move(linhas);
  acesso::ImprimeListagem()(*l);
}

// Exporting is governed by the same right as printing; no separate one is asked for here.
void TF_CartaoR::Exportar() {
  if (!permite("Botao Imprimir")) return;
  exporta("TF_CartaoR", false);
}
