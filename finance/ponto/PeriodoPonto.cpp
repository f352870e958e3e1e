/*
 * Builds the period controls of a list screen and turns the chosen period into an SQL condition
 * and a text for the prints. monta must run first, since the other methods read the widgets it
 * stores. The selected index decides everything: 0 is a start day, 1 a date range, and anything
 * else sets no limit.
 */
#include "finance/ponto/PeriodoPonto.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGroupBox>
#include <QRegularExpressionValidator>

#include "platform/rtl/format.h"

namespace ponto {

rtl::Date DeQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QDate ParaQDate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }

void PeriodoPonto::monta(CadastroPadrao& tela, QGroupBox* periodo, QDateEdit* de, QDateEdit* ate,
                         const std::function<rtl::Date()>& hoje, const std::function<void()>& mudou) {
  periodo_ = periodo;
  de_ = de;
  ate_ = ate;
  hoje_ = hoje;
  auto* pai = periodo->parentWidget();
  ComboBoxPeriodo = new QComboBox(pai);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = new QLineEdit("1", pai);
  EditDia->setObjectName("EditDia");
  EditDia->setMaxLength(2);
  EditDia->setFixedWidth(40);
  EditDia->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditDia));
  // Both go in at the same index, so the second insert pushes the first to the right: the order
  // becomes combo box, day field, period box.
  if (auto* l = qobject_cast<QHBoxLayout*>(pai->layout())) {
    const int i = l->indexOf(periodo);
    l->insertWidget(i, EditDia);
    l->insertWidget(i, ComboBoxPeriodo);
  }
  periodo->hide();
  // The defaults are set before `mudou` runs, so a reload there already sees them. The lambda
  // keeps `this`, so this object must live as long as the screen.
  QObject::connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, &tela, [this, mudou](int i) {
    EditDia->setVisible(i == 0);
    periodo_->setVisible(i == 1);
    if (i == 0) EditDia->setText("1");
    if (i == 1) {
      de_->setDate(ParaQDate(hoje_().addDays(-30)));
      ate_->setDate(ParaQDate(hoje_()));
    }
    mudou();
  });
}

std::string PeriodoPonto::condicao(const std::string& coluna, db::Params& p) const {
  switch (ComboBoxPeriodo->currentIndex()) {
    case 0: {
      bool ok = false;
      // The validator lets the field be empty, and that fails here.
      const int dia = EditDia->text().toInt(&ok);
      if (!ok) throw db::Error("'" + EditDia->text().toStdString() + "' não é um valor inteiro válido");
      const rtl::Date h = hoje_();
      // Adds the difference in days: on the 17th with day 5 it goes back 12 days to the 5th. Day 0
      // gives the last day of the previous month.
      p.set("pPeriodoDe", h.addDays(dia - h.day));
      return " AND " + coluna + " >= :pPeriodoDe";
    }
    case 1:
      p.set("pPeriodoDe", DeQDate(de_->date())).set("pPeriodoAte", DeQDate(ate_->date()));
      return " AND " + coluna + " BETWEEN :pPeriodoDe AND :pPeriodoAte";
    default:
      return {};
  }
}

std::string PeriodoPonto::descricao() const {
  const std::string item = ComboBoxPeriodo->currentText().toStdString();
  switch (ComboBoxPeriodo->currentIndex()) {
    case 0:
      return "Periodo: " + item + " " + EditDia->text().toStdString();
    case 1:
      return "Periodo: " + item + " de " + rtl::FormatDateTime("dd/mm/yyyy", DeQDate(de_->date())) + " a " +
             rtl::FormatDateTime("dd/mm/yyyy", DeQDate(ate_->date()));
    default:
      return "Periodo: " + item;
  }
}

rtl::Date PeriodoPonto::dataFinal() const { return DeQDate(ate_->date()); }

}  // namespace ponto
