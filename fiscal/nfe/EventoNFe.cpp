/*
 * Builds, splits, names and reads back the XML of NF-e events. On the way out, a batch of items
 * may first have its multi-party events split, then each item is written as an evento element,
 * signed elsewhere into XMLAssinado, and joined into envEvento. On the way back, the authority's
 * answer is read into per-event results, or a stored event is read into a new item, and the signed
 * event plus its result form procEventoNFe. Items carry the shared state: the writer stores the Id
 * and alerts in them, and the processed event is assembled from what they hold. The closing
 * functions map an event type to its schemas and to the authority that registers it.
 */
#include "fiscal/nfe/EventoNFe.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <libxml/tree.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

// Written to xCondUso of a correction letter in two ways: the setter in the header stores it for
// an empty text, and GerarEvento falls back to it when the setter was never called.
const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

int TInfEvento::cOrgao() const {
  if (cOrgao_ != 0) return cOrgao_;
  // The state is taken from the first two characters of the key as stored, so a key starting with
  // 35 gives 35. A key that is too short, or that starts with anything but digits, gives 0, which
  // GerarEvento writes as "00".
  const std::string uf = chNFe.substr(0, 2);
  return uf.size() == 2 && SoDigitos(uf) ? std::stoi(uf) : 0;
}

// The text goes into descEvento, and a type without a case gives an empty one. A new event type
// also needs its case in GerarEvento, ObterNomeArquivo, the two schema functions and
// EventoDoEstado; each of those switches has a default, so a forgotten case still compiles.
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
    case tePedProrrog1:
    case tePedProrrog2: return "Pedido de Prorrogacao";
    case teCanPedProrrog1:
    case teCanPedProrrog2: return "Cancelamento de Pedido de Prorrogacao";
    case teComprEntregaNFe: return "Comprovante de Entrega da NF-e";
    case teCancComprEntregaNFe: return "Cancelamento Comprovante de Entrega da NF-e";
    case teAtorInteressadoNFe: return "Ator interessado na NF-e";
    default: return "";
  }
}

// The length adds up as 2 for "ID", 6 for the type, 44 for the key and 2 for the sequence.
// Sequence 1 becomes "01", while 100 would take three digits and make 55 characters, which is why
// SepararPartesInteressadas stops at 99.
std::string TInfEvento::CalcularId() const {
  std::string seq = std::to_string(nSeqEvento);
  if (seq.size() < 2) seq = "0" + seq;
  return "ID" + TipoEvento() + SomenteNumeros(chNFe) + seq;
}

namespace {

const char* const kCondicaoUsoAtorInteressado =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

// A CPF (11 digits) or CNPJ (14) element, its check digits checked.
std::string CPFouCNPJ(const std::string& doc, const char* idCNPJ, const char* idCPF, TGerador& g) {
  // Wrong check digits add an alert but the element is still written, so the caller decides
  // whether to go on. The digit count alone picks the element, and a length other than 11 or 14
  // gives no element and no alert.
  if (doc.size() == 11) {
    if (!CPFValido(doc)) g.wAlerta(idCPF, "CPF", "CPF", "Conteúdo inválido");
    return Elemento("CPF", doc);
  }
  if (doc.size() == 14) {
    if (!CNPJValido(doc)) g.wAlerta(idCNPJ, "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
    return Elemento("CNPJ", doc);
  }
  return "";
}

// An interested party: CNPJ for more than 11 digits, else CPF, zero-padded.
std::string Documento(const std::string& valor, TGerador& g) {
  const std::string d = SomenteNumeros(valor);
  // Padding restores leading zeros lost when a document was kept as a number: 10 digits become an
  // 11-digit CPF, and 12 or 13 digits become a 14-digit CNPJ.
  return CPFouCNPJ(d.size() > 11 ? PreencherEsquerda(d, 14, '0') : PreencherEsquerda(d, 11, '0'), "P24", "P25", g);
}

// The opening elements shared by the EPEC, delivery proof, proof cancellation and interested-party
// details. Their order is part of the layout, so the callers put their own elements after them.
std::string Autor(const TDetEvento& d) {
  return Elemento("cOrgaoAutor", std::to_string(d.cOrgaoAutor)) + Elemento("tpAutor", TipoAutorToStr(d.tpAutor)) +
         Elemento("verAplic", d.verAplic);
}

// The recipient block of an EPEC: the whole recipient with the note's values for an NF-e;
// for an NFC-e the recipient only when identified, the values outside it.
std::string DestinatarioEPEC(const TDetEvento& d, bool nfce, TGerador& g) {
  std::string id;
  if (!d.dest.idEstrangeiro.empty() || d.dest.UF == "EX")
    id = Elemento("idEstrangeiro", d.dest.idEstrangeiro);
  else
    id = CPFouCNPJ(SomenteNumeros(d.dest.CNPJCPF), "P28", "P29", g);
  // Built once because the place differs by model: inside dest for an NF-e, after it for an NFC-e.
  // The vST value is written for the NF-e alone.
  const std::string valores = Elemento("vNF", d.vNF.plain(2)) + Elemento("vICMS", d.vICMS.plain(2));
  if (nfce) {
    // An NFC-e recipient needs a state plus a document or foreign identifier. The document was
    // already checked above, so an invalid one can leave an alert even when dest is then omitted.
    const bool identificado = !d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty());
    return (identificado ? "<dest>" + Elemento("UF", d.dest.UF) + id + "</dest>" : std::string()) + valores;
  }
  return "<dest>" + Elemento("UF", d.dest.UF) + id + ElementoOpcional("IE", d.dest.IE) + valores +
         Elemento("vST", d.vST.plain(2)) + "</dest>";
}

// Six decimals with a point, whatever the workstation's locale.
// The author's CNPJ or CPF: the event's, or the issuer's of the key. A note of the series
// 910-969 is issued by a person whose CPF fills the key's CNPJ field; the recipient's
// manifestations keep the document as it is.
std::string DocumentoDoAutor(const TInfEvento& e, TGerador& g) {
  const std::string chave = SomenteNumeros(e.chNFe);
  std::string doc = SomenteNumeros(e.CNPJ);
  // The issuer is read from fixed positions of the key, so the key must have its full 44 digits;
  // otherwise the document stays empty and no author element is written.
  if (doc.empty() && chave.size() == 44) doc = DocumentoEmitenteDaChave(chave);
  const bool manifestacao = e.tpEvento == teManifDestConfirmacao || e.tpEvento == teManifDestCiencia ||
                            e.tpEvento == teManifDestDesconhecimento || e.tpEvento == teManifDestOperNaoRealizada;
  if (doc.size() == 14 && chave.size() == 44 && !manifestacao) {
    const int serie = SerieDaChave(chave);
    // An 11-digit CPF sits in the 14-digit field behind three zeros, so dropping three characters
    // recovers it: "00012345678909" becomes "12345678909".
    if (serie >= 910 && serie <= 969) doc = doc.substr(3);
  }
  return CPFouCNPJ(doc, "HP10", "HP11", g);
}

std::string Coordenada(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

}  // namespace

// Writes the elements in the fixed order of the layout while g collects alerts from the helpers.
// Although the method is const, it changes the item passed in: the Id and the alerts are stored
// there.
std::string TEventoNFe::GerarEvento(TItemEvento& item) const {
  TInfEvento& e = item.InfEvento;
  const TDetEvento& d = e.detEvento;
  TGerador g;
  g.Opcoes.FormatoAlerta = FormatoAlerta;
  // Recomputed on each call, so the Id follows the current type, key and sequence, and a value set
  // earlier is overwritten. It must be ready before the infEvento tag that carries it.
  e.id = e.CalcularId();
  if (e.id.size() < 54) g.wAlerta("HP07", "ID", "", "ID de Evento inválido");
  if (!ValidarChaveAcesso(SomenteNumeros(e.chNFe))) g.wAlerta("HP12", "chNFe", "Chave do DFe", "Chave de NFe inválida");
  std::string x = "<evento xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">";
  x += "<infEvento Id=\"" + e.id + "\">";
  char orgao[8];
  std::snprintf(orgao, sizeof orgao, "%02d", e.cOrgao());
  x += Elemento("cOrgao", orgao);
  x += Elemento("tpAmb", TipoAmbienteToStr(e.tpAmb));
  x += DocumentoDoAutor(e, g);
  x += Elemento("chNFe", SomenteNumeros(e.chNFe));
  // The event's offset is applied here and to the other date-times of the detail, so they all
  // share one time zone.
  x += Elemento("dhEvento", DataHoraXml(e.dhEvento, e.dhEventoFuso));
  x += Elemento("tpEvento", e.TipoEvento());
  x += Elemento("nSeqEvento", std::to_string(e.nSeqEvento));
  x += Elemento("verEvento", Versao);
  x += "<detEvento versao=\"" + Versao + "\">";
  x += Elemento("descEvento", e.DescEvento());
  // The detail after descEvento depends on the type. Confirmation, awareness and unawareness of
  // the operation have no case because their detail ends with the description.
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
    case teCancSubst:
      if (!ValidarChaveAcesso(SomenteNumeros(d.chNFeRef)))
        g.wAlerta("HP31", "chNFeRef", "Chave do DFe", "Chave de NFe Refenciada inválida");
      // The author type is the literal "1" here, so d.tpAutor has no effect on a substitution
      // cancellation; this is why the shared Autor helper is not used.
      x += Elemento("cOrgaoAutor", std::to_string(d.cOrgaoAutor)) + Elemento("tpAutor", "1") +
           Elemento("verAplic", d.verAplic) + Elemento("nProt", d.nProt) + Elemento("xJust", d.xJust) +
           Elemento("chNFeRef", SomenteNumeros(d.chNFeRef));
      break;
    case teEPECNFe:
      // Model 65 in the key marks an NFC-e, which changes where the recipient block puts the
      // note's values.
      x += Autor(d) + Elemento("dhEmi", DataHoraXml(d.dhEmi, e.dhEventoFuso)) +
           Elemento("tpNF", TipoNFeToStr(d.tpNF)) + Elemento("IE", d.IE) +
           DestinatarioEPEC(d, ModeloDaChave(SomenteNumeros(e.chNFe)) == "65", g);
      break;
    case tePedProrrog1:
    case tePedProrrog2:
      x += Elemento("nProt", d.nProt);
      for (const TItemPedido& i : d.itemPedido)
        x += "<itemPedido numItem=\"" + std::to_string(i.numItem) + "\">" + Elemento("qtdeItem", i.qtdeItem.plain(2)) +
             "</itemPedido>";
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      x += Elemento("idPedidoCancelado", d.idPedidoCancelado) + Elemento("nProt", d.nProt);
      break;
    case teComprEntregaNFe:
      // A coordinate equal to 0 counts as not informed and its element is left out. Latitude and
      // longitude are tested separately, so one can appear without the other.
      x += Autor(d) + Elemento("dhEntrega", DataHoraXml(d.dhEntrega, e.dhEventoFuso)) + Elemento("nDoc", d.nDoc) +
           Elemento("xNome", d.xNome) + (d.latGPS != 0 ? Elemento("latGPS", Coordenada(d.latGPS)) : std::string()) +
           (d.longGPS != 0 ? Elemento("longGPS", Coordenada(d.longGPS)) : std::string()) +
           Elemento("hashComprovante", d.hashComprovante) +
           Elemento("dhHashComprovante", DataHoraXml(d.dhHashComprovante, e.dhEventoFuso));
      break;
    case teCancComprEntregaNFe:
      x += Autor(d) + Elemento("nProtEvento", d.nProtEvento);
      break;
    case teAtorInteressadoNFe:
      x += Autor(d);
      // One autXML is written for each party held, so the one-party rule depends on
      // SepararPartesInteressadas having run on the batch before this.
      for (const std::string& doc : d.autXML) x += "<autXML>" + Documento(doc, g) + "</autXML>";
      x += Elemento("tpAutorizacao", AutorizacaoToStr(d.tpAutorizacao));
      // The terms of use accompany a permission; with any other authorization value the element is
      // left out.
      if (d.tpAutorizacao == taPermite) x += Elemento("xCondUso", kCondicaoUsoAtorInteressado);
      break;
    default:
      break;
  }
  x += "</detEvento></infEvento></evento>";
  // Moved last, after the helpers have added their alerts. An event written again without problems
  // gets an empty list, which clears the earlier alerts.
  item.Alertas = std::move(g.ListaDeAlertas);
  return x;
}

namespace {
// The sequence an event is sent with (0 goes as 1).
int SequenciaEnviada(const TInfEvento& e) { return e.nSeqEvento == 0 ? 1 : e.nSeqEvento; }

// Leaves envEvento open: GerarLote and GerarXML append the events and close it themselves.
std::string AberturaDoLote(const std::string& versao, int64_t idLote) {
  return "<envEvento xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + versao + "\">" +
         Elemento("idLote", std::to_string(idLote));
}

// An XML declaration may stand only at the start of a document, so it is cut before an event is
// placed inside the batch. Text that does not begin with one is returned unchanged.
std::string SemDeclaracaoXml(std::string s) {
  const auto d = s.find("?>");
  if (s.rfind("<?xml", 0) == 0 && d != std::string::npos) s.erase(0, d + 2);
  return s;
}
}  // namespace

// Run this before signing. Each new event is a copy of the whole item, including any XMLAssinado,
// and the batch writers would embed that same signed text for every party.
void TEventoNFe::SepararPartesInteressadas() {
  for (std::size_t i = 0; i < Evento.size(); ++i) {
    const TInfEvento& original = Evento[i].InfEvento;
    // Events with no party or a single one stay untouched, so running the split a second time
    // changes nothing.
    if (original.tpEvento != teAtorInteressadoNFe || original.detEvento.autXML.size() < 2) continue;
    // The sequences the other events of the same key and type hold: the authority
    // registers one event per key, type and sequence, and each result is matched back to
    // its event by the three.
    const std::string chave = SomenteNumeros(original.chNFe);
    std::set<int> ocupadas;
    // The whole batch is scanned again for each event to split, so sequences given out by earlier
    // splits count as taken, as do those of events further on.
    for (std::size_t j = 0; j < Evento.size(); ++j) {
      const TInfEvento& outro = Evento[j].InfEvento;
      if (j != i && outro.tpEvento == original.tpEvento && SomenteNumeros(outro.chNFe) == chave)
        ocupadas.insert(SequenciaEnviada(outro));
    }
    int seq = SequenciaEnviada(original);
    // The caller's own sequence is not renumbered: two events at it are the caller's.
    if (ocupadas.count(seq))
      throw ERUDaDFeException("Evento de ator interessado da chave [" + chave + "]: a sequência " +
                              std::to_string(seq) + " já está em outro evento do lote");
    const std::vector<std::string> partes = original.detEvento.autXML;
    const TItemEvento modelo = Evento[i];
    std::vector<TItemEvento> um;
    for (std::size_t p = 0; p < partes.size(); ++p) {
      // The parties after the first take the next sequences still free for the key.
      if (p > 0) {
        // With own sequence 1, three parties and another event holding 2, the parties get 1, 3 and
        // 4.
        ++seq;
        while (ocupadas.count(seq)) ++seq;
      }
      // Tested before Evento is changed, so the event that fails stays whole in the batch. Events
      // split earlier in the loop remain split.
      if (seq > 99)
        throw ERUDaDFeException("Evento de ator interessado da chave [" + chave +
                                "]: não há sequência livre até 99 para " + std::to_string(partes.size()) +
                                " partes interessadas");
      TItemEvento e = modelo;
      e.InfEvento.detEvento.autXML = {partes[p]};
      e.InfEvento.nSeqEvento = seq;
      // The copied Id belongs to the old sequence; GerarEvento computes the new one.
      e.InfEvento.id.clear();
      um.push_back(std::move(e));
    }
    // The reference named original points into Evento and is no longer valid from here on.
    Evento.erase(Evento.begin() + static_cast<std::ptrdiff_t>(i));
    Evento.insert(Evento.begin() + static_cast<std::ptrdiff_t>(i), um.begin(), um.end());
    // Skips the events just inserted. Three parties at index 0 fill 0 to 2, so i becomes 2 and the
    // loop goes on at 3.
    i += um.size() - 1;
  }
}

// The signed text is embedded as it stands. An event with an empty XMLAssinado adds nothing, so
// the batch would silently hold fewer events than the list.
std::string TEventoNFe::GerarLote() const {
  std::string x = AberturaDoLote(Versao, idLote);
  for (const TItemEvento& e : Evento) x += SemDeclaracaoXml(e.XMLAssinado);
  return x + "</envEvento>";
}

// Not const, because writing an unsigned event updates its Id and alerts. A signed event is copied
// without being written again, so its Id and alerts stay as they were.
std::string TEventoNFe::GerarXML() {
  std::string x = AberturaDoLote(Versao, idLote);
  for (TItemEvento& e : Evento) x += e.XMLAssinado.empty() ? GerarEvento(e) : SemDeclaracaoXml(e.XMLAssinado);
  return x + "</envEvento>";
}

std::string TEventoNFe::ObterNomeArquivo() const {
  if (Evento.empty()) return "";
  const std::string lote = std::to_string(idLote);
  // The first event stands for the whole batch, which is expected to hold a single kind. Batch 15
  // of correction letters gives "15-cce.xml".
  switch (Evento.front().InfEvento.tpEvento) {
    case teCCe: return lote + "-cce.xml";
    case teCancelamento:
    case teCancSubst: return lote + "-can-eve.xml";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    case teEPECNFe: return SomenteNumeros(Evento.front().InfEvento.chNFe) + "-ped-epec.xml";
    case tePedProrrog1:
    case tePedProrrog2: return SomenteNumeros(Evento.front().InfEvento.chNFe) + "-ped-prorr.xml";
    case teCanPedProrrog1:
    case teCanPedProrrog2: return SomenteNumeros(Evento.front().InfEvento.chNFe) + "-can-prorr.xml";
    default: throw std::runtime_error("Obter nome do arquivo de Evento não Implementado!");
  }
}

namespace {
// An empty text and one that does not parse both give zero, so a missing amount cannot be told
// from a zero one.
rtl::Decimal DecimalDe(const std::string& texto) {
  return texto.empty() ? rtl::Decimal() : rtl::Decimal::parsePlain(texto).value_or(rtl::Decimal());
}
// The counterpart of Coordenada: std::from_chars expects a decimal point in any locale, and r
// keeps its 0 when the text is empty or not a number.
double RealDe(const std::string& texto) {
  double r = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), r);
  return r;
}
}  // namespace

bool TEventoNFe::LerXMLFromString(const std::string& xml) { return LerEventoProcessado(xml, New()); }

// Reads the event and the result in two independent passes, so a text with just one of them, or
// neither, still returns true. False comes from an exception alone. The raw text is stored first
// because ProcEventoDoItem may return it as the processed event.
bool LerEventoProcessado(const std::string& xml, TItemEvento& item) {
  item.XML = xml;
  try {
    TLeitor l;
    l.Arquivo = xml;
    bool ok = true;
    if (!l.rExtrai(1, "evento").empty() && !l.rExtrai(2, "infEvento").empty()) {
      TInfEvento& e = item.InfEvento;
      e.id = l.rAtributo("Id");
      e.setcOrgao(CampoInteiro(l, "cOrgao"));
      e.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
      // The detail can hold CNPJ and CPF elements of its own, in dest and autXML, so the lookup of
      // the author's document names detEvento.
      e.CNPJ = LerTexto(l.rCampo(tcStr, "CNPJ", "detEvento"));
      if (e.CNPJ.empty()) e.CNPJ = LerTexto(l.rCampo(tcStr, "CPF", "detEvento"));
      e.chNFe = CampoTexto(l, "chNFe");
      e.dhEvento = CampoDataHora(l, "dhEvento");
      ok = true;
      // The ok flag serves the converters and is not tested afterwards: an unknown code does not
      // by itself make the read fail.
      e.tpEvento = StrToTpEventoNFe(ok, CampoTexto(l, "tpEvento"));
      e.nSeqEvento = CampoInteiro(l, "nSeqEvento");
      e.versaoEvento = CampoTexto(l, "verEvento");
      if (!l.rExtrai(3, "detEvento").empty()) {
        TDetEvento& d = e.detEvento;
        d.versao = l.rAtributo("versao");
        d.descEvento = CampoTexto(l, "descEvento");
        d.xCorrecao = CampoTexto(l, "xCorrecao");
        // The setter replaces an empty text, so after a detail is read xCondUso() holds the
        // correction letter text even for types that carry no such element.
        d.setxCondUso(CampoTexto(l, "xCondUso"));
        d.nProt = CampoTexto(l, "nProt");
        d.xJust = CampoTexto(l, "xJust");
        d.chNFeRef = CampoTexto(l, "chNFeRef");
        d.cOrgaoAutor = CampoInteiro(l, "cOrgaoAutor");
        d.tpAutor = StrToTipoAutor(ok, CampoTexto(l, "tpAutor"));
        d.verAplic = CampoTexto(l, "verAplic");
        d.dhEmi = CampoDataHora(l, "dhEmi");
        d.tpNF = StrToTipoNFe(ok, CampoTexto(l, "tpNF"));
        d.IE = LerTexto(l.rCampo(tcStr, "IE", "dest"));
        d.vNF = DecimalDe(CampoTexto(l, "vNF"));
        d.vICMS = DecimalDe(CampoTexto(l, "vICMS"));
        d.vST = DecimalDe(CampoTexto(l, "vST"));
        d.dhEntrega = CampoDataHora(l, "dhEntrega");
        d.nDoc = CampoTexto(l, "nDoc");
        d.xNome = CampoTexto(l, "xNome");
        d.latGPS = RealDe(CampoTexto(l, "latGPS"));
        d.longGPS = RealDe(CampoTexto(l, "longGPS"));
        d.hashComprovante = CampoTexto(l, "hashComprovante");
        d.dhHashComprovante = CampoDataHora(l, "dhHashComprovante");
        d.nProtEvento = CampoTexto(l, "nProtEvento");
        d.tpAutorizacao = StrToAutorizacao(ok, CampoTexto(l, "tpAutorizacao"));
        // One autXML is read, matching one party per event. It is appended, so an item that is
        // read into twice keeps the earlier party too.
        if (!l.rExtrai(4, "autXML").empty()) {
          std::string doc = CampoTexto(l, "CNPJ");
          if (doc.empty()) doc = CampoTexto(l, "CPF");
          if (!doc.empty()) d.autXML.push_back(doc);
        }
        if (!l.rExtrai(4, "dest").empty()) {
          d.dest.UF = CampoTexto(l, "UF");
          d.dest.CNPJCPF = CampoTexto(l, "CNPJ");
          if (d.dest.CNPJCPF.empty()) d.dest.CNPJCPF = CampoTexto(l, "CPF");
          d.dest.idEstrangeiro = CampoTexto(l, "idEstrangeiro");
          d.dest.IE = CampoTexto(l, "IE");
        }
      }
    }
    // Both evento and retEvento contain an infEvento, so the outer element is selected again
    // before the result's fields are read. The group is kept in ret because the next extraction
    // moves the reader inward, and its text is later embedded in procEventoNFe.
    const TGrupoXml ret = l.rExtrai(1, "retEvento");
    if (!ret.empty() && !l.rExtrai(2, "infEvento").empty()) {
      TRetInfEvento& r = item.RetInfEvento;
      r.XML = ret.Texto();
      r.Id = l.rAtributo("Id");
      r.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
      r.verAplic = CampoTexto(l, "verAplic");
      r.cOrgao = CampoInteiro(l, "cOrgao");
      r.cStat = CampoInteiro(l, "cStat");
      r.xMotivo = CampoTexto(l, "xMotivo");
      r.chNFe = CampoTexto(l, "chNFe");
      r.tpEventoTexto = CampoTexto(l, "tpEvento");
      r.tpEvento = StrToTpEventoNFe(ok, r.tpEventoTexto);
      r.xEvento = CampoTexto(l, "xEvento");
      r.nSeqEvento = CampoInteiro(l, "nSeqEvento");
      r.cOrgaoAutor = CampoInteiro(l, "cOrgaoAutor");
      r.CNPJDest = CampoTexto(l, "CNPJDest");
      if (r.CNPJDest.empty()) r.CNPJDest = CampoTexto(l, "CPFDest");
      r.emailDest = CampoTexto(l, "emailDest");
      r.dhRegEvento = CampoDataHora(l, "dhRegEvento");
      r.nProt = CampoTexto(l, "nProt");
      // Set after the result's fields are filled, so an exception midway leaves it unset;
      // ProcEventoDoItem relies on it.
      item.Respondido = true;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TEventoNFe::LerXML(const std::string& caminho) {
  // Binary mode keeps the bytes as stored, with no line-end conversion that could alter signed
  // text.
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw std::runtime_error("Arquivo não encontrado: " + caminho);
  std::ostringstream s;
  s << f.rdbuf();
  return LerXMLFromString(SemMarcaDeOrdem(s.str()));
}

// Returns false without touching the object when retEnvEvento is absent. A failure later on can
// leave the fields partly updated.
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
    // Cleared so that an object used for a second answer does not mix the results of both.
    retEvento.clear();
    // Occurrences count from 1, and the loop ends at the first one not found.
    for (int i = 1; !l.rExtrai(2, "retEvento", i).empty(); ++i) {
      TRetInfEvento r;
      // Taken before the next extraction, which moves the current group on to infEvento and would
      // lose the full retEvento element.
      r.XML = l.Grupo.Texto();
      // A result without infEvento is skipped, yet the counter still advances, so positions in the
      // list may not match those in the answer.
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

// Joins the two texts without parsing or checking them. Apart from the removed declaration, the
// signed event must go in unchanged, since reformatting its content would invalidate the
// signature.
std::string GerarProcEventoNFe(const std::string& eventoAssinado, const std::string& retEvento,
                               const std::string& versao) {
  std::string ev = eventoAssinado;
  const auto d = ev.find("?>");
  if (ev.rfind("<?xml", 0) == 0 && d != std::string::npos) ev.erase(0, d + 2);
  return "<procEventoNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + versao + "\">" + ev + retEvento +
         "</procEventoNFe>";
}

std::string ProcEventoDoItem(const TItemEvento& item, const std::string& versao) {
  // A text loaded with both parts is returned as it is, and versao is then ignored. An event
  // loaded without its result goes on to the checks below.
  if (item.XML.find("<procEventoNFe") != std::string::npos && item.XML.find("<retEvento") != std::string::npos)
    return item.XML;
  const int c = item.RetInfEvento.cStat;
  // A processed event needs an answer, the signed text, the result element and a registering
  // status. A rejected event therefore gives an empty string instead of a document that looks
  // registered.
  if (!item.Respondido || item.XMLAssinado.empty() || item.RetInfEvento.XML.empty() ||
      (c != 135 && c != 136 && c != 155))
    return "";
  return GerarProcEventoNFe(item.XMLAssinado, item.RetInfEvento.XML, versao);
}

// The nfce flag matters for EPEC alone. Types without a case, among them substitution cancellation
// and delivery proof, use the generic event schema.
std::string SchemaDoEvento(TfscTpEvento tipo, bool nfce) {
  switch (tipo) {
    case teCCe: return "envCCe_v1.00.xsd";
    case teCancelamento: return "envEventoCancNFe_v1.00.xsd";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return "envConfRecebto_v1.00.xsd";
    case teEPECNFe: return nfce ? "envEvento_v1.00.xsd" : "envEPEC_v1.00.xsd";  // the EPEC batch is the NF-e's
    default: return "envEvento_v1.00.xsd";
  }
}

// Unlike the batch schemas, which several types share, each type listed here has a detail schema
// of its own.
TSchemaNFe SchemaDoDetalhe(TfscTpEvento tipo) {
  switch (tipo) {
    case teCCe: return schEnvCCe;
    case teCancelamento: return schcancNFe;
    case teManifDestConfirmacao: return schManifDestConfirmacao;
    case teManifDestCiencia: return schManifDestCiencia;
    case teManifDestDesconhecimento: return schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada: return schManifDestOperNaoRealizada;
    case teEPECNFe: return schEnvEPEC;
    case tePedProrrog1: return schPedProrrog1;
    case tePedProrrog2: return schPedProrrog2;
    case teCanPedProrrog1: return schCanPedProrrog1;
    case teCanPedProrrog2: return schCanPedProrrog2;
    case teCancSubst: return schCancSubst;
    case teComprEntregaNFe: return schCompEntrega;
    case teCancComprEntregaNFe: return schCancCompEntrega;
    case teAtorInteressadoNFe: return schAtorInteressadoNFe;
    default: return schErro;
  }
}

// EPEC, the recipient's manifestations, delivery proof with its cancellation and interested party
// fall to the default and give false, as does an unmapped type.
bool EventoDoEstado(TfscTpEvento tipo) {
  switch (tipo) {
    case teCCe:
    case teCancelamento:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teCancSubst: return true;
    default: return false;
  }
}

}  // namespace fiscal
