/*
 * Builds a registry window with a list page and an edit page, and supplies the steps a subclass
 * chains to insert, alter, delete, view, print and export. The tool-bar clicks call the subclass's
 * virtual methods, which can use the helpers here to check a record, lock it, open the edit page
 * and return to the list. One state string decides which buttons show; voltaLista resets it and
 * consultar reapplies it after each query. A lock taken through abreRegistro has to be given back
 * by the method that ends the operation.
 */
#include "access/CadastroPadrao.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Listagem.h"
#include "access/TelaComum.h"
#include "lib/Bloqueio.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

// Widgets come first, signals last. The combo box gets its items before its signal is connected,
// so filling it does not call Consulta, which is pure virtual and has no override yet while this
// constructor runs. The first query is left to whoever creates the screen.
CadastroPadrao::CadastroPadrao(db::Connection& conn, const QString& titulo, const QStringList& campos,
                               QWidget* parent)
    : QDialog(parent), conn_(conn) {
  setWindowTitle(titulo);
  // Closing the dialog, also through reject, deletes it, so it must be created with new and not
  // used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 560);

  auto* menu = new QMenuBar(this);
  auto* outros = menu->addMenu("Outros");
  EfetuarDesbloqueio = outros->addAction("Efetuar desbloqueio");
  EfetuarDesbloqueio->setObjectName("EfetuarDesbloqueio");

  // Qt makes push buttons in a dialog auto-default, so Enter in the filter would click one of
  // them; with this off it only runs the query.
  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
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
  auto* barra = new QHBoxLayout;
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoVisualizar, BotaoImprimir, BotaoExportar,
                  BotaoSalvar, BotaoCancelar, BotaoSair})
    barra->addWidget(b);
  barra->addStretch();

  PanelStatus = new QLabel(this);
  PanelStatus->setObjectName("PanelStatus");

  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  PaginaGrid = new QWidget;
  PaginaGrid->setObjectName("PaginaGrid");
  PaginaEdits = new QWidget;
  PaginaEdits->setObjectName("PaginaEdits");
  PageControl->addWidget(PaginaGrid);
  PageControl->addWidget(PaginaEdits);

  ComboBoxCampos = new QComboBox(PaginaGrid);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  ComboBoxCampos->addItems(campos);
  EditCriterioRapido = acesso::EditMaiusculo(PaginaGrid, "EditCriterioRapido", 100);
  BotaoConsultar = new QPushButton("Consultar [F9]", PaginaGrid);
  BotaoConsultar->setObjectName("BotaoConsultar");
  BotaoConsultar->setAutoDefault(false);
  LabelRegistros = new QLabel(PaginaGrid);
  LabelRegistros->setObjectName("LabelRegistros");
  DBGrid1 = new QTableWidget(PaginaGrid);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  auto* filtro = new QHBoxLayout;
  auto* rotuloCampo = new QLabel("Campo:", PaginaGrid);
  rotuloCampo->setObjectName("LabelCampo");
  filtro->addWidget(rotuloCampo);
  filtro->addWidget(ComboBoxCampos);
  filtro->addWidget(EditCriterioRapido, 1);
  filtro->addWidget(BotaoConsultar);
  filtro->addWidget(LabelRegistros);
  auto* gridLay = new QVBoxLayout(PaginaGrid);
  gridLay->addLayout(filtro);
  gridLay->addWidget(DBGrid1, 1);

  PanelPrincipal = new QFrame(PaginaEdits);
  PanelPrincipal->setObjectName("PanelPrincipal");
  auto* editLay = new QHBoxLayout(PaginaEdits);
  editLay->addWidget(PanelPrincipal, 1);

  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(menu);
  lay->addLayout(barra);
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
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { consultar(); });
  // Each change of the text runs the query, which is why code that empties the filter blocks this
  // signal and then queries once itself.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this] { consultar(); });
  connect(EditCriterioRapido, &QLineEdit::returnPressed, this, [this] { consultar(); });
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] { consultar(); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    if (estado_ == "Navegando") Visualizar();
  });
  connect(EfetuarDesbloqueio, &QAction::triggered, this, [this] {
    try {
      lib::Desbloqueia(conn_, tabela(), std::to_string(selecionado()));
      ui::showMessage("Desbloqueio efetuado com sucesso.", ui::Icon::Information);
    } catch (const std::exception& e) {
      ui::showError("efetuar desbloqueio", e.what());
    }
  });

  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    switch (e->key()) {
      // Escape clicks the button that fits the state, so the same subclass code runs as with the
      // mouse. The result is true in every case, also after a refused confirmation and in the
      // state "Excluindo", where nothing is clicked.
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
        if (focusWidget() == EditCriterioRapido && DBGrid1->rowCount() > 0) {
          // With 5 rows, Down on row 4 gives 5 and is clamped to 4; Up on row 0 gives -1 and is
          // clamped to 0. With no current row (-1), Down selects row 0.
          int r = DBGrid1->currentRow() + (e->key() == Qt::Key_Down ? 1 : -1);
          DBGrid1->selectRow(std::clamp(r, 0, DBGrid1->rowCount() - 1));
          DBGrid1->setFocus();
          return true;
        }
        return false;
      default:
        return acesso::TeclasPadrao(this, e);
    }
  });
}

// Sets the buttons from the state and the number of grid rows, so it must run again after the rows
// change. A state other than "Navegando" and "Visualizando" counts as editing: "Alterando" leaves
// only Salvar and Cancelar visible. In "Navegando" with an empty grid only Inserir and Sair
// remain.
void CadastroPadrao::setEstado(const std::string& estado) {
  estado_ = estado;
  PanelStatus->setText("STATUS:  " + QString::fromStdString(estado));
  const bool nav = estado == "Navegando", vis = estado == "Visualizando";
  const bool temLinhas = DBGrid1->rowCount() > 0;
  BotaoInserir->setVisible(nav);
  BotaoAlterar->setVisible(nav && temLinhas);
  BotaoExcluir->setVisible(nav && temLinhas);
  BotaoVisualizar->setVisible((nav && temLinhas) || vis);
  BotaoVisualizar->setText(vis ? "&Voltar" : "&Visualizar");
  BotaoImprimir->setVisible((nav && temLinhas) || vis);
  BotaoExportar->setVisible((nav && temLinhas) || vis);
  BotaoSair->setVisible(nav || vis);
  BotaoSalvar->setVisible(!nav && !vis);
  BotaoCancelar->setVisible(!nav && !vis);
}

void CadastroPadrao::consultar() {
  try {
    Consulta();
  } catch (const std::exception& e) {
    ui::showError("consultar", e.what());
  }
  LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
  // Set again even if unchanged, because the buttons depend on the new row count; on the first
  // query the state is still empty and becomes "Navegando".
  setEstado(estado_.empty() ? "Navegando" : estado_);
}

void CadastroPadrao::preencheGrade(const db::Result& r, const std::vector<std::string>& titulos,
                                   const std::vector<std::string>& campos) {
  // Read before the grid is cleared, so the same record can be selected again: if record 7 moved
  // from row 3 to row 1, row 1 is selected; if it is gone, row 0. This needs Controle as the first
  // of `campos`, since selecionado reads column 0.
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
      auto* item = new QTableWidgetItem(QString::fromStdString(r[i][campos[j]].asString()));
      if (inativo) item->setBackground(QColor(0xC8, 0xC8, 0xC8));
      DBGrid1->setItem(i, j, item);
    }
    if (r[i]["Controle"].asInt() == atual) linhaAtual = i;
  }
  // Every column as wide as its texts; the last one takes the rest of the width.
  DBGrid1->resizeColumnsToContents();
  if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(linhaAtual);
}

std::int64_t CadastroPadrao::selecionado() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || !DBGrid1->item(r, 0)) return 0;
  return DBGrid1->item(r, 0)->text().toLongLong();
}

void CadastroPadrao::voltaLista(bool limpaFiltro) {
  // Set directly rather than through setEstado, since consultar refreshes the buttons from it once
  // the rows are known.
  estado_ = "Navegando";
  PageControl->setCurrentWidget(PaginaGrid);
  if (limpaFiltro) {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  consultar();
  EditCriterioRapido->setFocus();
}

// Reads the texts as displayed, so the columns follow the last preencheGrade. With `soAtual` there
// is one line, or none without a current row.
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

// Ancestors of `exceto` are left alone too: disabling a Qt parent disables its children, so the
// excepted control would go dead with it.
void CadastroPadrao::habilitaPainel(bool habilitado, QWidget* exceto) {
  for (auto* w : PanelPrincipal->findChildren<QWidget*>())
    if (w != exceto && !w->isAncestorOf(exceto)) w->setEnabled(habilitado);
}

// The text "ANA" gives "%ANA%"; an empty filter gives "%%", which as a SQL LIKE pattern matches
// any non-null text.
std::string CadastroPadrao::padrao() const { return "%" + EditCriterioRapido->text().toStdString() + "%"; }

namespace {
void aviso(const char* texto) { ui::showMessage(texto, ui::Icon::Exclamation); }
}  // namespace

// Precondition: a current row with a filled column 1. True means the record is reserved and the
// caller must stop.
bool CadastroPadrao::exclusivoVorlen() {
  if (DBGrid1->item(DBGrid1->currentRow(), 1)->text() != "VORLEN") return false;
  aviso("Este registro é exclusivo da Vorlen.");
  consultar();
  return true;
}

// An empty result from LeBloqueio is treated as a missing record, and a value other than "A" and
// "E" as free. The answer is a snapshot: another user can take the lock right after it, which
// abreRegistro covers by testing TomaBloqueio.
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

bool CadastroPadrao::registroExiste(std::int64_t controle) {
  if (lib::LeBloqueio(conn_, tipoBloqueio(), std::to_string(controle))) return true;
  aviso("Este registro não foi encontrado no banco de dados.");
  consultar();
  return false;
}

// `verifica` runs before setEstado, so its refusal leaves the state as it is. From then on every
// failure goes through voltaLista, or the buttons would stay in edit mode over the list page. The
// lock comes last, so a record that fails to load leaves no lock behind.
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
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    voltaLista(false);
    return false;
  }
  PanelPrincipal->setEnabled(editavel);
  PageControl->setCurrentWidget(PaginaEdits);
  return true;
}

// After a successful delete no lock is released here. After a failed one it is, and an error in
// that release is swallowed so that the user sees only `falha`. Each of these paths ends on the
// list.
void CadastroPadrao::concluiExclusao(std::int64_t controle, bool confirmado, const std::function<void()>& apaga,
                                     const char* falha, const std::string& liberar) {
  if (confirmado) {
    try {
      apaga();
      ui::showMessage("Parabens registro excluido com sucesso.", ui::Icon::Information);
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
  limpaEdicao();
  voltaLista(true);
}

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

// `controle` and `liberar` matter only for an alteration, as an insert releases no lock. Emptying
// the filter keeps its old text from hiding the new record; the signal is blocked because
// voltaLista runs the query anyway.
void CadastroPadrao::salvo(bool inserindo, std::int64_t controle, const std::string& liberar) {
  if (inserindo) {
    ui::showMessage("Parabens registro inserido com sucesso.", ui::Icon::Information);
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  } else {
    liberaBloqueio(controle, liberar);
    ui::showMessage("Parabens registro alterado com sucesso.", ui::Icon::Information);
  }
  limpaEdicao();
  voltaLista(false);
}

// The state is tested before voltaLista overwrites it; in other states, such as "Inserindo", no
// lock is released.
void CadastroPadrao::cancela(std::int64_t controle, const std::string& liberar) {
  if (estado_ == "Alterando" || estado_ == "Excluindo") liberaBloqueio(controle, liberar);
  limpaEdicao();
  voltaLista(false);
}

bool CadastroPadrao::gradeVazia(const char* mensagem, bool reconsulta) {
  if (DBGrid1->rowCount() > 0) return false;
  ui::showMessage(mensagem, ui::Icon::Error);
  if (reconsulta) consultar();
  return true;
}

std::optional<acesso::Listagem> CadastroPadrao::listagemParaImprimir() {
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return std::nullopt;
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  if (!naEdicao) {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    consultar();
  }
  return listagemDaGrade(naEdicao);
}

// Unlike printing from the list page, this does not query again first: it exports the rows the
// grid already holds.
void CadastroPadrao::exporta(const std::string& relatorio, bool reconsulta) {
  if (gradeVazia("Selecione o registro que deseja exportar.", reconsulta)) return;
  auto l = listagemDaGrade(PageControl->currentWidget() == PaginaEdits);
  l.relatorio = relatorio;
  l.titulo = "Exportando dados do Vorlen Sistema para o Excel";
  acesso::ExportaListagem()(l);
}
