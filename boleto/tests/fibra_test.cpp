// Fibra: wallet conversions, nosso-número digit, barcode, printed fields, the CNAB 400
// detail with its invoice and guarantor records, the return reader.
#include "boleto/banks/RUDaBancoFibra.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Configurar fills in a default assignor, so the agency is set after it; in the other order 3064
// would replace it. GoogleTest builds a new fixture for each test, so titles do not pass from one
// to the next.
class Fibra : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoFibra);
    boleto.Cedente().SetAgencia("1");
    boleto.Cedente().Operacao = "1234567";
  }
  // The cast is unchecked and holds because SetUp selected cobBancoFibra; with another collection
  // type it would be undefined behaviour.
  TRUDaBancoFibra& fibra() { return static_cast<TRUDaBancoFibra&>(banco()); }
};

TEST_F(Fibra, CarteirasDigitoECodigoDeBarras) {
  EXPECT_EQ(fibra().OrientacoesBanco.back(), "TÍTULO CEDIDO AO BANCO FIBRA SA A SER PAGO APENAS POR ESTE BOLETO.");
  TRUDaTitulo& d = titulo("D", "123");
  // Modulo 10 over agency, wallet and title number, 0001 110 0000000123: weights 2 and 1 from the
  // right give a sum of 14, so the digit is 10 - 4 = 6. With wallet 121 the sum is 17 and the
  // digit 3.
  EXPECT_EQ(fibra().CalcularDigitoVerificador(d), "6");
  EXPECT_EQ(fibra().MontarCampoNossoNumero(d), "110/0000000123-6");
  EXPECT_EQ(fibra().DefineCampoLivreCodigoBarras(d), "0001" "110" "1234567" "0000000123" "6");
  EXPECT_EQ(TRUDaBancoFibra::DefineCodigoCarteira(d), "D");
  TRUDaTitulo& c121 = titulo("121", "123");
  EXPECT_EQ(fibra().CalcularDigitoVerificador(c121), "3");
  EXPECT_EQ(TRUDaBancoFibra::DefineCodigoCarteira(c121), "6");
  TRUDaTitulo& seis = titulo("6", "123");  // stored as 006: neither conversion knows it
  EXPECT_EQ(TRUDaBancoFibra::DefineNumeroCarteira(seis), "006");
  EXPECT_EQ(fibra().MontarCampoCodigoCedente(seis), "0001/001234567");
  std::set<char> gerais;
  // The due-date factor reaches 9999 on 21 February 2025 and starts again at 1000 the day after,
  // so the first two dates lie on either side of the restart.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& x = titulo("121", std::to_string(n * 1931), 1.11 * n, vencimentos[n % 4]);
    const std::string cb = fibra().MontarCodigoBarras(x);
    EXPECT_EQ(cb, codigoBarras("224", x, "0001" "121" "1234567" + x.NossoNumero() +
                                             referencia::modulo10("0001121" + x.NossoNumero())))
        << n;
    // The fifth character is the general check digit; the set shows that the cases do not all
    // share one value.
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(Fibra, Remessa400ComNotasEAvalista) {
  TRUDaTitulo& a = titulo("D", "123", 150.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 15};
  a.EspecieDoc = "cc";
  a.Mensagem = {"a", "b"};
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.222.333/0001-81";
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  // An invoice record holds three blocks of 80 characters, so the fourth invoice needs a second
  // record, with two blocks left empty.
  for (int i = 1; i <= 4; ++i) {
    TRUDaDadosNFe& n = a.CriarNFeNaLista();
    n.NumNFe = std::to_string(100 + i);
    n.ValorNFe = rtl::Decimal::fromDouble(1500.0);
    n.EmissaoNFe = Date{2023, 12, 14};
    n.ChaveNFe = "123";
  }
  TRUDaTitulo& b = titulo("121", "7", 10.0);
  b.PercentualMulta = rtl::Decimal::fromDouble(10.5);
  // The penalty goes out as type 2 with 10.50 as 1050, where title a has type 1 and 2% as 200.
  // Title a also has 05 at 104, the days from 10 to 15 March; without DataMulta it stays 00.
  b.MultaValorFixo = true;
  b.EspecieDoc = "XX";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtestoBaixa;
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 7u);  // header, detail, two invoice records, guarantor, detail, trailer
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{27, 20, PadRight("4271234", 20)}, {77, 24, "224FIBRA          140325"}}, "header");
  conferir(l[1],
           {{1, 37, "102" "11222333000181" + PadRight("4271234", 20)}, {38, 25, PadRight("NF-1001", 25)},
            {63, 27, "00000001236" + std::string(13, '0') + "   "}, {90, 16, "1" "0000000000200" "05"},
            {106, 5, "  D01"}, {111, 10, "PARC-01   "}, {140, 11, "224" "00000" "31N"},
            {327, 8, "01310-10"}, {352, 30, PadRight("MARIA SOUZA", 30)}, {395, 6, "000002"}},
           "detalhe");
  // Number 15, amount 13, date 8 and key 44 characters; the key is filled with zeros on the left.
  EXPECT_EQ(col(l[2], 1, 81), "4" + PadRight("101", 15) + "0000000150000" "14122023" + std::string(41, '0') + "123");
  const std::string vazio = std::string(15, ' ') + std::string(65, '0');
  EXPECT_EQ(col(l[3], 82, 160), vazio + vazio);
  conferir(l[4], {{1, 1, "5"}, {122, 16, "02" "11222333000181"}, {395, 6, "000005"}}, "avalista");
  conferir(l[5], {{90, 16, "2" "0000000001050" "00"}, {108, 3, "618"}, {148, 2, "XX"}, {395, 6, "000006"}},
           "detalhe 2");
  EXPECT_EQ(l[6], "9" + std::string(393, ' ') + "000007");
}

TEST_F(Fibra, Retorno400) {
  // As wide as the field at 241. lerRetorno drops trailing blanks here, so the reader has to
  // restore them for the description to match.
  const std::string motivo = PadRight("CEP INVALIDO", 140);
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "4271234"}, {47, "AUTO PECAS"}, {77, "224"}, {95, "000000"}}),
      registro(400, {{1, "111"}, {18, "0001" "123456789"}, {38, "PARC-01"}, {63, "0000000123"}, {83, "110"},
                     {90, "03"}, {111, "120325" "NF-1001"}, {119, "100325"}, {147, "000000" "0000000012345"},
                     {174, "cc"}, {241, motivo}}),
      registro(400, {{1, "111"}, {18, "0001" "123456789"}, {63, "0000000007"}, {90, "41"}, {119, "100325"}, {147, "200325"},
                     {166, "341" "1234"}, {254, "0000000001000"}, {386, "210325"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_TRUE(boleto.DataArquivo.isNull());
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{motivo}));
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  EXPECT_EQ(a.EspecieDoc, "31");
  // The due date at 147 is zeros in this record, so the one at 119 is taken; the next title has
  // both and keeps the 20 March of 147.
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(b.Vencimento(), (Date{2025, 3, 20}));
  // raw() counts ten-thousandths: 0000000001000 is 10.00, held as 100000.
  EXPECT_EQ(b.ValorPago.raw(), 100000);
  EXPECT_EQ(b.Liquidacao.Banco, 341);
  EXPECT_EQ(b.DataCredito, (Date{2025, 3, 21}));
  EXPECT_EQ(fibra().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), "06-Liquidação Normal");
  EXPECT_EQ(fibra().CodOcorrenciaToTipoRemessa(5), TO::toRemessaRegistrar);
  TStringList outro = ret;
  outro[0].replace(26, 7, "9999999");
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Convênio: 9999999 do arquivo não correspondem aos dados do Cedente!");
  }
  // With LeCedenteRetorno set, the same mismatch is not refused and the assignor's name is taken
  // from the file.
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS");
  EXPECT_EQ(boleto.Cedente().Agencia(), "0001");
}

}  // namespace
}  // namespace boleto
