#include "registry/suppliers/TabelasFornecedor.h"

namespace fornecedores {

using schema::Column;
using schema::controle;
using schema::table;

namespace {

std::vector<Column> pessoa() {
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
          {"Edit", "char(1)"},
          {"Epdv", "char(1)"},
          {"Ativo", "char(1)"}};
}

}  // namespace

std::vector<schema::Table> TabelasFornecedor() {
  return {
      table("tforn", pessoa(), {{"Nome", {"Nome"}, false}, {"CpfCnpj", {"CpfCnpj"}, false}}),
      table("ttransp", pessoa(), {{"Nome", {"Nome"}, false}}),
      table("tveictransp",
            {controle(),
             {"Transportadora", "int(11)"},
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
