/*
 * Builds the schema list of the staff registries. ColunasPessoa gives the shared person layout,
 * pessoa() extends it with what the staff registries add, and TabelasEquipe turns the result into
 * tables with their indexes and adds the mechanics' work sequence, tied to tmec.
 */
#include "registry/staff/TabelasEquipe.h"

namespace equipe {

using schema::Column;
using schema::controle;
using schema::table;

// Documents, postal code and phones are sized for bare digits: "(11)4444-5555" has 13 characters
// but is saved as the 10 that Telefone holds, so the masks must be gone before a write.
std::vector<Column> ColunasPessoa() {
  return {controle(),
          {"Nome", "varchar(80)"},
          {"NomeFantasia", "varchar(80)"},
          {"Endereco", "varchar(80)"},
          {"Numero", "varchar(5)"},
          {"Complemento", "varchar(30)"},
          {"Bairro", "varchar(40)"},
          {"Cidade", "varchar(40)"},
          {"Estado", "char(2)"},
          {"Cep", "varchar(8)"},
          {"Telefone", "varchar(10)"},
          {"Telefone2", "varchar(10)"},
          {"Celular", "varchar(11)"},
          {"Celular2", "varchar(11)"},
          {"CpfCnpj", "varchar(14)"},
          {"RgInscEst", "varchar(20)"},
          {"DataCadastro", "date"},
          {"DataNascimento", "date"},
          {"Sexo", "char(1)"},
          {"Email", "varchar(50)"},
          {"Email2", "varchar(50)"},
          {"Site", "varchar(50)"},
          {"CodigoMunicipio", "varchar(7)"},
          {"Obs", "text"},
          {"Pessoa", "char(1)"},
          {"IDRadio", "varchar(15)"},
          {"Edit", "char(1)"}};
}

namespace {

// Usuario is added here because not every registry built on ColunasPessoa ties a user.
std::vector<Column> pessoa() {
  auto c = ColunasPessoa();
  c.insert(c.end(), {{"Epdv", "char(1)"}, {"Ativo", "char(1)"}, {"Usuario", "int(11)"}});
  return c;
}

}  // namespace

std::vector<schema::Table> TabelasEquipe() {
  auto func = pessoa();
  func.push_back({"Escala", "int(11)"});
  // Both indexes go to the four person tables.
  const std::vector<schema::Index> nome{{"Nome", {"Nome"}, false}, {"Usuario", {"Usuario"}, false}};
  return {
      table("tvend", pessoa(), nome),
      table("tmec", pessoa(), nome),
      table("tcomp", pessoa(), nome),
      table("tfunc", func, nome),
      table("tmecsequencia", {controle(), schema::belongsTo({"Mecanico", "int(11)"}, "tmec"), {"Sequencia", "int(11)"}, {"Ativo", "char(1)"}}),
  };
}

}  // namespace equipe
