#pragma once
// TF_VeiculoTipo ("Selecione o tipo de veiculo"), the choice of the FIPE vehicle type
// whose makes are listed, and TF_FipeConsulta ("Consulta Fipe"), the answer of the FIPE
// price query.
#include <QDialog>
#include <string>

#include "registry/customers/Fipe.h"

class QLabel;
class QPushButton;

class TF_VeiculoTipo : public QDialog {
  Q_OBJECT
 public:
  explicit TF_VeiculoTipo(QWidget* parent = nullptr);
  QPushButton *Carro, *Moto, *Caminhao;
  std::string Escolhido;  // "1", "2", "3"; empty when closed without a choice
};

class TF_FipeConsulta : public QDialog {
  Q_OBJECT
 public:
  TF_FipeConsulta(const clientes::ValorFipe& v, QWidget* parent = nullptr);
  QLabel *LabelMesReferencia, *LabelCodigoFipe, *LabelMarca, *LabelModelo, *LabelAnoModelo, *LabelAutenticacao,
      *LabelDataConsulta, *LabelPrecoMedio;
};
