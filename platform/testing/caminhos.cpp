/*
 * Joins a relative path onto the source or build root, both fixed at compile time; an empty one
 * gives the root without a slash.
 */
#include "platform/testing/caminhos.h"

namespace testing_support {
namespace {

std::string junta(std::string raiz, std::string_view relativo) {
  if (relativo.empty()) return raiz;
  return raiz + "/" + std::string(relativo);
}

}  // namespace

std::string CaminhoFonte(std::string_view relativo) { return junta(VORLEN_RAIZ_FONTE, relativo); }

std::string CaminhoBuild(std::string_view relativo) { return junta(VORLEN_RAIZ_BUILD, relativo); }

}  // namespace testing_support
