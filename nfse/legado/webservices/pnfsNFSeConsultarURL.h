#pragma once
// The query of an issued NFS-e's public link: the provider's CNPJ and municipal
// registration the caller gives (the configured issuer's when it gives none), the NFS-e
// number and the service's municipal tax code; the answer's viewing link.
#include <string>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/webservices/pnfsNFSeWebService.h"

namespace nfse::legado {

// The reader of the link answer.
struct TretURL {
  fiscal::TLeitor Leitor;
  TnfseProvedor Provedor = proNenhum;
  std::string URL;
  // Whether the answer was read; one without the answer's root leaves the link empty.
  bool LerXml();
};

class TNFSeConsultarURL : public TNFSeWebService {
 public:
  using TNFSeWebService::TNFSeWebService;

  std::string NumeroLote, NumeroNFSe, CNPJPrestador, Serie, IMPrestador, CodigoTribMun;
  std::string IDLote;
  std::string URLNFSe() const { return ret_.URL; }

 protected:
  void Clear() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string PrefixoArquivo() override;
  std::string NomeClasse() const override { return "TNFSeConsultarURL"; }

 private:
  TretURL ret_;
};

}  // namespace nfse::legado
