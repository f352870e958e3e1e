#pragma once
// TF_OrcamDia ("Listagem de Orçamentos"): asks a date range and previews the quote list
// TF_ListOrcam (customer, kind, number, total and date of each quote, and their sum).
#include <QDialog>
#include <functional>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

class QDateEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace vendas {

struct EmpresaImpressao;

// The quote list of `de` to `ate` (both included); the caption line holds the period.
report::Document ListagemOrcamentos(db::Connection& c, const rtl::Date& de, const rtl::Date& ate,
                                    const EmpresaImpressao& empresa, const rtl::DateTime& impressao);

}  // namespace vendas

class TF_OrcamDia : public QDialog {
  Q_OBJECT
 public:
  explicit TF_OrcamDia(db::Connection& conn, QWidget* parent = nullptr);

  QDateEdit *Edit1, *Edit2;
  QPushButton *BitBtn1, *BitBtn2;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // Shows the prepared list (the preview by default; replaceable by a test).
  std::function<void(report::Document)> mostra;

  void FormShow();
  void BitBtn1Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
