#pragma once
// TF_EtiquetaQtd ("Impressão de Etiquetas"): bar-code labels of one product on an
// adhesive sheet (preview) or on the receipt printer.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/report/document.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace db {
class Connection;
}

class TF_EtiquetaQtd : public QDialog {
  Q_OBJECT
 public:
  TF_EtiquetaQtd(db::Connection& conn, QWidget* parent = nullptr);

  // Filled by the caller before the screen is shown.
  std::int64_t Controle = 0;
  std::string Produto, CodigoBarras, CodigoFornecedor, Marca;

  QLabel *LabelControle, *LabelProduto, *LabelCodigoFornecedor;
  QComboBox* CBTipoEtiqueta;
  QComboBox* CBTipoCodigo;
  QSpinBox* EditQtd;
  QPushButton *BotaoVisualizar, *BotaoCancelar;

  // Where the sheet goes (the preview by default) and the receipt printer's bytes go
  // (devices::EnviaRaw by default); tests replace them.
  std::function<void(report::Document)> mostraFolha;
  std::function<void(const std::string& destino, const std::string& bytes)> enviaImpressora;

  void BotaoVisualizarClick();
  std::string codigo() const { return codigo_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void tipoCodigoAlterado();
  db::Connection& conn_;
  std::string codigo_;
};
