#pragma once
// The processed document of any fiscal document (nfeProc, mdfeProc): the signed document
// followed by its authorisation protocol. The protocol comes from the caller (both texts
// given), from a saved receipt answer, from a saved situation answer or from the fields;
// each document adds its own names and how it builds the protocol of a situation answer
// and of its fields.
#include <functional>
#include <string>
#include <string_view>

#include "fiscal/xml/fscGerador.h"

namespace fiscal {

// The text between the first `inicio` and the next `fim` after it; empty when absent.
std::string TextoEntre(const std::string& s, std::string_view inicio, std::string_view fim);
// The element `tag` rebuilt from its first occurrence in `fonte` (empty when absent).
std::string ExtrairTag(const std::string& fonte, const std::string& tag);

// The names one document gives the processed document and its alerts.
struct NomesProc {
  const char* documento;        // the element and its Id's prefix: "NFe", "MDFe"
  const char* proc;             // "nfeProc", "mdfeProc"
  const char* namespaceXml;     // the schemas' target namespace
  const char* grupoProtocolo;   // the protocol group of a receipt answer: "protNFe"
  const char* campoChave;       // its key: "chNFe"
  const char* alertaArquivo;    // the tag of the alert of a missing document file
  const char* alertaChave;      // the tag and the description of the alert of a missing key
  const char* descricaoChave;
  const char* alertaProtocolo;  // the tag of the alert of a receipt group without a number
  bool reciboLimpaProtocolo;    // a receipt answer starts from no protocol number
};

// The paths and fields the processed document reads and fills.
struct CamposProc {
  const std::string& caminhoDocumento;
  const std::string& caminhoRecibo;    // a saved receipt answer
  const std::string& caminhoSituacao;  // a saved situation answer
  const std::string& versao;
  std::string& chave;
  std::string& nProt;
  std::string& xmlDocumento;  // both given: joined as they are
  std::string& xmlProtocolo;
};

// Builds the processed document into `g.ArquivoFormatoXML`; true when no alert was
// raised. `protocoloDaSituacao` builds the protocol from a situation answer's text,
// `protocoloDosCampos` from the fields (with no answer saved and a key or protocol number
// known).
bool GerarProc(TGerador& g, const NomesProc& nomes, CamposProc c,
               const std::function<std::string(const std::string& resposta)>& protocoloDaSituacao,
               const std::function<std::string()>& protocoloDosCampos);

}  // namespace fiscal
