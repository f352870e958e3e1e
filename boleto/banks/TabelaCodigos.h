#pragma once
// Lookup of the bank code tables: occurrence code <-> type and code -> text, kept as
// constant arrays next to each bank's layout. An entry type has `codigo` and `tipo`
// and/or `texto` members.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto::tabela {

struct CodigoTipo {
  int codigo;
  TRUDaTipoOcorrencia tipo;
};

struct CodigoTexto {
  int codigo;
  const char* texto;
};

// An occurrence code with its type and its description.
struct Ocorrencia {
  int codigo;
  TRUDaTipoOcorrencia tipo;
  const char* texto;
};

// The type of `codigo` in `t`; false when the table lacks it.
template <typename T, std::size_t N>
bool Tipo(const T (&t)[N], int codigo, TRUDaTipoOcorrencia& tipo) {
  for (const auto& e : t)
    if (e.codigo == codigo) {
      tipo = e.tipo;
      return true;
    }
  return false;
}

// The code of `tipo` in `t` (first entry), at least two digits; false when the table lacks it.
template <typename T, std::size_t N>
bool Codigo(const T (&t)[N], TRUDaTipoOcorrencia tipo, std::string& codigo) {
  for (const auto& e : t)
    if (e.tipo == tipo) {
      if (e.codigo >= 0 && e.codigo < 100)
        codigo.assign({static_cast<char>('0' + e.codigo / 10), static_cast<char>('0' + e.codigo % 10)});
      else
        codigo = std::to_string(e.codigo);
      return true;
    }
  return false;
}

// The text of `codigo` in `t`, or nullptr.
template <typename T, std::size_t N>
const char* Texto(const T (&t)[N], int codigo) {
  for (const auto& e : t)
    if (e.codigo == codigo) return e.texto;
  return nullptr;
}

}  // namespace boleto::tabela
