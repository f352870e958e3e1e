/*
 * Copies the NF-e settings between objects, saves them to and reads them from the NFe section of
 * the INI, and works out the folders for notes and voidings. Each Assign, GravarIni and LerIni
 * runs the base class first and then handles its own fields. Reading offers the current value as
 * the default, so a missing key leaves the setting as it was. A key name must be the same in
 * GravarIni and LerIni or the value is lost on the next load.
 */
#include "fiscal/nfe/ConfiguracoesNFe.h"

#include <filesystem>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

const char* const kSecao = "NFe";

std::string B(bool v) { return v ? "1" : "0"; }
// Accepts "1" or "true" in either case; other text found under the key reads as false.
bool LerBool(const ini::IniFile& ini, const std::string& k, bool atual) {
  const std::string v = Trim(ini.readString(kSecao, k, B(atual)));
  return v == "1" || SameTextAscii(v, "true");
}
// Text that is not a number gives the current value, the same as a missing key.
int LerInt(const ini::IniFile& ini, const std::string& k, int atual) {
  return static_cast<int>(LerInteiro(Trim(ini.readString(kSecao, k, std::to_string(atual)))).value_or(atual));
}

}  // namespace

void TGeralConfNFe::setIdCSC(const std::string& v) {
  // Keeps an unset identifier empty: LerIni passes the current text when the key is missing, and
  // without this return an empty one would become "000000".
  if (v == idCSC_) return;
  const std::string t = Trim(v);
  // At most 18 digits, which fit a 64-bit integer. " 12 " gives "000012"; letters, an empty text
  // or 19 digits count as 0 and give "000000".
  const auto n = SoDigitos(t) && !t.empty() && t.size() <= 18 ? LerInteiro(t) : std::nullopt;
  idCSC_ = PreencherEsquerda(std::to_string(n.value_or(0)), 6).substr(0, 6);
}

void TGeralConfNFe::setCSC(const std::string& v) {
  if (v != csc_) csc_ = Trim(v);
}

void TGeralConfNFe::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  // A source that is only a TGeralConf has none of the fields below, so just the base part is
  // copied.
  const auto* n = dynamic_cast<const TGeralConfNFe*>(&de);
  if (!n) return;
  setModeloDF(n->ModeloDF());
  VersaoDF = n->VersaoDF;
  AtualizarXMLCancelado = n->AtualizarXMLCancelado;
  setIdCSC(n->IdCSC());
  setCSC(n->CSC());
  VersaoQRCode = n->VersaoQRCode;
  CamposFatObrigatorios = n->CamposFatObrigatorios;
  ForcarGerarTagRejeicao938 = n->ForcarGerarTagRejeicao938;
  ForcarGerarTagRejeicao906 = n->ForcarGerarTagRejeicao906;
}

void TGeralConfNFe::GravarIni(ini::IniFile& ini) const {
  TGeralConf::GravarIni(ini);
  ini.writeString(kSecao, "IdCSC", idCSC_);
  GravarSegredoIni(ini, kSecao, "CSC", csc_);
  ini.writeString(kSecao, "ModeloDF", std::to_string(modelo_));
  ini.writeString(kSecao, "VersaoDF", std::to_string(VersaoDF));
  ini.writeString(kSecao, "AtualizarXMLCancelado", B(AtualizarXMLCancelado));
  ini.writeString(kSecao, "VersaoQRCode", std::to_string(VersaoQRCode));
  ini.writeString(kSecao, "CamposFatObrigatorios", B(CamposFatObrigatorios));
  // The key name differs from the field's name; LerIni reads the same key, so both must change
  // together.
  ini.writeString(kSecao, "TagNT2018005", std::to_string(ForcarGerarTagRejeicao938));
  ini.writeString(kSecao, "ForcarGerarTagRejeicao906", std::to_string(ForcarGerarTagRejeicao906));
}

void TGeralConfNFe::LerIni(ini::IniFile& ini) {
  TGeralConf::LerIni(ini);
  setIdCSC(ini.readString(kSecao, "IdCSC", idCSC_));
  // A value in the clear (an older file) is read as it stands and written back sealed.
  bool legado = false;
  // The default here is empty, so without the existence test a file lacking the key would erase
  // the current code.
  if (ini.valueExists(kSecao, "CSC")) setCSC(LerSegredoIni(ini, kSecao, "CSC", "", false, legado));
  // Set only to true, so a mark left by another secret read earlier is not cleared.
  if (legado) conf_.SegredoLegado = true;
  const int m = LerInt(ini, "ModeloDF", modelo_);
  // A number other than moNFCe falls back to moNFe, whereas the settings below keep their current
  // value when the number is out of range.
  setModeloDF(m == moNFCe ? moNFCe : moNFe);
  const int v = LerInt(ini, "VersaoDF", VersaoDF);
  // The range is tested before the cast so that an edited file cannot put an undefined value in
  // the enum.
  if (v >= ve200 && v <= ve400) VersaoDF = static_cast<TfscVersaoDF>(v);
  AtualizarXMLCancelado = LerBool(ini, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  const int q = LerInt(ini, "VersaoQRCode", VersaoQRCode);
  if (q >= veqr000 && q <= veqr200) VersaoQRCode = static_cast<TfscVersaoQrCode>(q);
  CamposFatObrigatorios = LerBool(ini, "CamposFatObrigatorios", CamposFatObrigatorios);
  const int t938 = LerInt(ini, "TagNT2018005", ForcarGerarTagRejeicao938);
  if (t938 >= fgtNunca && t938 <= fgtSempre) ForcarGerarTagRejeicao938 = static_cast<TForcarGeracaoTag>(t938);
  const int t906 = LerInt(ini, "ForcarGerarTagRejeicao906", ForcarGerarTagRejeicao906);
  if (t906 >= fgtNunca && t906 <= fgtSempre) ForcarGerarTagRejeicao906 = static_cast<TForcarGeracaoTag>(t906);
}

std::string TArquivosConfNFe::GetPathNFe(const rtl::DateTime& data, const std::string& cnpj, const std::string& ie,
                                         int modelo) {
  std::string nome = modelo == 65 ? "NFCe" : "NFe";
  // Model 0, the default argument, takes the name from the owning component when there is one.
  // Model 65 gives NFCe, and 55 or another number gives NFe.
  if (modelo == 0 && conf_.Owner()) nome = conf_.Owner()->GetNomeModeloDFe();
  if (nome.empty()) nome = "NFe";
  return GetPath(PathNFe, nome, cnpj, ie, data, nome);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& cnpj, const std::string& ie) {
  // Passes no date, unlike GetPathNFe.
  return GetPath(PathInu, "Inu", cnpj, ie);
}

void TArquivosConfNFe::Assign(TArquivosConf& de) {
  TArquivosConfDocumento::Assign(de);
  auto* n = dynamic_cast<TArquivosConfNFe*>(&de);
  // The folders and flags below exist only in the NF-e class; for another source the base copy is
  // all there is.
  if (!n) return;
  EmissaoPathNFe = n->EmissaoPathNFe;
  SalvarApenasNFeProcessadas = n->SalvarApenasNFeProcessadas;
  PathNFe = n->PathNFe;
  PathInu = n->PathInu;
}

void TArquivosConfNFe::GravarIni(ini::IniFile& ini) {
  TArquivosConfDocumento::GravarIni(ini);
  ini.writeString(kSecao, "SalvarApenasNFeProcessadas", B(SalvarApenasNFeProcessadas));
  ini.writeString(kSecao, "EmissaoPathNFe", B(EmissaoPathNFe));
  ini.writeString(kSecao, "PathNFe", PathNFe);
  ini.writeString(kSecao, "PathInu", PathInu);
}

void TArquivosConfNFe::LerIni(ini::IniFile& ini) {
  TArquivosConfDocumento::LerIni(ini);
  SalvarApenasNFeProcessadas = LerFlag(ini, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  EmissaoPathNFe = LerFlag(ini, "EmissaoPathNFe", EmissaoPathNFe);
  PathNFe = ini.readString(kSecao, "PathNFe", PathNFe);
  PathInu = ini.readString(kSecao, "PathInu", PathInu);
}

// Geral() and Arquivos() cast without a check, so CriarGeralConf and CriarArquivosConf must go on
// creating the NF-e types.
TConfiguracoesNFe::TConfiguracoesNFe(TRUDaDFe* owner) : TConfiguracoes(owner, "NFe") {}

}  // namespace fiscal
