/*
 * Declares the service orders, the quotations, the telemarketing connection and the operators as
 * one list of table descriptions, built afresh on each call with no shared state. In the service
 * orders, customer, seller and mechanic go through schema::refersTo, which names the table they
 * point to; the quotation's integer columns, such as Operador, are declared without any such link.
 */
#include "sales/TabelasOrcamento.h"

namespace vendas {

using schema::controle;
using schema::table;

// Widths limit what callers may store: Celular's 11 characters take a two-digit area code plus
// nine digits, with no room for punctuation. Placa takes 9 characters in a service order but 8 in
// a quotation.
std::vector<schema::Table> TabelasOrcamento() {
  // The order index leads with Documento, so it serves Documento with Numero, not Numero alone.
  // The three phone columns are indexed separately because a combined index would only help
  // searches on its first column.
  return {
      table("tordemservico",
            {controle(),
             {"Documento", "varchar(3)"},
             {"Numero", "varchar(6)"},
             schema::refersTo({"Cliente", "int(11)"}, "tcli"),
             {"Data", "date"},
             schema::refersTo({"Vendedor", "int(11)"}, "tvend"),
             schema::refersTo({"Mecanico", "int(11)"}, "tmec"),
             {"Placa", "varchar(9)"},
             {"Veiculo", "varchar(50)"},
             {"DefRelatado", "mediumtext"},
             {"DefEncontrado", "mediumtext"},
             {"NivelCombustivel", "varchar(6)"},
             {"Km", "varchar(6)"},
             {"Eqpto", "varchar(10)"}},
            {{"Numero", {"Documento", "Numero"}, false}}),
      table("tcotacao",
            {controle(),
             {"Nome", "varchar(10)"},
             {"Telefone", "varchar(10)"},
             {"Celular", "varchar(11)"},
             {"Celular2", "varchar(11)"},
             {"Placa", "varchar(8)"},
             {"Medida", "int(11)"},
             {"Veiculo", "int(11)"},
             {"Data", "date"},
             {"Hora", "time"},
             {"Qtd", "char(1)"},
             {"Edit", "char(1)"},
             {"Operador", "int(11)"},
             {"FilialIndicada", "int(11)"},
             {"Obs", "varchar(150)"},
             {"FilialPadrao", "int(11)"},
             {"Telemarketing", "int(11)"},
             {"VeluMarinto", "int(11)"}},
            {{"Telefone", {"Telefone"}, false}, {"Celular", {"Celular"}, false}, {"Celular2", {"Celular2"}, false},
             {"Data", {"Data"}, false}}),
      // The central telemarketing database's connection: the branch table's columns.
      table("ttelemarketing",
            {controle(),
             {"Nome", "varchar(80)"},
             {"Host", "varchar(50)"},
             {"Porta", "int(11)"},
             {"BancoDados", "varchar(50)"},
             {"Usuario", "varchar(20)"},
             {"Senha", "varchar(255)"},
             {"Edit", "char(1)"},
             {"Ativo", "char(1)"},
             {"CpfCnpj", "varchar(14)"},
             {"HostEsp", "varchar(50)"}}),
      table("toperador", {controle(), {"Nome", "varchar(80)"}}),
  };
}

}  // namespace vendas
