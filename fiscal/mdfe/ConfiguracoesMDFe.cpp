#include "fiscal/mdfe/ConfiguracoesMDFe.h"

#include <filesystem>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {
const char* const kSecao = "MDFe";
std::string B(bool v) { return v ? "1" : "0"; }
bool LerBool(const ini::IniFile& ini, const std::string& k, bool atual) {
  const std::string v = Trim(ini.readString(kSecao, k, B(atual)));
  return v == "1" || SameTextAscii(v, "true");
}
}  // namespace

TConfiguracoesMDFe::TConfiguracoesMDFe(TRUDaDFe* owner) : TConfiguracoes(owner, "MDFe") {}

void TGeralConfMDFe::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  if (const auto* m = dynamic_cast<const TGeralConfMDFe*>(&de)) VersaoDF = m->VersaoDF;
}

void TGeralConfMDFe::GravarIni(ini::IniFile& ini) const {
  TGeralConf::GravarIni(ini);
  ini.writeString(kSecao, "VersaoDF", std::to_string(VersaoDF));
}

void TGeralConfMDFe::LerIni(ini::IniFile& ini) {
  TGeralConf::LerIni(ini);
  const auto v = LerInteiro(Trim(ini.readString(kSecao, "VersaoDF", std::to_string(VersaoDF))));
  if (v && (*v == ve100 || *v == ve300)) VersaoDF = static_cast<TVersaoMDFe>(*v);
}

std::string TArquivosConfMDFe::GetPathMDFe(const rtl::DateTime& data, const std::string& cnpj,
                                           const std::string& ie) {
  return GetPath(PathMDFe, "MDFe", cnpj, ie, data, "MDFe");
}

std::string TArquivosConfMDFe::GetPathEvento(TfscTpEvento tipoEvento, const std::string& cnpj,
                                             const std::string& ie, const rtl::DateTime& data) {
  std::string p = GetPath(PathEvento, "Evento", cnpj, ie, data);
  if (AdicionarLiteral) {
    if (!p.empty() && p.back() != '/') p += '/';
    p += TpEventoToNome(tipoEvento);
    std::filesystem::create_directories(p);
  }
  return p;
}

void TArquivosConfMDFe::Assign(TArquivosConf& de) {
  TArquivosConf::Assign(de);
  auto* m = dynamic_cast<TArquivosConfMDFe*>(&de);
  if (!m) return;
  EmissaoPathMDFe = m->EmissaoPathMDFe;
  SalvarEvento = m->SalvarEvento;
  SalvarApenasMDFeProcessados = m->SalvarApenasMDFeProcessados;
  NormatizarMunicipios = m->NormatizarMunicipios;
  PathMDFe = m->PathMDFe;
  PathEvento = m->PathEvento;
  PathArquivoMunicipios = m->PathArquivoMunicipios;
}

void TArquivosConfMDFe::GravarIni(ini::IniFile& ini) {
  TArquivosConf::GravarIni(ini);
  ini.writeString(kSecao, "SalvarEvento", B(SalvarEvento));
  ini.writeString(kSecao, "SalvarApenasMDFeProcessados", B(SalvarApenasMDFeProcessados));
  ini.writeString(kSecao, "EmissaoPathMDFe", B(EmissaoPathMDFe));
  ini.writeString(kSecao, "NormatizarMunicipios", B(NormatizarMunicipios));
  ini.writeString(kSecao, "PathMDFe", PathMDFe);
  ini.writeString(kSecao, "PathEvento", PathEvento);
  ini.writeString(kSecao, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfMDFe::LerIni(ini::IniFile& ini) {
  TArquivosConf::LerIni(ini);
  SalvarEvento = LerBool(ini, "SalvarEvento", SalvarEvento);
  SalvarApenasMDFeProcessados = LerBool(ini, "SalvarApenasMDFeProcessados", SalvarApenasMDFeProcessados);
  EmissaoPathMDFe = LerBool(ini, "EmissaoPathMDFe", EmissaoPathMDFe);
  NormatizarMunicipios = LerBool(ini, "NormatizarMunicipios", NormatizarMunicipios);
  PathMDFe = ini.readString(kSecao, "PathMDFe", PathMDFe);
  PathEvento = ini.readString(kSecao, "PathEvento", PathEvento);
  PathArquivoMunicipios = ini.readString(kSecao, "PathArquivoMunicipios", PathArquivoMunicipios);
}

}  // namespace fiscal::mdfe
