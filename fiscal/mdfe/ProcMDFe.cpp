#include "fiscal/mdfe/ProcMDFe.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/mdfe/MDFeConversao.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::mdfe {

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

std::string extrairTag(const std::string& fonte, const std::string& tag) {
  return "<" + tag + ">" + entre(fonte, "<" + tag + ">", "</" + tag + ">") + "</" + tag + ">";
}

std::string elemento(const char* tag, const std::string& valor) {
  return std::string("<") + tag + ">" + EscaparTextoXML(valor) + "</" + tag + ">";
}

}  // namespace

void TProcMDFe::Assign(const TProcMDFe& s) {
  if (&s == this) return;
  PathMDFe = s.PathMDFe;
  PathRetConsReciMDFe = s.PathRetConsReciMDFe;
  PathRetConsSitMDFe = s.PathRetConsSitMDFe;
  tpAmb = s.tpAmb;
  verAplic = s.verAplic;
  chMDFe = s.chMDFe;
  dhRecbto = s.dhRecbto;
  nProt = s.nProt;
  digVal = s.digVal;
  cStat = s.cStat;
  xMotivo = s.xMotivo;
  Versao = s.Versao;
  cMsg = s.cMsg;
  xMsg = s.xMsg;
  XML_MDFe = s.XML_MDFe;
  XML_Prot = s.XML_Prot;
}

bool TProcMDFe::operator==(const TProcMDFe& o) const {
  return PathMDFe == o.PathMDFe && PathRetConsReciMDFe == o.PathRetConsReciMDFe &&
         PathRetConsSitMDFe == o.PathRetConsSitMDFe && tpAmb == o.tpAmb &&
         verAplic == o.verAplic && chMDFe == o.chMDFe && dhRecbto == o.dhRecbto &&
         nProt == o.nProt && digVal == o.digVal && cStat == o.cStat && xMotivo == o.xMotivo &&
         Versao == o.Versao && cMsg == o.cMsg && xMsg == o.xMsg && XML_MDFe == o.XML_MDFe &&
         XML_Prot == o.XML_Prot;
}

std::string TProcMDFe::ProtocoloDosCampos() const {
  std::string t = "<protMDFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt>";
  t += "<tpAmb>" + TipoAmbienteToStr(tpAmb) + "</tpAmb>";
  t += elemento("verAplic", verAplic) + elemento("chMDFe", chMDFe);
  t += "<dhRecbto>" + DataHoraSemFuso(dhRecbto) + "</dhRecbto>";
  t += elemento("nProt", nProt) + elemento("digVal", digVal);
  t += "<cStat>" + std::to_string(cStat) + "</cStat>" + elemento("xMotivo", xMotivo);
  t += "</infProt>";
  if (cMsg > 0 || !xMsg.empty())
    t += "<infFisco><cMsg>" + std::to_string(cMsg) + "</cMsg>" + elemento("xMsg", xMsg) +
         "</infFisco>";
  return t + "</protMDFe>";
}

bool TProcMDFe::GerarXML() {
  Gerador.ListaDeAlertas.clear();

  if (XML_MDFe.empty() && XML_Prot.empty()) {
    std::string textoMDFe, textoProt;
    bool protocoloDosCampos = false;
    // A protocol number the caller set is kept: the fields then make the protocol.
    if (!lerArquivo(PathMDFe, textoMDFe))
      Gerador.wAlerta("XR04", "MDFe", "MDFe", "Arquivo não encontrado");
    chMDFe = entre(textoMDFe, "Id=\"MDFe", "\"");
    if (Trim(chMDFe).empty())
      Gerador.wAlerta("XR01", "ID/MDFe", "Numero da chave do MDFe", "Nenhum valor informado");

    if (PathRetConsReciMDFe.empty() && PathRetConsSitMDFe.empty()) {
      if (!chMDFe.empty() || !nProt.empty())
        protocoloDosCampos = true;
      else
        Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
    }

    if (!PathRetConsReciMDFe.empty() && PathRetConsSitMDFe.empty() && !protocoloDosCampos) {
      std::string resposta;
      nProt.clear();
      if (!lerArquivo(PathRetConsReciMDFe, resposta)) {
        Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
      } else {
        TLeitor leitor;
        leitor.Arquivo = resposta;
        for (int n = 1;; ++n) {
          const TGrupoXml prot = leitor.rExtrai(1, "protMDFe", n);
          if (prot.empty()) break;
          if (LerTexto(leitor.rCampo(tcStr, "chMDFe")) == chMDFe)
            nProt = LerTexto(leitor.rCampo(tcStr, "nProt"));
          if (!Trim(nProt).empty()) {
            textoProt = prot.Texto();
            Gerador.ListaDeAlertas.clear();
            break;
          }
          Gerador.wAlerta("XR01", "PROTOCOLO/MDFe", "Numero do protocolo",
                          "Nenhum valor informado");
        }
      }
    }

    if (PathRetConsReciMDFe.empty() && !PathRetConsSitMDFe.empty() && !protocoloDosCampos) {
      std::string resposta;
      if (!lerArquivo(PathRetConsSitMDFe, resposta)) {
        Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
      } else {
        const std::string status = Trim(entre(resposta, "<cStat>", "</cStat>"));
        const std::string parte = status == "101" ? entre(resposta, "<infCanc", "</infCanc>")
                                                  : entre(resposta, "<infProt", "</infProt>");
        textoProt = "<protMDFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt>" +
                    extrairTag(resposta, "tpAmb") + extrairTag(resposta, "verAplic") +
                    extrairTag(resposta, "chMDFe") + extrairTag(parte, "dhRecbto") +
                    extrairTag(parte, "nProt") + extrairTag(resposta, "digVal") +
                    extrairTag(resposta, "cStat") + extrairTag(resposta, "xMotivo") +
                    "</infProt>";
        if (!entre(resposta, "<cMsg>", "</cMsg>").empty())
          textoProt += "<infFisco>" + extrairTag(resposta, "cMsg") +
                       extrairTag(resposta, "xMsg") + "</infFisco>";
        textoProt += "</protMDFe>";
      }
    }

    if (protocoloDosCampos) textoProt = ProtocoloDosCampos();
    XML_MDFe = textoMDFe;
    XML_Prot = textoProt;
  }

  if (Gerador.ListaDeAlertas.empty() && !XML_MDFe.empty() && !XML_Prot.empty()) {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    Gerador.wGrupo("mdfeProc versao=\"" + Versao + "\" xmlns=\"" + kNamespaceMDFe + "\"", "");
    Gerador.wTexto("<MDFe xmlns" + entre(XML_MDFe, "<MDFe xmlns", "</MDFe>") + "</MDFe>");
    Gerador.wTexto(XML_Prot);
    Gerador.wGrupo("/mdfeProc");
  }
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace fiscal::mdfe
