#pragma once
// The configuration of the NF-e/NFC-e component: the fiscal configuration with the
// document model and layout version, the NFC-e security code (CSC, sealed in the INI)
// and QR-code version, the writer options, and the folders of notes, voidings and events.
#include <string>

#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/dfe/RUDaDFeConfiguracoes.h"

namespace fiscal {

class TGeralConfNFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;
  TfscVersaoDF VersaoDF = ve400;
  bool AtualizarXMLCancelado = false;
  TfscVersaoQrCode VersaoQRCode = veqr200;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

  TfscModeloDF ModeloDF() const { return modelo_; }
  void setModeloDF(TfscModeloDF v) { modelo_ = v; }
  int ModeloDFCodigo() const { return modelo_ == moNFCe ? 65 : 55; }
  const std::string& IdCSC() const { return idCSC_; }
  // A different text is kept as its number in six digits ("1" gives "000001").
  void setIdCSC(const std::string& v);
  const std::string& CSC() const { return csc_; }
  void setCSC(const std::string& v);

  void Assign(const TGeralConf& de) override;
  void GravarIni(ini::IniFile& ini) const override;
  void LerIni(ini::IniFile& ini) override;

 private:
  TfscModeloDF modelo_ = moNFe;
  std::string idCSC_, csc_;
};

class TArquivosConfNFe : public TArquivosConfDocumento {
 public:
  using TArquivosConfDocumento::TArquivosConfDocumento;
  bool EmissaoPathNFe = false;
  bool SalvarApenasNFeProcessadas = false;
  std::string PathNFe, PathInu;

  std::string GetPathNFe(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "",
                         int modelo = 0);
  std::string GetPathInu(const std::string& cnpj = "", const std::string& ie = "");

  void Assign(TArquivosConf& de) override;
  void GravarIni(ini::IniFile& ini) override;
  void LerIni(ini::IniFile& ini) override;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(TRUDaDFe* owner);
  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<TGeralConf> CriarGeralConf() override { return std::make_unique<TGeralConfNFe>(*this); }
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override { return std::make_unique<TArquivosConfNFe>(*this); }
  // The NF-e table, named before the default override file name is fixed from it.
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override {
    auto w = std::make_unique<TWebServicesConf>(*this);
    w->ResourceName = "RUDaNFeServicos";
    return w;
  }
};

}  // namespace fiscal
