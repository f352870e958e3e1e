#pragma once
// TF_Func, the employee registry ("Cadastro de Funcionarios"): the staff person screen on
// tfunc without notes, with the required work schedule and the menu "Vale" that opens
// the voucher screen (a screen of its own, not this one).
#include "registry/staff/FCadastroPessoa.h"

class TF_Func : public equipe::CadastroPessoa {
  Q_OBJECT
 public:
  explicit TF_Func(db::Connection& conn, QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QComboBox* DBEscala;  // item data: tpontoescala.Controle
  QAction* LancamentoVale;

 protected:
  void limpaExtras() override;
  void carregaExtras(const equipe::Pessoa& p) override;
  void extrasDoFormulario(equipe::Pessoa& p) const override;
  void habilitaExtras(bool habilitado) override;
};
