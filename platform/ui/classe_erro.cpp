/*
 * Demangles the dynamic type of an error, falling back to the encoded name if that fails.
 */
#include "platform/ui/classe_erro.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ui {

std::string ClasseDoErro(const std::exception& e) {
  int estado = 0;
  // The demangler returns a malloc buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado),
                                              std::free);
  return estado == 0 && nome ? nome.get() : typeid(e).name();
}

}  // namespace ui
