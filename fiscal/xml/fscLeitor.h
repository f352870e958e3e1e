#pragma once
// The tag reader every fiscal XML reader works with. It does not parse XML: it cuts
// groups out of the text by their start and end tags (levels 1 to 10) and reads child
// elements and attributes by searching their tag text, converting contents by the field
// types the writer uses. An absent element reads as empty or zero.
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/Variant.h"

namespace fiscal {

// Optional unit-wide replacement of rCampo's conversion: gets the type, the upper-cased
// tag and the raw content; sets `tratado` when it stored the result.
using TTratarCampoLido = std::function<void(TfscTipoCampo tipo, const std::string& tag,
                                            const std::string& conteudo, Variant& resultado,
                                            bool& tratado)>;
void DefinirTratarCampoLido(TTratarCampoLido hook);

class TLeitor {
 public:
  TLeitor();

  std::string Arquivo;
  std::string Grupo;
  std::vector<std::string> FNivel;  // 0: the document; n: the group last cut at level n
  std::vector<std::string> FGroup;  // saved groups
  bool FloatIsIntString = false;

  // Reads the file as UTF-8, or as UTF-16 when it starts with that byte-order mark (a
  // UTF-8 mark is dropped); lines joined with CR LF. A read failure raises
  // std::runtime_error.
  bool CarregarArquivo(const std::string& caminhoArquivo);
  bool CarregarArquivo(std::istream& stream);

  // The occurrence `item` (from 1) of the group, start and end tags included, also kept as
  // level `nivel` and as Grupo; empty when not found. `nivel` outside 1-10 raises
  // std::out_of_range.
  std::string rExtrai(int nivel, std::string_view tagInicio, std::string_view tagFim = "",
                      int item = 1);
  // The first element `tag` of Grupo (any letter case), converted by type.
  Variant rCampo(TfscTipoCampo tipo, std::string_view tag, std::string_view tagParada = "");
  std::string rCampoCNPJCPF(std::string_view tagParada = "");
  // The value of the attribute (name with or without "="), searched after `tag`.
  std::string rAtributo(std::string_view atributo, std::string_view tag = "");
  static std::size_t PosLast(std::string_view subStr, std::string_view s);
  void GroupStore();
  void GroupRestore(bool removeLast = true);
};

// Typed helpers over rCampo's result.
std::string LerTexto(const Variant& v);
std::int64_t LerInteiroCampo(const Variant& v);
double LerDecimal(const Variant& v);

}  // namespace fiscal
