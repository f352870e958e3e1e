// The PIX location and transaction id of a return's type-4 record, as the layouts on
// Bradesco's rules read them (QI SCD, Athena): checked before they make a payment code.
#include "fixture_banco.h"

namespace boleto {
namespace {

using testing::registro;

class PixRetorno : public testing::FixtureBanco {
 protected:
  // A return of one settled title followed by its PIX record.
  TStringList retorno(const std::string& banco, const std::string& url, const std::string& txid) {
    return {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {77, banco}, {95, "120325"},
                           {109, "00007"}}),
            registro(400, {{1, "102" "11222333000181"}, {21, "0009030641234567" "8"}, {71, "00000000123" "9"},
                           {109, "06" "120325"}, {153, "0000000012345"}, {319, "00"}}),
            registro(400, {{1, "4"}, {29, url}, {106, txid}}), registro(400, {{1, "9"}})};
  }
};

TEST_F(PixRetorno, UrlETxidConferidosAntesDoCodigo) {
  struct Caso {
    const char* url;
    const char* txid;
    bool aceito;
  } casos[] = {
      {"pix.banco.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25", "9d36b84fc70b478fb95c12729b90ca25", true},
      {"https://pix.banco.com.br/qr/v2/abc", "TX1", true},
      {"pix.banco.com.br/qr v2", "TX1", false},               // a blank inside
      {"pix.banco.com.br/qr\"><script>", "TX1", false},       // quotes and brackets
      {"localhost/qr/v2/abc", "TX1", false},                  // no domain
      {"pix.banco.com.br/qr/\xC3\xA7", "TX1", false},          // not ASCII
      {"pix.banco.com.br/qr/v2/abc", "TX-0001", false},       // a hyphen in the id
      {"pix.banco.com.br/qr/v2/abc", "TXID\xC3\xA9", false},   // not ASCII
  };
  for (TRUDaTipoCobranca tipo : {TRUDaTipoCobranca::cobBancoQITechSCD, TRUDaTipoCobranca::cobBancoAthenaBradesco}) {
    Configurar(tipo);
    boleto.Cedente().Cidade = "Curitiba";
    boleto.Cedente().CodigoCedente = "00000000000004271234";
    const std::string banco = tipo == TRUDaTipoCobranca::cobBancoQITechSCD ? "329" : "237";
    for (const auto& c : casos) {
      if (c.aceito) {
        lerRetorno(retorno(banco, c.url, c.txid));
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1) << c.url;
        const auto& qr = boleto.ListadeBoletos()[0].QrCode();
        EXPECT_EQ(qr.url, c.url);
        EXPECT_EQ(qr.txId, c.txid);
        EXPECT_FALSE(qr.emv.empty());
      } else {
        EXPECT_THROW(lerRetorno(retorno(banco, c.url, c.txid)), ERUDaBoletoException) << c.url << " " << c.txid;
      }
    }
    // A PIX record without data leaves the title without a code.
    lerRetorno(retorno(banco, "", ""));
    EXPECT_TRUE(boleto.ListadeBoletos()[0].QrCode().emv.empty());
  }
}

}  // namespace
}  // namespace boleto
