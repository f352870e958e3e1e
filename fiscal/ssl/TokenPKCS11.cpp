/*
 * Lists the certificates on PKCS#11 tokens and builds an ordinary EVP_PKEY whose private operation
 * runs on the token. A certificate from the listing carries the slot and id by which its private
 * key is found later. The key's RSA object holds the logged-in session, and the session holds the
 * loaded module, so freeing the key closes the session and may unload the module. Signing calls on
 * one session are serialised by its mutex.
 */
#include "fiscal/ssl/TokenPKCS11.h"

// RSA_METHOD is the way OpenSSL 3 still offers to put a key's private operations
// somewhere else while every caller keeps using an ordinary EVP_PKEY.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <p11-kit/pkcs11.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "fiscal/base/ERUDaDFeException.h"

namespace fiscal {
namespace {

// Eight hex digits with leading zeros, so code 5 reads 0x00000005.
std::string Codigo(CK_RV rv) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(rv));
  return buf;
}

// Turns return codes a user can act on into messages of their own; others name the failed step and
// the code.
[[noreturn]] void Falha(const std::string& passo, CK_RV rv) {
  switch (rv) {
    case CKR_PIN_INCORRECT: throw ERUDaDFeException("PIN do certificado A3 incorreto");
    case CKR_PIN_LOCKED: throw ERUDaDFeException("PIN do certificado A3 bloqueado");
    case CKR_PIN_LEN_RANGE: throw ERUDaDFeException("PIN do certificado A3 com tamanho inválido");
    case CKR_TOKEN_NOT_PRESENT:
    case CKR_DEVICE_REMOVED: throw ERUDaDFeException("Token do certificado A3 não encontrado");
    default: throw ERUDaDFeException("Erro no token PKCS#11 (" + passo + "): " + Codigo(rv));
  }
}

// A loaded and initialised module. Shared by everything that uses it at the same time;
// finalised and unloaded when the last user lets it go, so that a token inserted later
// is seen by the next use.
class Modulo {
 public:
  explicit Modulo(const std::string& caminho) {
#ifdef _WIN32
    handle_ = LoadLibraryA(caminho.c_str());
    auto* obter = handle_ ? reinterpret_cast<CK_C_GetFunctionList>(
                                reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), "C_GetFunctionList")))
                          : nullptr;
#else
    // RTLD_LOCAL keeps the module's symbols from satisfying lookups by other libraries.
    handle_ = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* obter = handle_ ? reinterpret_cast<CK_C_GetFunctionList>(dlsym(handle_, "C_GetFunctionList")) : nullptr;
#endif
    if (!handle_) throw ERUDaDFeException("Módulo PKCS#11 não encontrado: " + caminho);
    if (!obter || obter(&f_) != CKR_OK || !f_) {
      // A constructor that throws gets no destructor call, so the library is unloaded by hand on
      // this path and the next.
      Descarregar();
      throw ERUDaDFeException("Arquivo não é um módulo PKCS#11: " + caminho);
    }
    CK_C_INITIALIZE_ARGS args{};
    // Lets the module use the operating system's locks, which it needs when several threads call
    // it.
    args.flags = CKF_OS_LOCKING_OK;
    const CK_RV rv = f_->C_Initialize(&args);
    if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) {
      Descarregar();
      Falha("C_Initialize", rv);
    }
    // If something else in the process had initialised the module, finalising it is left to that
    // owner.
    finalizar_ = rv == CKR_OK;
  }
  ~Modulo() {
    // Must precede unloading, since `f_` points into the library.
    if (finalizar_) f_->C_Finalize(nullptr);
    Descarregar();
  }
  Modulo(const Modulo&) = delete;
  Modulo& operator=(const Modulo&) = delete;
  CK_FUNCTION_LIST* f() const { return f_; }

 private:
  void Descarregar() {
#ifdef _WIN32
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
#else
    if (handle_) dlclose(handle_);
#endif
    handle_ = nullptr;
  }
  void* handle_ = nullptr;
  CK_FUNCTION_LIST* f_ = nullptr;
  bool finalizar_ = false;
};

std::shared_ptr<Modulo> AbrirModulo(const std::string& caminho) {
  static std::mutex trava;
  // Weak references let the map find a module in use without keeping it loaded.
  static std::map<std::string, std::weak_ptr<Modulo>> abertos;
  // Held while the module loads, so two threads asking for the same path share one instance.
  std::lock_guard<std::mutex> l(trava);
  if (auto m = abertos[caminho].lock()) return m;
  auto m = std::make_shared<Modulo>(caminho);
  abertos[caminho] = m;
  return m;
}

// A session on one token; closed with its owner.
class Sessao {
 public:
  Sessao(std::shared_ptr<Modulo> m, CK_SLOT_ID slot) : m_(std::move(m)) {
    // Without CKF_RW_SESSION the session is read-only, which is enough for searching, reading and
    // signing.
    const CK_RV rv = m_->f()->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &h_);
    if (rv != CKR_OK) Falha("C_OpenSession", rv);
  }
  // `m_` is released after this body, so the module is still loaded for the call.
  ~Sessao() { m_->f()->C_CloseSession(h_); }
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;
  CK_FUNCTION_LIST* f() const { return m_->f(); }
  CK_SESSION_HANDLE h() const { return h_; }
  std::mutex& trava() { return trava_; }  // a session serves one call at a time
  // Set by ChavePrivadaDoToken after its search and read by AssinarNoToken; sessions opened just
  // for listing leave it invalid.
  CK_OBJECT_HANDLE chave = CK_INVALID_HANDLE;

 private:
  std::shared_ptr<Modulo> m_;
  CK_SESSION_HANDLE h_ = CK_INVALID_HANDLE;
  std::mutex trava_;
};

std::vector<CK_OBJECT_HANDLE> Procurar(Sessao& s, CK_ATTRIBUTE* modelo, CK_ULONG n) {
  CK_RV rv = s.f()->C_FindObjectsInit(s.h(), modelo, n);
  if (rv != CKR_OK) Falha("C_FindObjectsInit", rv);
  std::vector<CK_OBJECT_HANDLE> r;
  CK_OBJECT_HANDLE lote[32];
  CK_ULONG achados = 0;
  // Reads in batches until one comes back empty: 40 matches arrive as 32, 8 and 0.
  while ((rv = s.f()->C_FindObjects(s.h(), lote, 32, &achados)) == CKR_OK && achados > 0)
    r.insert(r.end(), lote, lote + achados);
  // Ends the search before the error check, because a session allows one active search at a time.
  s.f()->C_FindObjectsFinal(s.h());
  if (rv != CKR_OK) Falha("C_FindObjects", rv);
  return r;
}

// The first call has no buffer and asks for the length, the second fetches the bytes. An attribute
// that is missing or may not be read gives an empty string.
std::string Atributo(Sessao& s, CK_OBJECT_HANDLE o, CK_ATTRIBUTE_TYPE tipo) {
  CK_ATTRIBUTE a{tipo, nullptr, 0};
  if (s.f()->C_GetAttributeValue(s.h(), o, &a, 1) != CKR_OK || a.ulValueLen == CK_UNAVAILABLE_INFORMATION) return "";
  std::string v(a.ulValueLen, '\0');
  a.pValue = v.data();
  if (s.f()->C_GetAttributeValue(s.h(), o, &a, 1) != CKR_OK) return "";
  // The second call reports the length really written, which may be smaller.
  v.resize(a.ulValueLen);
  return v;
}

// PKCS#11 labels are fixed-width fields padded with blanks and have no terminator, so the length
// has to be passed in.
std::string SemBrancosFinais(const unsigned char* p, std::size_t n) {
  std::string r(reinterpret_cast<const char*>(p), n);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\0')) r.pop_back();
  return r;
}

std::vector<CK_SLOT_ID> SlotsComToken(Modulo& m) {
  CK_ULONG n = 0;
  CK_RV rv = m.f()->C_GetSlotList(CK_TRUE, nullptr, &n);
  if (rv != CKR_OK) Falha("C_GetSlotList", rv);
  std::vector<CK_SLOT_ID> slots(n);
  if (n > 0 && (rv = m.f()->C_GetSlotList(CK_TRUE, slots.data(), &n)) != CKR_OK) Falha("C_GetSlotList", rv);
  // The number of tokens can drop between the two calls; the second count is the valid one.
  slots.resize(n);
  return slots;
}

// ---- the OpenSSL key whose private operations run on the token ----------------------

int IndiceSessao() {
  // One index for the whole process. A new index for each call would make stored sessions
  // impossible to find again.
  static const int i = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return i;
}

// Returns the signature length, or -1 on failure, as OpenSSL expects from this hook. For a
// 2048-bit key and SHA-256, the 51-byte DigestInfo goes in and 256 bytes come out.
int AssinarNoToken(int tamanho, const unsigned char* de, unsigned char* para, RSA* rsa, int preenchimento) {
  auto* s = static_cast<std::shared_ptr<Sessao>*>(RSA_get_ex_data(rsa, IndiceSessao()));
  if (!s || !*s) return -1;
  // PKCS#1 v1.5 (the XML signatures, TLS 1.2) gets the DigestInfo and pads on the token;
  // PSS (TLS 1.3) arrives padded already and needs the raw operation.
  CK_MECHANISM mec{preenchimento == RSA_PKCS1_PADDING ? CKM_RSA_PKCS : CKM_RSA_X_509, nullptr, 0};
  if (preenchimento != RSA_PKCS1_PADDING && preenchimento != RSA_NO_PADDING) return -1;
  Sessao& sessao = **s;
  // C_SignInit and C_Sign keep state in the session, so the lock has to span both.
  std::lock_guard<std::mutex> l(sessao.trava());
  if (sessao.f()->C_SignInit(sessao.h(), &mec, sessao.chave) != CKR_OK) return -1;
  CK_ULONG n = static_cast<CK_ULONG>(RSA_size(rsa));
  if (sessao.f()->C_Sign(sessao.h(), const_cast<unsigned char*>(de), static_cast<CK_ULONG>(tamanho), para, &n) !=
      CKR_OK)
    return -1;
  return static_cast<int>(n);
}

// Decryption is refused: keys built here just sign.
int DecifrarNoToken(int, const unsigned char*, unsigned char*, RSA*, int) { return -1; }

// Runs when the RSA object is freed. Deleting the holder drops its share of the session; a null
// one, from a key not fully set up, does no harm.
int LiberarSessao(RSA* rsa) {
  delete static_cast<std::shared_ptr<Sessao>*>(RSA_get_ex_data(rsa, IndiceSessao()));
  RSA_set_ex_data(rsa, IndiceSessao(), nullptr);
  return 1;
}

const RSA_METHOD* MetodoToken() {
  static RSA_METHOD* m = [] {
    // Copied from the default method, so public-key operations stay in OpenSSL.
    RSA_METHOD* r = RSA_meth_dup(RSA_PKCS1_OpenSSL());
    RSA_meth_set1_name(r, "token PKCS#11");
    RSA_meth_set_priv_enc(r, &AssinarNoToken);
    RSA_meth_set_priv_dec(r, &DecifrarNoToken);
    RSA_meth_set_finish(r, &LiberarSessao);
    // Tells OpenSSL that the private parts are held outside the RSA object.
    RSA_meth_set_flags(r, RSA_meth_get_flags(r) | RSA_FLAG_EXT_PKEY);
    return r;
  }();
  return m;
}

}  // namespace

std::string ModuloPKCS11Padrao() {
#ifdef _WIN32
  return "opensc-pkcs11.dll";
#else
  return "p11-kit-proxy.so";
#endif
}

std::vector<CertificadoToken> CertificadosDoToken(const std::string& modulo) {
  auto m = AbrirModulo(modulo);
  std::vector<CertificadoToken> r;
  for (CK_SLOT_ID slot : SlotsComToken(*m)) {
    CK_TOKEN_INFO info{};
    // A slot's token that was never initialised (a blank card) holds nothing.
    if (m->f()->C_GetTokenInfo(slot, &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED)) continue;
    // Opened for this slot and closed at the end of the iteration. There is no login, so just
    // objects readable without a PIN are listed.
    Sessao s(m, slot);
    CK_OBJECT_CLASS classe = CKO_CERTIFICATE;
    CK_CERTIFICATE_TYPE tipo = CKC_X_509;
    CK_ATTRIBUTE modelo[] = {{CKA_CLASS, &classe, sizeof classe}, {CKA_CERTIFICATE_TYPE, &tipo, sizeof tipo}};
    for (CK_OBJECT_HANDLE o : Procurar(s, modelo, 2)) {
      CertificadoToken c;
      c.der = Atributo(s, o, CKA_VALUE);
      if (c.der.empty()) continue;
      c.id = Atributo(s, o, CKA_ID);
      c.rotulo = Atributo(s, o, CKA_LABEL);
      c.token = SemBrancosFinais(info.label, sizeof info.label);
      c.slot = slot;
      r.push_back(std::move(c));
    }
  }
  return r;
}

// `cert` must come from a listing whose token is still in the same slot. The caller owns the
// returned key and frees it with EVP_PKEY_free.
EVP_PKEY* ChavePrivadaDoToken(const std::string& modulo, const CertificadoToken& cert, const std::string& pin) {
  const auto* p = reinterpret_cast<const unsigned char*>(cert.der.data());
  std::unique_ptr<X509, decltype(&X509_free)> x509(d2i_X509(nullptr, &p, static_cast<long>(cert.der.size())),
                                                   X509_free);
  if (!x509) throw ERUDaDFeException("Certificado do token inválido");
  EVP_PKEY* publica = X509_get0_pubkey(x509.get());
  if (!publica || EVP_PKEY_get_base_id(publica) != EVP_PKEY_RSA)
    throw ERUDaDFeException("Certificado do token não é RSA");

  auto sessao = std::make_shared<Sessao>(AbrirModulo(modulo), cert.slot);
  // C_Login takes a pointer to non-const data, so it gets a copy.
  std::string copia = pin;
  const CK_RV rv = sessao->f()->C_Login(sessao->h(), CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(copia.data()),
                                        static_cast<CK_ULONG>(copia.size()));
  // Wiped before the result is looked at, so the throwing path leaves no copy either.
  OPENSSL_cleanse(copia.data(), copia.size());
  // Login applies to the whole application on that token, so an earlier key may already have
  // logged in.
  if (rv != CKR_OK && rv != CKR_USER_ALREADY_LOGGED_IN) Falha("C_Login", rv);

  CK_OBJECT_CLASS classe = CKO_PRIVATE_KEY;
  std::string id = cert.id;
  CK_ATTRIBUTE modelo[] = {{CKA_CLASS, &classe, sizeof classe}, {CKA_ID, id.data(), id.size()}};
  // By convention key and certificate share their CKA_ID. Without an id the template shrinks to
  // the class alone, and then exactly one private key must exist, as nothing would tell two apart.
  const auto chaves = Procurar(*sessao, modelo, id.empty() ? 1 : 2);
  if (chaves.empty() || (id.empty() && chaves.size() != 1))
    throw ERUDaDFeException("Chave privada do certificado não encontrada no token");
  sessao->chave = chaves.front();
  const std::string tipo = Atributo(*sessao, sessao->chave, CKA_KEY_TYPE);
  // Starts as RSA, so a token that does not report the key type is not rejected.
  CK_KEY_TYPE kt = CKK_RSA;
  if (tipo.size() == sizeof kt) std::memcpy(&kt, tipo.data(), sizeof kt);
  if (kt != CKK_RSA) throw ERUDaDFeException("Chave privada do token não é RSA");

  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  // The public numbers come from the certificate and need no read from the token. Each call
  // allocates a BIGNUM that must be freed or handed over.
  EVP_PKEY_get_bn_param(publica, OSSL_PKEY_PARAM_RSA_N, &n);
  EVP_PKEY_get_bn_param(publica, OSSL_PKEY_PARAM_RSA_E, &e);
  RSA* rsa = RSA_new();
  // RSA_set0_key takes over `n` and `e` on success and stands last in the chain, so on any failure
  // they still belong to this function.
  if (!rsa || !n || !e || RSA_set_method(rsa, MetodoToken()) != 1 || RSA_set0_key(rsa, n, e, nullptr) != 1) {
    BN_free(n);
    BN_free(e);
    RSA_free(rsa);
    throw ERUDaDFeException("Erro ao preparar a chave do token");
  }
  // Ex data holds a plain pointer, hence the shared_ptr on the heap; from here on LiberarSessao
  // releases it.
  RSA_set_ex_data(rsa, IndiceSessao(), new std::shared_ptr<Sessao>(std::move(sessao)));
  EVP_PKEY* chave = EVP_PKEY_new();
  if (!chave || EVP_PKEY_assign_RSA(chave, rsa) != 1) {
    // Ownership passes to `chave` on success only, so here both are freed, and freeing `rsa` also
    // closes the session.
    RSA_free(rsa);
    EVP_PKEY_free(chave);
    throw ERUDaDFeException("Erro ao preparar a chave do token");
  }
  return chave;
}

}  // namespace fiscal
