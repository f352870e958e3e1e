#include "sales/TabelasRecebimento.h"

namespace vendas {

std::vector<schema::Table> TabelasRecebimento() {
  using schema::controle;
  using schema::table;
  const std::vector<schema::Index> porNumero{{"Numero", {"Documento", "Numero"}, false}};
  const std::vector<schema::Index> porOrigem{{"Origem", {"DocOrigem", "NumOrigem"}, false}};
  return {
      // One row per payment line of a document: `Valor` is the amount handed over less
      // `Troco`; the type's fee percentage and the fee on the amount handed over are kept
      // with the line as they were on the day it was saved.
      table("trecebimento", {controle(),
                             {"Documento", "varchar(5)"},
                             {"Numero", "varchar(6)"},
                             schema::refersTo({"TipoPagamento", "int(11)"}, "ttipopagamento"),
                             {"Descricao", "varchar(50)"},
                             {"Valor", "decimal(12,2)"},
                             {"Troco", "decimal(12,2)"},
                             {"Parcela", "int(11)"},
                             {"Bandeira", "varchar(50)"},
                             {"Tef", "char(1)"},
                             {"VlrTaxaTipoVenda", "decimal(12,2)"},
                             {"TaxaTipoVenda", "decimal(10,2)"},
                             {"Data", "date"},
                             {"Hora", "time"},
                             {"IDPagamento", "int(11)"},
                             {"IDResposta", "varchar(10)"}},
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
      // The cash book: each entry on one account, its amount on the side the account's
      // type names (`Credito` for 'C', `Debito` for 'D'), in one cash-desk cycle and, when
      // a payment line made it, pointing to that line.
      table("tcaixa", {controle(),
                       schema::refersTo({"Conta", "int(11)"}, "tcaixaconta"),
                       {"Documento", "varchar(5)"},
                       {"Numero", "varchar(6)"},
                       {"DocOrigem", "varchar(5)"},
                       {"NumOrigem", "varchar(6)"},
                       {"Data", "date"},
                       {"Credito", "decimal(12,2)"},
                       {"Debito", "decimal(12,2)"},
                       {"Historico", "varchar(255)"},
                       {"Edit", "char(1)"},
                       {"Hora", "time"},
                       {"CaixaAbertFecham", "int(11)"},
                       {"Recebimento", "int(11)"}},
            {{"Origem", {"DocOrigem", "NumOrigem"}, false}, {"Ciclo", {"CaixaAbertFecham"}, false}}),
      // The cash-desk cycles; the row with the highest key is the current one.
      table("tcaixaabertfecham", {controle(),
                                  {"UsuarioAbertura", "int(11)"},
                                  {"DataAbertura", "date"},
                                  {"HoraAbertura", "time"},
                                  {"UsuarioFechamento", "int(11)"},
                                  {"DataFechamento", "date"},
                                  {"HoraFechamento", "time"},
                                  {"Status", "varchar(7)"},
                                  {"Obs", "varchar(255)"}}),
      // The credits and debits of each account in a closed cycle, written by the closing.
      table("tcaixatotalizadores", {controle(),
                                    {"CaixaAbertFecham", "int(11)"},
                                    {"Conta", "int(11)"},
                                    {"Credito", "decimal(12,2)"},
                                    {"Debito", "decimal(12,2)"}},
            {{"Ciclo", {"CaixaAbertFecham"}, false}}),
      // The employee vouchers; the cash book writes one for a debit on an account that
      // generates them, pointing back to the entry ("CX" and its number).
      table("tvale", {controle(),
                      schema::refersTo({"Funcionario", "int(11)"}, "tfunc"),
                      {"Documento", "char(3)"},
                      {"Numero", "varchar(6)"},
                      {"Emissao", "date"},
                      {"Vencimento", "date"},
                      {"Quitacao", "date"},
                      {"Historico", "varchar(255)"},
                      {"Total", "decimal(12,2)"},
                      {"DocOrigem", "varchar(5)"},
                      {"NumOrigem", "varchar(6)"},
                      {"NumParcela", "char(2)"},
                      {"QtdParcela", "char(2)"},
                      {"Descricao", "varchar(255)"},
                      {"Edit", "char(1)"},
                      {"ContaDebito", "int(11)"}},
            {{"Numero", {"Documento", "Numero"}, false}, {"Origem", {"DocOrigem", "NumOrigem"}, false}}),
      table("tcotacaovenda", {controle(), {"Cotacao", "int(11)"}, {"Origem", "char(1)"}, {"Documento", "char(3)"},
                              {"Numero", "varchar(6)"}, {"Data", "date"}, {"Hora", "time"}, {"Operador", "int(11)"}},
            porNumero),
  };
}

}  // namespace vendas
