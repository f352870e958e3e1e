// The MF-e Integrador's answer files on any text: the first byte picks the reader (the
// Integrador's own code and value, the payment, payment status, validator status and
// fiscal answer records, a payment message read back), the rest is the file. An answer is
// read or refused with the fiscal error types; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/Variant.h"
#include "fiscal/dfe/RUDaIntegrador.h"
#include "fiscal/sat/RUDaIntegradorPagamento.h"
#include "fiscal/sat/RUDaIntegradorXML.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  using namespace fiscal::sat;
  const std::string xml(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  try {
    switch (dados[0] % 6) {
      case 0: TIntegradorResposta().LerResposta(xml); break;
      case 1: TRespostaPagamento().setXML(xml); break;
      case 2: TRespostaStatusPagamento().setXML(xml); break;
      case 3: TRespostaVerificarStatusValidador().setXML(xml); break;
      case 4: TRetornoRespostaFiscal().setXML(xml); break;
      default: TEnviarPagamento().SetXMLString(xml); break;
    }
  } catch (const fiscal::ERUDaException&) {
    // refused
  } catch (const fiscal::EConvertError&) {
    // a value that is not of its field's type, named by its path
  } catch (const fiscal::EIntegradorException&) {
    // refused
  } catch (const EComandoIntegradorException&) {
    // refused
  }
  return 0;
}
