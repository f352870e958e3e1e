#pragma once
// The service address tables of the fiscal families: one INI text per family (section
// Modelo_UF_Ambiente, keys service_version, "Usar" redirections, "WSDL" and "SoapAction"
// sections), built into the program and replaceable by a file of the same name in the
// program's own folder.
#include <string>
#include <utility>
#include <vector>

namespace fiscal {

// An INI text held in memory as the service lookups read it: sections and keys compare
// without regard to case, blanks around lines, keys and values are dropped, ";" starts
// a comment line, the first of two equal names wins, an empty value counts as absent.
class TIniServicos {
 public:
  void Carregar(const std::string& texto);
  bool Carregado() const { return !secoes_.empty(); }
  bool SecaoExiste(const std::string& secao) const;
  std::string Valor(const std::string& secao, const std::string& chave) const;
  // The keys of a section, in text order.
  std::vector<std::string> Chaves(const std::string& secao) const;

 private:
  struct Secao {
    std::string nome;
    std::vector<std::pair<std::string, std::string>> valores;
  };
  const Secao* Achar(const std::string& nome) const;
  std::vector<Secao> secoes_;
};

// The built-in table of a resource name (case ignored): RUDaNFeServicos,
// RUDaMDFeServicos, RUDaGTINServicos, RUDaNFSeServicos; any other name raises
// ERUDaException "Recurso <nome> não encontrado".
std::string RecursoServicos(const std::string& nome);

}  // namespace fiscal
