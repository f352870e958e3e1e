// PIX BR Code payloads on any text, as read from a QR or a bank's answer: the first byte
// picks the static or the dynamic code and whether errors are ignored, the rest is the
// payload. A payload is read (and its fields and rebuilt text taken) or refused with the
// PIX error; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "boleto/RUDaPIXBRCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  std::unique_ptr<boleto::TRUDaBRCode> codigo;
  if (dados[0] & 1) codigo = std::make_unique<boleto::TRUDaPIXQRCodeDinamico>();
  else codigo = std::make_unique<boleto::TRUDaBRCode>();
  codigo->IgnoreErrors = (dados[0] & 2) != 0;
  try {
    codigo->SetAsString(texto);
    codigo->PayloadFormatIndicator();
    codigo->PointOfInformationMethod();
    codigo->MerchantCategoryCode();
    codigo->TransactionCurrency();
    codigo->TransactionAmount();
    codigo->TxId();
    codigo->CRC16();
    codigo->AsString();
  } catch (const boleto::ERUDaPixException&) {
    // refused
  }
  return 0;
}
