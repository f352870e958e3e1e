#pragma once
// The product area's screens in the screen registry: TF_Prod, TF_ConProduto, TF_Grupo,
// TF_Marca and TF_Medida.
namespace db {
class Connection;
}

namespace produtos {

void registraTelasProduto(db::Connection& conn);

}  // namespace produtos
