/*
 * Builds OpenSSL stores of trusted certificates and caches one for each extra bundle path.
 * TrustStore compares the current time and size of both files with those noted at loading, and
 * reuses the store while they match. Its mutex is held during loading too, so threads that ask
 * together decode the files once.
 */
#include "platform/net/trust_store.h"

#include <curl/curl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace net::detail {
namespace {

// What a file looked like when it was read: a later change makes the store stale.
struct Marca {
  std::filesystem::file_time_type quando{};
  std::uintmax_t tamanho = 0;
  bool operator==(const Marca&) const = default;
};

// A missing file throws nothing: the error values are kept as its mark, so its later appearance
// counts as a change.
Marca marcaDe(const std::string& arquivo) {
  std::error_code ec;
  Marca m;
  if (arquivo.empty()) return m;
  m.quando = std::filesystem::last_write_time(arquivo, ec);
  m.tamanho = std::filesystem::file_size(arquivo, ec);
  return m;
}

// The bundle libcurl was built to trust (the system's), or empty when it names none.
const std::string& bundleDoSistema() {
  static const std::string b = [] {
    std::string r;
    if (CURL* c = curl_easy_init()) {
      char* caminho = nullptr;
      if (curl_easy_getinfo(c, CURLINFO_CAINFO, &caminho) == CURLE_OK && caminho) r = caminho;
      curl_easy_cleanup(c);
    }
    return r;
  }();
  return b;
}

struct Entrada {
  X509_STORE* store = nullptr;
  Marca sistema, extra;
};

}  // namespace

x509_store_st* TrustStore(const std::string& extraBundle, std::string& error) {
  static std::mutex m;
  static std::map<std::string, Entrada> lidas;
  const std::string& sistema = bundleDoSistema();
  // Taken before the files are loaded: if one changes meanwhile, the older mark no longer matches
  // and the next call reads it again.
  const Marca mSistema = marcaDe(sistema), mExtra = marcaDe(extraBundle);

  std::lock_guard<std::mutex> l(m);
  Entrada& e = lidas[extraBundle];
  if (e.store && e.sistema == mSistema && e.extra == mExtra) {
    X509_STORE_up_ref(e.store);
    return e.store;
  }

  X509_STORE* novo = X509_STORE_new();
  if (!novo) {
    error = "Não foi possivel preparar os certificados confiáveis.";
    return nullptr;
  }
  const bool sistemaLido =
      sistema.empty() ? X509_STORE_set_default_paths(novo) == 1 : X509_STORE_load_file(novo, sistema.c_str()) == 1;
  if (!sistemaLido) {
    X509_STORE_free(novo);
    error = "Não foi possivel ler os certificados confiáveis do sistema" + (sistema.empty() ? "" : " de " + sistema) + ".";
    return nullptr;
  }
  if (!extraBundle.empty() && X509_STORE_load_file(novo, extraBundle.c_str()) != 1) {
    X509_STORE_free(novo);
    error = "Não foi possivel ler os certificados confiáveis de " + extraBundle + ".";
    return nullptr;
  }
  if (e.store) X509_STORE_free(e.store);  // connections still using it hold their own reference
  e = Entrada{novo, mSistema, mExtra};
  // The reference from X509_STORE_new stays with the cache; this second one belongs to the caller.
  X509_STORE_up_ref(novo);
  return novo;
}

}  // namespace net::detail
