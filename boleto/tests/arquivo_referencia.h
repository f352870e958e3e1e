#pragma once
// Reference files of the byte-for-byte cases: written by this code once its layout tests
// had checked the fields, they keep a rewrite of a writer or reader from changing a byte
// or a value silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include "platform/testing/caminhos.h"

namespace boleto::testing {

inline std::string lerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares `obtido` with the reference file `nome`; on a difference writes `obtido` to the
// working folder (the path is in the failure) and names the first differing line.
inline void conferirReferencia(const std::string& obtido, const std::string& nome) {
  const std::string esperado = lerArquivo(testing_support::CaminhoFonte("boleto/tests/data") + "/" + nome);
  if (obtido == esperado) return;
  std::ofstream(nome + ".obtido", std::ios::binary) << obtido;
  std::size_t linha = 1, i = 0;
  for (; i < std::min(obtido.size(), esperado.size()) && obtido[i] == esperado[i]; ++i)
    if (obtido[i] == '\n') ++linha;
  ADD_FAILURE() << nome << " difere na linha " << linha << " (byte " << i << "); o obtido está em " << nome
                << ".obtido";
}

}  // namespace boleto::testing
