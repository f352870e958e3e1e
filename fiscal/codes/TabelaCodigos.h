#pragma once
// Internal helpers of the converter sources: one call of the generic lookup pair over
// a table, typed for the enumeration. Not for use outside fiscal/codes.
#include "fiscal/codes/fscConversao.h"

namespace fiscal::tabela {

template <class E, std::size_t N>
E strTo(bool& ok, std::string_view s, const EntradaTabela (&t)[N]) {
  return static_cast<E>(StrToValorTabelado(ok, s, t));
}

template <class E, std::size_t N>
std::string toStr(E v, const EntradaTabela (&t)[N]) {
  return ValorTabeladoToStr(static_cast<int>(v), t);
}

}  // namespace fiscal::tabela

// Defines the ToStr / StrTo pair of one enumeration over its table.
#define FISCAL_CONVERSOR(Nome, Tipo, Tabela)                                              \
  std::string Nome##ToStr(Tipo v) { return ::fiscal::tabela::toStr(v, Tabela); }          \
  Tipo StrTo##Nome(bool& ok, std::string_view s) {                                         \
    return ::fiscal::tabela::strTo<Tipo>(ok, s, Tabela);                                   \
  }
