/*
 * Gives a manifest its version attribute text, its copy and its comparison. Copying goes through
 * one assignment operator, which takes the protocol and the signature over with their own Assign,
 * and the comparison walks the same groups. A group added to TMDFe must be entered in both lists
 * by hand, or copies lose it and manifests that differ in it compare equal.
 */
#include "fiscal/mdfe/MDFe.h"

#include "fiscal/xml/fscGerador.h"

namespace fiscal::mdfe {

std::string TinfMDFe::VersaoStr() const {
  const double v = versao <= 0 ? 1.0 : versao;
  return "versao=\"" + FormatarDecimal(v, 2, '.') + "\"";
}

// Members start at their defaults and are then all replaced by the assignment.
TMDFe::TMDFe(const TMDFe& o) { *this = o; }

TMDFe& TMDFe::operator=(const TMDFe& o) {
  if (this == &o) return *this;
  infMDFe = o.infMDFe;
  Ide = o.Ide;
  emit = o.emit;
  rodo = o.rodo;
  aereo = o.aereo;
  aquav = o.aquav;
  ferrov = o.ferrov;
  infDoc = o.infDoc;
  seg = o.seg;
  tot = o.tot;
  lacres = o.lacres;
  autXML = o.autXML;
  infAdic = o.infAdic;
  infRespTec = o.infRespTec;
  infMDFeSupl = o.infMDFeSupl;
  prodPred = o.prodPred;
  procMDFe.Assign(o.procMDFe);
  signature.Assign(o.signature);
  return *this;
}

bool TMDFe::operator==(const TMDFe& o) const {
  return infMDFe == o.infMDFe && Ide == o.Ide && emit == o.emit && rodo == o.rodo &&
         aereo == o.aereo && aquav == o.aquav && ferrov == o.ferrov && infDoc == o.infDoc &&
         seg == o.seg && tot == o.tot && lacres == o.lacres && autXML == o.autXML &&
         infAdic == o.infAdic && infRespTec == o.infRespTec && infMDFeSupl == o.infMDFeSupl &&
         prodPred == o.prodPred && procMDFe == o.procMDFe &&
         signature.DigestValue == o.signature.DigestValue &&
         signature.SignatureValue == o.signature.SignatureValue &&
         signature.X509Certificate == o.signature.X509Certificate;
}

}  // namespace fiscal::mdfe
