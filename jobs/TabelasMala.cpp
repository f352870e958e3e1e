/*
 * Describes the two tables that record mailing sends, one for e-mail and one for SMS, as schema
 * objects; it runs no SQL itself.
 */
#include "jobs/TabelasMala.h"

namespace jobs {

// Builds a fresh list on each call. The widths bind whoever writes the rows: "Desativado" fills
// all ten characters of the e-mail Status and would not fit the eight of the SMS one, where
// "Sucesso" and "Enviado" take seven. The SMS numbers have room for eleven characters, enough for
// a two-digit area code and nine digits but not for a mask, so they must be stored as bare digits.
std::vector<schema::Table> TabelasMala() {
  using schema::controle;
  using schema::table;
  // Status holds "Sucesso", "Erro" or "Desativado" (ten characters); Obs the whole reason
  // of a failure.
  return {table("tmalaemailenviado", {controle(),
                                      {"Status", "varchar(10)"},
                                      {"MalaDireta", "varchar(20)"},
                                      {"Assunto", "varchar(40)"},
                                      {"Cliente", "int(11)"},
                                      {"Email", "varchar(50)"},
                                      {"Email2", "varchar(50)"},
                                      {"Data", "date"},
                                      {"Hora", "time"},
                                      {"Obs", "varchar(255)"},
                                      {"Edit", "char(1)"}}),
          table("tmalasmsenviado", {controle(),
                                    {"Status", "varchar(8)"},
                                    {"MalaDireta", "varchar(20)"},
                                    {"Assunto", "varchar(40)"},
                                    {"Cliente", "int(11)"},
                                    {"Celular", "varchar(11)"},
                                    {"Celular2", "varchar(11)"},
                                    // What became of each number: "Enviado" or "Sucesso", "Erro";
                                    // NULL when it was not tried.
                                    {"StatusCelular", "varchar(8)"},
                                    {"StatusCelular2", "varchar(8)"},
                                    {"Data", "date"},
                                    {"Hora", "time"},
                                    {"Obs", "varchar(255)"},
                                    {"Edit", "char(1)"}})};
}

}  // namespace jobs
