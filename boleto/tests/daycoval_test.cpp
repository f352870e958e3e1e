// Banco Daycoval: nosso-número digit by wallet, barcode, CNAB 400 records by file
// version, the file name, the return reader and the code tables.
#include <filesystem>
#include <fstream>

#include "boleto/banks/RUDaBancoDaycoval.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Expected digits come from the referencia helpers, not from the bank class under test. The result
// is a char, so it can be appended directly to a string or wrapped with std::string(1, ...).
char dv10(const std::string& s) { return referencia::modulo10(s); }

class Daycoval : public testing::FixtureBanco {
 protected:
  // Operacao and CodigoCedente are assigned after Configurar so that nothing it sets can replace
  // them. The seven digits of Operacao go into the barcode, and DAY123 is what the return reader
  // compares with the file header.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobDaycoval);
    boleto.Cedente().Operacao = "1234567";
    boleto.Cedente().CodigoCedente = "DAY123";
  }
  // The cast is unchecked, so it holds only while the configured bank is cobDaycoval.
  TRUDaBancoDaycoval& day() { return static_cast<TRUDaBancoDaycoval&>(banco()); }
};

TEST_F(Daycoval, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(day().GetLocalPagamento(), "Pagavel em toda rede bancaria");
  TRUDaTitulo& a = titulo("116", "123");
  TRUDaTitulo& b = titulo("121", "123");
  // The wallet decides what the check digit covers: 116 takes wallet plus ten-digit number, while
  // 121 puts 3064 in front of them.
  EXPECT_EQ(day().DoctoDigitoNossoNumero(a), "116" "0000000123");
  EXPECT_EQ(day().DoctoDigitoNossoNumero(b), "3064" "121" "0000000123");
  EXPECT_EQ(day().CalcularDigitoVerificador(a), std::string(1, dv10("1160000000123")));
  EXPECT_EQ(day().MontarCampoNossoNumero(b), "121/0000000123-" + std::string(1, dv10("30641210000000123")));
  std::set<char> gerais;
  // The dates straddle the restart of the due-date factor: 21/02/2025 is 9999 and 22/02/2025 is
  // 1000.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("121", std::to_string(n * 101), 3.21 * n, vencimentos[n % 4]);
    const std::string cb = day().MontarCodigoBarras(t);
    // The bank's free field fills the last 25 of 44 positions: 3064, wallet (3), Operacao (7),
    // number (10) and the modulo 10 digit of all but Operacao.
    EXPECT_EQ(cb, codigoBarras("707", t,
                               "3064" "121" "1234567" + t.NossoNumero() + dv10("3064121" + t.NossoNumero())))
        << n;
    EXPECT_EQ(day().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Index 4 holds the general check digit. Requiring three different values keeps a constant digit
  // from passing.
  EXPECT_GE(gerais.size(), 3u);
  // A two-digit Operacao must raise an error instead of giving a barcode. Title b is used again
  // after 29 more titulo calls, so references handed out by the fixture must survive additions to
  // the list.
  boleto.Cedente().Operacao = "12";
  EXPECT_THROW(day().MontarCodigoBarras(b), ERUDaBoletoException);
}

TEST_F(Daycoval, Remessa400PorVersao) {
  TRUDaTitulo& a = titulo("121", "1234567890", 123.45);
  a.Mensagem = {"Linha um", "Linha dois"};
  a.EspecieDoc = "dm";
  a.ValorDesconto = rtl::Decimal::fromInt(5);
  // Protest is sent as days after the due date: 25/03 less 10/03 gives the 15 expected at position
  // 392. Title b has no protest date and gets 00.
  a.SetDataProtesto(Date{2025, 3, 25});
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  TRUDaDadosNFe& nfe = a.CriarNFeNaLista();
  nfe.NumNFe = "1234";
  nfe.ValorNFe = rtl::Decimal::fromDouble(123.45);
  nfe.EmissaoNFe = Date{2025, 2, 20};
  nfe.ChaveNFe = "41250311222333000181550010000012341000012345";
  TRUDaTitulo& b = titulo("121", "7", 10.0);
  // Without a document number, position 111 falls back to SeuNumero, here ABC. Title a has both,
  // so it shows NF-1001 there and PARC-01 at position 38.
  b.NumeroDocumento.clear();
  b.SeuNumero = "ABC";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaSustarProtesto;

  // Only version 4 repeats the number at position 71, as five zeros and its last eight digits; 3
  // and 6 leave 13 blanks. Position 108 carries the version digit, followed by the occurrence
  // code.
  struct {
    int versao;
    std::string texto71, codigo108;
  } versoes[] = {{3, std::string(13, ' '), "3"}, {4, "00000" "34567890", "4"}, {6, std::string(13, ' '), "6"}};
  for (const auto& v : versoes) {
    // The remittance follows LayoutVersaoLote, whereas the return test below switches on
    // LayoutVersaoArquivo.
    day().LayoutVersaoLote = v.versao;
    const TStringList l = remessa(TRUDaLayoutRemessa::c400);
    ASSERT_EQ(l.size(), 6u);  // header, detail, message, NF-e, detail, trailer
    for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
    conferir(l[0],
             {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, PadRight("DAY123", 20)},
              {77, 24, "707BANCO DAYCOVAL " "140325"}, {101, 300, std::string(294, ' ') + "000001"}},
             "header");
    // Each entry is a position counted from 1, a width and the expected text. 1234567890 is cut to
    // its last eight digits at 63, the discount amount is written even with a zero date, and the
    // accented letter in the payer's name stays lower case.
    conferir(l[1],
             {{1, 37, "102" "11222333000181" + PadRight("DAY123", 20)}, {38, 25, PadRight("PARC-01", 25)},
              {63, 8, "34567890"}, {71, 13, v.texto71}, {84, 24, std::string(24, ' ')}, {108, 3, v.codigo108 + "01"},
              {111, 10, "NF-1001   "}, {121, 27, "100325" "0000000012345" "707" "00000"}, {148, 3, "01N"},
              {151, 10, "200225" "0000"}, {161, 13, std::string(13, '0')}, {174, 19, "000000" "0000000000500"},
              {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSé DA SILVA", 30) + std::string(10, ' ')},
              {327, 8, "01310100"}, {352, 30, PadRight("MARIA SOUZA", 30)}, {382, 13, std::string(10, ' ') + "150"},
              {395, 6, "000002"}},
             "detalhe");
    EXPECT_EQ(l[2], "20" + PadRight(PadRight("LINHA UM", 69) + PadRight("LINHA DOIS", 69), 392) + "000003");
    // The issue date has a four-digit year here, unlike the six-digit dates of the detail.
    EXPECT_EQ(l[3], "4" + PadRight("1234", 15) + "0000000012345" "20022025" + nfe.ChaveNFe + std::string(313, ' ') +
                        "000004");
    conferir(l[4], {{108, 3, v.codigo108 + "18"}, {111, 10, "ABC       "}, {392, 2, "00"}, {395, 6, "000005"}},
             "detalhe 2");
    EXPECT_EQ(l[5], "9" + std::string(393, ' ') + "000006");
  }
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

TEST_F(Daycoval, NomeDoArquivoDeRemessa) {
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs out of each other's folder, since the names depend on
  // which files exist.
  const fs::path pasta = fs::temp_directory_path() / ("daycoval-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  boleto.DirArqRemessa = pasta.string();
  boleto.NomeArqRemessa.clear();
  EXPECT_EQ(day().CalcularNomeArquivoRemessa(), (pasta / "2HQ14031.txt").string());
  // With sequences 1 and 2 taken on disk, the next name for 14/03 must end in 3. Another prefix
  // starts again at 1, and an explicit NomeArqRemessa is used as given.
  std::ofstream(pasta / "2HQ14031.txt") << "x";
  std::ofstream(pasta / "2HQ14032.txt") << "x";
  EXPECT_EQ(day().CalcularNomeArquivoRemessa(), (pasta / "2HQ14033.txt").string());
  boleto.PrefixArqRemessa = "XY";
  EXPECT_EQ(day().CalcularNomeArquivoRemessa(), (pasta / "XY14031.txt").string());
  boleto.NomeArqRemessa = "meu.txt";
  EXPECT_EQ(day().CalcularNomeArquivoRemessa(), (pasta / "meu.txt").string());
  // The checks above are EXPECT, not ASSERT, so a mismatch still reaches this cleanup.
  fs::remove_all(pasta);
}

TEST_F(Daycoval, Retorno400) {
  boleto.Cedente().CodigoCedente = "DAY123";
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "DAY123"}, {47, "AUTO PECAS"}, {77, "707"}, {95, "120325"},
                     {109, "00009"}}),
      registro(400, {{1, "102" "11222333000181"}, {38, "PARC-01"}, {63, "1234567890"}, {83, "121"},
                     {95, "0000000000042"}, {108, "3" "03" "120325"}, {117, "NF-1001"},
                     {147, "100325" "0000000012345" "341" "3064"}, {254, "0000000012345"}, {378, "03ZZ  00"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "0000000001"}, {108, "5" "77"}, {147, "00"}}),
      registro(400, {{1, "9"}})};
  struct {
    int versao;
    const char* nn;
  } casos[] = {{6, "1234567890"}, {3, "0012345678"}};
  for (const auto& c : casos) {
    day().LayoutVersaoArquivo = c.versao;
    lerRetorno(ret);
    EXPECT_EQ(boleto.NumeroArquivo, 9);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    // The second pass must also find two titles, so those of the first may not remain in the list.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), c.nn);
    EXPECT_EQ(t.Carteira(), "121");
    EXPECT_EQ(t.Adicionais().NossoNumeroCorrespondente, "0000000000042");
    EXPECT_EQ(t.CaracTitulo, TRUDaCaracTitulo::tcCaucionada);
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
    EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), "03 Entrada Rejeitada");
    // The reasons at 378 are read in pairs from "03ZZ  00"; the blank and 00 pairs are dropped.
    EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03", "ZZ"}));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"03-CEP inválido – Não temos cobrador – Cobrador não Localizado",
                                        "ZZ-Motivo desconhecido"}));
    EXPECT_EQ(t.Liquidacao.Banco, 341);
    // Raw amounts carry four decimal places, so 123.45 is 1234500.
    EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
    const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
    EXPECT_EQ(u.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
    EXPECT_EQ(u.CaracTitulo, TRUDaCaracTitulo::tcDiretaEspecial);
    EXPECT_TRUE(u.Vencimento().isNull());
  }
  TStringList outro = ret;
  // Index 26 is position 27, the company code. The replacement has the same length, so the later
  // columns do not move.
  outro[0].replace(26, 6, "OUTRO1");
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido.");
  }
  // A rejected file must leave the configured code untouched and the list empty, although the
  // previous pass had loaded two titles.
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "DAY123");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(Daycoval, TabelasDeCodigos) {
  // Descriptions are looked up by type, so their leading number can differ from the code received:
  // 22 reads as "05 Campo Livre Alterado", and 50 becomes toRetornoOutrasOcorrencias, which shares
  // its text with code 2.
  struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {{1, TO::toRetornoEntradaConfirmadaNaCip, "01 Entrada Confirmada na CIP"},
               {22, TO::toRetornoAlteracaoSeuNumero, "05 Campo Livre Alterado"},
               {97, TO::toRetornoDebitoTarifas, "28 Débito de tarifas/custas – Correspondentes"},
               {43, TO::toRetornoProtestado, "43 Baixado por ter sido protestado"},
               {2, TO::toRetornoRegistroConfirmado, "02 Entrada Confirmada"},
               {50, TO::toRetornoOutrasOcorrencias, "02 Entrada Confirmada"}};
  for (const auto& c : casos) {
    EXPECT_EQ(day().CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    EXPECT_EQ(day().TipoOcorrenciaToDescricao(c.tipo), c.texto) << c.codigo;
  }
  EXPECT_EQ(day().CodOcorrenciaToTipoRemessa(10), TO::toRemessaCancelarInstrucaoProtesto);
  EXPECT_EQ(day().CodOcorrenciaToTipoRemessa(47), TO::toRemessaCedenteSolicitaDispensaJuros);
  EXPECT_EQ(day().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);
  EXPECT_EQ(day().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaRejeitada, std::string("08")),
            "08-Solicitação de baixa para título em float");
  EXPECT_EQ(day().CodMotivoRejeicaoToDescricao(TO::toRetornoInstrucaoRejeitada, std::string("99")),
            "99-Ocorrência desconhecida na remessa");
  // Reason texts depend on the occurrence: 03 has one for a refused registration, as Retorno400
  // shows, but none for a settlement.
  EXPECT_EQ(day().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, std::string("03")), "");
}

}  // namespace
}  // namespace boleto
