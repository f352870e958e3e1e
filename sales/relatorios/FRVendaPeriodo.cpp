/*
 * Runs the dialog where a user picks the period, margin level and subject of a sales report, then
 * previews it or exports its rows. The constructor creates the subject and time fields its
 * DefRelatorio calls for; the others stay null and later methods test for that. Visualizar() and
 * Exportar() both go through filtro(), which validates the subject and packs the fields into a
 * Filtro for ExecutaRelatorio(). Customer names are searched on worker threads that post their
 * results back to the interface thread, where a shared counter tells the newest search from older
 * ones.
 */
#include "sales/relatorios/FRVendaPeriodo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <atomic>
#include <thread>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/report/exports.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/ConsultasDocumento.h"

namespace relvenda {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
// The milliseconds are set to zero because the time fields show and edit whole seconds.
rtl::Time hora(const QTime& t) { return {t.hour(), t.minute(), t.second(), 0}; }

// The position in this array is the level number used throughout: the radio button id, the index
// into the grants and kPreferencia, and the value filtro() casts to Nivel. kFuncoes follows the
// same order, so a change to one means changing the others.
constexpr const char* kNiveis[] = {"Completo", "Simples", "Basico"};
constexpr const char* kFuncoes[] = {"Completo com Margem", "Simples sem Margem", "Basico"};
constexpr const char* kNegado = "Acesso negado, contate o administrador do sistema.";

// The first granted level in the order of preference after a refusal of `recusado`.
constexpr int kPreferencia[3][2] = {{1, 2}, {0, 2}, {0, 1}};

// What the subject list holds and how a missing choice is told.
struct Lista {
  const char* sql;
  const char* falta;
};
// Serves the subjects that are picked from a plain key and name list. The queries must return
// columns called Controle and Nome, hence the aliases for products and groups, because the
// constructor reads the rows by those names. Customers, plates and reports with no subject have
// their own branches there and do not need an entry.
Lista lista(Assunto a) {
  switch (a) {
    case Assunto::Vendedor:
      return {"SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL ORDER BY Nome", "Indique o vendedor."};
    case Assunto::Mecanico:
      return {"SELECT Controle, Nome FROM tmec WHERE Ativo IS NULL ORDER BY Nome", "Indique o mecânico."};
    case Assunto::Produto:
      return {"SELECT Controle, Produto AS Nome FROM tproduto ORDER BY Produto", "Indique o produto."};
    case Assunto::Grupo: return {"SELECT Controle, Grupo AS Nome FROM tgrupo ORDER BY Grupo", "Indique o grupo."};
    case Assunto::TipoPagamento:
      // An empty Ativo counts the same as NULL here, so payment types stored either way are
      // listed.
      return {"SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo = '' ORDER BY Nome",
              "Indique o tipo de pagamento."};
    default: return {"", ""};
  }
}

QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  return d;
}
QTimeEdit* campoHora(QWidget* pai, const char* nome, QTime t) {
  auto* h = new QTimeEdit(t, pai);
  h->setObjectName(nome);
  h->setDisplayFormat("HH:mm:ss");
  return h;
}

}  // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the viewer
// for the whole process.
std::function<void(report::Document, bool, QWidget*)>& MostraRelatorio() {
  static std::function<void(report::Document, bool, QWidget*)> f = [](report::Document doc, bool modal,
                                                                      QWidget* pai) {
    auto* p = new report::PreviewDialog(std::move(doc), pai);
    // The preview is on the heap and deletes itself on closing, since show() returns at once and
    // leaves no one here to free it.
    p->setAttribute(Qt::WA_DeleteOnClose);
    if (modal)
      p->exec();
    else
      p->show();
  };
  return f;
}

std::function<void(const std::string&)>& AbrePlanilha() {
  static std::function<void(const std::string&)> f = [](const std::string& arquivo) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(q(arquivo)));
  };
  return f;
}

// Both conn and def are kept as references and must outlive the window. The object name swaps the
// three-character prefix of def.filtro for "F_", so "TF_RVendaMecQtdGrupoPeriodo" gives
// "F_RVendaMecQtdGrupoPeriodo"; a shorter filtro than three characters would make substr() throw.
TF_RVendaPeriodo::TF_RVendaPeriodo(db::Connection& conn, const DefRelatorio& def, QWidget* parent)
    : QDialog(parent), conn_(conn), def_(def), buscaAtual_(std::make_shared<int>(0)) {
  setObjectName(q("F_" + def.filtro.substr(3)));
  setWindowTitle(q(def.janela));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Panel1 = new QLabel(q(def.janela), this);
  Panel1->setObjectName("Panel1");
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setStyleSheet("background: navy; color: white; font: bold 21px Tahoma; padding: 4px;");

  auto* l = new QVBoxLayout(this);
  l->addWidget(Panel1);
  if (def.assunto == Assunto::Cliente) {
    l->addWidget(new QLabel("Cliente (F1)", this));
    CbCliente = new QComboBox(this);
    CbCliente->setObjectName("CbCliente");
    CbCliente->setEditable(true);
    CbCliente->setInsertPolicy(QComboBox::NoInsert);
    // The combo's built-in completer works on the combo's own items, and this combo has none. The
    // line edit gets a completer over a string list that buscaClientes() refills; it is unfiltered
    // because the database has already chosen the names, which may hold the typed text anywhere.
    CbCliente->setCompleter(nullptr);
    auto* completa = new QCompleter(new QStringListModel(this), this);
    completa->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completa->setMaxVisibleItems(10);
    CbCliente->lineEdit()->setCompleter(completa);
    CbCliente->lineEdit()->installEventFilter(this);
    // textEdited comes from user typing and not from setText(), so rewriting the text in capitals
    // does not start this handler again. The cursor is put back because setText() moves it to the
    // end.
    connect(CbCliente->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
      if (t != t.toUpper()) {
        const int pos = CbCliente->lineEdit()->cursorPosition();
        CbCliente->lineEdit()->setText(t.toUpper());
        CbCliente->lineEdit()->setCursorPosition(pos);
      }
      // Editing the name cancels the customer found earlier; the key stays zero until
      // localizaCliente() or the F1 lookup sets it again.
      cliente_ = 0;
      buscaClientes(t.toUpper());
    });
    connect(CbCliente->lineEdit(), &QLineEdit::editingFinished, this, [this] { localizaCliente(); });
    l->addWidget(CbCliente);
  } else if (def.assunto == Assunto::Placa) {
    l->addWidget(new QLabel(q(def.rotuloAssunto), this));
    DBVeiculo = new QComboBox(this);
    DBVeiculo->setObjectName("DBVeiculo");
    DBVeiculo->setMaxVisibleItems(10);
    // The item shows plate and model, while its data holds the plate alone for filtro(). IFNULL
    // matters because CONCAT with a NULL model would give NULL and lose the plate from the text.
    for (const auto& r : conn_.query("SELECT tveic.Placa, CONCAT(tveic.Placa, '  ', IFNULL(fp_modelo.modelo, '')) AS "
                                     "Veiculo FROM tveic LEFT JOIN fp_modelo ON fp_modelo.codigo_modelo = tveic.Modelo "
                                     "WHERE tveic.Placa IS NOT NULL ORDER BY tveic.Placa"))
      DBVeiculo->addItem(q(r["Veiculo"].asString()), q(r["Placa"].asString()));
    // Adding the first item to an empty combo selects it. Clearing the selection makes the user
    // choose, and validaAssunto() can then notice a missing choice.
    DBVeiculo->setCurrentIndex(-1);
    l->addWidget(DBVeiculo);
  } else if (def.assunto == Assunto::Nenhum) {
    if (!def.rotuloAssunto.empty()) l->addWidget(new QLabel(q(def.rotuloAssunto), this));
    auto* fixo = new QLabel(q(def.fixoAssunto), this);
    fixo->setStyleSheet("font-weight: bold;");
    l->addWidget(fixo);
  } else {
    l->addWidget(new QLabel(q(def.rotuloAssunto), this));
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMaxVisibleItems(10);
    // The key is stored as qlonglong, the same type restringeAoUsuario() passes to findData().
    for (const auto& r : conn_.query(lista(def.assunto).sql))
      DBLookupComboBox1->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
    DBLookupComboBox1->setCurrentIndex(-1);
    l->addWidget(DBLookupComboBox1);
  }

  auto* periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel("Período:", this));
  EditDataInicial = campoData(this, "EditDataInicial");
  EditDataFinal = campoData(this, "EditDataFinal");
  periodo->addWidget(EditDataInicial);
  // Without hours the two time pointers stay null, and filtro() leaves the hours of the period at
  // their defaults.
  if (!def.soData) {
    EditHoraInicial = campoHora(this, "EditHoraInicial", QTime(0, 0, 0));
    periodo->addWidget(EditHoraInicial);
  }
  periodo->addWidget(new QLabel("a", this));
  periodo->addWidget(EditDataFinal);
  if (!def.soData) {
    // Together with the 00:00:00 start, this makes the untouched fields run from the first second
    // of the first day to the last second of the final one.
    EditHoraFinal = campoHora(this, "EditHoraFinal", QTime(23, 59, 59));
    periodo->addWidget(EditHoraFinal);
  }
  l->addLayout(periodo);

  RGMargem = new QGroupBox(this);
  RGMargem->setObjectName("RGMargem");
  auto* grupo = new QButtonGroup(this);
  auto* m = new QHBoxLayout(RGMargem);
  for (int i = 0; i < 3; ++i) {
    RGMargemItem[i] = new QRadioButton(kNiveis[i], RGMargem);
    RGMargemItem[i]->setObjectName(QString("RGMargem%1").arg(i));
    grupo->addButton(RGMargemItem[i], i);
    m->addWidget(RGMargemItem[i]);
  }
  l->addWidget(RGMargem);

  auto* botoes = new QHBoxLayout;
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  botoes->addWidget(BotaoVisualizar);
  if (!def.planilha.empty()) {
    BotaoExportar = new QPushButton("Excel", this);
    BotaoExportar->setObjectName("BotaoExportar");
    BotaoExportar->setToolTip("Exportar para  Excel");
    botoes->addWidget(BotaoExportar);
  }
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  botoes->addWidget(BotaoCancelar);
  // A focused auto-default button would be pressed by Enter. With this off, the key reaches
  // keyPressEvent(), which moves the focus on.
  for (auto* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  l->addLayout(botoes);

  // The grants of the three levels, once.
  Completo = VerificaPermissaoSilenciosa(conn_, kFuncoes[0], def.filtro);
  Simples = VerificaPermissaoSilenciosa(conn_, kFuncoes[1], def.filtro);
  Basico = VerificaPermissaoSilenciosa(conn_, kFuncoes[2], def.filtro);
  if (!def.niveis) {
    // The labour and warranty reports have no levels: the menu already asked for one.
    RGMargem->hide();
    RGMargemItem[0]->setChecked(true);
  } else {
    // A user granted only Basico has nothing to choose, so the group is locked on that level. With
    // Completo or Simples the three buttons stay clickable, and margemClicada() turns back a click
    // on a level that was not granted. With no grant, no button is checked and the preview is
    // disabled.
    RGMargem->setEnabled(Completo || Simples);
    if (Completo)
      RGMargemItem[0]->setChecked(true);
    else if (Simples)
      RGMargemItem[1]->setChecked(true);
    else if (Basico)
      RGMargemItem[2]->setChecked(true);
    BotaoVisualizar->setEnabled(Completo || Simples || Basico);
  }
  if (BotaoExportar) BotaoExportar->setEnabled(VerificaPermissaoSilenciosa(conn_, "Botao Exportar", def.filtro));

  // idClicked answers user clicks and not setChecked(), so the correction made in margemClicada()
  // does not call it again.
  connect(grupo, &QButtonGroup::idClicked, this, [this](int i) { margemClicada(i); });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  if (BotaoExportar) connect(BotaoExportar, &QPushButton::clicked, this, [this] { Exportar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Raising the counter makes results still on their way fail the number check in buscaClientes().
// The threads share ownership of the counter, so it outlives the window if a search is still
// running.
TF_RVendaPeriodo::~TF_RVendaPeriodo() { ++*buscaAtual_; }

int TF_RVendaPeriodo::nivelEscolhido() const {
  for (int i = 0; i < 3; ++i)
    if (RGMargemItem[i]->isChecked()) return i;
  return -1;
}

int TF_RVendaPeriodo::clientesListados() const { return listados_; }

// The button is already checked when this runs, so a refusal has to move the mark elsewhere.
// Clicking Completo (0) without its grant shows the message and tries levels 1 and 2: a user with
// Simples lands on Simples, one without it on Basico.
void TF_RVendaPeriodo::margemClicada(int i) {
  const bool concedido[3] = {Completo, Simples, Basico};
  if (concedido[i]) return;
  ui::showMessage(kNegado, ui::Icon::Exclamation);
  for (int outro : kPreferencia[i])
    if (concedido[outro]) return RGMargemItem[outro]->setChecked(true);
}

// The dates are set on the first show rather than in the constructor, so a replacement for hoje
// installed in between takes effect. Later shows keep what the user entered. On the 17th the
// period runs from the 1st to the 17th, or just the 17th when periodoDoDia is set.
void TF_RVendaPeriodo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (mostrada_) return;
  mostrada_ = true;
  const auto d = hoje();
  EditDataInicial->setDate(qdata(def_.periodoDoDia ? d : rtl::Date{d.year, d.month, 1}));
  EditDataFinal->setDate(qdata(d));
  restringeAoUsuario();
  if (CbCliente) CbCliente->setFocus();
}

// Ties a salesperson or mechanic report to the logged user's own record, unless the user may see
// the whole register. Other subjects are left alone.
void TF_RVendaPeriodo::restringeAoUsuario() {
  const bool vendedor = def_.assunto == Assunto::Vendedor, mecanico = def_.assunto == Assunto::Mecanico;
  if (!vendedor && !mecanico) return;
  if (VerificaPermissaoSilenciosa(conn_, "Funcao Visualizar todos Cadastros", vendedor ? "TF_Vend" : "TF_Mec")) return;
  DBLookupComboBox1->setEnabled(false);
  const auto proprio = lib::RetornaValorCampo(conn_, "Controle", vendedor ? "tvend" : "tmec", "Usuario",
                                              std::to_string(UsuarioLogado));
  // The index is -1 both when the user has no record and when the record is absent from the list,
  // for example because its Ativo is filled in. The empty test comes first because stoll() throws
  // on an empty string.
  const int i = proprio.empty() ? -1 : DBLookupComboBox1->findData(QVariant::fromValue<qlonglong>(std::stoll(proprio)));
  if (i < 0) {
    ui::showMessage(vendedor ? "Voçe não esta cadastrado como vendedor."
                             : (def_.filtro == "TF_RVendaMecQtdGrupoPeriodo" ? "Voçe não esta cadastrado como necanico."
                                                                            : "Voçe não esta cadastrado como mecanico."),
                    ui::Icon::Exclamation);
    BotaoVisualizar->setEnabled(false);
    return;
  }
  DBLookupComboBox1->setCurrentIndex(i);
}

// F1 is handled here when the focus is outside the customer field; inside it, eventFilter() takes
// the key first.
void TF_RVendaPeriodo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return void(focusNextChild());
  if (e->key() == Qt::Key_Escape) return BotaoCancelar->click();
  if (e->key() == Qt::Key_F1 && CbCliente) return consultaCliente();
  QDialog::keyPressEvent(e);
}

bool TF_RVendaPeriodo::eventFilter(QObject* o, QEvent* e) {
  if (CbCliente && o == CbCliente->lineEdit()) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
      consultaCliente();
      // Consuming F1 keeps it from travelling on to keyPressEvent(), which would open the lookup a
      // second time.
      return true;
    }
    if (e->type() == QEvent::FocusIn) {
      const auto motivo = static_cast<QFocusEvent*>(e)->reason();
      // Entering the field by Tab, Enter or mouse starts a new search with an empty name. Focus
      // given by setFocus() or by returning to the window has another reason and keeps the
      // customer.
      if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason) {
        CbCliente->lineEdit()->clear();
        cliente_ = 0;
      }
      CbCliente->setStyleSheet("QComboBox { background: #ffffe1; }");
    } else if (e->type() == QEvent::FocusOut) {
      CbCliente->setStyleSheet({});
    }
  }
  return QDialog::eventFilter(o, e);
}

// The customers whose name holds `texto`, searched off the user-interface thread on a
// connection of its own; a search that a newer key overtook is dropped.
void TF_RVendaPeriodo::buscaClientes(const QString& texto) {
  // The counter is read and changed on the interface thread alone; the worker merely carries its
  // own number and the shared pointer.
  const int numero = ++*buscaAtual_;
  std::string limite = lib::RetornaConfiguracao(conn_, "ClienteConsultaLimiteConsulta");
  // Accepts one to nine digits, so stoll() below can neither fail nor overflow. "1000" is used as
  // it is; an empty value, "-5" or a ten-digit number falls back to 50000.
  if (limite.empty() || limite.size() > 9 || !std::all_of(limite.begin(), limite.end(), ::isdigit)) limite = "50000";
  QPointer<TF_RVendaPeriodo> eu(this);
  // The thread receives copies of what it needs and a guarded pointer to the window, so conn_ is
  // not used from two threads and closing the window need not wait for the search.
  std::thread([eu, numero, atual = buscaAtual_, params = conn_.params(), busca = texto.toStdString(),
               max = std::stoll(limite)] {
    QStringList nomes;
    try {
      db::Connection c;
      c.connect(params);
      for (const auto& r : c.query("SELECT Nome FROM tcli WHERE Nome LIKE :pN ORDER BY Nome LIMIT :pL",
                                   {{"pN", lib::PadraoContem(busca)}, {"pL", static_cast<std::int64_t>(max)}}))
        nomes << q(r["Nome"].asString());
    } catch (const std::exception&) {
      return;  // the next key searches again
    }
    QMetaObject::invokeMethod(
        qApp,
        [eu, numero, atual, nomes] {
          // This runs on the application's thread, where widgets may be touched. If searches 4 and
          // 5 are started and 4 finishes last, its number no longer equals the counter and its
          // names are dropped.
          if (!eu || *atual != numero) return;
          auto* completa = eu->CbCliente->lineEdit()->completer();
          static_cast<QStringListModel*>(completa->model())->setStringList(nomes);
          eu->listados_ = static_cast<int>(nomes.size());
          // The popup opens only while the field still has the focus, so a late answer does not
          // pop up over another field.
          if (eu->CbCliente->lineEdit()->hasFocus()) completa->complete();
        },
        Qt::QueuedConnection);
  }).detach();
}

// Turns the typed name into a key by exact match. Among customers of the same name the lowest
// Controle wins; an empty or unknown name resets the key and clears the field.
void TF_RVendaPeriodo::localizaCliente() {
  const auto nome = CbCliente->currentText().toStdString();
  auto r = nome.empty() ? db::Result()
                        : conn_.query("SELECT Controle FROM tcli WHERE Nome = :pN ORDER BY Nome, Controle LIMIT 1",
                                      {{"pN", nome}});
  if (r.empty()) {
    cliente_ = 0;
    CbCliente->lineEdit()->clear();
    return;
  }
  cliente_ = r[0]["Controle"].asInt();
}

// The chosen key is read from this window's dynamic property "Cliente", and only when the lookup
// returns true; otherwise the current customer stays.
void TF_RVendaPeriodo::consultaCliente() {
  if (vendas::ConsultaClienteDoDocumento(conn_, this, objectName().toStdString().c_str(), CbCliente,
                                         [](QDialog& d) { d.exec(); }))
    cliente_ = property("Cliente").toLongLong();
}

bool TF_RVendaPeriodo::validaAssunto() {
  switch (def_.assunto) {
    case Assunto::Nenhum: return true;
    case Assunto::Cliente:
      // Both parts are needed: text alone may be a name not yet looked up, whose key is still
      // zero.
      if (cliente_ > 0 && !CbCliente->currentText().isEmpty()) return true;
      ui::showMessage("O Cliente tem que ser preenchido.", ui::Icon::Error);
      CbCliente->setFocus();
      return false;
    case Assunto::Placa:
      if (DBVeiculo->currentText().size() >= 7) return true;
      ui::showMessage("Indique a placa.", ui::Icon::Error);
      DBVeiculo->setFocus();
      DBVeiculo->showPopup();
      return false;
    default: {
      if (DBLookupComboBox1->currentIndex() >= 0 && DBLookupComboBox1->currentData().toLongLong() >= 1) return true;
      std::string falta = lista(def_.assunto).falta;
      if (def_.filtro == "TF_RVendaMecQtdGrupoPeriodo") falta = "Indique o mecanico.";
      ui::showMessage(falta, ui::Icon::Error);
      DBLookupComboBox1->setFocus();
      DBLookupComboBox1->showPopup();
      return false;
    }
  }
}

// An empty result means validaAssunto() has already told the user, so callers just return. At most
// one of the three subject combos exists; for a report without a subject, the subject members keep
// their defaults.
std::optional<Filtro> TF_RVendaPeriodo::filtro() {
  if (!validaAssunto()) return std::nullopt;
  Filtro f;
  f.periodo.dataInicial = deQDate(EditDataInicial->date());
  f.periodo.dataFinal = deQDate(EditDataFinal->date());
  if (EditHoraInicial) f.periodo.horaInicial = hora(EditHoraInicial->time());
  if (EditHoraFinal) f.periodo.horaFinal = hora(EditHoraFinal->time());
  f.nivel = static_cast<Nivel>(std::max(0, nivelEscolhido()));
  if (DBLookupComboBox1) {
    f.assunto = DBLookupComboBox1->currentData().toLongLong();
    f.assuntoTexto = DBLookupComboBox1->currentText().toStdString();
  } else if (CbCliente) {
    f.assunto = cliente_;
    f.assuntoTexto = CbCliente->currentText().toStdString();
  } else if (DBVeiculo) {
    f.placa = DBVeiculo->currentData().toString().toStdString();
    f.assuntoTexto = f.placa;
  }
  return f;
}

void TF_RVendaPeriodo::Visualizar() {
  const auto f = filtro();
  if (!f) return;
  Cabecalho cab;
  // The heading is read in its own block so that its failure is reported under the print form's
  // name, and the report query is not run without it.
  try {
    cab = LeCabecalho(conn_);
  } catch (const std::exception& e) {
    ui::showError("abrir F_" + def_.impressao.substr(3), e.what());
    return;
  }
  try {
    const auto m = ExecutaRelatorio(conn_, def_, *f);
    MostraRelatorio()(MontaRelatorio(m, f->nivel, cab, agora()), def_.modal, this);
  } catch (const std::exception& e) {
    ui::showError("visualizar o relatorio " + def_.janela, e.what());
  }
}

void TF_RVendaPeriodo::Exportar() {
  // The button's state was settled at construction; the permission is asked again at the click,
  // this time with the variant that is not silent.
  if (!VerificaPermissao(conn_, "Botao Exportar", def_.filtro)) return;
  const auto f = filtro();
  if (!f) return;
  try {
    const auto m = ExecutaRelatorio(conn_, def_, *f);
    const auto p = MontaPlanilha(def_, m.linhas, f->nivel);
    QStringList titulos;
    for (const auto& t : p.titulos) titulos << q(t);
    std::vector<QStringList> linhas;
    for (const auto& l : p.linhas) {
      QStringList celulas;
      for (const auto& c : l) celulas << q(c);
      linhas.push_back(celulas);
    }
    const std::string nome = def_.tituloPlanilha.empty() ? def_.janela : def_.tituloPlanilha;
    // The time stamp goes down to milliseconds, so successive exports get separate names instead
    // of writing over a workbook that may still be open.
    const auto arquivo = os::tempFolder() / (os::safeFileName(nome) + "_" +
                                             rtl::FormatDateTime("yyyymmdd_hhnnsszzz", agora()) + ".xlsx");
    // A failed write ends here, so AbrePlanilha() is not asked to open a workbook that was not
    // written.
    if (!report::writeXlsxTable(titulos, linhas, q(arquivo.string()))) {
      ui::showError("exportar dados para o Excel", "Não foi possível gravar o arquivo " + arquivo.string() + ".");
      return;
    }
    AbrePlanilha()(arquivo.string());
  } catch (const std::exception& e) {
    ui::showError("exportar dados para o Excel", e.what());
  }
}

}  // namespace relvenda
