#pragma once
// The national GTIN registry of the tax authorities: given a bar code it answers the
// product's description, GTIN type, NCM and CEST. A fiscal component without documents
// on the base component (configuration, certificate, service address table
// "RUDaGTINServicos", log, saved files) and one call on the web-service template.
#include <functional>
#include <memory>
#include <string>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/RUDaDFeWebService.h"
#include "fiscal/lookups/RUDaGTINConversao.h"

namespace fiscal {

class TRUDaGTIN;

class TGeralConfGTIN : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;
  TVersaoGTIN VersaoDF = ve100;
  void Assign(const TGeralConf& de) override;
  void GravarIni(ini::IniFile& ini) const override;
  void LerIni(ini::IniFile& ini) override;
};

class TArquivosConfGTIN : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;
  std::string PathGTIN;
  void Assign(TArquivosConf& de) override;
  void GravarIni(ini::IniFile& ini) override;
  void LerIni(ini::IniFile& ini) override;
  std::string GetPathGTIN(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");
};

class TConfiguracoesGTIN : public TConfiguracoes {
 public:
  explicit TConfiguracoesGTIN(TRUDaDFe* owner) : TConfiguracoes(owner, "GTIN") {}
  TGeralConfGTIN& Geral() { return static_cast<TGeralConfGTIN&>(TConfiguracoes::Geral()); }
  TArquivosConfGTIN& Arquivos() { return static_cast<TArquivosConfGTIN&>(TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<TGeralConf> CriarGeralConf() override { return std::make_unique<TGeralConfGTIN>(*this); }
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override { return std::make_unique<TArquivosConfGTIN>(*this); }
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override;
};

// The request.
struct TConsultarGTIN {
  std::string GTIN, versao;
  std::string GerarXML() const;
};

// The answer.
struct TRetConsultarGTIN {
  std::string versao, verAplic;
  int cStat = 0;
  std::string xMotivo;
  rtl::DateTime dhResp;
  std::string GTIN;
  int tpGTIN = 0;
  std::string xProd, NCM, CEST;
  std::string XmlRetorno;
  // False when the text is not XML; a text without "retConsGTIN" leaves every field empty.
  bool LerXml();
};

class TGTINWebService : public TDFeWebService {
 public:
  explicit TGTINWebService(TRUDaGTIN* owner);
  TStatusRUDaGTIN Status() const { return status_; }
  TLayOutGTIN Layout() const { return layout_; }
  void Clear() override;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void MontarEnvelopeSoap() override;
  void EncerrarServico() override;
  std::string NomeClasse() const override { return "TGTINWebService"; }
  TConfiguracoesGTIN& Conf();
  TRUDaGTIN* gtin_;
  TStatusRUDaGTIN status_ = stGTINIdle;
  TLayOutGTIN layout_ = LayGTINConsulta;
};

class TGTINConsulta : public TGTINWebService {
 public:
  explicit TGTINConsulta(TRUDaGTIN* owner);
  const std::string& GTIN() const { return gtin_texto_; }
  void setGTIN(const std::string& v);  // keeps the digits only
  TfscTipoAmbiente TpAmb = taHomologacao;
  std::string UF, versao, verAplic;
  int cStat = 0;
  std::string xMotivo;
  rtl::DateTime dhResp;
  int tpGTIN = 0;
  std::string xProd, NCM, CEST;
  void Clear() override;
  std::string TextoLog() override;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string PrefixoArquivo() override;
  std::string NomeClasse() const override { return "TGTINConsulta"; }

 private:
  std::string gtin_texto_;
};

// A request written by the caller, sent as it is to `URLEnvio` with the action in
// `SoapAction`; the answer's SOAP body ends in RetWS.
class TGTINEnvioWebService : public TGTINWebService {
 public:
  explicit TGTINEnvioWebService(TRUDaGTIN* owner);
  std::string XMLEnvio, URLEnvio, SoapActionEnvio;
  const std::string& Versao() const { return versao_; }
  void Clear() override;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoErro(const std::exception&) override;
  std::string GerarVersaoDadosSoap() override;
  std::string NomeClasse() const override { return "TGTINEnvioWebService"; }

 private:
  std::string versao_;
};

class TWebServicesGTIN {
 public:
  explicit TWebServicesGTIN(TRUDaGTIN* owner);
  TRUDaGTIN* RUDaGTIN;
  TGTINConsulta Consulta;
  TGTINEnvioWebService EnvioWebService;
};

class TRUDaGTIN : public TRUDaDFe {
 public:
  TRUDaGTIN();
  ~TRUDaGTIN() override;
  TConfiguracoesGTIN& Configuracoes() { return static_cast<TConfiguracoesGTIN&>(TRUDaDFe::Configuracoes()); }
  TWebServicesGTIN& WebServices() { return *webServices_; }
  TStatusRUDaGTIN Status() const { return status_; }
  void SetStatus(TStatusRUDaGTIN s);
  std::function<void(TRUDaGTIN&)> OnStatusChange;

  // Asks the registry; raises on preparation and transport failures. The answer is in
  // WebServices().Consulta.
  bool Consultar(const std::string& aGTIN);

  std::string GetNomeModeloDFe() override { return "GTIN"; }
  std::string GetNameSpaceURI() override;
  std::string SchemaDoServico(const std::string& nomeServico) override;
  TSchemaGTIN IdentificaSchema(const std::string& aXML) { return schErro; }
  std::string GerarNomeArqSchema(TLayOutGTIN layout, double versaoServico);
  void LerServicoDeParams(TLayOutGTIN layout, double& versao, std::string& url);
  std::string LerVersaoDeParams(TLayOutGTIN layout);
  using TRUDaDFe::LerServicoDeParams;
  using TRUDaDFe::LerVersaoDeParams;

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

 private:
  std::unique_ptr<TWebServicesGTIN> webServices_;
  TStatusRUDaGTIN status_ = stGTINIdle;
};

}  // namespace fiscal
