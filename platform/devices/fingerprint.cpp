/*
 * Keeps the reader the program uses in an atomic pointer; while it is null, callers get a built-in
 * reader that reports itself absent, so the reference is valid without any setup.
 */
#include "platform/devices/fingerprint.h"

#include <atomic>

namespace devices {
namespace {

class AbsentReader : public FingerprintReader {
 public:
  bool present() override { return false; }
  bool serviceAvailable() override { return false; }
  std::optional<FingerSample> capture() override { return std::nullopt; }
  FingerTemplate makeTemplate(const FingerSample&) override {
    throw FingerprintError("Nenhum leitor biometrico instalado.");
  }
  std::optional<std::size_t> match(const FingerSample&, const std::vector<FingerTemplate>&) override {
    return std::nullopt;
  }
};

AbsentReader absent;
std::atomic<FingerprintReader*> current{nullptr};

}  // namespace

FingerprintReader& fingerprintReader() {
  FingerprintReader* r = current.load();
  return r ? *r : absent;
}

// Returns the previous reader so it can be restored. Nothing is owned here: the caller keeps the
// reader alive while in use.
FingerprintReader* setFingerprintReader(FingerprintReader* r) { return current.exchange(r); }

}  // namespace devices
