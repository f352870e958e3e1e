#pragma once
// The configuration of the service-invoice component: the fiscal configuration root with
// the general part (municipality, issuer and its web-service credentials, what the chosen
// provider requires and offers) and the file part (folders of generated files, RPS,
// notes, cancellations and events; the service-item table) of this family. Setting the
// municipality's IBGE code looks it up in the municipality table and has the component
// create the municipality's provider.
#include <memory>
#include <string>

#include "fiscal/dfe/RUDaDFeConfiguracoes.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/RUDaNFSeXParametros.h"
#include "platform/ini/ini.h"

namespace nfse {

struct TDadosEmitente {
  std::string NomeFantasia, InscricaoEstadual, Endereco, Numero, CEP, Bairro, Complemento, Municipio, UF,
      CodigoMunicipio, Telefone, Email;
};

struct TEmitenteConfNFSe {
  std::string CNPJ, InscMun, RazSocial, WSUser, WSSenha, WSFraseSecr, WSChaveAcesso, WSChaveAutoriz;
  TDadosEmitente DadosEmitente;
};

using TAutenticacao = TRUDaNFSeXAutenticacao;
using TServicosDispobilizados = TRUDaNFSeXServicosDispobilizados;

class TGeralConfNFSe : public fiscal::TGeralConf {
 public:
  explicit TGeralConfNFSe(fiscal::TConfiguracoes& c);

  // Working copy of the municipality table, refilled at each municipality choice.
  const ini::IniFile& PIniParams() const { return iniParams_; }
  int CodigoMunicipio() const { return codigoMunicipio_; }
  // A non-zero code runs the municipality choice.
  void setCodigoMunicipio(int v);
  void LerParamsMunicipio();

  TnfseProvedor Provedor = proNenhum;
  TVersaoNFSe Versao = ve100;
  const std::string& xProvedor() const { return xProvedor_; }
  const std::string& xMunicipio() const { return xMunicipio_; }
  const std::string& xUF() const { return xUF_; }
  std::string CNPJPrefeitura;
  bool ConsultaLoteAposEnvio = true;
  bool ConsultaAposCancelar = true;
  TEmitenteConfNFSe Emitente;
  bool MontarPathSchema = true;
  TLayout Layout() const { return layout_; }
  TLayoutNFSe LayoutNFSe = lnfsProvedor;
  TAssinaturas Assinaturas = taConfigProvedor;
  // Mirrors of the chosen provider's flags (written by the component).
  TAutenticacao Autenticacao;
  TServicosDispobilizados ServicosDisponibilizados;

  void Assign(const fiscal::TGeralConf& de) override;
  void GravarIni(ini::IniFile& ini) const override;
  void LerIni(ini::IniFile& ini) override;

 private:
  ini::IniFile iniParams_ = ini::IniFile::fromText("");
  int codigoMunicipio_ = 0;
  std::string xProvedor_, xMunicipio_, xUF_;
  TLayout layout_ = loABRASF;
};

class TArquivosConfNFSe : public fiscal::TArquivosConf {
 public:
  using fiscal::TArquivosConf::TArquivosConf;

  bool EmissaoPathNFSe = false;
  std::string PathGer, PathRPS, PathNFSe, PathCan;
  bool NomeLongoNFSe = false;
  bool TabServicosExt() const { return tabServicosExt_; }
  void setTabServicosExt(bool v);
  // The application folder + "TabServicos.ini" until set otherwise.
  std::string IniTabServicos();
  void setIniTabServicos(const std::string& v) { iniTabServicos_ = v; }

  std::string GetPathGer(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");
  std::string GetPathRPS(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");
  std::string GetPathNFSe(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");
  std::string GetPathCan(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");
  std::string GetPathEvento(const rtl::DateTime& data = {}, const std::string& cnpj = "", const std::string& ie = "");

  void Assign(fiscal::TArquivosConf& de) override;
  void GravarIni(ini::IniFile& ini) override;
  void LerIni(ini::IniFile& ini) override;

 private:
  std::string Pasta(const std::string& base, const char* literal, const rtl::DateTime& data,
                    const std::string& cnpj, const std::string& ie);
  bool tabServicosExt_ = false;
  std::string iniTabServicos_;
};

// The built-in table of this family is the municipality table.
class TWebServicesConfNFSe : public fiscal::TWebServicesConf {
 public:
  explicit TWebServicesConfNFSe(fiscal::TConfiguracoes& c) : fiscal::TWebServicesConf(c) {
    ResourceName = "RUDaNFSeXServicos";
  }
  std::string LerRecursoServicos() override;
};

class TConfiguracoesNFSe : public fiscal::TConfiguracoes {
 public:
  explicit TConfiguracoesNFSe(fiscal::TRUDaDFe* owner);
  TGeralConfNFSe& Geral() { return static_cast<TGeralConfNFSe&>(fiscal::TConfiguracoes::Geral()); }
  TArquivosConfNFSe& Arquivos() { return static_cast<TArquivosConfNFSe&>(fiscal::TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<fiscal::TGeralConf> CriarGeralConf() override { return std::make_unique<TGeralConfNFSe>(*this); }
  std::unique_ptr<fiscal::TArquivosConf> CriarArquivosConf() override {
    return std::make_unique<TArquivosConfNFSe>(*this);
  }
  std::unique_ptr<fiscal::TWebServicesConf> CriarWebServicesConf() override {
    return std::make_unique<TWebServicesConfNFSe>(*this);
  }
};

// The whole built-in municipality table as one text.
std::string TabelaMunicipiosEmbutida();

}  // namespace nfse
