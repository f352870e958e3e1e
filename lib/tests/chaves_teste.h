#pragma once
// Signing keys for the tests of signed packages and packs.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_support {

// An Ed25519 key pair written as PEM files into `pasta` ("<nome>.pem", "<nome>.pub").
inline void GeraChavesAssinatura(const std::filesystem::path& pasta, const std::string& nome) {
  EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  ASSERT_NE(k, nullptr);
  FILE* f = std::fopen((pasta / (nome + ".pem")).c_str(), "wb");
  PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  f = std::fopen((pasta / (nome + ".pub")).c_str(), "wb");
  PEM_write_PUBKEY(f, k);
  std::fclose(f);
  EVP_PKEY_free(k);
}

}  // namespace testing_support
