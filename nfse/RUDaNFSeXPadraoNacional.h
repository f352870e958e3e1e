#pragma once
// The national standard: the DPS writer (signed infDPS), the reader of the NFS-e the
// national environment returns, and the provider that speaks to its REST service with
// JSON bodies, the DPS signed, gzip-compressed and Base64-coded.
#include <memory>
#include <string>

#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {

class TNFSeW_PadraoNacional : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override;
  // "DPS" + municipality (7) + kind of the federal registration (1: CPF, 2: CNPJ) + the
  // registration (14) + series (5) + number (15).
  std::string IdDPS() const;
};

class TNFSeR_PadraoNacional : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override;
};

class TRUDaNFSeXWebservicePadraoNacional : public TRUDaNFSeXWebserviceRest {
 public:
  using TRUDaNFSeXWebserviceRest::TRUDaNFSeXWebserviceRest;
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override;
  std::string ConsultarNFSePorRps(const std::string& cab, const std::string& msg) override;
  std::string TratarXmlRetornado(const std::string& xml) override { return xml; }
};

class TRUDaNFSeProviderPadraoNacional : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override;
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override;
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) override;
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) override;
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override;
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override;
  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  void AssinarEmitir(TNFSeEmiteResponse&) override {}  // the DPS is signed while prepared
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override;
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;

 private:
  // Reads the message lists of a JSON answer; false when it is not JSON.
  bool LerMensagens(TNFSeWebserviceResponse& r, const std::string& json);
  std::string path_, method_ = "POST";
};

// Registers the national-standard provider in the provider choice (the choice calls it).
bool RegistrarProviderPadraoNacional();

// gzip of a text and back (zlib); Descompactar raises on data that is not gzip.
std::string CompactarGZip(const std::string& dados);
std::string DescompactarGZip(const std::string& dados);

}  // namespace nfse
