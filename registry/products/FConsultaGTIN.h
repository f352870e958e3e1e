#pragma once
// TF_ConsultaGTIN ("Consulta GTIN"): asks the national GTIN registry for one bar code and,
// when a row is chosen, hands its description, NCM and CEST to the product registry.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TF_ConsultaGTIN : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConsultaGTIN(QWidget* parent = nullptr);

  QLineEdit* EditCodBarras;
  QPushButton* bBuscarLogradouro;  // "Buscar"
  QTreeWidget* ListView1;

  // Receives the chosen row's description, NCM and CEST (the product registry).
  std::function<void(const std::string& produto, const std::string& ncm, const std::string& cest)> escolhido;

  void Buscar();
  void escolhe();

 protected:
  void showEvent(QShowEvent* e) override;
};
