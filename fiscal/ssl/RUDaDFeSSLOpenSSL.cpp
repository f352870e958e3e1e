/*
 * Keeps one certificate and its private key as OpenSSL handles and uses them to digest, sign and
 * verify. The handles come from PKCS#12 data, from a token by serial number or, for a certificate
 * alone, from Base64 text. Each of these loaders begins with Liberar, so a load that fails leaves
 * no handle of the previous certificate behind. Signing needs chave_, while checking a signature
 * needs just cert_. Signature contexts are cached per digest for the loaded key and are dropped
 * together with it.
 */
#include "fiscal/ssl/RUDaDFeSSLOpenSSL.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <ctime>
#include <memory>

#include "fiscal/ssl/TokenPKCS11.h"
#include "fiscal/util/Criptografia.h"

namespace fiscal {
namespace {

// Takes the oldest queued error, usually the root cause, and discards the rest. The queue belongs
// to the thread and outlives the failing call, so some callers ignore the text and call this just
// to empty it.
std::string ErroOpenSSL() {
  char buf[256] = {};
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return "";
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// Writes the name with accented letters unescaped, short field names, the last encoded field first
// and a comma and space between fields: C=BR, O=X, CN=Y comes out as "CN=Y, O=X, C=BR". The
// company name and CNPJ are taken from this text, so changing a flag can change them too.
std::string Nome(const X509_NAME* nome) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  const unsigned long flags = (ASN1_STRFLGS_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) | XN_FLAG_SEP_CPLUS_SPC |
                              XN_FLAG_DN_REV | XN_FLAG_FN_SN | XN_FLAG_DUMP_UNKNOWN_FIELDS;
  X509_NAME_print_ex(bio.get(), nome, 0, flags);
  char* dados = nullptr;
  // `dados` points into the BIO's own buffer, so the text is copied before the BIO is freed.
  const long n = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<std::size_t>(n));
}

// A missing or unreadable time gives a default DateTime. std::tm counts years from 1900 and months
// from 0: tm_year 125 with tm_mon 2 is March 2025. The result stays in UTC.
rtl::DateTime Data(const ASN1_TIME* t) {
  std::tm tm{};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
  return rtl::DateTime{{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, {tm.tm_hour, tm.tm_min, tm.tm_sec, 0}};
}

std::string Der(X509* cert) {
  // The first call only measures. The second one writes and moves its pointer past the end, so it
  // is given the separate pointer `p`.
  const int n = i2d_X509(cert, nullptr);
  if (n <= 0) return "";
  std::string der(static_cast<std::size_t>(n), '\0');
  auto* p = reinterpret_cast<unsigned char*>(der.data());
  i2d_X509(cert, &p);
  return der;
}

// Uppercase hexadecimal in whole bytes: the number 0x5A3 gives "05A3".
std::string NumeroSerie(X509* cert) {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(ASN1_INTEGER_to_BN(serial, nullptr), BN_free);
  char* hexa = bn ? BN_bn2hex(bn.get()) : nullptr;
  std::string r = hexa ? hexa : "";
  OPENSSL_free(hexa);
  return r;
}

// Lets serial numbers with different padding match: "05A3" and "5A3" both become "5A3". A text of
// zeros alone becomes empty.
std::string SemZerosAEsquerda(const std::string& s) {
  const auto p = s.find_first_not_of('0');
  return p == std::string::npos ? "" : s.substr(p);
}

void LerDados(X509* cert, TSSLTipoCertificado tipo, TDadosCertificado& dados) {
  // The thumbprint below is appended digit by digit, so old contents must go first.
  dados.Clear();
  dados.NumeroSerie = NumeroSerie(cert);
  dados.setSubjectName(Nome(X509_get_subject_name(cert)));
  dados.setIssuerName(Nome(X509_get_issuer_name(cert)));
  dados.DataInicioValidade = Data(X509_get0_notBefore(cert));
  dados.DataVenc = Data(X509_get0_notAfter(cert));
  dados.Tipo = tipo;
  const std::string der = Der(cert);
  dados.DERBase64 = Base64Encode(der);
  static const char* d = "0123456789ABCDEF";
  // The thumbprint is the SHA-1 of the whole DER encoding; a byte 0xA7 adds "A7".
  for (unsigned char c : SHA1(der)) {
    dados.ThumbPrint += d[c >> 4];
    dados.ThumbPrint += d[c & 15];
  }
}

// Older PKCS#12 files (RC2-40 and 3DES, as exported before OpenSSL 3) need the legacy
// provider; the default one stays for everything else. Loaded once, before the first file.
// Both are unloaded at exit: this object is destroyed before the library's own clean-up
// (registered when the first call initialised it), which otherwise leaves them behind.
void CarregarProvedores() {
  // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one, so
  // both are named here. If the legacy one is not available its handle stays null and the error is
  // dropped; files that need its algorithms then fail when they are parsed.
  struct Provedores {
    OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* legado = OSSL_PROVIDER_load(nullptr, "legacy");
    Provedores() { ERR_clear_error(); }
    ~Provedores() {
      if (legado) OSSL_PROVIDER_unload(legado);
      if (padrao) OSSL_PROVIDER_unload(padrao);
    }
  };
  static const Provedores carregados;
  (void)carregados;
}

}  // namespace

// The pointer belongs to the static table and must not be freed by the caller. A digest the
// library could not fetch is null and raises just like an unknown kind.
const EVP_MD* DigestOpenSSL(TSSLDgst digest) {
  // Fetched once: an implicit fetch at every use costs more than digesting a document.
  // Freed at exit before the library's own clean-up, which would leave their providers.
  struct Digests {
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD* sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    ~Digests() {
      for (EVP_MD* m : {md5, sha1, sha256, sha512}) EVP_MD_free(m);
    }
  };
  static const Digests d;
  const EVP_MD* md = nullptr;
  switch (digest) {
    case dgstMD5: md = d.md5; break;
    case dgstSHA:
    case dgstSHA1: md = d.sha1; break;
    case dgstSHA256: md = d.sha256; break;
    case dgstSHA512: md = d.sha512; break;
    default: break;
  }
  if (!md) throw ERUDaDFeException("Digest não suportado em: TDFeSSLCryptOpenSSL");
  return md;
}

TDFeSSLCryptOpenSSL::~TDFeSSLCryptOpenSSL() { Liberar(); }

// The cached contexts refer to the old key: if they survived, the next certificate's signatures
// would be made with the previous key. Nulling the handles makes a repeated call harmless. lido_
// and dados_ are not touched.
void TDFeSSLCryptOpenSSL::Liberar() {
  for (auto& a : assinadores_) {
    EVP_MD_CTX_free(a);
    a = nullptr;
  }
  EVP_PKEY_free(chave_);
  X509_free(cert_);
  chave_ = nullptr;
  cert_ = nullptr;
  a3_ = false;
}

void TDFeSSLCryptOpenSSL::Clear() {
  TDFeSSLCryptClass::Clear();
}

void TDFeSSLCryptOpenSSL::DescarregarCertificado() {
  TDFeSSLCryptClass::DescarregarCertificado();
  Liberar();
}

std::string TDFeSSLCryptOpenSSL::Versao() { return OPENSSL_VERSION_TEXT; }

// The order of the checks decides which error the user sees: empty or unreadable data, wrong
// password, unsupported contents, no certificate, no matching private key. The members are set
// after all of them have passed.
void TDFeSSLCryptOpenSSL::CarregarCertificadoDeDadosPFX() {
  Liberar();
  const std::string dados = ssl_.DadosPFX();
  if (dados.empty()) throw ERUDaDFeException("Certificado PFX vazio");
  CarregarProvedores();
  const auto* p = reinterpret_cast<const unsigned char*>(dados.data());
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(dados.size())),
                                                      PKCS12_free);
  if (!p12) {
    ErroOpenSSL();
    throw ERUDaDFeException("Erro ao Carregar Certificado PFX: dados inválidos");
  }
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* cadeia = nullptr;
  const std::string senha = ssl_.Senha();
  // The file's integrity check tells a wrong password from a file whose contents this
  // library cannot open.
  if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), senha.c_str(), -1) != 1) {
    ErroOpenSSL();
    throw ERUDaDFeException("Erro ao Carregar Certificado PFX: senha incorreta");
  }
  // PKCS12_parse puts the certificate that matches the key in `cert` and the others in `cadeia`;
  // without a key they all land in `cadeia`.
  if (PKCS12_parse(p12.get(), senha.c_str(), &chave, &cert, &cadeia) != 1) {
    const std::string motivo = ErroOpenSSL();
    throw ERUDaDFeException("Erro ao Carregar Certificado PFX: formato do arquivo não suportado" +
                            (motivo.empty() ? std::string() : " (" + motivo + ")"));
  }
  const bool temCertificados = cert || sk_X509_num(cadeia) > 0;
  sk_X509_pop_free(cadeia, X509_free);
  // Certificates without any key pass this test on purpose, to be reported below as lacking a
  // private key. With no key and two certificates in the chain, `cert` is null but temCertificados
  // is true, so nothing is raised here.
  if (!cert && !(temCertificados && !chave)) {
    EVP_PKEY_free(chave);
    throw ERUDaDFeException("Erro ao Carregar Certificado PFX: nenhum certificado nos dados");
  }
  if (!chave || !cert || X509_check_private_key(cert, chave) != 1) {
    EVP_PKEY_free(chave);
    X509_free(cert);
    ErroOpenSSL();
    throw ERUDaDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
  }
  // Ownership passes to the object; Liberar frees both.
  chave_ = chave;
  cert_ = cert;
  lido_ = true;
}

void TDFeSSLCryptOpenSSL::LerInfoCertificadoCarregado() {
  if (!cert_) return;
  // a3_ is tested first because a token key fills chave_ as well. A public certificate has neither
  // and stays tpcDesconhecido.
  LerDados(cert_, a3_ ? tpcA3 : chave_ ? tpcA1 : tpcDesconhecido, dados_);
}

void TDFeSSLCryptOpenSSL::LerCertificadosStore() {
  lista_.clear();
  for (const CertificadoToken& c : CertificadosDoToken(ssl_.ModuloPKCS11)) {
    // d2i_X509 advances the pointer it is given, hence the local copy. An entry that does not
    // decode is left out of the list.
    const auto* p = reinterpret_cast<const unsigned char*>(c.der.data());
    std::unique_ptr<X509, decltype(&X509_free)> x(d2i_X509(nullptr, &p, static_cast<long>(c.der.size())), X509_free);
    if (!x) continue;
    TDadosCertificado d;
    LerDados(x.get(), tpcA3, d);
    lista_.push_back(std::move(d));
  }
}

// Reads the tokens again at each call. A callback, when set, decides alone, even over an empty
// list, and its empty answer is passed on to the caller. Without one, exactly one certificate must
// be present.
std::string TDFeSSLCryptOpenSSL::SelecionarCertificado() {
  LerCertificadosStore();
  if (ssl_.OnSelecionarCertificado) return ssl_.OnSelecionarCertificado(lista_);
  if (lista_.size() == 1) return lista_.front().NumeroSerie;
  if (lista_.empty()) throw ERUDaDFeException("Nenhum certificado encontrado no token");
  throw ERUDaDFeException("Há mais de um certificado no token: informe o número de série");
}

// Takes the first certificate whose serial number matches, leading zeros aside.
void TDFeSSLCryptOpenSSL::CarregarCertificadoDeNumeroSerie() {
  Liberar();
  const std::string serie = ssl_.NumeroSerie();
  for (const CertificadoToken& c : CertificadosDoToken(ssl_.ModuloPKCS11)) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.der.data());
    X509* x = d2i_X509(nullptr, &p, static_cast<long>(c.der.size()));
    if (!x) continue;
    if (SemZerosAEsquerda(NumeroSerie(x)) != SemZerosAEsquerda(serie)) {
      X509_free(x);
      continue;
    }
    // `x` is a raw pointer and must be freed by hand if opening the key raises. The members are
    // set afterwards, so a failure leaves the object without a certificate.
    try {
      chave_ = ChavePrivadaDoToken(ssl_.ModuloPKCS11, c, ssl_.Senha());
    } catch (...) {
      X509_free(x);
      throw;
    }
    cert_ = x;
    a3_ = true;
    lido_ = true;
    return;
  }
  throw ERUDaDFeException("Certificado " + serie + " não encontrado no token");
}

std::string TDFeSSLCryptOpenSSL::CertificadoPEM() {
  if (!cert_) return "";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(bio.get(), cert_);
  char* dados = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<std::size_t>(n));
}

std::string TDFeSSLCryptOpenSSL::CalcHash(const std::string& dados, TSSLDgst digest, bool assina) {
  const EVP_MD* md = DigestOpenSSL(digest);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // A plain digest needs no certificate and returns raw bytes, not hexadecimal.
  if (!assina) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), dados.data(), dados.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &n) != 1)
      throw ERUDaDFeException("Erro ao calcular Hash: " + ErroOpenSSL());
    return std::string(reinterpret_cast<char*>(out), n);
  }
  if (!chave_) throw ERUDaDFeException("Certificado não carregado");
  // Setting up a signature costs about as much as the RSA operation: it is set up once
  // per digest for the loaded key and copied for each signature.
  EVP_MD_CTX*& modelo = assinadores_[digest];
  // `modelo` refers to the slot in the table. After a failed set-up the slot goes back to null, so
  // the next call tries again instead of copying a broken context.
  if (!modelo) {
    modelo = EVP_MD_CTX_new();
    if (!modelo || EVP_DigestSignInit(modelo, nullptr, md, nullptr, chave_) != 1) {
      EVP_MD_CTX_free(modelo);
      modelo = nullptr;
      throw ERUDaDFeException("Erro ao assinar Hash: " + ErroOpenSSL());
    }
  }
  // The signature is made on a copy, which keeps the model reusable. Calling EVP_DigestSign
  // without a buffer asks for the largest possible size, 256 bytes for a 2048-bit RSA key.
  std::size_t n = 0;
  if (EVP_MD_CTX_copy_ex(ctx.get(), modelo) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
    throw ERUDaDFeException("Erro ao assinar Hash: " + ErroOpenSSL());
  std::string assinatura(n, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &n,
                     reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
    throw ERUDaDFeException("Erro ao assinar Hash: " + ErroOpenSSL());
  // `n` now holds the bytes really written, which can be fewer than the maximum with key types
  // such as EC.
  assinatura.resize(n);
  return assinatura;
}

// `hashRaw` is compared as raw bytes, so hexadecimal or Base64 must be decoded beforehand. The
// signed case uses the certificate's public key and therefore works without a private key.
bool TDFeSSLCryptOpenSSL::ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hashRaw,
                                      bool assinado) {
  if (!assinado) return CalcHash(dados, digest, false) == hashRaw;
  if (!cert_) throw ERUDaDFeException("Certificado não carregado");
  const EVP_MD* md = DigestOpenSSL(digest);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Borrowed from the certificate; it must not be freed here.
  EVP_PKEY* publica = X509_get0_pubkey(cert_);
  // A mismatch gives 0 and an error can give a negative value, so only exactly 1 counts as valid.
  const bool ok = EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, publica) == 1 &&
                  EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(hashRaw.data()), hashRaw.size(),
                                   reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1;
  // A failed verification leaves entries in the error queue that would otherwise show up in a
  // later message.
  ErroOpenSSL();
  return ok;
}

// Loads a certificate that can verify but not sign. The previous certificate and key are released
// before the input is decoded, so they are gone even when this answers false.
bool TDFeSSLCryptOpenSSL::CarregarCertificadoPublico(const std::string& dadosX509Base64) {
  Liberar();
  std::string der;
  try {
    std::string limpo;
    for (char c : dadosX509Base64)
      if (c != '\r' && c != '\n' && c != ' ') limpo += c;
    der = Base64Decode(limpo);
  } catch (const std::exception&) {
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  cert_ = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!cert_) {
    ErroOpenSSL();
    return false;
  }
  // Must follow the assignment of cert_, since it reads the data from there.
  LerInfoCertificadoCarregado();
  return true;
}

}  // namespace fiscal
