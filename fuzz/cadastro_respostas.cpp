// The registry services' answers on any text: the first byte picks the answer (the GTIN
// register's XML, the federal revenue's company and person pages, the SMS gateway's
// JSON) and how it is read, the rest is the answer. An answer is read or refused with
// its reader's error; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "company/ConsultaReceita.h"
#include "fiscal/lookups/RUDaGTIN.h"
#include "lib/EnviaSMS.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  const bool espacosDuplos = (dados[0] & 4) != 0;
  switch (dados[0] % 4) {
    case 0: {
      fiscal::TRetConsultarGTIN r;
      r.XmlRetorno = texto;
      r.LerXml();
      break;
    }
    case 1:
      try {
        empresa::ProcurarMensagemErroCNPJ(texto);
        empresa::LerPaginaCNPJ(texto, espacosDuplos, false);
      } catch (const empresa::ERUDaConsultaCNPJException&) {
        // refused
      }
      break;
    case 2:
      try {
        empresa::ProcurarMensagemErroCPF(texto);
        empresa::LerPaginaCPF(texto, espacosDuplos);
      } catch (const empresa::ERUDaConsultaCPFException&) {
        // refused
      }
      break;
    default:
      try {
        lib::LeRespostaSMS(texto);
      } catch (const std::runtime_error&) {
        // refused: the reader raises nothing else
      }
      break;
  }
  return 0;
}
