#include "sales/TabelasRecebimento.h"

#include "platform/db/trava.h"

namespace vendas {

std::vector<schema::Table> TabelasRecebimento() {
  using schema::controle;
  using schema::table;
  const std::vector<schema::Index> porNumero{{"Numero", {"Documento", "Numero"}, false}};
  // Every payment screen and card screen looks for the lines left pending ('P').
  const std::vector<schema::Index> recebimento{{"Numero", {"Documento", "Numero"}, false}, {"Tef", {"Tef"}, false}};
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
            recebimento),
      table("tcontasr", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(6)"},
                         {"DocOrigem", "varchar(5)"},
                         {"NumOrigem", "varchar(6)"},
                         schema::refersTo({"Cliente", "int(11)"}, "tcli"),
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"},
                         {"Total", "decimal(12,2)"},
                         {"Recebimento", "int(11)"},  // the payment line that created it
                         // The instalment as the payment save writes it.
                         {"NumParcela", "char(2)"},
                         {"QtdParcela", "char(2)"},
                         {"Emissao", "date"},
                         {"Quitacao", "date"},
                         {"TipoConta", "int(11)"},
                         {"ConvenioBancario", "int(11)"},
                         {"NossoNumero", "varchar(17)"},
                         // When an online registration of the slip went out and no
                         // answer was read: the bank may hold the title; NULL otherwise.
                         {"RegistroIncerto", "datetime"},
                         {"Historico", "varchar(255)"},
                         // The receivables screen's columns: the write-off date, the
                         // credit deducted and the interest (rate and amount; exact
                         // decimals, a settlement below the value gives a negative rate),
                         // the verification flag, the recurring contract that made it, the
                         // unification mark and the edit lock.
                         {"Baixada", "date"},
                         {"Credito", "decimal(12,2)"},
                         {"Juros", "decimal(10,2)"},
                         {"ValorJuros", "decimal(12,2)"},
                         {"Desconto", "decimal(10,2)"},
                         {"ValorDesconto", "decimal(12,2)"},
                         {"Conferido", "char(1)"},
                         {"Recorrente", "int(11)"},
                         {"Unificado", "char(1)"},
                         {"Edit", "char(1)"}},
            // Numbered within their kind: the next number is drawn from the highest.
            // The list opens on the open receivables by due date; a period of every
            // receivable (or the settled, or the written-off ones) by due date is read
            // from its first day in the list's order.
            {porOrigem[0],
             porNumero[0],
             {"NossoNumero", {"NossoNumero"}, false},
             {"Situacao", {"Quitacao", "Baixada", "Vencimento"}, false},
             {"Vencimento", {"Vencimento"}, false}}),
      table("tcartaor", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(6)"},
                         {"DocOrigem", "varchar(5)"},
                         {"NumOrigem", "varchar(6)"},
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"},
                         {"Recebimento", "int(11)"},
                         // The card instalment: sale date, expected credit, the card
                         // receipt's document and authorisation, gross and net values.
                         {"Cliente", "int(11)"},
                         {"Vendedor", "int(11)"},
                         {"TipoPagamento", "int(11)"},
                         {"Data", "date"},
                         {"Previsao", "date"},
                         {"NumDoc", "varchar(36)"},
                         {"NumAut", "varchar(6)"},
                         {"NumParcela", "char(2)"},
                         {"QtdParcela", "char(2)"},
                         {"ValorBruto", "decimal(12,2)"},
                         {"ValorLiquido", "decimal(12,2)"},
                         {"TaxaCusto", "decimal(10,2)"},
                         // Kept by the card receivables screen: the credited date, the
                         // check ("S" by hand, "A" through an acquirer statement), the
                         // note and the edit lock.
                         {"Concretizado", "date"},
                         {"Conferido", "char(1)"},
                         {"Historico", "varchar(150)"},
                         {"Edit", "char(1)"}},
            {porOrigem[0], porNumero[0], {"Autorizacao", {"NumDoc", "NumAut"}, false},
             {"Conciliacao", {"NumAut", "Data"}, false}}),
      table("tcheques", {controle(),
                         {"Documento", "varchar(5)"},
                         {"Numero", "varchar(9)"},
                         {"Vencimento", "date"},
                         {"Valor", "decimal(12,2)"},
                         // The received cheque as its screen keeps it: who handed it over
                         // and who signed it, the bank data, the dates it came in, may be
                         // cashed and was deposited (or passed on), the payment type and
                         // the issued cheque it was passed on as.
                         {"Cliente", "int(11)"},
                         {"Emitente", "varchar(80)"},
                         {"BomPara", "date"},
                         {"NumCheque", "varchar(6)"},
                         {"Agencia", "varchar(6)"},
                         {"Entrada", "date"},
                         {"Deposito", "date"},
                         {"BancoID", "int(11)"},
                         {"TipoVenda", "int(11)"},
                         {"RepassadoPara", "int(11)"}},
            porNumero),
      // The cash book: each entry on one account, its amount on the side the account's
      // type names (`Credito` for 'C', `Debito` for 'D'), in one cash-desk cycle and, when
      // a payment line made it, pointing to that line. Entries are numbered by `Documento`
      // and `Numero`; the next number is drawn from the largest, which the index finds without
      // reading the whole book.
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
            // A cycle's opening marks the day's entries by their date.
            {{"Origem", {"DocOrigem", "NumOrigem"}, false},
             {"Ciclo", {"CaixaAbertFecham"}, false},
             porNumero[0],
             {"Data", {"Data"}, false}}),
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
      // The bank agreements the slips of a payment are issued under: the beneficiary, the
      // bank account and wallet, the nosso-número range (texts of digits; the current one
      // sets the width of the next), fine, interest and protest, the print and remittance
      // layouts and folders, and the online registration's settings. The enumeration
      // columns hold the longest value name whole; the credentials are kept sealed (a
      // sealed text is longer than the value); `NumeroRemessa` is the last remittance file
      // number the agreement gave. `ParametrosBancos` holds the bank service's addresses
      // ("name=value" lines), `Certificado` and `ChavePrivada` the client certificate and
      // its key (PEM; the key sealed) for banks that demand mutual TLS.
      table("tconveniobancario", {controle(),
                                  {"Nome", "varchar(80)"},
                                  {"NomeFantasia", "varchar(80)"},
                                  {"Endereco", "varchar(80)"},
                                  {"Numero", "varchar(5)"},
                                  {"Complemento", "varchar(10)"},
                                  {"Bairro", "varchar(40)"},
                                  {"Cidade", "varchar(40)"},
                                  {"Estado", "char(2)"},
                                  {"Cep", "varchar(8)"},
                                  {"CodigoMunicipio", "varchar(7)"},
                                  {"CpfCnpj", "varchar(14)"},
                                  {"RgInscEst", "varchar(20)"},
                                  {"DataCadastro", "date"},
                                  {"DataNascimento", "date"},
                                  {"Sexo", "char(1)"},
                                  {"Pessoa", "char(1)"},
                                  {"Banco", "int(11)"},
                                  {"Agencia", "varchar(5)"},
                                  {"AgenciaDigito", "char(1)"},
                                  {"Conta", "varchar(10)"},
                                  {"ContaDigito", "char(1)"},
                                  {"TipoCobranca", "varchar(24)"},
                                  {"TipoCarteira", "varchar(13)"},
                                  {"Carteira", "char(2)"},
                                  {"Variacao", "char(3)"},
                                  {"Convenio", "varchar(10)"},
                                  {"TipoEmissao", "varchar(17)"},
                                  {"Caracteristica", "varchar(21)"},
                                  {"NossoNumeroInicial", "varchar(17)"},
                                  {"NossoNumeroAtual", "varchar(17)"},
                                  {"NossoNumeroFinal", "varchar(17)"},
                                  {"Multa", "decimal(10,2)"},
                                  {"Juros", "decimal(10,2)"},
                                  {"DiasProtesto", "int(2)"},
                                  {"TipoImpressao", "varchar(15)"},
                                  {"Leiaute", "varchar(4)"},
                                  {"CaminhoRemessa", "varchar(250)"},
                                  {"CaminhoRetorno", "varchar(250)"},
                                  {"Ambiente", "varchar(11)"},
                                  {"FormaRegistrar", "varchar(7)"},
                                  {"Pix", "varchar(3)"},
                                  {"ClientID", "varchar(1000)"},
                                  {"ClientSecret", "varchar(2500)"},
                                  {"Scope", "varchar(60)"},
                                  {"KeyUser", "varchar(1000)"},
                                  {"Ativo", "char(1)"},
                                  {"Edit", "char(1)"},
                                  {"NumeroRemessa", "int(11)"},
                                  {"ParametrosBancos", "text"},
                                  {"Certificado", "text"},
                                  {"ChavePrivada", "text"}}),
      // The bank list the agreements choose from (`CODIGO` the bank number as text).
      table("tbancos", {{"ID", "int(11)", true, true},
                        {"CODIGO", "varchar(3)"},
                        {"NOME", "varchar(100)"},
                        {"URL", "varchar(100)"}},
            {{"Codigo", {"CODIGO"}, false}}),
      // One row per receivable whose slip was registered, by remittance or online.
      table("tboleto", {controle(),
                        {"DocOrigem", "char(3)"},
                        {"NumOrigem", "varchar(6)"},
                        {"Registro", "varchar(7)"},
                        {"Pix", "varchar(344)"}},
            porOrigem),
      // The hold of each pending card line (written with the payment's save).
      db::TabelasTrava().front(),
  };
}

}  // namespace vendas
