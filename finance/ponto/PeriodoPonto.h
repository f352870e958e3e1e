#pragma once
// The period bar of the time-clock lists: "Mes atual a partir do dia" (with the day
// field, "1" by default), "Periodo entre datas" (the template's period box, today minus
// 30 days to today) and "Todos lancamentos".
#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "platform/db/db.h"
#include "screens/CadastroPadrao.h"

namespace ponto {

struct PeriodoPonto {
  QComboBox* ComboBoxPeriodo = nullptr;
  QLineEdit* EditDia = nullptr;
  // Adds the controls to the screen's quick filter; `mudou` runs after a change.
  void monta(CadastroPadrao& tela, QGroupBox* periodo, QDateEdit* de, QDateEdit* ate,
             const std::function<rtl::Date()>& hoje, const std::function<void()>& mudou);
  // " AND <coluna> ..." with its parameters in `p`; throws db::Error for a day that is no
  // whole number.
  std::string condicao(const std::string& coluna, db::Params& p) const;
  // "Periodo: ..." as the prints describe it.
  std::string descricao() const;
  bool entreDatas() const { return ComboBoxPeriodo->currentIndex() == 1; }
  rtl::Date dataFinal() const;

 private:
  QGroupBox* periodo_ = nullptr;
  QDateEdit *de_ = nullptr, *ate_ = nullptr;
  std::function<rtl::Date()> hoje_;
};

rtl::Date DeQDate(const QDate& d);
QDate ParaQDate(const rtl::Date& d);

}  // namespace ponto
