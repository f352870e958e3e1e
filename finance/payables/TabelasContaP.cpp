#include "finance/payables/TabelasContaP.h"

namespace pagar {

namespace {
// The payable as a branch holds it, with the supplier's and payment type's names in place
// of their codes, the branch and the origin purchase's fiscal document.
std::vector<schema::Column> ColunasFilialTodos() {
  return {{"Estacao", "varchar(80)"},  {"Controle", "int(11)"},      {"Documento", "varchar(5)"},
          {"Numero", "varchar(9)"},    {"Fornecedor", "varchar(80)"}, {"Emissao", "date"},
          {"Vencimento", "date"},      {"Quitacao", "date"},          {"Baixada", "date"},
          {"DocOrigem", "char(3)"},    {"NumOrigem", "varchar(6)"},   {"TipoConta", "varchar(20)"},
          {"NumParcela", "char(2)"},   {"QtdParcela", "char(2)"},     {"Valor", "decimal(12,2)"},
          {"Credito", "decimal(12,2)"}, {"Juros", "decimal(10,2)"},   {"ValorJuros", "decimal(12,2)"},
          {"Total", "decimal(12,2)"},  {"Historico", "varchar(255)"}, {"Unificado", "char(1)"},
          {"Conferido", "char(1)"},    {"Filial", "int(11)"},         {"DocFiscal", "varchar(5)"},
          {"NumFiscal", "varchar(9)"}};
}
}  // namespace

std::vector<schema::Table> TabelasContaP() {
  using schema::controle;
  using schema::table;
  // Open while `Quitacao` and `Baixada` are NULL; settled with `Quitacao`; written off with
  // `Baixada`. `Total` is what is to be paid, or what was paid once settled. Money and
  // rates are exact decimals.
  return {table("tcontasp", {controle(),
                             {"Documento", "varchar(5)"},
                             {"Numero", "varchar(9)"},
                             schema::refersTo({"Fornecedor", "int(11)"}, "tforn"),
                             {"Emissao", "date"},
                             {"Vencimento", "date"},
                             {"Quitacao", "date"},
                             {"Baixada", "date"},
                             {"DocOrigem", "char(3)"},
                             {"NumOrigem", "varchar(6)"},
                             schema::refersTo({"TipoConta", "int(11)"}, "ttipopagamento"),
                             {"NumParcela", "char(2)"},
                             {"QtdParcela", "char(2)"},
                             {"Valor", "decimal(12,2)"},
                             {"Credito", "decimal(12,2)"},
                             {"Juros", "decimal(10,2)"},
                             {"ValorJuros", "decimal(12,2)"},
                             {"Desconto", "decimal(10,2)"},
                             {"ValorDesconto", "decimal(12,2)"},
                             {"Total", "decimal(12,2)"},
                             {"Historico", "varchar(255)"},
                             {"Recorrente", "int(11)"},
                             {"Unificado", "char(1)"},
                             {"Conferido", "char(1)"},
                             {"Edit", "char(1)"}},
                // The list opens on the open payables by due date.
                {{"Numero", {"Documento", "Numero"}, false},
                 {"Origem", {"DocOrigem", "NumOrigem"}, false},
                 {"Situacao", {"Quitacao", "Baixada", "Vencimento"}, false}}),
          // Bills that come back every month or year; the generation writes their instalments.
          table("tcontasprecorrente", {controle(),
                                       {"Nome", "varchar(80)"},
                                       {"Frequencia", "varchar(10)"},
                                       {"Dia", "varchar(10)"},
                                       {"Valor", "decimal(12,2)"},
                                       schema::refersTo({"Fornecedor", "int(11)"}, "tforn"),
                                       {"Ativo", "char(1)"},
                                       {"Edit", "char(1)"},
                                       {"Duracao", "varchar(15)"},
                                       {"MesAno", "varchar(10)"},
                                       schema::refersTo({"TipoPagamento", "int(11)"}, "ttipopagamento")}),
          // One row per unification: the origin numbers of its results, the numbers of the
          // payables it joined and the supplier credits it settled, so the undo restores them.
          table("tcontaspunificada", {controle(),
                                      {"Resultante", "text"},
                                      {"Unificada", "text"},
                                      {"Data", "date"},
                                      {"CredRecForn", "text"}}),
          // The payables of every branch as each workstation gathered them: the rows being
          // copied, the list of the last complete gathering and each branch's status. Every
          // row carries the gathering workstation, so two gatherings never touch each other's.
          table("tcontaspfilialtodos_temp", ColunasFilialTodos(), {{"Estacao", {"Estacao"}, false}}),
          table("tcontaspfilialtodos", ColunasFilialTodos(), {{"Estacao", {"Estacao"}, false}}),
          table("tcontaspfilialtodos_log", {controle(),
                                            {"Estacao", "varchar(80)"},
                                            {"Filial", "int(11)"},
                                            {"Status", "char(1)"},
                                            {"Data", "date"},
                                            {"Hora", "time"}},
                {{"Estacao", {"Estacao"}, false}})};
}

}  // namespace pagar
