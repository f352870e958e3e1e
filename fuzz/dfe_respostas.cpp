// The authorities' answers on any bytes: the first byte picks the answer (NF-e batch,
// receipt, event, distribution, status, situation, voiding, taxpayer registry; MDF-e
// batch, receipt and event), the rest is the answer text. An answer is read or refused
// with the fiscal error types; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/Variant.h"
#include "fiscal/mdfe/MDFeWebServices.h"
#include "fiscal/mdfe/RetEventoMDFe.h"
#include "fiscal/nfe/ConsCad.h"
#include "fiscal/nfe/ConsReciDFe.h"
#include "fiscal/nfe/ConsSitNFe.h"
#include "fiscal/nfe/ConsStatServ.h"
#include "fiscal/nfe/DistDFeInt.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/InutNFe.h"
#include "fiscal/nfe/RetEnvNFe.h"

namespace {

void Ler(std::uint8_t tipo, const std::string& xml) {
  using namespace fiscal;
  switch (tipo % 12) {
    case 0: TRetEnvNFe().LerXml(xml); break;
    case 1: TRetConsReciDFe().LerXml(xml); break;
    case 2: TRetEnvEvento().LerXml(xml); break;
    case 3: TRetDistDFeInt().LerXml(xml); break;
    case 4: TRetConsStatServ().LerXml(xml); break;
    case 5: TRetConsSitNFe().LerXml(xml); break;
    case 6: TRetInutNFe().LerXml(xml); break;
    case 7: {
      TRetConsCad r;
      r.Arquivo = xml;
      r.LerXML();
      break;
    }
    case 8: mdfe::TRetornoMDFe().LerXml(xml, "retEnviMDFe"); break;
    case 9: mdfe::TRetornoMDFe().LerXml(xml, "retConsReciMDFe"); break;
    case 10: mdfe::TRetornoMDFe().LerXml(xml, "retMDFe"); break;
    default: {
      mdfe::TRetEventoMDFe r;
      r.Leitor.Arquivo = xml;
      r.LerXml();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  try {
    Ler(dados[0], std::string(reinterpret_cast<const char*>(dados) + 1, tamanho - 1));
  } catch (const fiscal::ERUDaException&) {
    // refused
  } catch (const fiscal::EConvertError&) {
    // a value that is not of its field's type, named by its path
  }
  return 0;
}
