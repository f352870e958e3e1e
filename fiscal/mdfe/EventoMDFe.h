#pragma once
// The MDF-e events of one sending (cancellation, closing, driver and NF-e inclusion,
// payment, service confirmation, payment change): the model, the eventoMDFe writer of
// one event, the authority's result of each, and the names of saved events.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fiscal/base/fscSignature.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal::mdfe {

class EventoException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TInfDocEventoItem {
  int cMunDescarga = 0;
  std::string xMunDescarga, chNFe;
};
struct TInfViagens {
  int qtdViagens = 0, nroViagem = 0;
};

struct TDetEvento {
  std::string descEvento, nProt;
  TDateTime dtEnc;
  int cUF = 0, cMun = 0;
  std::string xJust, xNome, CPF;
  int cMunCarrega = 0;
  std::string xMunCarrega;
  TLista<TInfDocEventoItem> infDoc;
  TInfViagens infViagens;
  TLista<TinfPagCollectionItem> infPag;
};

struct TInfEvento {
  std::string Id;
  TfscTipoAmbiente tpAmb = taProducao;
  std::string CNPJCPF;
  int cOrgao = 0;  // 0: the key's state
  std::string chMDFe;
  TDateTime dhEvento;
  TfscTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  int COrgao() const;
  std::string DescEvento() const;
  std::string TipoEvento() const;
  static std::string DescricaoTipoEvento(TfscTpEvento tipo);
};

struct TRetInfEvento {
  std::string Id, verAplic, xMotivo, chMDFe, xEvento, CNPJDest, emailDest, nProt, XML, NomeArquivo;
  TfscTipoAmbiente tpAmb = taProducao;
  int cOrgao = 0, cStat = 0, nSeqEvento = 0;
  TfscTpEvento tpEvento = teNaoMapeado;
  TDateTime dhRegEvento;
};

struct TInfEventoCollectionItem {
  TInfEvento InfEvento;
  TRetInfEvento RetInfEvento;
  TSignature signature;
  TInfEventoCollectionItem() = default;
  TInfEventoCollectionItem(const TInfEventoCollectionItem& o)
      : InfEvento(o.InfEvento), RetInfEvento(o.RetInfEvento) {
    signature.Assign(o.signature);
  }
  TInfEventoCollectionItem& operator=(const TInfEventoCollectionItem& o) {
    InfEvento = o.InfEvento;
    RetInfEvento = o.RetInfEvento;
    signature.Assign(o.signature);
    return *this;
  }
};

class TEventoMDFe {
 public:
  TGerador Gerador;
  std::int64_t idLote = 0;
  TLista<TInfEventoCollectionItem> Evento;
  std::string Versao = "3.00";

  // Writes the first event; true when no alert was raised. A payment-change event
  // without a payment raises EventoException: there is nothing to change to.
  bool GerarXML();
  // Appends the event of an event answer or processed event (file or text), with the
  // authority's first result; false when the text could not be read (an event is then
  // appended only when its eventoMDFe was read).
  bool LerXML(const std::string& caminhoArquivo);
  bool LerXMLFromString(const std::string& xml);
  // Replaces the events by those of the INI text or file; raises on what it cannot read.
  bool LerFromIni(const std::string& iniOuArquivo);
  // The key of the first event and the suffix of its type.
  std::string ObterNomeArquivo(TfscTpEvento tipo) const;
};

// The schema of an event's detail group (evCancMDFe...), schErro for other types.
TSchemaMDFe SchemaDoEvento(TfscTpEvento tipo);

}  // namespace fiscal::mdfe
