// Banco do Brasil for SICOOB: the 17-digit nosso número and its digit, barcode and
// printed fields, the CNAB 240 remittance field by field (CNAB 400 refused) and the
// CNAB 240 return.
#include "boleto/banks/RUDaBancoBrasilSicoob.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 9, 8, ..., 2 from the rightmost digit, repeated; the remainder itself is the
// digit, 10 giving 0.
int restoBrasilSicoob(const std::string& s) {
  // For 0001234567 followed by 0000001 the weighted sum is 9 + 14 + 54 + 40 + 28 + 18 + 10 + 4 =
  // 177, which leaves 1, so the digit is 1.
  int soma = 0, peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 2 ? 9 : peso - 1;
  }
  return soma % 11;
}

class BrasilSicoob : public testing::FixtureBanco {
 protected:
  // The seven-digit Convenio is zero-filled to ten wherever the title number is built, and
  // CodigoTransmissao to seven in the header (0098765). The cedilla in the name reaches the header
  // as a plain C.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoDoBrasilSICOOB);
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Peças Silva Ltda";
    c.Convenio = "1234567";
    c.CodigoTransmissao = "98765";
  }
  // The cast is unchecked and relies on SetUp having chosen this bank.
  TRUDaBancoBrasilSICOOB& banco() { return static_cast<TRUDaBancoBrasilSICOOB&>(boleto.Banco().BancoClass()); }
};

TEST_F(BrasilSicoob, DigitoCodigoDeBarrasECampos) {
  // Two bank codes are in play: 1 opens the barcode as 001, while the correspondent's 756 opens
  // the CNAB 240 header.
  EXPECT_EQ(banco().Numero, 1);
  EXPECT_EQ(banco().NumeroCorrespondente, 756);
  TRUDaTitulo& um = titulo("17", "1");
  // Seventeen digits: the agreement in ten (0001234567) followed by the title's number in seven
  // (0000001).
  EXPECT_EQ(banco().FormatarNossoNumero(um), "00012345670000001");
  EXPECT_EQ(banco().MontarCampoNossoNumero(um), "00012345670000001");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(um), "3064-3/01234567-8");
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  // These sets record which remainders and general digits the loop actually met, so the checks
  // after it can prove that the sample covers the special cases.
  std::set<int> restos;
  std::set<char> geral;
  for (int n = 1; n <= 40; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& t = titulo("17", std::to_string(n * 131), 7.5 * n, v);
    const int r = restoBrasilSicoob("0001234567" + t.NossoNumero());
    restos.insert(r);
    // The expected digit is the remainder itself, not its complement to 11; a remainder of 10 does
    // not fit one position and becomes 0.
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), r == 10 ? "0" : std::to_string(r)) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The 25-digit free field is six zeros, the 17-digit number and the two-digit wallet.
    EXPECT_EQ(cb, codigoBarras("001", t, "000000" "0001234567" + t.NossoNumero() + "17")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    geral.insert(cb[4]);
  }
  // Remainder 10 must occur or the rule that turns it into 0 would go untested; remainder 3 tells
  // the plain remainder from its complement, 8.
  EXPECT_TRUE(restos.count(10) && restos.count(3));
  EXPECT_GE(geral.size(), 3u);
  // A wallet that is no number makes no barcode of digits: refused.
  TRUDaTitulo& letra = titulo("A", "1");
  EXPECT_THROW(banco().MontarCodigoBarras(letra), ERUDaBoletoException);
}

TEST_F(BrasilSicoob, Remessa240CampoACampo) {
  // The reference is read again after the remittance, so adding further titles must not invalidate
  // it.
  TRUDaTitulo& a = titulo("17", "1", 100.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  // Thirty days after the due date of 10/03/2025, written as 130 at column 221: code 1, then the
  // days. Titles without a protest date carry 000.
  a.SetDataProtesto(Date{2025, 4, 9});
  a.ValorDesconto = rtl::Decimal::fromDouble(3.0);
  a.DataDesconto = Date{2025, 3, 5};
  a.Sacado().Complemento = "Sala 2";
  TRUDaTitulo& b = titulo("17", "2", 20.5);
  b.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  // Already two characters long, so it goes into columns 59 and 60 unchanged.
  b.EspecieDoc = "CH";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.444.777/0001-61";
  b.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
  b.Sacado().SacadoAvalista().NomeAvalista = "Distribuidora Sul";
  // The title with neither fine nor interest; its 0.30 also enters the trailer's total.
  TRUDaTitulo& c = titulo("17", "3", 0.3);
  c.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pFisica;
  c.Sacado().SacadoAvalista().CNPJCPF = "123.456.789-01";

  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(l.size(), 8u);  // header, P and Q of three titles, trailer
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // The slices of position, width and text follow one another without a gap from column 1 to 240,
  // so a shifted field shows up at the slice where it starts. The account is number plus digit,
  // 12345678, zero-filled to eleven.
  conferir(l[0], {{1, 18, "75600001R0000000  "}, {19, 4, "3064"}, {23, 7, "0098765"}, {30, 11, "00012345678"},
                  {41, 30, std::string(30, ' ')}, {71, 30, PadRight("AUTO PECAS SILVA LTDA", 30)},
                  {101, 80, std::string(80, ' ')}, {181, 8, "00000007"}, {189, 8, "14032025"},
                  {197, 11, std::string(11, '0')}, {208, 33, std::string(33, ' ')}},
           "header");
  // Column 118 holds the charge code and its amount: a fine gives 3, interest alone gives 2 and no
  // charge gives 1 with zeros. This title has both a fine of 2 and interest of 1.50, and the fine
  // wins, as 3 and 000000000000200.
  conferir(l[1], {{1, 17, "0000000300001P 01"}, {18, 23, std::string(23, ' ')}, {41, 17, "00012345670000001"},
                  {58, 5, "9" "02" "2" " "}, {63, 15, PadLeft("PARC-01", 15)}, {78, 8, "10032025"},
                  {86, 15, "000000000010000"}, {101, 9, "000000" "N" "  "}, {110, 8, "14032025"},
                  {118, 16, "3" "000000000000200"}, {134, 9, "000000000"}, {143, 8, "05032025"},
                  {151, 15, "000000000000300"}, {166, 15, std::string(15, ' ')}, {181, 15, std::string(15, '0')},
                  {196, 25, PadLeft("NF-1001", 25)}, {221, 3, "130"}, {224, 17, "0000" "09" + std::string(10, '0') + "0"}},
           "segmento P");
  // Read back from the title after the file is written: the kind in the object is the same code
  // that went to column 59.
  EXPECT_EQ(a.EspecieDoc, "02");
  // Accents survive in this segment, unlike in the header. A title without a guarantor still
  // carries person type 01 and a zero document. Payer texts are padded with PadLeft, the
  // guarantor's name with PadRight, so the two must not be swapped.
  conferir(l[2], {{1, 17, "0000000300002Q 01"}, {18, 16, "01" "00011144477735"}, {34, 40, PadLeft("José da Silva", 40)},
                  {74, 40, PadLeft("Rua das Flores, 12, Sala 2", 40)}, {114, 15, PadLeft("Centro", 15)},
                  {129, 8, "01310100"}, {137, 17, PadLeft("Curitiba", 15) + "PR"}, {154, 16, "01" + std::string(14, '0')},
                  {170, 40, std::string(40, ' ')}, {210, 31, std::string(31, ' ')}},
           "segmento Q");
  // Only the columns that differ from the first title are checked: write-off occurrence 02,
  // interest of 1.50 under code 2, and zeros for the discount date and protest.
  conferir(l[3], {{9, 9, "00003P 02"}, {59, 2, "CH"}, {118, 16, "2" "000000000000150"}, {143, 8, "00000000"},
                  {221, 3, "000"}},
           "segmento P de cheque");
  conferir(l[4], {{9, 9, "00004Q 02"}, {18, 16, "02" "11444777000161"}, {154, 16, "02" "11222333000181"},
                  {170, 40, PadRight("Distribuidora Sul", 40)}},
           "segmento Q com avalista");
  conferir(l[5], {{9, 6, "00005P"}, {118, 16, "1" + std::string(15, '0')}}, "segmento P sem encargo");
  // A CPF fills the document's field with zeros on the left, as every number of the layout.
  conferir(l[6], {{9, 6, "00006Q"}, {154, 16, "01" "00012345678901"}}, "segmento Q com avalista pessoa física");
  // The record count, 000008, includes the header and this trailer. The total is in cents: 100.00
  // + 20.50 + 0.30 = 120.80, written 12080.
  EXPECT_EQ(l[7], "00000005" + std::string(9, ' ') + "000008" "00000000000012080" "000000" + std::string(194, ' '));

  // A kind the bank has no code for must fit its two positions.
  titulo("17", "4").EspecieDoc = "DMI";
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240), ERUDaBoletoException);
  // There is no CNAB 400 remittance.
  boleto.ListadeBoletos().Clear();
  // The list now holds one plain title, so the exception below can come only from the layout and
  // not from the DMI title refused above.
  titulo("17", "1");
  try {
    remessa(TRUDaLayoutRemessa::c400);
    FAIL() << "CNAB 400 written";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 400 não implementado para esse Banco!");
  }
}

TEST_F(BrasilSicoob, Retorno240) {
  const std::string header =
      registro(240, {{1, "75600001"}, {71, "AUTO PECAS SILVA LTDA"}, {143, "2"}, {158, "000012"}, {189, "12032025"}});
  // Builds a T record. The motives from column 215 are 01, a blank pair and 09, so the reader has
  // to step over a gap without ending the list.
  auto segmentoT = [](const std::string& nn, const std::string& ocorrencia, const std::string& documento) {
    return registro(240, {{1, "00000003"}, {14, "T " + ocorrencia}, {38, nn}, {58, "17" "NF-1001"},
                          {75, "10032025" "000000000012345"}, {106, "PARC-01"}, {134, documento},
                          {200, "000000000000250" "01" "  " "09"}});
  };
  // A title is a T record, completed by the U record that follows it. The second T has no U and
  // must still count as a title.
  const TStringList ret = {
      header,
      segmentoT("00012345670000001", "06", "02" "11222333000181"),
      registro(240, {{1, "00000003"}, {14, "U 06"}, {18, "000000000000150" "000000000000100" "000000000000050"
                                                          "000000000012395"},
                     {123, "000000000000020" "11032025" "12032025"}}),
      segmentoT("00012345670000002", "03", "02" "11222333000181"),
      registro(240, {{1, "00000005"}})};
  for (bool cortar : {false, true}) {
    lerRetorno(ret, cortar);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    EXPECT_EQ(boleto.NumeroArquivo, 12);
    // Two titles on both passes: the second reading does not add to the first. ASSERT stops the
    // test before the list is indexed.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
    // The record's number has 17 digits, but its columns run from 38 to 57, so the title keeps it
    // zero-filled to 20.
    EXPECT_EQ(t.NossoNumero(), "000" "00012345670000001");
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(t.Carteira(), "17");
    EXPECT_EQ(Trim(t.NumeroDocumento), "NF-1001");
    EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
    // The file has two decimals and raw() four, so 12345 in the record (123.45) becomes 1234500.
    EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
    EXPECT_EQ(t.ValorDespesaCobranca.raw(), 25000);
    EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"01", "09"}));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"01-Liquidação normal", "09-Liquidação em cartório"}));
    // The U record's amounts from column 18 are, in order, interest 1.50, discount 1.00, rebate
    // 0.50 and received 123.95; the 0.20 at column 123 is other credits.
    EXPECT_EQ(t.ValorMoraJuros.raw(), 15000);
    EXPECT_EQ(t.ValorIOF.raw(), 0);
    EXPECT_EQ(t.ValorDesconto.raw(), 10000);
    EXPECT_EQ(t.ValorAbatimento.raw(), 5000);
    EXPECT_EQ(t.ValorRecebido.raw(), 1239500);
    EXPECT_EQ(t.ValorOutrosCreditos.raw(), 2000);
    EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
    EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));
    const TRUDaTitulo& r = boleto.ListadeBoletos()[1];
    EXPECT_EQ(r.OcorrenciaOriginal.Tipo, TO::toRetornoComandoRecusado);
    // The same motives, 01 and 09, as in the first title; the occurrence picks the table, so under
    // a refusal they get different texts.
    EXPECT_EQ(r.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"01 – Código do banco inválido", "09 – Nosso Número Duplicado"}));
    // The size the file's numbers needed does not stay: the next title has seven digits.
    EXPECT_EQ(banco().TamanhoMaximoNossoNum, 7);
  }
  // Only a header and a trailer: no titles.
  lerRetorno({header, registro(240, {{1, "00000005"}})});
  // Reading a file without titles also empties the list left by the previous one.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file, and another bank's.
  TStringList outro = ret;
  // Only the first T record is changed; the second keeps the document that was accepted before.
  outro[1] = segmentoT("00012345670000001", "06", "02" "11444777000161");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  try {
    // Calls the reader directly with a header from bank 237, so the bank check is exercised by
    // itself and its exact message can be compared.
    banco().LerRetorno240({registro(240, {{1, "23700000"}, {143, "2"}}), registro(240, {{1, "23799999"}})});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do Banco do Brasil");
  }
  // Read for its assignor, the file fills the assignor's name and document.
  boleto.LeCedenteRetorno = true;
  // The file refused above is now accepted, because LeCedenteRetorno takes the assignor from it
  // instead of comparing. The name comes from the header and the document from the first T record,
  // even though the second T carries another one.
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS SILVA LTDA");
  // The mask is removed first, so the check holds whether the document is stored with punctuation
  // or not.
  EXPECT_EQ(fiscal::DocumentoSemMascara(boleto.Cedente().CNPJCPF()), "11444777000161");
}

// The tables need only the bank type to be set, so there is no fixture, assignor or title. Calls
// go through the base class, as a caller that does not know the bank would make them.
TEST(BrasilSicoobTabelas, OcorrenciasEMotivos) {
  TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasilSICOOB);
  TRUDaBancoClass& b = boleto.Banco().BancoClass();
  struct {
    TO tipo;
    const char* codigo;
    const char* texto;
  } tipos[] = {{TO::toRetornoLiquidadoPorConta, "07", "07-Liquidação por Conta"},
               {TO::toRetornoTituloPagoEmCheque, "46", "46-Título pago com cheque, aguardando compensação"},
               {TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "02", "02-Confirmação de Entrada de Título"}};
  for (const auto& t : tipos) {
    EXPECT_EQ(b.TipoOcorrenciaToCod(t.tipo), t.codigo);
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(t.tipo), t.texto);
  }
  // The two directions are not inverses: toRetornoTituloPagoEmCheque gives code 46, but 46 reads
  // back as toRetornoOutrasOcorrencias.
  EXPECT_EQ(b.CodOcorrenciaToTipo(46), TO::toRetornoOutrasOcorrencias);
  // Remittance codes have their own table, so 8 must be looked up here and not among the return
  // codes.
  EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(8), TO::toRemessaCancelarDesconto);
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 14),
            "14 - Identificação da distribuição do bloqueto inválida");
  // The texts are compared byte for byte, and the table mixes separators: a hyphen after 14, a
  // longer dash after 99.
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 99), "99 – Contrato inexistente");
  // A motive missing from the table gives an empty text, without a generic fallback.
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 70), "");
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, 90), "90-Baixa automática");
  // Motive 1 has a text under settlement and under refusal, but not for this occurrence, so the
  // result is empty.
  EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(TO::toRetornoTituloEmSer, 1), "");
}

}  // namespace
}  // namespace boleto
