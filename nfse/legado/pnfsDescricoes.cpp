// The printed texts of the older generation's service invoice: the current generation's
// texts, with this generation's own where they differ.
#include <iterator>
#include <string>

#include "nfse/TextosImpressosNFSe.h"
#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

std::string NaturezaOperacaoDescricao(TnfseNaturezaOperacao n, TnfseProvedor p) {
#define NFSE_LEGADO_NUMERO_NATUREZA(n) n,
  static constexpr int kNumero[] = {NFSE_LEGADO_NATUREZAS(NFSE_LEGADO_NUMERO_NATUREZA)};
#undef NFSE_LEGADO_NUMERO_NATUREZA
  if (n >= std::size(kNumero)) return {};
  if (p == proThema && n == no63) return "6.3 - Tributação fora do municipio sem retenção de ISS";
  if (p == proThema && n == no64) return "6.4 - Tributacao fora do municipio com retenção de ISS";
  if (p == proPublica && n == no511) return "511 - ISS devido para outro município (Simples Nacional)";
  // The shared text starts "104 - ", a number no service gives this nature.
  if (n == no114) return "114 - ISS devido para origem prestado outro Município";
  return NaturezaOperacaoTextoImpresso(kNumero[n]);
}

std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao r) {
  return r == retNenhum ? "0 - Nenhum" : RegimeEspecialTributacaoTextoImpresso(r);
}

std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria s) {
  switch (s) {
    case stRetencao: return "1 - Sim";
    case stNormal: return "2 - Não";
    case stSubstituicao: return "3 - Substituição";
  }
  return {};
}

std::string SimNaoDescricao(TnfseSimNao v) {
  switch (v) {
    case snSim: return "Sim";
    case snNao: return "Não";
  }
  return {};
}

}  // namespace nfse::legado
