/*
 * Joins a signed document and its authorisation protocol into one processed XML. GerarProc first
 * fills whatever texts the caller did not give from the saved files or the fields, collecting
 * alerts in the writer's list, and then writes the result only if that list is empty and both
 * texts are present. The alert list is thus both the report to the caller and the switch that
 * stops the writing.
 */
#include "fiscal/dfe/ProcDFe.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

namespace {

// Returns false for an empty path, a missing file or a folder, leaving texto as it was; a byte
// order mark is removed from what is read.
bool lerArquivo(const std::string& caminho, std::string& texto) {
  if (caminho.empty() || !std::filesystem::is_regular_file(caminho)) return false;
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  texto = SemMarcaDeOrdem(ss.str());
  return true;
}

// The first protocol group of the receipt answer that carries a number (the number of the
// group of `chave`, or one already known); XR01 for each group before it without one.
std::string protocoloDoRecibo(TGerador& g, const NomesProc& nomes, const std::string& resposta,
                              const std::string& chave, std::string& nProt) {
  TLeitor leitor;
  leitor.Arquivo = resposta;
  for (int n = 1;; ++n) {
    const TGrupoXml prot = leitor.rExtrai(1, nomes.grupoProtocolo, n);
    if (prot.empty()) return {};
    // nProt may arrive already filled; then the first group is returned whatever its key.
    // Otherwise the search goes on until the group of this key gives a number.
    if (LerTexto(leitor.rCampo(tcStr, nomes.campoChave)) == chave) nProt = LerTexto(leitor.rCampo(tcStr, "nProt"));
    if (!Trim(nProt).empty()) {
      // The alerts for groups passed over have to go once a number is found, since GerarProc
      // writes nothing while the list has entries.
      g.ListaDeAlertas.clear();
      return prot.Texto();
    }
    g.wAlerta("XR01", nomes.alertaProtocolo, "Numero do protocolo", "Nenhum valor informado");
  }
}

}  // namespace

std::string TextoEntre(const std::string& s, std::string_view inicio, std::string_view fim) {
  const std::size_t a = s.find(inicio);
  if (a == std::string::npos) return "";
  const std::size_t b = s.find(fim, a + inicio.size());
  if (b == std::string::npos) return "";
  // With "<a>12</a>", "<a>" and "</a>", a is 0 and the search for the end starts at 3 and finds 5,
  // so the 2 characters from 3 are returned: "12".
  return s.substr(a + inicio.size(), b - a - inicio.size());
}

std::string ExtrairTag(const std::string& fonte, const std::string& tag) {
  // A tag that is absent still gives its empty pair, "<tag></tag>", not an empty string.
  return "<" + tag + ">" + TextoEntre(fonte, "<" + tag + ">", "</" + tag + ">") + "</" + tag + ">";
}

bool GerarProc(TGerador& g, const NomesProc& nomes, CamposProc c,
               const std::function<std::string(const std::string& resposta)>& protocoloDaSituacao,
               const std::function<std::string()>& protocoloDosCampos) {
  g.ListaDeAlertas.clear();
  const std::string documento = nomes.documento;

  // The files are consulted only when both texts are empty; a single given text is not completed
  // from them.
  if (c.xmlDocumento.empty() && c.xmlProtocolo.empty()) {
    std::string textoDoc, textoProt;
    bool dosCampos = false;
    if (!lerArquivo(c.caminhoDocumento, textoDoc))
      g.wAlerta("XR04", nomes.alertaArquivo, nomes.alertaArquivo, "Arquivo não encontrado");
    // The prefix is part of the opening mark, so chave gets what follows "NFe" in the Id and not
    // the prefix itself.
    c.chave = TextoEntre(textoDoc, "Id=\"" + documento, "\"");
    if (Trim(c.chave).empty()) g.wAlerta("XR01", nomes.alertaChave, nomes.descricaoChave, "Nenhum valor informado");

    if (c.caminhoRecibo.empty() && c.caminhoSituacao.empty()) {
      if (!c.chave.empty() || !c.nProt.empty())
        dosCampos = true;
      else
        g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
    }

    if (!c.caminhoRecibo.empty() && c.caminhoSituacao.empty()) {
      std::string resposta;
      // Without this a number left from the fields would make protocoloDoRecibo accept the first
      // group without comparing keys.
      if (nomes.reciboLimpaProtocolo) c.nProt.clear();
      if (!lerArquivo(c.caminhoRecibo, resposta))
        g.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
      else
        textoProt = protocoloDoRecibo(g, nomes, resposta, c.chave, c.nProt);
    }

    if (c.caminhoRecibo.empty() && !c.caminhoSituacao.empty()) {
      std::string resposta;
      if (!lerArquivo(c.caminhoSituacao, resposta))
        g.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
      else
        textoProt = protocoloDaSituacao(resposta);
    }

    if (dosCampos) textoProt = protocoloDosCampos();
    // CamposProc is passed by value but holds references, so these lines fill the caller's own
    // strings; a second call with the same fields then uses these texts and reads no file.
    c.xmlDocumento = textoDoc;
    c.xmlProtocolo = textoProt;
  }

  if (g.ListaDeAlertas.empty() && !c.xmlDocumento.empty() && !c.xmlProtocolo.empty()) {
    g.ArquivoFormatoXML.clear();
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    g.wGrupo(std::string(nomes.proc) + " versao=\"" + c.versao + "\" xmlns=\"" + nomes.namespaceXml + "\"", "");
    // Cutting from the element's xmlns to its closing tag leaves out the XML declaration and
    // anything around the element, since a second declaration inside the group would not be
    // well-formed XML.
    g.wTexto("<" + documento + " xmlns" + TextoEntre(c.xmlDocumento, "<" + documento + " xmlns", "</" + documento + ">") +
             "</" + documento + ">");
    g.wTexto(c.xmlProtocolo);
    g.wGrupo("/" + std::string(nomes.proc));
  }
  return g.ListaDeAlertas.empty();
}

}  // namespace fiscal
