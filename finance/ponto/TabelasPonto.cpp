#include "finance/ponto/TabelasPonto.h"

namespace ponto {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasPonto() {
  std::vector<schema::Column> dia{controle(),
                                  {"ClassificacaoJornada", "int(11)"},
                                  schema::refersTo({"Funcionario", "int(11)"}, "tfunc"),
                                  {"DataFechamento", "date"},
                                  {"DiaSemana", "varchar(7)"},
                                  {"CodigoHorario", "varchar(4)"},
                                  {"CargaHorariaEsperada", "varchar(8)"},
                                  {"CargaHorariaTotal", "varchar(8)"}};
  for (int i = 1; i <= 5; ++i) {
    const std::string n = "0" + std::to_string(i);
    dia.push_back({"Entrada" + n, "varchar(8)"});
    dia.push_back({"Saida" + n, "varchar(8)"});
  }
  dia.push_back({"HoraInicioJornada", "varchar(8)"});
  dia.push_back({"HoraFimJornada", "varchar(8)"});
  dia.push_back({"Edit", "char(1)"});
  // "S" once a user changed the day (edit, reclassification, certificate, correction):
  // the closing pass no longer derives it again. NULL: the pass wrote it.
  dia.push_back({"Manual", "char(1)"});
  // The marks the day was derived from ("hh:mm:ss kind" joined by ";"), so the pass
  // sees when they changed.
  dia.push_back({"MarcacoesOrigem", "text"});
  // "S" when the marks of a day changed by hand no longer match what it was derived from.
  dia.push_back({"Divergente", "char(1)"});

  return {
      table("tpontofechamentojornada", dia, {{"FuncionarioData", {"Funcionario", "DataFechamento"}, true}}),
      table("tpontoatestado", {controle(),
                               schema::belongsTo({"FechamentoJornada", "int(11)"}, "tpontofechamentojornada"),
                               {"Data", "date"},
                               {"Arquivo", "mediumblob"}},
            {{"FechamentoJornada", {"FechamentoJornada"}, false}}),
      table("tpontoespelho", {controle(),
                              schema::refersTo({"Funcionario", "int(11)"}, "tfunc"),
                              {"Data", "date"},
                              {"MesAno", "varchar(10)"},
                              {"DataSolicitacao", "date"},
                              {"DataAssinatura", "date"},
                              {"Arquivo", "mediumblob"},
                              {"DocId", "int(11)"},
                              {"DocKey", "varchar(32)"},
                              {"SignKey", "varchar(32)"},
                              {"Edit", "char(1)"}},
            {{"FuncionarioMes", {"Funcionario", "MesAno"}, true}}),
      table("tsign", {controle(), {"Companie", "int(11)"}, {"Token", "text"}}),
      // Who changed which mark or closed day, when and why, with the values before and after.
      table("tpontohistorico", {controle(),
                                {"Tabela", "varchar(30)"},
                                {"Registro", "int(11)"},
                                {"Funcionario", "int(11)"},
                                {"Dia", "date"},
                                {"Acao", "varchar(60)"},
                                {"Usuario", "int(11)"},
                                {"DataHora", "datetime"},
                                {"Motivo", "varchar(100)"},
                                {"Anterior", "text"},
                                {"Novo", "text"}},
            {{"TabelaRegistro", {"Tabela", "Registro"}, false}}),
  };
}

}  // namespace ponto
