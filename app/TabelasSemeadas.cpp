/*
 * Describes five tables as schema values and returns them, without touching a database. The column
 * lists of tpontohorario and tpontoescala are built up first, because some of their columns are
 * numbered or repeated for each weekday; the other tables are written out in the returned list.
 * Each table begins with the column from controle().
 */
#include "app/TabelasSemeadas.h"

namespace app {

std::vector<schema::Table> TabelasSemeadas() {
  using schema::controle;
  using schema::table;
  std::vector<schema::Column> horario{controle(),
                                      {"Tipo", "char(1)"},
                                      {"Codigo", "char(4)"},
                                      {"Nome", "varchar(50)"},
                                      {"TipoTrabalho", "char(1)"},
                                      {"CargaHoraria", "varchar(8)"}};
  // Gives Entrada01, Saida01 and so on to Entrada05, Saida05. The fixed "0" makes two digits only
  // while i stays below 10.
  for (int i = 1; i <= 5; ++i) {
    const std::string n = "0" + std::to_string(i);
    horario.push_back({"Entrada" + n, "varchar(8)"});
    horario.push_back({"Saida" + n, "varchar(8)"});
  }
  for (const char* c : {"HoraInicioJornada", "HoraFimJornada"}) horario.push_back({c, "varchar(8)"});
  horario.push_back({"Edit", "char(1)"});
  horario.push_back({"Ativo", "char(1)"});

  std::vector<schema::Column> escala{controle(),
                                     {"Nome", "varchar(50)"},
                                     {"DescontoHoraDia", "varchar(8)"},
                                     {"DescontoDSR", "varchar(8)"}};
  // One column per weekday, CodigoHorarioDomingo to CodigoHorarioSabado, with the same char(4)
  // type as Codigo in tpontohorario; a change of width there concerns these seven too.
  for (const char* d : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"})
    escala.push_back({std::string("CodigoHorario") + d, "char(4)"});
  escala.push_back({"Edit", "char(1)"});
  escala.push_back({"Ativo", "char(1)"});

  // Only tpontomarcacao declares a reference, from Funcionario to tfunc. The Edit and Ativo flags
  // are not common to all five: tcotacaovendadesc has neither and tpontomarcacao has Edit alone,
  // so a query on Ativo cannot treat the tables alike.
  return {
      table("tcotacaovendadesc", {controle(), {"Origem", "char(1)"}, {"Descricao", "varchar(80)"}}),
      table("tpontoclassificacaojornada", {controle(),
                                           {"Codigo", "char(3)"},
                                           {"Nome", "varchar(50)"},
                                           {"Descricao", "text"},
                                           {"Padrao", "char(1)"},
                                           {"DescontarHoras", "char(1)"},
                                           {"Edit", "char(1)"},
                                           {"Ativo", "char(1)"}}),
      table("tpontohorario", horario),
      table("tpontoescala", escala),
      // The time marks; the staff checks read them before the time clock is built.
      table("tpontomarcacao", {controle(),
                               schema::refersTo({"Funcionario", "int(11)"}, "tfunc"),
                               {"Relogio", "int(11)"},
                               {"NSR", "int(11)"},
                               {"DataMarcacao", "date"},
                               {"HoraMarcacao", "time"},
                               {"TipoMarcacao", "char(1)"},
                               {"TipoRegistro", "char(1)"},
                               {"ParEntradaSaida", "char(2)"},
                               {"Justificativa", "varchar(100)"},
                               {"TipoMarcacaoDescricao", "varchar(12)"},
                               {"TipoRegistroDescricao", "varchar(8)"},
                               {"Edit", "char(1)"}},
                              {{"FuncionarioData", {"Funcionario", "DataMarcacao"}, false}}),
  };
}

}  // namespace app
