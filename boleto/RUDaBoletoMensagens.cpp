// Standard instruction sentences of a printed slip (protest, discounts, interest, fine).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "platform/rtl/plain_number.h"

namespace boleto {

namespace {

std::string moeda(rtl::Decimal v) { return "R$ " + v.display(2); }

std::string data(const rtl::Date& d) { return FormatDate(d, "dd/mm/yyyy"); }

// The magnitude drops the sign, so callers may pass the two dates in either order.
std::int64_t diasEntre(const rtl::Date& a, const rtl::Date& b) { return std::llabs(DaysBetween(a, b)); }

// Tells whether a discount's value is a rate on the document amount; for the remaining kinds
// fraseDesconto takes the value as money already.
bool percentual(TRUDaTipoDesconto k) {
  return k == TRUDaTipoDesconto::tdPercentualAteDataInformada ||
         k == TRUDaTipoDesconto::tdPercentualSobreValorNominalDiaCorrido ||
         k == TRUDaTipoDesconto::tdPercentualSobreValorNominalDiaUtil;
}

// Builds one discount sentence. The result is empty for a cancelled discount, and for the "até
// data informada" kinds when the date is null; the caller appends it to the list even then.
std::string fraseDesconto(const TRUDaTitulo& t, TRUDaTipoDesconto tipo, const rtl::Date& quando, rtl::Decimal valor) {
  using K = TRUDaTipoDesconto;
  // Rates become money before any wording is chosen, so the sentence shows an amount in both
  // cases: a rate of 2 on a document of 1000.00 gives 20.00.
  const rtl::Decimal quantia = percentual(tipo) ? t.ValorDocumento().percent(valor, 4) : valor;
  const std::string inicio = "Conceder desconto de " + moeda(quantia);
  switch (tipo) {
    case K::tdNaoConcederDesconto:
      // The date is tested first, so a value that comes with a date gets the dated wording and the
      // per-day wording serves only a null date.
      if (!quando.isNull()) return inicio + " para pagamento até " + data(quando);
      if (quantia.isPositive()) return inicio + " por dia de antecipaçao corrido.";
      return {};
    case K::tdValorAntecipacaoDiaCorrido:
    case K::tdPercentualSobreValorNominalDiaCorrido:
      return inicio + " por dia de antecipaçao corrido.";
    case K::tdValorAntecipacaoDiaUtil:
    case K::tdPercentualSobreValorNominalDiaUtil:
      return inicio + " por dia de antecipaçao útil.";
    case K::tdValorFixoAteDataInformada:
    case K::tdPercentualAteDataInformada:
      if (!quando.isNull()) return inicio + " para pagamento até " + data(quando);
      return {};
    case K::tdCancelamentoDesconto:
      return {};
  }
  return {};
}

// The two kinds of days draw on different inputs. Business days print the configured count, raised
// to at least 1, so 0 reads as "1º dia útil". Calendar days ignore that count and measure the
// distance between the dates: due on the 10th with an action on the 15th gives 5.
std::string frasePrazo(const char* no, const char* em, TRUDaTipoDiasIntrucao tipo, int dias, const rtl::Date& quando,
                       const rtl::Date& vencimento) {
  if (tipo == TRUDaTipoDiasIntrucao::diUteis)
    return std::string(no) + std::to_string(std::max(dias, 1)) + "º dia útil após o vencimento";
  return std::string(em) + std::to_string(diasEntre(quando, vencimento)) + " dias corridos após o vencimento";
}

}  // namespace

// Appends to the caller's list and keeps what it already holds; the order of the blocks below is
// the order of the printed lines.
void TRUDaBoleto::AdicionarMensagensPadroes(TRUDaTitulo& Titulo, std::vector<std::string>& AStringList) {
  if (!ImprimirMensagemPadrao) return;
  const TRUDaTitulo& t = Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  auto& out = AStringList;
  // The date decides whether the sentence appears at all, even for business days, where the text
  // itself uses only the count.
  if (!t.DataProtesto().isNull())
    out.push_back(frasePrazo("Protestar no ", "Protestar em ", t.TipoDiasProtesto(), t.DiasDeProtesto(),
                             t.DataProtesto(), t.Vencimento()));
  if (!t.DataNegativacao().isNull())
    out.push_back(frasePrazo("Negativar no ", "Negativar em ", t.TipoDiasNegativacao(), t.DiasDeNegativacao(),
                             t.DataNegativacao(), t.Vencimento()));
  if (t.ValorAbatimento.raw() != 0) {
    std::string s = "Conceder abatimento de " + moeda(t.ValorAbatimento);
    if (!t.DataAbatimento.isNull()) s += " para pagamento ate " + data(t.DataAbatimento);
    out.push_back(s);
  }
  if (t.ValorDesconto.raw() != 0) out.push_back(fraseDesconto(t, t.TipoDesconto, t.DataDesconto, t.ValorDesconto));
  if (ad.ValorDesconto2.raw() != 0) out.push_back(fraseDesconto(t, ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2));
  if (ad.ValorDesconto3.raw() != 0) out.push_back(fraseDesconto(t, ad.TipoDesconto3, ad.DataDesconto3, ad.ValorDesconto3));
  if (t.ValorMoraJuros.raw() != 0) {
    // Either source is enough to select the monthly wording: the enumerated code or the text code
    // "2" or "B".
    const bool mensal = t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal ||
                        t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorMensal || t.CodigoMora() == "2" ||
                        t.CodigoMora() == "B";
    std::string valor = mensal ? t.ValorMoraJuros.shortest() + "% ao mês"
                               : moeda(t.ValorMoraJuros) + " por dia";
    std::string quando;
    // A start date equal to the due date gets the generic wording; a different one, earlier or
    // later, is printed.
    if (!t.DataMoraJuros.isNull())
      quando = t.DataMoraJuros != t.Vencimento() ? "a partir de " + data(t.DataMoraJuros) : "após o vencimento";
    out.push_back("Cobrar juros de " + valor + " de atraso para pagamento " + quando + ".");
  }
  if (!t.PercentualMulta.isZero()) {
    // PercentualMulta holds money when MultaValorFixo is set and a rate otherwise. Half-even
    // rounding sends ties to the even cent: 2% of 1250.25 is 25.005 and becomes 25.00.
    const rtl::Decimal multa = t.MultaValorFixo
                               ? t.PercentualMulta
                               : t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven);
    // Unlike the interest sentence, a fine date before the due date is not printed and falls back
    // to the generic wording.
    std::string quando = (t.DataMulta.isNull() || t.DataMulta <= t.Vencimento()) ? "após o vencimento"
                                                                                  : "a partir de " + data(t.DataMulta);
    out.push_back("Cobrar multa de R$" + multa.display(2) + " para pagamento " + quando + ".");
  }
  if (!ad.DataLimitePagto.isNull()) {
    // A limit on or before the due date leaves no days of grace. Otherwise the days between them
    // are printed, so a limit 30 days after the due date gives "30 dias".
    if (t.Vencimento() >= ad.DataLimitePagto)
      out.push_back("Não Receber após o Vencimento");
    else
      out.push_back("Não Receber após " + std::to_string(diasEntre(ad.DataLimitePagto, t.Vencimento())) + " dias");
  }
}

}  // namespace boleto
