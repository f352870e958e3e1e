#include "fiscal/nfe/EventoNFe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

int TInfEvento::cOrgao() const {
  if (cOrgao_ != 0) return cOrgao_;
  const std::string uf = chNFe.substr(0, 2);
  return uf.size() == 2 && SoDigitos(uf) ? std::stoi(uf) : 0;
}

std::string TInfEvento::DescEvento() const {
  switch (tpEvento) {
    case teCCe: return "Carta de Correcao";
    case teCancelamento: return "Cancelamento";
    case teCancSubst: return "Cancelamento por substituicao";
    case teManifDestConfirmacao: return "Confirmacao da Operacao";
    case teManifDestCiencia: return "Ciencia da Operacao";
    case teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case teEPECNFe: return "EPEC";
    default: return "";
  }
}

std::string TInfEvento::CalcularId() const {
  std::string seq = std::to_string(nSeqEvento);
  if (seq.size() < 2) seq = "0" + seq;
  return "ID" + TipoEvento() + SomenteNumeros(chNFe) + seq;
}

std::string TEventoNFe::GerarEvento(TItemEvento& item) const {
  TInfEvento& e = item.InfEvento;
  e.id = e.CalcularId();
  std::string x = "<evento xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">";
  x += "<infEvento Id=\"" + e.id + "\">";
  char orgao[8];
  std::snprintf(orgao, sizeof orgao, "%02d", e.cOrgao());
  x += Elemento("cOrgao", orgao);
  x += Elemento("tpAmb", TipoAmbienteToStr(e.tpAmb));
  const std::string doc = SomenteNumeros(e.CNPJ);
  x += Elemento(doc.size() == 11 ? "CPF" : "CNPJ", doc);
  x += Elemento("chNFe", SomenteNumeros(e.chNFe));
  x += Elemento("dhEvento", DataHoraXml(e.dhEvento, e.dhEventoFuso));
  x += Elemento("tpEvento", e.TipoEvento());
  x += Elemento("nSeqEvento", std::to_string(e.nSeqEvento));
  x += Elemento("verEvento", Versao);
  x += "<detEvento versao=\"" + Versao + "\">";
  x += Elemento("descEvento", e.DescEvento());
  switch (e.tpEvento) {
    case teCCe:
      x += Elemento("xCorrecao", e.detEvento.xCorrecao);
      x += Elemento("xCondUso", e.detEvento.xCondUso().empty() ? kCondicaoUsoCCe : e.detEvento.xCondUso());
      break;
    case teCancelamento:
      x += Elemento("nProt", e.detEvento.nProt);
      x += Elemento("xJust", e.detEvento.xJust);
      break;
    case teManifDestOperNaoRealizada:
      x += Elemento("xJust", e.detEvento.xJust);
      break;
    default:
      break;
  }
  x += "</detEvento></infEvento></evento>";
  return x;
}

std::string TEventoNFe::GerarLote() const {
  std::string x = "<envEvento xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">";
  x += Elemento("idLote", std::to_string(idLote));
  for (const TItemEvento& e : Evento) {
    std::string s = e.XMLAssinado;
    const auto d = s.find("?>");
    if (s.rfind("<?xml", 0) == 0 && d != std::string::npos) s.erase(0, d + 2);
    x += s;
  }
  return x + "</envEvento>";
}

std::string TEventoNFe::ObterNomeArquivo() const {
  if (Evento.empty()) return "";
  const std::string lote = std::to_string(idLote);
  switch (Evento.front().InfEvento.tpEvento) {
    case teCCe: return lote + "-cce.xml";
    case teCancelamento:
    case teCancSubst: return lote + "-can-eve.xml";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    case teEPECNFe: return SomenteNumeros(Evento.front().InfEvento.chNFe) + "-ped-epec.xml";
    default: return lote + "-eve.xml";
  }
}

bool TRetEnvEvento::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retEnvEvento").empty()) return false;
    versao = l.rAtributo("versao");
    idLote = CampoInteiro64(l, "idLote");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cOrgao = CampoInteiro(l, "cOrgao");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    retEvento.clear();
    for (int i = 1; !l.rExtrai(2, "retEvento", i).empty(); ++i) {
      TRetInfEvento r;
      r.XML = l.Grupo.Texto();
      if (l.rExtrai(3, "infEvento").empty()) continue;
      r.Id = l.rAtributo("Id");
      r.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
      r.verAplic = CampoTexto(l, "verAplic");
      r.cOrgao = CampoInteiro(l, "cOrgao");
      r.cStat = CampoInteiro(l, "cStat");
      r.xMotivo = CampoTexto(l, "xMotivo");
      r.chNFe = CampoTexto(l, "chNFe");
      r.tpEventoTexto = CampoTexto(l, "tpEvento");
      r.tpEvento = StrToTpEventoPorDFe(ok, r.tpEventoTexto, "NFe");
      r.xEvento = CampoTexto(l, "xEvento");
      r.nSeqEvento = CampoInteiro(l, "nSeqEvento");
      r.CNPJDest = CampoTexto(l, "CNPJDest");
      if (r.CNPJDest.empty()) r.CNPJDest = CampoTexto(l, "CPFDest");
      r.emailDest = CampoTexto(l, "emailDest");
      r.dhRegEvento = CampoDataHora(l, "dhRegEvento");
      r.nProt = CampoTexto(l, "nProt");
      retEvento.push_back(std::move(r));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string GerarProcEventoNFe(const std::string& eventoAssinado, const std::string& retEvento,
                               const std::string& versao) {
  std::string ev = eventoAssinado;
  const auto d = ev.find("?>");
  if (ev.rfind("<?xml", 0) == 0 && d != std::string::npos) ev.erase(0, d + 2);
  return "<procEventoNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + versao + "\">" + ev + retEvento +
         "</procEventoNFe>";
}

std::string SchemaDoEvento(TfscTpEvento tipo) {
  switch (tipo) {
    case teCCe: return "envCCe_v1.00.xsd";
    case teCancelamento: return "envEventoCancNFe_v1.00.xsd";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return "envConfRecebto_v1.00.xsd";
    default: return "envEvento_v1.00.xsd";
  }
}

}  // namespace fiscal
