/*
 * Builds the printed list of quotes for a date range and the small dialog that asks for that
 * range. The dialog turns its two date fields into rtl dates, reads the company heading from
 * tempresa and passes both with the clock time to ListagemOrcamentos. That function reads every
 * row first, adding up the total on the way, and only then lays out the bands. The finished
 * document goes to the mostra callback, so showing it is separate from building it.
 */
#include "sales/FOrcamDia.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "lib/date_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "sales/Documento.h"
#include "sales/FROrc1.h"

using rtl::Decimal;

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The inner join with tcli means a quote appears, and counts in the sum, only when its customer
// row exists. Both dates are bound as parameters and both ends are included.
report::Document ListagemOrcamentos(db::Connection& c, const rtl::Date& de, const rtl::Date& ate,
                                    const EmpresaImpressao& empresa, const rtl::DateTime& impressao) {
  struct Linha {
    QString nome, doc, numero, total, data;
  };
  // Held by shared_ptr because the onDataRecord lambda captures it by value and must still own the
  // rows whenever the report calls it.
  auto linhas = std::make_shared<std::vector<Linha>>();
  Decimal soma;
  for (const auto& r : c.query(
           "Select torc.Cliente,torc.Documento,torc.Numero,torc.Data,torc.Total,tcli.Nome From torc,tcli Where "
           "torc.Cliente=tcli.Controle and torc.Data>=:DI And torc.Data<=:DF1 Order By torc.Numero,torc.Data",
           {{"DI", de}, {"DF1", ate}})) {
    linhas->push_back({q(r["Nome"].asString()), q(r["Documento"].asString()), q(r["Numero"].asString()),
                       q(r["Total"].asDecimal().display(2)), q(rtl::DateToStr(r["Data"].asDate()))});
    // Adds the stored decimal, not the two-digit text shown in the column, so display rounding
    // does not enter the sum.
    soma = soma + r["Total"].asDecimal();
  }
  report::Report rep;
  rep.page = report::PageSetup::a4();
  rep.title = QString::fromUtf8("Listagem de Orçamentos");
  auto& t = rep.band(report::BandKind::Title, 26);
  t.addLabel({0, 0, 150, 6}, q(empresa.empresa), 12, true);
  t.addLabel({0, 6, 150, 4}, q(empresa.endereco));
  t.addLabel({0, 10, 150, 4}, q(empresa.cidade));
  t.addLabel({150, 0, 40, 4}, q(rtl::FormatDateTime("dd/mm/yyyy hh:nn", impressao)), 8, false,
             Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({0, 16, 190, 5}, QString::fromUtf8("Listagem de Orçamentos"), 10, true);
  t.addLabel({0, 21, 190, 5}, q(rtl::DateToStr(de) + " a  " + rtl::DateToStr(ate)));
  const double x[] = {0, 100, 115, 135, 165};
  const double w[] = {100, 15, 20, 28, 25};
  const QString cols[] = {"Cliente", "Doc.", QString::fromUtf8("Número"), "Total", "Data"};
  auto& cab = rep.main.band(report::BandKind::ColumnHeader, 6);
  for (int i = 0; i < 5; ++i) cab.addLabel({x[i], 0, w[i], 5}, cols[i], 8, true);
  auto& det = rep.main.band(report::BandKind::Detail, 5);
  // The detail band has one set of labels that is refilled for each record. The pointers therefore
  // have to stay valid for as long as onDataRecord can be called.
  std::vector<report::Label*> campos;
  for (int i = 0; i < 5; ++i)
    campos.push_back(&det.addLabel({x[i], 0, w[i], 5}, {}, 8, false,
                                   i == 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  // Record numbers start at 1: with 3 rows, n = 1 reads index 0, n = 3 reads index 2, and n = 4
  // returns false to end the list. An empty list ends at the first call.
  rep.main.onDataRecord = [linhas, campos](int n) {
    if (n > static_cast<int>(linhas->size())) return false;
    const Linha& l = (*linhas)[static_cast<std::size_t>(n - 1)];
    const QString v[] = {l.nome, l.doc, l.numero, l.total, l.data};
    for (int i = 0; i < 5; ++i) campos[static_cast<std::size_t>(i)]->text = v[i];
    return true;
  };
  auto& sum = rep.main.band(report::BandKind::Summary, 6);
  // The right edge is 100 + 63 = 163, the same as the Total column's 135 + 28, so the sum lines up
  // under the figures. Change both together.
  sum.addLabel({100, 0, 63, 5}, "Total: R$ " + q(soma.display(2)), 8, true, Qt::AlignRight | Qt::AlignVCenter);
  return rep.prepare();
}

}  // namespace vendas

namespace {

// Gives one company field as text, taken from the row with the lowest Controle. A column the
// database does not have, or an empty table, gives an empty string instead of a failed query. The
// column name goes through quoteIdentifier because an identifier cannot be bound as a parameter.
std::string daEmpresa(db::Connection& c, const char* coluna) {
  if (!schema::columnExists(c, "tempresa", coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + db::quoteIdentifier(coluna) + " AS v FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

QDate qdate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date dataDe(const QDateEdit* e) { return {e->date().year(), e->date().month(), e->date().day()}; }

}  // namespace

TF_OrcamDia::TF_OrcamDia(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_OrcamDia");
  setWindowTitle(QString::fromUtf8("Listagem de Orçamentos"));
  auto* l = new QHBoxLayout(this);
  Edit1 = new QDateEdit(this);
  Edit1->setObjectName("Edit1");
  Edit2 = new QDateEdit(this);
  Edit2->setObjectName("Edit2");
  for (auto* e : {Edit1, Edit2}) e->setDisplayFormat("dd/MM/yyyy");
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  l->addWidget(new QLabel(QString::fromUtf8("Período de:"), this));
  l->addWidget(Edit1);
  l->addWidget(new QLabel("a", this));
  l->addWidget(Edit2);
  l->addWidget(BitBtn1);
  l->addWidget(BitBtn2);
  mostra = [](report::Document d) { report::preview(std::move(d)); };
  connect(BitBtn1, &QPushButton::clicked, this, &TF_OrcamDia::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
  // Runs with the default clock, so a caller that replaces agora afterwards must call FormShow
  // again to refresh the dates.
  FormShow();
}

// Proposes the month so far: on 17 March the fields become 01/03 and 17/03.
void TF_OrcamDia::FormShow() {
  const rtl::Date hoje = agora().date;
  Edit1->setDate(qdate(lib::RetornaPrimeiroDiaMes(hoje)));
  Edit2->setDate(qdate(hoje));
}

void TF_OrcamDia::BitBtn1Click() {
  const vendas::EmpresaImpressao e{daEmpresa(conn_, "Empresa"),
                                   daEmpresa(conn_, "Endereco") + " - " + daEmpresa(conn_, "Bairro"),
                                   daEmpresa(conn_, "Cidade") + " - " + daEmpresa(conn_, "Estado") + " Tel: " +
                                       daEmpresa(conn_, "Telefone"),
                                   "", ""};
  mostra(vendas::ListagemOrcamentos(conn_, dataDe(Edit1), dataDe(Edit2), e, agora()));
}

// Enter moves to the next field, where QDialog would otherwise press its default button.
void TF_OrcamDia::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return close(), void();
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return focusNextChild(), void();
  QDialog::keyPressEvent(e);
}
