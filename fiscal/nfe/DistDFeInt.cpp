#include "fiscal/nfe/DistDFeInt.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

std::string TDistDFeInt::NSU15(const std::string& nsu) {
  const std::string t = Trim(nsu);
  if (t.size() > 15 || !SoDigitos(t)) throw ERUDaException("NSU inválido: " + t);
  return PreencherEsquerda(t, 15);
}

std::string TDistDFeInt::GerarXML() const {
  std::string x = "<distDFeInt xmlns=\"" + NameSpace + "\" versao=\"" + Versao + "\">";
  x += Elemento("tpAmb", TipoAmbienteToStr(TpAmb));
  if (cUFAutor > 0) x += Elemento("cUFAutor", std::to_string(cUFAutor));
  const std::string doc = SomenteNumeros(CNPJCPF);
  x += Elemento(doc.size() == 11 ? "CPF" : "CNPJ", doc);
  if (!NSU.empty())
    x += "<consNSU>" + Elemento("NSU", NSU15(NSU)) + "</consNSU>";
  else if (!Chave.empty())
    x += "<consCh" + TagChave.substr(2) + ">" + Elemento(TagChave, SomenteNumeros(Chave)) + "</consCh" +
         TagChave.substr(2) + ">";
  else
    x += "<distNSU>" + Elemento("ultNSU", NSU15(ultNSU.empty() ? "0" : ultNSU)) + "</distNSU>";
  return x + "</distDFeInt>";
}

bool TRetDistDFeInt::LerXml(const std::string& xml) {
  TLeitor l;
  l.Arquivo = xml;
  if (l.rExtrai(1, "retDistDFeInt").empty()) return false;
  versao = l.rAtributo("versao");
  bool ok = true;
  tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
  verAplic = CampoTexto(l, "verAplic");
  cStat = CampoInteiro(l, "cStat");
  xMotivo = CampoTexto(l, "xMotivo");
  dhResp = CampoDataHora(l, "dhResp");
  ultNSU = CampoTexto(l, "ultNSU");
  maxNSU = CampoTexto(l, "maxNSU");
  docZip.clear();
  if (l.rExtrai(2, "loteDistDFeInt").empty()) return true;
  for (int i = 1; !l.rExtrai(3, "docZip", i).empty(); ++i) {
    TDocZip d;
    d.NSU = l.rAtributo("NSU");
    d.schema = l.rAtributo("schema");
    try {
      d.XML = GzipDescompactar(Base64Decode(Trim(TextoDe(l.Grupo.No()))), kLimiteDocZip);
    } catch (const std::exception& e) {
      d.Erro = e.what();
    }
    docZip.push_back(std::move(d));
  }
  return true;
}

}  // namespace fiscal
