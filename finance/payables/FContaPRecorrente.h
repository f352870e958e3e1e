#pragma once
// TF_ContaPRecorrente, "Cadastro de Contas a Pagar Recorrente": the recurring payable
// templates on the registry template, with the print "Listagem do Cadastro das Contas a
// Pagar Recorrentes" and the spreadsheet export.
#include "screens/CadastroPadrao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TF_ContaPRecorrente : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_ContaPRecorrente(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditNome, *EditDiaVenc, *EditMesAno, *EditValor;
  QComboBox *CBFrequencia, *CBDuracao, *DbFornecedor, *DbTipoPagamento;
  QLabel *LabelDia, *LabelMesAno;

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcontasprecorrente"; }
  std::string formulario() const override { return "TF_ContaPRecorrente"; }
  void limpaEdicao() override;

 private:
  void abreListas();
  bool carrega(std::int64_t controle);
  void frequenciaMudou();
  void duracaoMudou();
  void digitaBarra(QLineEdit* e, const QString& novo);
  std::string fimPadrao() const;
};
