#pragma once
// The embedded IBGE list (MunicipiosIBGEDados.cpp): "code;name;UF" lines.
#include <cstddef>

namespace fiscal {
extern const char* const kMunicipiosIBGE[];
extern const std::size_t kQuantidadeMunicipiosIBGE;
}  // namespace fiscal
