#pragma once
// A TLS client certificate and its private key read by OpenSSL from PEM text (any key
// kind: "PRIVATE KEY", "RSA PRIVATE KEY", "EC PRIVATE KEY") or from DER bytes, in memory
// or from files, ready for HttpRequest::clientX509 / clientKey.
#include <memory>
#include <string>

struct x509_st;
struct evp_pkey_st;

namespace net {

class ClientIdentity {
 public:
  ClientIdentity();
  ~ClientIdentity();
  ClientIdentity(ClientIdentity&&) noexcept;
  ClientIdentity& operator=(ClientIdentity&&) noexcept;

  // Throws std::runtime_error naming what could not be read (never the key's bytes).
  static ClientIdentity fromData(const std::string& certificate, const std::string& key);
  static ClientIdentity fromFiles(const std::string& certificateFile, const std::string& keyFile);

  bool empty() const { return !cert_ || !key_; }
  x509_st* certificate() const { return cert_.get(); }
  evp_pkey_st* key() const { return key_.get(); }

 private:
  struct FreeCert {
    void operator()(x509_st* c) const;
  };
  struct FreeKey {
    void operator()(evp_pkey_st* k) const;
  };
  std::unique_ptr<x509_st, FreeCert> cert_;
  std::unique_ptr<evp_pkey_st, FreeKey> key_;
};

}  // namespace net
