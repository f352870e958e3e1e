/*
 * Computes totals and interest for accounts, and gives a save its number, its cash entry and its
 * check against the origin document. For an altered account NumeroParaGravar first removes the
 * cash entries of its document, so it has to run before LancaCaixaDaLinha posts the new one under
 * the same number. Expected refusals come back as values with their message; a number that cannot
 * be drawn is thrown as db::Error.
 */
#include "finance/contas/LancamentoConta.h"

#include "lib/ConsultaCampo.h"
#include "sales/LancamentoCaixa.h"

namespace contas {

const char* const kCaixaFechado =
    "Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado, o lancamento no caixa desta "
    "quitação não pode ser realizado.";
const char* const kSumiu = "O Registro que você selecionou não existe no Banco de Dados.";
const char* const kJurosSemBase =
    "O Valor é igual ao Credito, não existe valor sobre o qual calcular o percentual de juros.";

using rtl::Decimal;

Decimal TotalContaP(Decimal valor, Decimal credito, Decimal valorJuros) { return valor - credito + valorJuros; }

Decimal JurosDoPercentual(Decimal percentual, Decimal valor, Decimal credito) {
  return (valor - credito).percent(percentual, 2);
}

std::optional<Decimal> PercentualDosJuros(Decimal valorJuros, Decimal valor, Decimal credito) {
  const Decimal base = valor - credito;
  // Stops a division by zero; SaidaDoValor shows kJurosSemBase when it gets no rate.
  if (base.isZero()) return std::nullopt;
  // The reverse of JurosDoPercentual: 7,50 on a base of 150,00 is 750 divided by 150, a rate of
  // 5,00.
  return valorJuros.times(Decimal::fromInt(100), 4).dividedBy(base, 2);
}

OpcoesCaixa LeOpcoesCaixa(db::Connection& c, const std::string& chave) {
  // The second setting's name is the first with "ComHistorico" appended; any value other than
  // "SIM" counts as off.
  return {lib::RetornaConfiguracao(c, chave) == "SIM", lib::RetornaConfiguracao(c, chave + "ComHistorico") == "SIM"};
}

NumeroGravacao NumeroParaGravar(db::Connection& c, const std::string& documento, std::int64_t alterado,
                                const std::function<std::optional<std::string>(std::int64_t)>& trava,
                                const std::function<std::string()>& proximo, const std::string& semNumeracao) {
  NumeroGravacao n;
  // A key of 0 means a new record. Otherwise trava returns the number the record already has, or
  // nothing when the record is gone, and that number is kept, so an alteration draws no new one.
  if (alterado != 0) {
    const auto numero = trava(alterado);
    if (!numero) {
      n.recusa = kSumiu;
      return n;
    }
    if (!vendas::ExcluiLancamentosDocumento(c, documento, *numero)) {
      n.recusa = kCaixaFechado;
      return n;
    }
    n.numero = *numero;
    return n;
  }
  n.numero = proximo();
  if (n.numero.empty()) throw db::Error(semNumeracao);
  return n;
}

bool LancaCaixaDaLinha(db::Connection& c, const db::Row& linha, const char* colunaConta, const EntradaCaixa& e,
                       const rtl::Time& hora) {
  // Having nothing to post counts as success: a row with no account, a key of 0 or less, or one
  // marked inactive. The caller sees false only when the posting itself returned 0.
  if (linha[colunaConta].isNull() || linha[colunaConta].asInt() <= 0 || linha["Ativo"].asString() == "N") return true;
  vendas::LancamentoDocumento l;
  l.conta = linha[colunaConta].asInt();
  l.docOrigem = e.documento;
  l.numOrigem = e.numero;
  l.data = e.data;
  l.hora = hora;
  (e.credito ? l.credito : l.debito) = e.valor;
  l.historico = e.historico;
  return vendas::LancaCaixaDocumento(c, l) != 0;
}

db::Param TextoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
// Keys of 0 or less mean "none chosen" and are written as NULL instead of as a reference to a
// missing row.
db::Param ChaveOuNula(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }

std::optional<RecusaOrigem> VerificaOrigem(db::Connection& c, const char* tabelaContas, const char* tabelaOrigem,
                                           const std::string& doc, const std::string& num, std::int64_t alterado,
                                           const std::function<bool(rtl::Decimal, rtl::Decimal)>& cabe,
                                           const std::string& valorTexto) {
  if (doc.empty()) return RecusaOrigem{"O Documento de Origem tem que ser preenchido.", "EditDocOrigem"};
  if (num.size() != 6) return RecusaOrigem{"O Numero de Origem tem que ser preenchido.", "EditNumOrigem"};
  // Table names cannot be bound as parameters, so they are joined into the text while the number
  // is bound. A null tabelaOrigem gives an empty result and is refused below as not found.
  const auto origem = tabelaOrigem ? c.query(std::string("SELECT Total FROM ") + tabelaOrigem +
                                                 " WHERE Numero = :pN LIMIT 1",
                                             {{"pN", num}})
                                   : db::Result{};
  if (origem.empty()) return RecusaOrigem{"Documento e ou Numero de origem não localizado.", "EditNumOrigem"};
  // The record being altered is left out of the sum, otherwise its old value would count against
  // its own new one.
  const auto r = c.query(std::string("SELECT SUM(Valor) AS s FROM ") + tabelaContas +
                             " WHERE DocOrigem = :pD AND NumOrigem = :pN AND Controle <> :pC",
                         {{"pD", doc}, {"pN", num}, {"pC", alterado}});
  // SUM without GROUP BY returns one row even when nothing matches, so r[0] exists for a document
  // without entries.
  const rtl::Decimal lancado = r[0]["s"].asDecimal();
  const rtl::Decimal total = origem[0]["Total"].asDecimal();
  // The rule is the caller's: cabe gets the sum already posted and the document's total, but not
  // the value being posted, which it must bring in itself. valorTexto serves only the message.
  if (cabe(lancado, total)) return std::nullopt;
  return RecusaOrigem{"O Valor total do documento de origem não pode ser menor que que a soma de todos os lancamentos "
                      "existentes nesta janela, exceto o valor de juros, quando for caso.\r\rTotal do documento de "
                      "origem: " +
                          total.display(2) + "\r\rTotal ja existente lancado: " + lancado.display(2) +
                          "\r\rValor que voce esta tentando lancar: " + valorTexto,
                      "EditValor"};
}

}  // namespace contas
