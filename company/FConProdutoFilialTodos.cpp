/*
 * Searches a local table of products with a column per active branch, and rebuilds that table from
 * the branches on request. The constructor fixes the columns in colunas_, and ConsultaNormalLocal
 * fills the grid by looking up those field names in each result row. BotaoConsultarClick runs the
 * rebuild on a worker thread while a local event loop keeps the wait screen updated, then
 * refreshes caption and grid. The keys F2 and F9 act on the current row, using the product number
 * and the hidden value kept in its first cell.
 */
#include "company/FConProdutoFilialTodos.h"

#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <thread>

#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"
#include "jobs/ProdutoFilialTodos.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/plain_number.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/AcoesProduto.h"

namespace {
// "Erro na filial: " and the names of the branches that failed, as the wait screen and the
// caption list them.
std::string erroNaFilial(const std::vector<std::string>& nomes) {
  std::string t = "Erro na filial: ";
  // The separator goes before every name but the first: A and B give "Erro na filial: A | B".
  for (std::size_t i = 0; i < nomes.size(); ++i) t += (i ? " | " : "") + nomes[i];
  return t;
}
}  // namespace

TF_ConProdutoFilialTodos::TF_ConProdutoFilialTodos(db::Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn) {
  setObjectName("F_ConProdutoFilialTodos");
  setWindowTitle("Consulta de Produtos - Todas as Filiais");
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // The search receives the index of the chosen entry, so the order of these items matters.
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "Produto", "Controle"});
  EditCriterioRapido = new QLineEdit(this);
  EditCriterioRapido->setObjectName("EditCriterioRapido");
  LabelRegistros = new QLabel(this);
  LabelRegistros->setObjectName("LabelRegistros");
  BotaoConsultar = new QPushButton("Consultar [F9]", this);
  BotaoConsultar->setObjectName("BotaoConsultar");
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  // Each pair is the field name in the search result and the header shown. Branch 7 becomes field
  // "Filial_7" under its name cut to 16 characters; the cut is made on a QString so that it can't
  // split a multi-byte UTF-8 letter. "Controle" must stay first, because F2 reads the product
  // number from column 0.
  colunas_ = {{"Controle", "Controle"}, {"Produto", "Produto"}};
  try {
    auto r = conn_.query("SELECT Controle, Nome FROM tfilial WHERE Ativo IS NULL ORDER BY Controle");
    for (const auto& f : r)
      colunas_.push_back({"Filial_" + std::to_string(f["Controle"].asInt()),
                          QString::fromStdString(f["Nome"].asString()).left(16).toStdString()});
    if (!r.empty()) colunas_.push_back({"Venda", "Venda"});
  } catch (const std::exception& e) {
    // The screen still opens after this error, with the columns gathered so far.
    ui::showError("consultar as filiais", e.what());
  }
  auto* filtro = new QHBoxLayout;
  filtro->addWidget(ComboBoxCampos);
  filtro->addWidget(EditCriterioRapido, 1);
  filtro->addWidget(BotaoConsultar);
  filtro->addWidget(LabelRegistros);
  auto* l = new QVBoxLayout(this);
  l->addLayout(filtro);
  l->addWidget(DBGrid1, 1);
  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  // Searches from the third character on: "AB" leaves the grid as it was, "ABC" runs the query.
  // textEdited comes only from the user's editing, so setText does not call this again; the
  // blocker holds back the field's other signals.
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->setText(t.toUpper());
    if (t.size() > 2) ConsultaNormalLocal();
  });
  // Clearing the field from code emits no textEdited, so the search has to be called here.
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] {
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    ConsultaNormalLocal();
  });
  resize(1000, 500);
}

void TF_ConProdutoFilialTodos::titulo(const std::string& data, const std::string& hora,
                                      const std::vector<std::string>& falharam, const char* separador) {
  // Without a date there is no rebuild to report, and the caption stays as it is.
  if (data.empty()) return;
  // The separator comes straight before the dash: a single space gives "Filiais - Consultado em",
  // followed by date and time, and the branches that failed are added in brackets.
  std::string t = std::string("Consulta de Produtos - Todas as Filiais") + separador + "- Consultado em " + data +
                  " as " + hora;
  if (!falharam.empty()) t += " [" + erroNaFilial(falharam) + "]";
  setWindowTitle(QString::fromStdString(t));
}

// Runs on every show. An error reading the last rebuild is reported, but the local search still
// follows.
void TF_ConProdutoFilialTodos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  EditCriterioRapido->setFocus();
  try {
    const auto u = jobs::LeUltimaReconstrucao(conn_);
    titulo(u.data, u.hora, u.falharam, " ");
  } catch (const std::exception& x) {
    ui::showError("consultar a última atualização", x.what());
  }
  ConsultaNormalLocal();
}

void TF_ConProdutoFilialTodos::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (e->key() == Qt::Key_F5) {
    acesso::ExecutaTela(qobject_cast<QDialog*>(ui::createScreen("TF_MedidaLocaliza", this)));
    EditCriterioRapido->setFocus();
    EditCriterioRapido->end(false);
    ConsultaNormalLocal();
    return;
  }
  if (e->key() == Qt::Key_F9) {
    Cotacao();
    return;
  }
  // The row check comes first because currentRow is -1 in an empty grid, where there is no cell to
  // read.
  if (e->key() == Qt::Key_F2 && DBGrid1->currentRow() >= 0) {
    produtos::AbreEstoqueFiliais(conn_, DBGrid1->item(DBGrid1->currentRow(), 0)->text().toLongLong(), this);
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_ConProdutoFilialTodos::Cotacao() {
  const int i = DBGrid1->currentRow();
  if (i < 0 || !DBGrid1->item(i, 0)) return;
  // Stored by ConsultaNormalLocal. A row without the value reads as 0 and is refused below.
  const qlonglong medida = DBGrid1->item(i, 0)->data(Qt::UserRole).toLongLong();
  if (medida <= 0) {
    ui::showMessage("Produto sem medida cadastrada.", ui::Icon::Exclamation);
    return;
  }
  // If a quotation window is already visible, no second one is opened and this screen closes after
  // the message.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "F_Cotacao" && w->isVisible()) {
      ui::showMessage("Janela para inserir cotação ja esta aberta.", ui::Icon::Exclamation);
      close();
      return;
    }
  // qobject_cast passes a null pointer through, so a screen that could not be created ends in the
  // message below.
  auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_Cotacao", this));
  if (!w) {
    ui::showMessage("O cadastro de cotações ainda não está disponível nesta versão do sistema.",
                    ui::Icon::Exclamation);
    return;
  }
  // Set before the dialog runs, so the value is in place when it opens.
  w->setProperty("Medida", medida);
  acesso::ExecutaTela(w);
}

void TF_ConProdutoFilialTodos::ConsultaNormalLocal() {
  // clear() removes the headers as well as the cells, so both are built again on each search.
  DBGrid1->clear();
  DBGrid1->setRowCount(0);
  DBGrid1->setColumnCount(static_cast<int>(colunas_.size()));
  QStringList cab;
  for (const auto& c : colunas_) cab << QString::fromStdString(c.second);
  DBGrid1->setHorizontalHeaderLabels(cab);
  try {
    const auto r = jobs::ConsultaProdutoFilialTodos(conn_, ComboBoxCampos->currentIndex(),
                                                    EditCriterioRapido->text().toStdString());
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i)
      for (int j = 0; j < static_cast<int>(colunas_.size()); ++j) {
        const auto& campo = colunas_[j].first;
        // A column whose field is not in the result gives a blank cell instead of an error.
        QString v = r[i].has(campo) ? QString::fromStdString(r[i][campo].asString()) : QString();
        if (campo == "Venda" && !v.isEmpty())
          v = QString::fromStdString(
              rtl::FormatFloat(",0.00;-,0.00", rtl::parsePlainDouble(v.toStdString()).value_or(0.0)));
        DBGrid1->setItem(i, j, new QTableWidgetItem(v));
      }
    // The row's tyre size, for the quotation register.
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
      if (auto* it = DBGrid1->item(i, 0); it && r[i].has("Medida"))
        it->setData(Qt::UserRole, static_cast<qlonglong>(r[i]["Medida"].asInt()));
    // Makes the first row current, so F2 and F9 work without a click.
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
  }
  LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
}

// Rebuilds the table and then searches it again with an empty criterion. The inner block matters:
// when it ends, the worker has been joined and the wait screen is gone, so the messages and the
// reading of res below come after both.
void TF_ConProdutoFilialTodos::BotaoConsultarClick() {
  EditCriterioRapido->clear();
  jobs::ContextoConsultaFilial ctx;
  ctx.local = conn_.params();
  try {
    ctx.cnpjEmpresa = CnpjEmpresa(conn_);
  } catch (const std::exception&) {
  }
  jobs::ResultadoTodos res;
  {
    auto espera = ui::openWait("Deletando tabelas temp e log anteriores aguarde...");
    // The rebuild talks to every branch: it runs on a thread of its own with its own
    // connection while this screen keeps working behind the wait screen, which shows
    // its steps and the branches answered (handed over to this thread).
    QEventLoop laco;
    // The raw pointer stays valid for the queued calls because espera is declared before the loop
    // and outlives it.
    ui::WaitScreen* tela = espera.get();
    // Called on the worker thread, which must not touch widgets. The call is queued to laco, which
    // lives in this thread, and the text is copied because the worker's string may be gone by
    // then.
    const auto etapa = [&laco, tela](const std::string& texto) {
      QMetaObject::invokeMethod(&laco, [tela, texto] { tela->setMessage(texto); }, Qt::QueuedConnection);
    };
    const auto progresso = [&laco, tela](int feitas, int total) {
      QMetaObject::invokeMethod(&laco, [tela, feitas, total] { tela->setProgress(feitas, total); },
                                Qt::QueuedConnection);
    };
    // The branches failed so far, named on the wait screen as each fails.
    std::vector<std::string> falharam;
    // The worker only passes the name on; falharam is changed inside the queued call, in this
    // thread, so it needs no lock.
    const auto falhou = [&laco, tela, &falharam](const std::string& nome) {
      QMetaObject::invokeMethod(
          &laco,
          [tela, &falharam, nome] {
            falharam.push_back(nome);
            tela->setDetail(erroNaFilial(falharam));
          },
          Qt::QueuedConnection);
    };
    // The try covers the connection as well as the job, because an exception leaving a std::thread
    // function ends the program. The error text travels back in res.
    std::thread t([&] {
      try {
        db::Connection c;
        c.connect(ctx.local);
        res = jobs::ReconstroiProdutoFilialTodos(c, ctx, etapa, [] { return rtl::DateTime::now(); }, progresso,
                                                falhou);
      } catch (const std::exception& e) {
        res.recusa = ui::errorText("consultar Produtos de todas as filiais", e.what());
      }
      // Queued calls to one receiver run in order, so the updates sent earlier are handled before
      // the loop ends. Queuing also covers a worker that finishes before exec starts, when a
      // direct quit would have no effect.
      QMetaObject::invokeMethod(&laco, [&laco] { laco.quit(); }, Qt::QueuedConnection);
    });
    laco.exec();
    // The worker refers to locals of this block and writes res, so it must have ended before they
    // go away or res is read.
    t.join();
  }
  if (!res.feito) {
    ui::showMessage(res.recusa, ui::Icon::Error);
  } else {
    try {
      // Read again from the database so the caption shows the new date and failed branches; if
      // that fails, the old caption stays.
      const auto u = jobs::LeUltimaReconstrucao(conn_);
      titulo(u.data, u.hora, u.falharam, "  ");
    } catch (const std::exception&) {
    }
  }
  // Runs after a refused rebuild too, since the criterion was cleared at the start and the grid
  // must match it.
  ConsultaNormalLocal();
  EditCriterioRapido->setFocus();
}
