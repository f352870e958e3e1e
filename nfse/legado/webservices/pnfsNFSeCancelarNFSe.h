#pragma once
// The cancellation of an issued NFS-e: the provider's request message, signed as its
// settings say, and its answer read into the cancellation record. The call counts as done
// only when the provider confirms it: a cancellation date, or its success flag.
#include <memory>
#include <string>

#include "nfse/legado/webservices/pnfsNFSeWebService.h"
#include "nfse/legado/webservices/pnfsRetCancNFSe.h"

namespace nfse::legado {

class TNFSeCancelarNFSe : public TNFSeWebService {
 public:
  using TNFSeWebService::TNFSeWebService;

  std::string CodigoCancelamento, MotivoCancelamento, NumeroNFSe, NumeroLote, CodigoVerificacao, SerieNFSe,
      NumeroRps, SerieRps;
  double ValorNFSe = 0;

  // Results of the last call.
  DateTime DataHora;
  std::string IDLote, aMsg;
  const TretCancNFSe* RetCancNFSe() const { return retCanc_.get(); }
  // The clock the answer readers take "now" from; the system's unless set.
  std::function<DateTime()> Relogio;

 protected:
  void Clear() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void SalvarRetorno() override;
  std::string TextoLog() override { return aMsg; }
  // The note number, which the caller or the loaded note gives, as a safe file name.
  std::string PrefixoArquivo() override;
  std::string NomeClasse() const override { return "TNFSeCancelarNFSe"; }

 private:
  std::string NotasDoPedido();
  std::unique_ptr<TretCancNFSe> retCanc_;
};

}  // namespace nfse::legado
