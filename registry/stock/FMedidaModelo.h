#pragma once
// TF_MedidaModelo, "Cadastro de Associação Medida com Modelo de Veiculos": tyre sizes
// associated with FIPE makes, models and model years on the registry template, with
// the cascade of lookups and the retroactive association from past sales.
#include <functional>
#include <vector>

#include "screens/CadastroPadrao.h"

class TF_MedidaModelo : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_MedidaModelo(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit* EditControle;
  QComboBox *DBMedida, *DBMarcaVeic, *DBModeloVeic, *DBAnoMod;  // item data: the keys (the year's text)
  QAction* ProcessarAssociaoRetroativa1;

  void ProcessarAssociacaoRetroativa();
  // Reopens the models of the chosen make, and the years of the chosen model.
  void MarcaEscolhida();
  void ModeloEscolhido();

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
  std::string tabela() const override { return "tmedidamodelo"; }
  std::string tipoBloqueio() const override { return "MedidaModelo"; }
  std::string formulario() const override { return "TF_MedidaModelo"; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
};
