#pragma once
// The PayGo acquirer network table: the built-in copy, or the file "RedesPayGo.txt"
// beside the program that replaces it.
#include <memory>
#include <string>
#include <vector>

namespace tef {

struct TRUDaTEFPayGoRede {
  int Codigo = 0;
  std::string NomeTrad, NomePGWeb;
  int CodSATCFe = 0;
  std::string CNPJ;
  void Clear() { *this = TRUDaTEFPayGoRede(); }
};

class TRUDaTEFPayGoTabelaRedes {
 public:
  // An empty file name is the program folder's "RedesPayGo.txt".
  explicit TRUDaTEFPayGoTabelaRedes(const std::string& aFileName = "", const std::string& aResourceName = "");

  const std::string& FileName() const { return fileName_; }
  // "Arquivo: %s não encontrado" for a name of a file that does not exist.
  void SetFileName(const std::string& v);
  const std::string& ResourceName() const { return resourceName_; }

  void Load();
  // Parses a table text (comment lines start with "#").
  void LoadFromText(const std::string& texto);
  const TRUDaTEFPayGoRede* Find(int aCodigo);
  const TRUDaTEFPayGoRede* FindPGWeb(const std::string& aNomePGWeb);
  int Count() const { return static_cast<int>(redes_.size()); }
  const TRUDaTEFPayGoRede& GetObject(int i) const { return redes_.at(static_cast<std::size_t>(i)); }
  void Add(const TRUDaTEFPayGoRede& r) { redes_.push_back(r); }

 private:
  std::string fileName_, resourceName_;
  bool carregada_ = false;
  std::vector<TRUDaTEFPayGoRede> redes_;
};

// The program-wide table the drivers use; loaded at its first lookup.
TRUDaTEFPayGoTabelaRedes& TabelaRedesPayGo();

extern const char* const kRedesPayGoEmbutida;

}  // namespace tef
