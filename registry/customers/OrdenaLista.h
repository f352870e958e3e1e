#pragma once
// The order of the customer screen's sales and agenda lists when a column title is
// clicked: text columns compare as text, number columns by their leading digits, date
// columns as dates; each column keeps its own direction, which flips after every sort on
// it, so the first click sorts texts and dates ascending and numbers descending.
#include <string>

namespace clientes {

enum class ModoOrdem { Texto, Inteiro, Data };

// Below, equal to or above 0, as the list's sort wants it (negated when `descendente`).
int ComparaItensLista(const std::string& a, const std::string& b, ModoOrdem modo, bool descendente);

}  // namespace clientes
