// The card-payment managers' answers on any text: the first byte picks the answer's
// reader, the rest is the answer file. An answer is read or refused with a card-payment
// error; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tef/RUDaTEFDCliSiTef.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "tef/RUDaTEFDRespChaveada.h"
#include "tef/RUDaTEFDVeSPague.h"
#include "tef/RUDaTEFResp.h"

namespace {
using namespace tef;

std::unique_ptr<TRUDaTEFResp> resposta(std::uint8_t tipo) {
  switch (tipo % 7) {
    case 0: return std::make_unique<TRUDaTEFDRespTXT>();
    case 1: return std::make_unique<TRUDaTEFDRespPayGo>();
    case 2: return std::make_unique<TRUDaTEFDRespCliSiTef>();
    case 3: return std::make_unique<TRUDaTEFDRespPayGoWeb>();
    case 4: return std::make_unique<TRUDaTEFDRespChaveada>(false);
    case 5: return std::make_unique<TRUDaTEFDRespChaveada>(true, true);
    default: return std::make_unique<TRUDaTEFDRespVeSPague>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  auto r = resposta(dados[0]);
  try {
    r->Conteudo.SetTexto(std::string(reinterpret_cast<const char*>(dados) + 1, tamanho - 1));
    r->ConteudoToProperty();
    r->TransacaoAprovada();
  } catch (const tef::ERUDaTEFErro&) {
    // refused
  }
  return 0;
}
