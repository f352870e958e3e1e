#pragma once
// The tag reader every fiscal XML reader works with. The document is parsed once by the
// parsing layer (DocumentoXml.h): groups are elements found by their local name (any
// prefix) at levels 1 to 10, each inside the group last found at the level above, and
// fields are the first element of a name inside the current group (any letter case).
// Contents are converted by the field types the writer uses. An absent element reads as
// empty or zero; a present one that cannot be converted is an error naming its path.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/xml/Variant.h"

namespace fiscal {

// Optional unit-wide replacement of rCampo's conversion: gets the type, the upper-cased
// tag and the content; sets `tratado` when it stored the result.
using TTratarCampoLido = std::function<void(TfscTipoCampo tipo, const std::string& tag,
                                            const std::string& conteudo, Variant& resultado,
                                            bool& tratado)>;
void DefinirTratarCampoLido(TTratarCampoLido hook);

// The text of an XML file as UTF-8 without its byte-order mark: a UTF-8 mark removed, a
// UTF-16 text with its mark (either byte order) converted; any other text unchanged.
std::string SemMarcaDeOrdem(std::string texto);
// The bytes of an XML file, as SemMarcaDeOrdem leaves them; throws when it cannot be read.
std::string LerArquivoXml(const std::string& caminho);

// A group of the document read: one of its elements, or none.
class TGrupoXml {
 public:
  TGrupoXml() = default;
  explicit TGrupoXml(const _xmlNode* no) : no_(no) {}
  bool empty() const { return no_ == nullptr; }
  const _xmlNode* No() const { return no_; }
  std::string_view Nome() const { return NomeLocal(no_); }
  // The element written out as XML; empty for none.
  std::string Texto() const { return XmlDe(no_); }
  std::string Caminho() const { return CaminhoDe(no_); }
  bool operator==(const TGrupoXml&) const = default;

 private:
  const _xmlNode* no_ = nullptr;
};

// The document's text. Assigning it makes the reader parse the new text when it is next
// read.
class TArquivoXml {
 public:
  TArquivoXml& operator=(std::string texto) {
    texto_ = std::move(texto);
    ++versao_;
    return *this;
  }
  operator const std::string&() const { return texto_; }  // NOLINT
  const std::string& str() const { return texto_; }
  bool empty() const { return texto_.empty(); }
  unsigned Versao() const { return versao_; }

 private:
  std::string texto_;
  unsigned versao_ = 0;
};

// A date-time as written, with its UTC offset ("-03:00"; empty when the text has none).
struct TDataHoraFuso {
  rtl::DateTime dataHora;
  std::string fuso;
};

class TLeitor {
 public:
  TLeitor();
  ~TLeitor();
  TLeitor(TLeitor&&) noexcept;
  TLeitor& operator=(TLeitor&&) noexcept;

  TArquivoXml Arquivo;
  TGrupoXml Grupo;                 // the group rCampo, rCampoCNPJCPF and rAtributo read
  std::vector<TGrupoXml> FNivel;   // 0: the document element; n: the group last found at level n
  std::vector<TGrupoXml> FGroup;   // saved groups
  bool FloatIsIntString = false;

  // Reads the file as UTF-8, or as UTF-16 when it starts with that byte-order mark (a
  // UTF-8 mark is dropped); lines joined with CR LF. A read failure raises
  // std::runtime_error.
  bool CarregarArquivo(const std::string& caminhoArquivo);
  bool CarregarArquivo(std::istream& stream);

  // The document element of Arquivo, parsing it when the text changed: a text that is
  // not well-formed XML, or has a document type declaration, raises EXmlInvalido.
  TGrupoXml Documento();

  // The occurrence `item` (from 1, in document order, one not nested in an earlier one)
  // of the element `tag` in the group of level `nivel` - 1 (itself included), kept as
  // level `nivel` and as Grupo; none when absent (Grupo then is none and the level keeps
  // its group). `nivel` outside 1-10 raises std::out_of_range.
  TGrupoXml rExtrai(int nivel, std::string_view tag, int item = 1);
  // The first element `tag` of Grupo (itself included, any letter case), converted by
  // type; with a stop tag, only an element that comes before the first `tagParada`.
  Variant rCampo(TfscTipoCampo tipo, std::string_view tag, std::string_view tagParada = "");
  std::string rCampoCNPJCPF(std::string_view tagParada = "");
  // The element rCampo reads, or null: for callers that convert its text themselves.
  const _xmlNode* rElemento(std::string_view tag, std::string_view tagParada = "");
  // A date-time field with its offset as written.
  TDataHoraFuso rCampoDataHora(std::string_view tag);
  // The value of the attribute (name with or without "=") of the first element `tag` of
  // Grupo, or of Grupo itself when no tag is given (then, when Grupo lacks it, of the
  // first element inside that has it); empty when absent.
  std::string rAtributo(std::string_view atributo, std::string_view tag = "");
  static std::size_t PosLast(std::string_view subStr, std::string_view s);
  void GroupStore();
  void GroupRestore(bool removeLast = true);

  // The outermost elements inside `grupo` of which nothing was read, by path: content of
  // the document that the reader's caller does not hold.
  std::vector<std::string> NaoLidos(const TGrupoXml& grupo) const;

 private:
  struct Busca {
    const _xmlNode* base = nullptr;
    std::string tag;
    int item = 0;
    const _xmlNode* achado = nullptr;
  };
  // The element names of the document by their upper-case form, so that a field is
  // looked for by the address of its interned name; unusable (`nomesAmbiguos_`) when two
  // names differ only in letter case.
  const unsigned char* NomeSemCaixa(std::string_view tag);
  std::unique_ptr<TDocumentoXml> doc_;
  std::unordered_map<std::string, const unsigned char*> nomes_;   // by upper-case name
  std::unordered_map<std::string, const unsigned char*> porTag_;  // by the tag as asked
  bool nomesLidos_ = false;
  bool nomesAmbiguos_ = false;
  unsigned versaoLida_ = ~0u;
  std::vector<Busca> buscas_;  // the last occurrence found per level, to go on from it
};

// Typed helpers over rCampo's result.
std::string LerTexto(const Variant& v);
std::int64_t LerInteiroCampo(const Variant& v);
double LerDecimal(const Variant& v);

}  // namespace fiscal
