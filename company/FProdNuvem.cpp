/*
 * Searches the product table of a cloud database, shows one product in full or its photo, and
 * copies the selected one into the local registry. Permissions and settings come from the local
 * connection conn_; the cloud connection nuvem_ is opened by conecta at the first need and then
 * reused. The grid's hidden first column carries the ID that viewing, copying and the photo take
 * through idAtual. estado_ switches between "Navegando" (the grid) and "Visualizando" (the page)
 * and decides what Esc, a double click and the view button do. PodeAbrirProdNuvem stands apart and
 * answers whether the user may open the dialog.
 */
#include "company/FProdNuvem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "jobs/BaixaProdutoNuvem.h"
#include "lib/ConsultaCampo.h"
#include "lib/TarefaReplicacao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/plain_number.h"
#include "platform/ui/messages.h"
#include "registry/products/FProdCorDadBasico.h"

using rtl::Decimal;

namespace {

void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }

std::string ramoLocal(db::Connection& c) {
  auto r = c.query("SELECT Codigo FROM tramonegocio WHERE Controle = 1");
  // No row gives an empty text, which is different from the code "00" that PodeAbrirProdNuvem
  // refuses.
  return r.empty() ? std::string() : r[0]["Codigo"].asString();
}

QString dinheiro(const db::Field& f) {
  // NULL stays blank, so a missing price is not shown as zero. A text that is no number counts as
  // 0; 1234.5 shows with a thousands separator and two decimals.
  return f.isNull() ? QString()
                    : QString::fromStdString(rtl::FormatFloat("#,###,###,##0.00",
                                                              rtl::parsePlainDouble(f.asString()).value_or(0.0)));
}

}  // namespace

bool PodeAbrirProdNuvem(db::Connection& conn) {
  try {
    // The checks run in order and the first refusal ends them with its own message: the business
    // line, then the setting, then the user's permission. A database error in the first two also
    // counts as a refusal.
    if (ramoLocal(conn) == "00") {
      aviso("Seu ramo de negocio não permite acesso ao cadastro de produtos da nuvem.");
      return false;
    }
    if (lib::RetornaConfiguracao(conn, "PermitiCadastraConsultaProdutoBaseNuvem") != "SIM") {
      aviso("Acesso ao cadastro de produtos da nuvem não autorizado na central de configuração.");
      return false;
    }
  } catch (const std::exception& e) {
    ui::showError("abrir o cadastro de produtos da nuvem", e.what());
    return false;
  }
  return VerificaPermissao(conn, "Botao Visualizar", "TF_ProdNuvem");
}

TF_ProdNuvem::TF_ProdNuvem(db::Connection& conn, db::ConnectParams nuvem, std::string codigoInstalacao,
                           QWidget* parent)
    : QDialog(parent), conn_(conn), parametrosNuvem_(std::move(nuvem)), codigoInstalacao_(std::move(codigoInstalacao)) {
  setObjectName("F_ProdNuvem");
  setWindowTitle("Cadastro de Produtos da Nuvem");
  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    return b;
  };
  BotaoInserir = botao("BotaoInserir", "&Inserir o item selecionado no meu cadastro de produtos");
  BotaoVisualizar = botao("BotaoVisualizar", "&Visualizar");
  BotaoSair = botao("BotaoSair", "&Sair");
  BotaoConsultar = botao("BotaoConsultar", "Consultar");
  PanelStatus = new QLabel(this);
  PanelStatus->setObjectName("Panel4");
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "Produto", "Controle", "Codigo de Barras", "Codigo do Fabricante"});
  EditCriterioRapido = new QLineEdit(this);
  EditCriterioRapido->setObjectName("EditCriterioRapido");
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  // 50000 is the end until showEvent replaces it with the real count. The value is the LIMIT of
  // each search.
  TrackBar1->setRange(1, 50000);
  TrackBar1->setValue(300);
  LabelRegistrosMostrar = new QLabel(this);
  LabelRegistrosMostrar->setObjectName("LabelRegistrosMostrar");
  LabelRegistros = new QLabel(this);
  LabelRegistros->setObjectName("LabelRegistros");
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, because idAtual answers for the current row alone.
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  auto* rolagem = new QScrollArea(this);
  rolagem->setObjectName("PaginaEdits");
  rolagem->setWidgetResizable(true);
  PaginaEdits = rolagem;
  // Created without a parent because setWidget hands it to the scroll area, which then owns it. It
  // is filled before that call, as Qt asks for the widget of a scroll area.
  PanelPrincipal = new QWidget;
  PanelPrincipal->setObjectName("PanelPrincipal");
  montaPagina(PanelPrincipal);
  rolagem->setWidget(PanelPrincipal);
  PageControl = new QStackedWidget(this);
  PageControl->addWidget(DBGrid1);
  PageControl->addWidget(PaginaEdits);

  auto* barra = new QHBoxLayout;
  for (auto* b : {BotaoInserir, BotaoVisualizar, BotaoSair}) barra->addWidget(b);
  barra->addStretch(1);
  auto* filtro = new QHBoxLayout;
  filtro->addWidget(ComboBoxCampos);
  filtro->addWidget(EditCriterioRapido, 1);
  filtro->addWidget(BotaoConsultar);
  filtro->addWidget(LabelRegistros);
  auto* limite = new QHBoxLayout;
  limite->addWidget(TrackBar1, 1);
  limite->addWidget(LabelRegistrosMostrar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(barra);
  l->addLayout(filtro);
  l->addLayout(limite);
  l->addWidget(PageControl, 1);
  l->addWidget(PanelStatus);

  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  connect(BotaoInserir, &QPushButton::clicked, this, [this] { BotaoInserirClick(); });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { BotaoVisualizarClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { rotuloLimite(); });
  // textEdited comes from the user's typing and not from setText or clear, so changing the text in
  // code starts no search here.
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QSignalBlocker b(EditCriterioRapido);
    // setText moves the cursor to the end, so the position is put back; otherwise a correction in
    // the middle of the text would jump away after each key.
    const int pos = EditCriterioRapido->cursorPosition();
    EditCriterioRapido->setText(t.toUpper());
    EditCriterioRapido->setCursorPosition(pos);
    // Searching while typing starts at the third character: "AB" waits, "ABC" queries the cloud.
    // Enter, F9 and the button search with shorter texts.
    if (t.size() > 2) BotaoConsultarClick();
  });
  connect(EditCriterioRapido, &QLineEdit::returnPressed, this, [this] { BotaoConsultarClick(); });
  // Connected after addItems, so filling the box starts no search. A change of field drops the old
  // criterion and lists everything the filters allow.
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] {
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    BotaoConsultarClick();
  });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    if (estado_ == "Navegando" && DBGrid1->rowCount() > 0) BotaoVisualizarClick();
  });
  try {
    // The business line is read once and filters each search. Failing to read it does not keep the
    // dialog from opening.
    ramo_ = ramoLocal(conn_);
  } catch (const std::exception&) {
  }
  leRegimeTributario(conn_);
  // Starts the page blank; it needs the fields that montaPagina created.
  mostraCatalogo(std::nullopt);
  acesso::CoresFoco(this);
  rotuloLimite();
  trataBotoes();
}

void TF_ProdNuvem::rotuloLimite() {
  LabelRegistrosMostrar->setText(QString("Mostrar %1 de %2 disponiveis na nuvem.")
                                     .arg(TrackBar1->value())
                                     .arg(TrackBar1->maximum()));
}

void TF_ProdNuvem::trataBotoes() {
  PanelStatus->setText("STATUS:  " + QString::fromStdString(estado_));
  // In the view only the status text changes; the buttons are set again once estado_ is back to
  // "Navegando".
  if (estado_ != "Navegando") return;
  // Copying and viewing need a product, so their buttons are hidden while no row is current.
  const bool linha = DBGrid1->currentRow() >= 0 && DBGrid1->rowCount() > 0;
  BotaoInserir->setVisible(linha);
  BotaoVisualizar->setVisible(linha);
  // Restores the caption that the view had changed to "&Voltar".
  BotaoVisualizar->setText("&Visualizar");
  BotaoSair->setVisible(true);
}

bool TF_ProdNuvem::conecta() {
  // The method answers true or throws: a failed connection comes out as the exception of connect,
  // so callers need a try and not a test of the result.
  if (nuvem_.connected()) return true;
  auto p = parametrosNuvem_;
  // The connection timeout also limits reads and writes, with 10 seconds when it is zero: 30 gives
  // 30 for both, 0 gives 10. The change is made on a copy, so the stored parameters stay as
  // received.
  p.readTimeoutSeconds = p.writeTimeoutSeconds = p.connectTimeoutSeconds ? p.connectTimeoutSeconds : 10;
  nuvem_.connect(p);
  return true;
}

void TF_ProdNuvem::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog gets this event again each time it is shown; the count and the first search are done
  // once.
  if (mostrado_) return;
  mostrado_ = true;
  {
    auto espera = ui::openWait("Consultando quantidade de itens disponiveis na nuvem aguarde...");
    try {
      conecta();
      auto r = nuvem_.query("SELECT COUNT(*) AS Qtd FROM tproduto");
      // A count of 0 is ignored because it would fall below the slider's minimum of 1. A maximum
      // below the current value pulls the value down: with 120 products, 300 becomes 120.
      if (!r.empty() && r[0]["Qtd"].asInt() > 0) TrackBar1->setMaximum(static_cast<int>(r[0]["Qtd"].asInt()));
    } catch (const std::exception&) {
      // The count is only the slider's end: without it the maximum stays.
    }
  }
  // Needed here because a new maximum that leaves the value alone emits no valueChanged, and the
  // label shows both.
  rotuloLimite();
  EditCriterioRapido->setFocus();
  EditCriterioRapido->end(false);
  BotaoConsultarClick();
}

void TF_ProdNuvem::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // In the view Esc goes back to the grid; QDialog's own handling would close the whole
      // dialog.
      if (estado_ == "Visualizando") BotaoVisualizarClick();
      else reject();
      return;
    case Qt::Key_F9:
      BotaoConsultarClick();
      return;
    case Qt::Key_F10:
      MostraFoto();
      return;
    // The key ends here with a message and does not reach QDialog.
    case Qt::Key_F4:
      ui::showMessage("Tecla bloqueada.", ui::Icon::Error, "Informação do Sistema");
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TF_ProdNuvem::BotaoConsultarClick() {
  // The grid is emptied before the query, so a failed search shows no rows from the one before.
  DBGrid1->clearContents();
  DBGrid1->setRowCount(0);
  // The positions follow ComboBoxCampos. Entry 0 just keeps them aligned, as the search in all
  // fields uses entries 1 to 4.
  const std::string campos[] = {"tproduto.Produto", "tproduto.Produto", "tproduto.Controle", "tproduto.CodigoBarras",
                                "tproduto.CodigoFornecedor"};
  // A box with no selection answers -1 and is treated as the search in all fields.
  const int item = std::max(0, ComboBoxCampos->currentIndex());
  // A blank stands for any text between the words; everything else matches itself.
  std::string padrao = lib::EscapaLike(EditCriterioRapido->text().toStdString());
  // The order matters: the text is escaped first and the blanks are replaced afterwards, or these
  // wildcards would be escaped too. "OLEO 5W" ends up as "%OLEO%5W%".
  for (auto& ch : padrao)
    if (ch == ' ') ch = '%';
  padrao = "%" + padrao + "%";
  // When this installation's code is a valid CNPJ, the products that carry it as their company are
  // left out of the results.
  const bool filtraEmpresa = lib::VerificaCNPJNumerico(codigoInstalacao_);
  const std::string filtros =
      std::string(filtraEmpresa ? " AND tproduto.Empresa <> :pEmpresa" : "") + " AND tproduto.RamoNegocio = :pRamo";
  std::string cond;
  if (item == 0) {
    // The filters are repeated inside each parenthesised alternative, so they hold whichever of
    // the four columns matches. Appended once after the last OR they would bind to that column
    // alone.
    for (int i = 1; i < 5; ++i) cond += std::string(cond.empty() ? "" : " OR ") + "(" + campos[i] + " LIKE :pP" + filtros + ")";
  } else {
    cond = campos[item] + " LIKE :pP" + filtros;
  }
  db::Params p{{"pP", padrao}, {"pRamo", ramo_}};
  // Bound only when the condition contains :pEmpresa, so the parameters match the SQL text.
  if (filtraEmpresa) p.set("pEmpresa", codigoInstalacao_);
  try {
    conecta();
    // Grouping gives one line per product name. Two rows of the same name with IDs 7 and 12 appear
    // once with ID 7, and that is the row that viewing, copying and the photo then use. Sorting by
    // a column outside the GROUP BY needs MIN as well.
    auto r = nuvem_.query(
        "SELECT tproduto.Produto, MIN(tproduto.ID) AS ID, MIN(tproduto.Controle) AS Controle, "
        "MIN(tproduto.CodigoBarras) AS CodigoBarras, MIN(tproduto.CodigoFornecedor) AS CodigoFornecedor, "
        "MIN(tproduto.Custo) AS Custo, MIN(tproduto.Lucro) AS Lucro, MIN(tproduto.Venda) AS Venda, "
        "MIN(tproduto.Durabilidade) AS Durabilidade, MIN(tproduto.Validade) AS Validade FROM tproduto WHERE " + cond +
            " GROUP BY tproduto.Produto ORDER BY " + (item == 0 ? std::string("tproduto.Produto") : "MIN(" + campos[item] + ")") +
            " LIMIT " + std::to_string(TrackBar1->value()),
        p);
    const char* titulos[] = {"ID", "Controle", "Codigo de Barras", "Cod.Fabricante", "Produto", "Durabilidade Km",
                             "Validade", "Custo R$", "Lucro (%)", "Venda R$"};
    DBGrid1->setColumnCount(10);
    QStringList cab;
    for (auto* t : titulos) cab << t;
    DBGrid1->setHorizontalHeaderLabels(cab);
    // The ID is hidden but must stay in column 0, where idAtual reads it.
    DBGrid1->setColumnHidden(0, true);
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
      const auto& row = r[i];
      // The values follow the order of `titulos`, so a column moves in both lists or in neither.
      const QString v[] = {QString::fromStdString(row["ID"].asString()),
                           QString::fromStdString(row["Controle"].asString()),
                           QString::fromStdString(row["CodigoBarras"].asString()),
                           QString::fromStdString(row["CodigoFornecedor"].asString()),
                           QString::fromStdString(row["Produto"].asString()),
                           QString::fromStdString(row["Durabilidade"].asString()),
                           QString::fromStdString(row["Validade"].asString()),
                           dinheiro(row["Custo"]),
                           dinheiro(row["Lucro"]),
                           dinheiro(row["Venda"])};
      // Either value being present is enough for the green background; 0 counts as present, NULL
      // does not.
      const bool marcado = !row["Durabilidade"].isNull() || !row["Validade"].isNull();
      for (int j = 0; j < 10; ++j) {
        auto* it = new QTableWidgetItem(v[j]);
        if (marcado) it->setBackground(QColor(153, 255, 204));
        DBGrid1->setItem(i, j, it);
      }
    }
    // Makes the first product current, so trataBotoes below shows the buttons and idAtual has an
    // ID to answer.
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
  }
  // Also runs after an error, so the count and the buttons match the emptied or partly filled
  // grid.
  LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
  trataBotoes();
}

std::int64_t TF_ProdNuvem::idAtual() const {
  const int r = DBGrid1->currentRow();
  // Answers 0 when no row is current or the cell has no item, so callers must be ready for a query
  // that finds nothing.
  return r < 0 || !DBGrid1->item(r, 0) ? 0 : DBGrid1->item(r, 0)->text().toLongLong();
}

void TF_ProdNuvem::BotaoVisualizarClick() {
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_ProdNuvem")) return;
  // In the view this button means "back": the page is cleared, the grid returns and the search is
  // run again with the same criterion.
  if (estado_ == "Visualizando") {
    estado_ = "Navegando";
    mostraCatalogo(std::nullopt);
    PageControl->setCurrentWidget(DBGrid1);
    BotaoConsultarClick();
    EditCriterioRapido->setFocus();
    return;
  }
  try {
    conecta();
    // The cloud's product table has its own columns; what it lacks stays empty on the page.
    const auto r = nuvem_.query("SELECT * FROM tproduto WHERE ID = :pID", {{"pID", idAtual()}});
    if (r.empty()) return;
    // The page is filled before the state changes, so an error up to here leaves the user in the
    // grid.
    mostraCatalogo(produtos::ProdutoDaLinha(r[0]));
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  estado_ = "Visualizando";
  // Set by hand because trataBotoes touches the buttons only in "Navegando".
  BotaoVisualizar->setText("&Voltar");
  PanelStatus->setText("STATUS:  Visualizando");
  PageControl->setCurrentWidget(PaginaEdits);
}

void TF_ProdNuvem::mostraCatalogo(const std::optional<produtos::Produto>& p) {
  // Keeps the setChecked calls below from running the checkbox's handler while the page is being
  // filled.
  const QSignalBlocker b(CheckBoxAtivo);
  // Undoes the disabling that an inactive product shown earlier may have left. Without a product,
  // the page ends blank and enabled.
  for (auto* w : PanelPrincipal->findChildren<QWidget*>()) w->setEnabled(true);
  limpaCampos();
  CheckBoxAtivo->setChecked(true);
  if (p) {
    mostraProduto(*p);
    // Must follow mostraProduto, so that the stored text is what remains in the field.
    EditCSTpiscofins->setText(QString::fromStdString(p->cstPisCofins));  // as stored, also when empty
    CheckBoxAtivo->setChecked(p->ativo);
    // An inactive row shows its fields disabled, as the registry does.
    if (!p->ativo)
      for (auto* w : PanelPrincipal->findChildren<QWidget*>())
        if (w != CheckBoxAtivo) w->setEnabled(false);
  }
  // Skipped for an inactive product, so its fields stay as the loop above left them.
  if (!p || p->ativo) ICMSouISSouST(false);
}

void TF_ProdNuvem::BotaoInserirClick() {
  // BaixaProdutoNuvem does the copying; the dialog supplies the steps it calls back, starting
  // replication tasks and asking for corrections.
  jobs::BaixaNuvem passos;
  passos.iniciaTarefas = [](const std::vector<std::string>& tarefas) {
    for (const auto& t : tarefas) lib::IniciaTarefaReplicacao(t);
  };
  // The basic-data correction before the copy (when the settings ask for it).
  passos.corrige = [this](jobs::DadosBasicos& d) {
    TF_ProdCorDadBasico::DadosBasicos a;
    a.Produto = d.Produto;
    // The job carries amounts as text and the correction dialog as Decimal. A text that is no
    // number enters the dialog as zero.
    a.Custo = Decimal::parsePlain(d.Custo).value_or(Decimal());
    a.Lucro = Decimal::parsePlain(d.Lucro).value_or(Decimal());
    a.Venda = Decimal::parsePlain(d.Venda).value_or(Decimal());
    a.Durabilidade = static_cast<int>(d.Durabilidade);
    a.Validade = static_cast<int>(d.Validade);
    const auto corrigidos = TF_ProdCorDadBasico::Pergunta(conn_, a, false, this, [](QDialog& w) { w.exec(); });
    // Without an answer from the dialog this returns false and leaves `d` untouched; the values
    // are copied back only after a confirmation.
    if (!corrigidos) return false;
    const auto& novos = *corrigidos;
    d.Produto = novos.Produto;
    d.Custo = novos.Custo.sql();
    d.Lucro = novos.Lucro.sql();
    d.Venda = novos.Venda.sql();
    d.Durabilidade = novos.Durabilidade;
    d.Validade = novos.Validade;
    return true;
  };
  try {
    // The job receives nuvem_ itself, so the connection has to be open before the call.
    conecta();
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  const auto feito = jobs::BaixaProdutoNuvem(conn_, nuvem_, idAtual(), passos);
  // With nothing copied, the focus returns to the criterion with the cursor at the end, ready for
  // another search.
  if (!feito) {
    EditCriterioRapido->setFocus();
    EditCriterioRapido->end(false);
  }
  // A copy started from the view leaves the page in place; only the grid is refreshed.
  if (estado_ == "Navegando") BotaoConsultarClick();
}

void TF_ProdNuvem::MostraFoto() {
  try {
    conecta();
    // The photo is fetched on request for one product, which keeps the image data out of the
    // searches.
    auto r = nuvem_.query("SELECT Foto FROM tproduto WHERE ID = :pID", {{"pID", idAtual()}});
    if (r.empty()) {
      aviso("O Registro que você selecionou não existe no Banco de Dados.");
      return;
    }
    // NULL and an empty value both count as no photo.
    if (r[0]["Foto"].isNull() || r[0]["Foto"].asString().empty()) {
      aviso("Não existe imagen cadastrada para este produto.");
      return;
    }
    const std::string bytes = r[0]["Foto"].asString();
    QPixmap foto;
    // The length is passed explicitly because image data can contain zero bytes. loadFromData
    // finds the format from the data and answers false when it cannot read it.
    if (!foto.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()))) {
      ui::showMessage(ui::errorText("carregar imagem", "a imagem não pôde ser lida"), ui::Icon::Exclamation);
      return;
    }
    // The dialog lives on the stack and exec blocks until it closes; the label and the layout are
    // its children and go with it.
    QDialog d(this);
    d.setObjectName("F_Foto");
    auto* l = new QLabel(&d);
    l->setPixmap(foto);
    (new QVBoxLayout(&d))->addWidget(l);
    d.exec();
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
  }
}
