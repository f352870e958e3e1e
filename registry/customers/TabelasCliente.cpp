/*
 * Describes the customer module's tables as data: each entry gives a name, its columns and its
 * indexes, and TabelasCliente returns them in one vector. tcli comes first, and tveic and totica
 * declare through belongsTo that their Cliente column points to it. The three fp_ tables form a
 * separate chain, from year to model to make, which vehicles refer to by code.
 */
#include "registry/customers/TabelasCliente.h"

#include "registry/staff/TabelasEquipe.h"

namespace clientes {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasCliente() {
  std::vector<schema::Table> t;
  // A local copy of the person columns shared with the staff registry; the three appended below
  // exist for customers only.
  auto cli = equipe::ColunasPessoa();
  cli.insert(cli.end(), {{"IssReter", "char(1)"}, {"Ativo", "char(1)"}, {"IM", "varchar(20)"}});
  t.push_back(table("tcli", cli,
                    // The list, the lookup dialog and the duplicate checks search by these.
                    {{"Nome", {"Nome"}, false},
                     {"CpfCnpj", {"CpfCnpj"}, false},
                     {"RgInscEst", {"RgInscEst"}, false},
                     {"Telefone", {"Telefone"}, false},
                     {"Celular", {"Celular"}, false},
                     // A list that shows each row's customer by name (the receivables)
                     // reads the name from this narrow index instead of the whole row.
                     {"ControleNome", {"Controle", "Nome"}, false}}));
  // Placa holds 8 characters, enough for "ABC-1234" with its hyphen. KmMediaDia is text of at most
  // 3, so 999 is the largest whole number that fits. Marca and Modelo hold FIPE codes without a
  // declared relation, which is why the vehicle query joins them with LEFT JOIN.
  t.push_back(table("tveic", {controle(),
                              schema::belongsTo({"Cliente", "int(11)"}, "tcli"),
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
  // The measures are text of up to five characters: "-2.25" fits, "-10.25" needs six.
  t.push_back(table("totica", {controle(),
                               schema::belongsTo({"Cliente", "int(11)"}, "tcli"),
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
  // The fp_ tables have no Controle column; rows are found through their codes, so the indexes on
  // those codes serve the vehicle list's joins.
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
