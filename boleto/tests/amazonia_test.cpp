// Banco da Amazônia: nosso número by wallet and agreement, its digit, barcode, file name,
// CNAB 240 remittance and both return readers, code tables.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "boleto/banks/RUDaBancoAmazonia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 7, 8, 9, 2, ..., 9 over the first eleven characters; 0 -> "0", 1 -> "X".
std::string dvAmazonia(const std::string& s) {
  // Only the first eleven characters count, so a sixteen-digit number below 100000 gets "0": its
  // digits sit in the last five places. 1000003 puts a 1 in the tenth place, weight 8; the sum 8
  // leaves 8 and the digit is 11 - 8 = 3. Remainders 0 and 1 are taken out first because 11 - r
  // would give two characters for them.
  static const int pesos[] = {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
  int soma = 0;
  for (int i = 0; i < 11; ++i) soma += (s[static_cast<std::size_t>(i)] - '0') * pesos[i];
  const int r = soma % 11;
  return r == 0 ? "0" : r == 1 ? "X" : std::to_string(11 - r);
}

class Amazonia : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoDaAmazonia, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("123");
    c.AgenciaDigito = "4";
    c.SetConta("54321");
    c.ContaDigito = "0";
    c.Convenio = "1234";
    c.CodigoCedente = "987";
  }
  // The cast is unchecked: it holds because SetUp configures this bank before each test. A test
  // that changed the charge type would have to stop using it.
  TRUDaBancoAmazonia& banco() { return static_cast<TRUDaBancoAmazonia&>(boleto.Banco().BancoClass()); }
};

// Wallet 2 numbers have 16 digits and a check digit; wallet 1 numbers have 20 and are shown
// without one. The reference `w` is read again after many more titles are created, so the list
// must not move its titles when it grows.
TEST_F(Amazonia, NossoNumeroDigitoECodigoDeBarras) {
  TRUDaTitulo& t = titulo("2", "123");
  EXPECT_EQ(t.Carteira(), "002");
  EXPECT_EQ(t.NossoNumero(), std::string(13, '0') + "123");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), t.NossoNumero() + "." + dvAmazonia(t.NossoNumero()));
  TRUDaTitulo& w = titulo("1", "123", 100.0, Date{2025, 3, 10});
  EXPECT_EQ(w.NossoNumero(), std::string(17, '0') + "123");
  EXPECT_EQ(banco().MontarCampoNossoNumero(w), w.NossoNumero());
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "123-4 / 54321-0");
  bool viuX = false;
  // The factor 1000003 brings digits into the eleven places the check digit reads. The loop ends
  // at the first "X", which is n = 7: 7000021 has a 7 at weight 8, and 56 leaves 1. The remainders
  // of n = 1 to 6 are 8, 5, 2, 10, 7 and 4, so ordinary digits are compared on the way.
  for (int n = 1; n < 400 && !viuX; ++n) {
    TRUDaTitulo& x = titulo("2", std::to_string(n * 1000003));
    viuX = banco().CalcularDigitoVerificador(x) == "X";
    EXPECT_EQ(banco().CalcularDigitoVerificador(x), dvAmazonia(x.NossoNumero())) << n;
  }
  EXPECT_TRUE(viuX);
  // 21 and 22 February 2025 lie on either side of the day the four-digit due date factor goes from
  // 9999 back to 1000, so both ranges are exercised.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  std::set<char> gerais;
  for (int n = 1; n < 20; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo("2", std::to_string(n * 77), 10.0 * n, v);
    // The 43 digits without the general digit: 4 for bank and currency, 4 for the factor, 10 for
    // the value in cents, then a free field of 4 + 4 + 16 + 1 = 25. The general digit is computed
    // over all of them and then inserted as the fifth character, which gives 44.
    const std::string corpo = "0039" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "123" "4" "1234" + x.NossoNumero() + "8";
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4));
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Guards against a general digit that never varies: the 19 barcodes must show at least three
  // different ones.
  EXPECT_GE(gerais.size(), 3u);
  // Wallet 1 fills the 25 places of the free field differently: agency with its digit, the last
  // seven digits of the number, the due date as ddmmyy and eight zeros. Agency with digit and
  // agreement are both "1234" here; the refusal below, caused by a longer agency digit, shows
  // which of them is used.
  EXPECT_EQ(banco().MontarCodigoBarras(w).substr(19), "1234" "0000123" "100325" "00000000");
  boleto.Cedente().AgenciaDigito = "45";  // the wallet-001 field would be one character too long
  EXPECT_THROW(banco().MontarCodigoBarras(w), ERUDaBoletoException);
  // The agreement is needed as soon as the title gets its number, so the exception comes from
  // creating the title, before any barcode is asked for. This step stays last because no further
  // title could be numbered after it.
  boleto.Cedente().Convenio.clear();
  try {
    titulo("2", "1");
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco da Amazonia requer que o número do convênio seja informado.");
  }
}

TEST_F(Amazonia, NomeDoArquivoETabelas) {
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs apart, and the first removal clears what an interrupted
  // run may have left. The file names below depend on the folder being empty.
  const fs::path dir = fs::temp_directory_path() / ("vorlen_amz_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  boleto.DirArqRemessa = dir.string();
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  // The assignor code 987 is filled to ten digits. The sequence is the extension, and it moves to
  // the first one not yet in the folder, hence .002 once .001 exists.
  const std::string base = "VAN_AMZ" + FormatDate(Date{2025, 3, 14}, "yyyymmdd") + "0000000987_CNAB240REM";
  EXPECT_EQ(fs::path(banco().CalcularNomeArquivoRemessa()).filename().string(), base + ".001");
  std::ofstream(dir / (base + ".001")) << "x";
  EXPECT_EQ(fs::path(banco().CalcularNomeArquivoRemessa()).filename().string(), base + ".002");
  fs::remove_all(dir);

  // The tables depend on LayoutRemessa at the moment of the call: reason 15 of the same occurrence
  // is "Protestado" in CNAB 400 and "Título Excluído" in CNAB 240. A reason without an entry gives
  // an empty text.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(7), TO::toRetornoLiquidadoPorConta);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(8), TO::toRetornoLiquidadoSaldoRestante);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoPorConta), "07");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoSaldoRestante), "08");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 15), "15-Protestado");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 1), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoSemRegistro), "05-Liquidado sem registro");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 15), "15-Título Excluído");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 0), "00-Por meio magnético");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoRegistroRecusado), "03 – Entrada Rejeitada");
  for (auto layout : {TRUDaLayoutRemessa::c240, TRUDaLayoutRemessa::c400}) {
    boleto.LayoutRemessa = layout;
    for (int codigo = 1; codigo <= 99; ++codigo) {
      const TO tipo = banco().CodOcorrenciaToTipo(codigo);
      if (tipo == TO::toRetornoOutrasOcorrencias) continue;
      // The types are compared, not the codes, so two codes may share one type; what must hold is
      // that the code written for a type reads back as that type. Codes that fall into the "other
      // occurrences" type have no code of their own to return to and are skipped.
      EXPECT_EQ(banco().CodOcorrenciaToTipo(static_cast<int>(StrToInt(banco().TipoOcorrenciaToCod(tipo)))), tipo);
    }
  }
}

TEST_F(Amazonia, Remessa240CampoACampoERetorno) {
  TRUDaTitulo& a = titulo("2", "123", 123.45);
  a.SetDataProtesto(Date{2025, 3, 13});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  TRUDaTitulo& b = titulo("2", "124", 50.0);
  b.SetDataProtesto(Date{2025, 3, 20});
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 3);
  // File header, batch header, three segments for each of the two titles, batch trailer, file
  // trailer: 2 + 6 + 2 = 10. Title `a` is in l[2] to l[4] and `b` in l[5] to l[7].
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(col(l[0], 1, 17), "00300000" + std::string(9, ' '));
  EXPECT_EQ(col(l[0], 18, 54), "2" "11222333000181" + PadRight("1234", 20) + "00123" "4" "000000054321" "0");
  EXPECT_EQ(col(l[0], 158, 9), "000003" "090");
  EXPECT_EQ(col(l[1], 14, 3), "047");
  const std::string& p = l[2];
  EXPECT_EQ(col(p, 1, 17), "0030001300001P 01");
  // The number is written without its leading zeros, yet its digit comes from the sixteen-digit
  // form, so 123 becomes "1230".
  EXPECT_EQ(col(p, 38, 20), PadRight("123" + dvAmazonia(a.NossoNumero()), 20));
  EXPECT_EQ(col(p, 58, 5), "2" "1" "1" "22");
  EXPECT_EQ(col(p, 101, 9), "00123" "4" "02" "N");
  EXPECT_EQ(a.EspecieDoc, "02");
  EXPECT_EQ(col(p, 118, 9), "3" "00000000");
  // The protest is 3 days after the due date of 10/03/2025, written as code 2 and "03"; title `b`,
  // with 10 days, gets code 1 and "10".
  EXPECT_EQ(col(p, 221, 7), "203" "2" "000");  // protest without write-off: code 2
  EXPECT_EQ(col(l[3], 34, 40), PadLeft("Jose da Silva", 40));
  EXPECT_EQ(col(l[4], 66, 24), "2" "11032025" "000000000000200");
  // Segment numbers run on through the batch: the first title used 1 to 3, so the second starts at
  // 4.
  EXPECT_EQ(col(l[5], 9, 6), "00004P");
  EXPECT_EQ(col(l[5], 221, 3), "110");
  // The batch count takes in its own header and trailer, 6 + 2 = 8; the file trailer counts one
  // batch and all 10 records.
  EXPECT_EQ(col(l[8], 18, 6), "000008");
  EXPECT_EQ(col(l[9], 18, 18), "000001" "000010" "      ");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  std::ostringstream outro;
  try {
    boleto.GerarRemessaStream(4, outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 400 não implementado.");
  }

  // The bank's CNAB 240 return of the first title.
  TStringList ret = {
      registro(240, {{1, "00300000"}, {18, "1" "11222333000181" "00000000000000001234"}, {143, "2" "12032025"},
                     {158, "000003"}}),
      registro(240, {{1, "00300011T"}}),
      registro(240, {{1, "0030001300001T 06"}, {38, "123"}, {58, "2" "NF-1001"}, {74, "10032025" "000000000012345"},
                     {106, "PARC-01"}, {214, "01"}}),
      registro(240, {{1, "0030001300002U 06"}, {78, "000000000012345"}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "00300015"}}),
      registro(240, {{1, "00399999"}})};
  std::istringstream in(Join(ret, "\r\n") + "\r\n");
  boleto.Cedente().TipoInscricao = TRUDaPessoaCedente::pJuridica;
  boleto.LerRetorno(in);
  // Reading replaces the list: the two titles written above are no longer in it.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), std::string(13, '0') + "123");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // The raw value has four decimal places, so the 12345 cents of the record become 1234500.
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  // The maximum length must still be 10 after the reading, although the title read has a
  // sixteen-digit number.
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);  // a checked return keeps it
  // The offset counts from 0, so 18 is column 19: the inscription type in column 18 stays and only
  // the CNPJ changes, which the header check must refuse.
  ret[0].replace(18, 14, "99999999000191");
  std::istringstream outroCedente(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outroCedente), ERUDaBoletoException);
}

TEST_F(Amazonia, Retorno400DosDoisConvenios) {
  TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0123" "4" "0054321" " " "0" "001234"}, {77, "003"},
                     {95, "120325" "0000003"}}),
      registro(400, {{1, "1"}, {63, "00000000123"}, {81, "14"}, {107, "02" "03" "120325" "NF-1001"},
                     {147, "100325" "0000000012345"}}),
      registro(400, {{1, "1"}, {63, "00000000124"}, {81, "01"}, {107, "02" "07" "120325"}, {254, "0000000005000"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), std::string(13, '0') + "123");  // kept at the wallet's 16 digits
  EXPECT_EQ(boleto.ListadeBoletos()[0].MotivoRejeicaoComando, (std::vector<std::string>{"14"}));
  EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoPorConta);
  // The record has "01" in column 81 and "07" in column 109; the settlement code is the latter
  // without its zero.
  EXPECT_EQ(boleto.ListadeBoletos()[1].CodigoLiquidacao, "7");
  EXPECT_EQ(boleto.ListadeBoletos()[1].ValorRecebido.raw(), 500000);
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
}

}  // namespace
}  // namespace boleto
