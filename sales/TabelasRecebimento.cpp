#include "sales/TabelasRecebimento.h"

namespace vendas {

std::vector<schema::Table> TabelasRecebimento() {
  using schema::controle;
  using schema::table;
  const std::vector<schema::Index> porNumero{{"Numero", {"Documento", "Numero"}, false}};
  const std::vector<schema::Index> porOrigem{{"Origem", {"DocOrigem", "NumOrigem"}, false}};
  return {
      table("trecebimento", {controle(),
                             {"Documento", "varchar(5)"},
                             {"Numero", "varchar(6)"},
                             {"TipoPagamento", "int(11)"},
                             {"Descricao", "varchar(50)"},
                             {"Valor", "decimal(12,2)"},
                             {"Troco", "decimal(12,2)"},
                             {"Parcela", "int(11)"},
                             {"Bandeira", "varchar(50)"},
                             {"Tef", "char(1)"}},
            porNumero),
      table("tcontasr", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(6)"},
                         {"DocOrigem", "varchar(5)"},
                         {"NumOrigem", "varchar(6)"},
                         schema::refersTo({"Cliente", "int(11)"}, "tcli"),
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"},
                         {"Total", "decimal(12,2)"},
                         {"Recebimento", "int(11)"}},  // the payment line that created it
            porOrigem),
      table("tcartaor", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(6)"},
                         {"DocOrigem", "varchar(5)"},
                         {"NumOrigem", "varchar(6)"},
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"},
                         {"Recebimento", "int(11)"}},
            porOrigem),
      table("tcheques", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(6)"},
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"}},
            porNumero),
      table("tcaixa", {controle(),
                       {"Documento", "varchar(5)"},
                       {"Numero", "varchar(6)"},
                       {"DocOrigem", "varchar(5)"},
                       {"NumOrigem", "varchar(6)"},
                       {"Data", "date"},
                       {"Hora", "time"},
                       {"Historico", "varchar(255)"},
                       {"Valor", "decimal(12,2)"},
                       {"CaixaAbertFecham", "int(11)"},
                       {"Recebimento", "int(11)"}},
            porOrigem),
      table("tcotacaovenda", {controle(), {"Cotacao", "int(11)"}, {"Origem", "char(1)"}, {"Documento", "char(3)"},
                              {"Numero", "varchar(6)"}, {"Data", "date"}, {"Hora", "time"}, {"Operador", "int(11)"}},
            porNumero),
  };
}

}  // namespace vendas
