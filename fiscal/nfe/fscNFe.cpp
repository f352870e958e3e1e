/*
 * Holds the model's out-of-line members: the text forms of version and fuel code, the address
 * presets, the entry into the XML reader and signature equality.
 */
#include "fiscal/nfe/fscNFe.h"

#include "fiscal/nfe/fscNFeR.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal {

std::string TInfNFe::VersaoStr() const {
  // The negated test also sends NaN to 2.00, as Versao() does.
  if (!(versao_ > 0)) return "versao=\"2.00\"";
  return "versao=\"" + FormatarDecimal(versao_, 2, '.') + "\"";
}

std::string TveicProd::CombDescricao() const {
  static const char* const kTextos[] = {
      "01 - ALCOOL",
      "02 - GASOLINA",
      "03 - DIESEL",
      "04 - GASOGENIO",
      "05 - GAS METANO",
      "06 - ELETRICO/FONTE INTERNA",
      "07 - ELETRICO/FONTE EXTERNA",
      "08 - GASOL/GAS NATURAL COMBUSTIVEL",
      "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
      "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
      "11 - VIDE/CAMPO/OBSERVACAO",
      "12 - ALCOOL/GAS NATURAL VEICULAR",
      "13 - GASOLINA/GAS NATURAL VEICULAR",
      "14 - DIESEL/GAS NATURAL VEICULAR",
      "15 - GAS NATURAL VEICULAR",
      "16 - ALCOOL/GASOLINA",
      "17 - GASOLINA/ALCOOL/GAS NATURAL",
      "18 - GASOLINA/ELETRICO",
  };
  const auto n = LerInteiro(Trim(tpComb));
  // The range check guards the array: 2 reads kTextos[1], while 0, 19 or non-numeric text returns
  // tpComb untrimmed.
  if (n && *n >= 1 && *n <= 18) return kTextos[*n - 1];
  return tpComb;
}

TNFe::TNFe() {
  // Only these two addresses get the Brazil preset; Retirada and Entrega start with cPais 0 and an
  // empty xPais.
  Emit.EnderEmit.xPais = "BRASIL";
  Emit.EnderEmit.cPais = 1058;
  Dest.EnderDest.xPais = "BRASIL";
  Dest.EnderDest.cPais = 1058;
}

void TNFe::SetXMLString(const std::string& xml) {
  TNFeR leitor(*this);
  leitor.Leitor.Arquivo = xml;
  leitor.LerXml();
}

bool operator==(const TSignature& a, const TSignature& b) {
  return a.URI == b.URI && a.DigestValue == b.DigestValue &&
         a.SignatureValue == b.SignatureValue && a.X509Certificate == b.X509Certificate;
}

}  // namespace fiscal
