#include "registry/customers/TabelasCliente.h"

namespace clientes {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasCliente() {
  std::vector<schema::Table> t;
  t.push_back(table("tcli",
                    {controle(),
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
                     {"Edit", "char(1)"},
                     {"IssReter", "char(1)"},
                     {"Ativo", "char(1)"},
                     {"IM", "varchar(20)"}},
                    // The list, the lookup dialog and the duplicate checks search by these.
                    {{"Nome", {"Nome"}, false},
                     {"CpfCnpj", {"CpfCnpj"}, false},
                     {"RgInscEst", {"RgInscEst"}, false},
                     {"Telefone", {"Telefone"}, false},
                     {"Celular", {"Celular"}, false}}));
  t.push_back(table("tveic", {controle(),
                              {"Cliente", "int(11)"},
                              {"Placa", "varchar(8)"},
                              {"Marca", "int(11)"},
                              {"Modelo", "int(11)"},
                              {"KmMediaDia", "char(3)"},
                              {"Obs", "text"},
                              {"AnoFab", "char(4)"},
                              {"AnoMod", "char(4)"},
                              {"Ativo", "char(1)"},
                              {"Tipo", "int(1)"}},
                    {{"Cliente", {"Cliente"}, false}, {"Placa", {"Placa"}, false}}));
  t.push_back(table("totica", {controle(),
                               {"Cliente", "int(11)"},
                               {"GeLd", "varchar(5)"},
                               {"GeLe", "varchar(5)"},
                               {"GePd", "varchar(5)"},
                               {"GePe", "varchar(5)"},
                               {"Gcd", "varchar(5)"},
                               {"Gce", "varchar(5)"},
                               {"Eixod", "varchar(5)"},
                               {"Eixoe", "varchar(5)"},
                               {"Adicao", "varchar(5)"},
                               {"Dnp", "varchar(5)"}},
                    {{"Cliente", {"Cliente"}, false}}));
  t.push_back(table("fp_marca", {{"codigo_marca", "int(11)"}, {"marca", "varchar(50)"}, {"tipo", "int(1)"}},
                    {{"codigo_marca", {"codigo_marca"}, false}}));
  t.push_back(table("fp_modelo", {{"codigo_modelo", "int(11)"}, {"codigo_marca", "int(11)"}, {"modelo", "varchar(100)"}},
                    {{"codigo_modelo", {"codigo_modelo"}, false}, {"codigo_marca", {"codigo_marca"}, false}}));
  t.push_back(table("fp_ano", {{"id_ano", "int(11)"},
                               {"ano", "varchar(20)"},
                               {"valor", "decimal(12,2)"},
                               {"combustivel", "varchar(20)"},
                               {"codigo_modelo", "int(11)"}},
                    {{"codigo_modelo", {"codigo_modelo"}, false}}));
  return t;
}

}  // namespace clientes
