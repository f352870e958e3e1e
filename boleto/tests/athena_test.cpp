// Athena on Bradesco's rules: the CNAB 400 header and the 444-character detail without
// the beneficiary block, message or guarantor records.
#include "boleto/banks/RUDaBancoAthenaBradesco.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using TO = TRUDaTipoOcorrencia;

class Athena : public testing::FixtureBanco {
 protected:
  void SetUp() override { Configurar(TRUDaTipoCobranca::cobBancoAthenaBradesco); }
};

// The message and the guarantor of the first title are there to show that they add no record. The
// second title has two invoices, and only the key of the first one is written.
TEST_F(Athena, Remessa400CampoACampo) {
  EXPECT_EQ(boleto.Banco().Numero(), 237);
  EXPECT_EQ(banco().Nome, "BRADESCO");
  boleto.Cedente().CodigoCedente = "12345";
  boleto.DataArquivo = Date{2020, 1, 1};  // the header still carries the day it is written
  TRUDaTitulo& a = titulo("9", "123", 123.45);
  a.Mensagem = {"Linha um", "Linha dois"};
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  TRUDaTitulo& b = titulo("9", "124", 50.0);
  const std::string chave = "41250311222333000181550010000012341000012345";
  b.CriarNFeNaLista().ChaveNFe = chave;
  b.CriarNFeNaLista().ChaveNFe = "41250311222333000181550010000099991000099999";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  titulo("9", "125", 10.0);

  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 12);
  ASSERT_EQ(l.size(), 5u);  // header, three details, trailer
  // The name is upper-cased except for the "ç", which counts as one column, so the fields after it
  // keep their places.
  conferir(l[0],
           {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, "00000000000000012345"},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 18, "000ATHENABANCO    "}, {95, 6, "140325"},
            {101, 7, std::string(7, ' ')}, {108, 10, " MX0000012"}, {118, 277, std::string(277, ' ')},
            {395, 6, "000001"}},
           "header");
  EXPECT_EQ(Len(l[0]), 400u);
  // The header is record 1, so detail i has number i + 1. That number stays in columns 395 to 400
  // although the detail goes on to 444: the last 44 columns hold the invoice key, or zeros when
  // the title has none.
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Len(l[i]), 444u);
    EXPECT_EQ(col(l[i], 1, 37), "1" + std::string(36, '0')) << i;
    EXPECT_EQ(col(l[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6));
  }
  conferir(l[1],
           {{38, 25, PadRight("PARC-01", 25)}, {71, 11, "00000000123"}, {109, 2, "01"}, {121, 6, "100325"},
            {127, 13, "0000000012345"}, {401, 44, std::string(44, '0')}},
           "detalhe");
  EXPECT_EQ(col(l[2], 109, 2), "02");
  EXPECT_EQ(col(l[2], 401, 44), chave);
  // The trailer is back at 400 characters, 1 + 393 + 6, and takes number 5 after the three
  // details.
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
  // A longer assignor code keeps its first 20 characters.
  boleto.Cedente().CodigoCedente = "123456789012345678901234";
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400)[0], 27, 20), "12345678901234567890");
}

}  // namespace
}  // namespace boleto
