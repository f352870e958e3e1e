// Banco BS2: nosso-número digit by layout version, barcode, CNAB 400 records by layout
// version, the file name, the return reader and the tables it shares with Banco Inter.
#include <filesystem>
#include <fstream>

#include "boleto/banks/RUDaBancoBS2.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Reference digit, computed apart from the bank class: weights 2 to 9 from the right, starting
// over after 9, modulo 11. Remainders 0 and 1 have no usable 11 - r and give "1", or "0" under
// version 6. For "12345678901" the sum is 254 and the remainder 1, so the version decides the
// digit.
std::string dvBS2(const std::string& s, bool versao6) {
  int soma = 0, peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r <= 1 ? (versao6 ? "0" : "1") : std::to_string(11 - r);
}

// Setup shared by the BS2 tests. The beneficiary code 123456 set here shows up, padded to ten
// digits, in the barcode and in the detail records.
class BS2 : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBS2);
    boleto.Cedente().CodigoCedente = "123456";
  }
  // Gives access to members that belong to this bank, such as LayoutVersaoArquivo. The cast is
  // unchecked and relies on SetUp having selected cobBS2.
  TRUDaBancoBS2& bs2() { return static_cast<TRUDaBancoBS2&>(banco()); }
};

TEST_F(BS2, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(bs2().GetLocalPagamento(), "Pagável em qualquer banco, mesmo após vencimento");
  // The number "1" sums to 2 and gives 9, and "10" sums to 3 and gives 8. The last two cases share
  // a number with remainder 1 and differ in layout version alone.
  struct {
    const char* nn;
    int versao;
    const char* digito;
  } casos[] = {{"1", 1, "9"}, {"10", 1, "8"}, {"12345678901", 1, "1"}, {"12345678901", 6, "0"}};
  for (const auto& c : casos) {
    bs2().LayoutVersaoArquivo = c.versao;
    TRUDaTitulo& t = titulo("41", c.nn);
    EXPECT_EQ(bs2().CalcularDigitoVerificador(t), c.digito) << c.nn;
  }
  // The table above ends on version 6; without this reset the barcode loop would disagree with a
  // reference computed for the older rule.
  bs2().LayoutVersaoArquivo = 1;
  TRUDaTitulo& um = titulo("41", "1");
  // The number is held with 11 digits; the printed field drops the leading one and appends the
  // check digit, so 00000000001 becomes 0000000001 followed by 9.
  EXPECT_EQ(bs2().MontarCampoNossoNumero(um), "00000000019");
  EXPECT_EQ(bs2().MontarCampoCodigoCedente(um), "3064/123456");
  // Collects the general check digit, the fifth barcode position. Requiring three different values
  // at the end shows that the loop did not keep hitting a single digit.
  std::set<char> gerais;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("41", std::to_string(n * 4243), 6.66 * n, vencimentos[n % 4]);
    const std::string cb = bs2().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("218", t, "001" "0000123456" + t.NossoNumero().substr(1) +
                                             dvBS2(t.NossoNumero(), false) + "8"))
        << n;
    EXPECT_EQ(bs2().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  // A title without nosso número has no barcode.
  TRUDaTitulo& vazio = boleto.CriarTituloNaLista();
  vazio.SetCarteira("41");
  EXPECT_THROW(bs2().MontarCodigoBarras(vazio), ERUDaBoletoException);
}

TEST_F(BS2, Remessa400PorVersao) {
  boleto.Cedente().TipoInscricao = TRUDaPessoaCedente::pFisica;
  boleto.Cedente().SetCNPJCPF("52998224725");
  // The first title fills the optional fields and has an e-mail address, which adds a record of
  // its own. The second takes the other branches: a fixed fine, no guarantor, no discount date and
  // a write-off request.
  TRUDaTitulo& a = titulo("41", "1", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.ValorDesconto = rtl::Decimal::fromInt(5);
  a.DataDesconto = Date{2025, 3, 1};
  a.Adicionais().DataLimitePagto = Date{2025, 4, 9};
  a.ValorAbatimento = rtl::Decimal::fromInt(1);
  a.EspecieDoc = "ds";
  a.Aceite = TRUDaAceiteTitulo::atSim;
  a.Sacado().Email = "jose@exemplo.com";
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
  TRUDaTitulo& b = titulo("09", "2", 50.0);
  b.PercentualMulta = rtl::Decimal::fromInt(10);
  b.MultaValorFixo = true;
  b.EspecieDoc = "NP";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;

  // The same titles are written under both versions, so generating a file must not alter them in a
  // way that changes the next one.
  for (int versao : {1, 2}) {
    bs2().LayoutVersaoArquivo = versao;
    const TStringList l = remessa(TRUDaLayoutRemessa::c400, 1234567);
    ASSERT_EQ(l.size(), 5u);  // header, detail + e-mail record, detail, trailer
    for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
    // File number 1234567 is too long for the five columns at 390, and its leading digits 12345
    // are kept. The layout version itself is written at column 287.
    conferir(l[0],
             {{1, 46, "01REMESSA01COBRANCA       " "52998224725   " "      "},
              {77, 26, "218BS2            14032025"}, {103, 20, std::string(17, '0') + "000"},
              {287, 3, IntZero(versao, 3)}, {390, 11, "12345" "000001"}},
             "header");
    // The versions differ at column 148 and from 195 to 218, where version 1 writes the payment
    // limit 09/04/2025 and version 2 the rebate of 1.00 as 100 cents. The fine of 2% goes out as
    // type 2 with 0200 in the percentage field, leaving the amount at zero.
    conferir(l[1],
             {{1, 34, "1" + std::string(10, '0') + "     " "2" "11222333000181" "   "},
              {35, 25, PadRight("PARC-01", 25)}, {60, 21, "00000000019" "0000123456"},
              {91, 17, "2" + std::string(12, '0') + "0200"}, {108, 4, "41" "01"}, {112, 10, "NF-1001   "},
              {122, 21, "10032025" "0000000012345"}, {148, 11, std::string(versao > 1 ? "M" : "0") + "6A" "20022025"},
              {159, 15, "  0" "000000000050"}, {174, 21, "01032025" "0000000000500"},
              {195, 24, versao > 1 ? std::string(11, ' ') + "0000000000100" : "00000000200" "09042025" "00000"},
              {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSE DA SILVA", 40)},
              {275, 40, PadRight("RUA DAS FLORES", 40)}, {327, 8, "01310100"},
              {352, 49, PadRight("JOSE DA SILVA", 40) + "000" "000002"}},
             "detalhe");
    // The e-mail record takes a sequence number of its own, so the next detail is 000004 and not
    // 000003.
    conferir(l[2],
             {{1, 121, "2" + PadRight("JOSE@EXEMPLO.COM", 120)}, {351, 50, std::string(44, '0') + "000003"}},
             "e-mail");
    // With MultaValorFixo set, the 10 is an amount: type 1, 1000 cents and a zero percentage.
    // Without a guarantor the type and document are zeros.
    conferir(l[3],
             {{17, 15, "0" + std::string(14, '0')}, {91, 17, "1" "000000001000" "0000"}, {108, 4, "09" "09"},
              {149, 2, "9N"}, {174, 8, "00000000"}, {395, 6, "000004"}},
             "detalhe 2");
    EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
  }
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout deste banco.");
  }
}

TEST_F(BS2, NomeDoArquivoDeRemessa) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps parallel runs from seeing each other's files, which
  // would shift the expected sequence number.
  const fs::path pasta = fs::temp_directory_path() / ("bs2-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  boleto.DirArqRemessa = pasta.string();
  boleto.NomeArqRemessa.clear();
  EXPECT_EQ(bs2().CalcularNomeArquivoRemessa(), (pasta / "BS2_REM_14032025_00.rem").string());
  // The temporary stream closes at the end of the statement, so the file exists before the next
  // call, which must then move from 00 to 01.
  std::ofstream(pasta / "BS2_REM_14032025_00.rem") << "x";
  EXPECT_EQ(bs2().CalcularNomeArquivoRemessa(), (pasta / "BS2_REM_14032025_01.rem").string());
  // Calculating a name does not store it in the component.
  EXPECT_TRUE(boleto.NomeArqRemessa.empty());
  fs::remove_all(pasta);
}

TEST_F(BS2, Retorno400ETabelas) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "218"}, {95, "12032025"}}),
      registro(400, {{1, "1"}, {60, "00000000019"}, {81, "13032025"}, {108, "41" "06" "12032025" "NF-1001"},
                     {146, "10032025" "0000000012345"}, {175, "1"}, {253, "0000000012345"}}),
      registro(400, {{1, "1"}, {60, "00000000027"}, {108, "41" "09"}, {146, "00000000"}, {175, "6"}}),
      registro(400, {{1, "1"}, {60, "00000000035"}, {108, "41" "07"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "00000000019");
  EXPECT_EQ(a.Carteira(), "41");
  EXPECT_EQ(a.SeuNumero, "NF-1001");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // The return has its own document type codes at column 175: 1 reads as DS, 6 as OUT and a blank
  // as DM, whereas the remittance writes DS as 6.
  EXPECT_EQ(a.EspecieDoc, "DS");
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoBaixaManualConfirmada);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "02-Entrada Confirmada");
  EXPECT_EQ(b.EspecieDoc, "OUT");
  EXPECT_TRUE(b.Vencimento().isNull());
  EXPECT_EQ(boleto.ListadeBoletos()[2].OcorrenciaOriginal.Tipo, TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(boleto.ListadeBoletos()[2].EspecieDoc, "DM");
  // Codes and types are not inverses: 09 is read as toRetornoBaixaManualConfirmada, yet it is also
  // the code given for toRetornoBaixaSimples.
  EXPECT_EQ(bs2().TipoOcorrenciaToCod(TO::toRetornoBaixaSimples), "09");
  EXPECT_EQ(bs2().TipoOcorrenciaToDescricao(TO::toRetornoBaixaSimples), "");
  EXPECT_EQ(bs2().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoParcialmente), "07-Baixa Simples");
  EXPECT_EQ(bs2().CodMotivoRejeicaoToDescricao(TO::toRetornoInstrucaoRejeitada, 6), "NOSSO NÚMERO IGUAL A ZEROS");
  TStringList outro = ret;
  // The offset is zero-based, so 76 is column 77, where the header holds the bank code. A file
  // from another bank is refused.
  outro[0].replace(76, 3, "077");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
