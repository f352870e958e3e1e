#include "registry/customers/contratos/TabelasProspecto.h"

namespace contratos {

std::vector<schema::Table> TabelasProspecto() {
  using schema::controle;
  // A company that may become a client: its tax numbers, opening date and regime, address,
  // five phones and five e-mails as loaded from outside; `Usuario` the user who claimed it
  // (NULL while free), `Status` the outcome of the calls, `Ativo` "N" for an inactive one.
  std::vector<schema::Column> c{controle(),
                                {"Usuario", "int(11)"},
                                {"Status", "varchar(50)"},
                                {"CNPJ", "varchar(255)"},
                                {"InscricaoEstadual", "varchar(255)"},
                                {"RazaoSocial", "varchar(255)"},
                                {"NomeFantasia", "varchar(255)"},
                                {"DataAbertura", "varchar(255)"},
                                {"SimplesNacional", "varchar(255)"}};
  for (const char* t : {"EmpresaTelefone1", "EmpresaTelefone2", "EmpresaTelefone3", "EmpresaTelefone4",
                        "EmpresaTelefone5", "EmpresaEmail1", "EmpresaEmail2", "EmpresaEmail3", "EmpresaEmail4",
                        "EmpresaEmail5"})
    c.push_back({t, "varchar(255)"});
  c.insert(c.end(), {{"Endereco", "varchar(255)"},
                     {"Numero", "varchar(255)"},
                     {"Complemento", "varchar(255)"},
                     {"Bairro", "varchar(255)"},
                     {"CEP", "varchar(255)"},
                     {"Cidade", "varchar(255)"},
                     {"Estado", "varchar(255)"},
                     {"Natureza", "varchar(255)"},
                     {"Ativo", "char(1)"},
                     {"Edit", "char(1)"}});
  return {schema::table("tprospecto", c)};
}

}  // namespace contratos
