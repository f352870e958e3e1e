#pragma once
// An A3 token as a shop has one: a SoftHSM token (its configuration and store in a folder
// of the test, named by SOFTHSM2_CONF for the whole process) holding the company's key,
// imported from the test's PKCS#12 file, and its certificate beside it with the same id,
// as a token maker's tool leaves them. SoftHSM registers itself with p11-kit, so the
// default module (p11-kit's proxy) finds it as it finds an installed token's driver.
#include <string>

#include "fiscal/ssl/tests/CertificadosTeste.h"

namespace fiscal_teste {

inline const char* kModuloSoftHSM = "/usr/lib/softhsm/libsofthsm2.so";

struct TokenTeste {
  TokenTeste();
  CertificadosTeste certs;
  testing_support::TempDir dir;
  std::string pin = "482915";
  std::string serie;  // the company certificate's serial number, as the store shows it
};

}  // namespace fiscal_teste
