#pragma once
// TF_MalaEscolha ("Escolha de impressão para mala direta tradicional"): the customers'
// addresses or the company's (once per customer that gets a letter), on labels or
// straight on envelopes, in the print preview. The customer registry sets `Controle`.
#include <QDialog>
#include <QString>
#include <functional>

#include "platform/report/document.h"

class QPushButton;
class QRadioButton;

namespace db {
class Connection;
}

class TF_MalaEscolha : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Controle MEMBER Controle)
 public:
  explicit TF_MalaEscolha(db::Connection& conn, QWidget* parent = nullptr);

  QString Controle;  // the customers' keys joined by ","
  QRadioButton *RGClienteEmpresa0, *RGClienteEmpresa1, *RGFormato0, *RGFormato1;
  QPushButton *BotaoCancelar, *BotaoSalvar, *BotaoSair;
  // Shows a laid-out print (the preview by default; a test keeps it).
  std::function<void(report::Document)> mostra;

  void BotaoSalvarClick();
  void BotaoCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
