/*
 * Switches the component to another municipality, masks credentials in text, and copies and stores
 * the issuer's settings. Writing a code other than 0 has CarregarMunicipio build a complete record
 * from the INI files, which replaces the current one only on success. The general part writes and
 * reads the issuer under the same section and key names, with its secrets going through the
 * sealing calls.
 */
#include "nfse/legado/configuracao/pnfsConfiguracao.h"

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace nfse::legado {

namespace {

const char* const kSecao = "NFSeLegado";

// The services resource of this generation's component.
class TWebServicesConfNFSe : public fiscal::TWebServicesConf {
 public:
  explicit TWebServicesConfNFSe(fiscal::TConfiguracoes& c) : fiscal::TWebServicesConf(c) {
    ResourceName = "RUDaNFSeServicos";
  }
};

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// matched again. An empty pattern would match at every position and the loop would not end.
void Substituir(std::string& texto, const std::string& de, const std::string& para) {
  if (de.empty()) return;
  for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
    texto.replace(p, de.size(), para);
}

}  // namespace

void TEmitenteConfNFSe::Assign(const TEmitenteConfNFSe& de) {
  CNPJ = de.CNPJ;
  InscMun = de.InscMun;
  RazSocial = de.RazSocial;
  WebUser = de.WebUser;
  WebSenha = de.WebSenha;
  WebFraseSecr = de.WebFraseSecr;
  WebChaveAcesso = de.WebChaveAcesso;
  DadosEmitente = de.DadosEmitente;
}

std::string MascararValores(std::string texto, std::initializer_list<const std::string*> segredos) {
  for (const std::string* s : segredos) {
    // An empty secret would match every "><" between two tags and put "****" there.
    if (s->empty()) continue;
    for (const std::string& v : {*s, fiscal::EscaparTextoXML(*s)}) {
      // The delimiters are part of the pattern: with the secret 123, ">123<" becomes ">****<"
      // while ">51234<" stays.
      Substituir(texto, ">" + v + "<", ">****<");
      Substituir(texto, "\"" + v + "\"", "\"****\"");
      Substituir(texto, "'" + v + "'", "'****'");
      Substituir(texto, "\n" + v + "\r\n", "\n****\r\n");
    }
  }
  return texto;
}

std::string TEmitenteConfNFSe::Mascarar(const std::string& texto) const {
  return MascararValores(texto, {&WebSenha, &WebFraseSecr, &WebChaveAcesso});
}

void TGeralConfNFSe::setCodigoMunicipio(int codigo) {
  if (codigo == 0) {
    codigoMunicipio_ = 0;
    return;
  }
  // SetConfigMunicipio takes the code from the field, so the new one is stored before the load and
  // the old one put back if it throws.
  const int anterior = codigoMunicipio_;
  codigoMunicipio_ = codigo;
  try {
    SetConfigMunicipio();
  } catch (...) {
    codigoMunicipio_ = anterior;
    throw;
  }
}

void TGeralConfNFSe::SetConfigMunicipio() {
  // CarregarMunicipio may write the folder it settled on into its argument; the copy keeps
  // PathIniCidades unchanged when the load throws.
  std::string pasta = PathIniCidades;
  TConfigMunicipio novo = CarregarMunicipio(codigoMunicipio_, pasta, PathIniProvedor, m_);
  m_ = std::move(novo);
  PathIniCidades = pasta;
}

void TGeralConfNFSe::Assign(const fiscal::TGeralConf& de) {
  fiscal::TGeralConf::Assign(de);
  // A source of the plain base type gives its base settings only; provider and issuer stay.
  const auto* o = dynamic_cast<const TGeralConfNFSe*>(&de);
  if (!o) return;
  m_.Provedor = o->m_.Provedor;
  Emitente.Assign(o->Emitente);
}

void TGeralConfNFSe::GravarIni(ini::IniFile& ini) const {
  fiscal::TGeralConf::GravarIni(ini);
  ini.writeString(kSecao, "Emitente.CNPJ", Emitente.CNPJ);
  ini.writeString(kSecao, "Emitente.InscMun", Emitente.InscMun);
  ini.writeString(kSecao, "Emitente.RazSocial", Emitente.RazSocial);
  ini.writeString(kSecao, "Emitente.WebUser", Emitente.WebUser);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WebSenha", Emitente.WebSenha);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WebFraseSecr", Emitente.WebFraseSecr);
  fiscal::GravarSegredoIni(ini, kSecao, "Emitente.WebChaveAcesso", Emitente.WebChaveAcesso);
}

void TGeralConfNFSe::LerIni(ini::IniFile& ini) {
  fiscal::TGeralConf::LerIni(ini);
  // An absent key leaves the field with the value it had, so a partial file does not clear the
  // issuer.
  auto texto = [&](const char* k, std::string& campo) {
    if (ini.valueExists(kSecao, k)) campo = ini.readString(kSecao, k);
  };
  auto segredo = [&](const char* k, std::string& campo) {
    if (ini.valueExists(kSecao, k))
      campo = fiscal::LerSegredoIni(ini, kSecao, k, "", false, conf_.SegredoLegado);
  };
  texto("Emitente.CNPJ", Emitente.CNPJ);
  texto("Emitente.InscMun", Emitente.InscMun);
  texto("Emitente.RazSocial", Emitente.RazSocial);
  texto("Emitente.WebUser", Emitente.WebUser);
  segredo("Emitente.WebSenha", Emitente.WebSenha);
  segredo("Emitente.WebFraseSecr", Emitente.WebFraseSecr);
  segredo("Emitente.WebChaveAcesso", Emitente.WebChaveAcesso);
}

void TArquivosConfNFSe::Assign(fiscal::TArquivosConf& de) {
  nfse::TArquivosConfNFSe::Assign(de);
  if (auto* o = dynamic_cast<TArquivosConfNFSe*>(&de)) SalvarApenasNFSeProcessadas = o->SalvarApenasNFSeProcessadas;
}

TConfiguracoesNFSe::TConfiguracoesNFSe(fiscal::TRUDaDFe* owner) : fiscal::TConfiguracoes(owner, kSecao) {}

std::unique_ptr<fiscal::TWebServicesConf> TConfiguracoesNFSe::CriarWebServicesConf() {
  return std::make_unique<TWebServicesConfNFSe>(*this);
}

}  // namespace nfse::legado
