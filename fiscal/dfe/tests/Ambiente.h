#pragma once
// What the tests of the fiscal base share: a program folder and an installation key of
// their own, so defaults, the services file and sealed secrets stay inside the test.
#include <filesystem>

#include "platform/os/paths.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace fiscal_teste {

struct Instalacao {
  testing_support::TempDir dir;
  std::filesystem::path programa = dir / "programa";
  Instalacao() {
    std::filesystem::create_directories(programa);
    os::setProgramFolder(programa);
    secrets::setKeyFile(dir / "vorlen.key");
  }
  ~Instalacao() {
    os::setProgramFolder({});
    secrets::setKeyFile({});
  }
};

}  // namespace fiscal_teste
