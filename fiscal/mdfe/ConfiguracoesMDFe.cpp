/*
 * Copies, saves and loads the settings that MDF-e adds to the shared fiscal configuration. Each
 * override calls its base first and then handles its own keys in the `MDFe` section. Loading
 * passes the current value as the default, so a key missing from the INI leaves the setting as it
 * was.
 */
#include "fiscal/mdfe/ConfiguracoesMDFe.h"

#include <filesystem>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {
const char* const kSecao = "MDFe";
std::string B(bool v) { return v ? "1" : "0"; }
}  // namespace

TConfiguracoesMDFe::TConfiguracoesMDFe(TRUDaDFe* owner) : TConfiguracoes(owner, "MDFe") {}

void TGeralConfMDFe::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  // The source may be another component's configuration; then only the shared part is copied and
  // the version stays.
  if (const auto* m = dynamic_cast<const TGeralConfMDFe*>(&de)) VersaoDF = m->VersaoDF;
}

void TGeralConfMDFe::GravarIni(ini::IniFile& ini) const {
  TGeralConf::GravarIni(ini);
  ini.writeString(kSecao, "VersaoDF", std::to_string(VersaoDF));
}

void TGeralConfMDFe::LerIni(ini::IniFile& ini) {
  TGeralConf::LerIni(ini);
  // The enumerator's numeric value is what gets stored, so renumbering the enum would change the
  // meaning of saved files. Text that is no number, or an unknown version, keeps the current one.
  const auto v = LerInteiro(Trim(ini.readString(kSecao, "VersaoDF", std::to_string(VersaoDF))));
  if (v && (*v == ve100 || *v == ve300)) VersaoDF = static_cast<TVersaoMDFe>(*v);
}

std::string TArquivosConfMDFe::GetPathMDFe(const rtl::DateTime& data, const std::string& cnpj,
                                           const std::string& ie) {
  return GetPath(PathMDFe, "MDFe", cnpj, ie, data, "MDFe");
}

void TArquivosConfMDFe::Assign(TArquivosConf& de) {
  TArquivosConfDocumento::Assign(de);
  auto* m = dynamic_cast<TArquivosConfMDFe*>(&de);
  if (!m) return;
  EmissaoPathMDFe = m->EmissaoPathMDFe;
  SalvarApenasMDFeProcessados = m->SalvarApenasMDFeProcessados;
  PathMDFe = m->PathMDFe;
}

void TArquivosConfMDFe::GravarIni(ini::IniFile& ini) {
  TArquivosConfDocumento::GravarIni(ini);
  ini.writeString(kSecao, "SalvarApenasMDFeProcessados", B(SalvarApenasMDFeProcessados));
  ini.writeString(kSecao, "EmissaoPathMDFe", B(EmissaoPathMDFe));
  ini.writeString(kSecao, "PathMDFe", PathMDFe);
}

void TArquivosConfMDFe::LerIni(ini::IniFile& ini) {
  TArquivosConfDocumento::LerIni(ini);
  SalvarApenasMDFeProcessados = LerFlag(ini, "SalvarApenasMDFeProcessados", SalvarApenasMDFeProcessados);
  EmissaoPathMDFe = LerFlag(ini, "EmissaoPathMDFe", EmissaoPathMDFe);
  PathMDFe = ini.readString(kSecao, "PathMDFe", PathMDFe);
}

}  // namespace fiscal::mdfe
