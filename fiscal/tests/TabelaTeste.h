#pragma once
// Checks a converter pair against a table of published codes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fiscal {

// One converter pair checked against the published code list: every value writes its
// code, and every code reads back to its value with ok true.
struct CasoTabela {
  const char* nome;
  std::function<std::string(int)> toStr;
  std::function<int(bool&, std::string_view)> strTo;
  std::vector<std::pair<int, std::string>> entradas;
};

template <class E>
CasoTabela caso(const char* nome, std::string (*toStr)(E), E (*strTo)(bool&, std::string_view),
          std::vector<std::pair<int, std::string>> entradas) {
  return {nome, [toStr](int v) { return toStr(static_cast<E>(v)); },
          [strTo](bool& ok, std::string_view s) { return static_cast<int>(strTo(ok, s)); },
          std::move(entradas)};
}

inline void verificarAmbosSentidos(const std::vector<CasoTabela>& casos) {
  for (const auto& c : casos) {
    for (const auto& [valor, texto] : c.entradas) {
      EXPECT_EQ(c.toStr(valor), texto) << c.nome << " value " << valor;
      bool ok = false;
      EXPECT_EQ(c.strTo(ok, texto), valor) << c.nome << " text '" << texto << "'";
      EXPECT_TRUE(ok) << c.nome << " text '" << texto << "'";
    }
  }
}

}  // namespace fiscal
