#pragma once
// What the layout readers of the older generation share: the fields of the reader's
// current group as the layouts take them, the municipality-code completion, the street of
// an address group and the values a document may leave out.
#include <string>
#include <string_view>

#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

// The fields of the reader's current group. A present field that is not what its type
// needs raises fiscal::ERUDaException naming the element.
struct Campos {
  TNFSeR& r;
  std::string Texto(std::string_view tag);
  int Inteiro(std::string_view tag);
  Decimal Valor(std::string_view tag);
  double Real(std::string_view tag);
  // A date, or a date and time when the text has one.
  DateTime Data(std::string_view tag);
  // The retention flag (with the provider's codes) and the Simples Nacional flag; absent,
  // the record's default: not retained, not opting.
  TnfseSituacaoTributaria IssRetido(TnfseProvedor p = proNenhum);
  TnfseSimNao Optante(std::string_view tag = "OptanteSimplesNacional");
};

// The number a text is, 0 when it is none.
int ComoInteiro(std::string_view s);
// A municipality code of fewer than seven characters: the state code and the rest as five
// digits ("41123" is "4100123"; an empty code is "00000").
void CompletarCodigoMunicipio(std::string& codigo);
// The street of an address group: its own Endereco element, or the group's text when it
// has none.
std::string Rua(const _xmlNode* grupo);
// An address from the current group: the street from EnderecoDescricao when `descricao`
// and it has one, else from the Endereco group; the country only `comPais`.
void LerEnderecoDoGrupo(Campos& c, TEndereco& e, bool descricao, bool comPais);
// The net value and the calculation base a document left out.
void Derivar(TValores& v);

}  // namespace nfse::legado
