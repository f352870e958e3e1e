#include "fiscal/nfe/InutNFe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

std::string TInutNFe::ID() const {
  return "ID" + IntToStrZeros(cUF, 2) + IntToStrZeros(ano % 100, 2) + PreencherEsquerda(SomenteNumeros(CNPJ), 14) +
         IntToStrZeros(modelo, 2) + IntToStrZeros(serie, 3) + IntToStrZeros(nNFIni, 9) + IntToStrZeros(nNFFin, 9);
}

std::string TInutNFe::GerarXML() const {
  const std::string doc = SomenteNumeros(CNPJ);
  std::string x = "<inutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">";
  x += "<infInut Id=\"" + ID() + "\">";
  x += Elemento("tpAmb", TipoAmbienteToStr(tpAmb));
  x += Elemento("xServ", "INUTILIZAR");
  x += Elemento("cUF", std::to_string(cUF));
  x += Elemento("ano", IntToStrZeros(ano % 100, 2));
  x += Elemento(doc.size() == 11 ? "CPF" : "CNPJ", doc);
  x += Elemento("mod", std::to_string(modelo));
  x += Elemento("serie", std::to_string(serie));
  x += Elemento("nNFIni", std::to_string(nNFIni));
  x += Elemento("nNFFin", std::to_string(nNFFin));
  x += Elemento("xJust", xJust);
  return x + "</infInut></inutNFe>";
}

bool TRetInutNFe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retInutNFe").empty()) return false;
    XML = l.Grupo.Texto();
    versao = l.rAtributo("versao");
    if (l.rExtrai(2, "infInut").empty()) return false;
    Id = l.rAtributo("Id");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    ano = CampoInteiro(l, "ano");
    CNPJ = CampoTexto(l, "CNPJ");
    if (CNPJ.empty()) CNPJ = CampoTexto(l, "CPF");
    modelo = CampoInteiro(l, "mod");
    serie = CampoInteiro(l, "serie");
    nNFIni = CampoInteiro(l, "nNFIni");
    nNFFin = CampoInteiro(l, "nNFFin");
    dhRecbto = CampoDataHora(l, "dhRecbto");
    nProt = CampoTexto(l, "nProt");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string GerarProcInutNFe(const std::string& inutAssinado, const std::string& retInut,
                             const std::string& versao) {
  std::string inut = inutAssinado;
  const auto d = inut.find("?>");
  if (inut.rfind("<?xml", 0) == 0 && d != std::string::npos) inut.erase(0, d + 2);
  return "<ProcInutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + versao + "\">" + inut + retInut +
         "</ProcInutNFe>";
}

}  // namespace fiscal
