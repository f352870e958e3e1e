#pragma once
// TF_Comp, the buyer registry ("Cadastro de Compradores"): the staff person screen on
// tcomp, whose buyers purchases and purchase orders name.
#include "registry/staff/FCadastroPessoa.h"

class TF_Comp : public equipe::CadastroPessoa {
 public:
  explicit TF_Comp(db::Connection& conn, QWidget* parent = nullptr)
      : equipe::CadastroPessoa(conn, equipe::CadastroComprador(), parent) {}
};
