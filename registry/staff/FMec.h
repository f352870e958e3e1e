#pragma once
// TF_Mec, the mechanic registry ("Cadastro de Mecanicos"): the staff person screen on
// tmec with the goal panel of nine figures in the mode "Analise de Metas", otherwise the
// latest sale and counter-sale items of the mechanic, and the menu entry of the work
// sequence.
#include "registry/staff/FCadastroPessoa.h"

class TF_Mec : public equipe::CadastroPessoa {
  Q_OBJECT
 public:
  explicit TF_Mec(db::Connection& conn, QWidget* parent = nullptr);

  QTreeWidget* ListViewMeta;
  QAction* Atualizarsequenciadetrabalho1;

 protected:
  void preencheInferior() override;

 private:
  void itens();
};
