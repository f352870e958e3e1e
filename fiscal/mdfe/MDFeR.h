#pragma once
// The MDF-e reader: fills a TMDFe from the XML of a manifest (MDFe) or of a processed
// manifest (mdfeProc), layout 1.00 or 3.00. The document is parsed once and every field
// is taken from its own parent element, so blanks and line breaks between elements and
// equal tag names in nested groups change nothing. A code without a row in its table, or
// a value that is not a number or date, refuses the document with a message naming the
// element: nothing is read as another code.
#include <string>

#include "fiscal/mdfe/MDFe.h"
#include "fiscal/xml/fscLeitor.h"

struct _xmlNode;

namespace fiscal::mdfe {

class TMDFeR {
 public:
  explicit TMDFeR(TMDFe& mdfe) : MDFe(mdfe) {}

  TLeitor Leitor;
  TMDFe& MDFe;

  // Reads Leitor.Arquivo into MDFe (lists are appended to) and returns true. Raises
  // ERUDaException when the text is not XML, holds no infMDFe, lacks the Id or the
  // version, or a field cannot be read.
  bool LerXml();
  // One payment group (infPag of the road modal or of a payment event) into `p`, and a
  // Signature element into `s`: shared with the reader of event answers.
  void LerPagamento(const _xmlNode* infPag, TinfPagCollectionItem& p);
  static void LerAssinatura(const _xmlNode* sig, TSignature& s);

 private:
  using No = const _xmlNode*;
  double versao_ = 0;
  bool v3() const { return versao_ >= 3; }

  std::string texto(No pai, const char* tag);
  int inteiro(No pai, const char* tag);
  Decimal decimal(No pai, const char* tag);
  double real(No pai, const char* tag);
  TDateTime data(No pai, const char* tag, TfscTipoCampo tipo);
  // A date-time with the UTC offset it was written with (empty when it has none).
  std::pair<TDateTime, std::string> dataHora(No pai, const char* tag);
  std::string cnpjcpf(No pai);
  template <class E>
  E codigo(No pai, const char* tag, E (*conversor)(bool&, std::string_view));

  void LerIde(No ide);
  void LerEmit(No emit);
  void LerRodo(No rodo);
  void LerInfANTT(No antt);
  void LerValePed(No vale, TvalePed& v, bool layout3);
  void LerInfPag(No pag);
  void LerProp(No prop, Tprop& p);
  void LerAereo(No aereo);
  void LerAquav(No aquav);
  void LerFerrov(No ferrov);
  void LerInfDoc(No infDoc);
  void LerUnidades(No pai, TinfUnidTranspCTeCollection& lista);
  void LerPerigosos(No pai, TPeriCTeCollection& lista);
  void LerLacres(No pai, const char* tag, TlacresCollection& lista);
  void LerSeg(No seg);
  void LerProdPred(No prod);
  void LerTot(No tot);
  void LerProtocolo(No prot);
};

}  // namespace fiscal::mdfe
