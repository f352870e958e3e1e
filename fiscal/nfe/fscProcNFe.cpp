#include "fiscal/nfe/fscProcNFe.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

namespace {

bool lerArquivo(const std::string& caminho, std::string& texto) {
  if (caminho.empty() || !std::filesystem::is_regular_file(caminho)) return false;
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  texto = SemMarcaDeOrdem(ss.str());
  return true;
}

// The text between the first `inicio` and the next `fim` after it; empty when absent.
std::string entre(const std::string& s, std::string_view inicio, std::string_view fim) {
  const std::size_t a = s.find(inicio);
  if (a == std::string::npos) return "";
  const std::size_t b = s.find(fim, a + inicio.size());
  if (b == std::string::npos) return "";
  return s.substr(a + inicio.size(), b - a - inicio.size());
}

// The element `tag` rebuilt from its first occurrence in `fonte` (empty when absent).
std::string extrairTag(const std::string& fonte, const std::string& tag) {
  return "<" + tag + ">" + entre(fonte, "<" + tag + ">", "</" + tag + ">") + "</" + tag + ">";
}

}  // namespace

std::string EscaparTextoXML(std::string_view valor) {
  std::string r;
  r.reserve(valor.size());
  for (char c : valor) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

void TProcNFe::Assign(const TProcNFe& s) {
  if (&s == this) return;
  PathNFe = s.PathNFe;
  PathRetConsReciNFe = s.PathRetConsReciNFe;
  PathRetConsSitNFe = s.PathRetConsSitNFe;
  tpAmb = s.tpAmb;
  verAplic = s.verAplic;
  chNFe = s.chNFe;
  dhRecbto = s.dhRecbto;
  dhRecbtoFuso = s.dhRecbtoFuso;
  Id = s.Id;
  nProt = s.nProt;
  digVal = s.digVal;
  cStat = s.cStat;
  xMotivo = s.xMotivo;
  Versao = s.Versao;
  cMsg = s.cMsg;
  xMsg = s.xMsg;
  XML_NFe = s.XML_NFe;
  XML_prot = s.XML_prot;
}

bool TProcNFe::operator==(const TProcNFe& o) const {
  return PathNFe == o.PathNFe && PathRetConsReciNFe == o.PathRetConsReciNFe &&
         PathRetConsSitNFe == o.PathRetConsSitNFe && tpAmb == o.tpAmb && verAplic == o.verAplic &&
         chNFe == o.chNFe && dhRecbto == o.dhRecbto && dhRecbtoFuso == o.dhRecbtoFuso && Id == o.Id && nProt == o.nProt && digVal == o.digVal &&
         cStat == o.cStat && xMotivo == o.xMotivo && Versao == o.Versao && cMsg == o.cMsg &&
         xMsg == o.xMsg && XML_NFe == o.XML_NFe && XML_prot == o.XML_prot;
}

bool TProcNFe::GerarXML() {
  Gerador.ListaDeAlertas.clear();

  if (XML_NFe.empty() && XML_prot.empty()) {
    std::string textoNFe, textoProt;
    bool protocoloDosCampos = false;
    if (!lerArquivo(PathNFe, textoNFe))
      Gerador.wAlerta("XR04", "NFE", "NFE", "Arquivo não encontrado");
    chNFe = entre(textoNFe, "Id=\"NFe", "\"");
    if (Trim(chNFe).empty())
      Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", "Nenhum valor informado");

    if (PathRetConsReciNFe.empty() && PathRetConsSitNFe.empty()) {
      if (!chNFe.empty() || !nProt.empty())
        protocoloDosCampos = true;
      else
        Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
    }

    if (!PathRetConsReciNFe.empty() && PathRetConsSitNFe.empty() && !protocoloDosCampos) {
      std::string resposta;
      if (!lerArquivo(PathRetConsReciNFe, resposta)) {
        Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
      } else {
        TLeitor leitor;
        leitor.Arquivo = resposta;
        for (int n = 1;; ++n) {
          const TGrupoXml prot = leitor.rExtrai(1, "protNFe", n);
          if (prot.empty()) break;
          if (LerTexto(leitor.rCampo(tcStr, "chNFe")) == chNFe)
            nProt = LerTexto(leitor.rCampo(tcStr, "nProt"));
          if (!Trim(nProt).empty()) {
            textoProt = prot.Texto();
            Gerador.ListaDeAlertas.clear();
            break;
          }
          Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado");
        }
      }
    }

    if (PathRetConsReciNFe.empty() && !PathRetConsSitNFe.empty() && !protocoloDosCampos) {
      std::string resposta;
      if (!lerArquivo(PathRetConsSitNFe, resposta)) {
        Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
      } else {
        const std::string status = Trim(entre(resposta, "<cStat>", "</cStat>"));
        const bool cancelamento = status == "101" || status == "151" || status == "155";
        const std::string parte = cancelamento ? entre(resposta, "<infCanc", "</infCanc>")
                                               : entre(resposta, "<infProt", "</infProt>");
        textoProt = "<protNFe versao=\"" + Versao + "\">" + "<infProt Id=\"ID" +
                    entre(parte, "<nProt>", "</nProt>") + "\">" + extrairTag(resposta, "tpAmb") +
                    extrairTag(resposta, "verAplic") + extrairTag(resposta, "chNFe") +
                    extrairTag(parte, "dhRecbto") + extrairTag(parte, "nProt") +
                    extrairTag(resposta, "digVal") + extrairTag(resposta, "cStat") +
                    extrairTag(resposta, "xMotivo") + extrairTag(resposta, "cMsg") +
                    extrairTag(resposta, "xMsg") + "</infProt></protNFe>";
      }
    }

    if (protocoloDosCampos) {
      const std::string inicioVer = verAplic.substr(0, std::min<std::size_t>(2, verAplic.size()));
      const std::string uf = inicioVer == "SV" ? SiglaUFDoCodigo(static_cast<int>(
                                                     LerInteiro(chNFe.substr(0, 2)).value_or(0)))
                                               : inicioVer;
      std::string dh = DataHoraSemFuso(dhRecbto);
      if (!(Versao < "3.10")) dh = DataHoraComFusoSiglaUF(uf, dhRecbto);
      const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
      textoProt = "<protNFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt Id=\"" +
                  EscaparTextoXML(id) + "\">" + "<tpAmb>" +
                  TipoAmbienteToStr(tpAmb) + "</tpAmb><verAplic>" + EscaparTextoXML(verAplic) +
                  "</verAplic><chNFe>" + EscaparTextoXML(chNFe) + "</chNFe><dhRecbto>" + dh +
                  "</dhRecbto><nProt>" + EscaparTextoXML(nProt) + "</nProt><digVal>" +
                  EscaparTextoXML(digVal) + "</digVal><cStat>" + std::to_string(cStat) +
                  "</cStat><xMotivo>" + EscaparTextoXML(xMotivo) + "</xMotivo><cMsg>" +
                  std::to_string(cMsg) + "</cMsg><xMsg>" + EscaparTextoXML(xMsg) +
                  "</xMsg></infProt></protNFe>";
    }
    XML_NFe = textoNFe;
    XML_prot = textoProt;
  }

  if (Gerador.ListaDeAlertas.empty() && !XML_NFe.empty() && !XML_prot.empty()) {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    Gerador.wGrupo("nfeProc versao=\"" + Versao + "\" xmlns=\"" + kNamespaceNFe + "\"", "");
    Gerador.wTexto("<NFe xmlns" + entre(XML_NFe, "<NFe xmlns", "</NFe>") + "</NFe>");
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo("/nfeProc");
  }
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace fiscal
