#pragma once
// TF_NFeManifestar, "Realizar manifestação de NF-e": the recipient's manifestation on one
// NF-e issued to the company, sent to the national environment and recorded in
// tnfemanifestacao (compras::Manifesta). Opened from the main menu and from the purchase
// import by key, which fills the key first.
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

class TF_NFeManifestar : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NFeManifestar(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditChave, *EditJustificativa;
  QComboBox* cbManifestacao;
  QLabel* LabelJustificativa;
  QPushButton* BotaoManifestar;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // The installation's folders and the company's certificate on the component.
  std::function<void(fiscal::TRUDaNFe&)> preparaNFe;
  bool manifestado = false;

  void cbManifestacaoClick();
  void BotaoManifestarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};

namespace compras {
// The default preparation of the NF-e component of the purchase screens.
void PreparaNFeInstalacao(db::Connection& c, fiscal::TRUDaNFe& nfe);
}  // namespace compras
