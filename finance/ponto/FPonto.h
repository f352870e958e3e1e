#pragma once
// TF_Ponto ("Administração do Ponto"): the time marks listed by employee name and
// period; a forgotten mark inserted, a mark corrected or deleted, each with its reason,
// logged with the user and the time; print and export of the list.
#include "finance/ponto/PeriodoPonto.h"
#include "screens/CadastroPadrao.h"

class TF_Ponto : public CadastroPadrao {
  Q_OBJECT
 public:
  TF_Ponto(db::Connection& conn, QWidget* parent = nullptr);
  ponto::PeriodoPonto Periodo;
  QComboBox* DbFuncionario;
  QDateEdit* EditData;
  QLineEdit* EditHora;
  QComboBox* CBTipoMarcacao;
  QLineEdit* EditJustificativa;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

 protected:
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tpontomarcacao"; }
  std::string tipoBloqueio() const override { return "Ponto"; }
  std::string formulario() const override { return "TF_Ponto"; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
  void carregaFuncionarios();
  std::string sqlLista(db::Params& p) const;
};
