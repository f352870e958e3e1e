#pragma once
// Lookup of the bank code tables: occurrence code <-> type and code -> text pairs kept
// as constant arrays next to each bank's layout.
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

// The type of `codigo` in `t`; false when the table lacks it.
template <std::size_t N>
bool Tipo(const CodigoTipo (&t)[N], int codigo, TRUDaTipoOcorrencia& tipo) {
  for (const auto& e : t)
    if (e.codigo == codigo) {
      tipo = e.tipo;
      return true;
    }
  return false;
}

// The code of `tipo` in `t` (first entry), two digits; false when the table lacks it.
template <std::size_t N>
bool Codigo(const CodigoTipo (&t)[N], TRUDaTipoOcorrencia tipo, std::string& codigo) {
  for (const auto& e : t)
    if (e.tipo == tipo) {
      codigo = e.codigo < 10 ? "0" + std::to_string(e.codigo) : std::to_string(e.codigo);
      return true;
    }
  return false;
}

template <std::size_t N>
const char* Texto(const CodigoTexto (&t)[N], int codigo) {
  for (const auto& e : t)
    if (e.codigo == codigo) return e.texto;
  return nullptr;
}

}  // namespace boleto::tabela
