// QI SCD on Bradesco's rules: its number and name in the slip and the records, the
// rejection texts without Bradesco's name, a return read under 329.
#include "boleto/banks/RUDaBancoQITechSCD.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

class QITech : public testing::FixtureBanco {
 protected:
  void SetUp() override { Configurar(TRUDaTipoCobranca::cobBancoQITechSCD); }
  // The cast is unchecked and relies on SetUp having configured this bank; a test that configures
  // another type must not call qi() afterwards.
  TRUDaBancoQITechSCD& qi() { return static_cast<TRUDaBancoQITechSCD&>(banco()); }
};

TEST_F(QITech, ConstantesELocalDePagamento) {
  EXPECT_EQ(boleto.Banco().Numero(), 329);
  EXPECT_EQ(boleto.Banco().Digito(), 2);
  EXPECT_EQ(qi().Nome, "QI SCD");
  EXPECT_EQ(qi().LayoutVersaoArquivo, 84);
  EXPECT_EQ(qi().DensidadeGravacao, "06250");
  EXPECT_EQ(qi().GetLocalPagamento(), "Pagável preferencialmente na QI SCD");
  // The payment place is a fixed text: changing Nome does not alter it.
  qi().Nome = "Outro";
  EXPECT_EQ(qi().GetLocalPagamento(), "Pagável preferencialmente na QI SCD");
  EXPECT_EQ(boleto.GetTipoCobranca(329, ""), TRUDaTipoCobranca::cobBancoQITechSCD);
}

TEST_F(QITech, TextosDeRejeicaoSemONomeDoBradesco) {
  struct {
    TO tipo;
    const char* motivo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoDebitoTarifas, "110", "110-Tarifa reg/pagto QI Tech"},
      {TO::toRetornoDebitoTarifas, "13", "13-Tarifa título pago no QI Tech"},
      {TO::toRetornoComandoRecusado, "28", "28-Código de desconto via TeleQI Tech inválido"},
      {TO::toRetornoBaixaRejeitada, "42", "42-Codigo para baixa/devolucao via TeleQI Tech invalido"},
      {TO::toRetornoRegistroConfirmado, "00", "00-Ocorrencia aceita"},
      {TO::toRetornoLiquidado, "AB", "AB - Outros Motivos"},
  };
  // The bank's name appears even inside a word, as in "TeleQI Tech". A code without a text of its
  // own, such as "AB", falls back to "Outros Motivos", written with blanks around the hyphen.
  for (const auto& c : casos)
    EXPECT_EQ(qi().CodMotivoRejeicaoToDescricao(c.tipo, std::string(c.motivo)), c.texto) << c.motivo;
  // The integer 0 selects another overload, which gives an empty text where the string "00" gives
  // "00-Ocorrencia aceita".
  EXPECT_EQ(qi().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 0), "");
}

TEST_F(QITech, CodigoDeBarrasERemessaComONumeroDoBanco) {
  std::set<char> gerais;
  // The first two dates straddle the restart of the due-date factor: 21 February 2025 is 9999 and
  // the next day is 1000.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("9", std::to_string(n * 31), 10.5 * n, vencimentos[n % 4]);
    const std::string cb = qi().MontarCodigoBarras(t);
    // The free field has 25 digits: branch 3064, portfolio 09, the 11-digit title number, account
    // 1234567 and a closing 0.
    EXPECT_EQ(cb, codigoBarras("329", t, "3064" "09" + t.NossoNumero() + "1234567" "0")) << n;
    EXPECT_EQ(qi().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    // Index 4 is the general check digit. Requiring at least three different values below shows
    // that the titles exercise the calculation and do not all land on one digit.
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  // The loop left 29 titles in the list; clearing it makes the remittance exactly header, one
  // detail and trailer.
  boleto.ListadeBoletos().Clear();
  titulo("9", "123", 123.45);
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(col(l[0], 77, 18), "329QI SCD         ");
  EXPECT_EQ(col(l[0], 95, 6), "140325");
  EXPECT_EQ(col(l[0], 108, 10), " MX0000007");
  // The same data as in the barcode but padded wider: portfolio in three digits, branch in five,
  // then the account with its check digit 8.
  EXPECT_EQ(col(l[1], 22, 16), "009" "03064" "1234567" "8");
  const TStringList l240 = remessa(TRUDaLayoutRemessa::c240);
  EXPECT_EQ(col(l240[0], 1, 3), "329");
  EXPECT_EQ(col(l240[0], 103, 30), PadRight("QI SCD", 30));
  EXPECT_EQ(col(l240[2], 1, 3), "329");
}

TEST_F(QITech, RetornoLidoComOsTextosDoBanco) {
  // The same code that the return's header carries from column 27.
  boleto.Cedente().CodigoCedente = "00000000000004271234";
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {77, "329QI SCD"}, {95, "120325"},
                     {109, "00007"}}),
      registro(400, {{1, "102" "11222333000181"}, {21, "0009030641234567" "8"}, {71, "00000000123" "9"},
                     {109, "28" "120325"}, {153, "0000000012345"}, {319, "13"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // Occurrence "28" at column 109 is read as a tariff debit, and that type decides which table
  // explains reason "13" from column 319.
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoDebitoTarifas);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"13-Tarifa título pago no QI Tech"}));
  // Bradesco's number is another bank's for this layout.
  TStringList outro = ret;
  // replace counts from 0, so 76 is column 77, where the header holds the bank number. The rest of
  // the return stays valid, so only the number can cause the refusal.
  outro[0].replace(76, 3, "237");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
