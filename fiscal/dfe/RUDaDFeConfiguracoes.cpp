/*
 * Keeps a fiscal component's settings in parts built by CriarPartes, copies them between
 * configurations and moves them to and from an INI file. TConfiguracoes hands each load, save or
 * copy to its parts, which reach back through conf_ for the section name, the secret key and the
 * SSL facade. Setters for the connection, the libraries and the certificate store the value and
 * also pass it to the facade when there is an owner. Secrets travel through LerSegredoIni and
 * GravarSegredoIni; reading an older scrambled value reseals it and raises SegredoLegado, which
 * makes the load end with a save. TArquivosConf also works out the folders for saved documents and
 * creates them on disk.
 */
#include "fiscal/dfe/RUDaDFeConfiguracoes.h"

#include "fiscal/ssl/TokenPKCS11.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/RUDaDFeServicos.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/os/paths.h"
#include "platform/secrets/secrets.h"

namespace fiscal {

// Fallback for FormatoAlerta() when the configured text holds none of the placeholders.
const char* const kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

namespace {

// Sections with fixed names, shared by components that use the same INI file. Settings of one
// component go under conf_.SessaoIni() instead.
const char* kDFe = "DFe";
const char* kProxy = "Proxy";

std::string B(bool v) { return v ? "1" : "0"; }

// A missing key or an unrecognised word keeps the current value, so a typing error in the file
// never flips a setting. For example, "Sim" gives true, "0" gives false and "talvez" returns
// atual.
bool LerBool(const ini::IniFile& ini, const std::string& s, const std::string& k, bool atual) {
  if (!ini.valueExists(s, k)) return atual;
  const std::string v = LowerAscii(Trim(ini.readString(s, k)));
  if (v == "1" || v == "true" || v == "sim") return true;
  if (v == "0" || v == "false" || v == "nao" || v == "não") return false;
  return atual;
}

// Text that does not parse as an integer counts as missing and returns atual. Callers cast the
// result straight to enums, so a number outside the enum's list is not caught here.
long long LerInt(const ini::IniFile& ini, const std::string& s, const std::string& k, long long atual) {
  if (!ini.valueExists(s, k)) return atual;
  const auto v = LerInteiro(Trim(ini.readString(s, k)));
  return v ? *v : atual;
}

// An empty folder stays empty: adding the separator would turn "no folder" into the root "/".
// Either slash at the end is accepted, so "C:\docs\" is left as it is and "docs" becomes "docs/".
std::string ComSeparador(std::string pasta) {
  pasta = Trim(pasta);
  if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
  return pasta;
}

std::string Adicionar(const std::string& pasta, const std::string& nome) { return ComSeparador(pasta) + nome; }

// Pads to two digits, 7 to "07", so that folder names sort in calendar order and the time part of
// the password key has a fixed width.
std::string DoisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// XOR with a repeating key, so the same call both scrambles and restores. 'A' (0x41) with key byte
// '1' (0x31) gives 'p' (0x70), and 'p' gives 'A' again. The round trip holds for text without NUL
// bytes.
std::string EmbaralharXOR(const std::string& texto, const std::string& chave) {
  if (chave.empty()) return texto;
  std::string r = texto;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const char k = chave[i % chave.size()];
    // A byte equal to its key byte would become NUL, so it is left alone. The reverse pass meets
    // the same equality and leaves it alone too.
    if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);
  }
  return r;
}

// Returns the plain secret, or an empty text when the key is missing, empty or cannot be opened. A
// sealed value is just opened. Anything else is taken as the older form: Base64 is undone if
// asked, then the XOR with chave, and the result is written back sealed. That write changes only
// the ini object; the caller has to save it.
std::string LerSegredoIni(ini::IniFile& ini, const std::string& secao, const std::string& chaveIni,
                          const std::string& chave, bool base64, bool& legado) {
  if (!ini.valueExists(secao, chaveIni)) return "";
  const std::string v = ini.readString(secao, chaveIni);
  if (v.empty()) return "";
  if (secrets::isSealed(v)) return secrets::open(v).value_or("");
  std::string plano = v;
  if (base64) {
    try {
      plano = Base64Decode(v);
    } catch (const std::exception&) {
      // Text that is not valid Base64 counts as an empty secret, and GravarSegredoIni below then
      // removes the key.
      plano.clear();
    }
  }
  plano = EmbaralharXOR(plano, chave);
  GravarSegredoIni(ini, secao, chaveIni, plano);
  // Only ever raised here, never cleared, so one flag can gather the result of several reads.
  // TConfiguracoes::LerIni resets it before the first.
  legado = true;
  return plano;
}

// An empty value deletes the key rather than sealing an empty text, so clearing a secret also
// removes the one stored before.
void GravarSegredoIni(ini::IniFile& ini, const std::string& secao, const std::string& chaveIni,
                      const std::string& valor) {
  if (valor.empty()) {
    ini.deleteKey(secao, chaveIni);
    return;
  }
  ini.writeString(secao, chaveIni, secrets::seal(valor));
}

// ---- TGeralConf ----------------------------------------------------------------------

int TGeralConf::FormaEmissaoCodigo() const {
  // Goes through the official text code, because the enum's position need not equal it. A code
  // that is not a number gives 0.
  return static_cast<int>(LerInteiro(TipoEmissaoToStr(FormaEmissao)).value_or(0));
}

// A format counts as usable if it has at least one placeholder: "Erro: %MSG%" is kept, while
// "Erro" would say nothing about the failure and gives the default.
std::string TGeralConf::FormatoAlerta() const {
  for (const char* p : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (formatoAlerta_.find(p) != std::string::npos) return formatoAlerta_;
  return kFormatoAlertaPadrao;
}

// Applies a preset by setting its three libraries together. libCustom names no fixed combination,
// so it leaves the three as they are and only records the choice.
void TGeralConf::setSSLLib(TSSLLib v) {
  // Holds back RecalcularSSLLib while the three setters run; in between, the mix of old and new
  // libraries would be classified as some other preset or as custom.
  calcSSLLib_ = false;
  try {
    switch (v) {
      case libNone: setSSLCryptLib(cryNone); setSSLHttpLib(httpNone); setSSLXmlSignLib(xsNone); break;
      case libOpenSSL: setSSLCryptLib(cryOpenSSL); setSSLHttpLib(httpOpenSSL); setSSLXmlSignLib(xsLibXml2); break;
      case libCapicom: setSSLCryptLib(cryCapicom); setSSLHttpLib(httpWinINet); setSSLXmlSignLib(xsMsXmlCapicom); break;
      case libCapicomSoap: setSSLCryptLib(cryCapicom); setSSLHttpLib(httpIndy); setSSLXmlSignLib(xsMsXmlCapicom); break;
      case libWinCrypt: setSSLCryptLib(cryWinCrypt); setSSLHttpLib(httpWinHttp); setSSLXmlSignLib(xsLibXml2); break;
      case libCustom: break;
    }
  } catch (...) {
    // Recalculation has to come back on even when a setter throws, or later single changes would
    // no longer update sslLib_. The preset name keeps its old value, but libraries set before the
    // failure stay changed.
    calcSSLLib_ = true;
    throw;
  }
  calcSSLLib_ = true;
  sslLib_ = v;
}

// The facade is told first: if it refuses the library by throwing, cryptLib_ and sslLib_ keep
// their old values. The HTTP and signing setters follow the same order.
void TGeralConf::setSSLCryptLib(TSSLCryptLib v) {
  if (auto* ssl = conf_.SSL()) ssl->setSSLCryptLib(v);
  cryptLib_ = v;
  RecalcularSSLLib();
}

void TGeralConf::setSSLHttpLib(TSSLHttpLib v) {
  if (auto* ssl = conf_.SSL()) ssl->setSSLHttpLib(v);
  httpLib_ = v;
  RecalcularSSLLib();
}

void TGeralConf::setSSLXmlSignLib(TSSLXmlSignLib v) {
  if (auto* ssl = conf_.SSL()) ssl->setSSLXmlSignLib(v);
  xmlSignLib_ = v;
  RecalcularSSLLib();
}

// Derives the preset name from the three libraries, starting from libCustom. OpenSSL for
// cryptography and HTTP with LibXml2 gives libOpenSSL; changing only HTTP to WinHttp matches no
// row and gives libCustom.
void TGeralConf::RecalcularSSLLib() {
  if (!calcSSLLib_) return;
  struct P {
    TSSLLib lib;
    TSSLCryptLib c;
    TSSLHttpLib h;
    TSSLXmlSignLib x;
  };
  // Has to list the same combinations as the switch in setSSLLib. A preset added there alone would
  // turn into libCustom at the next single-library change.
  static const P presets[] = {{libNone, cryNone, httpNone, xsNone},
                              {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
                              {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
                              {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
                              {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2}};
  sslLib_ = libCustom;
  for (const auto& p : presets)
    if (p.c == cryptLib_ && p.h == httpLib_ && p.x == xmlSignLib_) sslLib_ = p.lib;
}

void TGeralConf::Assign(const TGeralConf& de) {
  // The three single setters after this one are needed for libCustom, which sets no library by
  // itself. For a named preset they repeat the same values and the name comes out unchanged.
  setSSLLib(de.SSLLib());
  setSSLCryptLib(de.SSLCryptLib());
  setSSLHttpLib(de.SSLHttpLib());
  setSSLXmlSignLib(de.SSLXmlSignLib());
  FormaEmissao = de.FormaEmissao;
  Salvar = de.Salvar;
  ExibirErroSchema = de.ExibirErroSchema;
  setFormatoAlerta(de.FormatoAlerta());
  RetirarAcentos = de.RetirarAcentos;
  RetirarEspacos = de.RetirarEspacos;
  ValidarDigest = de.ValidarDigest;
}

void TGeralConf::GravarIni(ini::IniFile& ini) const {
  // The preset itself is not stored, since LerIni gets it back from these three. Enums are written
  // as their numbers, so reordering the enumerators would change the meaning of existing files.
  ini.writeString(kDFe, "SSLCryptLib", std::to_string(cryptLib_));
  ini.writeString(kDFe, "SSLHttpLib", std::to_string(httpLib_));
  ini.writeString(kDFe, "SSLXmlSignLib", std::to_string(xmlSignLib_));
  const std::string& s = conf_.SessaoIni();
  // Without a section name there is nowhere to put the component's own settings; only the shared
  // library choices above are stored.
  if (s.empty()) return;
  ini.writeString(s, "FormaEmissao", std::to_string(FormaEmissao));
  ini.writeString(s, "SalvarGer", B(Salvar));
  ini.writeString(s, "ExibirErroSchema", B(ExibirErroSchema));
  ini.writeString(s, "FormatoAlerta", FormatoAlerta());
  ini.writeString(s, "RetirarAcentos", B(RetirarAcentos));
  ini.writeString(s, "RetirarEspacos", B(RetirarEspacos));
  ini.writeString(s, "IdentarXML", B(IdentarXML));
  ini.writeString(s, "ValidarDigest", B(ValidarDigest));
}

void TGeralConf::LerIni(ini::IniFile& ini) {
  // Each setter recalculates the preset, so sslLib_ may pass through libCustom on the way and is
  // right after the third one.
  setSSLCryptLib(static_cast<TSSLCryptLib>(LerInt(ini, kDFe, "SSLCryptLib", cryptLib_)));
  setSSLHttpLib(static_cast<TSSLHttpLib>(LerInt(ini, kDFe, "SSLHttpLib", httpLib_)));
  setSSLXmlSignLib(static_cast<TSSLXmlSignLib>(LerInt(ini, kDFe, "SSLXmlSignLib", xmlSignLib_)));
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  FormaEmissao = static_cast<TfscTipoEmissao>(LerInt(ini, s, "FormaEmissao", FormaEmissao));
  Salvar = LerBool(ini, s, "SalvarGer", Salvar);
  ExibirErroSchema = LerBool(ini, s, "ExibirErroSchema", ExibirErroSchema);
  setFormatoAlerta(ini.readString(s, "FormatoAlerta", FormatoAlerta()));
  RetirarAcentos = LerBool(ini, s, "RetirarAcentos", RetirarAcentos);
  RetirarEspacos = LerBool(ini, s, "RetirarEspacos", RetirarEspacos);
  IdentarXML = LerBool(ini, s, "IdentarXML", IdentarXML);
  ValidarDigest = LerBool(ini, s, "ValidarDigest", ValidarDigest);
}

// ---- TWebServicesConf ----------------------------------------------------------------

void TWebServicesConf::setUF(const std::string& v) {
  const int codigo = StrToCodigoUF(v);
  // An unknown state is ignored and the previous one stays, which keeps uf_ and ufCodigo_
  // describing the same state.
  if (codigo <= 0) return;
  uf_ = v;
  ufCodigo_ = codigo;
}

int TWebServicesConf::AmbienteCodigo() const {
  return static_cast<int>(LerInteiro(TipoAmbienteToStr(Ambiente)).value_or(0));
}

void TWebServicesConf::setSSLType(TSSLType v) {
  // An unchanged value is not passed to the facade again, here and in the setters below. The
  // facade must therefore start with the same value as this field, since setting the current value
  // does not bring the two into line.
  if (v == sslType_) return;
  sslType_ = v;
  if (auto* ssl = conf_.SSL()) ssl->SSLType = v;
}

void TWebServicesConf::setTimeOut(int v) {
  if (v == timeOut_) return;
  timeOut_ = v;
  if (auto* ssl = conf_.SSL()) ssl->TimeOut = v;
}

void TWebServicesConf::setTimeOutPorThread(bool v) {
  if (v == porThread_) return;
  porThread_ = v;
  if (auto* ssl = conf_.SSL()) ssl->TimeOutPorThread = v;
}

void TWebServicesConf::setProxyHost(const std::string& v) {
  if (v == proxyHost_) return;
  proxyHost_ = v;
  if (auto* ssl = conf_.SSL()) ssl->ProxyHost = v;
}

void TWebServicesConf::setProxyPort(const std::string& v) {
  if (v == proxyPort_) return;
  proxyPort_ = v;
  if (auto* ssl = conf_.SSL()) ssl->ProxyPort = v;
}

void TWebServicesConf::setProxyUser(const std::string& v) {
  if (v == proxyUser_) return;
  proxyUser_ = v;
  if (auto* ssl = conf_.SSL()) ssl->ProxyUser = v;
}

void TWebServicesConf::setProxyPass(const std::string& v) {
  if (v == proxyPass_) return;
  proxyPass_ = v;
  if (auto* ssl = conf_.SSL()) ssl->ProxyPass = v;
}

// Uses the setters where there are any, so the facade of this configuration's owner receives the
// copied values as well.
void TWebServicesConf::Assign(const TWebServicesConf& de) {
  ResourceName = de.ResourceName;
  Visualizar = de.Visualizar;
  setUF(de.UF());
  Ambiente = de.Ambiente;
  setProxyHost(de.ProxyHost());
  setProxyPort(de.ProxyPort());
  setProxyUser(de.ProxyUser());
  setProxyPass(de.ProxyPass());
  AguardarConsultaRet = de.AguardarConsultaRet;
  setTentativas(de.Tentativas());
  setIntervaloTentativas(de.IntervaloTentativas());
  AjustaAguardaConsultaRet = de.AjustaAguardaConsultaRet;
  Salvar = de.Salvar;
  QuebradeLinha = de.QuebradeLinha;
  setSSLType(de.SSLType());
  setTimeOut(de.TimeOut());
  setTimeOutPorThread(de.TimeOutPorThread());
  Params = de.Params;
  TimeZoneConf.Assign(de.TimeZoneConf);
}

void TWebServicesConf::GravarIni(ini::IniFile& ini) const {
  ini.writeString(kDFe, "UF", uf_);
  ini.writeString(kDFe, "TimeZone.Modo", std::to_string(TimeZoneConf.ModoDeteccao()));
  ini.writeString(kDFe, "TimeZone.Str", TimeZoneConf.TimeZoneStr());
  ini.writeString(kProxy, "Servidor", proxyHost_);
  ini.writeString(kProxy, "Porta", proxyPort_);
  ini.writeString(kProxy, "Usuario", proxyUser_);
  // The proxy password is written only when a key is configured. Without one, whatever the file
  // already holds under "Senha" is left untouched.
  if (!Trim(conf_.ChaveCryptINI).empty()) GravarSegredoIni(ini, kProxy, "Senha", proxyPass_);
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  ini.writeString(s, "Ambiente", std::to_string(Ambiente));
  ini.writeString(s, "SalvarWS", B(Salvar));
  ini.writeString(s, "Timeout", std::to_string(timeOut_));
  ini.writeString(s, "TimeoutPorThread", B(porThread_));
  ini.writeString(s, "Visualizar", B(Visualizar));
  ini.writeString(s, "AjustaAguardaConsultaRet", B(AjustaAguardaConsultaRet));
  ini.writeString(s, "AguardarConsultaRet", std::to_string(AguardarConsultaRet));
  ini.writeString(s, "IntervaloTentativas", std::to_string(intervalo_));
  ini.writeString(s, "Tentativas", std::to_string(tentativas_));
  ini.writeString(s, "SSLType", std::to_string(sslType_));
  ini.writeString(s, "QuebradeLinha", QuebradeLinha);
}

void TWebServicesConf::LerIni(ini::IniFile& ini) {
  if (ini.valueExists(kDFe, "UF")) setUF(ini.readString(kDFe, "UF"));
  TimeZoneConf.setModoDeteccao(
      static_cast<TTimeZoneModoDeteccao>(LerInt(ini, kDFe, "TimeZone.Modo", TimeZoneConf.ModoDeteccao())));
  if (ini.valueExists(kDFe, "TimeZone.Str")) {
    try {
      TimeZoneConf.setTimeZoneStr(ini.readString(kDFe, "TimeZone.Str"));
    } catch (const std::exception&) {
      // a text that is not an offset keeps the current one
    }
  }
  if (ini.valueExists(kProxy, "Servidor")) setProxyHost(ini.readString(kProxy, "Servidor"));
  if (ini.valueExists(kProxy, "Porta")) setProxyPort(ini.readString(kProxy, "Porta"));
  if (ini.valueExists(kProxy, "Usuario")) setProxyUser(ini.readString(kProxy, "Usuario"));
  // The fallback key for an older scrambled password is the proxy host, so "Servidor" has to be
  // read before this line. With the former host still in place the password would be unscrambled
  // with the wrong key.
  const std::string chave = Trim(conf_.ChaveCryptINI).empty() ? proxyHost_ : conf_.ChaveCryptINI;
  // There is no check for the key's presence: a file without "Senha" yields an empty text, which
  // replaces the password in memory.
  setProxyPass(LerSegredoIni(ini, kProxy, "Senha", chave, true, conf_.SegredoLegado));
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  Ambiente = static_cast<TfscTipoAmbiente>(LerInt(ini, s, "Ambiente", Ambiente));
  Salvar = LerBool(ini, s, "SalvarWS", Salvar);
  setTimeOut(static_cast<int>(LerInt(ini, s, "Timeout", timeOut_)));
  setTimeOutPorThread(LerBool(ini, s, "TimeoutPorThread", porThread_));
  Visualizar = LerBool(ini, s, "Visualizar", Visualizar);
  AjustaAguardaConsultaRet = LerBool(ini, s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AguardarConsultaRet = static_cast<unsigned>(LerInt(ini, s, "AguardarConsultaRet", AguardarConsultaRet));
  setIntervaloTentativas(static_cast<unsigned>(LerInt(ini, s, "IntervaloTentativas", intervalo_)));
  setTentativas(static_cast<int>(LerInt(ini, s, "Tentativas", tentativas_)));
  setSSLType(static_cast<TSSLType>(LerInt(ini, s, "SSLType", sslType_)));
  if (ini.valueExists(s, "QuebradeLinha")) QuebradeLinha = ini.readString(s, "QuebradeLinha");
}

// Fills Params with the lines of the service address table, taken from the override file or, when
// that gives no text, from the built-in resource named by ResourceName. Earlier lines are dropped,
// not merged.
void TWebServicesConf::LerParams() {
  std::string texto = LerArquivoServicos();
  if (texto.empty()) texto = LerRecursoServicos();
  Params.clear();
  std::istringstream in(texto);
  std::string linha;
  while (std::getline(in, linha)) {
    // getline cuts only at the line feed, so a file with Windows line ends would leave a carriage
    // return at the end of each value.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    Params.push_back(linha);
  }
}

std::string TWebServicesConf::LerArquivoServicos() {
  const std::string nome = Trim(conf_.Arquivos().IniServicos());
  if (nome.empty()) return "";
  // The override is read only from the program's own folder, which the installation
  // trusts; a name pointing anywhere else is not read.
  std::error_code ec;
  // Both paths are resolved through links and ".." before they are compared. With the program in
  // /opt/app, "/opt/app/../x/s.ini" becomes "/opt/x/s.ini" and is refused. The file must sit
  // directly in the folder; one in a subfolder gives an empty text, and LerParams then uses the
  // resource.
  const auto arquivo = std::filesystem::weakly_canonical(nome, ec);
  const auto pasta = std::filesystem::weakly_canonical(os::programFolder(), ec);
  if (ec || arquivo.parent_path() != pasta || !std::filesystem::is_regular_file(arquivo)) return "";
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string TWebServicesConf::LerRecursoServicos() { return RecursoServicos(ResourceName); }

// ---- TCertificadosConf ---------------------------------------------------------------

void TCertificadosConf::setDadosPFX(const std::string& v) {
  if (v == dadosPFX_) return;
  dadosPFX_ = v;
  if (auto* ssl = conf_.SSL()) ssl->setDadosPFX(v);
}

// senha_ holds the password XORed with chave_, so the plain text is rebuilt at each call.
std::string TCertificadosConf::Senha() const { return EmbaralharXOR(senha_, chave_); }

// Keeps the password scrambled under a key made anew at each change, and gives the facade the
// plain text.
void TCertificadosConf::setSenha(const std::string& v) {
  // Scrambling the new text with the current key shows whether it is the same password without
  // restoring the old one. The test on chave_ lets the first call through, so the facade is
  // informed even of an empty password.
  if (!chave_.empty() && EmbaralharXOR(v, chave_) == senha_) return;
  const auto t = rtl::DateTime::now().time;
  // At 14:30:05 and 7 ms, with 12345 drawn, the key is "143005" + "7" + "12345". chave_ and senha_
  // have to change together, as neither can be read without the other.
  chave_ = DoisDigitos(t.hour) + DoisDigitos(t.minute) + DoisDigitos(t.second) + std::to_string(t.msec) +
           std::to_string(NumeroAleatorio(1000000));
  senha_ = EmbaralharXOR(v, chave_);
  if (auto* ssl = conf_.SSL()) ssl->setSenha(v);
}

// Normalises before comparing, so "0a 1b 2c" and "0A1B2C" are the same serial number and the
// second does not reach the facade again.
void TCertificadosConf::setNumeroSerie(const std::string& v) {
  std::string n;
  for (char c : v)
    if (c != ' ' && c != '\t') n += c;
  n = UpperAscii(Trim(n));
  if (n == numeroSerie_) return;
  numeroSerie_ = n;
  if (auto* ssl = conf_.SSL()) ssl->setNumeroSerie(n);
}

void TCertificadosConf::setArquivoPFX(const std::string& v) {
  if (v == arquivoPFX_) return;
  arquivoPFX_ = v;
  if (auto* ssl = conf_.SSL()) ssl->setArquivoPFX(v);
}

void TCertificadosConf::setURLPFX(const std::string& v) {
  if (v == urlPFX_) return;
  urlPFX_ = v;
  if (auto* ssl = conf_.SSL()) ssl->setURLPFX(v);
}

// Passes the module on even when it is unchanged. An empty name makes the facade use the default
// module while the field stays empty, so GravarIni does not fix that default in the file.
void TCertificadosConf::setModuloPKCS11(const std::string& v) {
  moduloPKCS11_ = Trim(v);
  if (auto* ssl = conf_.SSL()) ssl->ModuloPKCS11 = moduloPKCS11_.empty() ? ModuloPKCS11Padrao() : moduloPKCS11_;
}

void TCertificadosConf::Assign(const TCertificadosConf& de) {
  setDadosPFX(de.DadosPFX());
  // Goes through the plain text because each object has its own chave_; copying the scrambled
  // bytes would make them unreadable here.
  setSenha(de.Senha());
  setNumeroSerie(de.NumeroSerie());
  setArquivoPFX(de.ArquivoPFX());
  setURLPFX(de.URLPFX());
  setModuloPKCS11(de.ModuloPKCS11());
}

void TCertificadosConf::GravarIni(ini::IniFile& ini) const {
  ini.writeString(kDFe, "URLPFX", urlPFX_);
  ini.writeString(kDFe, "ArquivoPFX", arquivoPFX_);
  ini.writeString(kDFe, "NumeroSerie", numeroSerie_);
  if (!moduloPKCS11_.empty()) ini.writeString(kDFe, "ModuloPKCS11", moduloPKCS11_);
  GravarSegredoIni(ini, kDFe, "DadosPFX", dadosPFX_);
  // As with the proxy, the password is stored only when a key is configured, while the certificate
  // data above is sealed in either case.
  if (!conf_.ChaveCryptINI.empty()) GravarSegredoIni(ini, kDFe, "Senha", Senha());
  ini.writeString(kDFe, "VerificarValidade", B(VerificarValidade));
}

void TCertificadosConf::LerIni(ini::IniFile& ini) {
  if (ini.valueExists(kDFe, "URLPFX")) setURLPFX(ini.readString(kDFe, "URLPFX"));
  if (ini.valueExists(kDFe, "ArquivoPFX")) setArquivoPFX(ini.readString(kDFe, "ArquivoPFX"));
  if (ini.valueExists(kDFe, "NumeroSerie")) setNumeroSerie(ini.readString(kDFe, "NumeroSerie"));
  if (ini.valueExists(kDFe, "ModuloPKCS11")) setModuloPKCS11(ini.readString(kDFe, "ModuloPKCS11"));
  setDadosPFX(LerSegredoIni(ini, kDFe, "DadosPFX", "", true, conf_.SegredoLegado));
  // A missing "DadosPFX" or "Senha" comes back empty and clears the current value, unlike the keys
  // above, which are left alone when absent.
  setSenha(LerSegredoIni(ini, kDFe, "Senha", conf_.ChaveCryptINI, true, conf_.SegredoLegado));
  VerificarValidade = LerBool(ini, kDFe, "VerificarValidade", VerificarValidade);
}

// ---- TArquivosConf -------------------------------------------------------------------

std::string OrdenacaoPathDisplayName(TTagOrdenacaoPath v) {
  switch (v) {
    case opNenhum: return "(nenhum)";
    case opCNPJ: return "CNPJ";
    case opModelo: return "Modelo";
    case opData: return "Data";
    case opLiteral: return "Literal";
    case opIE: return "IE";
  }
  return "";
}

// campo is a reference to the member: the default is stored on first use, not just returned. With
// the program in /opt/app, an empty pathSalvar_ becomes "/opt/app/Docs/". Without an owner no
// default is made up and the empty text stays.
std::string TArquivosConf::PastaComPadrao(std::string& campo, const char* padrao) {
  if (campo.empty() && conf_.Owner()) campo = (os::programFolder() / padrao).string();
  campo = ComSeparador(campo);
  return campo;
}

std::string TArquivosConf::PathSalvar() { return PastaComPadrao(pathSalvar_, "Docs"); }
std::string TArquivosConf::PathSchemas() { return PastaComPadrao(pathSchemas_, "Schemas"); }

std::string TArquivosConf::IniServicos() {
  // The name is built once and kept, so ResourceName has to be set before the first call for it to
  // count.
  if (iniServicos_.empty() && conf_.Owner())
    iniServicos_ = (os::programFolder() / (conf_.WebServices().ResourceName + ".ini")).string();
  return iniServicos_;
}

// Together with setSepararPorDia this keeps one rule: a day folder exists only inside a month
// folder. Turning months off also turns days off, and turning days on also turns months on.
void TArquivosConf::setSepararPorMes(bool v) {
  porMes_ = v;
  if (!v) porDia_ = false;
}

void TArquivosConf::setSepararPorDia(bool v) {
  porDia_ = v;
  if (v) porMes_ = true;
}

// Reads the source through its getters, which may fill in the source's own empty paths; that is
// why the parameter is not const. This object receives the resulting paths, not the empty fields.
void TArquivosConf::Assign(TArquivosConf& de) {
  pathSalvar_ = de.PathSalvar();
  pathSchemas_ = de.PathSchemas();
  iniServicos_ = de.IniServicos();
  Salvar = de.Salvar;
  AdicionarLiteral = de.AdicionarLiteral;
  SepararPorCNPJ = de.SepararPorCNPJ;
  SepararPorIE = de.SepararPorIE;
  SepararPorModelo = de.SepararPorModelo;
  setSepararPorMes(de.SepararPorMes());
  setSepararPorDia(de.SepararPorDia());
  DownloadDFe = de.DownloadDFe;
  OrdenacaoPath = de.OrdenacaoPath;
}

void TArquivosConf::GravarIni(ini::IniFile& ini) {
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  // The getters write the defaults out in full, so after the first save the file names concrete
  // folders, and a later load uses those even if the program has moved.
  ini.writeString(s, "PathSalvar", PathSalvar());
  ini.writeString(s, "PathSchemas", PathSchemas());
  ini.writeString(s, "IniServicos", IniServicos());
  ini.writeString(s, "SalvarArq", B(Salvar));
  ini.writeString(s, "AdicionarLiteral", B(AdicionarLiteral));
  ini.writeString(s, "SepararPorCNPJ", B(SepararPorCNPJ));
  ini.writeString(s, "SepararPorIE", B(SepararPorIE));
  ini.writeString(s, "SepararPorModelo", B(SepararPorModelo));
  ini.writeString(s, "SepararPorAno", B(SepararPorAno));
  ini.writeString(s, "SepararPorMes", B(porMes_));
  ini.writeString(s, "SepararPorDia", B(porDia_));
  ini.writeString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  ini.writeString(s, "Download.SepararPorNome", B(DownloadDFe.SepararPorNome));
}

void TArquivosConf::LerIni(ini::IniFile& ini) {
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  setPathSalvar(ini.readString(s, "PathSalvar", PathSalvar()));
  setPathSchemas(ini.readString(s, "PathSchemas", PathSchemas()));
  setIniServicos(ini.readString(s, "IniServicos", IniServicos()));
  Salvar = LerBool(ini, s, "SalvarArq", Salvar);
  AdicionarLiteral = LerBool(ini, s, "AdicionarLiteral", AdicionarLiteral);
  SepararPorCNPJ = LerBool(ini, s, "SepararPorCNPJ", SepararPorCNPJ);
  SepararPorIE = LerBool(ini, s, "SepararPorIE", SepararPorIE);
  SepararPorModelo = LerBool(ini, s, "SepararPorModelo", SepararPorModelo);
  SepararPorAno = LerBool(ini, s, "SepararPorAno", SepararPorAno);
  // Month goes before day. With "SepararPorMes" 0 and "SepararPorDia" 1 the day setter turns the
  // month back on and both end up true; in the other order both would end up false.
  setSepararPorMes(LerBool(ini, s, "SepararPorMes", porMes_));
  setSepararPorDia(LerBool(ini, s, "SepararPorDia", porDia_));
  DownloadDFe.PathDownload = ini.readString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  DownloadDFe.SepararPorNome = LerBool(ini, s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

// Builds the folder for a document by adding one level per item of OrdenacaoPath to the base,
// creates it and returns it. The result usually has no separator at the end, so callers that
// append to it must add one.
std::string TArquivosConf::GetPath(const std::string& aPath, const std::string& literal, const std::string& cnpj,
                                   const std::string& ie, const rtl::DateTime& data,
                                   const std::string& modeloDescr) {
  std::string pasta = aPath.empty() ? PathSalvar() : aPath;
  // An order given by the user wins over the Separar flags. Otherwise the first call derives one
  // from them, in the sequence CNPJ, IE, model, date, literal, and keeps it for later calls.
  if (OrdenacaoPath.empty()) {
    if (SepararPorCNPJ) OrdenacaoPath.push_back(opCNPJ);
    if (SepararPorIE) OrdenacaoPath.push_back(opIE);
    if (SepararPorModelo) OrdenacaoPath.push_back(opModelo);
    if (SepararPorAno || porMes_ || porDia_) OrdenacaoPath.push_back(opData);
    if (AdicionarLiteral) OrdenacaoPath.push_back(opLiteral);
  }
  for (TTagOrdenacaoPath item : OrdenacaoPath) {
    switch (item) {
      case opNenhum: break;
      case opCNPJ: {
        std::string digitos = DocumentoSemMascara(cnpj);  // an alphanumeric CNPJ keeps its letters
        // A document without a CNPJ is filed under the certificate's. SSL() is not null here,
        // because it depends on the same owner that was just tested.
        if (digitos.empty() && conf_.Owner()) {
          try {
            digitos = DocumentoSemMascara(conf_.SSL()->CertCNPJ());
          } catch (const std::exception&) {
            // no certificate: no CNPJ folder
          }
        }
        if (!digitos.empty()) pasta = Adicionar(pasta, digitos);
        break;
      }
      case opModelo: {
        std::string modelo = modeloDescr;
        // An empty description is replaced by the component's own model name, which each document
        // family supplies.
        if (modelo.empty() && conf_.Owner()) modelo = conf_.Owner()->GetNomeModeloDFe();
        pasta = Adicionar(pasta, modelo);
        break;
      }
      case opData: {
        // A document without a date is filed under today.
        const rtl::Date d = data.isNull() ? rtl::Date::today() : data.date;
        const std::string yyyy = std::to_string(d.year), mm = DoisDigitos(d.month), dd = DoisDigitos(d.day);
        if (SepararPorAno) pasta = Adicionar(pasta, yyyy);
        if (porMes_) {
          // Without a year level the month carries the year, so that the same month of two years
          // does not share a folder. For 7 March 2030 the levels are 2030/03/07 with SepararPorAno
          // and 203003/07 without it.
          pasta = Adicionar(pasta, SepararPorAno ? mm : yyyy + mm);
          if (porDia_) pasta = Adicionar(pasta, dd);
        }
        break;
      }
      case opLiteral: {
        std::string sem = pasta;
        while (!sem.empty() && (sem.back() == '/' || sem.back() == '\\')) sem.pop_back();
        // The literal is not added when the path, ignoring final slashes, already ends with it:
        // "/x/Evento/" with "Evento" stays as it is instead of becoming "/x/Evento/Evento".
        if (!literal.empty() && !(sem.size() >= literal.size() &&
                                  sem.compare(sem.size() - literal.size(), literal.size(), literal) == 0))
          pasta = Adicionar(pasta, literal);
        break;
      }
      case opIE: {
        const std::string digitos = SomenteNumeros(ie);
        // A registration without digits adds no level, so such documents stay in the folder above.
        if (!digitos.empty()) pasta = Adicionar(pasta, digitos);
        break;
      }
    }
  }
  // Folders that already exist are accepted; a failure to create one throws, so the caller does
  // not get a path that could not be made.
  std::filesystem::create_directories(pasta);
  return pasta;
}

// Base folder for downloads. An empty PathDownload takes over PathSalvar() and keeps it. With
// SepararPorNome a level named after the company is added, reduced to ASCII letters and digits so
// it suits any file system: "Loja 1 & Cia." becomes "Loja1Cia".
std::string TArquivosConf::BaseDownload(const std::string& xNome) {
  if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
  if (!DownloadDFe.SepararPorNome || xNome.empty()) return DownloadDFe.PathDownload;
  std::string nome;
  for (char c : xNome)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) nome += c;
  return Adicionar(DownloadDFe.PathDownload, nome);
}

std::string TArquivosConf::GetPathDownload(const std::string& xNome, const std::string& cnpj, const std::string& ie,
                                           const rtl::DateTime& data) {
  return GetPath(BaseDownload(xNome), "Down", cnpj, ie, data, "");
}

std::string TArquivosConf::GetPathDownloadEvento(TfscTpEvento tipoEvento, const std::string& xNome,
                                                 const std::string& cnpj, const std::string& ie,
                                                 const rtl::DateTime& data) {
  // GetPath creates only the folder up to "Evento"; the level for the event type is added
  // afterwards and needs its own create_directories.
  std::string pasta = GetPath(BaseDownload(xNome), "Evento", cnpj, ie, data, "");
  if (AdicionarLiteral) pasta = Adicionar(pasta, TpEventoToNome(tipoEvento));
  std::filesystem::create_directories(pasta);
  return pasta;
}

// ---- TArquivosConfDocumento -----------------------------------------------------------

std::string TArquivosConfDocumento::GetPathEvento(TfscTpEvento tipoEvento, const std::string& cnpj,
                                                  const std::string& ie, const rtl::DateTime& data) {
  // An empty PathEvento makes GetPath start from PathSalvar(), so events then go below the general
  // folder.
  std::string p = GetPath(PathEvento, "Evento", cnpj, ie, data);
  if (AdicionarLiteral) {
    // GetPath normally returns no final slash, and without this one the event name would be glued
    // to the last folder, as in "EventoCancelamento".
    if (!p.empty() && p.back() != '/') p += '/';
    p += TpEventoToNome(tipoEvento);
    std::filesystem::create_directories(p);
  }
  return p;
}

bool TArquivosConfDocumento::LerFlag(const ini::IniFile& ini, const std::string& chave, bool atual) const {
  // Stricter than LerBool: the current value is only the default for a missing key, and any text
  // other than "1" or "true" means false, "sim" included.
  const std::string v = Trim(ini.readString(conf_.SessaoIni(), chave, B(atual)));
  return v == "1" || SameTextAscii(v, "true");
}

void TArquivosConfDocumento::Assign(TArquivosConf& de) {
  TArquivosConf::Assign(de);
  // The source may be a plain TArquivosConf, which lacks the fields below; then only the shared
  // settings are copied.
  auto* d = dynamic_cast<TArquivosConfDocumento*>(&de);
  if (!d) return;
  SalvarEvento = d->SalvarEvento;
  NormatizarMunicipios = d->NormatizarMunicipios;
  PathEvento = d->PathEvento;
  PathArquivoMunicipios = d->PathArquivoMunicipios;
}

void TArquivosConfDocumento::GravarIni(ini::IniFile& ini) {
  TArquivosConf::GravarIni(ini);
  const std::string& s = conf_.SessaoIni();
  ini.writeString(s, "SalvarEvento", B(SalvarEvento));
  ini.writeString(s, "NormatizarMunicipios", B(NormatizarMunicipios));
  ini.writeString(s, "PathEvento", PathEvento);
  ini.writeString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfDocumento::LerIni(ini::IniFile& ini) {
  TArquivosConf::LerIni(ini);
  const std::string& s = conf_.SessaoIni();
  SalvarEvento = LerFlag(ini, "SalvarEvento", SalvarEvento);
  NormatizarMunicipios = LerFlag(ini, "NormatizarMunicipios", NormatizarMunicipios);
  PathEvento = ini.readString(s, "PathEvento", PathEvento);
  PathArquivoMunicipios = ini.readString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

// ---- TRespTecConf --------------------------------------------------------------------

void TRespTecConf::Assign(const TRespTecConf& de) {
  IdCSRT = de.IdCSRT;
  CSRT = de.CSRT;
}

void TRespTecConf::GravarIni(ini::IniFile& ini) const {
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  ini.writeString(s, "IdCSRT", std::to_string(IdCSRT));
  // Sealed whether or not ChaveCryptINI is set, unlike the passwords. An empty CSRT removes the
  // key from the file.
  GravarSegredoIni(ini, s, "CSRT", CSRT);
}

void TRespTecConf::LerIni(ini::IniFile& ini) {
  const std::string& s = conf_.SessaoIni();
  if (s.empty()) return;
  IdCSRT = static_cast<int>(LerInt(ini, s, "IdCSRT", IdCSRT));
  // The presence test keeps the current CSRT when the file has none, as LerSegredoIni alone would
  // return an empty text.
  if (ini.valueExists(s, "CSRT")) CSRT = LerSegredoIni(ini, s, "CSRT", "", false, conf_.SegredoLegado);
}

// ---- TConfiguracoes ------------------------------------------------------------------

TConfiguracoes::TConfiguracoes(TRUDaDFe* owner, std::string sessaoIni)
    : owner_(owner), sessaoIni_(std::move(sessaoIni)) {}

TConfiguracoes::~TConfiguracoes() = default;

// Must run before anything else uses the configuration: the constructor leaves the parts
// uncreated, and Assign, GravarIni and LerIni use them without a null test.
void TConfiguracoes::CriarPartes() {
  geral_ = CriarGeralConf();
  webServices_ = CriarWebServicesConf();
  certificados_ = CriarCertificadosConf();
  arquivos_ = CriarArquivosConf();
  respTec_ = CriarRespTecConf();
}

// Null for a configuration without an owner, which can still be filled, copied and saved; its
// setters then only store their values.
TDFeSSL* TConfiguracoes::SSL() const { return owner_ ? &owner_->SSL() : nullptr; }

void TConfiguracoes::Assign(TConfiguracoes& de) {
  geral_->Assign(de.Geral());
  webServices_->Assign(de.WebServices());
  certificados_->Assign(de.Certificados());
  arquivos_->Assign(de.Arquivos());
  respTec_->Assign(de.RespTec());
}

void TConfiguracoes::GravarIni(ini::IniFile& ini) {
  geral_->GravarIni(ini);
  webServices_->GravarIni(ini);
  certificados_->GravarIni(ini);
  arquivos_->GravarIni(ini);
  respTec_->GravarIni(ini);
}

// Loads the parts in a fixed order, the general one first, so the facade has its libraries chosen
// before it is given certificate settings. Secrets found in the older form are resealed in ini
// along the way.
void TConfiguracoes::LerIni(ini::IniFile& ini) {
  SegredoLegado = false;
  geral_->LerIni(ini);
  webServices_->LerIni(ini);
  certificados_->LerIni(ini);
  arquivos_->LerIni(ini);
  respTec_->LerIni(ini);
  // One save after all parts have been read writes every resealed secret together. An ini without
  // a path has no file to go to, so its new values stay in memory.
  if (SegredoLegado && !ini.path().empty()) {
    try {
      ini.save();
    } catch (const std::exception&) {
      // A file that cannot be written keeps its older form until the next save.
    }
  }
}

// Replaces the service table with the lines of a file chosen by the caller. Unlike
// TWebServicesConf::LerParams, it accepts any folder and raises an error for a missing file
// instead of using the resource.
void TConfiguracoes::LerParams(const std::string& nomeArqParams) {
  if (!std::filesystem::exists(nomeArqParams))
    throw ERUDaDFeException("Arquivo de Parâmetro não encontrado: " + nomeArqParams);
  std::ifstream f(nomeArqParams, std::ios::binary);
  webServices_->Params.clear();
  std::string linha;
  while (std::getline(f, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    webServices_->Params.push_back(linha);
  }
}

// Copies the schema files of one type from the program's folder to pasta and returns pasta with a
// final separator. Only files directly in the source folder are taken. The path is returned even
// when there was no source or a copy failed, so it does not prove that the schemas are there.
std::string InstalaSchemas(const std::filesystem::path& pasta, const std::string& tipo) {
  namespace fs = std::filesystem;
  const fs::path origem = os::programFolder() / "Schemas" / tipo;
  std::error_code ec;
  if (fs::is_directory(origem, ec)) {
    fs::create_directories(pasta, ec);
    for (const auto& e : fs::directory_iterator(origem, ec)) {
      if (!e.is_regular_file()) continue;
      const fs::path destino = pasta / e.path().filename();
      // A file already present is never overwritten, so schemas changed at the destination
      // survive, and a newer one in the program's folder does not replace them.
      if (!fs::exists(destino)) fs::copy_file(e.path(), destino, fs::copy_options::skip_existing, ec);
    }
  }
  return ComSeparador(pasta.string());
}

}  // namespace fiscal
