/*
 * Builds and runs the customer registration screen: a searchable list, an edit page with optical
 * prescription and vehicles, and the mailing, import and print actions. The constructor creates
 * the widgets and then reads the settings; showEvent either opens one record for viewing or runs
 * the first list query. carrega moves a stored row into the edits, and Salvar collects them again
 * and hands them to GravaCliente. Vehicle additions and removals wait in the shared member
 * Veiculos until that save, while activating, changing a plate and transferring write to the
 * database at once. The hidden or shown state of the optical box and of the vehicle confirm button
 * is itself data: Salvar decides by it what to write.
 */
#include "registry/customers/FCli.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCadastro.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/FRCli.h"
#include "registry/customers/Fipe.h"
#include "registry/customers/FVeiculoTipo.h"
#include "registry/customers/OrdenaLista.h"
#include "registry/import/ImportaClientes.h"
#include "platform/rtl/decimal.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
// Trims the outer spaces, so a field holding nothing but spaces counts as empty in the checks and
// is saved as empty.
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {}) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  return b;
}
// Cells cannot be edited and one whole row is selected at a time. The vehicle actions depend on
// this: they take the current row as the single vehicle to act on.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos) {
  auto* g = new QTableWidget(pai);
  g->setObjectName(nome);
  g->setColumnCount(titulos.size());
  g->setHorizontalHeaderLabels(titulos);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

// The star also accepts an empty text, so a number field with this pattern can be left blank.
constexpr const char* kNumero = "[0-9]*";
const rtl::Date kSemData{1899, 12, 30};

// A date edit cannot show "no date", so a null date travels as 30/12/1899, the value the table
// stores for none. rdata turns that same day back into null: null goes to the edit as 30/12/1899
// and returns as null, while 15/03/1980 passes through unchanged both ways. Change the two
// functions and kSemData together.
QDate qdata(const rtl::Date& d) { return d.isNull() ? QDate(1899, 12, 30) : QDate(d.year, d.month, d.day); }
rtl::Date rdata(const QDate& d) {
  const rtl::Date r{d.year(), d.month(), d.day()};
  return r == kSemData ? rtl::Date{} : r;
}

// The typed plate replayed through the plate rule (a hyphen the rule put in is its own).
void ligaMascaraPlaca(QLineEdit* e) {
  // textEdited fires when the user edits, not on setText, so a plate put in by code is left as it
  // is. The handler starts from an empty text and feeds the characters one by one to TeclaPlaca,
  // leaving out the hyphens. A paste or a deletion in the middle is therefore judged by the same
  // rule as typing.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    std::string s;
    for (QChar ch : t)
      if (ch != '-') s = clientes::TeclaPlaca(s, static_cast<char>(ch.toLatin1()));
    // Keeps the corrected text from being announced by textChanged as if it were a second change.
    const QSignalBlocker b(e);
    e->setText(str(s));
  });
}

// Answers the database key stored with the selected item, or 0 when nothing is selected. Callers
// test for <= 0, so 0 must never be used as the key of a real brand or model.
std::int64_t chave(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0; }

}  // namespace

// `opcoes` is moved into op_, so limite_ has to read op_ and not the parameter; for that op_ must
// be declared before limite_ in the class, since members are initialised in declaration order.
// limite_ points either to the row limit supplied by the options or to this screen's own text, and
// later changes go through the pointer to whichever it is.
TF_Cli::TF_Cli(db::Connection& conn, OpcoesCliente opcoes, QWidget* parent)
    : TelaPessoa(conn, "Cadastro de Clientes",
                     {"Todos Pesquisáveis", "Placa", "Controle", "Nome - Razão Social", "Apelido - Fantasia",
                      "CPF - CNPJ", "RG - Insc. Estadual", "Todos os Telefones", "Todos os Emails", "Cidade"},
                     parent),
      op_(std::move(opcoes)),
      limite_(op_.ClienteCadastroLimiteConsulta ? op_.ClienteCadastroLimiteConsulta : &limiteProprio_) {
  setObjectName("F_Cli");
  // Imprimir sends its finished reports through this member, so replacing it redirects both the
  // list and the single customer report.
  previa = [](report::Document d) { report::preview(std::move(d)); };
  defineLimpaFiltroAoTrocarCampo(true);
  montaLista();
  montaEdicao();
  montaMenus();
  // This has to come after montaEdicao, which creates GBOtica. A failure in reading the settings
  // is shown and the screen still opens.
  try {
    if (op_.TipoSistema != "0") {
      // The two vehicle settings are on unless the stored value is "NAO", so a missing value
      // counts as on. The optical box below works the other way round and needs an explicit "SIM".
      AvisoMensagemCadastroVeiculoValorFipe = lib::RetornaConfiguracao(conn_, "AvisoMensagemCadastroVeiculoValorFipe") != "NAO";
      AssumeModeloVeiculoAspasDuplaObs = lib::RetornaConfiguracao(conn_, "AssumeModeloVeiculoAspasDuplaObs") != "NAO";
    }
    GBOtica->setVisible(lib::RetornaConfiguracao(conn_, "ExibeQuadroOtica") == "SIM");
    enderecoFipe = clientes::EnderecoFipe(conn_);
  } catch (const std::exception& e) {
    ui::showError("ler configurações do cadastro de cliente", e.what());
  }
  GBVeiculo->setVisible(op_.TipoSistema != "0");
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Each tick lets Timer1Timer swap the label texts once, so a reminder shows for 900 ms and the
  // plain label for the next 900 ms. The timer keeps running on the list page, where the handler
  // returns at once.
  Timer1->setInterval(900);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
  acesso::CoresFoco(this);
  limpaEdicao();
}

void TF_Cli::montaLista() {
  montaFiltrosPessoa({"Todos Listados", "Aniversariantes", "Manutenção Agendada"});

  BotaoMalaEmail = botao(this, "BotaoMalaEmail", "&Mala Direta E-mail", "Envia mala direta por E-mail");
  BotaoMalaEtiqueta = botao(this, "BotaoMalaEtiqueta", "Mala Direta C&orreio",
                            "Gera etiquetas para impressão e envio de mala direta tradicional");
  BotaoMalaSMS = botao(this, "BotaoMalaSMS", "Mala Direta SMS");
  BotaoMapa = botao(this, "BotaoMapa", "&Map", "Mostra a localização geografica no mapa");
  // The campaign buttons join the bar that already holds BotaoSair. With no layout there they
  // still exist as children of the screen, but nothing positions them.
  if (auto* barra = BotaoSair->parentWidget()->layout())
    for (auto* b : {BotaoMapa, BotaoMalaEmail, BotaoMalaEtiqueta, BotaoMalaSMS}) barra->addWidget(b);
  connect(BotaoMalaEmail, &QPushButton::clicked, this, [this] { BotaoMala(clientes::TipoMala::Email); });
  connect(BotaoMalaEtiqueta, &QPushButton::clicked, this, [this] { BotaoMala(clientes::TipoMala::Correio); });
  connect(BotaoMalaSMS, &QPushButton::clicked, this, [this] { BotaoMala(clientes::TipoMala::SMS); });

  // The period matters in the third list mode alone (index 2, scheduled maintenance). In the other
  // modes a date change must not start a query.
  connect(DataInicial, &QDateEdit::dateChanged, this, [this] {
    if (ComboBoxMala->currentIndex() == 2) consultar();
  });
  connect(DataFinal, &QDateEdit::dateChanged, this, [this] {
    if (ComboBoxMala->currentIndex() == 2) consultar();
  });
  // The signal also fires when the user moves sideways within a row. Comparing the rows avoids
  // asking the database again for the same customer.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
    if (r != pr) ConsultaPlacas();
  });
}

// Applies a change of list mode: shows the filters that belong to it, resets the others and then
// runs one query. Index 0 is the free search, 1 the birthdays and 2 the scheduled maintenance.
// showEvent calls it as well, to bring the list to its first state.
void TF_Cli::modoAlterado() {
  const int item = ComboBoxMala->currentIndex();
  const QDate hoje = qdata(this->hoje());
  mostraAniversario(item == 1);
  GBPeriodo->setVisible(item == 2);
  if (item == 2) {
    // The date handlers query whenever the mode is 2, which is already so at this point. Without
    // the blockers, setting the two dates could start two more queries before the one at the end,
    // the first with a half-changed period.
    const QSignalBlocker a(DataInicial), b(DataFinal);
    DataInicial->setDate(hoje);
    DataFinal->setDate(hoje);
  }
  {
    const QSignalBlocker b(ComboBoxCampos);
    ComboBoxCampos->setCurrentIndex(0);
  }
  ComboBoxCampos->setEnabled(item == 0);
  EditCriterioRapido->setVisible(item == 0);
  LabelRegistros->setVisible(true);
  {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  // Ends the list of failed welcome e-mails, so the query below uses the filters on the screen
  // again.
  filtroBoasVindas_ = false;
  consultar();
  if (item == 0) EditCriterioRapido->setFocus();
}

// Places the edit page's widgets in one grid and connects the checks made on leaving a field. It
// must run before the constructor reads the settings and clears the page, because both touch
// widgets created here.
void TF_Cli::montaEdicao() {
  auto* rolagem = new QScrollArea(PaginaEdits);
  rolagem->setObjectName("ScrollBox");
  rolagem->setWidgetResizable(true);
  // The panel leaves the page's layout before the scroll area takes it over, and the scroll area
  // then goes into its old place at the top with all the stretch. The cast below expects the
  // page's layout to be a box layout.
  PaginaEdits->layout()->removeWidget(PanelPrincipal);
  rolagem->setWidget(PanelPrincipal);
  static_cast<QBoxLayout*>(PaginaEdits->layout())->insertWidget(0, rolagem, 1);

  auto* p = PanelPrincipal;
  montaIdentificacao(p, true);
  EditIM = acesso::EditLimitado(p, "EditIM", 20);
  RGGenero = combo(p, "RGGenero", {"M", "F", "O"});
  montaEnderecoContato(p, false);
  CbISSReter = combo(p, "CbISSReter", {"S", "N"});
  MemoObs = new QPlainTextEdit(p);
  MemoObs->setObjectName("MemoObs");
  MemoObs->setMaximumHeight(60);

  GBOtica = new QGroupBox("G. Esferico                  G. Cil     Eixo      Adicao", p);
  GBOtica->setObjectName("GBOtica");
  auto* go = new QGridLayout(GBOtica);
  EditGeLd = acesso::EditLimitado(GBOtica, "EditGeLd", 5);
  EditGePd = acesso::EditLimitado(GBOtica, "EditGePd", 5);
  // The near values are results and not input: CalculaPerto fills them from the distance values
  // and the addition. That is why this edit and EditGePe can be read and saved but not typed in.
  EditGePd->setReadOnly(true);
  EditGcd = acesso::EditLimitado(GBOtica, "EditGcd", 5);
  EditEixod = acesso::EditLimitado(GBOtica, "EditEixod", 3);
  EditAdicao = acesso::EditLimitado(GBOtica, "EditAdicao", 5);
  EditGeLe = acesso::EditLimitado(GBOtica, "EditGeLe", 5);
  EditGePe = acesso::EditLimitado(GBOtica, "EditGePe", 5);
  EditGePe->setReadOnly(true);
  EditGce = acesso::EditLimitado(GBOtica, "EditGce", 5);
  EditEixoe = acesso::EditLimitado(GBOtica, "EditEixoe", 3);
  EditDnp = acesso::EditLimitado(GBOtica, "EditDnp", 5);
  go->addWidget(new QLabel("L/OD", GBOtica), 0, 0);
  go->addWidget(EditGeLd, 0, 1);
  go->addWidget(new QLabel("P", GBOtica), 0, 2);
  go->addWidget(EditGePd, 0, 3);
  go->addWidget(EditGcd, 0, 4);
  go->addWidget(EditEixod, 0, 5);
  go->addWidget(EditAdicao, 0, 6);
  go->addWidget(new QLabel("L/OE", GBOtica), 1, 0);
  go->addWidget(EditGeLe, 1, 1);
  go->addWidget(new QLabel("P", GBOtica), 1, 2);
  go->addWidget(EditGePe, 1, 3);
  go->addWidget(EditGce, 1, 4);
  go->addWidget(EditEixoe, 1, 5);
  go->addWidget(EditDnp, 1, 6);
  // Recalculates both eyes when editing of the addition finishes. The current near values go in as
  // well, and an input that CalculaPerto rejects by throwing leaves the two near edits as they
  // were.
  connect(EditAdicao, &QLineEdit::editingFinished, this, [this] {
    clientes::Otica o;
    o.geLd = txt(EditGeLd);
    o.geLe = txt(EditGeLe);
    o.gePd = txt(EditGePd);
    o.gePe = txt(EditGePe);
    o.adicao = txt(EditAdicao);
    try {
      clientes::CalculaPerto(o);
      EditGePd->setText(str(o.gePd));
      EditGePe->setText(str(o.gePe));
    } catch (const std::exception& e) {
      erro(e.what());
    }
  });

  auto* g = new QGridLayout(p);
  int linha = 0;
  // Puts a label and its widget side by side: col 0 uses grid columns 0 and 1, col 1 uses columns
  // 2 and 3. `linha` is captured by reference, so the caller moves to the next row by increasing
  // it between the calls.
  const auto par = [&](const char* rotulo, QWidget* w, int col) {
    g->addWidget(new QLabel(rotulo, p), linha, col * 2);
    g->addWidget(w, linha, col * 2 + 1);
  };
  par("Controle", EditControle, 0);
  par("CPF - CNPJ", EditCpfCnpj, 1);
  g->addWidget(SBCpfCnpj, linha, 4);
  g->addWidget(CheckBoxAtivo, linha++, 5);
  par("RG - Insc. Estadual", EditRgInscEst, 0);
  par("Nome - Razão Social", EditNome, 1);
  ++linha;
  par("Apelido - Nome Fantasia", EditNomeFantasia, 0);
  par("Insc. Municipal", EditIM, 1);
  ++linha;
  par("Genero", RGGenero, 0);
  par("Data Nascimento", EditDataNasc, 1);
  ++linha;
  par("Cep", EditCep, 0);
  g->addWidget(SBCep, linha, 2);
  par("Endereço", EditEndereco, 1);
  ++linha;
  par("Numero", EditNumero, 0);
  par("Complemento", EditCompl, 1);
  ++linha;
  par("Bairro", EditBairro, 0);
  par("Cidade", EditCidade, 1);
  ++linha;
  par("Estado", EditEstado, 0);
  par("Cod. Municipio", EditCodMunicipio, 1);
  ++linha;
  LabelEmail = new QLabel("E-mail", p);
  LabelEmail->setObjectName("LabelEmail");
  LabelCelular = new QLabel("Celular", p);
  LabelCelular->setObjectName("LabelCelular");
  g->addWidget(LabelEmail, linha, 0);
  g->addWidget(EditEmail, linha, 1);
  par("E-mail 2", EditEmail2, 1);
  ++linha;
  par("Telefone", EditTelefone, 0);
  par("Telefone 2", EditTelefone2, 1);
  ++linha;
  g->addWidget(LabelCelular, linha, 0);
  g->addWidget(EditCelular, linha, 1);
  par("Celular 2", EditCelular2, 1);
  ++linha;
  par("Site", EditSite, 0);
  par("ID Radio", EditIDRadio, 1);
  ++linha;
  par("ISS", CbISSReter, 0);
  g->addWidget(MemoObs, linha++, 2, 1, 4);
  g->addWidget(GBOtica, linha++, 0, 1, 6);
  GBVeiculo = new QGroupBox("Veiculos", p);
  GBVeiculo->setObjectName("GBVeiculo");
  montaVeiculos(GBVeiculo);
  g->addWidget(GBVeiculo, linha++, 0, 1, 6);
  // The column positions have a meaning outside this call: preencheHistorico fills them by index
  // and ordenaLista chooses its comparison by index. In both lists column 5 has to remain the
  // date.
  ListViewItems = grade(p, "ListViewItems", {"Origem", "Vendedor", "Placa", "Veiculo", "Km", "Data", "Doc.", "Numero",
                                             "Custo Real", "Total", "Time", "Peso"});
  ListViewAgendAuto = grade(p, "ListViewAgendAuto", {"Vendedor", "Produto", "Placa", "Veiculo", "Km", "Data", "Doc.",
                                                     "Numero", "Unitario", "Quant...", "Total"});
  for (auto* lista : {ListViewItems, ListViewAgendAuto}) {
    lista->setStyleSheet("QTableWidget { background-color: #FFFFE1; }");
    connect(lista->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, lista](int coluna) { ordenaLista(lista, coluna); });
  }
  g->addWidget(ListViewItems, linha++, 0, 1, 6);
  g->addWidget(ListViewAgendAuto, linha++, 0, 1, 6);
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // Qt calls slots in the order they were connected, so this one runs after those that
  // ligaCheckBoxAtivo connected to the same signal. The order matters because phones locked by a
  // quotation have to end up locked whatever the box did to the fields before, as in carrega.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this] { bloqueiaFonesCotacao(); });

  // Field exits.
  connect(EditCpfCnpj, &QLineEdit::editingFinished, this, [this] { EditCpfCnpjExit(); });
  // The registry lookups run when the user asks for them, by the button beside the edit.
  connect(SBCpfCnpj, &QPushButton::clicked, this, [this] { consultaDocumento(); });
  ligaSaidasPessoa();
  // A typed key is checked on insert alone, since the key of a stored customer cannot be edited.
  // An empty key is valid and lets the database assign one.
  connect(EditControle, &QLineEdit::editingFinished, this, [this] {
    if (Estado() != "Inserindo" || txt(EditControle).empty()) return;
    if (lib::VerificaSeCampoJaExiste(conn_, "Controle", "tcli", txt(EditControle))) {
      erro("Já existe um Cliente cadastrado com este Controle, digite outro controle ou deixe em branco para que o "
           "Vorlen Sistema defina um para você.");
      EditControle->clear();
      EditControle->setFocus();
    }
  });
  // Connects a duplicate check to a text field; the column name is pasted into the SQL, so pass
  // literals and never user text. "ISENTO" is let through because many customers may share it as
  // their state registration. The key being edited is excluded so that a customer does not collide
  // with itself.
  const auto unico = [this](QLineEdit* e, const char* coluna, const char* mensagem) {
    connect(e, &QLineEdit::editingFinished, this, [=, this] {
      const std::string v = txt(e);
      if ((Estado() != "Inserindo" && Estado() != "Alterando") || v.empty() || v == "ISENTO") return;
      const auto r = conn_.query(std::string("SELECT ") + coluna + " AS v FROM tcli WHERE " + coluna +
                                     " = :pV AND Controle <> :pC",
                                 {{"pV", v}, {"pC", EmEdicao()}});
      // The database may treat texts as equal that differ in case or accents, depending on its
      // collation. Comparing again here leaves the exact matches: with "Ana" typed, a stored "ANA"
      // may come back from the query but raises no message.
      for (const auto& l : r)
        if (l["v"].asString() == v) {
          erro(mensagem);
          e->setFocus();
          return;
        }
    });
  };
  unico(EditNome, "Nome", "Já existe um Cliente cadastrado exatamente com este Nome ou Razão Social.");
  unico(EditRgInscEst, "RgInscEst", "Já existe um Cliente cadastrado com este RG ou Insc. Estadual.");
}

// Builds the vehicle entry area, its grid and the grid's context menu. The entry area works as a
// chain: a brand loads the models, a model loads the years, and the confirm button moves the
// result into Veiculos.
void TF_Cli::montaVeiculos(QWidget* pai) {
  auto* g = new QGridLayout(pai);
  DBGridVeiculos = grade(pai, "DBGridVeiculos", {"Placa", "Marca", "Modelo", "Ano Fab", "Ano Mod", "Km Dia", "Observação"});
  DBGridVeiculos->setToolTip("Lista de veiculos deste cliente");
  // With this policy Qt builds the right-click menu from the actions added to the widget, which is
  // what `acao` does further down.
  DBGridVeiculos->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Eight characters leave room for the hyphen: "ABC-1234" has eight, and PlacaLimpa reduces it to
  // the seven that the confirmation requires.
  EditPlaca = acesso::EditMaiusculo(pai, "EditPlaca", 8);
  ligaMascaraPlaca(EditPlaca);
  DBMarcaVeic = combo(pai, "DBMarcaVeic", {});
  DBModeloVeic = combo(pai, "DBModeloVeic", {});
  DBAnoFab = combo(pai, "DBAnoFab", {});
  DBAnoMod = combo(pai, "DBAnoMod", {});
  EditKmDia = acesso::EditLimitado(pai, "EditKmDia", 3, kNumero);
  EditKmDia->setToolTip("Atenção muito importante:\nPergunte para seu cliente a km media que o veiculo roda por dia, pois "
                        "é baseado nesta média que o sistema calcula a data em que avisa automaticamente seu cliente "
                        "para voltar na loja e revisar determinado produto e ou serviço.");
  MemoObsVeic = new QPlainTextEdit(pai);
  MemoObsVeic->setObjectName("MemoObsVeic");
  MemoObsVeic->setMaximumHeight(40);
  BotaoAdicVeic = botao(pai, "BotaoAdicVeic", "Adicionar veiculo");
  BotaoConfVeiculo = botao(pai, "BotaoConfVeiculo", "Confrmar");
  BotaoCancVeic = botao(pai, "BotaoCancVeic", "Cancelar");
  LabelQtdVeiculos = new QLabel(pai);
  LabelQtdVeiculos->setObjectName("LabelQtdVeiculos");
  int l = 0;
  const auto par = [&](const char* r, QWidget* w, int col) {
    g->addWidget(new QLabel(r, pai), l, col * 2);
    g->addWidget(w, l, col * 2 + 1);
  };
  par("Placa", EditPlaca, 0);
  par("Marca", DBMarcaVeic, 1);
  par("Modelo", DBModeloVeic, 2);
  ++l;
  par("Ano Fab", DBAnoFab, 0);
  par("Ano Mod", DBAnoMod, 1);
  par("km media * por dia *", EditKmDia, 2);
  ++l;
  g->addWidget(MemoObsVeic, l, 0, 1, 4);
  g->addWidget(BotaoAdicVeic, l, 4);
  g->addWidget(BotaoConfVeiculo, l, 5);
  g->addWidget(BotaoCancVeic, l++, 6);
  g->addWidget(LabelQtdVeiculos, l++, 0, 1, 6);
  g->addWidget(DBGridVeiculos, l++, 0, 1, 7);

  connect(BotaoAdicVeic, &QPushButton::clicked, this, [this] { BotaoAdicVeicClick(); });
  connect(BotaoConfVeiculo, &QPushButton::clicked, this, [this] { BotaoConfVeiculoClick(); });
  connect(BotaoCancVeic, &QPushButton::clicked, this, [this] { BotaoCancVeicClick(); });
  connect(DBGridVeiculos, &QTableWidget::cellDoubleClicked, this, [this] { DBGridVeiculosDblClick(); });
  // `activated` comes from a choice by the user, not from setCurrentIndex. Code that selects a
  // brand or a model has to emit it by hand to get the dependent lists, as DBGridVeiculosDblClick
  // does. The lists below the brand are emptied first, so no model or year of the earlier brand
  // can remain selected.
  connect(DBMarcaVeic, &QComboBox::activated, this, [this] {
    DBModeloVeic->clear();
    DBAnoFab->clear();
    DBAnoMod->clear();
    if (chave(DBMarcaVeic) <= 0) return;
    for (const auto& r : conn_.query("SELECT codigo_modelo, modelo FROM fp_modelo WHERE codigo_marca = :pM ORDER BY modelo",
                                     {{"pM", chave(DBMarcaVeic)}}))
      DBModeloVeic->addItem(str(r["modelo"].asString()), QVariant::fromValue<qlonglong>(r["codigo_modelo"].asInt()));
    // The first item added to an empty combo box becomes the current one. Going back to -1 makes
    // the user choose, instead of silently taking the first model in the alphabet.
    DBModeloVeic->setCurrentIndex(-1);
    DBModeloVeic->setEnabled(true);
    DBModeloVeic->setFocus();
  });
  // One query fills both year lists, so the manufacture year and the model year offer the same
  // entries.
  connect(DBModeloVeic, &QComboBox::activated, this, [this] {
    DBAnoFab->clear();
    DBAnoMod->clear();
    if (chave(DBModeloVeic) <= 0) return;
    for (const auto& r : conn_.query("SELECT id_ano, ano, valor FROM fp_ano WHERE codigo_modelo = :pM ORDER BY ano",
                                     {{"pM", chave(DBModeloVeic)}})) {
      DBAnoFab->addItem(str(r["ano"].asString()), QVariant::fromValue<qlonglong>(r["id_ano"].asInt()));
      DBAnoMod->addItem(str(r["ano"].asString()), QVariant::fromValue<qlonglong>(r["id_ano"].asInt()));
      // The table price travels with the model year, in a second data slot beside the key.
      // BotaoConfVeiculoClick reads it from there for its price message; the manufacture year
      // carries no price.
      DBAnoMod->setItemData(DBAnoMod->count() - 1, str(r["valor"].asString()), Qt::UserRole + 1);
    }
    DBAnoFab->setCurrentIndex(-1);
    DBAnoMod->setCurrentIndex(-1);
    DBAnoFab->setEnabled(true);
    DBAnoMod->setEnabled(true);
    DBAnoFab->setFocus();
  });
  // Checks the plate when the user leaves the edit. A disabled edit means that a stored vehicle is
  // being altered, whose plate is naturally already known, so it is skipped. The checks go from
  // cheap to costly: the list in memory, the format, then the database.
  connect(EditPlaca, &QLineEdit::editingFinished, this, [this] {
    const std::string p = txt(EditPlaca);
    if (p.empty() || !EditPlaca->isEnabled()) return;
    const auto recusa = [this](const std::string& m, ui::Icon i) {
      ui::showMessage(m, i);
      EditPlaca->clear();
      EditPlaca->setFocus();
    };
    if (Veiculos.procura(p)) return recusa("Placa já existente na lista.", ui::Icon::Error);
    if (!clientes::PlacaValida(p)) return recusa("Placa inválida, tente novamente.", ui::Icon::Error);
    const auto dono = clientes::DonoDaPlaca(conn_, p);
    if (!dono) return;
    // On an insert the customer has no stored vehicles yet, so whoever owns the plate is someone
    // else. On an alteration the owner's key has to be compared.
    if (Estado() == "Inserindo") return recusa("Já existe um cliente cadastrado com esta placa.", ui::Icon::Exclamation);
    if (*dono != EmEdicao()) return recusa("Já existe um cliente cadastrado com esta placa.", ui::Icon::Error);
    // The plate belongs to this customer in the database but was not found in the list. This
    // happens after "Excluir veiculo", because the row stays stored until the save. The entry is
    // cancelled instead of creating the plate a second time.
    erro("Este cliente já é o dono desta Placa, operação não autorizada.");
    BotaoCancVeicClick();
  });

  // Creates an action, keeps it in the member passed by reference and adds it to the vehicle grid,
  // where it becomes a line of the context menu. The grid is the action's parent and deletes it.
  const auto acao = [this](QAction*& a, const char* nome, const char* texto, std::function<void()> f) {
    a = new QAction(texto, DBGridVeiculos);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, std::move(f));
    DBGridVeiculos->addAction(a);
  };
  acao(Alterarveiculo1, "Alterarveiculo1", "Alterar veiculo", [this] { DBGridVeiculosDblClick(); });
  acao(Excluirveiculo1, "Excluirveiculo1", "Excluir veiculo", [this] { ExcluirVeiculo(); });
  acao(Ativarveiculo1, "Ativarveiculo1", "Ativar veiculo", [this] { AtivaVeiculo(true); });
  acao(Desativarveiculo1, "Desativarveiculo1", "Desativar veiculo (Use se o cliente vendeu o veiculo)",
       [this] { AtivaVeiculo(false); });
  acao(Corrigirplacacadastradaerrada1, "Corrigirplacacadastradaerrada1", "Corrigir placa cadastrada errada",
       [this] { TrocaPlaca(false); });
  acao(Alterarplacaparapadromercosul1, "Alterarplacaparapadromercosul1", "Alterar placa para o padrão mercosul",
       [this] { TrocaPlaca(true); });
  acao(Transferirpropriedadeveiculo1, "ransferirpropriedadedoveiculoparaoutrocliente1",
       "Transferir propriedade do veiculo para outro cliente", [this] { TransfereVeiculo(); });
  acao(Consultarvalordatabelafipe1, "Consultarvalordatabelafipe1",
       "Consultar valor da tabela fipe (Consulta online tempo real)", [this] { ConsultaValorFipe(); });
}

void TF_Cli::montaMenus() {
  // The new limit is written through limite_ and is used from the next query on. An empty or
  // non-numeric answer becomes "50000", while cancelling the box changes nothing. It is temporary,
  // since showEvent reads the limit from the setting again.
  Alteraotemporariadolimitederegistros1 = Outros->addAction("Alteração temporaria do limite de registros", this, [this] {
    if (!permite("Menu Alt. Temp. Limite Registros")) return;
    const auto r = ui::inputBox("Informe a quantidade de registros", "Informe a quantidade de registros", *limite_);
    if (!r) return;
    *limite_ = (!r->empty() && lib::ContemSomenteNumeros(*r)) ? *r : "50000";
  });
  // The importers receive a callback that queries the list again, so the imported customers can
  // appear without reopening the screen.
  auto* importar = Outros->addMenu("Importar cadastros de outros sistemas");
  importar->setObjectName("Importarcadastros1");
  importar->addAction("Sistema SIC", this, [this] { importacao::SistemaSICemCwinsic1Click(conn_, this, [this] { consultar(); }); })
      ->setObjectName("SistemaSICemCwinsic1");
  importar->addAction("Sistema Ciaf", this, [this] { importacao::SistemaCiaf1Click(conn_, [this] { consultar(); }); })
      ->setObjectName("SistemaCiaf1");
  importar->addAction("Sistema Egon", this, [this] { importacao::SistemaEgon1Click(conn_, this, [this] { consultar(); }); })
      ->setObjectName("SistemaEgon1");
  importar->addAction("Sistema NetPlus", this, [this] { importacao::SistemaQuarvela1Click(conn_, this, [this] { consultar(); }); })
      ->setObjectName("SistemaQuarvela1");
  importar->addAction("Sistema FaqSystem", this, [this] { importacao::SistemaFaqSystem1Click(conn_, this, [this] { consultar(); }); })
      ->setObjectName("SistemaFaqSystem1");
  importar->addAction("Sistema Super Oficina", this, [this] { importacao::SistemaDravinta1Click(conn_, this, [this] { consultar(); }); })
      ->setObjectName("SistemaDravinta1");
  importar->addAction("Sistema HL Systems em C:\\HLSYSTEMS\\Dados.mdb", this, [this] {
    importacao::SistemaHLSystemsemCHLSYSTEMSDadosmdb1Click(conn_, [this] { consultar(); });
  })->setObjectName("SistemaHLSystemsemCHLSYSTEMSDadosmdb1");
  importar->addAction("Sistema Progercom em C:\\Progercom\\BDProgercom.mdb", this, [this] {
    importacao::SistemaProgercomemCProgercomProgercommdb1Click(conn_, [this] { consultar(); });
  })->setObjectName("SistemaProgercomemCProgercomProgercommdb1");
  auto* mala = new QMenu("Mala Direta", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), mala);
  // Opens a log screen by its registered name, which is also the name its permission is stored
  // under. If the name gives no dialog, nothing opens.
  const auto log = [this](const char* tela) {
    if (!VerificaPermissao(conn_, "Botao Visualizar", tela)) return;
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen(tela, this))) w->exec();
  };
  ConsultarEmailenviado1 = mala->addAction("Consultar E-mail enviado", this, [=] { log("TF_MalaEmailEnviado"); });
  ConsultarSMSenviado1 = mala->addAction("Consultar SMS enviado", this, [=] { log("TF_MalaSMSEnviado"); });
  // The interested persons of a cloud telephony call log (TF_Interessado reads the file).
  auto* arquivoDados = mala->addMenu("Abrir arquivo de dados");
  arquivoDados->addAction("Padrão brastel cloud", this, [this] {
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Interessado")) return;
    const QString arquivo = QFileDialog::getOpenFileName(
        this, "Indique o arquivo CSV baixado da brastel cloud",
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), "Arquivos *.csv (*.csv)");
    if (arquivo.isEmpty()) return;
    // The screen is deleted when this handler ends, although it also has this window as its
    // parent; Qt takes a deleted child off its parent's list, so it is not deleted twice.
    std::unique_ptr<QWidget> w(ui::createScreen("TF_Interessado", this));
    // "Importa" is called by name at run time, so the compiler does not check it. The dialog's
    // class must expose a slot or invokable method of that name taking a QString and returning
    // bool. The dialog opens when the call succeeded and the file was read; otherwise it is
    // discarded unopened.
    bool lido = false;
    if (auto* d = qobject_cast<QDialog*>(w.get());
        d && QMetaObject::invokeMethod(d, "Importa", Q_RETURN_ARG(bool, lido), Q_ARG(QString, arquivo)) && lido)
      d->exec();
  });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return teclaCliente(e); });
}

// Answers true for a key it has handled. Ctrl+B lists the customers with a failed welcome e-mail,
// ordered by name.
bool TF_Cli::teclaCliente(QKeyEvent* e) {
  if (e->key() == Qt::Key_B && (e->modifiers() & Qt::ControlModifier)) {
    FiltraErroBoasVindas(false);
    return true;
  }
  // The focus test keeps Delete working as a normal editing key in the text fields; it removes a
  // vehicle when the vehicle grid itself has the focus.
  if (e->key() == Qt::Key_Delete && focusWidget() == DBGridVeiculos) {
    ExcluirVeiculo();
    return true;
  }
  return false;
}

void TF_Cli::Timer1Timer() {
  if (PageControl->currentWidget() != PaginaEdits) return;
  // The label's own text is the memory of the blinking. With an empty e-mail the first tick turns
  // "E-mail" into "Cadastre o E-mail", and the next finds the reminder there and puts "E-mail"
  // back. Once the field has text, each tick sets the plain label.
  const auto pisca = [](QLabel* l, const QLineEdit* e, const QString& fixo, const QString& aviso) {
    l->setText(!e->text().isEmpty() || l->text() == aviso ? fixo : aviso);
  };
  pisca(LabelEmail, EditEmail, "E-mail", "Cadastre o E-mail");
  pisca(LabelCelular, EditCelular, "Celular", "Cadastre o Celular");
}

// The map and campaign buttons need a customer to act on: a list with at least one row, or a
// record open for viewing. During an insert or an alteration they are hidden. A button not yet
// created is skipped.
void TF_Cli::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando", vis = Estado() == "Visualizando";
  const bool mostra = (nav && DBGrid1->rowCount() > 0) || vis;
  for (auto* b : {BotaoMapa, BotaoMalaEmail, BotaoMalaEtiqueta, BotaoMalaSMS})
    if (b) b->setVisible(mostra);
}

void TF_Cli::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  // With a key in ficha_ the screen serves as a card for that one customer: no list is read, and
  // Visualizar closes the window instead of returning to the list.
  if (ficha_ > 0) {
    const std::int64_t k = ficha_;
    // A refused or failed opening has to close the window, but this code runs while the window is
    // still being shown. The queued call lets the show event finish first and rejects the dialog
    // afterwards.
    if (!abreRegistro(k, "Visualizando", nullptr, "visualizar cadastro de cliente", false,
                      [&] { return registroExiste(k); }, [&] { return carrega(k); }))
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  try {
    // An empty or non-numeric setting and a failed read have the same result, a limit of 50000, so
    // that LimiteLinhas has a number to work with.
    const std::string l = lib::RetornaConfiguracao(conn_, "ClienteCadastroLimiteConsulta");
    *limite_ = (!l.empty() && lib::ContemSomenteNumeros(l)) ? l : "50000";
  } catch (const std::exception&) {
    *limite_ = "50000";
  }
  // This runs the ordinary first query. The test for failed welcome e-mails comes after it, so
  // that its list, when there is one, replaces the ordinary list and not the other way round.
  modoAlterado();
  try {
    if (lib::RetornaConfiguracao(conn_, "AvisoMalaEmailBoasVindasAuto") == "SIM" &&
        !clientes::ClientesErroBoasVindas(conn_).empty()) {
      aviso("Existe cliente(s) com erro no envio do e-mail de boas vindas.");
      FiltraErroBoasVindas(true);
    }
  } catch (const std::exception& ex) {
    ui::showError("consultar clientes com erro no e-mail de boas vindas", ex.what());
  }
}

// The flag is on just for this one query. After it, a new search or a change of mode follows the
// filters on the screen again, while the grid keeps showing the failed ones until then.
void TF_Cli::FiltraErroBoasVindas(bool ordemCadastro) {
  filtroBoasVindas_ = true;
  ordemCadastro_ = ordemCadastro;
  consultar();
  filtroBoasVindas_ = false;
}

// Takes a snapshot of the filter widgets for CondicaoCliente. Consulta and Imprimir both use it,
// so the printed list follows the same rules as the one on the screen.
clientes::FiltroCliente TF_Cli::filtro() const {
  clientes::FiltroCliente f;
  f.campo = ComboBoxCampos->currentIndex();
  f.criterio = EditCriterioRapido->text().toUpper().toStdString();
  f.genero = RGGeneroCons->currentText().toStdString();
  f.pessoa = RGTipoPessoa->currentText().toStdString();
  f.mala = ComboBoxMala->currentIndex();
  // The month goes before the day: day 15 and month 03 give "03-15".
  f.diaMesInicial = (ComboBoxMesI->currentText() + "-" + ComboBoxDiaI->currentText()).toStdString();
  f.diaMesFinal = (ComboBoxMesF->currentText() + "-" + ComboBoxDiaF->currentText()).toStdString();
  f.dataInicial = periodoInicial();
  f.dataFinal = periodoFinal();
  return f;
}

void TF_Cli::Consulta() {
  db::Params p;
  std::string onde;
  if (filtroBoasVindas_) {
    onde = " WHERE tcli.Controle IN (" + clientes::ChavesTexto(clientes::ClientesErroBoasVindas(conn_)) + "0)";
    // The key ends both orders as a tie-breaker. Customers with equal names or dates then keep one
    // fixed order, which reading the list page by page needs if rows are not to be repeated or
    // skipped.
    onde += ordemCadastro_ ? " ORDER BY tcli.DataCadastro DESC, tcli.Controle" : " ORDER BY tcli.Nome, tcli.Controle";
  } else {
    const auto f = filtro();
    // CondicaoCliente answers the WHERE text and adds its values to `p`. The text and the
    // parameters belong together and have to reach the same query.
    const auto cond = clientes::CondicaoCliente(conn_, f, p);
    if (!cond) {
      // A plate search needs three characters: no query is sent.
      preencheGrade(db::Result(), {}, {});
      // The warning appears when something was typed. An empty plate field merely empties the
      // grid, so choosing the plate search does not greet the user with a message.
      if (!f.criterio.empty()) aviso("Informe pelo menos 3 caracteres da placa para consultar.");
      return;
    }
    onde = *cond;
  }
  // The grid reads a page at a time, up to the list's row limit.
  const auto r = consultaPaginada("SELECT " + clientes::ColunasListaCliente() + " FROM tcli" + onde, p,
                                  std::stoi(clientes::LimiteLinhas(*limite_)));
  preencheGradePessoa(r);
  // Filling the grid may leave the current row number as it was, and then the row-change handler
  // would not run. Calling this directly brings the window title up to date with the new list.
  ConsultaPlacas();
}

// Uses the window title as an information line for the selected customer. This happens with
// TipoSistema "0", where the vehicle box of the edit page is hidden; otherwise the fixed title is
// set.
void TF_Cli::ConsultaPlacas() {
  std::string titulo = "Cadastro de Clientes";
  const std::int64_t k = selecionado();
  if (op_.TipoSistema == "0" && k > 0) {
    try {
      const auto v = conn_.query("SELECT tveic.Placa, fp_modelo.modelo FROM tveic LEFT JOIN fp_modelo ON tveic.Modelo ="
                                 " fp_modelo.codigo_modelo WHERE tveic.Cliente = :pC ORDER BY tveic.Controle",
                                 {{"pC", k}});
      if (!v.empty()) {
        titulo = "Cadastrado " + std::to_string(v.size()) + " Veiculo(s) deste cliente:   ";
        // The title counts the vehicles in full but names five at most: for a customer with seven
        // it says 7 and shows the first five by key.
        for (std::size_t i = 0; i < v.size() && i < 5; ++i)
          titulo += (i ? "   |   " : "") + v[i]["Placa"].asString() + " " + v[i]["modelo"].asString();
      } else {
        const auto e = conn_.query("SELECT " + clientes::ColunasListaCliente() + " FROM tcli WHERE Controle = :pC",
                                   {{"pC", k}});
        // Without vehicles the address takes the title's place. An address that is just "--" once
        // its spaces are removed has no content and is treated as empty.
        const std::string end = e.empty() ? "" : lib::RemoveEspacos(e[0]["Endereco"].asString()) == "--"
                                                     ? ""
                                                     : e[0]["Endereco"].asString();
        if (!end.empty()) titulo = end;
      }
    } catch (const std::exception&) {
    }
  }
  setWindowTitle(str(titulo));
}

// Brings the edit page to the state of a new, active customer and drops the pending vehicle
// changes. carrega starts with it too, so nothing of the previous customer survives in a field
// that the new one leaves empty.
void TF_Cli::limpaEdicao() {
  {
    // Checking the box in code must not run the handlers meant for a click by the user.
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
  }
  habilitaPainel(true, nullptr);
  limpaCamposPessoa();
  for (auto* e : {EditIM, EditGeLd, EditGeLe, EditGePd, EditGePe, EditGcd, EditGce, EditEixod, EditEixoe, EditAdicao,
                  EditDnp, EditPlaca, EditKmDia})
    e->clear();
  MemoObs->clear();
  MemoObsVeic->clear();
  RGGenero->setCurrentIndex(-1);
  CbISSReter->setCurrentIndex(-1);
  ListViewItems->setRowCount(0);
  ListViewAgendAuto->setRowCount(0);
  Veiculos.limpa();
  // Comes after the panel was enabled, because the vehicle entry fields have to end up disabled
  // until "Adicionar veiculo" is pressed.
  BotaoCancVeicClick();
  preencheVeiculos();
  aplicaDireitos();
}

// The active flag is left to carrega, which sets it with the signals blocked. setText does not
// emit editingFinished, so loading a customer does not set off the checks for leaving a field.
void TF_Cli::paraFormulario(const clientes::Cliente& k) {
  EditControle->setText(str(k.controle));
  EditCpfCnpj->setText(str(k.cpfCnpj));
  EditRgInscEst->setText(str(k.rgInscEst));
  EditNome->setText(str(k.nome));
  EditNomeFantasia->setText(str(k.nomeFantasia));
  EditIM->setText(str(k.im));
  // The indexes follow the order "M", "F", "O" in which montaEdicao filled the box. A different
  // stored value selects nothing, and doFormulario then reads it back as empty.
  RGGenero->setCurrentIndex(k.sexo == "M" ? 0 : k.sexo == "F" ? 1 : k.sexo == "O" ? 2 : -1);
  EditDataNasc->setDate(qdata(k.dataNascimento));
  EditCep->setText(str(k.cep));
  EditEndereco->setText(str(k.endereco));
  EditNumero->setText(str(k.numero));
  EditCompl->setText(str(k.complemento));
  EditBairro->setText(str(k.bairro));
  EditCidade->setText(str(k.cidade));
  EditEstado->setText(str(k.estado));
  EditCodMunicipio->setText(str(k.codigoMunicipio));
  EditEmail->setText(str(k.email));
  EditEmail2->setText(str(k.email2));
  EditSite->setText(str(k.site));
  EditTelefone->setText(str(k.telefone));
  EditTelefone2->setText(str(k.telefone2));
  EditCelular->setText(str(k.celular));
  EditCelular2->setText(str(k.celular2));
  EditIDRadio->setText(str(k.idRadio));
  MemoObs->setPlainText(str(k.obs));
  CbISSReter->setCurrentIndex(k.issReter == "S" ? 0 : k.issReter == "N" ? 1 : -1);
}

// The reverse of paraFormulario, with the active flag added. The texts keep their masks, which the
// save removes. dataCadastro is not filled, since it is read only.
clientes::Cliente TF_Cli::doFormulario() const {
  clientes::Cliente k;
  k.controle = txt(EditControle);
  k.cpfCnpj = txt(EditCpfCnpj);
  k.rgInscEst = txt(EditRgInscEst);
  k.nome = txt(EditNome);
  k.nomeFantasia = txt(EditNomeFantasia);
  k.im = txt(EditIM);
  k.sexo = RGGenero->currentText().toStdString();
  k.dataNascimento = rdata(EditDataNasc->date());
  k.cep = txt(EditCep);
  k.endereco = txt(EditEndereco);
  k.numero = txt(EditNumero);
  k.complemento = txt(EditCompl);
  k.bairro = txt(EditBairro);
  k.cidade = txt(EditCidade);
  k.estado = txt(EditEstado);
  k.codigoMunicipio = txt(EditCodMunicipio);
  k.email = txt(EditEmail);
  k.email2 = txt(EditEmail2);
  k.site = txt(EditSite);
  k.telefone = txt(EditTelefone);
  k.telefone2 = txt(EditTelefone2);
  k.celular = txt(EditCelular);
  k.celular2 = txt(EditCelular2);
  k.idRadio = txt(EditIDRadio);
  k.obs = MemoObs->toPlainText().toStdString();
  k.issReter = CbISSReter->currentText().toStdString();
  k.ativo = CheckBoxAtivo->isChecked();
  return k;
}

// Loads one customer into the edit page and answers false when the row is gone; the form is then
// already cleared. The order matters: clear, fill, enable or disable the panel, and lock the
// single fields last.
bool TF_Cli::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto k = clientes::LeCliente(conn_, controle);
  if (!k) {
    // Deleted by another workstation since the list was read: the screen goes on.
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  paraFormulario(*k);
  EditControle->setEnabled(false);
  // isHidden tells whether the box itself was hidden by the setting. isVisible would also be false
  // while another page is in front, and the prescription would then not be read.
  if (!GBOtica->isHidden()) {
    if (auto o = clientes::LeOtica(conn_, controle)) {
      EditGeLd->setText(str(o->geLd));
      EditGeLe->setText(str(o->geLe));
      EditGePd->setText(str(o->gePd));
      EditGePe->setText(str(o->gePe));
      EditGcd->setText(str(o->gcd));
      EditGce->setText(str(o->gce));
      EditEixod->setText(str(o->eixod));
      EditEixoe->setText(str(o->eixoe));
      EditAdicao->setText(str(o->adicao));
      EditDnp->setText(str(o->dnp));
    }
  }
  {
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(k->ativo);
  }
  // An inactive customer gets a disabled panel, but the box that reactivates it has to stay
  // usable, so it is enabled separately. The key is then disabled again, in case enabling the
  // panel turned it on.
  habilitaPainel(k->ativo, CheckBoxAtivo);
  habilita(CheckBoxAtivo, true);
  EditControle->setEnabled(false);
  if (op_.TipoSistema != "0") {
    Veiculos.itens = clientes::LeVeiculos(conn_, controle);
    preencheVeiculos();
  }
  // Has to follow habilitaPainel, which could otherwise open the locked phones again. It takes the
  // key from EditControle, so the form must already be filled.
  bloqueiaFonesCotacao();
  preencheHistorico(controle);
  return true;
}

void TF_Cli::bloqueiaFonesCotacao() {
  // A number this customer gave in a quotation stays as it is (setting BloqueiaFoneClienteCotacao).
  if (!schema::columnExists(conn_, "tcotacaocliente", "Fone") || !schema::columnExists(conn_, "tcotacaocliente", "Cliente"))
    return;
  // On an insert without a typed key this gives 0 and no phone is locked.
  const std::int64_t k = rtl::StrToInt64Def(txt(EditControle), 0);
  try {
    if (k <= 0 || lib::RetornaConfiguracao(conn_, "BloqueiaFoneClienteCotacao") != "SIM") return;
    for (auto* e : {EditTelefone, EditTelefone2, EditCelular, EditCelular2}) {
      const bool movel = e == EditCelular || e == EditCelular2;
      // Mobiles and land lines are tested by different rules, and an incomplete number is skipped
      // before any query. The search uses the digits without the mask, so Fone is compared with
      // plain digits.
      if (movel ? !lib::ValidaCelular(txt(e)) : !lib::ValidaTelefone(txt(e))) continue;
      const auto r = conn_.query("SELECT Cliente FROM tcotacaocliente WHERE Fone = :pF LIMIT 1",
                                 {{"pF", lib::RemoveMascara(txt(e))}});
      if (!r.empty() && r[0]["Cliente"].asInt() == k) e->setEnabled(false);
    }
  } catch (const std::exception& e) {
    ui::showError("consultar telefones da cotação", e.what());
  }
}

// Shows one of two lists, chosen by the mode of the customer list: the items scheduled in the
// chosen period in mode 2, otherwise the last 50 sales. The columns are checked first, so a
// database without the sales tables gives an empty list and not an error.
void TF_Cli::preencheHistorico(std::int64_t controle) {
  const bool agenda = ComboBoxMala->currentIndex() == 2;
  ListViewItems->setVisible(!agenda);
  ListViewAgendAuto->setVisible(agenda);
  QTableWidget* lista = agenda ? ListViewAgendAuto : ListViewItems;
  lista->setRowCount(0);
  for (const char* c : {"Cliente", "Vendedor", "Numero", "Documento", "Data"})
    if (!schema::columnExists(conn_, "tvenda", c)) return;  // a database without the sales
  if (!schema::columnExists(conn_, "tvend", "Nome")) return;
  // A null or unreadable amount becomes an empty cell rather than 0,00, so a missing value is not
  // mistaken for a real zero.
  const auto money = [](const db::Field& f) {
    const auto d = f.isNull() ? std::nullopt : rtl::Decimal::parsePlain(f.asString());
    return d ? d->display(2) : std::string();
  };
  try {
    if (!agenda) {
      const auto r = conn_.query("SELECT tvend.Nome AS Vendedor, tvenda.* FROM tvenda INNER JOIN tvend ON tvend.Controle ="
                                 " tvenda.Vendedor WHERE tvenda.Cliente = :pC ORDER BY tvenda.Data DESC, tvenda.Numero"
                                 " DESC LIMIT 50",
                                 {{"pC", controle}});
      for (const auto& l : r) {
        const int i = lista->rowCount();
        lista->insertRow(i);
        // These twelve texts go to the columns by position. The sale columns tested with has() may
        // be absent from a database and then give an empty cell; the others are required.
        const std::string v[] = {"VENDA",
                                 l["Vendedor"].asString(),
                                 l.has("Placa") ? l["Placa"].asString() : "",
                                 l.has("Veiculo") ? l["Veiculo"].asString() : "",
                                 l.has("Km") ? l["Km"].asString() : "",
                                 rtl::DateToStr(l["Data"].asDate()),
                                 l["Documento"].asString(),
                                 l["Numero"].asString(),
                                 l.has("CustoReal") ? money(l["CustoReal"]) : "",
                                 l.has("Total") ? money(l["Total"]) : "",
                                 l.has("VlrMargem") ? money(l["VlrMargem"]) : "",
                                 l.has("Margem") ? money(l["Margem"]) : ""};
        for (int j = 0; j < 12; ++j) lista->setItem(i, j, new QTableWidgetItem(str(v[j])));
      }
    } else if (schema::columnExists(conn_, "titemvenda", "Agendamento")) {
      // The join uses both Numero and Documento, so a sale is identified by the pair. The period
      // applies to the scheduled date of the item, with both ends included, while the Data column
      // shows the item's own date.
      const auto r = conn_.query(
          "SELECT tvend.Nome AS Vendedor, titemvenda.NumMaterial, titemvenda.Produto, tvenda.Placa, tvenda.Veiculo,"
          " tvenda.Km, titemvenda.Data, tvenda.Documento, tvenda.Numero, titemvenda.Custo, titemvenda.Quantidade,"
          " titemvenda.Total FROM tvenda INNER JOIN titemvenda ON titemvenda.Numero = tvenda.Numero AND"
          " titemvenda.Documento = tvenda.Documento INNER JOIN tvend"
          " ON tvend.Controle = tvenda.Vendedor WHERE tvenda.Cliente = :pC AND titemvenda.Agendamento >= :pDI AND"
          " titemvenda.Agendamento <= :pDF",
          {{"pC", controle}, {"pDI", periodoInicial()}, {"pDF", periodoFinal()}});
      for (const auto& l : r) {
        const int i = lista->rowCount();
        lista->insertRow(i);
        const std::string v[] = {l["Vendedor"].asString(), l["NumMaterial"].asString() + " - " + l["Produto"].asString(),
                                 l["Placa"].asString(),    l["Veiculo"].asString(),
                                 l["Km"].asString(),       rtl::DateToStr(l["Data"].asDate()),
                                 l["Documento"].asString(), l["Numero"].asString(),
                                 money(l["Custo"]),        money(l["Quantidade"]),
                                 money(l["Total"])};
        for (int j = 0; j < 11; ++j) lista->setItem(i, j, new QTableWidgetItem(str(v[j])));
      }
    }
  } catch (const std::exception& e) {
    ui::showError("consultar vendas do cliente", e.what());
  }
}

// Sorts a list by the clicked column, comparing the displayed texts as dates (column 5), as text
// (0 to 3 and 6) or as whole numbers (the rest). The rule is shared by both lists, so a new column
// has to fit it in each of them.
void TF_Cli::ordenaLista(QTableWidget* lista, int coluna) {
  const clientes::ModoOrdem modo = coluna == 5 ? clientes::ModoOrdem::Data
                                   : (coluna <= 3 || coluna == 6) ? clientes::ModoOrdem::Texto
                                                                  : clientes::ModoOrdem::Inteiro;
  // Each list and column pair remembers its own direction. A pair seen for the first time starts
  // as false, and the flag is reversed after the sort, so the next click on the same heading goes
  // the other way.
  bool& desc = descendente_[{lista, coluna}];
  std::vector<QStringList> linhas;
  for (int i = 0; i < lista->rowCount(); ++i) {
    QStringList l;
    for (int j = 0; j < lista->columnCount(); ++j) l << (lista->item(i, j) ? lista->item(i, j)->text() : QString());
    linhas.push_back(l);
  }
  // The comparison must answer false for equal values, hence the strict `< 0`. The stable sort
  // keeps equal rows in their previous order, so sorting by one column and then another leaves the
  // first as the secondary order.
  std::stable_sort(linhas.begin(), linhas.end(), [&](const QStringList& a, const QStringList& b) {
    return clientes::ComparaItensLista(a[coluna].toStdString(), b[coluna].toStdString(), modo, desc) < 0;
  });
  // The rows are written back as new items; setItem deletes the item it replaces, so pointers to
  // the old cells are invalid afterwards.
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    for (int j = 0; j < lista->columnCount(); ++j) lista->setItem(i, j, new QTableWidgetItem(linhas[i][j]));
  desc = !desc;
}

// abreAlteracao loads the record through carrega and answers its key. An empty answer means the
// alteration did not open, and then no confirmation is asked.
void TF_Cli::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de cliente", [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Cliente.\n\n- Modificar um Cliente pode implicar em "
                    "como o sistema se comporta.\n- No lancamento de vendas, lancamento de vendas balcão, orcamento e "
                    "contas a receber.\n\nConfirma a alteração do registro?",
                    EditNome, CheckBoxAtivo, "liberar cadastro de cliente");
}

// The first function answers true to stop the deletion, after naming the records that hold the
// customer. ExcluiCliente checks the references again inside its transaction, because a sale may
// be entered while the confirmation is open.
void TF_Cli::Excluir() {
  excluiRegistro(
      "excluir o Cliente",
      [&](std::int64_t c) {
        const auto ligados = clientes::ClienteReferenciado(conn_, c);
        if (ligados.empty()) return false;
        aviso(clientes::TextoClienteReferenciado(ligados));
        return true;
      },
      [&](std::int64_t c) { return carrega(c); }, "Confirma a exclusão do registro?",
      [&](std::int64_t c) { return clientes::ExcluiCliente(conn_, c); },
      "Ação: Tentativa de excluir cadastro de cliente.\n\nErro: o registro não pôde ser excluido.\n\nSolução: Entre em "
      "contato com o suporte e informe a mensagem de erro completa.",
      "liberar cadastro de cliente");
}

void TF_Cli::Visualizar() {
  if (ficha_ > 0) return reject();
  visualizaRegistro("visualizar cadastro de cliente", [&](std::int64_t c) { return carrega(c); });
}

// Closes the vehicle entry first, so a half-typed vehicle is not still open the next time the page
// is used.
void TF_Cli::Cancelar() {
  BotaoCancVeicClick();
  cancela(EmEdicao(), "liberar cadastro de cliente");
}

void TF_Cli::recusa(const clientes::Recusa& r) { recusaCampo(r.mensagem, r.campo, r.limpaCampo); }

// Saves the open customer in this order: finish a vehicle still being typed, gather the data,
// write, then do what depends on the new key. A refusal or failure before the write ends leaves
// the page open with what was typed.
void TF_Cli::Salvar() {
  // Kept in a variable because the state may change once the record is saved, while the later
  // steps still need to know whether this was an insert.
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  // A vehicle still open in the entry area.
  if (entradaAberta()) {
    // An entry area opened but left blank is simply closed. Anything typed or chosen is confirmed
    // as if the button had been pressed, so it is not lost.
    if (txt(EditPlaca).empty() && DBMarcaVeic->currentText().isEmpty() && DBModeloVeic->currentText().isEmpty() &&
        DBAnoFab->currentText().isEmpty() && DBAnoMod->currentText().isEmpty()) {
      BotaoCancVeicClick();
    } else {
      // The confirmation answers nothing, so its success is read from the list of plates to write,
      // which grows by one for a new and for an altered vehicle alike. With two plates before,
      // three mean accepted and two mean refused; the save then stops and the message stays with
      // the field.
      const auto antes = Veiculos.inseridos.size();
      BotaoConfVeiculoClick();
      if (Veiculos.inseridos.size() == antes) return;  // the confirmation refused it
    }
  }
  clientes::DadosGravacao d;
  // With the box hidden d.otica stays empty, so the save leaves the prescription alone. The values
  // are passed by position and must follow the declaration order of Otica's fields: distance,
  // near, cylinder and axis, each right then left, followed by the addition and the last field.
  if (!GBOtica->isHidden())
    d.otica = clientes::Otica{txt(EditGeLd), txt(EditGeLe), txt(EditGePd),  txt(EditGePe),   txt(EditGcd),
                              txt(EditGce),  txt(EditEixod), txt(EditEixoe), txt(EditAdicao), txt(EditDnp)};
  // This is a pointer to the member and not a copy, so Veiculos must not be changed until
  // GravaCliente has returned. Null means there are no vehicle changes to write.
  if (op_.TipoSistema != "0") d.veiculos = &Veiculos;
  d.assumeModeloObs = AssumeModeloVeiculoAspasDuplaObs;
  std::optional<clientes::Recusa> r;
  std::optional<clientes::Gravacao> g;
  {
    // The wait window lives as long as this block. It is gone before a refusal is shown, so it
    // cannot cover the message.
    auto espera = d.veiculos && !Veiculos.inseridos.empty() ? ui::openWait("Processando veiculos aguarde...") : nullptr;
    g = clientes::GravaCliente(conn_, doFormulario(), inserindo ? 0 : EmEdicao(), d, hoje(), &r);
  }
  // Two cases end here. A refused check is in `r` and is shown with the focus on its field;
  // without `r`, GravaCliente has already shown the error itself.
  if (!g) {
    if (r) recusa(*r);
    return;
  }
  // After an insert without a typed key this is the first moment the key is known.
  EditControle->setText(QString::number(g->controle));
  bool orcamento = false;
  // A failed read of this setting counts as "no": the customer is already stored, so the save must
  // not look as if it had failed.
  try {
    orcamento = inserindo && lib::RetornaConfiguracao(conn_, "ClienteNovoObrigatorioOrcamento") == "SIM";
  } catch (const std::exception&) {
  }
  salvo(inserindo, g->controle, "liberar cadastro de cliente");
  // The silent permission checks mean that a user without the right to enter quotations simply
  // does not get the screen, with no refusal after a successful save. The new key reaches the
  // screen as a dynamic property, which it has to read under this same name.
  if (orcamento && VerificaPermissaoSilenciosa(conn_, "Botao Visualizar", "TF_Orc") &&
      VerificaPermissaoSilenciosa(conn_, "Botao Inserir", "TF_Orc")) {
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_Orc", this))) {
      w->setProperty("ClienteNovoObrigatorioOrcamento", QVariant::fromValue<qlonglong>(g->controle));
      w->exec();
    }
  }
  // The customer is already committed here, so an error is reported without undoing anything. The
  // welcome functions may be unset and are tested before the call. These settings are on unless
  // they say "NAO", and the step runs after an alteration as well as after an insert.
  try {
    if (lib::RetornaConfiguracao(conn_, "MalaEmailBoasVindasAuto") != "NAO" && clientes::IniciaBoasVindasEmail())
      clientes::IniciaBoasVindasEmail()(std::to_string(g->controle));
    if (lib::RetornaConfiguracao(conn_, "MalaSMSBoasVindasAuto") != "NAO" && clientes::IniciaBoasVindasSMS())
      clientes::IniciaBoasVindasSMS()();
  } catch (const std::exception& e) {
    ui::showError("iniciar as boas vindas", e.what());
  }
  // The workers come from the save's result and are started now because they need the committed
  // row.
  iniciaTarefas(g->tarefas);
}

// On the edit page it prints the open customer with its vehicles; on the list page it prints the
// list.
void TF_Cli::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  try {
    const auto empresa = clientes::LeEmpresaCabecalho(conn_);
    if (PageControl->currentWidget() == PaginaEdits) {
      previa(clientes::TF_RCliVeic(conn_, rtl::StrToInt64Def(txt(EditControle), 0), empresa, rtl::DateTime::now()));
      return;
    }
    db::Result r;
    {
      auto espera = ui::openWait("Consultando Dados Aguarde...");
      db::Params p;
      // The list is queried again rather than copied from the grid, which may hold just the first
      // pages. The report therefore follows the filters as they stand now, up to the row limit. A
      // plate search that is too short gives no condition, and nothing is printed.
      const auto cond = clientes::CondicaoCliente(conn_, filtro(), p);
      if (!cond) return;
      r = conn_.query("SELECT " + clientes::ColunasListaCliente() + " FROM tcli" + *cond + " LIMIT " + clientes::LimiteLinhas(*limite_), p);
    }
    previa(clientes::TF_RCli(r, empresa, rtl::DateTime::now()));
  } catch (const std::exception& e) {
    ui::showError("imprimir listagem de clientes", e.what());
  }
}

void TF_Cli::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_Cli", true);
}

// ---- Vehicles -------------------------------------------------------------------------

bool TF_Cli::entradaAberta() const { return !BotaoConfVeiculo->isHidden(); }

// Row i of the grid is element i of Veiculos.itens, and the vehicle actions index the list by the
// current row. The grid must therefore not be sorted or filtered by itself; change the list and
// call this again.
void TF_Cli::preencheVeiculos() {
  DBGridVeiculos->setRowCount(0);
  for (const auto& v : Veiculos.itens) {
    const int i = DBGridVeiculos->rowCount();
    DBGridVeiculos->insertRow(i);
    const std::string c[] = {v.placa, v.nomeMarca, v.nomeModelo, v.anoFab, v.anoMod, v.kmMediaDia, v.obs};
    for (int j = 0; j < 7; ++j) {
      auto* it = new QTableWidgetItem(str(c[j]));
      // Deactivated vehicles stay in the list on a grey background; active ones keep the normal
      // colour.
      if (v.ativo == "N") it->setBackground(QColor(0xC8, 0xC8, 0xC8));
      DBGridVeiculos->setItem(i, j, it);
    }
  }
  if (DBGridVeiculos->rowCount() > 0) DBGridVeiculos->selectRow(0);
  LabelQtdVeiculos->setText(str(clientes::TextoQtdVeiculos(Veiculos.itens.size())));
}

// Fills the brand list according to the vehicle type in the options. "9" asks the user first, "0"
// lists the brands of all types, and another value restricts the list to that type, with 1
// standing in for text that is not a number.
void TF_Cli::listaMarcas() {
  DBMarcaVeic->clear();
  std::string tipo = op_.TipoVeiculo;
  if (tipo == "9") {
    TF_VeiculoTipo t(this);
    t.exec();
    // Closing the question without a choice cancels the whole entry, since there would be no
    // brands to offer.
    if (t.Escolhido.empty()) {
      BotaoCancVeicClick();
      return;
    }
    tipo = t.Escolhido;
  }
  const auto r = tipo == "0" ? conn_.query("SELECT codigo_marca, marca, tipo FROM fp_marca ORDER BY marca")
                             : conn_.query("SELECT codigo_marca, marca, tipo FROM fp_marca WHERE tipo = :pTipo ORDER BY"
                                           " marca",
                                           {{"pTipo", rtl::StrToInt64Def(tipo, 1)}});
  for (const auto& l : r) {
    DBMarcaVeic->addItem(str(l["marca"].asString()), QVariant::fromValue<qlonglong>(l["codigo_marca"].asInt()));
    // The brand's own type is kept beside its key. The confirmation copies it to the vehicle, so
    // it is right even when brands of several types are listed.
    DBMarcaVeic->setItemData(DBMarcaVeic->count() - 1, QVariant::fromValue<qlonglong>(l["tipo"].asInt()),
                             Qt::UserRole + 1);
  }
  DBMarcaVeic->setCurrentIndex(-1);
}

// Opens the entry area. The models and years stay disabled until a brand is chosen.
void TF_Cli::BotaoAdicVeicClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{EditPlaca, DBMarcaVeic, EditKmDia, MemoObsVeic}) w->setEnabled(true);
  BotaoAdicVeic->setVisible(false);
  BotaoCancVeic->setVisible(true);
  BotaoConfVeiculo->setVisible(true);
  // Has to come after the fields and buttons are switched on: listaMarcas may cancel the entry,
  // and switching them on afterwards would reopen it.
  listaMarcas();
  EditPlaca->setFocus();
}

// Closes the entry area after a cancel and also after a confirmation. Hiding BotaoConfVeiculo is
// more than appearance, since entradaAberta answers by it.
void TF_Cli::BotaoCancVeicClick() {
  EditPlaca->clear();
  EditPlaca->setEnabled(false);
  for (auto* c : {DBMarcaVeic, DBModeloVeic, DBAnoFab, DBAnoMod}) {
    c->setCurrentIndex(-1);
    c->clear();
    c->setEnabled(false);
  }
  EditKmDia->clear();
  EditKmDia->setEnabled(false);
  MemoObsVeic->clear();
  MemoObsVeic->setEnabled(false);
  BotaoCancVeic->setVisible(false);
  BotaoConfVeiculo->setVisible(false);
  BotaoAdicVeic->setVisible(true);
}

// Moves the entry area into Veiculos, either as a new vehicle or into the one being altered.
// Nothing is written to the database here. It returns early on a refusal without adding to
// `inseridos`, which is how Salvar recognises one.
void TF_Cli::BotaoConfVeiculoClick() {
  const std::string placa = clientes::PlacaLimpa(txt(EditPlaca));
  if (placa.size() != 7) {
    erro("Placa inválida, tente novamente.");
    EditPlaca->clear();
    EditPlaca->setFocus();
    return;
  }
  if (lib::RetornaConfiguracao(conn_, "VeiculoObrigatorioCadastroCompleto") == "SIM") {
    // The years are required when the chosen model offers some. A model without years in the table
    // would otherwise make the vehicle impossible to confirm.
    const bool temAnos = DBAnoFab->count() > 0;
    if (chave(DBMarcaVeic) <= 0) return erro("A Marca tem que ser preenchida."), DBMarcaVeic->setFocus();
    if (chave(DBModeloVeic) <= 0) return erro("O Modelo tem que ser preenchido."), DBModeloVeic->setFocus();
    if (temAnos && DBAnoFab->currentIndex() < 0)
      return erro("O Ano de fabricação tem que ser preenchido."), DBAnoFab->setFocus();
    if (temAnos && DBAnoMod->currentIndex() < 0)
      return erro("O Ano de modelo tem que ser preenchido."), DBAnoMod->setFocus();
  }
  // The state of the plate edit tells the two cases apart: it is enabled for a new vehicle and
  // disabled by DBGridVeiculosDblClick for an alteration.
  const bool novo = EditPlaca->isEnabled();
  clientes::Veiculo* v = nullptr;
  if (novo) {
    // The pointer is taken after the insertion, because inserting into the vector may move its
    // elements. The new vehicle goes to the top of the list.
    Veiculos.itens.insert(Veiculos.itens.begin(), clientes::Veiculo{});
    v = &Veiculos.itens.front();
    v->placa = txt(EditPlaca);
  } else {
    for (auto& x : Veiculos.itens)
      if (x.placa == txt(EditPlaca)) v = &x;
    if (!v) return;
  }
  if (chave(DBMarcaVeic) > 0) {
    v->marca = chave(DBMarcaVeic);
    v->nomeMarca = DBMarcaVeic->currentText().toStdString();
    v->tipo = DBMarcaVeic->currentData(Qt::UserRole + 1).toLongLong();
  } else {
    v->marca = 0;
    v->nomeMarca.clear();
  }
  if (chave(DBModeloVeic) > 0) {
    v->modelo = chave(DBModeloVeic);
    v->nomeModelo = DBModeloVeic->currentText().toStdString();
  } else {
    v->modelo = 0;
    v->nomeModelo.clear();
  }
  v->anoFab = DBAnoFab->currentIndex() >= 0 ? DBAnoFab->currentText().toStdString() : "";
  v->anoMod = DBAnoMod->currentIndex() >= 0 ? DBAnoMod->currentText().toStdString() : "";
  const std::string km = txt(EditKmDia);
  // An empty or zero daily distance becomes 55, so that the maintenance dates calculated from it
  // have a distance to work with: "0" is stored as "55" and "80" stays "80".
  v->kmMediaDia = (km.empty() || rtl::StrToInt64Def(km, 0) == 0) ? "55" : km;
  const QString obs = MemoObsVeic->toPlainText();
  if (!obs.trimmed().isEmpty()) v->obs = obs.toStdString();
  // Marks the plate as one to be written by the next save, for altered vehicles too, in spite of
  // the name.
  Veiculos.inseridos.push_back(v->placa);
  // The price is read before BotaoCancVeicClick empties the year lists; afterwards it would be
  // lost.
  const std::string valor = DBAnoMod->currentIndex() >= 0 ? DBAnoMod->currentData(Qt::UserRole + 1).toString().toStdString() : "";
  preencheVeiculos();
  BotaoCancVeicClick();
  if (AvisoMensagemCadastroVeiculoValorFipe && !valor.empty()) {
    // The date of the loaded FIPE table, as "dezembro de 2026".
    std::string tabela;
    try {
      const auto r = conn_.query("SELECT Fipe FROM tconf ORDER BY Controle LIMIT 1");
      if (!r.empty() && !r[0]["Fipe"].isNull()) {
        const rtl::Date d = r[0]["Fipe"].asDate();
        tabela = rtl::FormatDateTime("mmmm", rtl::DateTime{d, {}}) + " de " + std::to_string(d.year);
      }
    } catch (const std::exception&) {
    }
    ui::showMessage("R$ " + rtl::Decimal::parsePlain(valor).value_or(rtl::Decimal()).display(2) +
                        " valor tabela fipe em " + tabela,
                    ui::Icon::Information, "Vorlen informa");
  }
}

// The shared condition of the vehicle actions that change something: the customer is open for
// alteration and a row is current. It shows its own message, so callers just return on false.
bool TF_Cli::operacaoVeiculo() {
  if (Estado() != "Alterando") {
    aviso("Operação só é permitida quando esta alterando o cadastro.");
    return false;
  }
  if (Veiculos.itens.empty() || DBGridVeiculos->currentRow() < 0) {
    aviso("Não existe nenhum veiculo na lista.");
    return false;
  }
  return true;
}

// Reopens the entry area with the selected vehicle. Disabling the plate edit afterwards is what
// makes the confirmation alter this vehicle instead of adding one.
void TF_Cli::DBGridVeiculosDblClick() {
  if (!permite("Menu Alterar Veiculo") || !operacaoVeiculo()) return;
  const auto v = Veiculos.itens[static_cast<std::size_t>(DBGridVeiculos->currentRow())];
  BotaoAdicVeicClick();
  EditPlaca->setText(str(v.placa));
  EditPlaca->setEnabled(false);
  EditKmDia->setText(str(v.kmMediaDia));
  MemoObsVeic->setPlainText(str(v.obs));
  const int m = DBMarcaVeic->findData(QVariant::fromValue<qlonglong>(v.marca));
  if (v.marca > 0 && m >= 0) {
    DBMarcaVeic->setCurrentIndex(m);
    // Selecting by code does not emit `activated`, so it is emitted here to load the models, and
    // again below to load the years. The order is fixed: each list is empty until the step before
    // it has run.
    emit DBMarcaVeic->activated(m);
    const int mo = DBModeloVeic->findData(QVariant::fromValue<qlonglong>(v.modelo));
    if (mo >= 0) {
      DBModeloVeic->setCurrentIndex(mo);
      emit DBModeloVeic->activated(mo);
      // A year that is no longer in the table gives -1 from findText and leaves the box without a
      // selection.
      DBAnoFab->setCurrentIndex(DBAnoFab->findText(str(v.anoFab)));
      DBAnoMod->setCurrentIndex(DBAnoMod->findText(str(v.anoMod)));
    }
    MemoObsVeic->setFocus();
  } else {
    DBMarcaVeic->setCurrentIndex(-1);
    DBMarcaVeic->setFocus();
  }
}

// Takes the vehicle off the list. One already stored is noted in `excluidos` and is deleted by the
// save, so leaving without saving keeps it; one not yet stored just disappears from the list.
void TF_Cli::ExcluirVeiculo() {
  if (!permite("Menu Excluir Veiculo") || !operacaoVeiculo()) return;
  const std::size_t i = static_cast<std::size_t>(DBGridVeiculos->currentRow());
  const std::string placa = Veiculos.itens[i].placa;
  try {
    if (clientes::PlacaReferenciada(conn_, placa)) return aviso(clientes::TextoVeiculoReferenciado(placa));
    if (!clientes::DonoDaPlaca(conn_, placa)) {
      aviso("Este registro não foi encontrado no banco de dados.");
    } else {
      if (!ui::confirm("Confirma excluir o item selecionado?")) return;
      Veiculos.excluidos.push_back(placa);
    }
  } catch (const std::exception& e) {
    return ui::showError("excluir o Veiculo", e.what());
  }
  Veiculos.itens.erase(Veiculos.itens.begin() + static_cast<std::ptrdiff_t>(i));
  preencheVeiculos();
  // The open entry might be an alteration of the vehicle just removed, so it is closed too.
  if (entradaAberta()) BotaoCancVeicClick();
}

void TF_Cli::AtivaVeiculo(bool ativar) {
  if (!permite(ativar ? "Menu Ativar Veiculo" : "Menu Desativar Veiculo") || !operacaoVeiculo()) return;
  const auto& v = Veiculos.itens[static_cast<std::size_t>(DBGridVeiculos->currentRow())];
  // An empty `ativo` means active and "N" means deactivated.
  if (ativar && v.ativo.empty()) return aviso("Veiculo ja esta ativado.");
  if (!ativar && v.ativo == "N") return aviso("Veiculo ja esta desativado.");
  if (!ui::confirm(ativar ? "Confirma a ativação do veiculo?" : "Confirma a desativação do veiculo?")) return;
  try {
    clientes::AtivaVeiculo(conn_, EmEdicao(), v.placa, ativar);
    // `v` refers to an element of the list being replaced, so it must not be used from here on.
    // The change has already been written, without waiting for Salvar.
    Veiculos.itens = clientes::LeVeiculos(conn_, EmEdicao());
    preencheVeiculos();
    ui::showMessage(ativar ? "Parabens veiculo ativado com sucesso." : "Parabens veiculo desativado com sucesso.",
                    ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError(ativar ? "ativar veiculo" : "desativar veiculo", e.what());
  }
}

void TF_Cli::TrocaPlaca(bool mercosul) {
  if (!permite(mercosul ? "Menu Alterar Placa Padrao Mercosul" : "Menu Corrigir Placa Cad. Errada") || !operacaoVeiculo())
    return;
  const std::size_t i = static_cast<std::size_t>(DBGridVeiculos->currentRow());
  // A copy is needed: the list element gets the new plate further down, and the old one is still
  // compared after that.
  const std::string antiga = Veiculos.itens[i].placa;
  if (mercosul && lib::ValidaPlacaMercosul(antiga)) return aviso("Placa já esta no padrão mercosul.");
  const std::string pergunta = mercosul ? "Informe a nova placa no padrão mercosul que substituiu " + antiga
                                        : "Informe a placa certa que substitui a errada " + antiga;
  const auto r = ui::inputBox(pergunta, pergunta);
  if (!r) return;
  // Typed text is trimmed and put in capitals before it is compared, so " abc1d23" is checked as
  // "ABC1D23".
  const std::string nova = QString::fromStdString(*r).trimmed().toUpper().toStdString();
  if (Veiculos.procura(nova)) return erro(mercosul ? "Placa já existente na lista." : "Placa já esta na lista.");
  if (mercosul ? !lib::ValidaPlacaMercosul(nova) : !clientes::PlacaValida(nova))
    return erro(mercosul ? "Placa padrão mercosul invalida." : "Placa invalida.");
  const std::string operacao = mercosul ? "alterar placa para o padrão mercosul" : "corrigir placa cadastrada errada";
  try {
    if (const auto dono = clientes::DonoDaPlaca(conn_, nova)) {
      erro(*dono == EmEdicao() ? "Esta cliente já é o dono desta Placa, operação não autorizada."
                               : "Já existe um cliente cadastrado com esta placa.");
      DBGridVeiculos->setFocus();
      return;
    }
    const std::string texto = "Atenção leia e confira se as infomações estão corretas.\n\n" +
                              std::string(mercosul ? "- Placa antiga padrão brasil: " : "- Placa Errada: ") + antiga +
                              "\n\n" + (mercosul ? "- Placa nova padrão mercosul: " : "- Placa Certa: ") + nova +
                              "\n\n" + (mercosul ? "Confirma a alteração da placa?" : "Confirma a correção da placa?");
    if (!ui::confirm(texto)) return;
    // Written at once, not with the save. The list in memory is changed after this call has
    // succeeded, so a failure leaves screen and database in agreement.
    clientes::TrocaPlaca(conn_, antiga, nova);
  } catch (const std::exception& e) {
    return ui::showError(operacao, e.what());
  }
  Veiculos.itens[i].placa = nova;
  // The pending lists identify vehicles by plate. Renaming the entries there keeps a change
  // waiting for the save attached to the same vehicle.
  for (auto* lista : {&Veiculos.inseridos, &Veiculos.excluidos})
    for (auto& p : *lista)
      if (p == antiga) p = nova;
  preencheVeiculos();
  ui::showMessage("Parabens placa alterada com sucesso.", ui::Icon::Information);
}

void TF_Cli::TransfereVeiculo() {
  if (!permite("Menu Transferir Propriedade Veiculo") || !operacaoVeiculo()) return;
  const std::size_t i = static_cast<std::size_t>(DBGridVeiculos->currentRow());
  const std::string placa = Veiculos.itens[i].placa;
  const auto r = ui::inputBox("Informe o controle do cliente novo proprietario do veiculo " + placa,
                              "Informe a controle do cliente novo proprietario do veiculo " + placa);
  if (!r) return;
  const std::string k = lib::RemoveEspacos(*r);
  if (!k.empty() && !lib::ContemSomenteNumeros(k)) return erro("Digite o numero do campo controle do cliente proprietario novo.");
  try {
    // An empty answer is turned into an empty result and so ends in the same "not found" message,
    // without a query.
    const auto novo = k.empty() ? db::Result()
                                : conn_.query("SELECT Controle, Nome FROM tcli WHERE Controle = :pC",
                                              {{"pC", rtl::StrToInt64(k)}});
    if (novo.empty()) return erro("Cliente proprietario novo não localizado no cadastro.");
    if (!ui::confirm("Atenção leia e confira se as infomações estão corretas.\n\n- Cliente proprietario antigo: " +
                     txt(EditNome) + "\n\n- Cliente proprietario novo: " + novo[0]["Nome"].asString() +
                     "\n\nConfirma a alteração da propriedade do veiculo?"))
      return;
    clientes::TransfereVeiculo(conn_, placa, novo[0]["Controle"].asInt());
  } catch (const std::exception& e) {
    return ui::showError("transferir a propriedade do veiculo", e.what());
  }
  // The moved vehicle is no longer this customer's: nothing of it is written by this save.
  Veiculos.itens.erase(Veiculos.itens.begin() + static_cast<std::ptrdiff_t>(i));
  std::erase(Veiculos.inseridos, placa);
  preencheVeiculos();
  ui::showMessage("Parabens placa alterada com sucesso.", ui::Icon::Information);
}

// Looks up the price of the selected vehicle online. It changes nothing, so it does not ask for
// the alteration state that the other vehicle actions need.
void TF_Cli::ConsultaValorFipe() {
  if (Veiculos.itens.empty() || DBGridVeiculos->currentRow() < 0) return aviso("Não existe nenhum veiculo na lista.");
  const auto& v = Veiculos.itens[static_cast<std::size_t>(DBGridVeiculos->currentRow())];
  try {
    // The codes are found from the model's name and the model year; a vehicle without them is
    // reported as incomplete before any request is made.
    const auto cod = clientes::CodigosFipeVeiculo(conn_, v.nomeModelo, v.anoMod);
    if (!cod) return aviso("Cadastro do veiculo imcompleto, corrija depois tente novamente.");
    const auto valor = clientes::ConsultaFipe(enderecoFipe, cod->tipo, cod->modelo, cod->marca, v.anoMod);
    if (!valor) return;
    if (valor->MesReferencia.empty()) return aviso("Consulta não retornou nenhum dado comunique o suporte.");
    TF_FipeConsulta f(*valor, this);
    f.exec();
  } catch (const std::exception& e) {
    ui::showError("consulta fipe", e.what());
  }
}

// ---- Document and postal code ---------------------------------------------------------

void TF_Cli::EditCpfCnpjExit() {
  if (Estado() != "Inserindo" && Estado() != "Alterando") return;
  const std::string texto = txt(EditCpfCnpj);
  try {
    // On an insert the key 0 is passed, so no stored customer is excluded from the duplicate
    // search. A refusal returns before the mask is applied.
    if (auto r = clientes::VerificaDocumento(conn_, texto, Estado() == "Alterando" ? EmEdicao() : 0)) return recusa(*r);
  } catch (const std::exception& e) {
    return ui::showError("verificar CPF ou CNPJ", e.what());
  }
  // Leaving the edit checks and masks the number; the federal registries are asked only
  // by the button beside it, so typing a number never starts a lookup nobody asked for.
  mascaraDocumento();
}

// The digit count selects the lookup: 11 digits ask for a person, together with the birth date,
// and 14 for a company, provided the mechanism setting is "1" or "2". Other lengths do nothing.
void TF_Cli::consultaDocumento() {
  const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
  auto* s = lib::ServicoConsultaCadastro();
  if (!s) return;
  try {
    if (d.size() == 11) {
      EditCpfCnpj->setText(str(lib::MascaraCPF(d)));
      if (auto p = s->ConsultaCPF(d, rdata(EditDataNasc->date()))) {
        EditNome->setText(str(p->nome));
        // The typed birth date is kept when the answer brings none.
        if (!p->nascimento.isNull()) EditDataNasc->setDate(qdata(p->nascimento));
      }
    } else if (d.size() == 14 && (op_.ConsultaCNPJMecanismo == "1" || op_.ConsultaCNPJMecanismo == "2")) {
      EditCpfCnpj->setText(str(lib::MascaraCNPJ(d)));
      consultaEmpresa(*s, d);
    }
  } catch (const std::exception& e) {
    erro(e.what());
  }
}

// ---- Campaigns ------------------------------------------------------------------------

void TF_Cli::BotaoMala(clientes::TipoMala tipo) {
  const char* funcao = tipo == clientes::TipoMala::Email     ? "Botao Mala Direta E-mail"
                       : tipo == clientes::TipoMala::Correio ? "Botao Mala Direta Correio"
                                                             : "Botao Mala Direta SMS";
  if (!permite(funcao)) return;
  if (gradeVazia("Selecione o registro que deseja gerar mala direta.", true)) return;
  const int item = ComboBoxMala->currentIndex();
  clientes::EnvioMala envio;
  envio.item = item;
  envio.dataInicial = periodoInicial();
  envio.dataFinal = periodoFinal();
  envio.diaInicial = ComboBoxDiaI->currentText().toStdString();
  envio.mesInicial = ComboBoxMesI->currentText().toStdString();
  envio.diaFinal = ComboBoxDiaF->currentText().toStdString();
  envio.mesFinal = ComboBoxMesF->currentText().toStdString();
  envio.formulario = tipo == clientes::TipoMala::Email ? "TF_MalaEmail"
                     : tipo == clientes::TipoMala::SMS ? "TF_MalaSMS"
                                                       : "TF_MalaEscolha";
  if (tipo == clientes::TipoMala::Email) {
    envio.assunto = clientes::AssuntoMala(item);
    try {
      envio.remetente = clientes::LeEmpresaCabecalho(conn_).empresa;
    } catch (const std::exception&) {
    }
  }
  if (PageControl->currentWidget() == PaginaEdits) {
    if (tipo == clientes::TipoMala::Correio) return;
    if (tipo == clientes::TipoMala::Email && !lib::ValidaEmail(txt(EditEmail)) && !lib::ValidaEmail(txt(EditEmail2)))
      return erro("Pelo menos um e-mail tem que ser preenchido.");
    // Counts the digits without the mask and accepts 10 or 11, area code included: "(00)
    // 90000-0000" has 11 and passes.
    const auto movel = [](const QLineEdit* e) {
      const auto n = lib::RemoveMascara(e->text().toStdString()).size();
      return n == 10 || n == 11;
    };
    if (tipo == clientes::TipoMala::SMS && !movel(EditCelular) && !movel(EditCelular2))
      return erro("Pelo menos um celular tem que ser preenchido.");
    envio.controle = txt(EditControle);
    envio.destinatarios = clientes::DestinatariosMala(item, tipo == clientes::TipoMala::SMS);
    clientes::AbreMalaDireta()(envio);
    return;
  }
  // Every customer listed, the pages not yet shown too.
  carregaTodas();
  std::vector<std::int64_t> listados;
  // Column 0 has to be the customer's key in each list shown in this grid; the replacement list
  // built below also begins with Controle for that reason.
  for (int i = 0; i < DBGrid1->rowCount(); ++i) listados.push_back(DBGrid1->item(i, 0)->text().toLongLong());
  std::vector<std::int64_t> fora;
  {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    try {
      fora = clientes::ClientesInalcancaveis(conn_, tipo, listados);
    } catch (const std::exception& e) {
      return ui::showError("gerar mala direta", e.what());
    }
  }
  // If nobody listed can be reached there is nothing to send and it stops. If some cannot, the
  // user decides: with 10 listed and 3 unreachable, "no" shows those 3, and "yes" goes on with the
  // keys of all 10.
  if (fora.size() == listados.size()) return aviso(clientes::RecusaMala(tipo));
  if (!fora.empty() && !ui::confirm(clientes::PerguntaMala(tipo, listados.size(), fora.size()))) {
    // The list shows those that cannot be reached, so their records can be completed.
    const auto r = conn_.query("SELECT " + clientes::ColunasListaCliente() + " FROM tcli WHERE tcli.Controle IN (" +
                               clientes::ChavesTexto(fora) + ") ORDER BY tcli.Nome");
    preencheGrade(r,
                  {"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ", "RG - Insc. Estadual",
                   "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"},
                  {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone", "Telefone2", "Celular",
                   "Celular2", "DataCadastro"},
                  1);
    LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
    setEstado(Estado());
    return;
  }
  envio.controle = clientes::ChavesTexto(listados);
  envio.destinatarios = clientes::DestinatariosMala(item, false);
  clientes::AbreMalaDireta()(envio);
}
