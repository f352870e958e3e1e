#pragma once
// The reader of an MDF-e event answer (retEventoMDFe) or processed event
// (procEventoMDFe: the event as sent and the authority's result): the event with its
// detail and signature, and one result per infEvento of the answer.
#include <string>

#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::mdfe {

class TRetEventoMDFe {
 public:
  TLeitor Leitor;
  std::string versao, verAplic, xMotivo, XML;
  TfscTipoAmbiente tpAmb = taProducao;
  int cOrgao = 0, cStat = 0;
  TInfEvento InfEvento;  // the event as sent, when the text holds it
  TSignature signature;
  // At least one item after a reading that found the answer element.
  TLista<TRetInfEvento> retEvento;

  // Reads Leitor.Arquivo; false when the text is not XML or a field cannot be read
  // (what was read before stays), or when it holds neither the event nor an answer.
  bool LerXml();

 private:
  bool LerEvento();
  bool LerResposta();
};

}  // namespace fiscal::mdfe
