#include "sales/RegistroTEF.h"

#include <stdexcept>

#include "lib/Numeracao.h"
#include "lib/text_helpers.h"

namespace vendas {

std::vector<RecebivelCartao> RecebiveisCartao(const tef::TRUDaTEFResp& r, const DadosPagamentoTEF& d) {
  const int n = r.QtdParcelas < 1 ? 1 : r.QtdParcelas;
  if (n > 1 && static_cast<int>(r.Parcelas.size()) < n)
    throw std::runtime_error("A resposta do TEF informa " + std::to_string(n) + " parcelas e lista " +
                             std::to_string(r.Parcelas.size()) + ".");
  const rtl::Date data = r.DataHoraTransacaoLocal.date;
  std::vector<RecebivelCartao> rows;
  int deslocamento = 0;
  for (int i = 1; i <= n; ++i) {
    RecebivelCartao c;
    c.Data = data;
    c.NumDoc = r.NSU;
    c.NumAut = r.CodigoAutorizacaoTransacao;
    c.NumParcela = lib::CompletaZeros2(std::to_string(i));
    c.QtdParcela = lib::CompletaZeros2(std::to_string(n));
    if (i == 1 && n == 1)
      c.ValorBruto = r.ValorTotal;
    else if (r.Parcelas.empty())
      throw std::runtime_error("A resposta do TEF não lista as parcelas.");
    else
      c.ValorBruto = r.Parcelas.at(static_cast<std::size_t>(i - 1)).Valor;
    c.ValorLiquido = c.ValorBruto - c.ValorBruto.percent(d.TaxaCusto, 2);
    deslocamento += i == 1 ? d.DiasPV : d.DiasDV;
    c.Previsao = data.addDays(deslocamento);
    rows.push_back(c);
  }
  return rows;
}

// The card receivables table keeps, for now, the due date and one value of each
// instalment: the expected credit date and the gross value.
void GravaRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d, const std::vector<RecebivelCartao>& rows,
                      int parcelasInformadas, const std::string& bandeira) {
  db::Transaction t(c);
  for (const RecebivelCartao& r : rows) {
    const std::string numero = lib::RetornaNumeroSequencialCAR(c);
    if (numero.empty()) throw std::runtime_error("Não foi possível numerar o cartão a receber.");
    c.execute(
        "INSERT INTO tcartaor (Documento, Numero, DocOrigem, NumOrigem, Vencimento, Valor, Recebimento) "
        "VALUES ('CAR', :pN, :pDO, :pNO, :pV, :pVal, :pR)",
        {{"pN", numero},
         {"pDO", d.Documento},
         {"pNO", d.Numero},
         {"pV", r.Previsao},
         {"pVal", r.ValorBruto.sql()},
         {"pR", static_cast<std::int64_t>(d.Recebimento)}});
  }
  const auto res = c.execute("UPDATE trecebimento SET Parcela = :pP, Bandeira = :pB, Tef = 'S' WHERE Controle = :pC",
                             {{"pP", static_cast<std::int64_t>(parcelasInformadas)},
                              {"pB", bandeira},
                              {"pC", static_cast<std::int64_t>(d.Recebimento)}});
  if (res.affectedRows == 0) throw std::runtime_error("A linha de pagamento " + std::to_string(d.Recebimento) +
                                                      " não foi encontrada.");
  t.commit();
}

void DesfazRegistroTEF(db::Connection& c, const DadosPagamentoTEF& d) {
  db::Transaction t(c);
  c.execute("DELETE FROM tcartaor WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND Recebimento = :pR",
            {{"pDO", d.Documento}, {"pNO", d.Numero}, {"pR", static_cast<std::int64_t>(d.Recebimento)}});
  c.execute("UPDATE trecebimento SET Tef = NULL WHERE Controle = :pC",
            {{"pC", static_cast<std::int64_t>(d.Recebimento)}});
  t.commit();
}

}  // namespace vendas
