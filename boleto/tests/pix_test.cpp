// PIX BR Code: TLV lists, payload building and parsing, TxId checks and the CRC.
#include <gtest/gtest.h>

#include <cstdio>

#include "boleto/RUDaPIXBRCode.h"

namespace boleto {
namespace {

// CRC-16/CCITT-FALSE written out bit by bit, independently of the library.
std::string crcReferencia(const std::string& s) {
  // 0xFFFF is the starting register, so an empty input skips the loop and comes out as "FFFF".
  unsigned crc = 0xFFFF;
  for (unsigned char c : s) {
    for (int b = 7; b >= 0; --b) {
      // Bits enter highest first. The message bit is compared with the register's top bit, which
      // must be read before the shift below drops it; the polynomial is applied only when the two
      // differ.
      bool bit = ((c >> b) & 1) ^ ((crc >> 15) & 1);
      // unsigned is wider than 16 bits, so without the mask the shifted-out bit would stay in the
      // register and be printed.
      crc = (crc << 1) & 0xFFFF;
      if (bit) crc ^= 0x1021;
    }
  }
  char buf[8];
  // Zero-padded to four uppercase digits, because the payload announces the CRC field with the
  // fixed length "04".
  std::snprintf(buf, sizeof buf, "%04X", crc);
  return buf;
}

TEST(PixCRC, ValoresConhecidos) {
  // "123456789" has a known CRC. Checking the reference function against the same constant gives
  // the other tests, which compare only with that function, a fixed anchor.
  EXPECT_EQ(CRC16HexBRCode("123456789"), "29B1");
  EXPECT_EQ(crcReferencia("123456789"), "29B1");
  EXPECT_EQ(CRC16HexBRCode(""), "FFFF");
  for (const char* s : {"6304", "00020101021226", "br.gov.bcb.pix"}) EXPECT_EQ(CRC16HexBRCode(s), crcReferencia(s));
}

TEST(PixBRCode, PayloadEstaticoDoExemploPublicado) {
  TRUDaBRCode code;
  code.MerchantAccountInformation.SetValueID(1, "123e4567-e12b-12d1-a456-426655440000");
  code.SetMerchantName("Fulano de Tal");
  code.SetMerchantCity("BRASILIA");
  const std::string payload = code.AsString();
  // Lengths nest: "0014br.gov.bcb.pix" takes 18 characters and "0136" plus the 36-character key
  // takes 40, so field 26 says 58. Currency 986, country BR and the "***" id come out without
  // being set here, and with no amount given there is no field 54.
  EXPECT_EQ(payload,
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
            "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
  // The CRC covers everything before its four digits, including its own "6304".
  EXPECT_EQ(payload.substr(payload.size() - 4), crcReferencia(payload.substr(0, payload.size() - 4)));
}

TEST(PixBRCode, PayloadDinamicoNaOrdemDosCampos) {
  TRUDaPIXQRCodeDinamico pix;
  // Accents are dropped and the cut counts characters, so the name ends at "Ferreir" and the
  // length reads 25.
  pix.SetMerchantName("Auto Peças Irmãos Ferreira Ltda");  // 30 characters: first 25 kept
  pix.SetMerchantCity("São José");
  // The scheme is stripped on setting. The remaining 34 characters go under ID 25, so field 26
  // holds 18 + 4 + 34 = 56.
  pix.SetURL("https://pix.banco.com.br/qr/v2/cobv/abc123");
  EXPECT_EQ(pix.URL(), "pix.banco.com.br/qr/v2/cobv/abc123");
  const std::string p = pix.AsString();
  const std::string esperado = std::string("000201") + "010212" + "2656" + "0014br.gov.bcb.pix" +
                               "2534pix.banco.com.br/qr/v2/cobv/abc123" + "52040000" + "5303986" + "5802BR" +
                               "5925Auto Pecas Irmaos Ferreir" + "6008Sao Jose" + "62070503***" + "6304";
  EXPECT_EQ(p, esperado + crcReferencia(esperado));
}

TEST(PixBRCode, LeituraEReconstrucaoRecalculaOCRC) {
  TRUDaBRCode code;
  code.SetAsString(
      "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
      "5913Fulano de Tal6008BRASILIA62070503***6304FFFF");  // wrong CRC: not reported
  EXPECT_EQ(code.MerchantName(), "Fulano de Tal");
  EXPECT_EQ(code.MerchantAccountInformation.GetValueID(1), "123e4567-e12b-12d1-a456-426655440000");
  EXPECT_EQ(code.TxId(), "***");
  // The amount is written with a point and two decimals: "1234.50" is seven characters, hence
  // "5407".
  code.SetTransactionAmount(rtl::Decimal::fromDouble(1234.5));
  const std::string p = code.AsString();
  EXPECT_NE(p.find("54071234.50"), std::string::npos);
  EXPECT_EQ(p.substr(p.size() - 8, 4), "6304");
  EXPECT_EQ(p.substr(p.size() - 4), crcReferencia(p.substr(0, p.size() - 4)));
  // A zero amount removes field 54 instead of writing "0.00"; reading an absent ID gives an empty
  // text.
  code.SetTransactionAmount(rtl::Decimal::fromInt(0));
  EXPECT_EQ(code.GetValueID(54), "");
}

TEST(PixBRCode, CamposFormatados) {
  TRUDaBRCode code;
  code.SetCountryCode("b");
  EXPECT_EQ(code.CountryCode(), "B ");
  code.SetPostalCode("01310-100");
  EXPECT_EQ(code.PostalCode(), "01310100");
  EXPECT_EQ(ValorPIXComPonto(rtl::Decimal::fromDouble(1234.5)), "1234.50");
  EXPECT_EQ(ValorPIXComPonto(rtl::Decimal::fromDouble(0.1)), "0.10");
  code.SetMerchantCategoryCode(0);
  EXPECT_EQ(code.GetValueID(52), "0000");
  code.SetMerchantCategoryCode(5411);
  EXPECT_EQ(code.MerchantCategoryCode(), 5411);
  // The range of the category code is enforced even with errors ignored: 0 is accepted and written
  // "0000", while 99 and 10000 still throw.
  code.IgnoreErrors = true;
  EXPECT_THROW(code.SetMerchantCategoryCode(99), ERUDaPixException);
  EXPECT_THROW(code.SetMerchantCategoryCode(10000), ERUDaPixException);
  // SetValueID stores the raw text past the amount's formatting, so the getter has to cope with a
  // decimal comma.
  code.SetValueID(54, "10,50");
  EXPECT_EQ(code.TransactionAmount(), rtl::Decimal::fromDouble(10.5));
}

TEST(PixBRCode, ObrigatoriosETxId) {
  TRUDaPIXQRCodeDinamico pix;
  // The first missing field is the one reported: URL comes before MerchantName, which shows up
  // only once the URL is set.
  try {
    pix.AsString();
    FAIL();
  } catch (const ERUDaPixException& e) {
    EXPECT_STREQ(e.what(), "Campo obrigatório, não informado: URL");
  }
  pix.SetURL("pix.banco.com.br/1");
  try {
    pix.AsString();
    FAIL();
  } catch (const ERUDaPixException& e) {
    EXPECT_STREQ(e.what(), "Campo obrigatório, não informado: MerchantName");
  }
  try {
    // One character short of the minimum of 26; the setter itself throws, without waiting for
    // AsString.
    pix.SetTxId(std::string(25, 'a'));
    FAIL();
  } catch (const ERUDaPixException& e) {
    EXPECT_STREQ(e.what(), "Chave TxId inferior a 26 Caracteres");
  }
  EXPECT_EQ(VerificarTxIdPIX(std::string(36, 'a'), 35, 26), "Chave TxId excede 35 Caracteres");
  // 25 letters plus the hyphen make 26 characters, so the length passes and only the character
  // check can answer. This function returns its message instead of throwing.
  EXPECT_EQ(VerificarTxIdPIX(std::string(25, 'a') + "-", 35, 26), "Caracteres inválidos no TxId");
  pix.SetTxId(std::string(26, 'A'));
  EXPECT_EQ(pix.TxId(), std::string(26, 'A'));
  pix.IgnoreErrors = true;
  pix.SetTxId("curto");
  EXPECT_EQ(pix.TxId(), "curto");
  EXPECT_FALSE(pix.AsString().empty());  // missing name and city ignored
}

TEST(PixBRCode, LimitesValemMesmoIgnorandoErros) {
  TRUDaPIXQRCodeDinamico pix;
  // IgnoreErrors waives missing fields and id rules, but a length of 100 cannot be written in two
  // digits, so this limit stays.
  pix.IgnoreErrors = true;
  pix.SetURL(std::string(78, 'u'));  // "0014br.gov.bcb.pix" + "2578" + 78 characters: 100
  try {
    pix.AsString();
    FAIL();
  } catch (const ERUDaPixException& e) {
    EXPECT_STREQ(e.what(), "O tamanho máximo para conteúdo EMV é 99");
  }
  TRUDaEMVList lista;
  EXPECT_THROW(lista.SetValueID(100, "x"), ERUDaPixException);
  EXPECT_THROW(lista.SetValueID(1, std::string(100, 'x')), ERUDaPixException);
  // Setting an empty value on an existing ID removes the element, leaving the list empty.
  lista.SetValueID(5, "abc");
  lista.SetValueID(5, "");
  EXPECT_TRUE(lista.Empty());
}

TEST(PixTLV, LeituraDeElementosEListas) {
  TRUDaTLV tlv;
  tlv.SetAsString("0503***");
  EXPECT_EQ(tlv.T, 5);
  EXPECT_EQ(tlv.V(), "***");
  EXPECT_EQ(tlv.AsString(), "0503***");
  // In turn: no length, a length of four with three characters left, a non-digit in the ID, and a
  // non-digit in the length.
  for (const char* ruim : {"05", "0504***", "x503***", "05x3***"}) {
    // A valid element is loaded first, so the checks below prove that a failed read clears the old
    // contents.
    tlv.SetAsString("0101a");
    EXPECT_THROW(tlv.SetAsString(ruim), ERUDaPixException) << ruim;
    EXPECT_EQ(tlv.T, 0);
    EXPECT_EQ(tlv.V(), "");
  }
  // A single element caps its length at 99 without throwing, unlike SetValueID on a list, which
  // refuses 100 characters.
  tlv.SetV(std::string(120, 'v'));
  EXPECT_EQ(tlv.L(), 99);

  TRUDaEMVList lista;
  lista.SetAsString("0503***0102ab");
  EXPECT_EQ(lista.AsString(), "0102ab0503***");  // rendered sorted by ID
  EXPECT_THROW(lista.SetAsString("AB03***"), ERUDaPixException);
  EXPECT_THROW(lista.SetAsString("0500***"), ERUDaPixException);
}

}  // namespace
}  // namespace boleto
