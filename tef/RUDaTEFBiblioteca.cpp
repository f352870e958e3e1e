/*
 * Loads one shared library at a time, through LoadLibrary on Windows and dlopen elsewhere;
 * Carregar must succeed before Funcao can find anything, and addresses obtained earlier must not
 * be called after Liberar.
 */
#include "tef/RUDaTEFBiblioteca.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "platform/rtl/text.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

bool TRUDaTEFBiblioteca::Carregar(const std::string& arquivo) {
  // The previous library is released first, so its handle is not overwritten while still open.
  Liberar();
  erro_.clear();
#ifdef _WIN32
  handle_ = reinterpret_cast<void*>(::LoadLibraryA(arquivo.c_str()));
  if (!handle_) erro_ = "LoadLibrary falhou";
#else
  handle_ = ::dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) erro_ = ::dlerror();
#endif
  return handle_ != nullptr;
}

void TRUDaTEFBiblioteca::Liberar() {
  if (!handle_) return;
#ifdef _WIN32
  ::FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  ::dlclose(handle_);
#endif
  handle_ = nullptr;
}

void* TRUDaTEFBiblioteca::Funcao(const char* nome) const {
  if (!handle_) return nullptr;
#ifdef _WIN32
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(handle_), nome));
#else
  return ::dlsym(handle_, nome);
#endif
}

std::string TRUDaTEFBiblioteca::Caminho(const std::string& pasta, const std::string& arquivo) {
  std::string p = rtl::Trim(pasta);
  // A folder of blanks counts as none, so the bare name gets no separator.
  if (p.empty()) return arquivo;
  return JuntaCaminho(p, arquivo);
}

}  // namespace tef
