#pragma once
// The NF-e/NFC-e reader: fills a TNFe from the XML text of a note (a bare NFe, an
// nfeProc or any text that holds them), layouts 2.00 to 4.00. Groups and fields are found
// by their tags in the raw text, so element order and namespaces do not matter.
#include <string>

#include "fiscal/nfe/fscNFe.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

class TNFeR {
 public:
  explicit TNFeR(TNFe& nfe) : NFe(nfe) {}

  TLeitor Leitor;
  TNFe& NFe;

  // Reads Leitor.Arquivo into NFe. The model is cleared first, so nothing of an earlier
  // document survives in groups the text lacks. A missing Id or versao raises
  // ERUDaException; a value that cannot be converted raises its conversion error.
  bool LerXml();

 private:
  std::string texto(std::string_view tag);
  std::string bruto(std::string_view tag);
  int inteiro(std::string_view tag);
  Currency decimal(std::string_view tag);
  double real(std::string_view tag);
  TDateTime data(TfscTipoCampo tipo, std::string_view tag);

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

  char aspas_ = '"';
};

}  // namespace fiscal
