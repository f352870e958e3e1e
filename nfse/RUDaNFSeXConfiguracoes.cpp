/*
 * Keeps the NFS-e settings, carries them to and from the INI file, and turns a municipality code
 * into a loaded provider. Setting a non-zero code looks it up in the services table, fixes name,
 * state, version and provider, and has the owning TRUDaNFSeX component load that provider; without
 * such an owner only the code is stored. Assign and LerIni go through the same setters, so copying
 * or reading settings can replace the provider and can throw. The file settings resolve the folder
 * of each document kind and pass TabServicosExt on to the loaded provider.
 */
#include "nfse/RUDaNFSeXConfiguracoes.h"

#include <filesystem>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXServicosDados.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse {

namespace {

// Both settings classes read and write this one section, so a key name must be unique across the
// two.
const char* kSecao = "NFSe";

std::string B(bool v) { return v ? "1" : "0"; }
// An absent key and an unknown word both keep the current value: " Sim " reads as true, while "2"
// changes nothing.
bool LerBool(const ini::IniFile& ini, const std::string& k, bool atual) {
  if (!ini.valueExists(kSecao, k)) return atual;
  const std::string v = rtl::LowerCase(rtl::Trim(ini.readString(kSecao, k)));
  if (v == "1" || v == "true" || v == "sim") return true;
  if (v == "0" || v == "false" || v == "nao" || v == "não") return false;
  return atual;
}
// Text that does not start with a number, or one too large for long long, makes std::stoll throw,
// and the current value stays. Trailing text is ignored: "12abc" reads as 12.
long long LerInt(const ini::IniFile& ini, const std::string& k, long long atual) {
  if (!ini.valueExists(kSecao, k)) return atual;
  try {
    return std::stoll(rtl::Trim(ini.readString(kSecao, k)));
  } catch (const std::exception&) {
    return atual;
  }
}
// A key that is present but empty replaces the current text; only an absent key keeps it.
std::string LerTexto(const ini::IniFile& ini, const std::string& k, const std::string& atual) {
  return ini.valueExists(kSecao, k) ? ini.readString(kSecao, k) : atual;
}

// A credential: sealed when written; a clear value an older writer left is taken as it
// is (and sealed at the next write).
std::string LerCredencial(ini::IniFile& ini, const std::string& k, const std::string& atual, bool& legado) {
  // An absent key leaves legado untouched as well as the credential.
  if (!ini.valueExists(kSecao, k)) return atual;
  return fiscal::LerSegredoIni(ini, kSecao, k, "", false, legado);
}

// Null when the settings have no owner or the owner is another kind of component, so callers test
// the result before using it.
TRUDaNFSeX* Componente(fiscal::TConfiguracoes& c) { return dynamic_cast<TRUDaNFSeX*>(c.Owner()); }

std::string ComSeparador(std::string pasta) {
  pasta = rtl::Trim(pasta);
  // Empty text stays empty, since a lone "/" would point at the root folder. A backslash counts as
  // a separator too, so no second one is added after it.
  if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
  return pasta;
}

}  // namespace

std::string TabelaMunicipiosEmbutida() {
  std::string t;
  // The table is stored as a run of text pieces closed by a null pointer; without that closing
  // entry the loop would run past the array.
  for (const char* const* p = kRUDaNFSeXServicos; *p; ++p) t += *p;
  return t;
}

std::string TWebServicesConfNFSe::LerRecursoServicos() { return TabelaMunicipiosEmbutida(); }

TConfiguracoesNFSe::TConfiguracoesNFSe(fiscal::TRUDaDFe* owner) : fiscal::TConfiguracoes(owner, kSecao) {}


// ---- general ---------------------------------------------------------------------------

TGeralConfNFSe::TGeralConfNFSe(fiscal::TConfiguracoes& c) : fiscal::TGeralConf(c) {}

// The code is stored before the lookup because LerParamsMunicipio reads it from the member. It
// therefore stays set when the lookup throws, and zero skips the lookup, leaving the name, state
// and provider already held.
void TGeralConfNFSe::setCodigoMunicipio(int v) {
  codigoMunicipio_ = v;
  if (v != 0) LerParamsMunicipio();
}

void TGeralConfNFSe::LerParamsMunicipio() {
  TRUDaNFSeX* comp = Componente(conf_);
  if (!comp) return;
  comp->LerCidades();
  std::string texto;
  // The lines are joined again so they can be parsed as an INI text in which each municipality is
  // a section named by its code: 3550308 looks in [3550308] for Nome, UF, Provedor and Versao.
  for (const auto& l : conf_.WebServices().Params) texto += l + "\n";
  iniParams_ = ini::IniFile::fromText(texto);
  const std::string codigo = std::to_string(codigoMunicipio_);
  xMunicipio_ = iniParams_.readString(codigo, "Nome", "");
  xUF_ = iniParams_.readString(codigo, "UF", "");
  xProvedor_ = iniParams_.readString(codigo, "Provedor", "");
  bool ok = false;
  // An entry without the Versao key counts as "1.00".
  Versao = StrToVersaoNFSe(ok, iniParams_.valueExists(codigo, "Versao") ? iniParams_.readString(codigo, "Versao") : "1.00");
  // Catches a municipality that is listed with a name but no provider. Under another layout the
  // provider name may be missing, so the check is limited to lnfsProvedor.
  if (!xMunicipio_.empty() && xProvedor_.empty() && LayoutNFSe == lnfsProvedor) {
    // Nothing may go on to the previous municipality's provider.
    comp->LiberarProvider();
    throw fiscal::ERUDaDFeException("CodIBGE/Município: [" + codigo + "/" + xMunicipio_ +
                                    "] não está associado a nenhum Provedor.");
  }
  Provedor = StrToProvedor(xProvedor_);
  // The national layout overrides whatever provider and version the table gave, so it also works
  // for a code the table does not list.
  if (LayoutNFSe == lnfsPadraoNacionalv1) {
    xProvedor_ = "PadraoNacional";
    Versao = ve100;
    Provedor = proPadraoNacional;
  }
  // Reached when the provider name, which is empty for an unlisted code, gives no provider. The
  // old provider is released before the throw, so that no request can go out through it.
  if (Provedor == proNenhum) {
    comp->LiberarProvider();
    throw fiscal::ERUDaDFeException("Código do Município [" + codigo + "] não Encontrado.");
  }
  // Comes after Provedor and Versao are final. The provider may still be null afterwards, in which
  // case layout_ keeps its earlier value.
  comp->SetProvider();
  if (comp->Provider()) layout_ = comp->Provider()->ConfigGeral().Layout;
}

void TGeralConfNFSe::Assign(const fiscal::TGeralConf& de) {
  fiscal::TGeralConf::Assign(de);
  // Settings of another document kind share only the base part, so the copy ends there for them.
  const auto* o = dynamic_cast<const TGeralConfNFSe*>(&de);
  if (!o) return;
  Versao = o->Versao;
  xProvedor_ = o->xProvedor_;
  xMunicipio_ = o->xMunicipio_;
  xUF_ = o->xUF_;
  CNPJPrefeitura = o->CNPJPrefeitura;
  ConsultaLoteAposEnvio = o->ConsultaLoteAposEnvio;
  ConsultaAposCancelar = o->ConsultaAposCancelar;
  MontarPathSchema = o->MontarPathSchema;
  layout_ = o->layout_;
  LayoutNFSe = o->LayoutNFSe;
  Assinaturas = o->Assinaturas;
  Emitente = o->Emitente;
  // Comes last because the lookup reads LayoutNFSe, copied above, and may throw, by which time the
  // rest is in place. With a non-zero code and an owner it sets version, names and layout_ again
  // from this component's own table; otherwise the copied values stand.
  setCodigoMunicipio(o->codigoMunicipio_);
}

void TGeralConfNFSe::GravarIni(ini::IniFile& ini) const {
  fiscal::TGeralConf::GravarIni(ini);
  ini.writeString(kSecao, "CodigoMunicipio", std::to_string(codigoMunicipio_));
  ini.writeString(kSecao, "CNPJPrefeitura", CNPJPrefeitura);
  ini.writeString(kSecao, "ConsultaLoteAposEnvio", B(ConsultaLoteAposEnvio));
  ini.writeString(kSecao, "ConsultaAposCancelar", B(ConsultaAposCancelar));
  ini.writeString(kSecao, "MontarPathSchema", B(MontarPathSchema));
  // Stored as the enumerator's number, as is Assinaturas, so reordering either enumeration would
  // change the meaning of files already written.
  ini.writeString(kSecao, "LayoutNFSe", std::to_string(LayoutNFSe));
  ini.writeString(kSecao, "Assinaturas", std::to_string(Assinaturas));
  ini.writeString(kSecao, "Emitente.CNPJ", Emitente.CNPJ);
  ini.writeString(kSecao, "Emitente.InscMun", Emitente.InscMun);
  ini.writeString(kSecao, "Emitente.RazSocial", Emitente.RazSocial);
  ini.writeString(kSecao, "Emitente.WSUser", Emitente.WSUser);
  // These four go through GravarSegredoIni and are read back by LerCredencial; WSUser is written
  // as plain text.
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WSSenha", Emitente.WSSenha);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WSFraseSecr", Emitente.WSFraseSecr);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WSChaveAcesso", Emitente.WSChaveAcesso);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WSChaveAutoriz", Emitente.WSChaveAutoriz);
  const auto& d = Emitente.DadosEmitente;
  // LerIni has the same list of names; a field added to or renamed in one must be changed in the
  // other, or its value is not read back.
  const std::pair<const char*, const std::string*> dados[] = {
      {"NomeFantasia", &d.NomeFantasia}, {"InscricaoEstadual", &d.InscricaoEstadual}, {"Endereco", &d.Endereco},
      {"Numero", &d.Numero},             {"CEP", &d.CEP},                             {"Bairro", &d.Bairro},
      {"Complemento", &d.Complemento},   {"Municipio", &d.Municipio},                 {"UF", &d.UF},
      {"CodigoMunicipio", &d.CodigoMunicipio}, {"Telefone", &d.Telefone},             {"Email", &d.Email}};
  for (const auto& [k, v] : dados) ini.writeString(kSecao, std::string("Emitente.Dados.") + k, *v);
}

void TGeralConfNFSe::LerIni(ini::IniFile& ini) {
  fiscal::TGeralConf::LerIni(ini);
  setCodigoMunicipio(static_cast<int>(LerInt(ini, "CodigoMunicipio", codigoMunicipio_)));
  CNPJPrefeitura = LerTexto(ini, "CNPJPrefeitura", CNPJPrefeitura);
  ConsultaLoteAposEnvio = LerBool(ini, "ConsultaLoteAposEnvio", ConsultaLoteAposEnvio);
  ConsultaAposCancelar = LerBool(ini, "ConsultaAposCancelar", ConsultaAposCancelar);
  MontarPathSchema = LerBool(ini, "MontarPathSchema", MontarPathSchema);
  LayoutNFSe = static_cast<TLayoutNFSe>(LerInt(ini, "LayoutNFSe", LayoutNFSe));
  Assinaturas = static_cast<TAssinaturas>(LerInt(ini, "Assinaturas", Assinaturas));
  Emitente.CNPJ = LerTexto(ini, "Emitente.CNPJ", Emitente.CNPJ);
  Emitente.InscMun = LerTexto(ini, "Emitente.InscMun", Emitente.InscMun);
  Emitente.RazSocial = LerTexto(ini, "Emitente.RazSocial", Emitente.RazSocial);
  Emitente.WSUser = LerTexto(ini, "Emitente.WSUser", Emitente.WSUser);
  // A reference, so what the four reads below report in legado lands directly in the shared
  // settings.
  bool& legado = conf_.SegredoLegado;
  Emitente.WSSenha = LerCredencial(ini, "Emitente.WSSenha", Emitente.WSSenha, legado);
  Emitente.WSFraseSecr = LerCredencial(ini, "Emitente.WSFraseSecr", Emitente.WSFraseSecr, legado);
  Emitente.WSChaveAcesso = LerCredencial(ini, "Emitente.WSChaveAcesso", Emitente.WSChaveAcesso, legado);
  Emitente.WSChaveAutoriz = LerCredencial(ini, "Emitente.WSChaveAutoriz", Emitente.WSChaveAutoriz, legado);
  auto& d = Emitente.DadosEmitente;
  // Pointers to the fields, so the loop below writes straight into Emitente.
  const std::pair<const char*, std::string*> dados[] = {
      {"NomeFantasia", &d.NomeFantasia}, {"InscricaoEstadual", &d.InscricaoEstadual}, {"Endereco", &d.Endereco},
      {"Numero", &d.Numero},             {"CEP", &d.CEP},                             {"Bairro", &d.Bairro},
      {"Complemento", &d.Complemento},   {"Municipio", &d.Municipio},                 {"UF", &d.UF},
      {"CodigoMunicipio", &d.CodigoMunicipio}, {"Telefone", &d.Telefone},             {"Email", &d.Email}};
  for (const auto& [k, v] : dados) *v = LerTexto(ini, std::string("Emitente.Dados.") + k, *v);
}

// ---- files -----------------------------------------------------------------------------

void TArquivosConfNFSe::setTabServicosExt(bool v) {
  tabServicosExt_ = v;
  // With no provider loaded the value is only stored here.
  if (auto* comp = Componente(conf_); comp && comp->Provider()) comp->Provider()->ConfigGeral().TabServicosExt = v;
}

std::string TArquivosConfNFSe::IniTabServicos() {
  // Worked out at the first call and then kept. Without an owner nothing is stored and the result
  // is empty, so a later call with an owner still finds the default.
  if (iniTabServicos_.empty() && conf_.Owner()) iniTabServicos_ = (os::programFolder() / "TabServicos.ini").string();
  return iniTabServicos_;
}

std::string TArquivosConfNFSe::Pasta(const std::string& base, const char* literal, const rtl::DateTime& data,
                                     const std::string& cnpj, const std::string& ie) {
  rtl::DateTime d = data;
  if (d.isNull()) d = rtl::DateTime::now();
  std::string pasta;
  // A configured base folder goes to GetPath with the literal. A blank one falls back on the
  // general folder: if GetPath gives "docs/NFSe", notes go to "docs/NFSe/Notas".
  if (!rtl::Trim(base).empty()) {
    pasta = GetPath(base, literal, cnpj, ie, d);
  } else {
    pasta = ComSeparador(GetPath(PathGer, "NFSe", cnpj, ie, d)) + literal;
    std::error_code ec;
    // The error code keeps a failed creation from throwing; the path is returned all the same, and
    // the failure shows only when something is written there.
    std::filesystem::create_directories(pasta, ec);
  }
  return pasta;
}

std::string TArquivosConfNFSe::GetPathGer(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  // A null date stands for the present moment, the same rule Pasta follows.
  rtl::DateTime d = data.isNull() ? rtl::DateTime::now() : data;
  return GetPath(PathGer, "NFSe", cnpj, ie, d);
}
std::string TArquivosConfNFSe::GetPathRPS(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  return Pasta(PathRPS, "Recibos", data, cnpj, ie);
}
std::string TArquivosConfNFSe::GetPathNFSe(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  return Pasta(PathNFSe, "Notas", data, cnpj, ie);
}
std::string TArquivosConfNFSe::GetPathCan(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  return Pasta(PathCan, "Can", data, cnpj, ie);
}
std::string TArquivosConfNFSe::GetPathEvento(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie) {
  // Events have no base folder of their own: they use PathNFSe and differ from the notes only by
  // the literal.
  return Pasta(PathNFSe, "Eventos", data, cnpj, ie);
}

void TArquivosConfNFSe::Assign(fiscal::TArquivosConf& de) {
  fiscal::TArquivosConf::Assign(de);
  auto* o = dynamic_cast<TArquivosConfNFSe*>(&de);
  if (!o) return;
  EmissaoPathNFSe = o->EmissaoPathNFSe;
  PathGer = o->PathGer;
  PathRPS = o->PathRPS;
  PathNFSe = o->PathNFSe;
  PathCan = o->PathCan;
  NomeLongoNFSe = o->NomeLongoNFSe;
  // Goes through the setter so that a provider already loaded receives the value too.
  setTabServicosExt(o->tabServicosExt_);
}

void TArquivosConfNFSe::GravarIni(ini::IniFile& ini) {
  fiscal::TArquivosConf::GravarIni(ini);
  ini.writeString(kSecao, "EmissaoPathNFSe", B(EmissaoPathNFSe));
  ini.writeString(kSecao, "PathGer", PathGer);
  // The key is spelled "PathRps", unlike the member; LerIni uses the same spelling, and the two
  // must stay equal for the folder to be read back.
  ini.writeString(kSecao, "PathRps", PathRPS);
  ini.writeString(kSecao, "PathNFSe", PathNFSe);
  ini.writeString(kSecao, "PathCan", PathCan);
  ini.writeString(kSecao, "NomeLongoNFSe", B(NomeLongoNFSe));
  ini.writeString(kSecao, "TabServicosExt", B(tabServicosExt_));
}

void TArquivosConfNFSe::LerIni(ini::IniFile& ini) {
  fiscal::TArquivosConf::LerIni(ini);
  EmissaoPathNFSe = LerBool(ini, "EmissaoPathNFSe", EmissaoPathNFSe);
  PathGer = LerTexto(ini, "PathGer", PathGer);
  PathRPS = LerTexto(ini, "PathRps", PathRPS);
  PathNFSe = LerTexto(ini, "PathNFSe", PathNFSe);
  PathCan = LerTexto(ini, "PathCan", PathCan);
  NomeLongoNFSe = LerBool(ini, "NomeLongoNFSe", NomeLongoNFSe);
  // Even without the key in the file, the current value is passed on to the loaded provider again.
  setTabServicosExt(LerBool(ini, "TabServicosExt", tabServicosExt_));
}

}  // namespace nfse
