#pragma once
// The first national ABRASF layout: the RPS writer (Rps / InfRps with the service and
// its values, the provider and the taker), its reader (RPS and returned NFS-e) and the
// provider of its asynchronous lot, situation, lot, RPS and note queries and
// cancellation. A municipal provider on this layout derives from the provider and gives
// its transport.
#include <memory>
#include <string>

#include "nfse/RUDaNFSeXABRASFv2.h"

namespace nfse {

class TNFSeW_ABRASFv1 : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // The building-work group: the published 1.00 schema spells it "ContrucaoCivil"; a
  // service that spells it otherwise sets this in its writer's Configuracao.
  std::string TagConstrucaoCivil = "ContrucaoCivil";
  void Configuracao() override;
  bool GerarXml() override;

 protected:
  virtual void GerarRpsSubstituido();
  virtual void GerarServico();
  virtual void GerarTomador();
  virtual void GerarIntermediarioServico();
  virtual void GerarConstrucaoCivil();
};

class TNFSeR_ABRASFv1 : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool ManterRegistro = false;
  bool LerXml() override;

 protected:
  // The fields InfRps and InfNfse share.
  virtual void LerComuns(const _xmlNode* inf);
};

class TRUDaNFSeProviderABRASFv1 : public TRUDaNFSeProviderABRASF {
 public:
  using TRUDaNFSeProviderABRASF::TRUDaNFSeProviderABRASF;
  void Configuracao() override;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) override;
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) override;
  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override;
  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override;
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override;
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;

  // The declarations and prefixes of a request on this layout (Prefixo on the message's
  // own elements, PrefixoTS on the elements of the RPS namespace).
  TNFSeParamsResponse Prefixos(const TDocElement& e);
  // Cnpj and InscricaoMunicipal of the issuer, and the Prestador group holding them, as
  // the v1 messages carry them.
  std::string Cnpj(const TNFSeParamsResponse& p);
  std::string Prestador(const TNFSeParamsResponse& p);

};

}  // namespace nfse
