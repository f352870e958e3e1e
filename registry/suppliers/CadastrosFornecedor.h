#pragma once
// The supplier and carrier registries' configuration of the staff person design.
#include "registry/staff/Pessoa.h"

namespace fornecedores {

const equipe::Cadastro& CadastroFornecedor();
const equipe::Cadastro& CadastroTransportadora();

}  // namespace fornecedores
