// The older service-invoice generation's answer readers on any text: the first byte picks
// the reader (lot receipt, cancellation, lot situation, or the answer drawn out of a
// SOAP reply) and the provider whose form it reads, the rest is the answer. An answer is
// read, or refused with the fiscal error type; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/webservices/pnfsRetCancNFSe.h"
#include "nfse/legado/webservices/pnfsRetEnvLote.h"
#include "nfse/legado/webservices/pnfsRetSitLote.h"
#include "nfse/legado/webservices/pnfsRetornoWS.h"

namespace {

using namespace nfse::legado;

// The providers whose readers differ: the national layout's branches and the own forms.
const TnfseProvedor kProvedores[] = {
    proGINFES, proISSNet, proBetha, proElotech, proISSDigital, proABase, proAEG, proIssDSF, proSiat, proCTA,
    proGoverna, proIPM, proSigIss, proAdm, proDSFSJC, proSpeedGov, proSigCorp, proCenti, proAgili, proSP,
    proCONAM, proEquiplano, proEL, proInfisc, proAssessorPublico, proIssCuritiba, proNFSeBrasil, proSimplISS};
constexpr unsigned kQuantos = sizeof kProvedores / sizeof kProvedores[0];

template <class Leitor>
void Ler(TnfseProvedor p, const std::string& texto) {
  Leitor l;
  l.Provedor = p;
  l.Leitor.Arquivo = texto;
  l.LerXml();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  const unsigned escolha = dados[0];
  const TnfseProvedor p = kProvedores[(escolha / 4) % kQuantos];
  try {
    switch (escolha % 4) {
      case 0: Ler<TretEnvLote>(p, texto); break;
      case 1: Ler<TretCancNFSe>(p, texto); break;
      case 2: Ler<TretSitLote>(p, texto); break;
      default: {
        std::string bruto = texto;
        TOpcoesRetornoWS o;
        o.Provedor = p;
        o.Remover = {.QuebradeLinhaRetorno = true, .EComercial = (escolha & 0x40) != 0, .Tabulacao = true};
        ExtrairRetornoWS(bruto, (escolha & 0x80) ? "return" : "", (escolha & 0x20) ? "ListaNfse" : "", o);
      }
    }
  } catch (const fiscal::ERUDaException&) {
    // refused
  }
  return 0;
}
