#pragma once
// TF_FaixaControle, the numbering ranges of the keys that branches share ("Cadastro de
// Faixa de Controle"): the rows come from the schema upgrade and are only altered here.
// A range is checked before it is saved (start and end together, end not below start,
// no key in common with the same table's range at another active branch).
#include <optional>

#include "screens/CadastroPadrao.h"

class TF_FaixaControle : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_FaixaControle(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditControle, *EditJanela, *EditInicial, *EditAtual, *EditFinal;

 protected:
  void Consulta() override;
  void Inserir() override {}
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tfaixacontrole"; }
  std::string tipoBloqueio() const override { return "FaixaControle"; }
  std::string formulario() const override { return "TF_FaixaControle"; }

 private:
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  std::int64_t editando_ = 0;
  std::string tabelaEditada_;
  std::optional<std::int64_t> atualLido_;
};
