#pragma once
// A vendor's shared library loaded at run time, its functions looked up by name.
#include <string>

namespace tef {

class TRUDaTEFBiblioteca {
 public:
  TRUDaTEFBiblioteca() = default;
  ~TRUDaTEFBiblioteca() { Liberar(); }
  TRUDaTEFBiblioteca(const TRUDaTEFBiblioteca&) = delete;
  TRUDaTEFBiblioteca& operator=(const TRUDaTEFBiblioteca&) = delete;

  // Loads `arquivo` (a bare name is searched on the system's library path). False
  // when it cannot be loaded; `Erro()` says why.
  bool Carregar(const std::string& arquivo);
  void Liberar();
  bool Carregada() const { return handle_ != nullptr; }
  // The address of an exported function, or null.
  void* Funcao(const char* nome) const;
  const std::string& Erro() const { return erro_; }

  // The folder (trimmed, with a separator added when missing) and the file name.
  static std::string Caminho(const std::string& pasta, const std::string& arquivo);

 private:
  void* handle_ = nullptr;
  std::string erro_;
};

}  // namespace tef
