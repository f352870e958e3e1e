#pragma once
// The lot situation query: asks the provider how a lot sent earlier stands, asking again
// while the provider says it is not processed yet (after the configured wait, at the
// configured interval, at most the configured attempts more, through the component's
// wait), then reports the situation and copies it into the notes.
#include <memory>
#include <string>

#include "nfse/legado/webservices/pnfsNFSeWebService.h"
#include "nfse/legado/webservices/pnfsRetSitLote.h"

namespace nfse::legado {

class TNFSeConsultarSituacaoLoteRPS : public TNFSeWebService {
 public:
  using TNFSeWebService::TNFSeWebService;

  std::string Protocolo, NumeroLote;

  // Results of the last call.
  std::string Situacao, aMsg;
  int Consultas = 0;  // the calls made by the last Executar
  const TretSitLote* RetSitLote() const { return retSit_.get(); }

  bool Executar() override;

 protected:
  void Clear() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  // True while the lot is not processed yet: the query is to be asked again.
  bool TratarResposta() override;
  std::string TextoLog() override { return aMsg; }
  std::string PrefixoArquivo() override;
  std::string NomeClasse() const override { return "TNFSeConsultarSituacaoLoteRPS"; }

 private:
  bool ProcessarSituacaoLote();
  std::unique_ptr<TretSitLote> retSit_;
};

}  // namespace nfse::legado
