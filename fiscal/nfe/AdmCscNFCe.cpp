/*
 * Writes the request that administers NFC-e security codes, reads its answer, and masks the codes
 * in a text. Request and answer are independent objects that share only the element names.
 */
#include "fiscal/nfe/AdmCscNFCe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"

namespace fiscal {

bool TAdmCSCNFCe::GerarXML() {
  Alertas.clear();
  XML = "<admCscNFCe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">";
  XML += Elemento("tpAmb", TipoAmbienteToStr(tpAmb));
  XML += Elemento("indOp", IndOperacaoToStr(indOP));
  if (raizCNPJ.size() != 8) Alertas.push_back("AP05 raizCNPJ: Raiz do CNPJ deve ter 8 caracteres");
  XML += Elemento("raizCNPJ", raizCNPJ);
  // Only a revocation names a code; the number is padded to six digits, so 7 goes out as 000007.
  if (indOP == ioRevogaCSC) {
    if (codigoCsc.size() != 16) Alertas.push_back("AP08 codigoCsc: Código do CSC deve ter 16 caracteres");
    XML += "<dadosCsc>" + Elemento("idCsc", IntToStrZeros(idCsc, 6)) + Elemento("codigoCsc", codigoCsc) +
           "</dadosCsc>";
  }
  XML += "</admCscNFCe>";
  return Alertas.empty();
}

// Returns false when the root element is absent or reading throws. The codes are gathered in a
// local list and moved in at the end, so an exception leaves the previous dadosCsc in place.
bool TRetAdmCSCNFCe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retAdmCscNFCe").empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    indOP = StrToIndOperacao(ok, CampoTexto(l, "indOp"));
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    std::vector<TRetdadosCsc> lidos;
    // Occurrences are numbered from 1; the first empty extraction ends the list.
    for (int i = 1; !l.rExtrai(2, "dadosCsc", i).empty(); ++i)
      lidos.push_back({CampoInteiro(l, "idCsc"), CampoTexto(l, "codigoCsc")});
    // After a successful read there is at least one entry, blank if the answer listed none, so
    // dadosCsc[0] exists.
    if (lidos.empty()) lidos.emplace_back();
    dadosCsc = std::move(lidos);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string MascararCSC(std::string xml) {
  for (const char* nome : {"codigoCsc", "CSC"}) {
    const std::string tag = nome;
    const std::string a = "<" + tag + ">", f = "</" + tag + ">";
    for (std::size_t p = xml.find(a); p != std::string::npos; p = xml.find(a, p + 1)) {
      const std::size_t i = p + a.size(), j = xml.find(f, i);
      if (j == std::string::npos) break;
      // The mask keeps the length, so "<CSC>abc</CSC>" becomes "<CSC>***</CSC>" and later
      // positions do not shift.
      xml.replace(i, j - i, std::string(j - i, '*'));
    }
  }
  return xml;
}

}  // namespace fiscal
