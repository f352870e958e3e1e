// Banco do Nordeste: nosso-número digit, operation types, barcode and printed fields,
// CNAB 400 records (the CNAB 240 remittance refused) and the return with its flag columns.
#include "boleto/banks/RUDaBancoNordeste.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Checks Banco do Nordeste's barcode, remittance and return against values put together separately
// in the tests. The class prepares one assignor, and its helpers hand out the bank under its own
// type and titles that share one payer address. The barcode test rebuilds each string from the
// title's data and the referencia functions, the remittance test compares records by column, and
// the return test feeds hand-made lines to the reader and inspects the list it leaves. The
// assignor's data reappears inside the expected texts, so a change to one needs a change to the
// other.
class Nordeste : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoDoNordeste, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.SetAgencia("0412");
    c.AgenciaDigito = "0";
    // Six digits are given here; the barcode, the printed field and the records below carry the
    // account as seven, 0123456.
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.CodigoCedente = "";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "bnb.rem";
  }
  // The cast is unchecked, so it holds only while the bank chosen in SetUp stays selected.
  TRUDaBancoNordeste& banco() { return static_cast<TRUDaBancoNordeste&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& carteira, const std::string& nn, double valor = 100.0,
                      Date vencimento = Date{2025, 3, 10}) {
    // The qualified name reaches the fixture's function, which this one hides; without it the call
    // would recurse.
    TRUDaTitulo& t = FixtureBanco::titulo(carteira, nn, valor, vencimento);
    pagadorRuaA(t, "80010123");
    return t;
  }
};

TEST_F(Nordeste, DigitoCodigoDeBarrasECampos) {
  struct {
    const char* carteira;
    const char* operacao;
  } carteiras[] = {{"01", "21"}, {"02", "41"}, {"04", "21"}, {"05", "41"}, {"06", "31"}, {"I", "51"}, {"9", "09"}};
  // The due-date factor of Brazilian boletos reaches 9999 on 21 February 2025 and restarts at 1000
  // the next day, so the first two dates stand on either side of that jump.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  int n = 0;
  for (const auto& k : carteiras) {
    // n is not reset between wallets and runs from 0 to 27, giving each pass its own number and
    // value: n = 5 makes number 20556 and 56.00.
    for (int j = 0; j < 4; ++j, ++n) {
      const Date v = vencimentos[j];
      TRUDaTitulo& t = titulo(k.carteira, std::to_string(n * 4111 + 1), 11.0 * n + 1, v);
      EXPECT_EQ(banco().MontarCampoCarteira(t), k.operacao) << k.carteira;
      const std::string dv = dv11(t.NossoNumero(), 8);
      EXPECT_EQ(banco().MontarCampoNossoNumero(t), t.NossoNumero() + "-" + dv);
      // Forty-three digits, still without the general one: 4 for bank and currency, 4 for the
      // factor, 10 for the value in cents, 4 for the agency, 8 for the account with its digit, 8
      // for the number with its digit, 2 for the operation and 3 zeros.
      const std::string corpo = "0049" +
                                referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                                IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "0412" "0123456" "7" + t.NossoNumero() + dv +
                                k.operacao + "000";
      const std::string cb = banco().MontarCodigoBarras(t);
      // The general digit is worked out over the 43 digits and then inserted as the fifth
      // character, which makes 44.
      EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << k.carteira;
      EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    }
  }
  EXPECT_EQ(banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), "0412 / 0123456-7");
  // A wallet the table does not know comes back unchanged instead of raising an error.
  EXPECT_EQ(TRUDaBancoNordeste::CarteiraToTipoOperacao("X"), "X");
}

TEST_F(Nordeste, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("05", "42", 100.0);
  // This fine is a fixed 2.50 on 100.00 and the second title's is a rate of 2.5, yet both end as
  // the whole number 02 in columns 32 and 33.
  a.MultaValorFixo = true;
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  a.Instrucao2 = "6";
  a.Mensagem = {"Pagar ate o vencimento"};
  a.Aceite = TRUDaAceiteTitulo::atSim;
  TRUDaTitulo& b = titulo("05", "43", 50.0);
  b.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  b.SetDiasDeProtesto(5);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaProtestar;
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       0412" "00" "0123456" "7"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "004B. DO NORDESTE"}, {95, "140325"}, {395, "000001"}}));
  // Instrucao2 is padded to 06 behind an empty first instruction, hence 0006 in columns 157 to
  // 160. With no protest days set, columns 392 and 393 hold 99.
  EXPECT_EQ(l[1], registro(400, {{1, "1"}, {18, "0412" "00" "0123456" "7" "02"}, {38, "PARC-01"},
                                 {63, "0000042" + dv11("0000042", 8) + "0000000000" "000000" "0000000000000"},
                                 {108, "4" "01" "NF-1001   " "100325" "0000000010000" "0000000" " " "01" "S" "200225"
                                       "0006" "0000000000000" "000000" + std::string(39, '0') + "01" "00011144477735"
                                       "JOSE DA SILVA"},
                                 {275, "RUA A 5"}, {327, "80010123"}, {352, "PAGAR ATE O VENCIMENTO"},
                                 {392, "99" "0" "000002"}}));
  EXPECT_EQ(col(l[2], 32, 2), "02");
  EXPECT_EQ(col(l[2], 109, 2), "09");
  EXPECT_EQ(col(l[2], 157, 4), "0000");
  // Five protest days are written as 05, in the columns where the first title has 99.
  EXPECT_EQ(col(l[2], 392, 2), "05");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
  // More than 99 protest days does not fit: refused, not a 401-character record.
  b.SetDiasDeProtesto(120);
  // Shows that the setter keeps 120, so the exception below comes from writing the remittance and
  // not from the assignment.
  ASSERT_EQ(boleto.ListadeBoletos()[1].DiasDeProtesto(), 120);
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  // The refusal has to come before anything is written: not even the header may reach the stream.
  EXPECT_TRUE(recusada.str().empty()) << recusada.str();
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
}

TEST_F(Nordeste, RetornoComColunasDeMotivo) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0412" "00" "0123456" "7"},
                                            {47, "AUTO PECAS"}, {77, "004"}, {95, "120325"}, {109, "00005"},
                                            {120, "130325"}});
  // For a paid title columns 296 to 301 hold the credit date, here 15 January 2024. They overlap
  // the columns that carry motive flags in a refused title.
  const std::string liquidado = registro(400, {{1, "102" "11222333000181"}, {38, "PARC-01"}, {63, "0000042"},
                                               {108, "5" "06" "120325"}, {147, "100325" "0000000010000"},
                                               {254, "0000000010000"}, {296, "150124"}});
  std::string recusado = registro(400, {{1, "102" "11222333000181"}, {63, "0000043"}, {108, "5" "51" "000000"}});
  // The indexes count from zero, so these are columns 280, 282 and 297. A flag's motive number is
  // its column less 279, which gives 1, 3 and 18.
  recusado[279] = recusado[281] = recusado[296] = '1';
  for (const char* fim : {"\r\n", "\n"}) {
    std::istringstream in(header + fim + liquidado + fim + recusado + fim + "9" + fim);
    boleto.LerRetorno(in);
    EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
    // Still two on the second pass, so each reading replaces the titles of the one before.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(a.DataCredito, (Date{2024, 1, 15}));
    // The credit date has a 1 in columns 296 and 299, which must not be taken for motive flags.
    EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.empty());
    EXPECT_EQ(a.Carteira(), "05");
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
    EXPECT_TRUE(b.DataOcorrencia.isNull());
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"01-Falta valor do IOC.", "03-Código do serviço inválido.",
                                        "18-Vencimento Inválido."}));
    // Flag columns yield descriptions only, so the list of codes stays empty.
    EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
  }
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(TRUDaBancoNordeste::MotivoRejeicaoColuna(320), "41-Dígito Nosso Número com Erro.");
  // 356 less 279 is 77, the last motive; the next column answers with an empty text.
  EXPECT_EQ(TRUDaBancoNordeste::MotivoRejeicaoColuna(356), "77-Dias vencidos superior ao prazo de devolução.");
  EXPECT_EQ(TRUDaBancoNordeste::MotivoRejeicaoColuna(357), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido), "02-Entrada Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoAlteracaoSeuNumero), "22");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoBaixaAutomatica), "15-Baixa Automática");
}

}  // namespace
}  // namespace boleto
