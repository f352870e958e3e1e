#pragma once
// Registers the branch screens: TF_Filial (the branch registry), TF_FaixaControle (the
// numbering ranges) and the per-branch product lookups TF_ConProdutoFilial and
// TF_ConProdutoFilialComp (the caller sets ControleProduto before showing them).
// `reinicia` ends this copy of the program so that a new one starts (the branch switch);
// `conn` must outlive the registration.
#include <functional>

#include "platform/db/db.h"

namespace acesso {

void registraTelasFilial(db::Connection& conn, std::function<void()> reinicia);
// TF_ProdNuvem, on the cloud registry's connection parameters `nuvem` (after the opening
// checks of PodeAbrirProdNuvem).
void registraTelaProdNuvem(db::Connection& conn, const db::ConnectParams& nuvem);

}  // namespace acesso
