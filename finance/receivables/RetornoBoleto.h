#pragma once
// The bank's settlement of receivables: the paid titles of a CNAB return file read into
// the slip component, or of the bank's online list query, each matched to the
// receivable of the agreement by its nosso número (compared as digits) and shown with
// the receivable's state; then every listed receivable whose payment covers its total is
// settled as the manual settlement does (amount paid, payment date, one cash entry,
// the monthly contract advanced), each in its own transaction addressed by the
// receivable's key. A receivable settled meanwhile (by another workstation or an
// earlier run) is not settled again; under-paid ("Divergente") rows stay open.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finance/receivables/ContaR.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace boleto {
class TRUDaBoleto;
}
namespace db {
struct ConnectParams;
}

namespace receber {

// One title the bank reports as paid.
struct TituloPago {
  std::string nossoNumero;  // as the title was issued with (the online query: the bank's title number)
  std::string sacadoDoc;    // the payer's CPF/CNPJ
  rtl::Decimal valorDocumento, recebido, pago, multa, juros;
  std::optional<rtl::Date> pagamento;  // nothing when the bank gave no date
  // The online query's own columns: the bank's due date and title state.
  std::optional<rtl::Date> vencimento;
  std::string codigoEstado, estado;
};
// The titles of the return file in the component whose amount received is above zero,
// each with the nosso número it was issued with (the layout's NossoNumeroEmitido); the
// amount paid is the bank's paid value, or its received value when the layout reports
// only that.
std::vector<TituloPago> TitulosDoRetorno(boleto::TRUDaBoleto& b);

// Characters 11 to 20 of the online query's title number (the number of an agreement's
// own range within the bank's 20-digit title number).
std::string NossoNumeroDoBanco(const std::string& numeroBanco);

enum class Situacao { NaoLocalizado, Quitado, Baixado, Divergente, EmAberto };
const char* TextoSituacao(Situacao s);

struct LinhaRetorno {
  Situacao situacao = Situacao::NaoLocalizado;
  std::int64_t controle = 0;  // the receivable, 0 when none matched
  std::string sacado, documento, numero;
  std::optional<rtl::Date> vencimento, quitacao;
  std::optional<rtl::Decimal> total;  // the receivable's
  TituloPago titulo;
};
struct Retorno {
  std::vector<LinhaRetorno> linhas;
  rtl::Decimal soma;  // of the amounts paid
};
// The agreement a return belongs to: its bank (an agreement without one in the registry
// matches any), branch and account (compared as digits without leading zeros) and its
// agreement code, empty for an agreement without one.
struct ContaCobranca {
  int banco = 0;
  std::string agencia, conta, convenio;
};
// The agreement loaded into the component (its assignor and bank).
ContaCobranca ContaDoCedente(boleto::TRUDaBoleto& b);

// `numeroDoBanco`: match by characters 11 to 20 of the title's number (the online query).
Retorno ListaRetorno(db::Connection& c, const std::vector<TituloPago>& titulos, const ContaCobranca& conta,
                     bool numeroDoBanco = false);

// What a settlement run did: receivables settled without contract (count and their
// totals before the update), contracts advanced (count and their values), warnings.
struct ResumoRetorno {
  int quitadas = 0, contratos = 0;
  rtl::Decimal somaQuitadas, somaContratos;
  std::vector<std::string> avisos;
  std::string recusa;  // why the run stopped (the cash-desk cycle closed); empty otherwise
};
// How far a settlement run has gone: rows looked at of those listed, titles it settled
// and the amounts paid for them.
struct AndamentoRetorno {
  std::size_t vistas = 0, listadas = 0;
  int quitados = 0;
  rtl::Decimal pago;
};
using AoQuitarTitulo = std::function<void(const AndamentoRetorno&)>;
// Settles the qualifying rows in list order and marks them "Quitado". `exigeTitulo`
// (the online query) also leaves rows whose paid amount is below the bank's title value,
// or without a payment date. `aCadaTitulo` hears the run's progress after every row.
ResumoRetorno QuitaRetorno(db::Connection& c, Retorno& r, const OpcoesCaixa& caixa, const rtl::Time& hora,
                           bool exigeTitulo = false, const AoQuitarTitulo& aCadaTitulo = {});
// The wait screen's line of a run: "Títulos quitados: 12 de 300 - Valor pago: 1.260,00".
std::string TextoAndamento(const AndamentoRetorno& a);
// QuitaRetorno on a connection of its own to `conexao`, off the screens' thread, under
// the wait screen "Quitando contas a receber aguarde..." that shows the titles settled
// so far, the amount paid for them and a bar over the listed rows; the screen keeps
// repainting and takes no input meanwhile. `r` is not to be touched until it returns.
ResumoRetorno QuitaRetornoComEspera(const db::ConnectParams& conexao, Retorno& r, const OpcoesCaixa& caixa,
                                    const rtl::Time& hora, bool exigeTitulo = false);
// The closing box: its six lines, or empty when nothing was counted.
std::string TextoResumo(const ResumoRetorno& s, std::size_t listadas);

}  // namespace receber
