#pragma once
// A strict reader of plain XML text for the signatures: one pass over the text records
// every element (qualified name, namespace, attributes, where it starts and ends) and
// the text between them, so that the canonical form of an element, its text and its
// attributes are read without building a document tree.
//
// It takes well-formed UTF-8 documents of elements, attributes, text, character and
// predefined entity references, CDATA sections, comments and processing instructions,
// with namespaces. The text read must outlive the reader. Anything else (a document type declaration, another encoding, an
// entity it does not know, an xml: attribute, a name outside ASCII) and anything that is
// not well formed makes `Ler` answer false: the caller then uses the full parser, which
// either handles the document or refuses it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

class XmlTexto {
 public:
  struct Atributo {
    std::string_view nome;  // as written (prefix:local)
    std::string_view local;
    std::string_view uri;   // namespace of a prefixed attribute; empty otherwise
    std::string valor;      // after entity decoding and value normalisation
    bool declaracao = false;  // xmlns or xmlns:p
    int declaracaoUri = -1;   // while reading: the declaration that gives `uri`
  };
  struct Elemento {
    std::string_view nome;   // as written
    std::string_view local;
    std::string_view uri;    // its namespace ("" for none)
    int pai = -1;
    std::size_t primeiroAtributo = 0, numAtributos = 0;
    std::size_t primeiroEvento = 0, ultimoEvento = 0;  // its start and end events
    int declaracaoUri = -1;          // while reading: the declaration that gives `uri`
    bool vazio = false;              // written as <a/>
    std::size_t fimInicio = 0, fim = 0;  // offsets after its start tag and after its end
    // Count of places read so far whose text is not already canonical, after its start
    // tag and after its end: equal counts mean its content is canonical as written.
    std::size_t sujosAposInicio = 0, sujosAposFim = 0;
  };

  bool Ler(std::string_view xml);

  const std::vector<Elemento>& Elementos() const { return elementos_; }
  // The element's attributes, numAtributos of them (none past the end for an element
  // without attributes).
  const Atributo* Atributos(int e) const { return atributos_.data() + elementos_[e].primeiroAtributo; }
  // The value of the attribute written with this name (no namespace match), or null.
  const std::string* ValorAtributo(int e, std::string_view nome) const;
  // The value of the first attribute of this local name, whatever its prefix, or null.
  const std::string* ValorAtributoLocal(int e, std::string_view local) const;
  // The text of every text node inside the element, in document order.
  std::string Texto(int e) const;
  // The first child element with this local name and namespace, or -1.
  int Filho(int e, std::string_view local, std::string_view uri) const;
  bool Dentro(int e, int ancestral) const;
  // Canonical XML 1.0 (inclusive, without comments) of the element's subtree, without
  // the subtree of `excluir` (-1: nothing left out). `posicaoMarca` receives where the
  // content of element `marca` begins in the result.
  std::string Canonico(int e, int excluir = -1, int marca = -1, std::size_t* posicaoMarca = nullptr) const;

 private:
  enum Tipo : unsigned char { Inicio, Fim, Texto_, Instrucao };
  struct Evento {
    Tipo tipo;
    int elemento = -1;       // Inicio, Fim
    std::string_view texto;  // Texto_: as written; Instrucao: the target
    std::string_view dados;  // Instrucao: the data
    int decodificado = -1;   // Texto_: index of its decoded form, when it needed decoding
  };
  bool LerElemento(std::string_view x, std::size_t& p, int pai, int profundidade);
  bool LerConteudo(std::string_view x, std::size_t& p, int e, int profundidade);
  int Declaracao(std::string_view prefixo) const;  // the declaration in scope, or -1
  std::string_view TextoDe(const Evento& ev) const;
  bool Texto(std::string_view cru, bool cdata);

  std::vector<Elemento> elementos_;
  std::vector<Atributo> atributos_;
  std::vector<Evento> eventos_;
  std::vector<std::string> decodificados_;  // texts with references or line ends, decoded
  std::vector<std::pair<std::string_view, int>> escopo_;  // while reading: prefix -> declaration
  std::string_view xml_;
  std::size_t sujos_ = 0;
};

}  // namespace fiscal
