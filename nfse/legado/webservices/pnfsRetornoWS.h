#pragma once
// The answer proper of a municipality's web service, taken out of the raw text it sent:
// escaping undone, the characters the provider's settings name removed, declarations and
// blanks between tags removed, entities decoded, and the result element cut out. The
// elements are found by parsing the text, never by searching it.
#include <string>

#include "nfse/legado/configuracao/pnfsConfiguracao.h"

namespace nfse::legado {

// The text without the characters and texts the provider's settings name (a "#9" text,
// line breaks, single line-break tags, "&amp;"; every "&" too for proIPM) and without
// CDATA marks.
std::string RemoverCaracteres(const std::string& texto, const TConfigRemover& remover, TnfseProvedor p);

struct TOpcoesRetornoWS {
  TConfigRemover Remover;
  TnfseProvedor Provedor = proNenhum;
  bool RetirarAcentos = false;
};

// Cleans `retornoWS` in place (the copy kept of the answer is the cleaned text) and gives
// the content of the element `grupo` (any prefix, any letter case), or with no group the
// first non-empty of the result and SOAP body elements, or failing those the whole
// cleaned text; then the content of `tag` inside that when it has one.
std::string ExtrairRetornoWS(std::string& retornoWS, const std::string& grupo, const std::string& tag,
                             const TOpcoesRetornoWS& opcoes);

}  // namespace nfse::legado
