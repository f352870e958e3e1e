/*
 * Builds the municipality list once from the embedded lines and searches it from start to end.
 * Both sides of a name search pass through the same normalisation, so they compare on equal terms.
 * Results are copies and do not point into the shared list.
 */
#include "fiscal/util/MunicipiosIBGE.h"

#include <mutex>

#include "fiscal/util/MunicipiosIBGEDados.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// Accents go before the blanks are collapsed, because characters without a plain letter turn into
// blanks themselves. "São  Paulo" becomes "SAO PAULO".
std::string normalizarNome(std::string_view nome) {
  std::string r;
  for (char c : UpperAscii(RetirarAcentosFiscal(Trim(nome))))
    if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
  return r;
}

}  // namespace

const std::vector<TMunicipioIBGE>& TRUDaIBGE::Municipios() {
  static std::once_flag once;
  static std::vector<TMunicipioIBGE> lista;
  // Concurrent first callers wait here until the list is complete; after that it is only read.
  std::call_once(once, [] {
    lista.reserve(kQuantidadeMunicipiosIBGE);
    for (std::size_t i = 0; i < kQuantidadeMunicipiosIBGE; ++i) {
      std::string_view linha = kMunicipiosIBGE[i];
      const std::size_t a = linha.find(';');
      const std::size_t b = linha.find(';', a + 1);
      TMunicipioIBGE m;
      m.Codigo = static_cast<int>(LerInteiro(linha.substr(0, a)).value_or(0));
      m.Nome = std::string(linha.substr(a + 1, b - a - 1));
      m.UF = std::string(linha.substr(b + 1));
      // The first two of the seven digits are the state: 3550308 / 100000 = 35.
      m.CodigoUF = m.Codigo / 100000;
      lista.push_back(std::move(m));
    }
  });
  return lista;
}

std::vector<TMunicipioIBGE> TRUDaIBGE::BuscarPorCodigo(int codigo) const {
  std::vector<TMunicipioIBGE> r;
  for (const auto& m : Municipios())
    if (m.Codigo == codigo) r.push_back(m);
  return r;
}

std::vector<TMunicipioIBGE> TRUDaIBGE::BuscarPorNome(std::string_view nome, std::string_view uf,
                                                     bool exata) const {
  const std::string procurado = normalizarNome(nome);
  const std::string sigla = UpperAscii(Trim(uf));
  std::vector<TMunicipioIBGE> exatos, parciais;
  // An empty text is contained in every name, so a partial search would return the whole table.
  if (procurado.empty()) return exatos;
  for (const auto& m : Municipios()) {
    if (!sigla.empty() && m.UF != sigla) continue;
    const std::string n = normalizarNome(m.Nome);
    if (n == procurado)
      exatos.push_back(m);
    else if (!exata && n.find(procurado) != std::string::npos)
      parciais.push_back(m);
  }
  exatos.insert(exatos.end(), parciais.begin(), parciais.end());
  return exatos;
}

}  // namespace fiscal
