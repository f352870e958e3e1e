/*
 * Shows the sales of a period summed by region or by district, with cost, total and margin per row
 * and the grand totals in the window title. The filter controls lead to BotaoConsultarClick(),
 * which builds the WHERE clause from their current state, runs one grouped query and refills the
 * list. Changing a selector first goes through recomeca(), which empties the search text. The
 * first show takes over a period handed in through dynamic properties before it runs the first
 * query.
 */
#include "sales/relatorios/FVendaRegiao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kTitulo = "Consulta de Vendas da cidade de São Paulo e região metropolitana grande São Paulo";
constexpr const char* kOutras = "Outras regiões";

QString q(const std::string& s) { return QString::fromStdString(s); }
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
std::string valor(const rtl::Decimal& d) { return d.display(2); }
// VlrMargem / Total × 100; empty for a zero total.
std::string percentual(const rtl::Decimal& margem, const rtl::Decimal& total) {
  // The margin is multiplied by 100 before the division, so a margin of 30 on a total of 120
  // becomes 3000 / 120 = 25 percent. The early return also avoids dividing by zero.
  if (total.isZero()) return {};
  return valor(margem.times(rtl::Decimal::fromInt(100), 4).dividedBy(total, 2));
}

}  // namespace

TF_VendaRegiao::TF_VendaRegiao(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_VendaRegiao");
  setWindowTitle(kTitulo);
  resize(1000, 500);
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // The query code switches on the item's position, not its text, so the order here must match the
  // cases in BotaoConsultarClick(). The same holds for ComboBoxPeriodo, whose positions
  // mostraPeriodo() uses too.
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "Região", "Bairro - Cidade"});
  ComboBoxPeriodo = new QComboBox(this);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = new QLineEdit("1", this);
  EditDia->setObjectName("EditDia");
  EditDia->setMaxLength(2);
  GBPeriodo = new QGroupBox("Selecione o periodo", this);
  GBPeriodo->setObjectName("GBPeriodo");
  DataInicial = new QDateEdit(GBPeriodo);
  DataInicial->setObjectName("DataInicial");
  DataFinal = new QDateEdit(GBPeriodo);
  DataFinal->setObjectName("DataFinal");
  for (auto* d : {DataInicial, DataFinal}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  auto* gp = new QHBoxLayout(GBPeriodo);
  gp->addWidget(DataInicial);
  gp->addWidget(DataFinal);
  GBPeriodo->hide();
  RGRegiao = new QGroupBox("Regiao", this);
  RGRegiao->setObjectName("RGRegiao");
  RGRegiaoR = new QRadioButton("R", RGRegiao);
  RGRegiaoB = new QRadioButton("B", RGRegiao);
  RGRegiaoR->setChecked(true);
  auto* rg = new QHBoxLayout(RGRegiao);
  rg->addWidget(RGRegiaoR);
  rg->addWidget(RGRegiaoB);
  EditCriterioRapido = new QLineEdit(this);
  EditCriterioRapido->setObjectName("EditCriterioRapido");
  LabelRegistros = new QLabel(this);
  LabelRegistros->setObjectName("LabelRegistros");
  BotaoConsultar = new QPushButton("Consultar [F9]", this);
  BotaoConsultar->setObjectName("BotaoConsultar");
  BotaoConsultar->setAutoDefault(false);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setHeaderLabels({"Região", "Bairro - Cidade", "Custo Real", "Total", "Margem", "(%)"});
  const int larguras[] = {100, 615, 70, 70, 70, 52};
  for (int i = 0; i < 6; ++i) ListView1->setColumnWidth(i, larguras[i]);
  ListView1->setStyleSheet("QTreeWidget { color: navy; background: palette(tooltip-base); }");

  auto* filtro = new QHBoxLayout;
  filtro->setObjectName("PanelFiltroRapido");
  filtro->addWidget(new QLabel("Campo:", this));
  filtro->addWidget(ComboBoxCampos);
  filtro->addWidget(new QLabel("Periodo:", this));
  filtro->addWidget(ComboBoxPeriodo);
  filtro->addWidget(EditDia);
  filtro->addWidget(GBPeriodo);
  filtro->addWidget(RGRegiao);
  filtro->addWidget(EditCriterioRapido, 1);
  filtro->addWidget(BotaoConsultar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(filtro);
  l->addWidget(LabelRegistros);
  l->addWidget(ListView1, 1);

  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  // Typing searches from the third character on. Shorter text leaves the list as it is until the
  // button or F9 is pressed.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() > 2) BotaoConsultarClick();
  });
  connect(ComboBoxCampos, &QComboBox::activated, this, [this] { recomeca(); });
  connect(RGRegiaoR, &QRadioButton::clicked, this, [this] { recomeca(); });
  connect(RGRegiaoB, &QRadioButton::clicked, this, [this] { recomeca(); });
  // activated reports a choice by the user and not setCurrentIndex(), so showEvent() can set the
  // period without its dates being overwritten. The defaults go in before recomeca(), because the
  // query reads those fields.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this](int i) {
    mostraPeriodo(i, true);
    recomeca();
  });
}

// Shows the day field for item 0, the two dates for item 1 and neither for item 2. With
// valoresPadrao it also resets the visible fields, to day 1 or to the last 30 days up to today;
// without it the values already there are kept.
void TF_VendaRegiao::mostraPeriodo(int item, bool valoresPadrao) {
  EditDia->setVisible(item == 0);
  GBPeriodo->setVisible(item == 1);
  if (!valoresPadrao) return;
  if (item == 0) EditDia->setText("1");
  if (item == 1) {
    DataInicial->setDate(qdata(hoje().addDays(-30)));
    DataFinal->setDate(qdata(hoje()));
  }
}

// Restarts the search after a selector changes. Signals are blocked while the text is cleared, so
// the query comes from the explicit call at the end.
void TF_VendaRegiao::recomeca() {
  EditCriterioRapido->blockSignals(true);
  EditCriterioRapido->clear();
  EditCriterioRapido->blockSignals(false);
  EditCriterioRapido->setFocus();
  BotaoConsultarClick();
}

void TF_VendaRegiao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  EditCriterioRapido->setFocus();
  // Later shows just return the focus to the search field and keep the list and filters as they
  // were.
  if (aberta_) return;
  aberta_ = true;
  // The sale editor's own period choice, when it opened this window.
  if (property("Periodo").isValid()) {
    ComboBoxPeriodo->setCurrentIndex(property("Periodo").toInt());
    EditDia->setText(property("Dia").toString());
    DataInicial->setDate(property("DataInicial").toDate());
    DataFinal->setDate(property("DataFinal").toDate());
  }
  // Passing false keeps the day and dates just copied from the properties while still showing the
  // right fields for the period.
  mostraPeriodo(ComboBoxPeriodo->currentIndex(), false);
  BotaoConsultarClick();
}

void TF_VendaRegiao::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return void(focusNextChild());
    case Qt::Key_Escape: return void(close());
    case Qt::Key_F4: return ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
    case Qt::Key_F9: return BotaoConsultarClick();
    default: QDialog::keyPressEvent(e);
  }
}

void TF_VendaRegiao::BotaoConsultarClick() {
  try {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    // Lets pending events run so that the wait notice can be painted before the query holds up
    // this thread.
    ui::service().processEvents();
    db::Params p;
    // True for a sale with no matching region row, where the LEFT JOIN yields NULL, and for a row
    // whose region is empty. It is ORed into each criterion below, so those sales stay in the
    // result whatever is searched.
    const std::string semRegiao = "IFNULL(tcepregiao.Regiao, '') = ''";
    std::string onde;
    p.set("pT", lib::PadraoContem(EditCriterioRapido->text().toStdString()));
    switch (ComboBoxCampos->currentIndex()) {
      case 1: onde = "(tcepregiao.Regiao LIKE :pT OR " + semRegiao + ")"; break;
      case 2: onde = "(tcepregiao.Bairro LIKE :pT OR " + semRegiao + ")"; break;
      default: onde = "(tcepregiao.Regiao LIKE :pT OR tcepregiao.Bairro LIKE :pT OR " + semRegiao + ")";
    }
    if (ComboBoxPeriodo->currentIndex() == 0) {
      bool ok = false;
      // Text that is not a number throws and ends in the error message below, before the query
      // runs.
      const int dia = EditDia->text().trimmed().toInt(&ok);
      if (!ok) throw std::runtime_error("'" + EditDia->text().toStdString() + "' is not a valid integer value");
      const auto h = hoje();
      onde += " AND tvenda.Data >= :pDI";
      // Moves from today to the wanted day of this month. On the 17th with day 5 it goes back 12
      // days to the 5th; with day 20 the difference is -3 and the start lies three days ahead.
      // There is no upper limit on the date.
      p.set("pDI", h.addDays(-(h.day - dia)));
    } else if (ComboBoxPeriodo->currentIndex() == 1) {
      onde += " AND tvenda.Data BETWEEN :pDI AND :pDF";
      p.set("pDI", deQDate(DataInicial->date()));
      p.set("pDF", deQDate(DataFinal->date()));
    }
    const bool porBairro = RGRegiaoB->isChecked();
    // Sales of no region, or of a row without a region, make one row of their own.
    const std::string chave = "IF(" + semRegiao + ", '', " + (porBairro ? "tcepregiao.Bairro" : "tcepregiao.Regiao") + ")";
    // Rows are grouped by the chosen key, with the largest total first. A district group may span
    // several regions, so MIN settles on one region name to display for it.
    const auto r = conn_.query(
        "SELECT " + chave + " AS Chave, MIN(IF(" + semRegiao + ", '', tcepregiao.Regiao)) AS Regiao, "
        "SUM(tvenda.CustoReal) AS CustoReal, SUM(tvenda.Total) AS Total, SUM(tvenda.VlrMargem) AS VlrMargem, "
        "SUM(tvenda.Comissao) AS Comissao, SUM(tvenda.VlrTaxaTipoVenda) AS "
        "VlrTaxaTipoVenda FROM tvenda LEFT JOIN tcepregiao ON tcepregiao.Controle = tvenda.CepRegiao WHERE " +
            onde + " GROUP BY Chave ORDER BY Total DESC",
        p);
    LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
    ListView1->clear();
    if (r.empty()) return;
    rtl::Decimal custo, total;
    for (const auto& row : r) {
      const auto regiao = row["Regiao"].asString();
      std::string bairro;
      // The group without a region gets the same label in both columns. By region, the second
      // column holds a general description, since the group covers many districts.
      if (regiao.empty())
        bairro = kOutras;
      else if (porBairro)
        bairro = row["Chave"].asString();
      else
        bairro = regiao == "Grande São Paulo" ? "Todos as cidades da região metropolitana grande São Paulo"
                                               : "Todos os bairros desta região";
      const auto c = row["CustoReal"].asDecimal(), t = row["Total"].asDecimal(), m = row["VlrMargem"].asDecimal();
      custo += c;
      total += t;
      new QTreeWidgetItem(ListView1, {q(regiao.empty() ? kOutras : regiao), q(bairro), q(valor(c)), q(valor(t)),
                                      q(valor(m)), q(percentual(m, t))});
    }
    // The overall margin comes from the two running sums, not from adding up VlrMargem: a total of
    // 500 and a cost of 300 give 200, or 40 percent. When the total is zero, the title leaves out
    // the percentage and its brackets.
    const auto margem = total - custo;
    const auto perc = percentual(margem, total);
    setWindowTitle(q(std::string(kTitulo) + " | custo real " + valor(custo) + " total geral " + valor(total) +
                     " margem " + valor(margem) + (perc.empty() ? std::string() : " (" + perc + " %)")));
    ListView1->setColumnWidth(1, porBairro ? 600 : 615);
  } catch (const std::exception& e) {
    ui::showError("consultar as vendas por região", e.what());
  }
}
