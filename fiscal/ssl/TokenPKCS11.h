#pragma once
// Certificates and private keys on a PKCS#11 token (an A3 smart card or USB token): the
// module that the token's maker ships is loaded at run time from the path given, the
// certificates of every token it sees are listed, and a certificate's private key is
// opened with the PIN as an OpenSSL key whose private operations run on the token (the
// key never leaves it). Anything that signs with an OpenSSL key (XML signatures,
// digests, the TLS client certificate) works with such a key unchanged.
//
// The PIN is handed to the token and dropped: it is never kept, logged or put in an
// error message.
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace fiscal {

struct CertificadoToken {
  std::string der;     // the X.509 certificate
  std::string id;      // CKA_ID (raw bytes): pairs the certificate with its private key
  std::string rotulo;  // CKA_LABEL of the certificate
  std::string token;   // label of the token that holds it
  unsigned long slot = 0;
};

// The module used when the setting names none: on Linux p11-kit's proxy module, which
// loads every PKCS#11 module the system has registered (OpenSC and the makers' drivers
// register themselves there).
std::string ModuloPKCS11Padrao();

// Every X.509 certificate on every token present. Raises ERUDaDFeException when the
// module cannot be loaded or answers an error.
std::vector<CertificadoToken> CertificadosDoToken(const std::string& modulo);

// The private key paired with `cert` (same CKA_ID, same token), after logging in with
// `pin`. The key keeps its token session (and the module) open until it is freed with
// EVP_PKEY_free. A wrong or locked PIN, a missing key or a key that is not RSA raise
// ERUDaDFeException.
EVP_PKEY* ChavePrivadaDoToken(const std::string& modulo, const CertificadoToken& cert, const std::string& pin);

}  // namespace fiscal
