#include "finance/compl/TabelasCompl.h"

namespace complementar {

using schema::controle;
using schema::table;

// One row per note copied into a branch's database: the branch, the number here and the
// number the copy got there, when it was sent and, once the note's NF-e file followed it,
// "Arquivo fiscal enviado em " + date + " as " + time in `Obs`.
std::vector<schema::Table> TabelasCompl() {
  return {table("tcomplcompartilhada", {controle(),
                                        schema::refersTo({"Filial", "int(11)"}, "tfilial"),
                                        {"NumLocal", "varchar(6)"},
                                        {"NumFilial", "varchar(6)"},
                                        {"Data", "date"},
                                        {"Hora", "time"},
                                        {"Obs", "varchar(50)"}},
                {{"NumLocal", {"NumLocal"}, false}})};
}

}  // namespace complementar
