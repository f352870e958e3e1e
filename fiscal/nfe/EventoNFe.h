#pragma once
// The NF-e events: the event model (identification and details of one event), the event
// batch envEvento the event service sends, the authority's answer retEnvEvento with one
// result per event, and the processed event procEventoNFe (signed event + its result).
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoEventos.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace fiscal {

extern const char* const kCondicaoUsoCCe;

struct TDestinatarioEvento {
  std::string UF, CNPJCPF, idEstrangeiro, IE;
};

struct TItemPedido {
  int numItem = 0;
  rtl::Decimal qtdeItem;
};

struct TDetEvento {
  std::string versao, descEvento, xCorrecao, nProt, xJust;
  // Events of an author other than the issuer's system: EPEC, substitution cancellation,
  // delivery proof and its cancellation, interested party.
  int cOrgaoAutor = 0;
  TfscTipoAutor tpAutor = taEmpresaEmitente;
  std::string verAplic;
  std::string chNFeRef;  // substitution cancellation: the substituting note
  // EPEC: the note as issued in contingency.
  rtl::DateTime dhEmi;
  TfscTipoNFe tpNF = tnSaida;
  std::string IE;
  TDestinatarioEvento dest;
  rtl::Decimal vNF, vICMS, vST;
  // Term extension request and its cancellation.
  std::vector<TItemPedido> itemPedido;
  std::string idPedidoCancelado;
  // Delivery proof and its cancellation.
  rtl::DateTime dhEntrega, dhHashComprovante;
  std::string nDoc, xNome, hashComprovante, nProtEvento;
  double latGPS = 0, longGPS = 0;
  // Interested party: the documents allowed to download the note.
  std::vector<std::string> autXML;
  TAutorizacao tpAutorizacao = taNaoPermite;

  const std::string& xCondUso() const { return xCondUso_; }
  // An empty text stores the fixed legal text of the correction letter.
  void setxCondUso(const std::string& v) { xCondUso_ = v.empty() ? kCondicaoUsoCCe : v; }

 private:
  std::string xCondUso_;
};

struct TInfEvento {
  std::string id;
  TfscTipoAmbiente tpAmb = taHomologacao;
  std::string CNPJ;  // CNPJ or CPF of the author
  std::string chNFe;
  rtl::DateTime dhEvento;
  std::string dhEventoFuso = "-03:00";  // the offset written with every date-time of the event
  TfscTpEvento tpEvento = teCCe;
  int nSeqEvento = 1;
  std::string versaoEvento = "1.00";
  TDetEvento detEvento;

  // The stored code, or the state digits of the key when it is 0.
  int cOrgao() const;
  void setcOrgao(int v) { cOrgao_ = v; }
  std::string TipoEvento() const { return TpEventoToStr(tpEvento); }
  std::string DescEvento() const;
  // "ID" + type + the key's digits + the sequence in at least two digits (54 characters).
  std::string CalcularId() const;

 private:
  int cOrgao_ = 0;
};

struct TRetInfEvento {
  std::string Id, verAplic, xMotivo, chNFe, xEvento, CNPJDest, emailDest, nProt;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cOrgao = 0, cStat = 0, nSeqEvento = 0;
  TfscTpEvento tpEvento = teNaoMapeado;
  std::string tpEventoTexto;
  rtl::DateTime dhRegEvento;
  int cOrgaoAutor = 0;
  std::vector<std::string> chNFePend;  // keys still pending after an EPEC
  std::string XML;  // the retEvento element as received
};

struct TItemEvento {
  TInfEvento InfEvento;
  std::string XML;          // the event's text as loaded
  std::string XMLAssinado;  // the signed evento element, once signed
  TRetInfEvento RetInfEvento;
  bool Respondido = false;
  // What the writer found wrong in the event when it last wrote it (identifier, key,
  // CNPJ/CPF check digits), one alert a line.
  std::vector<std::string> Alertas;
};

class TEventoNFe {
 public:
  std::string Versao = "1.00";
  int64_t idLote = 0;
  std::vector<TItemEvento> Evento;
  // The form of each alert (the configuration's).
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  TItemEvento& New() { return Evento.emplace_back(); }

  // The evento element of one event, unsigned; its Id is computed and stored, and its
  // alerts replace the event's Alertas. The text is complete whatever the alerts.
  std::string GerarEvento(TItemEvento& e) const;
  // The interested-party events with several parties become one event per party, in
  // order: the published layout takes one party per event. The first keeps the event's
  // sequence, the others take the next sequences that no other event of the same key
  // and type in the batch holds. Raises ERUDaDFeException when the event's own sequence
  // is already another's, or when the sequences would pass 99.
  void SepararPartesInteressadas();
  // The batch of the signed events (each must be signed).
  std::string GerarLote() const;
  // The batch as it stands: each event as signed when it has been, otherwise as written
  // now (unsigned, its Id computed).
  std::string GerarXML();
  // The name the batch is saved under: batch number and a suffix by the first event's
  // type (the key for EPEC and term extensions); a type without one raises.
  std::string ObterNomeArquivo() const;
  // Adds the event of a stored text (evento, or procEventoNFe with its result); false
  // when the text cannot be read (the empty event stays added).
  bool LerXMLFromString(const std::string& xml);
  // The same from a file; a file that cannot be read raises.
  bool LerXML(const std::string& caminho);
};

class TRetEnvEvento {
 public:
  std::string versao, verAplic, xMotivo;
  int64_t idLote = 0;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cOrgao = 0, cStat = 0;
  std::vector<TRetInfEvento> retEvento;
  bool LerXml(const std::string& xml);
};

// Reads a stored event (evento, or procEventoNFe with its result) into `item`: the event
// with its detail, and its result when the text carries one. False when the text cannot
// be read; what was read before stays in the item.
bool LerEventoProcessado(const std::string& xml, TItemEvento& item);

// procEventoNFe of a signed event and its result element.
std::string GerarProcEventoNFe(const std::string& eventoAssinado, const std::string& retEvento,
                               const std::string& versao = "1.00");

// The processed event of an item: the procEventoNFe it was loaded from, or its signed
// event with the authority's registration (135, 136, 155); empty when it has neither.
std::string ProcEventoDoItem(const TItemEvento& item, const std::string& versao = "1.00");

// The event schema (request side) a batch of this type is validated with.
std::string SchemaDoEvento(TfscTpEvento tipo, bool nfce = false);
// The schema of the detail of an event of this type (schErro for a type without one).
TSchemaNFe SchemaDoDetalhe(TfscTpEvento tipo);
// Whether an event of this type is registered by the note's state (otherwise by the
// national environment).
bool EventoDoEstado(TfscTpEvento tipo);

}  // namespace fiscal
