/*
 * Ties the MDF-e settings into the shared configuration through its factory methods. The base
 * class holds the parts by their base types, the `Criar` overrides decide which concrete types are
 * built, and `Geral()` and `Arquivos()` hand them back with the MDF-e type.
 */
#pragma once
// The configuration of the MDF-e component: the fiscal configuration with the layout
// version, and the folders of manifests and events (section "MDFe" of the INI form).
#include <string>

#include "fiscal/dfe/RUDaDFeConfiguracoes.h"
#include "fiscal/mdfe/MDFeConversao.h"

namespace fiscal::mdfe {

class TGeralConfMDFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;
  TVersaoMDFe VersaoDF = ve300;

  void Assign(const TGeralConf& de) override;
  void GravarIni(ini::IniFile& ini) const override;
  void LerIni(ini::IniFile& ini) override;
};

class TArquivosConfMDFe : public TArquivosConfDocumento {
 public:
  using TArquivosConfDocumento::TArquivosConfDocumento;
  bool EmissaoPathMDFe = false;
  bool SalvarApenasMDFeProcessados = false;
  std::string PathMDFe;

  std::string GetPathMDFe(const rtl::DateTime& data = {}, const std::string& cnpj = "",
                          const std::string& ie = "");

  void Assign(TArquivosConf& de) override;
  void GravarIni(ini::IniFile& ini) override;
  void LerIni(ini::IniFile& ini) override;
};

class TConfiguracoesMDFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesMDFe(TRUDaDFe* owner);
  // The cast is unchecked and holds only because `CriarGeralConf` builds this very type; change
  // the two together. The same goes for `Arquivos()` and its factory.
  TGeralConfMDFe& Geral() { return static_cast<TGeralConfMDFe&>(TConfiguracoes::Geral()); }
  TArquivosConfMDFe& Arquivos() { return static_cast<TArquivosConfMDFe&>(TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<TGeralConf> CriarGeralConf() override { return std::make_unique<TGeralConfMDFe>(*this); }
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override {
    return std::make_unique<TArquivosConfMDFe>(*this);
  }
  // The shared class is enough here; only the name of the services table resource differs.
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override {
    auto w = std::make_unique<TWebServicesConf>(*this);
    w->ResourceName = "RUDaMDFeServicos";
    return w;
  }
};

}  // namespace fiscal::mdfe
