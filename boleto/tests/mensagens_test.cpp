// Standard instruction sentences of a printed slip.
#include <gtest/gtest.h>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaPIXBRCode.h"

namespace boleto {
namespace {

using rtl::Date;

// Fixture with one title in a slip. A test changes the title's fields step by step and calls
// linhas again, so settings from earlier steps stay in force unless they are overwritten.
class Mensagens : public ::testing::Test {
 protected:
  std::vector<std::string> linhas() {
    // A fresh list per call, because AdicionarMensagensPadroes adds to the list it is given and
    // sentences from an earlier step would otherwise remain.
    std::vector<std::string> l;
    boleto.AdicionarMensagensPadroes(t, l);
    return l;
  }
  // Must stay declared before t: members are initialised in this order, and t refers to a title
  // created through boleto.
  TRUDaBoleto boleto;
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
};

TEST_F(Mensagens, Multa) {
  t.SetValorDocumento(rtl::Decimal::fromDouble(200.0));
  t.SetVencimento(Date{2025, 5, 10});
  t.PercentualMulta = rtl::Decimal::fromInt(2);
  // 2 % of 200.00 is 4.00. Comparing the whole list also proves that no other sentence appears.
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Cobrar multa de R$4,00 para pagamento após o vencimento."}));
  t.MultaValorFixo = true;
  // With MultaValorFixo set, this field is an amount in reais and no longer a percentage.
  t.PercentualMulta = rtl::Decimal::fromDouble(5.5);
  t.DataMulta = Date{2025, 5, 12};
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Cobrar multa de R$5,50 para pagamento a partir de 12/05/2025."}));
}

TEST_F(Mensagens, Juros) {
  t.SetVencimento(Date{2025, 5, 10});
  t.ValorMoraJuros = rtl::Decimal::fromDouble(0.33);
  // A date equal to the due date gives the wording "após o vencimento", while the later 11 May
  // further down is printed as a date.
  t.DataMoraJuros = Date{2025, 5, 10};
  EXPECT_EQ(linhas()[0], "Cobrar juros de R$ 0,33 por dia de atraso para pagamento após o vencimento.");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  t.ValorMoraJuros = rtl::Decimal::fromInt(1);
  EXPECT_EQ(linhas()[0], "Cobrar juros de 1% ao mês de atraso para pagamento após o vencimento.");
  // The rate prints without trailing zeros, 1 and 1,5, unlike the daily amount with its two fixed
  // decimals.
  t.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  t.DataMoraJuros = Date{};
  EXPECT_EQ(linhas()[0], "Cobrar juros de 1,5% ao mês de atraso para pagamento .");
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  t.ValorMoraJuros = rtl::Decimal::fromDouble(1234.5);
  t.DataMoraJuros = Date{2025, 5, 11};
  EXPECT_EQ(linhas()[0], "Cobrar juros de R$ 1.234,50 por dia de atraso para pagamento a partir de 11/05/2025.");
}

TEST_F(Mensagens, Descontos) {
  t.SetValorDocumento(rtl::Decimal::fromDouble(150.0));
  t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  t.ValorDesconto = rtl::Decimal::fromInt(10);
  t.DataDesconto = Date{2025, 5, 5};
  t.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  // This discount depends on a date that is not set. It leaves an empty line in its place, so the
  // third sentence keeps its position.
  t.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(3);
  // Discounts by day of anticipation need no date.
  t.Adicionais().TipoDesconto3 = TRUDaTipoDesconto::tdValorAntecipacaoDiaUtil;
  t.Adicionais().ValorDesconto3 = rtl::Decimal::fromDouble(0.5);
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Conceder desconto de R$ 15,00 para pagamento até 05/05/2025", "",
                                                "Conceder desconto de R$ 0,50 por dia de antecipaçao útil."}));
}

// Printed amounts: half a cent away from zero, as the "#,##0.00" patterns print, in the
// print, the sentences and the PIX amount alike; only the fine is rounded by ABNT first.
TEST(FormatarValor, DuasCasasMeioCentavoParaLongeDoZero) {
  // The ties move away from zero on both signs, 999.995 carries into the thousands, and -0.004
  // loses its minus sign once it rounds to zero. The PIX form has a point and no thousands
  // separator.
  struct {
    double valor;
    const char* br;
    const char* pix;
  } casos[] = {{0.125, "0,13", "0.13"},         {0.135, "0,14", "0.14"},        {-0.125, "-0,13", "-0.13"},
               {1234.565, "1.234,57", "1234.57"}, {0, "0,00", "0.00"},          {0.004, "0,00", "0.00"},
               {1000000, "1.000.000,00", "1000000.00"}, {999.995, "1.000,00", "1000.00"}, {-0.004, "0,00", "0.00"}};
  for (const auto& c : casos) {
    EXPECT_EQ(rtl::Decimal::fromDouble(c.valor).display(2), c.br) << c.valor;
    EXPECT_EQ(ValorPIXComPonto(rtl::Decimal::fromDouble(c.valor)), c.pix) << c.valor;
  }
}

TEST_F(Mensagens, DescontoPercentualEMultaNoMesmoTitulo) {
  t.SetValorDocumento(rtl::Decimal::fromDouble(12.50));
  t.SetVencimento(Date{2025, 5, 10});
  t.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  t.ValorDesconto = rtl::Decimal::fromInt(1);  // 1 % of 12,50 is 0,125
  t.DataDesconto = Date{2025, 5, 5};
  t.PercentualMulta = rtl::Decimal::fromInt(1);  // the fine's 0,125 is rounded by ABNT NBR 5891 first
  // Both amounts start as 0.125. The discount rounds away from zero to 0,13, while the fine's tie
  // goes to the even digit, 0,12.
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Conceder desconto de R$ 0,13 para pagamento até 05/05/2025",
                                                "Cobrar multa de R$0,12 para pagamento após o vencimento."}));
}

TEST_F(Mensagens, ProtestoAbatimentoELimite) {
  t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  t.SetDataProtesto(Date{2025, 5, 20});  // no due date: the days stay 0
  t.ValorAbatimento = rtl::Decimal::fromDouble(12.5);
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Protestar no 1º dia útil após o vencimento",
                                                "Conceder abatimento de R$ 12,50"}));
  t.SetVencimento(Date{2025, 5, 10});
  t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diCorridos);
  // The due date has to be set first, since the days are the distance between the two: 10 to 25
  // May is 15.
  t.SetDataProtesto(Date{2025, 5, 25});
  // A zero rebate removes its sentence.
  t.ValorAbatimento = rtl::Decimal::fromInt(0);
  t.Adicionais().DataLimitePagto = Date{2025, 5, 30};
  EXPECT_EQ(linhas(), (std::vector<std::string>{"Protestar em 15 dias corridos após o vencimento",
                                                "Não Receber após 20 dias"}));
  // A limit on the due date itself has its own wording instead of "0 dias".
  t.Adicionais().DataLimitePagto = Date{2025, 5, 10};
  EXPECT_EQ(linhas().back(), "Não Receber após o Vencimento");
  // Switches off the sentences although the title still has protest and limit data.
  boleto.ImprimirMensagemPadrao = false;
  EXPECT_TRUE(linhas().empty());
}

}  // namespace
}  // namespace boleto
