#pragma once
// The base of the providers with a layout of their own: the batch and substitution
// preparation handed to the provider's message builder, the generic NFS-e query split
// into five kinds, and defaults for every step: a service the provider does not offer
// is refused.
#include <memory>
#include <string>

#include "fiscal/xml/DocumentoXml.h"

#include "nfse/RUDaNFSeXProvider.h"

namespace nfse {

class TRUDaNFSeProviderProprio : public TRUDaNFSeXProvider {
 public:
  using TRUDaNFSeXProvider::TRUDaNFSeXProvider;
  void Configuracao() override;

  virtual std::string ConverterXmlUtf8(const std::string& xml);
  virtual std::string TrocarQuebraDeLinha(const std::string& xml, const std::string& novaQuebra);

 protected:
  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse&) override { Recusar(); }
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse&) override { Recusar(); }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse&) override { Recusar(); }
  void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse&) override { Recusar(); }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse&) override { Recusar(); }
  void PrepararGerarToken(TNFSeGerarTokenResponse&) override { Recusar(); }
  void PrepararEnviarEvento(TNFSeEnviarEventoResponse&) override { Recusar(); }
  void PrepararConsultarEvento(TNFSeConsultarEventoResponse&) override { Recusar(); }
  void PrepararConsultarDFe(TNFSeConsultarDFeResponse&) override { Recusar(); }
  void PrepararConsultarParam(TNFSeConsultarParamResponse&) override { Recusar(); }
  void PrepararConsultarSeqRps(TNFSeConsultarSeqRpsResponse&) override { Recusar(); }

  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  virtual void PrepararConsultaNFSeporChave(TNFSeConsultaNFSeResponse&) { Recusar(); }
  virtual void AssinarConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r);
  virtual void TratarRetornoConsultaNFSeporChave(TNFSeConsultaNFSeResponse&) {}
  virtual void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse&) { Recusar(); }
  virtual void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse&) {}
  virtual void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse&) { Recusar(); }
  virtual void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse&) {}
  virtual void PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse&) { Recusar(); }
  virtual void TratarRetornoConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse&) {}
  virtual void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse&) { Recusar(); }
  virtual void TratarRetornoConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse&) {}

  void PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override;

  // The answer's document when its root element is `raiz`; else the error (X201 for an
  // empty answer, X202 naming the element expected) and nothing.
  static std::unique_ptr<fiscal::TDocumentoXml> DocumentoDaResposta(TNFSeWebserviceResponse& r, const std::string& raiz);

 private:
  // Namespace declarations and prefixes of a message element (batch or substitution).
  void Prefixos(const TDocElement& elemento, TNFSeParamsResponse& p);
  bool PodeAssinarRps(TmodoEnvio modo);
};

}  // namespace nfse
