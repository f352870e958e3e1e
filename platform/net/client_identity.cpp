/*
 * Loads a client certificate and its private key into OpenSSL objects and refuses a pair that does
 * not belong together. fromFiles reads both files as raw bytes and hands them to fromData, which
 * parses each as PEM or DER, checks one against the other and returns the owner of both. A failure
 * in any of these steps throws, so an identity returned from here holds both parts.
 */
#include "platform/net/client_identity.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace net {
namespace {

// The END marker has to follow BEGIN, and text before BEGIN is accepted. Data without both markers
// is parsed as DER.
bool isPem(const std::string& data) {
  const auto b = data.find("-----BEGIN");
  return b != std::string::npos && data.find("-----END", b) != std::string::npos;
}

std::string readFile(const std::string& name, const char* what) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("Arquivo de ") + what + " não encontrado: " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

x509_st* readCertificate(const std::string& data) {
  if (isPem(data)) {
    // The BIO reads from data without copying it. Only the first certificate in the text is
    // returned.
    BIO* bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
    X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return c;
  }
  // d2i_X509 moves the pointer it is given past the bytes it read, hence a local one.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
  return d2i_X509(nullptr, &p, static_cast<long>(data.size()));
}

evp_pkey_st* readKey(const std::string& data) {
  if (isPem(data)) {
    BIO* bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return k;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
  return d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(data.size()));
}

}  // namespace

void ClientIdentity::FreeCert::operator()(x509_st* c) const { X509_free(c); }
void ClientIdentity::FreeKey::operator()(evp_pkey_st* k) const { EVP_PKEY_free(k); }

ClientIdentity::ClientIdentity() = default;
ClientIdentity::~ClientIdentity() = default;
ClientIdentity::ClientIdentity(ClientIdentity&&) noexcept = default;
ClientIdentity& ClientIdentity::operator=(ClientIdentity&&) noexcept = default;

ClientIdentity ClientIdentity::fromData(const std::string& certificate, const std::string& key) {
  ClientIdentity id;
  id.cert_.reset(readCertificate(certificate));
  if (!id.cert_) throw std::runtime_error("Certificado do cliente ilegível (PEM ou DER)");
  id.key_.reset(readKey(key));
  if (!id.key_) throw std::runtime_error("Chave privada do cliente ilegível (PEM ou DER)");
  // Both parts can parse and still belong to different pairs, which would otherwise surface only
  // during a TLS handshake.
  if (X509_check_private_key(id.cert_.get(), id.key_.get()) != 1)
    throw std::runtime_error("A chave privada não corresponde ao certificado do cliente");
  return id;
}

ClientIdentity ClientIdentity::fromFiles(const std::string& certificateFile, const std::string& keyFile) {
  return fromData(readFile(certificateFile, "certificado"), readFile(keyFile, "chave privada"));
}

}  // namespace net
