/*
 * Base window of the registry screens: a list page with a quick filter and an edit page share one
 * stack, and the state name in estado_ decides which buttons show. A query starts in consultar(),
 * which resets the paging, calls Consulta() and then refreshes count and buttons; scrolling to the
 * end repeats Consulta() for the next page. Opening a row runs through permission, check, load and
 * lock before the edit page appears, and the ways back free the lock before voltaLista() queries
 * again. The free functions write rows in one transaction and hand back the replication tasks,
 * which are started after the commit.
 */
#include "screens/CadastroPadrao.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"
#include "screens/Listagem.h"
#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/Numeracao.h"
#include "lib/TarefaReplicacao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

// Builds the widgets and connects them but runs no query and sets no state. The first consultar()
// finds estado_ empty and turns it into "Navegando", so a screen has to query once before its
// buttons match a state.
CadastroPadrao::CadastroPadrao(db::Connection& conn, const QString& titulo, const QStringList& campos,
                               QWidget* parent)
    : QDialog(parent), conn_(conn) {
  setWindowTitle(titulo);
  // Qt deletes the window once it is closed, so it must be created with new, and a pointer kept to
  // it is dangling after that.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 560);

  auto* menu = MainMenu1 = new QMenuBar(this);
  menu->setObjectName("MainMenu1");
  auto* outros = Outros = menu->addMenu("Outros");
  EfetuarDesbloqueio = outros->addAction("Efetuar desbloqueio");
  EfetuarDesbloqueio->setObjectName("EfetuarDesbloqueio");

  // The tool bar is a widget of its own: a screen adds its buttons to the bar's layout
  // (through any button's parent) and they line up after "Sair".
  auto* PanelBotoes = new QWidget(this);
  PanelBotoes->setObjectName("PanelBotoes");
  auto botao = [PanelBotoes](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, PanelBotoes);
    b->setObjectName(nome);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a field
    // would click one of them. Here Enter in the search box has to reach returnPressed and query.
    b->setAutoDefault(false);
    return b;
  };
  BotaoInserir = botao("BotaoInserir", "&Inserir");
  BotaoAlterar = botao("BotaoAlterar", "&Alterar");
  BotaoExcluir = botao("BotaoExcluir", "&Excluir");
  BotaoVisualizar = botao("BotaoVisualizar", "&Visualizar");
  BotaoImprimir = botao("BotaoImprimir", "Im&primir");
  BotaoExportar = botao("BotaoExportar", "Expo&rtar");
  BotaoSalvar = botao("BotaoSalvar", "S&alvar");
  BotaoCancelar = botao("BotaoCancelar", "&Cancelar");
  BotaoSair = botao("BotaoSair", "&Sair");
  // Each tool-bar key is shown in its button's hint and acts as the button (see teclaBotao).
  teclasBotoes_ = {{BotaoInserir, Qt::Key_F2},  {BotaoAlterar, Qt::Key_F3}, {BotaoExcluir, Qt::Key_F4},
                   {BotaoVisualizar, Qt::Key_F5}, {BotaoImprimir, Qt::Key_F7}, {BotaoSair, Qt::Key_F8},
                   {BotaoCancelar, Qt::Key_F11}, {BotaoSalvar, Qt::Key_F12}};
  const std::pair<QPushButton*, const char*> dicas[] = {
      {BotaoInserir, "Inserir"},   {BotaoAlterar, "Alterar"},   {BotaoExcluir, "Excluir"},
      {BotaoVisualizar, "Visualizar"}, {BotaoImprimir, "Imprimir"}, {BotaoSair, "Sair"},
      {BotaoCancelar, "Cancelar"}, {BotaoSalvar, "Salvar"}};
  for (const auto& [b, dica] : dicas) {
    // The init capture copies b because a structured binding cannot be captured by name before
    // C++20. The result is used without a test against end(), so a button added to dicas needs its
    // key in teclasBotoes_ too.
    const auto t = std::find_if(teclasBotoes_.begin(), teclasBotoes_.end(), [b = b](const auto& x) { return x.first == b; });
    b->setToolTip(QString(dica) + " [" + QKeySequence(t->second).toString() + "]");
  }
  // Export has no key of its own.
  BotaoExportar->setToolTip("Exportar");
  auto* barra = new QHBoxLayout(PanelBotoes);
  barra->setContentsMargins(0, 0, 0, 0);
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoVisualizar, BotaoImprimir, BotaoExportar,
                  BotaoSalvar, BotaoCancelar, BotaoSair})
    barra->addWidget(b);

  PanelStatus = new QLabel("STATUS:", this);
  PanelStatus->setObjectName("Panel4");

  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  PaginaGrid = new QWidget;
  PaginaGrid->setObjectName("PaginaGrid");
  PaginaEdits = new QWidget;
  PaginaEdits->setObjectName("PaginaEdits");
  // The stack takes ownership of the two pages, which were created without a parent. The first
  // page added becomes the current one, so the window opens on the grid.
  PageControl->addWidget(PaginaGrid);
  PageControl->addWidget(PaginaEdits);

  PanelFiltroRapido = new QWidget(PaginaGrid);
  PanelFiltroRapido->setObjectName("PanelFiltroRapido");
  ComboBoxCampos = new QComboBox(PanelFiltroRapido);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // Filling the combo moves its current index from -1 to 0. The signal is connected further down,
  // so this does not yet run campoAlterado() and its query.
  ComboBoxCampos->addItems(campos);
  EditCriterioRapido = acesso::EditMaiusculo(PanelFiltroRapido, "EditCriterioRapido", 100);
  // The filters a registry adds beside it never squeeze the search text out of sight.
  EditCriterioRapido->setMinimumWidth(EditCriterioRapido->fontMetrics().averageCharWidth() * 28);
  BotaoConsultar = new QPushButton("Consultar [F9]", PanelFiltroRapido);
  BotaoConsultar->setObjectName("BotaoConsultar");
  BotaoConsultar->setAutoDefault(false);
  LabelRegistros = new QLabel(PanelFiltroRapido);
  LabelRegistros->setObjectName("LabelRegistros");
  GBPeriodo = new QGroupBox("Selecione o periodo", PanelFiltroRapido);
  GBPeriodo->setObjectName("GBPeriodo");
  DataInicial = new QDateEdit(GBPeriodo);
  DataInicial->setObjectName("DataInicial");
  DataFinal = new QDateEdit(GBPeriodo);
  DataFinal->setObjectName("DataFinal");
  for (auto* d : {DataInicial, DataFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
  }
  auto* periodoLay = new QHBoxLayout(GBPeriodo);
  periodoLay->addWidget(DataInicial);
  periodoLay->addWidget(new QLabel("a", GBPeriodo));
  periodoLay->addWidget(DataFinal);
  GBPeriodo->hide();
  DBGrid1 = new QTableWidget(PaginaGrid);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  auto* filtro = new QHBoxLayout(PanelFiltroRapido);
  filtro->setContentsMargins(0, 0, 0, 0);
  auto* rotuloCampo = new QLabel("Campo:", PanelFiltroRapido);
  rotuloCampo->setObjectName("LabelCampo");
  filtro->addWidget(rotuloCampo);
  filtro->addWidget(ComboBoxCampos);
  filtro->addWidget(EditCriterioRapido, 1);
  filtro->addWidget(GBPeriodo);
  filtro->addWidget(BotaoConsultar);
  filtro->addWidget(LabelRegistros);
  auto* gridLay = new QVBoxLayout(PaginaGrid);
  gridLay->addWidget(PanelFiltroRapido);
  gridLay->addWidget(DBGrid1, 1);

  PanelPrincipal = new QFrame(PaginaEdits);
  PanelPrincipal->setObjectName("PanelPrincipal");
  auto* editLay = new QHBoxLayout(PaginaEdits);
  editLay->addWidget(PanelPrincipal, 1);

  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(menu);
  lay->addWidget(PanelBotoes, 0, Qt::AlignLeft);
  lay->addWidget(PageControl, 1);
  lay->addWidget(PanelStatus);

  connect(BotaoInserir, &QPushButton::clicked, this, [this] { Inserir(); });
  connect(BotaoAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
  connect(BotaoExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  connect(BotaoImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
  connect(BotaoExportar, &QPushButton::clicked, this, [this] { Exportar(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
  // reject() ends in done(), which frees a lock still held before the window goes.
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { consultar(); });
  // Searches while the user types, once the text has minimoBusca() characters. A shorter text
  // leaves the earlier list in the grid, so box and list may differ for a while; Enter, F9 and the
  // button query at any length.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() >= minimoBusca()) consultar();
  });
  connect(EditCriterioRapido, &QLineEdit::returnPressed, this, [this] { consultar(); });
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] { campoAlterado(); });
  // Reaching the bottom loads the next page. Refilling the grid moves this same scroll bar, and
  // emConsulta_ keeps that from starting another page in the middle of a query.
  connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (temMais_ && !emConsulta_ && v == DBGrid1->verticalScrollBar()->maximum()) acrescentaPagina();
  });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    if (estado_ == "Navegando") Visualizar();
  });
  // Clearing another user's lock is an alteration of the row: it needs the right to
  // alter and the user's word.
  connect(EfetuarDesbloqueio, &QAction::triggered, this, [this] {
    // selecionado() gives 0 when no row is current, and then nothing is asked. Right, confirmation
    // and the row's existence are checked in that order before the lock is cleared.
    const std::int64_t c = selecionado();
    if (c <= 0 || !permite("Botao Alterar")) return;
    if (!ui::confirm("Confirma o desbloqueio deste registro?")) return;
    try {
      // A row deleted meanwhile has no lock to clear: said, and the list refreshed.
      if (!registroExiste(c)) return;
      lib::Desbloqueia(conn_, tipoBloqueio(), std::to_string(c));
      ui::showMessage("Desbloqueio efetuado com sucesso.", ui::Icon::Information);
    } catch (const std::exception& e) {
      ui::showError("efetuar desbloqueio", e.what());
    }
  });

  acesso::CoresFoco(this);
  // The lambda returns true for a key it has dealt with. Escape counts as dealt with even when the
  // user answers no, because QDialog's own answer to Escape is to reject the window, which would
  // drop the edit.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    switch (e->key()) {
      case Qt::Key_Escape:
        if (estado_ == "Navegando") BotaoSair->click();
        else if (estado_ == "Visualizando") BotaoVisualizar->click();
        else if ((estado_ == "Alterando" &&
                  ui::confirm("Confirma realmente cancelar a alteração deste resgistro?")) ||
                 (estado_ == "Inserindo" && ui::confirm("Confirma realmente cancelar a inclusão deste resgistro?")))
          BotaoCancelar->click();
        return true;
      case Qt::Key_F9:
        consultar();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // The arrows lead from the search box into the grid. With row 0 current, Down selects row
        // 1; with no current row (-1), Down gives 0 and Up gives -2, which the clamp turns into 0.
        // The focus moves along, so the next arrow belongs to the table.
        if (focusWidget() == EditCriterioRapido && DBGrid1->rowCount() > 0) {
          int r = DBGrid1->currentRow() + (e->key() == Qt::Key_Down ? 1 : -1);
          DBGrid1->selectRow(std::clamp(r, 0, DBGrid1->rowCount() - 1));
          DBGrid1->setFocus();
          return true;
        }
        return false;
      default:
        return teclaBotao(e) || acesso::TeclasPadrao(this, e);
    }
  });
}

// Turns a function key into a click on its button, so key and mouse run the same slot. Keys with
// Shift, Ctrl or Alt are passed over: Alt+F4 must not act as F4, which deletes. While inserting,
// F4 finds its button hidden, the loop ends and the caller offers the key to TeclasPadrao.
bool CadastroPadrao::teclaBotao(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  for (const auto& [b, tecla] : teclasBotoes_) {
    // A key whose button the state hides is left to the common keys (F4 stays refused).
    if (e->key() != tecla || !b->isVisibleTo(this) || !b->isEnabled()) continue;
    b->click();
    return true;
  }
  return false;
}

// Sets the state and derives the buttons from it. A name other than "Navegando" and "Visualizando"
// counts as editing and shows Salvar and Cancelar. The row count is read here, so the grid must be
// filled first: browsing an empty grid leaves just Inserir and Sair of these buttons.
void CadastroPadrao::setEstado(const std::string& estado) {
  estado_ = estado;
  PanelStatus->setText("STATUS:  " + QString::fromStdString(estado));
  const bool nav = estado == "Navegando", vis = estado == "Visualizando";
  const bool temLinhas = DBGrid1->rowCount() > 0;
  BotaoVisualizar->setText(vis ? "&Voltar" : "&Visualizar");
  const std::pair<QPushButton*, bool> botoes[] = {{BotaoInserir, nav},
                                                  {BotaoAlterar, nav && temLinhas},
                                                  {BotaoExcluir, nav && temLinhas},
                                                  {BotaoVisualizar, (nav && temLinhas) || vis},
                                                  {BotaoImprimir, (nav && temLinhas) || vis},
                                                  {BotaoExportar, (nav && temLinhas) || vis},
                                                  {BotaoSair, nav || vis},
                                                  {BotaoSalvar, !nav && !vis},
                                                  {BotaoCancelar, !nav && !vis}};
  // Those the state hides go first: the row never holds both states' buttons, which would
  // widen the window past the screen.
  for (const auto& [b, visivel] : botoes)
    if (!visivel) b->setVisible(false);
  for (const auto& [b, visivel] : botoes)
    if (visivel) b->setVisible(true);
  trataBotoesProprios();
}

// Starts a fresh list. Clearing sqlPaginada_ makes consultaPaginada() take the new statement and
// begin at row 0. An exception from Consulta() is shown and goes no further, so emConsulta_ is
// reset on that path too and the buttons still follow whatever the grid holds.
void CadastroPadrao::consultar() {
  temMais_ = false;
  sqlPaginada_.clear();
  linhasLidas_.clear();
  emConsulta_ = true;
  try {
    Consulta();
  } catch (const std::exception& e) {
    ui::showError("consultar", e.what());
  }
  emConsulta_ = false;
  mostraContagem();
  setEstado(estado_.empty() ? "Navegando" : estado_);
}

// The count is of the rows loaded so far, so with 100 loaded and more waiting it reads "Mais de
// 100 Registros encontrados."
void CadastroPadrao::mostraContagem() {
  LabelRegistros->setText((temMais_ ? "Mais de " : "") + QString::number(DBGrid1->rowCount()) +
                          " Registros encontrados.");
}

// Returns the rows of all pages read so far, not just the new one, so the caller can refill the
// whole grid. LIMIT and OFFSET are appended, so sql must not carry its own, and it needs a fixed
// order or rows could repeat or go missing between pages. With a page of 100 and 100 rows read it
// asks LIMIT 101 OFFSET 100; a 101st row sets temMais_ and is not kept.
db::Result CadastroPadrao::consultaPaginada(const std::string& sql, const db::Params& p, int limite) {
  // The next page is of the list shown, even when the filter was changed meanwhile without
  // a query (fewer characters than a search needs).
  if (!continuando_ || sqlPaginada_.empty()) {
    linhasLidas_.clear();
    sqlPaginada_ = sql;
    parametrosPaginada_ = p;
  }
  const auto lidas = static_cast<long long>(linhasLidas_.size());
  long long pagina = kLinhasPorPagina;
  // A positive limite caps the total over all pages. With a page of 100, a limite of 250 and 200
  // rows read, the page shrinks to 50 and the query asks for 51. A 51st row would set temMais_,
  // but 200 + 50 reaches the limit and it is cleared again below.
  if (limite > 0) pagina = std::max(0LL, std::min(pagina, limite - lidas));
  // One row more than the page says whether more follow.
  const auto r = conn_.query(sqlPaginada_ + " LIMIT " + std::to_string(pagina + 1) + " OFFSET " + std::to_string(lidas),
                             parametrosPaginada_);
  temMais_ = static_cast<long long>(r.size()) > pagina;
  for (std::size_t i = 0; i < r.size() && static_cast<long long>(i) < pagina; ++i) linhasLidas_.push_back(r[i]);
  if (limite > 0 && lidas + pagina >= limite) temMais_ = false;
  return db::Result(std::make_shared<const std::vector<std::string>>(r.columns()), linhasLidas_);
}

// Runs Consulta() again with continuando_ set, which makes consultaPaginada() ignore the statement
// it is given and go on with the stored one. temMais_ is cleared beforehand, so a page that fails
// leaves it false and no further page is tried.
void CadastroPadrao::acrescentaPagina() {
  if (!temMais_) return;
  QScrollBar* barra = DBGrid1->verticalScrollBar();
  const int posicao = barra->value();
  // Only a page read says more follow.
  temMais_ = false;
  continuando_ = emConsulta_ = true;
  try {
    Consulta();
  } catch (const std::exception& e) {
    ui::showError("consultar", e.what());
  }
  continuando_ = emConsulta_ = false;
  // Refilling the grid selects a row and may scroll to it, so the bar is put back where the user
  // had it.
  barra->setValue(posicao);
  mostraContagem();
}

// Reads the remaining pages, for output that needs the whole list. The loop ends because
// acrescentaPagina() leaves temMais_ false unless a page brought a row beyond its size.
void CadastroPadrao::carregaTodas() {
  if (!temMais_) return;
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  while (temMais_) acrescentaPagina();
  setEstado(estado_);
}

// Formats one cell. "2026-03-05 14:30:00" becomes "05/03/2026 14:30:00", the fourth group carrying
// its own leading space. The pattern covers the whole text, so a sentence that merely contains a
// date stays as it is. An unset date reads empty even when it has a time.
QString TextoDaGrade(const std::string& valor) {
  // The server's dates ("2026-03-05", with or without a time) read as the shop reads
  // them; an unset date ("0000-00-00", the old zero day 1899-12-30) reads empty.
  static const QRegularExpression data(R"(^(\d{4})-(\d{2})-(\d{2})( \d{2}:\d{2}(:\d{2})?)?$)");
  const QString t = QString::fromStdString(valor);
  const auto m = data.match(t);
  if (!m.hasMatch()) return t;
  if (m.captured(1) == "0000" || (m.captured(1) == "1899" && m.captured(2) == "12" && m.captured(3) == "30"))
    return {};
  return m.captured(3) + "/" + m.captured(2) + "/" + m.captured(1) + m.captured(4);
}

// Refills the grid and selects the same record again by its key, or the first row when that key is
// no longer listed. The first entry of campos must be Controle, since selecionado() reads the key
// from column 0. titulos sets the column count and campos fills the cells, so both need the same
// length and order. Each row must have Controle, while Ativo is optional.
void CadastroPadrao::preencheGrade(const db::Result& r, const std::vector<std::string>& titulos,
                                   const std::vector<std::string>& campos, int livre) {
  // Read before clear(), which removes the cells the key is read from.
  const std::int64_t atual = selecionado();
  DBGrid1->clear();
  DBGrid1->setColumnCount(static_cast<int>(titulos.size()));
  QStringList heads;
  for (const auto& t : titulos) heads << QString::fromStdString(t);
  DBGrid1->setHorizontalHeaderLabels(heads);
  DBGrid1->setRowCount(static_cast<int>(r.size()));
  int linhaAtual = 0;
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    const bool inativo = r[i].has("Ativo") && r[i]["Ativo"].asString() == "N";
    for (int j = 0; j < static_cast<int>(campos.size()); ++j) {
      auto* item = new QTableWidgetItem(TextoDaGrade(r[i][campos[j]].asString()));
      if (inativo) item->setBackground(QColor(0xC8, 0xC8, 0xC8));
      DBGrid1->setItem(i, j, item);
    }
    if (r[i]["Controle"].asInt() == atual) linhaAtual = i;
  }
  acesso::AjustaColunas(DBGrid1, livre);
  if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(linhaAtual);
}

// The key comes from the text of the first column. No current row, an empty cell or text that is
// not a number all give 0, which callers can take as nothing selected.
std::int64_t CadastroPadrao::selecionado() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || !DBGrid1->item(r, 0)) return 0;
  return DBGrid1->item(r, 0)->text().toLongLong();
}

// Returns to the list from the edit page. It forgets emEdicao_ without freeing the lock, so a
// caller holding one must free it first. estado_ is assigned directly because consultar() ends in
// setEstado(), which then sets the buttons from the new row count.
void CadastroPadrao::voltaLista(bool limpaFiltro) {
  estado_ = "Navegando";
  emEdicao_ = 0;
  PageControl->setCurrentWidget(PaginaGrid);
  if (limpaFiltro) {
    // Without the blocker, clearing the text could trigger a search of its own just before the
    // query below.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  consultar();
  EditCriterioRapido->setFocus();
}

// Copies the cells as shown, with dates already in day/month/year. A missing cell becomes an empty
// string, so each line has as many values as there are columns. With soAtual and no current row
// the result has headings but no lines.
acesso::Listagem CadastroPadrao::listagemDaGrade(bool soAtual) const {
  acesso::Listagem l;
  for (int j = 0; j < DBGrid1->columnCount(); ++j)
    l.colunas.push_back(DBGrid1->horizontalHeaderItem(j)->text().toStdString());
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    if (soAtual && i != DBGrid1->currentRow()) continue;
    std::vector<std::string> linha;
    for (int j = 0; j < DBGrid1->columnCount(); ++j)
      linha.push_back(DBGrid1->item(i, j) ? DBGrid1->item(i, j)->text().toStdString() : std::string());
    l.linhas.push_back(std::move(linha));
  }
  return l;
}

// Skips exceto and also the widgets that contain it, because in Qt disabling a parent disables its
// children as well.
void CadastroPadrao::habilitaPainel(bool habilitado, QWidget* exceto) {
  for (auto* w : PanelPrincipal->findChildren<QWidget*>())
    if (w != exceto && !w->isAncestorOf(exceto)) habilita(w, habilitado);
}

// A denied right wins over the request, so code that enables a field should come through here
// instead of calling setEnabled() itself.
void CadastroPadrao::habilita(QWidget* w, bool habilitado) { w->setEnabled(habilitado && !negadoPorDireito(w)); }

bool CadastroPadrao::permite(const std::string& funcao) {
  if (formulario().empty()) {
    // A screen that names no class has no function a role could be granted.
    AvisaFuncaoNaoCadastrada();
    return false;
  }
  return VerificaPermissao(conn_, funcao, formulario());
}

// Rebuilds the set of fields the user's role may not change and disables them now. A screen
// without a formulario() has no field denied here, while permite() refuses it any function.
void CadastroPadrao::aplicaDireitos() {
  negados_.clear();
  if (formulario().empty()) return;
  for (const auto& g : grupos_) {
    if (VerificaPermissaoSilenciosa(conn_, g.funcao, formulario())) continue;
    for (auto* w : g.campos) {
      negados_.insert(w);
      w->setEnabled(false);
    }
  }
}

// Unticking the box greys out the rest of the panel but leaves the box itself usable, or an
// inactive record could not be made active again. toggled fires on a change only, so loading a
// record whose box already has the right value leaves the panel as it was.
void CadastroPadrao::ligaCheckBoxAtivo(QCheckBox* box) {
  connect(box, &QCheckBox::toggled, this, [this, box](bool marcado) {
    habilitaPainel(marcado, box);
    habilita(box, true);
  });
}

// Swaps the search text for the period when a date field is picked, and queries once at the end.
// The blocker keeps the clearing from adding a search of its own. Picking a date field sets the
// period anew, ending today, and so discards dates typed earlier.
void CadastroPadrao::campoAlterado() {
  const bool data = itemData();
  GBPeriodo->setVisible(data);
  EditCriterioRapido->setVisible(!data);
  LabelRegistros->setVisible(!data);
  if (data) {
    const rtl::Date h = hoje();
    const rtl::Date p = lib::RetornaPrimeiroDiaMes(h);
    DataInicial->setDate(QDate(p.year, p.month, p.day));
    DataFinal->setDate(QDate(h.year, h.month, h.day));
  } else if (limpaFiltroNoCampo_) {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
  }
  consultar();
}

// Date fields are known by their position in the combo, so inserting or reordering the items of
// campos means adjusting itensData_ too.
bool CadastroPadrao::itemData() const { return itensData_.count(ComboBoxCampos->currentIndex()) > 0; }

namespace {
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
}  // namespace

rtl::Date CadastroPadrao::periodoInicial() const { return deQDate(DataInicial->date()); }
rtl::Date CadastroPadrao::periodoFinal() const { return deQDate(DataFinal->date()); }

// A missing, unreadable or non-numeric setting gives 50000: "1000" gives 1000, while "1.000" and
// "-5" fall back. Nine digits at most keep the value inside an int, as 999999999 is below
// 2147483647. A "0" is accepted, and clausulaLimite() writes no LIMIT for a limit of 0.
int CadastroPadrao::limiteDaConfiguracao(const std::string& chave) {
  std::string v;
  try {
    v = lib::RetornaValorCampo(conn_, "Definicao", "tconfiguracao", "Configuracao", chave);
  } catch (const std::exception&) {
  }
  const bool numero = !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos;
  return numero ? std::stoi(v) : 50000;
}

std::string CadastroPadrao::clausulaLimite() const {
  return limiteLinhas_ > 0 ? " LIMIT " + std::to_string(limiteLinhas_) : std::string();
}

// Settles the key of a new row, with three outcomes: no value means it was refused and the user
// has been told, 0 means the database is to assign the key, and a positive number is the key to
// insert. A typed " 120 " is trimmed and checked as 120 against the table's range.
std::optional<std::int64_t> ChaveNovaRegistro(db::Connection& c, const std::string& tabela, const std::string& digitada,
                                              const std::string& operacao) {
  const auto recusa = [&] {
    ui::showMessage(ui::errorText(operacao, "Faixa de numeração do campo controle foi esgotada",
                                  "Solução: Acesse o cadastro de faixa de controle e corrija."),
                    ui::Icon::Error);
    return std::nullopt;
  };
  const QString d = QString::fromStdString(digitada).trimmed();
  if (!d.isEmpty()) {
    // A typed key keeps to the table's range like a drawn one.
    const std::int64_t chave = d.toLongLong();
    if (!lib::ChaveNaFaixa(c, tabela, chave)) return recusa();
    return chave;
  }
  // Here 0 stands for a range with no key left, which is refused. A negative answer is turned into
  // 0, and escreveLinha() then leaves Controle out of the insert.
  const int faixa = lib::RetornaFaixaControle(c, tabela);
  if (faixa == 0) return recusa();
  return faixa < 0 ? 0 : faixa;
}

// Takes the row with the lowest Controle. Where the schema declares no such table or column it
// returns an empty string without querying.
std::string CnpjEmpresa(db::Connection& c) {
  const auto* t = schema::find("tempresa");
  if (!t || !t->column("CNPJ")) return {};
  const auto r = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["CNPJ"].asString();
}

// Writes the queue entries and returns their identifiers without starting a worker. escreveLinha()
// calls it within the transaction of the row, so starting has to wait for IniciaTarefasRegistro()
// after the commit.
std::vector<std::string> EnfileiraRegistro(db::Connection& c, const std::string& tabelaMestre, std::int64_t controle,
                                           const std::string& acao, bool nuvem) {
  std::vector<std::string> tarefas;
  tarefas.push_back(lib::EnfileiraFilial(c, CnpjEmpresa(c), tabelaMestre, acao, controle));
  if (nuvem) tarefas.push_back(lib::EnfileiraNuvem(c, tabelaMestre, std::to_string(controle), acao));
  return tarefas;
}

void IniciaTarefasRegistro(const std::vector<std::string>& tarefas) {
  for (const auto& t : tarefas) lib::IniciaTarefaReplicacao(t);
}

namespace {

// What the row binds, and the typed key of an insert, against the declared columns.
void checaColunas(const LinhaRegistro& linha, bool inserindo) {
  // The parameters are named after their columns here, unlike the numbered ones escreveLinha()
  // binds, so that the check can tell which column a value belongs to. The typed key is included
  // only when the row draws from a range, because it goes unused otherwise.
  db::Params p;
  for (const auto& [coluna, valor] : linha.colunas) p.set("p" + coluna, valor);
  if (inserindo) {
    for (const auto& [coluna, valor] : linha.naInsercao) p.set("p" + coluna, valor);
    const QString digitada = QString::fromStdString(linha.chaveDigitada).trimmed();
    if (linha.faixa && !digitada.isEmpty()) p.set("pControle", digitada.toStdString());
  }
  if (auto e = acesso::ValorAlemDaColuna(linha.tabela, p, linha.campos)) throw acesso::CampoAlemDaColuna(*e);
}

// The insert or update of one row inside the caller's transaction, and its queue rows;
// the workers to start are added to `novas`. Nothing when the key was refused.
std::optional<std::int64_t> escreveLinha(db::Connection& c, const LinhaRegistro& linha,
                                         std::vector<std::string>& novas) {
  // A controle of 0 marks an insert, and the naInsercao columns are written in that case only; an
  // update leaves them as they are.
  const bool inserindo = linha.controle == 0;
  std::vector<std::pair<std::string, db::Param>> colunas = linha.colunas;
  if (inserindo) colunas.insert(colunas.end(), linha.naInsercao.begin(), linha.naInsercao.end());
  db::Params p;
  std::vector<std::string> nomes, marcas;
  for (const auto& [coluna, valor] : colunas) {
    // Numbered names cannot clash with pControle, which is bound separately. For the columns Nome
    // and Ativo the marks are :p0 and :p1.
    const std::string n = "p" + std::to_string(nomes.size());
    p.set(n, valor);
    nomes.push_back(coluna);
    marcas.push_back(":" + n);
  }
  std::int64_t controle = linha.controle;
  if (inserindo) {
    std::int64_t chave = 0;
    if (linha.faixa) {
      const auto k = ChaveNovaRegistro(c, linha.tabela, linha.chaveDigitada, linha.operacao);
      if (!k) return std::nullopt;
      chave = *k;
    }
    if (chave > 0) {
      p.set("pControle", chave);
      // Column and mark both go to the front so the two lists stay paired: ( Controle, Nome)
      // against ( :pControle, :p0). The values are bound by name, so their order does not matter.
      nomes.insert(nomes.begin(), "Controle");
      marcas.insert(marcas.begin(), ":pControle");
    }
    std::string sql = "insert into " + linha.tabela + " (";
    for (std::size_t i = 0; i < nomes.size(); ++i) sql += (i ? ", " : " ") + nomes[i];
    sql += ") values (";
    for (std::size_t i = 0; i < marcas.size(); ++i) sql += (i ? ", " : " ") + marcas[i];
    const auto r = c.execute(sql + ")", p);
    // When the key was left to the database, it is known only from the insert's own result.
    controle = chave > 0 ? chave : static_cast<std::int64_t>(r.lastInsertId);
  } else {
    std::string sql = "update " + linha.tabela + " set ";
    for (std::size_t i = 0; i < nomes.size(); ++i) sql += (i ? ", " : "") + nomes[i] + " = " + marcas[i];
    p.set("pControle", controle);
    acesso::ExigeLinhaAlterada(c.execute(sql + " where Controle = :pControle", p));
  }
  if (linha.filiais) {
    const auto t = EnfileiraRegistro(c, linha.tabela, controle, "I", linha.nuvem);
    novas.insert(novas.end(), t.begin(), t.end());
  }
  return controle;
}

}  // namespace

// Writes several rows of one table, all or none, and returns their keys in the order given. The
// rows are checked before anything is locked. checa and antes then run inside the transaction,
// where a text returned by checa is thrown as an error. No value means a key was refused and
// nothing was committed.
std::optional<std::vector<std::int64_t>> GravaLinhasRegistro(db::Connection& c, const std::vector<LinhaRegistro>& linhas,
                                                             const std::function<std::optional<std::string>()>& checa,
                                                             const std::function<void()>& antes,
                                                             std::vector<std::string>* tarefas) {
  if (linhas.empty()) throw std::invalid_argument("Nenhuma linha para gravar.");
  const std::string& tabela = linhas.front().tabela;
  for (const auto& linha : linhas) {
    if (linha.tabela != tabela) throw std::invalid_argument("Linhas de tabelas diferentes: " + linha.tabela + ".");
    // Table and column names are joined into the SQL text, where they cannot be bound as
    // parameters, so each column must be declared in the schema.
    for (const auto& [coluna, valor] : linha.colunas) schema::requireColumn(tabela, coluna);
    for (const auto& [coluna, valor] : linha.naInsercao) schema::requireColumn(tabela, coluna);
    checaColunas(linha, linha.controle == 0);
  }
  // Declared before the transaction on purpose: locals are destroyed in reverse order, so the
  // transaction ends before the write lock is let go.
  acesso::TravaGravacao trava(c, tabela, linhas.front().oQue);
  db::Transaction t(c);
  if (checa)
    if (const auto recusa = checa()) throw db::Error(*recusa);
  if (antes) antes();
  std::vector<std::int64_t> chaves;
  std::vector<std::string> novas;
  for (const auto& linha : linhas) {
    const auto k = escreveLinha(c, linha, novas);
    // Leaves before commit(), so rows already written in this loop are not committed either.
    if (!k) return std::nullopt;
    chaves.push_back(*k);
  }
  t.commit();
  // Filled only after the commit, so the caller never starts a task for a row that was not saved.
  // The list may already hold tasks from earlier calls; empty and repeated identifiers are left
  // out.
  if (tarefas)
    for (const auto& n : novas)
      if (!n.empty() && std::find(tarefas->begin(), tarefas->end(), n) == tarefas->end()) tarefas->push_back(n);
  return chaves;
}

std::optional<std::int64_t> GravaLinhaRegistro(db::Connection& c, const LinhaRegistro& linha,
                                               const std::function<std::optional<std::string>()>& checa,
                                               std::vector<std::string>* tarefas) {
  const auto chaves = GravaLinhasRegistro(c, {linha}, checa, {}, tarefas);
  if (!chaves) return std::nullopt;
  return chaves->front();
}

std::optional<std::int64_t> CadastroPadrao::chaveNova(const std::string& tabela, const QString& digitada,
                                                      const std::string& operacao) {
  return ChaveNovaRegistro(conn_, tabela, digitada.toStdString(), operacao);
}

// Moves the counter of a range up to a key already used. With a range of 1 to 1000 and Atual at
// 40, key 57 sets it to 57, while 30 and 2000 change nothing. A failure is ignored, so the caller
// cannot tell whether the counter moved.
void CadastroPadrao::moveFaixa(const std::string& tabela, std::int64_t chave) {
  try {
    // Only forward and inside the range: moving back would hand out keys already taken.
    conn_.execute("UPDATE tfaixacontrole SET Atual = :pAtual WHERE Tabela = :pT AND :pAtual BETWEEN Inicial AND Final"
                  " AND (Atual IS NULL OR Atual < :pAtual)",
                  {{"pAtual", chave}, {"pT", tabela}});
  } catch (const std::exception&) {
  }
}

std::string CadastroPadrao::cnpjEmpresa() { return CnpjEmpresa(conn_); }

std::vector<std::string> CadastroPadrao::enfileira(const std::string& tabelaMestre, std::int64_t controle,
                                                   const std::string& acao, bool nuvem) {
  return EnfileiraRegistro(conn_, tabelaMestre, controle, acao, nuvem);
}

void CadastroPadrao::iniciaTarefas(const std::vector<std::string>& tarefas) { IniciaTarefasRegistro(tarefas); }

// Frees the lock of a window closed in the middle of an alteration or exclusion. closeEvent() and
// done() both call it and one close can pass through both; zeroing emEdicao_ makes the second call
// do nothing. Errors are swallowed so that they cannot stop the window from closing.
void CadastroPadrao::liberaAoFechar() {
  if (emEdicao_ <= 0 || (estado_ != "Alterando" && estado_ != "Excluindo")) return;
  try {
    lib::LiberaBloqueio(conn_, tipoBloqueio(), std::to_string(emEdicao_));
  } catch (const std::exception&) {
  }
  emEdicao_ = 0;
}

void CadastroPadrao::closeEvent(QCloseEvent* e) {
  liberaAoFechar();
  QDialog::closeEvent(e);
}

// Accepting or rejecting a dialog hides it without a close event, so the lock has to be freed here
// as well.
void CadastroPadrao::done(int r) {
  liberaAoFechar();
  QDialog::done(r);
}

std::string CadastroPadrao::padrao() const { return lib::PadraoContem(EditCriterioRapido->text().toStdString()); }

namespace {
void aviso(const char* texto) { ui::showMessage(texto, ui::Icon::Exclamation); }
}  // namespace

// True means the row was refused and the caller should stop. It compares the second column of the
// current row and does not test for a missing cell, so the screen must list that text in column 1
// and have a row selected.
bool CadastroPadrao::exclusivoVorlen() {
  if (DBGrid1->item(DBGrid1->currentRow(), 1)->text() != "VORLEN") return false;
  aviso("Este registro é exclusivo da Vorlen.");
  consultar();
  return true;
}

// Tells whether the row is free to alter or delete. A row no longer there also refreshes the list;
// one marked "A" or "E" is refused and the list stays. This only reads the mark: abreRegistro()
// takes the lock later and can still be refused if someone else got it in between.
bool CadastroPadrao::podeMexer(std::int64_t controle) {
  auto trava = lib::LeBloqueio(conn_, tipoBloqueio(), std::to_string(controle));
  if (!trava) {
    aviso("Este registro não foi encontrado no banco de dados.");
    consultar();
    return false;
  }
  if (*trava == "A") {
    aviso("Este registro esta sendo alterado por outro usuario.");
    return false;
  }
  if (*trava == "E") {
    aviso("Este registro esta sendo excluido por outro usuario.");
    return false;
  }
  return true;
}

// Unlike podeMexer(), it accepts a row that someone is altering or deleting, which is enough for
// viewing it.
bool CadastroPadrao::registroExiste(std::int64_t controle) {
  if (lib::LeBloqueio(conn_, tipoBloqueio(), std::to_string(controle))) return true;
  aviso("Este registro não foi encontrado no banco de dados.");
  consultar();
  return false;
}

// Common way into the edit page. A false verifica() leaves the list and state untouched; a later
// failure goes back through voltaLista(). The lock comes after the load, so a failed load has none
// to free. A null tipo opens the record without a lock.
bool CadastroPadrao::abreRegistro(std::int64_t controle, const std::string& estado, const char* tipo,
                                  const std::string& operacao, bool editavel, const std::function<bool()>& verifica,
                                  const std::function<bool()>& carrega) {
  try {
    if (!verifica()) return false;
    setEstado(estado);
    if (!carrega()) {
      voltaLista(true);
      return false;
    }
    if (tipo && !lib::TomaBloqueio(conn_, tipoBloqueio(), std::to_string(controle), tipo)) {
      aviso("Este registro esta sendo alterado por outro usuario.");
      voltaLista(true);
      return false;
    }
    // Set only once the lock is ours, so closing the window cannot free a lock held by someone
    // else.
    if (tipo) emEdicao_ = controle;
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    voltaLista(false);
    return false;
  }
  PanelPrincipal->setEnabled(editavel);
  PageControl->setCurrentWidget(PaginaEdits);
  return true;
}

// Takes no lock, as the new record has no row yet, and leaves emEdicao_ alone.
bool CadastroPadrao::abreInsercao() {
  if (!permite("Botao Inserir")) return false;
  setEstado("Inserindo");
  limpaEdicao();
  PanelPrincipal->setEnabled(true);
  PageControl->setCurrentWidget(PaginaEdits);
  return true;
}

// The key returned belongs to a row now locked with "A". The caller keeps it and passes it to
// salvo(), cancela() or desisteDaAlteracao(), which free the lock.
std::optional<std::int64_t> CadastroPadrao::abreAlteracao(const std::string& operacao,
                                                          const std::function<bool(std::int64_t)>& carrega) {
  if (!permite("Botao Alterar")) return std::nullopt;
  const std::int64_t c = selecionado();
  if (!abreRegistro(c, "Alterando", "A", operacao, true, [&] { return podeMexer(c); }, [&] { return carrega(c); }))
    return std::nullopt;
  return c;
}

void CadastroPadrao::confirmaAlteracao(std::int64_t controle, const std::string& pergunta, QWidget* foco,
                                       QCheckBox* ativo, const std::string& liberar) {
  if (ui::confirm(pergunta)) {
    // An inactive record has its panel disabled by ligaCheckBoxAtivo(), and a disabled field
    // cannot take the focus, so the focus goes to the box that reactivates it.
    if (!ativo || ativo->isChecked()) foco->setFocus();
    else ativo->setFocus();
    return;
  }
  desisteDaAlteracao(controle, liberar);
}

// Shows the record read-only while the user is asked, with the lock "E" already held. If the user
// declines or apaga throws, tarefas is never assigned and no replication task starts.
void CadastroPadrao::excluiRegistro(const std::string& operacao, const std::function<bool(std::int64_t)>& emUso,
                                    const std::function<bool(std::int64_t)>& carrega, const std::string& pergunta,
                                    const std::function<std::vector<std::string>(std::int64_t)>& apaga,
                                    const char* falha, const std::string& liberar) {
  if (!permite("Botao Excluir")) return;
  const std::int64_t c = selecionado();
  const auto verifica = [&] { return !emUso(c) && podeMexer(c); };
  if (!abreRegistro(c, "Excluindo", "E", operacao, false, verifica, [&] { return carrega(c); })) return;
  const bool confirmado = ui::confirm(pergunta);
  std::vector<std::string> tarefas;
  concluiExclusao(c, confirmado, [&] { tarefas = apaga(c); }, falha, liberar);
  iniciaTarefas(tarefas);
}

bool CadastroPadrao::visualizaRegistro(const std::string& operacao, const std::function<bool(std::int64_t)>& carrega) {
  // The same button reads "Voltar" in this state, so a second click goes back to the list. The
  // false result tells the caller that no record was opened.
  if (estado_ == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return false;
  }
  if (!permite("Botao Visualizar")) return false;
  const std::int64_t c = selecionado();
  return abreRegistro(c, "Visualizando", nullptr, operacao, false, [&] { return registroExiste(c); },
                      [&] { return carrega(c); });
}

// Ends an exclusion either way: emEdicao_ is cleared, the fields are emptied and the list is
// queried again. Returns true only if apaga finished without throwing. After a successful delete
// there is no lock to free, since the row that held it is gone; the other paths free it.
bool CadastroPadrao::concluiExclusao(std::int64_t controle, bool confirmado, const std::function<void()>& apaga,
                                     const char* falha, const std::string& liberar) {
  bool apagado = false;
  if (confirmado) {
    try {
      apaga();
      apagado = true;
      ui::showMessage("Parabens registro excluido com sucesso.", ui::Icon::Information);
    } catch (const acesso::RegistroEmUso& e) {
      // Taken by a document after the first check: the registry's refusal, the row kept.
      ui::showMessage(e.what(), ui::Icon::Exclamation);
      // The user has just been told why the record stays, so a failure to free the lock adds no
      // second message.
      try {
        lib::LiberaBloqueio(conn_, tipoBloqueio(), std::to_string(controle));
      } catch (const std::exception&) {
      }
    } catch (const std::exception&) {
      ui::showMessage(falha, ui::Icon::Error);
      try {
        lib::LiberaBloqueio(conn_, tipoBloqueio(), std::to_string(controle));
      } catch (const std::exception&) {
      }
    }
  } else {
    liberaBloqueio(controle, liberar);
  }
  emEdicao_ = 0;
  limpaEdicao();
  voltaLista(true);
  return apagado;
}

// Reports a failure instead of throwing, so the callers still get back to the list.
void CadastroPadrao::liberaBloqueio(std::int64_t controle, const std::string& operacao) {
  try {
    lib::LiberaBloqueio(conn_, tipoBloqueio(), std::to_string(controle));
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
  }
}

void CadastroPadrao::desisteDaAlteracao(std::int64_t controle, const std::string& liberar) {
  liberaBloqueio(controle, liberar);
  limpaEdicao();
  voltaLista(true);
}

void CadastroPadrao::salvo(bool inserindo, std::int64_t controle, const std::string& liberar) {
  // Back on the list before the box: the box takes the focus from the field last typed in,
  // and that field's check must not run against the record just saved.
  if (inserindo) {
    // An insert drops the search text so that it does not hide the new record from the list. An
    // alteration keeps the filter and has its lock to free instead.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  } else {
    liberaBloqueio(controle, liberar);
  }
  limpaEdicao();
  voltaLista(false);
  ui::showMessage(inserindo ? "Parabens registro inserido com sucesso." : "Parabens registro alterado com sucesso.",
                  ui::Icon::Information);
}

void CadastroPadrao::cancela(std::int64_t controle, const std::string& liberar) {
  // Has to run before voltaLista(), which overwrites the state tested here. An insert holds no
  // lock.
  if (estado_ == "Alterando" || estado_ == "Excluindo") liberaBloqueio(controle, liberar);
  limpaEdicao();
  voltaLista(false);
}

// Returns true when there is nothing to work on, so callers leave at once.
bool CadastroPadrao::gradeVazia(const char* mensagem, bool reconsulta) {
  if (DBGrid1->rowCount() > 0) return false;
  ui::showMessage(mensagem, ui::Icon::Error);
  if (reconsulta) consultar();
  return true;
}

// From the edit page it gives just the record shown. From the list it queries again and reads the
// remaining pages, so the print holds the full current result and not only the rows scrolled to.
std::optional<acesso::Listagem> CadastroPadrao::listagemParaImprimir() {
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return std::nullopt;
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  if (!naEdicao) {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    consultar();
    carregaTodas();
  }
  return listagemDaGrade(naEdicao);
}

void CadastroPadrao::exporta(const std::string& relatorio, bool reconsulta) {
  if (gradeVazia("Selecione o registro que deseja exportar.", reconsulta)) return;
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  // Loads the pages still missing but, unlike printing, does not repeat the query, so the export
  // continues the list already on the screen.
  if (!naEdicao) carregaTodas();
  auto l = listagemDaGrade(naEdicao);
  l.relatorio = relatorio;
  l.titulo = "Exportando dados do Vorlen Sistema para o Excel";
  acesso::ExportaListagem()(l);
}
