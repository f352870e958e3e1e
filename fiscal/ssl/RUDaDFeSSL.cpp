/*
 * Loads a certificate from one of four sources, signs and checks XML, computes hashes and carries
 * requests to fiscal web services. The facade keeps the settings and passes the work to three
 * replaceable back-ends (cryptography, HTTP, XML signature), which read those settings back
 * through their reference to it. The base back-ends mostly throw or do nothing, and the setters of
 * the library choices swap in working ones. A source or library has to be chosen before the
 * operation that needs it, and changing a source or the password unloads the certificate, so the
 * next use loads it again. A threaded send works on a back-end of its own.
 */
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/TokenPKCS11.h"

#include <cctype>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fiscal/base/fscUtil.h"
#include "fiscal/ssl/RUDaDFeHttpCurl.h"
#include "fiscal/ssl/RUDaDFeSSLOpenSSL.h"
#include "fiscal/ssl/RUDaDFeXmlSignLibXml2.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal {
namespace {

std::string Aspas(const std::string& s) { return "\"" + s + "\""; }

// XOR with the repeating key, and its own inverse: the same call hides and reveals. A byte equal
// to its key byte is left as it is, since XOR would turn it into zero; on the way back it again
// equals the key byte and again stays. With key byte 0x01, 0x41 becomes 0x40 and returns to 0x41,
// while 0x01 stays 0x01 both ways. This holds for text without zero bytes. An empty key returns
// the text unchanged.
std::string Embaralhar(const std::string& texto, const std::string& chave) {
  if (chave.empty()) return texto;
  std::string r = texto;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const char k = chave[i % chave.size()];
    if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);
  }
  return r;
}

// Two upper-case digits per byte, high half first, so byte 0x4F gives "4F". The loop variable is
// unsigned because a negative char would index outside the digit table.
std::string Hexa(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string r;
  r.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

// Accepts both letter cases. An odd length or one character that is not a hex digit gives an empty
// string, not a partial result; ValidarHash relies on this to tell hex from other forms.
std::string DeHexa(const std::string& hexa) {
  std::string r;
  auto v = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hexa.size() % 2) return {};
  for (std::size_t i = 0; i < hexa.size(); i += 2) {
    const int a = v(hexa[i]), b = v(hexa[i + 1]);
    if (a < 0 || b < 0) return {};
    r += static_cast<char>(a * 16 + b);
  }
  return r;
}

// Binary mode keeps every byte as stored, which PFX data and hashes need. A file that cannot be
// opened gives an empty string rather than an error, so the callers test that it exists first.
std::string LerArquivo(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// ---- TDadosCertificado -------------------------------------------------------------

std::string CNPJDoSubject(const std::string& subject) {
  // The holder's number follows the first colon after "CN=", as in "CN=EMPRESA X:" plus the
  // number. An empty result means that no valid number was found.
  const auto cn = subject.find("CN=");
  if (cn == std::string::npos) return "";
  const auto doisPontos = subject.find(':', cn);
  if (doisPontos == std::string::npos) return "";
  // Fourteen characters are enough for a CNPJ; an 11-digit CPF is also found, since SomenteNumeros
  // drops a comma or letters that follow it within that span. The validators return an empty text
  // for a valid number, hence the empty() tests.
  const std::string numero = SomenteNumeros(subject.substr(doisPontos + 1, 14));
  if (ValidarCNPJ(numero).empty() || ValidarCPF(numero).empty()) return numero;
  // An alphanumeric CNPJ: the letters and digits right after the colon.
  std::size_t fim = doisPontos + 1;
  while (fim < subject.size() && fim < doisPontos + 15 && std::isalnum(static_cast<unsigned char>(subject[fim]))) ++fim;
  const std::string alfanumerico = DocumentoSemMascara(subject.substr(doisPontos + 1, fim - doisPontos - 1));
  if (ValidarCNPJ(alfanumerico).empty()) return alfanumerico;
  return "";
}

// Takes the name between "CN=" and the next colon or comma, so "CN=EMPRESA X:123,OU=Y" gives
// "EMPRESA X". With neither separator the rest of the subject is taken.
std::string RazaoSocialDoSubject(const std::string& subject) {
  const auto cn = subject.find("CN=");
  if (cn == std::string::npos) return "";
  const auto inicio = cn + 3;
  const auto fim = subject.find_first_of(":,", inicio);
  return subject.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

std::string CertificadoraDoIssuer(const std::string& issuer) {
  const auto cn = issuer.find("CN=");
  if (cn == std::string::npos) return "";
  const auto inicio = cn + 3;
  auto fim = issuer.find("RFB", inicio);
  const auto virgula = issuer.find(',', inicio);
  // npos is the largest value, so this comparison also works when "RFB" is absent. The earlier of
  // the two marks ends the name: "CN=AC EXEMPLO RFB v5,O=Z" gives "AC EXEMPLO" after trimming.
  if (virgula < fim) fim = virgula;
  return Trim(issuer.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
}

// RazaoSocial and CNPJ are derived here, once per change of subject. Setting the same subject
// again returns early and keeps whatever those two fields hold by then.
void TDadosCertificado::setSubjectName(const std::string& s) {
  if (s == subject_) return;
  subject_ = s;
  RazaoSocial = RazaoSocialDoSubject(s);
  CNPJ = CNPJDoSubject(s);
}

void TDadosCertificado::setIssuerName(const std::string& s) {
  if (s == issuer_) return;
  issuer_ = s;
  Certificadora = CertificadoraDoIssuer(s);
}

// Replacing the whole object also empties the remembered subject and issuer. If they stayed,
// setting the same names again would return early and leave the derived fields blank.
void TDadosCertificado::Clear() { *this = TDadosCertificado(); }

// ---- back-end bases -----------------------------------------------------------------

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& owner) : ssl_(owner) {}

// Always throws, which is why the value-returning methods below that call it have no return
// statement. The flag only picks the wording: "não implementado" when true, "não suportado" when
// false. NomeClasse puts the back-end in the message.
void TDFeSSLCryptClass::NaoSuportado(const std::string& operacao, bool implementado) const {
  throw ERUDaDFeException(Aspas(operacao) + (implementado ? " não implementado em: " : " não suportado em: ") +
                          NomeClasse());
}

std::string TDFeSSLCryptClass::GetCertPFXData() { return ssl_.DadosPFX(); }

// Hands the file's bytes to the facade and then follows the same path as data given directly, so a
// back-end needs just one PFX parser.
void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX() {
  const std::string arquivo = ssl_.ArquivoPFX();
  if (!std::filesystem::exists(arquivo)) throw ERUDaDFeException("Arquivo: " + arquivo + " não encontrado");
  ssl_.GuardarDadosPFX(LerArquivo(arquivo));
  CarregarCertificadoDeDadosPFX();
}

// Uses ArquivoPFX, when set, as a local copy of the downloaded certificate: the copy is loaded
// first and the address is contacted only if the copy is near its expiry. The caller,
// CarregarCertificado, reads the certificate's information once more and marks it as loaded.
void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX() {
  const std::string url = ssl_.URLPFX();
  // The certificate and its private key travel only over verified https.
  if (LowerAscii(url.substr(0, 8)) != "https://")
    throw ERUDaDFeException("Certificado só pode ser obtido por https: " + url);
  const std::string arquivo = ssl_.ArquivoPFX();
  std::string cnpjAnterior;
  if (!arquivo.empty() && std::filesystem::exists(arquivo)) {
    CarregarCertificadoDeArquivoPFX();
    LerInfoCertificadoCarregado();
    // Kept to compare with the downloaded certificate, so a renewal cannot change the holder
    // unnoticed. It stays empty when there is no local copy, and then the comparison is skipped.
    cnpjAnterior = dados_.CNPJ;
    const auto hoje = rtl::Date::today().serial();
    const auto diasRestantes = dados_.DataVenc.date.serial() - hoje;
    // With the error code, a failure to read the file's time does not throw; escritoHoje just
    // stays false and the days left decide alone.
    std::error_code ec;
    const auto escrito = std::filesystem::last_write_time(arquivo, ec);
    bool escritoHoje = false;
    if (!ec) {
      const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::filesystem::file_time_type::clock::to_sys(escrito));
      const std::time_t t = std::chrono::system_clock::to_time_t(sys);
      std::tm tm{};
      localtime_r(&t, &tm);
      escritoHoje = rtl::Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}.serial() == hoje;
    }
    // A copy with more than 15 days left is kept, and so is one written today, which limits
    // renewal to one successful download a day. With 20 days left nothing is fetched; with 10 left
    // and a file from yesterday the download goes ahead.
    if (diasRestantes > 15 || escritoHoje) return;
  }
  // The client certificate is switched off for this request because obtaining it is the very
  // purpose of the request. The caller's setting is put back on both paths, normal and exception.
  const bool usarCertificado = ssl_.UseCertificateHTTP;
  ssl_.UseCertificateHTTP = false;
  std::string dados;
  try {
    dados = ssl_.HTTPGet(url);
  } catch (...) {
    ssl_.UseCertificateHTTP = usarCertificado;
    throw;
  }
  ssl_.UseCertificateHTTP = usarCertificado;
  // HTTPGet reports transport errors only, so the HTTP status has to be checked here; otherwise
  // the body of an error page would be taken for a certificate.
  const int status = ssl_.HTTPResultCode();
  if (status < 200 || status > 202)
    throw ERUDaDFeException("Http erro " + std::to_string(status) + ", baixando Certificado de " + url);
  if (dados.empty()) throw ERUDaDFeException("Certificado obtido de " + url + " é inválido");
  ssl_.GuardarDadosPFX(dados);
  // Parsing and reading the information prove that the bytes are a usable certificate before the
  // local copy is touched. The back-end's own error is replaced by one that names the address.
  try {
    CarregarCertificadoDeDadosPFX();
    LerInfoCertificadoCarregado();
  } catch (const ERUDaDFeException&) {
    throw ERUDaDFeException("Certificado obtido de " + url + " é inválido");
  }
  if (!cnpjAnterior.empty() && dados_.CNPJ != cnpjAnterior)
    throw ERUDaDFeException("CNPJ do Certificado obtido de " + url + " é diferente do CNPJ atual");
  if (!arquivo.empty()) {
    // Written beside the target and renamed at the end, so the old copy stays whole until the new
    // one is complete. A failed write throws before the rename.
    const std::string temporario = arquivo + ".novo";
    {
      std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
      f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
      if (!f) throw ERUDaDFeException("Erro ao gravar " + arquivo);
    }
    // Access is narrowed to the owner before the rename, so the file never appears under its final
    // name with wider permissions; it holds a private key.
    std::filesystem::permissions(temporario, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::rename(temporario, arquivo);
  }
}

// These defaults let a back-end override just the operations it supports. With cryNone the base
// class itself is in use, so each of them throws.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() { NaoSuportado("CarregarCertificadoDeDadosPFX", true); }
void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() { NaoSuportado("CarregarCertificadoDeNumeroSerie"); }
void TDFeSSLCryptClass::LerInfoCertificadoCarregado() { NaoSuportado("LerInfoCertificadoCarregado"); }
std::string TDFeSSLCryptClass::CalcHash(const std::string&, TSSLDgst, bool) { NaoSuportado("CalcHash"); }
bool TDFeSSLCryptClass::ValidarHash(const std::string&, TSSLDgst, const std::string&, bool) {
  NaoSuportado("ValidarHash");
}
std::string TDFeSSLCryptClass::SelecionarCertificado() { NaoSuportado("SelecionarCertificado"); }
void TDFeSSLCryptClass::LerCertificadosStore() { NaoSuportado("LerCertificadosStore"); }
bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) {
  NaoSuportado("CarregarCertificadoPublico");
}

void TDFeSSLCryptClass::Clear() {
  dados_.Clear();
  lista_.clear();
}

// Clearing lido_ is what makes CarregarCertificadoSeNecessario load again at the next use.
void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  lido_ = false;
}

// Unloads first, then takes the first source that is filled, in the order address, data, file,
// serial number. The address comes before the data and the file because that path uses both
// itself: the file as its local copy, the data as the place for the downloaded bytes. lido_ is set
// last, so a failure at any step leaves the certificate marked as not loaded and the next use
// tries again.
void TDFeSSLCryptClass::CarregarCertificado() {
  DescarregarCertificado();
  if (!ssl_.URLPFX().empty())
    CarregarCertificadoDeURLPFX();
  else if (!ssl_.DadosPFX().empty())
    CarregarCertificadoDeDadosPFX();
  else if (!ssl_.ArquivoPFX().empty())
    CarregarCertificadoDeArquivoPFX();
  else if (!ssl_.NumeroSerie().empty())
    CarregarCertificadoDeNumeroSerie();
  else
    throw ERUDaDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  LerInfoCertificadoCarregado();
  lido_ = true;
}

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL& owner) : ssl_(owner) {}

// Wipes the previous exchange, so a request that fails early cannot show the body or status of the
// one before.
void TDFeSSLHttpClass::ConfigurarConexao() {
  DataResp.clear();
  HeaderResp.clear();
  HTTPResultCode = 0;
  InternalErrorCode = 0;
}

// The base sends nothing. Since the status stays 0, an Enviar through it with validarCodigo fails
// the range check below.
void TDFeSSLHttpClass::Execute() { ConfigurarConexao(); }

// Fills the request fields, runs Execute and turns each kind of failure into one message with both
// codes, the address and the body received. Empty content makes the request a GET, any other
// content a POST.
std::string TDFeSSLHttpClass::Enviar(const std::string& conteudo, const std::string& url,
                                     const std::string& soapAction, const std::string& mimeType,
                                     const std::string& authorization, bool validarCodigo) {
  DataReq = conteudo;
  Method = conteudo.empty() ? "GET" : "POST";
  HeaderReq.clear();
  if (!authorization.empty()) HeaderReq.emplace_back("Authorization", authorization);
  SoapAction = soapAction;
  MimeType = mimeType;
  URL = url;
  // Captures by reference, so the codes and the body are read when the error is built, after
  // Execute has filled them.
  auto falha = [&]() {
    return ERUDaDFeException("Erro Interno: " + std::to_string(InternalErrorCode) +
                             "\r\nErro HTTP: " + std::to_string(HTTPResultCode) + "\r\nURL: " + url + "\r\n" +
                             GetLastErrorDesc() + "\r\n" + DataResp);
  };
  try {
    Execute();
  } catch (const ERUDaDFeException&) {
    throw falha();
  }
  // The transport error is tested first, as an HTTP status means little without a completed
  // exchange. With validarCodigo off, a status outside 200 to 202 is left for the caller to judge
  // and the body is returned.
  if (InternalErrorCode != 0) throw falha();
  if (validarCodigo && (HTTPResultCode < 200 || HTTPResultCode > 202)) throw falha();
  return DataResp;
}

TDFeSSLXmlSignClass::TDFeSSLXmlSignClass(TDFeSSL& owner) : ssl_(owner) {}

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&) {
  throw ERUDaDFeException("TDFeSSLXmlSignClass.Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string&) {
  throw ERUDaDFeException("\"Validar\" não suportado em: TDFeSSLXmlSignClass");
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string&, const std::string&,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string&) {
  throw ERUDaDFeException("\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass");
}

// Puts the unsigned signature template just before the last closing tag of docElement, making it
// the final child. For "NFe", the template lands right before the last "</NFe>". The digest method
// comes from the facade's SSLDgst, and the Id attribute is written only when idSignature is given.
std::string TDFeSSLXmlSignClass::InserirModeloAssinatura(const std::string& xml, bool adicionarX509,
                                                         const std::string& docElement,
                                                         const std::string& idSignature,
                                                         const std::string& idAttr) {
  const std::string uri = ExtrairURI(xml, "", idAttr);
  const std::string fim = "</" + docElement + ">";
  const auto pos = xml.rfind(fim);
  if (pos == std::string::npos) throw ERUDaDFeException("Não encontrei final do elemento: " + fim);
  const std::string atributos = idSignature.empty() ? "" : " Id=\"" + idSignature + "\"";
  return xml.substr(0, pos) + MontarModeloAssinatura(uri, adicionarX509, atributos, ssl_.SSLDgst) +
         xml.substr(pos);
}

// Tidies the signer's output: drops a declaration that does not name utf-8, takes out line breaks,
// optionally puts in the given certificate and removes blanks. XML without a SignatureValue is
// returned after the first step.
std::string TDFeSSLXmlSignClass::AjustarXMLAssinado(const std::string& xml, const std::string& certBase64) {
  std::string r = xml;
  if (r.rfind("<?xml", 0) == 0) {
    const auto fimDecl = r.find("?>");
    const std::string decl = LowerAscii(r.substr(0, fimDecl));
    if (fimDecl != std::string::npos && decl.find("utf-8") == std::string::npos) r.erase(0, fimDecl + 2);
  }
  // Line breaks go from the signature block only: the signed content is left as it was
  // signed, so a text with line breaks of its own keeps a valid digest.
  const auto inicioAss = r.rfind("<SignatureValue");
  const auto inicioBloco = inicioAss == std::string::npos ? std::string::npos : r.rfind("<Signature", inicioAss - 1);
  if (inicioAss == std::string::npos) return r;
  auto fimBloco = r.find("</Signature>", inicioAss);
  // 12 is the length of "</Signature>", so the block includes its closing tag. Without one, the
  // block runs to the end of the text.
  fimBloco = fimBloco == std::string::npos ? r.size() : fimBloco + 12;
  const std::size_t ini = inicioBloco == std::string::npos ? inicioAss : inicioBloco;
  std::string bloco = r.substr(ini, fimBloco - ini);
  std::erase(bloco, '\r');
  std::erase(bloco, '\n');
  const auto sv = bloco.rfind("<SignatureValue");
  // The given certificate replaces everything inside an existing X509Data, so other certificates
  // there disappear. Without X509Data a new one is placed in KeyInfo, replacing its content, and
  // without KeyInfo the certificate is not added. An empty certBase64 leaves the block's own
  // certificate in place.
  if (!certBase64.empty()) {
    const auto x509 = bloco.find("<X509Data>", sv);
    if (x509 != std::string::npos) {
      const auto fimX509 = bloco.find("</X509Data>", x509);
      bloco = bloco.substr(0, x509 + 10) + "<X509Certificate>" + certBase64 + "</X509Certificate>" +
              bloco.substr(fimX509);
    } else {
      const auto ki = bloco.find("<KeyInfo>", sv);
      const auto fimKi = bloco.find("</KeyInfo>", sv);
      if (ki != std::string::npos && fimKi != std::string::npos)
        bloco = bloco.substr(0, ki + 9) + "<X509Data><X509Certificate>" + certBase64 +
                "</X509Certificate></X509Data>" + bloco.substr(fimKi);
    }
  }
  const auto sv2 = bloco.rfind("<SignatureValue");
  const auto fimKi2 = bloco.find("</KeyInfo>", sv2);
  if (fimKi2 != std::string::npos) {
    std::string meio = bloco.substr(sv2, fimKi2 - sv2);
    // Blanks inside tag names and attributes must stay; only those between elements and
    // inside Base64 texts go.
    std::string limpo;
    bool dentroTag = false;
    // The tag state is updated before the blank is tested. Text such as "AB CD" becomes "ABCD",
    // while the blank in an opening tag with an Id attribute stays.
    for (char c : meio) {
      if (c == '<') dentroTag = true;
      if (c == '>') dentroTag = false;
      if (!dentroTag && (c == ' ' || c == '\t')) continue;
      limpo += c;
    }
    bloco = bloco.substr(0, sv2) + limpo + bloco.substr(fimKi2);
  }
  return r.substr(0, ini) + bloco + r.substr(fimBloco);
}

// Reads the algorithm of the first SignatureMethod, not the DigestMethod of the references. The
// attribute must follow the element name after exactly one blank, otherwise the name stays empty
// and the method throws.
TSSLDgst TDFeSSLXmlSignClass::ObterDigestAssinatura(const std::string& xml) {
  const auto sm = xml.find("SignatureMethod Algorithm=\"");
  std::string nome;
  if (sm != std::string::npos) {
    // 27 is the length of the searched text including its opening quote, so the value starts right
    // after it.
    const auto ini = sm + 27;
    const auto fim = xml.find('"', ini);
    std::string alg = xml.substr(ini, fim - ini);
    // Only the part after a known namespace is kept: one ending in "xmldsig-more#" followed by
    // "rsa-sha256" gives "rsa-sha256". Another namespace leaves the name empty.
    for (const char* ns : {"http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/04/xmldsig-more#"})
      if (alg.rfind(ns, 0) == 0) nome = LowerAscii(alg.substr(std::string(ns).size()));
  }
  if (nome.empty()) throw ERUDaDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (nome == "rsa-sha1") return dgstSHA1;
  if (nome == "rsa-sha256") return dgstSHA256;
  if (nome == "rsa-sha512") return dgstSHA512;
  throw ERUDaDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}

// ---- TDFeSSL -------------------------------------------------------------------------

TDFeSSL::TDFeSSL() { Clear(); }

TDFeSSL::~TDFeSSL() {
  if (crypt_) crypt_->DescarregarCertificado();
}

// Also serves as the constructor's body, so a new facade and a cleared one are in the same state:
// base back-ends, no source, no password. The library fields are set to their "none" values
// together with the back-ends, because the setters compare against them to decide whether to build
// a new one.
void TDFeSSL::Clear() {
  crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
  http_ = std::make_unique<TDFeSSLHttpClass>(*this);
  xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
  cryptLib_ = cryNone;
  httpLib_ = httpNone;
  xmlSignLib_ = xsNone;
  SSLType = LT_TLSv1_2;
  SSLDgst = dgstSHA1;
  StoreLocation = slCurrentUser;
  StoreName = "My";
  arquivoPFX_.clear();
  dadosPFX_.clear();
  urlPFX_.clear();
  numeroSerie_.clear();
  senhaEmbaralhada_.clear();
  chaveSenha_.clear();
  ProxyHost.clear();
  ProxyPort.clear();
  ProxyUser.clear();
  ProxyPass.clear();
  TimeOut = 5000;
  TimeOutPorThread = false;
  NameSpaceURI.clear();
  UseCertificateHTTP = true;
  ModuloPKCS11 = ModuloPKCS11Padrao();
}

void TDFeSSL::setSSLCryptLib(TSSLCryptLib v) {
  if (v == cryptLib_) return;
  // Refused before the current back-end is released, so after this exception the facade still
  // works with the previous one.
  if (v == cryCapicom) throw ERUDaDFeException("Suporte a libCapicom foi desativado por compilação");
  crypt_.reset();
  if (v == cryNone)
    crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
  else
    crypt_ = std::make_unique<TDFeSSLCryptOpenSSL>(*this);  // the Windows store is not here
  cryptLib_ = v;
}

// httpLib_ has to be stored before NovoHttpClass is called, as that method chooses the class from
// it.
void TDFeSSL::setSSLHttpLib(TSSLHttpLib v) {
  if (v == httpLib_) return;
  http_.reset();
  httpLib_ = v;
  http_ = NovoHttpClass();
}

// Gives a separate back-end on each call. The setter keeps one as http_, and a threaded Enviar
// takes one for itself.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::NovoHttpClass() {
  if (httpLib_ == httpNone) return std::make_unique<TDFeSSLHttpClass>(*this);
  return std::make_unique<TDFeHttpCurl>(*this);
}

void TDFeSSL::setSSLXmlSignLib(TSSLXmlSignLib v) {
  if (v == xmlSignLib_) return;
  if (v == xsXmlSec) throw ERUDaDFeException("Suporte a \"xsXmlSec\" foi desativado por compilação");
  if (v == xsMsXmlCapicom)
    throw ERUDaDFeException("Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS");
  xmlSign_.reset();
  if (v == xsNone)
    xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
  else
    xmlSign_ = std::make_unique<TDFeSSLXmlSignLibXml2>(*this);
  xmlSignLib_ = v;
}

// urlPFX_ is not cleared, because together with an address this file is the local copy of the
// download. Setting an empty name only empties the field: other sources and a loaded certificate
// stay as they are.
void TDFeSSL::setArquivoPFX(const std::string& v) {
  if (v == arquivoPFX_) return;
  arquivoPFX_ = v;
  if (!v.empty()) {
    numeroSerie_.clear();
    dadosPFX_.clear();
    DescarregarCertificado();
  }
}

// Data given directly excludes the three other sources, the address above all, since
// CarregarCertificado would otherwise prefer it.
void TDFeSSL::setDadosPFX(const std::string& v) {
  if (v == dadosPFX_) return;
  dadosPFX_ = v;
  if (!v.empty()) {
    arquivoPFX_.clear();
    urlPFX_.clear();
    numeroSerie_.clear();
    DescarregarCertificado();
  }
}

// Leaves arquivoPFX_ alone for the same pairing of address and local copy, in whichever order the
// two are set.
void TDFeSSL::setURLPFX(const std::string& v) {
  if (v == urlPFX_) return;
  urlPFX_ = v;
  if (!v.empty()) {
    numeroSerie_.clear();
    dadosPFX_.clear();
    DescarregarCertificado();
  }
}

// Blanks are removed and letters raised before the comparison, so "0a 1b" and "0A1B" count as the
// same number and do not cause a reload.
void TDFeSSL::setNumeroSerie(const std::string& v) {
  std::string n;
  for (char c : v)
    if (c != ' ' && c != '\t') n += c;
  n = UpperAscii(Trim(n));
  if (n == numeroSerie_) return;
  numeroSerie_ = n;
  if (!n.empty()) {
    arquivoPFX_.clear();
    dadosPFX_.clear();
    urlPFX_.clear();
    DescarregarCertificado();
  }
}

std::string TDFeSSL::Senha() const { return Embaralhar(senhaEmbaralhada_, chaveSenha_); }

void TDFeSSL::setSenha(const std::string& v) {
  // The same password under the current key gives the same hidden bytes, so nothing changes and
  // the loaded certificate is kept.
  if (!chaveSenha_.empty() && Embaralhar(v, chaveSenha_) == senhaEmbaralhada_) return;
  // A fresh random key at every change keeps the password out of memory in clear.
  std::string chave(16, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), static_cast<int>(chave.size())) != 1)
    throw ERUDaDFeException("Falha ao gerar chave aleatória");
  // XOR with zero would leave that character of the password readable, so zero key bytes become 1.
  for (char& c : chave)
    if (c == '\0') c = 1;
  // Has to be compared before the key is replaced, because Senha() needs the old key to reveal the
  // old password. On first use with an empty password both are empty and nothing is unloaded.
  const bool mudou = Senha() != v;
  chaveSenha_ = chave;
  senhaEmbaralhada_ = Embaralhar(v, chaveSenha_);
  if (mudou) DescarregarCertificado();
}

void TDFeSSL::CarregarCertificado() { crypt_->CarregarCertificado(); }

void TDFeSSL::CarregarCertificadoSeNecessario() {
  if (!crypt_->CertificadoLido()) CarregarCertificado();
}

// The pointer is tested because setSSLCryptLib leaves it empty until the new back-end exists.
void TDFeSSL::DescarregarCertificado() {
  if (crypt_) crypt_->DescarregarCertificado();
}

// Loads on demand, only when there is neither a serial number nor a completed load. Data that has
// a serial number without a full load is returned as it stands.
TDadosCertificado& TDFeSSL::Dados() {
  if (crypt_->DadosCertificado().NumeroSerie.empty() && !crypt_->CertificadoLido()) CarregarCertificado();
  return crypt_->DadosCertificado();
}

const TDadosCertificado& TDFeSSL::DadosCertificado() { return Dados(); }

// setNumeroSerie drops the other sources, so the load that follows uses the chosen number. An
// empty choice changes nothing.
std::string TDFeSSL::SelecionarCertificado() {
  const std::string numero = crypt_->SelecionarCertificado();
  if (!numero.empty()) {
    setNumeroSerie(numero);
    CarregarCertificado();
  }
  return numero;
}

// The previous certificate is unloaded even when the text is empty, so false for an empty text
// also means that none is loaded.
bool TDFeSSL::CarregarCertificadoPublico(const std::string& dadosX509Base64) {
  DescarregarCertificado();
  if (dadosX509Base64.empty()) return false;
  return crypt_->CarregarCertificadoPublico(dadosX509Base64);
}

// Throws when the document's CNPJ is invalid or belongs to another company. If either side does
// not have 14 characters, as with a CPF, nothing is compared.
void TDFeSSL::ValidarCNPJCertificado(const std::string& cnpjDocumento) {
  // Digits, and the letters of an alphanumeric CNPJ.
  const std::string doc = DocumentoSemMascara(cnpjDocumento);
  if (doc.size() != 14) return;
  const std::string cert = DocumentoSemMascara(CertCNPJ());
  if (cert.size() != 14) return;
  const std::string erro = ValidarCNPJ(doc);
  if (!erro.empty()) throw ERUDaDFeException("Erro CNPJ Documento: " + erro);
  // The first 8 characters identify the company and the next 4 the branch, so 12345678 with branch
  // 0001 may be signed with the certificate of branch 0002.
  if (doc.substr(0, 8) != cert.substr(0, 8))
    throw ERUDaDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

std::string TDFeSSL::Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                             const std::string& signatureNode, const std::string& selectionNamespaces,
                             const std::string& idSignature, const std::string& idAttr) {
  // Only a declaration that names utf-8 is remembered; it is put back at the end in case the
  // back-end drops or rewrites it.
  std::string declaracao;
  if (xml.rfind("<?xml", 0) == 0) {
    const auto fim = xml.find("?>");
    if (fim != std::string::npos && LowerAscii(xml.substr(0, fim)).find("utf-8") != std::string::npos)
      declaracao = xml.substr(0, fim + 2);
  }
  // The hook works on a copy. If it changes the copy, that text is returned as the signed result
  // and the back-end is not called; if it leaves the copy alone, signing goes on as usual.
  if (AntesDeAssinar) {
    std::string copia = xml;
    AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
    if (copia != xml) return copia;
  }
  std::string assinado =
      xmlSign_->Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr);
  if (!declaracao.empty()) {
    if (assinado.rfind("<?xml", 0) != 0) {
      assinado = declaracao + assinado;
    } else {
      const auto fim = assinado.find("?>");
      assinado = declaracao + assinado.substr(fim + 2);
    }
  }
  return assinado;
}

bool TDFeSSL::Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro) {
  if (arqSchema.empty()) throw ERUDaDFeException("Arquivo de Schema não especificado");
  if (!std::filesystem::exists(arqSchema))
    throw ERUDaDFeException("Arquivo \r\n" + arqSchema + "\r\n" + "Não encontrado");
  return xmlSign_->Validar(xml, arqSchema, msgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement,
                                  const std::string& signatureNode, const std::string& selectionNamespaces,
                                  const std::string& idSignature, const std::string& idAttr) {
  return xmlSign_->VerificarAssinatura(xml, msgErro, infElement, signatureNode, selectionNamespaces, idSignature,
                                       idAttr);
}

// The certificate is loaded only when the hash is to be signed; a plain digest needs none. The
// back-end gives raw bytes, and the output form is applied here: upper-case hex, trimmed Base64,
// or the bytes themselves.
std::string TDFeSSL::CalcHash(const std::string& dados, TSSLDgst digest, TSSLHashOutput modoSaida, bool assina) {
  if (dados.empty()) throw ERUDaDFeException("Stream vazio");
  if (assina) CarregarCertificadoSeNecessario();
  const std::string bruto = crypt_->CalcHash(dados, digest, assina);
  switch (modoSaida) {
    case outHexa: return Hexa(bruto);
    case outBase64: return Trim(Base64Encode(bruto));
    default: return bruto;
  }
}

std::string TDFeSSL::CalcHashArquivo(const std::string& nomeArquivo, TSSLDgst digest, TSSLHashOutput modoSaida,
                                     bool assina) {
  if (!std::filesystem::exists(nomeArquivo)) throw ERUDaDFeException("Arquivo: " + nomeArquivo + " não encontrado");
  return CalcHash(LerArquivo(nomeArquivo), digest, modoSaida, assina);
}

bool TDFeSSL::ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hash, bool assinado) {
  if (dados.empty()) throw ERUDaDFeException("Stream vazio");
  if (hash.empty()) throw ERUDaDFeException("Hash vazio");
  if (assinado) CarregarCertificadoSeNecessario();
  // The expected value may come in any of the output forms.
  std::string bruto = DeHexa(hash);
  if (bruto.empty()) {
    try {
      bruto = Base64Decode(hash);
    } catch (const std::exception&) {
      bruto = hash;
    }
  }
  // Raw bytes may happen to decode as hex or Base64, so when the decoded form does not match, the
  // value is tried once more exactly as given.
  return crypt_->ValidarHash(dados, digest, bruto, assinado) ||
         (bruto != hash && crypt_->ValidarHash(dados, digest, hash, assinado));
}

// Returns the raw code, 32 bytes for SHA-256 for instance, not text. It uses only the given key,
// so no certificate is loaded. dgstSHA is treated as SHA-1.
std::string TDFeSSL::CalcHMAC(const std::string& dados, const std::string& chave, TSSLDgst digest) {
  const EVP_MD* md = nullptr;
  switch (digest) {
    case dgstMD5: md = EVP_md5(); break;
    case dgstSHA:
    case dgstSHA1: md = EVP_sha1(); break;
    case dgstSHA256: md = EVP_sha256(); break;
    case dgstSHA512: md = EVP_sha512(); break;
    default: throw ERUDaDFeException("Digest não suportado para HMAC");
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!HMAC(md, chave.data(), static_cast<int>(chave.size()), reinterpret_cast<const unsigned char*>(dados.data()),
            dados.size(), out, &n))
    throw ERUDaDFeException("Falha ao calcular HMAC");
  return std::string(reinterpret_cast<char*>(out), n);
}

// Sets only the method and the address. Body, headers and types are whatever the back-end still
// holds, so the callers prepare them first.
void TDFeSSL::HTTPMethod(const std::string& method, const std::string& url) {
  http_->Method = method;
  http_->URL = url;
  http_->Execute();
}

// Empties the fields that an earlier send may have left, so no old body or SOAP action goes with
// the GET. The HTTP status is not judged; a caller that cares reads HTTPResultCode.
std::string TDFeSSL::HTTPGet(const std::string& url) {
  http_->DataReq.clear();
  http_->HeaderReq.clear();
  http_->MimeType.clear();
  http_->SoapAction.clear();
  HTTPMethod("GET", url);
  if (http_->InternalErrorCode != 0)
    throw ERUDaDFeException("Erro Interno: " + std::to_string(http_->InternalErrorCode) + "\r\nURL: " + url +
                            "\r\n" + http_->GetLastErrorDesc());
  return http_->DataResp;
}

// Unlike HTTPGet, it keeps MimeType and SoapAction as they stand on the back-end. A status such as
// 500 does not throw; its body is returned.
std::string TDFeSSL::HTTPPost(const std::string& dados, const std::string& url) {
  http_->DataReq = dados;
  http_->HeaderReq.clear();
  HTTPMethod("POST", url);
  if (http_->InternalErrorCode != 0)
    throw ERUDaDFeException("Erro Interno: " + std::to_string(http_->InternalErrorCode) + "\r\nURL: " + url +
                            "\r\n" + http_->GetLastErrorDesc());
  return http_->DataResp;
}

namespace {

// What a send thread and its caller share; the thread keeps it alive on its own when the
// caller has given up.
struct EstadoEnvio {
  // Guards pronto, resposta and erro. http is set before the thread starts, and from then on the
  // caller touches it only through Abortar, which in the curl back-end stores an atomic flag.
  std::mutex m;
  std::condition_variable cv;
  bool pronto = false;
  std::string resposta;
  std::string erro;
  std::unique_ptr<TDFeSSLHttpClass> http;
};

}  // namespace

// Sends directly through the shared back-end or, with TimeOutPorThread, in a detached thread that
// the caller waits for no longer than TimeOut. The certificate is loaded here, in the caller's
// thread, before either path. Without any source the load is skipped, as it would throw, and the
// request goes without a certificate.
std::string TDFeSSL::Enviar(const std::string& conteudoXML, const std::string& url, const std::string& soapAction,
                            const std::string& mimeType, const std::string& authorization, bool validarCodigo) {
  if (UseCertificateHTTP && (!dadosPFX_.empty() || !arquivoPFX_.empty() || !urlPFX_.empty() ||
                             !numeroSerie_.empty()))
    CarregarCertificadoSeNecessario();
  const std::string mime = mimeType.empty() ? "application/soap+xml; charset=utf-8" : mimeType;
  if (!TimeOutPorThread) {
    // http_ keeps the request and the answer in its own fields, so two sends at once would mix
    // them.
    std::lock_guard<std::mutex> trava(envio_);
    return http_->Enviar(conteudoXML, url, soapAction, mime, authorization, validarCodigo);
  }
  if (conteudoXML.empty() || url.empty()) throw ERUDaDFeException("TDFeSendThread, parâmetros inválidos");
  // The caller holds the send lock while it waits; a thread it abandons is told to stop
  // and no longer holds anything of the facade, so the next send never waits for it.
  std::unique_lock<std::mutex> trava(envio_);
  auto estado = std::make_shared<EstadoEnvio>();
  estado->http = NovoHttpClass();
  // Has to happen before the thread starts: from then on the caller may change or destroy the
  // facade. The cast gives null for the base class, which has no settings to copy.
  if (auto* curl = dynamic_cast<TDFeHttpCurl*>(estado->http.get())) curl->FixarConfiguracao();
  // Text is captured by value and the state by shared pointer, since this method may return before
  // the thread ends.
  std::thread([estado, conteudoXML, url, soapAction, mime] {
    std::string resposta, erro;
    try {
      resposta = estado->http->Enviar(conteudoXML, url, soapAction, mime, "", true);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    // The lock is taken only to publish the result, not during the exchange, so the waiting caller
    // can wake up and check its deadline.
    std::lock_guard<std::mutex> l(estado->m);
    estado->resposta = std::move(resposta);
    estado->erro = std::move(erro);
    estado->pronto = true;
    estado->cv.notify_all();
  }).detach();
  // A steady clock keeps the deadline right when the system time is changed.
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut);
  std::unique_lock<std::mutex> l(estado->m);
  // The flag is tested again after each wake-up, so spurious ones do no harm. Each wait lasts 50
  // ms at most and is cut at the deadline: with TimeOut 5000, a wait begun at 4980 ms ends at
  // 5000, not 5030.
  while (!estado->pronto && std::chrono::steady_clock::now() < prazo)
    estado->cv.wait_until(l, std::min(prazo, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  // Tested once more after the loop, so an answer that arrives in the last wait still counts.
  // Abortar only raises a flag; the thread ends by itself and frees the state it shares.
  if (!estado->pronto) {
    estado->http->Abortar();
    throw ERUDaDFeException("Timeout - Não foi possível obter a resposta do servidor");
  }
  // An exception cannot leave the thread, so it comes over as text and is thrown again here. An
  // empty answer without an error is reported like a time-out.
  if (!estado->erro.empty()) throw ERUDaDFeException("Erro na thread de envio: " + estado->erro);
  if (estado->resposta.empty()) throw ERUDaDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return estado->resposta;
}

}  // namespace fiscal
