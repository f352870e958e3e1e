#pragma once
// The IBGE municipality table: code, name and state of every Brazilian municipality,
// searched by code or by name and UF. The list is built into the program.
#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

struct TMunicipioIBGE {
  int Codigo = 0;
  std::string Nome;
  std::string UF;
  int CodigoUF = 0;
};

class TRUDaIBGE {
 public:
  // Name of the table's cache file; the embedded list needs none, callers still set it.
  std::string CacheArquivo;

  std::vector<TMunicipioIBGE> BuscarPorCodigo(int codigo) const;
  // Names compare without accents, letter case or repeated blanks; with `exata` false a
  // name that contains the searched text also matches (exact matches come first). An
  // empty UF searches every state.
  std::vector<TMunicipioIBGE> BuscarPorNome(std::string_view nome, std::string_view uf,
                                            bool exata = false) const;
  static const std::vector<TMunicipioIBGE>& Municipios();
};

}  // namespace fiscal
