/*
 * Writes and reads the XML by which a range of note numbers is voided. GerarXML builds the request
 * from the fields, computes its identifier on the way and collects alerts instead of stopping at
 * bad content. LerXMLFromString takes the request's fields and signature from a stored text and
 * hands the same text to TRetInutNFe::LerXml for the answer; both fill the number range through
 * LerFaixa. GerarProcInutNFe joins a signed request and its answer as text, without parsing
 * either.
 */
#include "fiscal/nfe/InutNFe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

namespace {

constexpr int kMatoGrosso = 51;

// The issuer document as the identifier and the request take it: Mato Grosso accepts a
// CPF, which fills the 14 positions of the identifier after "000".
std::string DocumentoDoId(int cUF, const std::string& cnpj) {
  const std::string doc = SomenteNumeros(cnpj);
  return cUF == kMatoGrosso && doc.size() == 11 ? "000" + doc : doc;
}

// The request's or the answer's issuer: CNPJ, or in Mato Grosso CPF when there is no CNPJ.
std::string DocumentoLido(TLeitor& l, int cUF) {
  std::string doc = CampoTexto(l, "CNPJ");
  if (doc.empty() && cUF == kMatoGrosso) doc = CampoTexto(l, "CPF");
  return doc;
}

// The range a request or an answer names (TInutNFe, TRetInutNFe), read from the
// reader's group.
template <class T>
void LerFaixa(TLeitor& l, T& alvo) {
  // cUF comes first because DocumentoLido needs it to decide whether a CPF may stand in for a
  // missing CNPJ.
  alvo.cUF = CampoInteiro(l, "cUF");
  alvo.ano = CampoInteiro(l, "ano");
  alvo.CNPJ = DocumentoLido(l, alvo.cUF);
  alvo.modelo = CampoInteiro(l, "mod");
  alvo.serie = CampoInteiro(l, "serie");
  alvo.nNFIni = CampoInteiro(l, "nNFIni");
  alvo.nNFFin = CampoInteiro(l, "nNFFin");
}

}  // namespace

std::string TInutNFe::CalcularId() const {
  // A year of 2024 or 24 gives the same two digits: padded to four they are "2024" and "0024", and
  // substr(2) leaves "24". GerarXML depends on this, since it lowers ano after the identifier is
  // made.
  return "ID" + IntToStrZeros(cUF, 2) + IntToStrZeros(ano, 4).substr(2) + DocumentoDoId(cUF, CNPJ) +
         IntToStrZeros(modelo, 2) + IntToStrZeros(serie, 3) + IntToStrZeros(nNFIni, 9) + IntToStrZeros(nNFFin, 9);
}

std::string TInutNFe::ObterNomeArquivo() const { return SomenteNumeros(ID()) + "-ped-inu.xml"; }

std::string TInutNFe::GerarXML() {
  TGerador g;
  g.Opcoes = Opcoes;
  g.Opcoes.QuebraLinha = ";";
  Id = CalcularId();
  g.wGrupo("inutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + EscaparTextoXML(Versao) + "\"");
  g.wGrupo("infInut Id=\"" + EscaparTextoXML(Id) + "\"");
  if (Id.size() < 43) g.wAlerta("DP04", "ID", "", "ID de inutilização inválido");
  g.wCampo(tcStr, "DP05", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
  g.wCampo(tcStr, "DP06", "xServ", 10, 10, 1, std::string("INUTILIZAR"), "Descrição do serviço");
  g.wCampo(tcInt, "DP07", "cUF", 2, 2, 1, std::int64_t{cUF}, "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(cUF)) g.wAlerta("DP07", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  // Changes the member itself, so the caller finds 24 after passing 2024; the DP08 field takes two
  // digits.
  if (ano > 2000) ano -= 2000;
  g.wCampo(tcInt, "DP08", "ano", 2, 2, 1, std::int64_t{ano}, "Ano");
  if (cUF == kMatoGrosso) {
    g.wCampoCNPJCPF("DP09", "DP09", CNPJ);
  } else {
    const std::string doc = SomenteNumeros(CNPJ);
    g.wCampo(tcStr, "DP09", "CNPJ", 14, 14, 1, doc, "CNPJ(MF)");
    if (!CNPJValido(doc)) g.wAlerta("DP09", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  }
  g.wCampo(tcInt, "DP10", "mod", 2, 2, 1, std::int64_t{modelo}, "Modelo");
  g.wCampo(tcInt, "DP11", "serie", 1, 3, 1, std::int64_t{serie}, "Série do Documento Fiscal");
  g.wCampo(tcInt, "DP12", "nNFIni", 1, 9, 1, std::int64_t{nNFIni}, "Numero inicial");
  g.wCampo(tcInt, "DP13", "nNFFin", 1, 9, 1, std::int64_t{nNFFin}, "Numero final");
  if (nNFFin < nNFIni)
    g.wAlerta("DP13", "nNFFin", "Numero final", "O numero final não pode ser menor que o inicial");
  g.wCampo(tcStr, "CP14", "xJust", 15, 255, 1, xJust, "Justificativa");
  g.wGrupo("/infInut");
  if (!signature.URI.empty()) {
    signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    signature.GerarXML();
    g.ArquivoFormatoXML += signature.Gerador.ArquivoFormatoXML;
  }
  g.wGrupo("/inutNFe");
  Alertas = std::move(g.ListaDeAlertas);
  return g.ArquivoFormatoXML;
}

bool TInutNFe::LerXMLFromString(const std::string& texto) {
  TRetInutNFe lido;
  try {
    TLeitor l;
    l.Arquivo = texto;
    if (!l.rExtrai(1, "infInut").empty()) {
      XML = texto;
      Id = l.rAtributo("Id");
      Versao = l.rAtributo("versao");
      bool ok = true;
      tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
      LerFaixa(l, *this);
      xJust = CampoTexto(l, "xJust");
    }
    if (!l.rExtrai(1, "Signature").empty()) {
      signature.URI = l.rAtributo("URI", "Reference");
      signature.DigestValue = CampoTexto(l, "DigestValue");
      signature.SignatureValue = CampoTexto(l, "SignatureValue");
      signature.X509Certificate = CampoTexto(l, "X509Certificate");
    }
  } catch (const std::exception&) {
    return false;
  }
  const bool ok = lido.LerXml(texto);
  // Filled from the answer's reading only when this object still has no identifier, so one kept
  // from an earlier GerarXML or load is not replaced here.
  if (Id.empty()) {
    Id = lido.Id;
    tpAmb = lido.tpAmb;
  }
  // The answer's versao held before the load survives it: it is saved here and put back after the
  // copy, which would replace it.
  const std::string versao = RetInutNFe.versao;
  RetInutNFe = lido;
  RetInutNFe.versao = versao;
  return ok;
}

bool TInutNFe::LerXML(const std::string& caminho) { return LerXMLFromString(LerArquivoXml(caminho)); }

bool TRetInutNFe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    // Cleared first so that an answer without its request does not keep the identifier of an
    // earlier reading.
    Id.clear();
    if (!l.rExtrai(1, "inutNFe").empty() && !l.rExtrai(2, "infInut").empty()) Id = l.rAtributo("Id");
    TGrupoXml grupo = l.rExtrai(1, "retInutNFe");
    if (!grupo.empty()) {
      XML = grupo.Texto();
      versao = l.rAtributo("versao");
      // Without an infInut inside the answer the reader's group is put back to the whole
      // retInutNFe, from which the fields below are then read.
      if (l.rExtrai(2, "infInut").empty()) l.Grupo = grupo;
    } else {
      grupo = l.rExtrai(1, "infInut");
      if (grupo.empty()) return false;
      versao = l.rAtributo("versao");
    }
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    LerFaixa(l, *this);
    dhRecbto = CampoDataHora(l, "dhRecbto");
    nProt = CampoTexto(l, "nProt");
    // Moves the reader to another group, so it has to stay after the last field taken from the
    // answer.
    xJust = !l.rExtrai(1, "infInut").empty() ? CampoTexto(l, "xJust") : std::string();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string GerarProcInutNFe(const std::string& inutAssinado, const std::string& retInut,
                             const std::string& versao) {
  std::string inut = inutAssinado;
  const auto d = inut.find("?>");
  // An XML declaration is only allowed at the very start of a document, so the request loses its
  // own before it is nested; text that does not begin with one is kept whole.
  if (inut.rfind("<?xml", 0) == 0 && d != std::string::npos) inut.erase(0, d + 2);
  return "<ProcInutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + versao + "\">" + inut + retInut +
         "</ProcInutNFe>";
}

}  // namespace fiscal
