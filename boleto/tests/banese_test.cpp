// Banese: nosso-número digit, the ASBACE key (with its repeated passes), barcode and
// printed fields, CNAB 400 records and return, code tables.
#include "boleto/banks/RUDaBancoBanese.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

class Banese : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBanese, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.TipoInscricao = TRUDaPessoaCedente::pFisica;
    c.SetCNPJCPF("11144477735");
    c.SetAgencia("12");
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.AgenciaDigito = "";
    c.CodigoCedente = "";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "banese.rem";
  }
  TRUDaBancoBanese& banco() { return static_cast<TRUDaBancoBanese&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("1", nn, valor, vencimento);
    pagadorOficina(t, "49000100");
    return t;
  }
};

TEST_F(Banese, ChaveASBACECodigoDeBarrasECampos) {
  EXPECT_EQ(banco().ASBACE(), "      ");
  TRUDaTitulo& a = titulo("1234567");
  EXPECT_EQ(banco().CalcularDigitoVerificador(a), "0");
  EXPECT_EQ(banco().MontarCampoNossoNumero(a), "012345670");
  EXPECT_EQ(banco().CalcularCampoASBACE(a), "1200012345601234567004779");
  // The first check digit 6 gives a remainder of 1: it becomes 7, then the second is 8.
  TRUDaTitulo& b = titulo("12");
  EXPECT_EQ(banco().CalcularCampoASBACE(b), "1200012345600000012204778");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(a), "12/000123456");
  const std::string cb = banco().MontarCodigoBarras(a);
  const std::string corpo = "0479" + referencia::fator(2025, 3, 10) + "0000010000" "1200012345601234567004779";
  EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4));
  EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &a), referencia::linhaDigitavel(cb));
  EXPECT_EQ(banco().ASBACE(), "1200 0123 4560 1234 5670 0477 9");
  // A letter in the key is refused, and the stored key kept.
  boleto.Cedente().ContaDigito = "X";
  EXPECT_THROW(banco().MontarCodigoBarras(b), ERUDaBoletoException);
  EXPECT_EQ(banco().ASBACE(), "1200 0123 4560 1234 5670 0477 9");
}

TEST_F(Banese, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("1234567", 123.45);
  a.SetDataProtesto(Date{2025, 3, 11});
  a.PercentualMulta = 2;
  TRUDaTitulo& b = titulo("12", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtestoBaixa;
  b.ValorMoraJuros = 0.25;
  b.Mensagem = {"Nao receber apos vencimento"};
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       00000012345"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "047BANESE"}, {95, "140325"}, {395, "000001"}}));
  EXPECT_EQ(l[1], registro(400, {{1, "101" "11144477735000" "00000012345"}, {38, "PARC-01"},
                                 {63, "0123456700" "1" "000000200"}, {89, "0000" "0" "00000000000000" "1" "01"
                                                                          "NF-1001   " "100325" "000" "0000012345" "047"
                                                                          "00501" "01" "N" "200225" "P601" "9"
                                                                          "000000000000" "000000" +
                                                                          std::string(39, '0') + "02" "11444777000161"
                                                                          "OFICINA CENTRAL"},
                                 {275, "RUA A5"}, {327, "49000100"}, {392, "000" "000002"}}));
  EXPECT_EQ(col(l[2], 109, 2), "20");
  EXPECT_EQ(col(l[2], 157, 17), "0000" "0" "000000000025");
  EXPECT_EQ(col(l[2], 352, 40), PadRight("NAO RECEBER APOS VENCIMENTO", 40));
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  EXPECT_TRUE(recusada.str().empty());
}

TEST_F(Banese, Retorno400ETabelas) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000012345"}, {47, "AUTO PECAS"},
                                            {77, "047"}, {95, "120325"}});
  const TStringList ret = {
      header,
      registro(400, {{1, "101" "   11144477735"}, {38, "PARC-01"}, {63, "12345670"}, {83, "04"},
                     {108, "1" "06" "120325" "NF-1001"}, {147, "100325"}, {156, "0000012345"}, {174, "21"},
                     {254, "0000000012345"}}),
      registro(400, {{1, "101" "   11144477735"}, {63, "00000012"}, {108, "1" "03" "000000"}, {174, "39"},
                     {378, "0845  70"}}),
      registro(400, {{1, "9"}})};
  for (const char* fim : {"\r\n", "\n"}) {
    std::istringstream in(Join(ret, fim) + fim);
    boleto.LerRetorno(in);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "012345670");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 12}));
    EXPECT_EQ(a.ValorDocumento().Raw(), 1234500);
    EXPECT_EQ(a.EspecieDoc, "DM");
    EXPECT_EQ(a.CodigoLiquidacao, "04");
    EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00", "00", "00", "00"}));
    EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.empty());
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.EspecieDoc, "DV");
    EXPECT_TRUE(b.DataCredito.isNull());
    EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"08", "45", "00", "70"}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"NOSSO NUMERO INVALIDO", "NOME DO SACADO NAO INFORMADO", "70 - Outros Motivos"}));
  }
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, 3), "03 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 3), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(29), TO::toRetornoOutrasOcorrencias);
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(29), TO::toRetornoOcorrenciasDoSacado);
  // Another assignor's file is refused before the list is touched.
  TStringList outro = ret;
  outro[1].replace(6, 11, "52998224725");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  try {
    banco().LerRetorno400(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
}

}  // namespace
}  // namespace boleto
