/*
 * Loads a telephony call log into memory, filters it on the grid and hands the filtered numbers to
 * the SMS campaign or opens the matching customer's record. Importa fills lista_ and the column
 * headings but no rows. BotaoConsultarClick then builds filtradas_, the positions in lista_ that
 * pass the filter, and draws the grid from it. The campaign and the record view both work from
 * those positions, so the filter has to run again after a new import before either is used;
 * showEvent does this when the dialog opens.
 */
#include "registry/customers/contratos/FInteressado.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <fstream>
#include <memory>
#include <sstream>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/BuscaFilial.h"
#include "registry/customers/FCli.h"
#include "registry/customers/MalaDireta.h"
#include "screens/CadastroPadrao.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
}  // namespace

TF_Interessado::TF_Interessado(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Interessado");
  setWindowTitle("Cadastro de Interessados");
  mostraFicha = [](QDialog& d) { d.exec(); };
  // The lookup runs once per call with one number and reads the company's CNPJ again each time.
  // Errors it reports go to a message box instead of stopping the import.
  consultaFilial = [this](const std::string& numero) {
    return clientes::VerificaSeClienteJaCadastradoFilial(conn_, conn_.params(), CnpjEmpresa(conn_), numero,
                                                         [](const std::string& e) { erro(e); });
  };
  PageControl = new QStackedWidget(this);
  PaginaGrid = new QWidget(PageControl);
  PageControl->addWidget(PaginaGrid);
  ComboBoxCampos = new QComboBox(PaginaGrid);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "Address"});
  EditCriterioRapido = new QLineEdit(PaginaGrid);
  EditCriterioRapido->setObjectName("EditCriterioRapido");
  ComboBoxMostrar = new QComboBox(PaginaGrid);
  ComboBoxMostrar->setObjectName("ComboBoxMostrar");
  for (const char* m : contratos::kMostrar) ComboBoxMostrar->addItem(QString::fromUtf8(m));
  LabelRegistros = new QLabel(PaginaGrid);
  LabelRegistros->setObjectName("LabelRegistros");
  BotaoConsultar = new QPushButton("Consultar [F9]", PaginaGrid);
  BotaoConsultar->setObjectName("BotaoConsultar");
  DBGrid1 = new QTableWidget(PaginaGrid);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* barra = new QHBoxLayout;
  barra->addWidget(new QLabel("Campo:", PaginaGrid));
  barra->addWidget(ComboBoxCampos);
  barra->addWidget(EditCriterioRapido, 1);
  barra->addWidget(new QLabel("Mostrar:", PaginaGrid));
  barra->addWidget(ComboBoxMostrar);
  barra->addWidget(LabelRegistros);
  barra->addWidget(BotaoConsultar);
  auto* vg = new QVBoxLayout(PaginaGrid);
  vg->addLayout(barra);
  vg->addWidget(DBGrid1, 1);
  BotaoMalaSMS = new QPushButton("Mala Direta SMS", this);
  BotaoMalaSMS->setObjectName("BotaoMalaSMS");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BotaoMalaSMS);
  botoes->addWidget(BotaoSair);
  botoes->addStretch(1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(botoes);
  v->addWidget(PageControl, 1);

  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  // textChanged also fires on changes made by code, so clear() on a non-empty box already filters
  // once by itself.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this] { BotaoConsultarClick(); });
  connect(ComboBoxCampos, &QComboBox::activated, this, [this] {
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    // Needed although clear() may have filtered: when the box was already empty, clear() emits no
    // signal and the grid would stay as it was.
    BotaoConsultarClick();
  });
  // activated is emitted only for a choice by the user, so resetting ComboBoxCampos to index 0
  // below does not run that combo's own handler.
  connect(ComboBoxMostrar, &QComboBox::activated, this, [this] {
    ComboBoxCampos->setCurrentIndex(0);
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    BotaoConsultarClick();
  });
  connect(BotaoMalaSMS, &QPushButton::clicked, this, [this] { BotaoMalaSMSClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BotaoVisualizarClick(); });
}

// Binary mode keeps the bytes as they are in the file, and the whole log is read into one string
// before parsing. If parsing throws, the assignment to lista_ never happens, so the previous list
// stays, and so do the grid's headings.
bool TF_Interessado::Importa(const QString& arquivo) {
  std::ifstream f(arquivo.toStdString(), std::ios::binary);
  if (!f) {
    erro("Não foi possivel abrir o arquivo " + arquivo.toStdString() + ".");
    return false;
  }
  std::ostringstream s;
  s << f.rdbuf();
  auto espera = ui::openWait("Abrindo arquivo de dados aguarde...");
  try {
    // The callback moves the wait screen's progress on each call but changes its text only when a
    // number is given. A 10-character number such as 1133334444 gets the landline mask; other
    // lengths, such as 11912345678, get the mobile mask.
    lista_ = contratos::LeInteressados(s.str(), consultaFilial, [&](int lida, int total, const std::string& n) {
      espera->setProgress(lida, total);
      if (!n.empty())
        espera->setMessage("Consultando numero " + (n.size() == 10 ? lib::MascaraTelefone(n) : lib::MascaraCelular(n)) +
                           " aguarde...");
    });
  } catch (const std::exception& e) {
    // The wait screen is released before the error is shown, so the two are not on screen
    // together. On success it goes when the function returns.
    espera.reset();
    erro(e.what());
    return false;
  }
  DBGrid1->setColumnCount(static_cast<int>(lista_.colunas.size()));
  QStringList t;
  for (const auto& c : lista_.colunas) t << str(c);
  DBGrid1->setHorizontalHeaderLabels(t);
  return true;
}

// Runs on each show, not just the first, so the dialog comes back on the grid page, in the
// browsing state and with the filter applied to the current lista_.
void TF_Interessado::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PageControl->setCurrentWidget(PaginaGrid);
  estado_ = "Navegando";
  EditCriterioRapido->setFocus();
  BotaoConsultarClick();
}

void TF_Interessado::keyPressEvent(QKeyEvent* e) {
  // The three keys handled here return before QDialog::keyPressEvent, so the dialog's default
  // handling does not see them.
  if (e->key() == Qt::Key_F9) return BotaoConsultarClick();
  if (e->key() == Qt::Key_F4) return ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_Interessado::BotaoConsultarClick() {
  // filtradas_ holds positions in lista_.linhas, not copies, and grid row i stands for
  // filtradas_[i]. With positions 2, 5 and 9, grid row 1 shows list row 5. Sorting the table
  // widget itself would break this pairing.
  filtradas_ = contratos::FiltraInteressados(lista_, EditCriterioRapido->text().toStdString(),
                                             ComboBoxMostrar->currentIndex());
  DBGrid1->setRowCount(static_cast<int>(filtradas_.size()));
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    const auto& r = lista_.linhas[filtradas_[static_cast<std::size_t>(i)]];
    // The thirteenth cell picks the colour of the whole row: "S" gives blue, "D" the button
    // colour, other values the default. Rows therefore need at least 13 cells.
    const std::string& c = r[12];
    for (int j = 0; j < DBGrid1->columnCount() && j < static_cast<int>(r.size()); ++j) {
      auto* it = new QTableWidgetItem(str(r[static_cast<std::size_t>(j)]));
      if (c == "S") it->setBackground(QColor(0, 191, 255));
      if (c == "D") it->setBackground(palette().color(QPalette::Button));
      // The table takes ownership of the item and deletes the one it replaces, so filtering again
      // does not pile up items.
      DBGrid1->setItem(i, j, it);
    }
  }
  // Selecting the first row gives BotaoVisualizarClick a current row right after a refresh. It
  // also means that a refresh loses the row the user was on.
  if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
  LabelRegistros->setText(QString::number(filtradas_.size()) + " Registros encontrados.");
}

// The checks run from cheapest to most specific: permission, a non-empty list, a configured
// default customer, then at least one valid mobile. The user is asked to confirm only if some rows
// have no valid mobile; otherwise the campaign opens at once.
void TF_Interessado::BotaoMalaSMSClick() {
  if (!VerificaPermissao(conn_, "Botao Mala Direta SMS", "TF_Interessado")) return;
  if (filtradas_.empty()) {
    erro("Selecione o registro que deseja gerar mala direta.");
    return BotaoConsultarClick();
  }
  std::string padrao;
  try {
    padrao = lib::RetornaConfiguracao(conn_, "MalaDiretaInteressadoDefiniAutoClientePadrao");
  } catch (const std::exception& e) {
    return erro(e.what());
  }
  // The setting must be a plain number because std::stoll converts it further down, and that call
  // throws on text that does not start with a number.
  if (padrao.empty() || !lib::ContemSomenteNumeros(padrao))
    return aviso("Ação: Tentativa de gerar e-mails para mala direta.\r\rErro: na central de configuração não existe um "
                 "codigo do cliente definido como interessado padrão.\r\rSolução: Acesse a central de configuração e "
                 "defina um codigo do cliente como interessado padrão.");
  if (PageControl->currentWidget() != PaginaGrid) return;
  const auto d = contratos::DestinatariosInteressados(lista_, filtradas_);
  if (d.validos == 0)
    return aviso("Ação: Tentativa de gerar e-mails para mala direta.\r\rErro: todos os interessados listados neste "
                 "momento não possuem nenhum Celular valido.\r\rSolução: Carregue outra lista com pelo menos um Celular.");
  if (d.semCelular > 0 &&
      ui::service().ask({ui::kCaption,
                         "Atenção o Vorlen detectou que existem interessados sem nenhum Celular valido.\r\rTotal de "
                         "interessados na lista: " + std::to_string(filtradas_.size()) +
                             "\r\rTotal de interessados sem nenhum Celular valido: " + std::to_string(d.semCelular) +
                             "\r\rDeseja gerar a mala direta para os " + std::to_string(d.validos) +
                             " numero(s) de celular unicos e valido de interessados?",
                         ui::Icon::Exclamation, ui::Buttons::YesNo}) != ui::Answer::Yes)
    return;
  // One campaign carries the collected numbers in controle, while interessado holds the configured
  // customer code that stands for them. destinatarios is the label of the current "Mostrar"
  // choice.
  clientes::EnvioMala envio;
  envio.formulario = "TF_MalaSMS";
  envio.origem = clientes::OrigemMala::Interessado;
  envio.controle = d.numeros;
  envio.interessado = std::stoll(padrao);
  envio.destinatarios = ComboBoxMostrar->currentText().toStdString();
  clientes::AbreMalaDireta()(envio);
}

// The detail page: the customer screen's record view, read-only, of the customer whose
// phone or mobile is the row's number.
void TF_Interessado::BotaoVisualizarClick() {
  // estado_ stays "Visualizando" while the record is open, so a second double click cannot open
  // another one over it.
  if (estado_ == "Visualizando") return;
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(filtradas_.size())) return;
  // Two steps lead from the grid to the number: the grid row gives a position through filtradas_,
  // and colunaAddress gives the cell in that list row.
  const std::string numero = lista_.linhas[filtradas_[static_cast<std::size_t>(r)]][static_cast<std::size_t>(lista_.colunaAddress)];
  db::Result c;
  try {
    // The test against '' stops a row without a number from matching customers whose phone fields
    // are blank. The comparison is exact, so punctuation counts. When customers 15 and 42 share a
    // number, the lowest key, 15, is opened.
    c = conn_.query(
        "SELECT Controle FROM tcli WHERE :pN <> '' AND (Telefone = :pN OR Telefone2 = :pN OR Celular = :pN OR "
        "Celular2 = :pN) ORDER BY Controle LIMIT 1",
        {{"pN", numero}});
  } catch (const std::exception& e) {
    return erro(e.what());
  }
  if (c.empty()) {
    aviso("Este registro não foi encontrado no banco de dados.");
    BotaoConsultarClick();
    return EditCriterioRapido->setFocus();
  }
  // The customer screen frees itself when it closes: freed here only if it is still there.
  QWidget* w = ui::createScreen("TF_Cli", this);
  // The cast gives null both when no screen was created and when it is another type; delete on a
  // null pointer does nothing, so one branch covers both cases.
  QPointer<TF_Cli> ficha = dynamic_cast<TF_Cli*>(w);
  if (!ficha) {
    delete w;
    return aviso("Este cadastro não está disponível nesta versão.");
  }
  ficha->MostraFicha(c[0]["Controle"].asInt());
  estado_ = "Visualizando";
  // This call must block until the record is closed, because the next line frees the screen if it
  // still exists.
  mostraFicha(*ficha);
  delete ficha.data();
  estado_ = "Navegando";
  PageControl->setCurrentWidget(PaginaGrid);
  BotaoConsultarClick();
}
