#pragma once
// The NF-e/NFC-e reader: fills a TNFe from the XML of a note (a bare NFe, an nfeProc or
// any document that holds them), layouts 2.00 to 4.00. The document is parsed (the
// tag reader); groups and fields are found by their local names, so element order and
// prefixes do not matter. A note in another namespace, of another layout version, or
// not well formed is refused.
#include <string>
#include <utility>
#include <vector>

#include "fiscal/nfe/fscNFe.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

class TNFeR {
 public:
  explicit TNFeR(TNFe& nfe) : NFe(nfe) {}

  TLeitor Leitor;
  TNFe& NFe;
  // What the last reading reported without failing: content the model does not hold,
  // an Id that disagrees with the fields (also kept in NFe.AvisosLeitura).
  std::vector<std::string> Avisos;

  // Reads Leitor.Arquivo into NFe. The model is cleared first, so nothing of an earlier
  // document survives in groups the text lacks. A missing Id or versao raises
  // ERUDaException; a value that cannot be converted raises its conversion error.
  bool LerXml();

 private:
  std::string texto(std::string_view tag);
  std::string bruto(std::string_view tag);
  int inteiro(std::string_view tag);
  rtl::Decimal decimal(std::string_view tag);
  double real(std::string_view tag);
  TDateTime data(TfscTipoCampo tipo, std::string_view tag);
  std::pair<TDateTime, std::string> dataHora(std::string_view tag);  // with its offset

  void LerIde();
  void LerEmit();
  void LerAvulsa();
  void LerDest();
  void LerLocal(const char* grupo, TLocal& local);
  void LerEndereco(TEndereco& e);
  void LerAutXML();
  void LerDet();
  void LerProd(TDetCollectionItem& item);
  void LerImposto(TDetCollectionItem& item);
  void LerObsItem(TDetCollectionItem& item);
  void LerTotal();
  void LerTransp();
  void LerCobr();
  void LerPag();
  void LerInfAdic();
  void LerOutrosGrupos();
  void LerEnvelope();
  void ConferirChave();

  char aspas_ = '"';
};

// The notes of a text that holds one or several XML documents, each note as it stands in
// the text. A document with one NFe gives the whole document (a bare note, or one in its
// authorisation envelope with its protocol); one with several (a batch) gives each NFe
// element, or the nfeProc around it, byte for byte, with the namespace declarations of
// the batch it relies on (see TDocumentoXml::BytesDe), so that its signature checks on
// these bytes. Raises EXmlInvalido when the text is not XML.
std::vector<std::string> NotasDoTexto(std::string_view texto);

}  // namespace fiscal
