// Bradesco for SICOOB: title number and digit, barcode with the family's due-date factor,
// CNAB 400 records (the CNAB 240 remittance refused) and the return under bank 756.
#include "boleto/banks/RUDaBancoBradescoSICOOB.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

class BradescoSICOOB : public testing::FixtureBanco {
 protected:
  // The slip date and file number expected later depend on this setup: the remittance header shows
  // 140325, and CodigoCedente 42712 comes back as 0042712 in both the header and the detail
  // record.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBradescoSICOOB, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.CodigoCedente = "42712";
    c.Convenio = "12";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "bsicoob.rem";
  }
  // The static_cast has no run-time check, so the reference is valid only while the bank chosen in
  // SetUp is still configured.
  TRUDaBancoBradescoSICOOB& banco() {
    return static_cast<TRUDaBancoBradescoSICOOB&>(boleto.Banco().BancoClass());
  }
  // Hides the fixture's titulo, fixing the wallet at 9 and filling fields the remittance checks:
  // the document date becomes 201224 and the address RUA A 5. District, city and state are left as
  // the fixture set them.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("9", nn, valor, vencimento);
    t.DataDocumento = Date{2024, 12, 20};
    t.Sacado().NomeSacado = "Jose da Silva";
    t.Sacado().Logradouro = "Rua A";
    t.Sacado().Numero = "5";
    t.Sacado().CEP = "80010000";
    return t;
  }
};

TEST_F(BradescoSICOOB, NossoNumeroECodigoDeBarras) {
  // The pairs match a modulo 11 sum over wallet 09, the prefix 24012 and the six-digit number,
  // weighted 2 to 7 from the right. For 123 the sum is 118, remainder 8, digit 11 - 8 = 3. For 13
  // it is 111, remainder 1, written P. For 4 it is 110, remainder 0, written 0.
  struct {
    const char* nn;
    const char* dv;
  } digitos[] = {{"123", "3"}, {"13", "P"}, {"4", "0"}};
  for (const auto& d : digitos) {
    TRUDaTitulo& t = titulo(d.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), d.dv) << d.nn;
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), "24012" + t.NossoNumero() + d.dv);
  }
  // Due dates on both sides of 22/02/2025, where the day count passes four digits: the
  // family's factor with its roll-over keeps every barcode at 44 digits.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo(std::to_string(n * 311), 8.0 * n, v);
    // The body has 43 digits: 4 for bank and currency, 4 for the factor, 10 for the value in cents
    // (8.00 gives 0000000800) and 25 for the free field, made of branch 4, wallet 2, title number
    // 11, account 7 and a final 0.
    const std::string corpo = "2379" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "3064" "09" "24012" + x.NossoNumero() +
                              "1234567" "0";
    const std::string cb = banco().MontarCodigoBarras(x);
    // The general digit is computed over the 43 digits and then inserted as the fifth, which
    // brings the barcode to 44.
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
  }
  // The four-digit day count reaches 9999 on 21/02/2025, so the following day restarts at 1000.
  EXPECT_EQ(banco().FatorDeVencimento(Date{2025, 2, 22}), "1000");
  // The number holds six digits; a seventh is refused while the title is being filled, before any
  // barcode is asked for.
  EXPECT_THROW(titulo("1234567"), ERUDaBoletoException);
}

TEST_F(BradescoSICOOB, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("123", 123.45);
  // Ten days after the due date of 10/03/2025, which the detail record shows as 0610 at column
  // 157: instruction 06, then 10 days.
  a.SetDataProtesto(Date{2025, 3, 20});
  // The first line is cut to 12 characters inside the detail record (PRIMEIRA LIN); the other two
  // go to a type 2 record of their own.
  a.Mensagem = {"Primeira linha da mensagem", "Segunda", "Terceira"};
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  a.Sacado().SacadoAvalista().NomeAvalista = "Fiador Ltda";
  TRUDaTitulo& b = titulo("124", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
  b.DataDesconto = Date{1999, 12, 31};
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  // Header, detail and message record of the first title, detail of the second, trailer. The
  // second title has no message and so gets no type 2 record.
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       " "00000000" "30643" "0042712"},
                                 {47, "AUTO PECAS SILVA LTDA"}, {77, "756BANCOOB"}, {95, "140325"},
                                 {109, "SX0000007"}, {395, "000001"}}));
  EXPECT_EQ(l[1], registro(400, {{1, "1" + std::string(19, '0') + "00000" "30643" "0042712" "PARC-01"},
                                 {63, "00000000" "24012000123" "3" "0000000000" "2" "N"},
                                 {109, "01" "NF-1001   " "100325" "0000000012345" "00000000" "01" "N" "201224" "0610"
                                       "0000000000000" "000000" + std::string(39, '0') + "01" "00011144477735"
                                       "JOSE DA SILVA"},
                                 {275, "RUA A 5 CENTRO CURITIBA PR"}, {315, "PRIMEIRA LIN" "80010000" " "
                                                                          "11444777000161" "02" "FIADOR LTDA"},
                                 {395, "000002"}}));
  // The message record takes its own sequence number, 000003, so the next title's detail is
  // 000004. Its two texts start at columns 2 and 82.
  EXPECT_EQ(l[2], registro(400, {{1, "2SEGUNDA"}, {82, "TERCEIRA"}, {367, "009" + std::string(25, '0') + "000003"}}));
  // With the occurrence toRemessaOutrasOcorrencias the instruction columns hold 9999, and the 1999
  // discount date leaves six zeros at column 174.
  EXPECT_EQ(col(l[3], 157, 4), "9999");
  EXPECT_EQ(col(l[3], 174, 6), "000000");
  EXPECT_EQ(col(l[3], 395, 6), "000004");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  // The refusal has to come before the first write, or the caller would be left with a partial
  // file.
  EXPECT_TRUE(recusada.str().empty());
}

TEST_F(BradescoSICOOB, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "756"},
                                            {95, "120325"}, {101, "3064" "3" "1234567" "8"}});
  // The details carry the number at column 76, wallet, occurrence and date from column 108, and
  // the motives as two-digit pairs from column 319; only the third has motives.
  const TStringList ret = {
      header,
      registro(400, {{1, "102" "11222333000181"}, {38, "PARC-01"}, {76, "000123"}, {108, "9" "02" "120325"},
                     {147, "100325" "0000000012345"}, {254, "0000000012345"}}),
      registro(400, {{1, "102" "11222333000181"}, {76, "000124"}, {108, "9" "14" "120325"}}),
      registro(400, {{1, "102" "11222333000181"}, {76, "000125"}, {108, "9" "28" "120325"}, {319, "030413"}}),
      registro(400, {{1, "9"}})};
  // Both line endings must read alike. The count is still 3 on the second pass, so each reading
  // replaces the list instead of adding to it.
  for (const char* fim : {"\r\n", "\n"}) {
    std::istringstream in(Join(ret, fim) + fim);
    boleto.LerRetorno(in);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "000123");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
    // The motive columns are blank here: under occurrence 02 that reads as motive 00, while under
    // 14 it gives Sem Motivo.
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Ocorrencia aceita"}));
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Sem Motivo"}));
    // 030413 splits into 03, 04 and 13; the last has no text of its own under occurrence 28 and
    // falls back to the generic one.
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"03-Tarifa de sustação", "04-Tarifa de protesto", "13 - Outros Motivos"}));
  }
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // The header must name 756: 237, which opens the barcodes, is refused here.
  EXPECT_THROW(banco().LerRetorno400({registro(400, {{1, "02RETORNO"}, {77, "237"}}), "9"}), ERUDaBoletoException);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 1), "01 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 74),
            "Debito nao agendado - Conforme seu pedido titulo nao registrado");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoRegistroRecusado), "03");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido), "02-Entrada Confirmada");
}

}  // namespace
}  // namespace boleto
