/*
 * Describes the supplier, carrier and vehicle tables as schema data. The first two share the
 * columns built by pessoa(), and the vehicle table points to its carrier through belongsTo.
 */
#include "registry/suppliers/TabelasFornecedor.h"

#include "registry/staff/TabelasEquipe.h"

namespace fornecedores {

using schema::Column;
using schema::controle;
using schema::table;

namespace {

// The person columns of the staff registries, the district and the city as long as an
// NF-e's (xBairro, xMun: 60), without a tied user.
std::vector<Column> pessoa() {
  // This is a separate copy, so the changes below leave the staff tables as they are.
  auto c = equipe::ColunasPessoa();
  // Columns are matched by name, so one renamed in ColunasPessoa would silently keep its old
  // width.
  for (auto& col : c)
    if (col.name == "Bairro" || col.name == "Cidade") col.type = "varchar(60)";
  c.insert(c.end(), {{"Epdv", "char(1)"}, {"Ativo", "char(1)"}});
  return c;
}

}  // namespace

std::vector<schema::Table> TabelasFornecedor() {
  // CPFMotorista holds 11 characters because the screen removes the mask before storing.
  return {
      table("tforn", pessoa(), {{"Nome", {"Nome"}, false}, {"CpfCnpj", {"CpfCnpj"}, false}}),
      table("ttransp", pessoa(), {{"Nome", {"Nome"}, false}}),
      table("tveictransp",
            {controle(),
             schema::belongsTo({"Transportadora", "int(11)"}, "ttransp"),
             {"Placa", "varchar(8)"},
             {"EstadoVeiculo", "char(2)"},
             {"Renavam", "varchar(11)"},
             {"Tipo", "varchar(16)"},
             {"Carroceria", "varchar(16)"},
             {"Tara", "int(11)"},
             {"CapKG", "int(11)"},
             {"CapM3", "int(11)"},
             {"RNTC", "varchar(8)"},
             {"CPFMotorista", "varchar(11)"},
             {"NomeMotorista", "varchar(50)"},
             {"Ativo", "char(1)"}},
            {{"Transportadora", {"Transportadora"}, false}, {"Placa", {"Placa"}, false}}),
  };
}

}  // namespace fornecedores
