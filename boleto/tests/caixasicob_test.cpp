// Caixa SICOB: the composed nosso número and its three digits, barcode and printed
// fields, CNAB 400 and CNAB 240 remittances field by field, both returns read back,
// and the code tables of each file layout.
#include "boleto/banks/RUDaBancoCaixaSICOB.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 9 down to 2 from the rightmost digit; the remainder is the digit, 10 giving 0.
std::string dvDescendente(const std::string& s) {
  // For 8200012345 the products from the right are 45, 32, 21, 12 and 5, three zeros, then 18 and
  // 64: 197 in all. The remainder is 10, so this number, used in most tests below, exercises the
  // rule that writes 0.
  int soma = 0, peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 2 ? 9 : peso - 1;
  }
  const int r = soma % 11;
  return r == 10 ? "0" : std::to_string(r);
}
// Weights 2 to 9 from the right; 11 minus the remainder, 0 for remainders 0 and 1.
std::string dvAscendente(const std::string& s) { return referencia::dv11(s, 9); }

// The beneficiary code has eleven digits, which the bank class uses whole in some places and cut
// to the last eight in others; the tests name the form expected in each field.
class CaixaSicob : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobCaixaSicob);
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.CodigoCedente = "12345678901";
  }
  // The cast is unchecked and relies on SetUp having selected the SICOB class.
  TRUDaCaixaEconomicaSICOB& banco() { return static_cast<TRUDaCaixaEconomicaSICOB&>(boleto.Banco().BancoClass()); }
  // Asks the bank class for the records directly, as file 7, and is used for lists without titles.
  // Joining and splitting again gives one string per record even if an element held several lines;
  // the name passed by reference is not looked at afterwards.
  TStringList registros(TRUDaLayoutRemessa layout) {
    boleto.LayoutRemessa = layout;
    std::string nome;
    return SplitLines(Join(banco().GerarRegistrosRemessa(7, nome), "\r\n"));
  }
  // Agency and eleven-digit code are weighed together: the products add up to 334, remainder 4, so
  // the digit is 7.
  const std::string dvCedente = dvAscendente("3064" "12345678901");
};

TEST_F(CaixaSicob, NossoNumeroDigitosECodigoDeBarras) {
  EXPECT_EQ(banco().Numero, 104);
  EXPECT_EQ(banco().GetLocalPagamento(), "Preferencialmente nas Casas Lotéricas até o valor limite");
  // The number is completed to ten digits by wallet: SR puts 82 before eight digits, RG, CR and DE
  // put 9 before nine, and CS pads with zeros.
  struct {
    const char* carteira;
    const char* nn;
    const char* composto;
    int codigo;
  } casos[] = {{"SR", "12345", "8200012345", 14}, {"CS", "7", "0000000007", 11}, {"RG", "31", "9000000031", 11},
               {"CR", "999999999", "9999999999", 12}, {"DE", "5", "9000000005", 41}};
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo(c.carteira, c.nn);
    EXPECT_EQ(banco().MontarNossoNumeroComposto(t), c.composto) << c.carteira;
    // The digit is worked out over the composed ten digits, not over the number given to the
    // title.
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), std::string(c.composto) + "-" + dvDescendente(c.composto));
    EXPECT_EQ(TRUDaCaixaEconomicaSICOB::CarteiraToCodigo(c.carteira), c.codigo);
  }
  TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(banco().MontarCampoCodigoCedente(a), "3064.123.45678901-" + dvCedente);
  // The three digits differ in what they cover: the last eight digits of the code, the same after
  // a five-digit agency, or the code padded to twelve after that agency. The four extra zeros add
  // nothing themselves but move the agency to other weights.
  EXPECT_EQ(banco().CalcularDVCedente(false), dvAscendente("45678901"));
  EXPECT_EQ(banco().CalcularDVAgenciaCedente(true), dvAscendente("03064" "45678901"));
  EXPECT_EQ(banco().CalcularDVAgenciaCedente(false), dvAscendente("03064" "000045678901"));

  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  std::set<char> geral;
  std::set<std::string> digitos;
  for (int n = 1; n <= 40; ++n) {
    // Parity picks the wallet and n % 4 the date, so SR meets the second and fourth dates and CS
    // the first and third. The largest number, 163960, still fits in the eight digits left by the
    // 82.
    TRUDaTitulo& t = titulo(n % 2 ? "SR" : "CS", std::to_string(n * 4099), 12.34 * n, vencimentos[n % 4]);
    const std::string composto = banco().MontarNossoNumeroComposto(t);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dvDescendente(composto)) << n;
    digitos.insert(dvDescendente(composto));
    const std::string cb = banco().MontarCodigoBarras(t);
    // Ten digits of composed number, four of agency and eleven of code fill the 25 places of the
    // free field.
    EXPECT_EQ(cb, codigoBarras("104", t, composto + "3064" "12345678901")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    geral.insert(cb[4]);
  }
  // Several different digits must turn up, so that a constant result could not pass for a correct
  // one.
  EXPECT_GE(geral.size(), 3u);
  EXPECT_GE(digitos.size(), 3u);

  // The electronic wallet of an 870 agreement: 15 characters and the long free field.
  boleto.Cedente().Convenio = "870123";
  boleto.Cedente().TipoCarteira = TRUDaTipoCarteira::tctEletronica;
  // The longer number needs wallet SR as well as the agreement and the electronic type; CS stays
  // at 10 under the same agreement.
  EXPECT_EQ(banco().CalcularTamMaximoNossoNumero("SR", "", "870123"), 15);
  EXPECT_EQ(banco().CalcularTamMaximoNossoNumero("CS", "", "870123"), 10);
  TRUDaTitulo& longo = titulo("SR", "123456789012345");
  const std::string composto = banco().MontarNossoNumeroComposto(longo);
  // The first of the fifteen digits gives way to an 8, so the length does not grow.
  EXPECT_EQ(composto, "8" "23456789012345");
  const std::string cb = banco().MontarCodigoBarras(longo);
  // The long number leaves less room: the code is cut to its last five digits, and the composed
  // number enters without its leading 8. 5, 4, 2 and 14 places again make 25.
  EXPECT_EQ(cb, codigoBarras("104", longo, "78901" "3064" "87" "23456789012345"));
}

TEST_F(CaixaSicob, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("SR", "12345", 1000.0);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // A discount without a date set here is expected as 777777 at 174, with the amount 5.00 after
  // it. The second title has a date and shows 010325.
  a.ValorDesconto = rtl::Decimal::fromDouble(5.0);
  // Only the first line is expected in the file, in capitals at 77; there is no separate message
  // record, so two titles give four records.
  a.Mensagem = {"Pague ate o vencimento", "segunda"};
  a.Sacado().Complemento = "Fundos";
  TRUDaTitulo& b = titulo("RG", "31", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.SetDataProtesto(Date{2025, 3, 20});
  b.EspecieDoc = "DMI";
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.444.777/0001-61";
  b.ValorDesconto = rtl::Decimal::fromDouble(1.0);
  b.DataDesconto = Date{2025, 3, 1};

  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // Agency, code and digit make the 16 characters that header and details share.
  const std::string codigo = "306412345678901" + dvCedente;
  conferir(l[0], {{1, 26, PadRight("01REMESSA01COBRANCA", 26)}, {27, 16, codigo}, {43, 4, "    "},
                  {47, 30, PadRight("AUTO PECAS SILVA LTDA", 30)}, {77, 18, "104C ECON FEDERAL "}, {95, 6, "140325"},
                  {101, 289, std::string(289, ' ')}, {390, 11, "00007" "000001"}},
           "header");
  const std::string dv = dvDescendente("8200012345");
  // The 2% fine on 1000.00 is written as an amount, 20.00, at 358. Interest of 1.50 a day is 150
  // at 161. Payer and address are put in capitals, accents included.
  conferir(l[1], {{1, 17, "102" "11222333000181"}, {18, 16, codigo}, {34, 4, "  00"}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 14, "8200012345" + dv + "   "}, {77, 30, PadRight("PAGUE ATE O VENCIMENTO", 30)},
                  {107, 4, "14" "01"}, {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000100000"},
                  {140, 11, "104" "00000" "01" "N"}, {151, 10, "200225" "07" "00"}, {161, 13, "0000000000150"},
                  {174, 6, "777777"}, {180, 13, "0000000000500"}, {193, 26, std::string(26, '0')},
                  {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
                  {275, 40, PadRight("RUA DAS FLORES, 12 FUNDOS", 40)}, {315, 12, PadRight("CENTRO", 12)},
                  {327, 8, "01310100"}, {335, 17, PadRight("CURITIBA", 15) + "PR"}, {352, 6, "110325"},
                  {358, 10, "0000002000"}, {368, 22, PadRight("JOSÉ DA SILVA", 22)}, {390, 5, "00001"},
                  {395, 6, "000002"}},
           "detalhe");
  // The instruction written at 157 is also stored in the title, so generating the file changes the
  // object.
  EXPECT_EQ(a.Instrucao1, "07");
  // The write-off carries ten zeros and a blank where the first title has its composed number and
  // digit. The protest on 20 March, ten days after the due date, gives 10 at 392.
  conferir(l[2], {{63, 11, "0000000000 "}, {107, 4, "11" "02"}, {148, 2, "00"}, {157, 2, "00"}, {174, 6, "010325"},
                  {219, 2, "02"}, {358, 10, "0000000000"}, {392, 2, "10"}, {395, 6, "000003"}},
           "detalhe de baixa");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");

  // An agreement of more than six digits writes records of type 7; no titles, a header
  // and a trailer.
  boleto.Cedente().Convenio = "1234567";
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400)[1], 1, 1), "7");
  // Clear removes the titles that a and b refer to, so neither may be used from here on.
  boleto.ListadeBoletos().Clear();
  const TStringList vazia = registros(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(vazia.size(), 2u);
  EXPECT_EQ(col(vazia[0], 27, 16), codigo);
  EXPECT_EQ(vazia[1], "9" + std::string(393, ' ') + "000002");
}

TEST_F(CaixaSicob, Retorno400) {
  // The file's own number, 9, follows the date in the header, and the account at 32 has its digit
  // apart, at 40.
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "0" "01234567" "8"},
                                            {47, "AUTO PECAS"}, {77, "104"}, {95, "120325" "0000009"},
                                            {150, "1234567"}});
  const std::string dv = dvDescendente("8200012345");
  // Builds details that differ only in occurrence and reason. 1001.50 received is the value of
  // 1000.00 plus 1.50 of interest.
  auto detalhe = [&](const std::string& ocorrencia, const std::string& motivo) {
    return registro(400, {{1, "1"}, {39, "PARC-01"}, {63, "8200012345" + dv}, {87, motivo},
                          {107, "SR" + ocorrencia + "120325" "NF-1001"}, {147, "100325" "0000000100000"},
                          {176, "130325" "0000250"}, {254, "0000000100150" "0000000000150"}, {294, "140325"}});
  };
  const TStringList ret = {header, detalhe("21", "  "), detalhe("02", "09"), registro(400, {{1, "9"}})};
  boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
  // Both line endings are read into the same boleto, so the count of two in the second pass also
  // shows that a new reading replaces the earlier titles.
  for (const char* fim : {"\r\n", "\n"}) {
    lerRetorno(ret, true, fim);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    EXPECT_EQ(boleto.NumeroArquivo, 9);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2) << fim;
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.Carteira(), "SR");
    // The number comes back in its composed form of ten digits, not as the 12345 from which it
    // would be built.
    EXPECT_EQ(a.NossoNumero(), "8200012345");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    // Two blanks at 87 mean no reason, and no entry is made for them; 09 in the second detail
    // gives a reason and its text.
    EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
    EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
    EXPECT_EQ(a.ValorDocumento().raw(), 10000000);
    EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
    EXPECT_EQ(a.ValorRecebido.raw(), 10015000);
    EXPECT_EQ(a.ValorMoraJuros.raw(), 15000);
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 14}));
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    // In this layout return code 02 stands for a write-off, so the reason 09 is looked up among
    // the write-off reasons.
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoBaixado);
    EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"09"}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"09-Comandada Banco."}));
  }
  // Not read for its assignor, the file leaves the configured one as it was.
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Pecas Silva Ltda");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "12345678901");
  // Only a header and a trailer: no titles.
  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's agency, another bank's file.
  TStringList outro = ret;
  outro[0] = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "9999" "0" "01234567" "8"}, {77, "104"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  try {
    // The bank's reader is called directly with a header of bank 237, so the message compared is
    // its own.
    banco().LerRetorno400({registro(400, {{1, "02RETORNO"}, {77, "237"}}), "9"});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do Caixa Economica Federal");
  }
  // Read for its assignor, the header's data replace the configured ones.
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().Agencia(), "09999");
  EXPECT_EQ(boleto.Cedente().ContaDigito, "8");
}

TEST_F(CaixaSicob, Remessa240CampoACampo) {
  // The test environment changes the literal at 192 of the file header to REMESSA-TESTE.
  boleto.Homologacao = true;
  TRUDaCedente& c = boleto.Cedente();
  c.TipoInscricao = TRUDaPessoaCedente::pFisica;
  c.SetCNPJCPF("111.444.777-35");
  TRUDaTitulo& a = titulo("SR", "12345", 123.45);
  // Neither interest nor fine gets a date in this test; 11 March, the day after the due date, is
  // expected for both in segments P and R.
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.SetDataProtesto(Date{2025, 3, 20});
  TRUDaTitulo& b = titulo("CS", "7", 10.0);
  b.Sacado().Pessoa = TRUDaPessoa::pOutras;
  b.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
  b.Sacado().SacadoAvalista().NomeAvalista = "Distribuidora Sul";
  // With its own number empty, the title shows the document number at 196 of segment P.
  b.SeuNumero.clear();
  // Thirty days after the due date: segment P ends with code 1 and 030 for the write-off, and 3
  // with 00 for the absent protest.
  b.DataBaixa = Date{2025, 4, 9};
  b.ValorDesconto = rtl::Decimal::fromDouble(1.0);
  b.DataDesconto = Date{2025, 3, 5};
  // A document kind that the table does not know is written as 99.
  b.EspecieDoc = "XX";

  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  // Two titles of three segments, P, Q and R, with two headers and two trailers.
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // The headers use these two digits over the eight-digit code. Segment P has its own agency
  // digit, over the code padded to twelve, so the two must not be interchanged.
  const std::string dvc = dvAscendente("45678901"), dvac = dvAscendente("03064" "45678901");
  // Unlike the CNAB 400 records, names keep their case here. Date and time are compared in full,
  // so the test depends on the fixture's fixed moment.
  conferir(l[0], {{1, 17, "10400000         "}, {18, 15, "1" "00011144477735"}, {33, 4, "3064"},
                  {37, 12, "12345678901" + dvCedente}, {49, 4, "    "}, {53, 6, "03064" "3"},
                  {59, 14, "000045678901" + dvc + dvac}, {73, 30, PadRight("Auto Pecas Silva Ltda", 30)},
                  {103, 40, PadRight("CAIXA ECONOMICA FEDERAL", 40)},
                  {143, 29, "1" "14032025" "090807" "000007" "030" "00000"}, {172, 20, std::string(20, ' ')},
                  {192, 20, PadRight("REMESSA-TESTE", 20)}, {212, 29, std::string(29, ' ')}},
           "header de arquivo");
  conferir(l[1], {{1, 17, "10400011R0100020 "}, {18, 16, "1" "000011144477735"}, {34, 4, "3064"},
                  {38, 12, "12345678901" + dvCedente}, {50, 4, "    "}, {54, 6, "03064" "3"},
                  {60, 14, "000045678901" + dvc + dvac}, {74, 30, PadRight("Auto Pecas Silva Ltda", 30)},
                  {104, 80, std::string(80, ' ')}, {184, 24, "00000007" "14032025" "00000000"}},
           "header de lote");
  const std::string dv = dvDescendente("8200012345");
  conferir(l[2], {{1, 17, "1040001300001P 01"}, {18, 20, "03064" "3" "000045678901" + dvc +
                                                            dvAscendente("03064" "000045678901")},
                  {38, 9, std::string(9, ' ')}, {47, 11, "8200012345" + dv}, {58, 5, "112" "22"},
                  {63, 15, "NF-1001        "}, {78, 23, "10032025" "000000000012345"}, {101, 9, "00000" "0" "02" "N"},
                  {110, 8, "20022025"}, {118, 24, "1" "11032025" "000000000000150"},
                  {142, 24, "0" "00000000" + std::string(15, '0')}, {166, 30, std::string(30, '0')},
                  {196, 25, PadRight("PARC-01", 25)}, {221, 7, "110" "2000"}, {228, 13, "09" + std::string(11, ' ')}},
           "segmento P");
  conferir(l[3], {{1, 17, "1040001300002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 40, PadRight("José da Silva", 40)},
                  {74, 40, PadRight("Rua das Flores 12 ", 40)}, {129, 8, "01310100"}, {154, 16, "0" + std::string(15, '0')},
                  {170, 71, std::string(71, ' ')}},
           "segmento Q");
  conferir(l[4], {{1, 17, "1040001300003R 01"}, {18, 48, std::string(48, ' ')}, {66, 24, "2" "11032025" "000000000000200"},
                  {90, 151, std::string(151, ' ')}},
           "segmento R");
  conferir(l[5], {{9, 6, "00004P"}, {47, 11, "0000000007" + dvDescendente("0000000007")}, {107, 2, "99"},
                  {118, 9, "000000000"}, {142, 9, "1" "05032025"}, {151, 15, "000000000000100"},
                  {196, 25, PadRight("NF-1001", 25)}, {221, 7, "300" "1030"}},
           "segmento P sem seu número");
  // Payer type pOutras is written as 9. A guarantor fills the fields from 154 on, where the title
  // without one has zeros and blanks.
  conferir(l[6], {{9, 6, "00005Q"}, {18, 1, "9"}, {154, 16, "2" "011222333000181"}, {170, 40, PadRight("Distribuidora Sul", 40)}},
           "segmento Q com avalista");
  conferir(l[7], {{9, 6, "00006R"}, {66, 24, "0" "00000000" + std::string(15, '0')}}, "segmento R sem multa");
  // Eight records are the batch header, six segments and this trailer. The fields after that count
  // are expected as zeros, although the batch has two titles.
  conferir(l[8], {{1, 29, "10400015         " "000008" "000000"}, {30, 17, std::string(17, '0')},
                  {47, 23, std::string(23, ' ')}, {70, 23, std::string(23, '0')}, {93, 148, std::string(148, ' ')}},
           "trailer de lote");
  conferir(l[9], {{1, 29, "10499999         " "000001" "000010"}, {30, 211, std::string(211, ' ')}}, "trailer de arquivo");

  // The numbers follow the title's place in the list, not the order of the calls.
  EXPECT_EQ(col(banco().GerarRegistroTransacao240(b), 9, 5), "00004");
  // No titles: headers and trailers that count none.
  boleto.ListadeBoletos().Clear();
  const TStringList vazia = registros(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(vazia.size(), 4u);
  // The counts include the header and trailer records themselves: two in the empty batch and four
  // in the file.
  EXPECT_EQ(col(vazia[2], 18, 6), "000002");
  EXPECT_EQ(col(vazia[3], 24, 6), "000004");
  // The 15-character number of the electronic wallet does not fit the segment: refused.
  boleto.Cedente().Convenio = "870123";
  boleto.Cedente().TipoCarteira = TRUDaTipoCarteira::tctEletronica;
  // The composed number has fifteen characters, and segment P has eleven at 47 for the number and
  // its digit.
  titulo("SR", "123456789012345");
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240), ERUDaBoletoException);
}

TEST_F(CaixaSicob, Retorno240) {
  const std::string header = registro(240, {{1, "10400000"}, {53, "03064"}, {63, "01234567"}, {72, "8"},
                                            {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000009"}});
  // The batch header brings the assignor's document and a credit date of its own, 13 March, kept
  // in the boleto as DataCreditoLanc; the settled title has its date, 12 March, from segment U.
  const std::string lote = registro(240, {{1, "10400011"}, {18, "2011222333000181"}, {200, "13032025"}});
  // T opens a title and the U after it adds amounts and dates. The received 124.95 is the value of
  // 123.45 plus 1.50 of interest; the titles without a U keep what T gave them.
  const TStringList ret = {
      header, lote,
      registro(240, {{1, "10400013"}, {14, "U 06"}, {18, "000000000000999"}}),  // before any T: skipped
      registro(240, {{1, "10400013"}, {14, "T 06"}, {47, "8200012345"}, {59, "PARC-01"},
                     {74, "10032025" "000000000012345"}, {106, "NF-1001"}, {199, "000000000000250" "03"}}),
      registro(240, {{1, "10400013"}, {14, "U 06"}, {18, "000000000000150"}, {63, "000000000000010"},
                     {78, "000000000012495"}, {138, "11032025" "12032025"}}),
      registro(240, {{1, "10400013"}, {14, "T 03"}, {47, "0000000007"}, {214, "03"}}),
      registro(240, {{1, "10400013"}, {14, "T 02"}, {47, "0000000008"}, {214, "00"}}),
      registro(240, {{1, "10400015"}}), registro(240, {{1, "10499999"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.NossoNumero(), "8200012345");
  EXPECT_EQ(Trim(t.SeuNumero), "PARC-01");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(Trim(t.NumeroDocumento), "NF-1001");
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 25000);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"03-Liquidação no próprio Banco."}));
  EXPECT_EQ(t.ValorMoraJuros.raw(), 15000);
  EXPECT_EQ(t.ValorIOF.raw(), 1000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1249500);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));
  const TRUDaTitulo& r = boleto.ListadeBoletos()[1];
  EXPECT_EQ(r.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(r.MotivoRejeicaoComando, (std::vector<std::string>{"03"}));
  EXPECT_EQ(r.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"03-Código do segmento inválido."}));
  // Reason 00 means none, so the confirmed title ends with an empty list.
  EXPECT_TRUE(boleto.ListadeBoletos()[2].MotivoRejeicaoComando.empty());
  // Only a header and a trailer: no titles.
  lerRetorno({header, registro(240, {{1, "10499999"}})});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file.
  TStringList outro = ret;
  // The document in the batch header is changed, not the file header, because that is where the
  // assignor is compared.
  outro[1] = registro(240, {{1, "10400011"}, {18, "2011444777000161"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  try {
    banco().LerRetorno240({registro(240, {{1, "23700000"}, {143, "2"}}), registro(240, {{1, "23799999"}})});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do Caixa Economica Federal");
  }
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  // Comparing without the mask makes the check independent of how the document is punctuated. The
  // name is taken from the file header.
  EXPECT_EQ(fiscal::DocumentoSemMascara(boleto.Cedente().CNPJCPF()), "11444777000161");
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS");
}

// Needs no title, so it builds a bare boleto and works through the base class interface. The
// layout decides what a return code means, so it is set before each group of occurrence checks.
TEST(CaixaSicobTabelas, OcorrenciasPorLayoutEMotivos) {
  TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobCaixaSicob);
  TRUDaBancoClass& b = boleto.Banco().BancoClass();
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoLiquidado), "06");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoAlteracaoUsoCedente),
            "27-Confirmação do Pedido de Alteração de Outros Dados");
  // Code 21 does not exist in CNAB 240 but is the settlement in CNAB 400, where 06 was the 240
  // code for it.
  EXPECT_EQ(b.CodOcorrenciaToTipo(21), TO::toTipoOcorrenciaNenhum);
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoLiquidado), "21");
  EXPECT_EQ(b.CodOcorrenciaToTipo(21), TO::toRetornoLiquidado);
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoEncaminhadoACartorio), "26");
  // An occurrence that CNAB 400 does not have gives an empty code and an empty text, not an error.
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoConfirmacaoEmailSMS), "");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoConfirmacaoEmailSMS), "");
  EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(32), TO::toRemessaCancelarDesconto);
  // Occurrences that reject something share one list of reasons, shown here by codes taken from
  // different types. A code missing from the list, as 17, or an occurrence without reasons gives
  // an empty text. The text of 60 spans three lines and is compared with its line breaks.
  struct {
    TO tipo;
    int codigo;
    const char* texto;
  } motivos[] = {
      {TO::toRetornoRegistroRecusado, 1, "01-Código do banco inválido"},
      {TO::toRetornoRegistroRecusado, 8, "08-Nosso número inválido."},
      {TO::toRetornoInstrucaoRejeitada, 60,
       "60-Movimento para título não cadastrado. Erro genérico para as situações:\r\n“Cedente não cadastrado” ou\r\n"
       "“Agência Cedente não cadastrada ou desativada”."},
      {TO::toRetornoAlteracaoOutrosDadosRejeitada, 77, "77-Código da remessa inválido"},
      {TO::toRetornoRegistroConfirmado, 81, "81-Literal ‘REMESSA-TESTE’ válida somente para fase de testes."},
      {TO::toRetornoRegistroRecusado, 17, ""},
      {TO::toRetornoLiquidado, 2, "02-Casas Lotéricas."},
      {TO::toRetornoDebitoTarifas, 11, "11-Custas de Edital"},
      {TO::toRetornoTituloEmSer, 1, ""}};
  for (const auto& m : motivos) EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), m.texto) << m.codigo;
}

}  // namespace
}  // namespace boleto
