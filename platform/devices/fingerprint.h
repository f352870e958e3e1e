#pragma once
// Fingerprint readers. One interface stands for the readers' own libraries: whether a
// reader is attached, whether its service is available, the capture of a finger, the
// template made from a captured finger, and the 1:N match of a finger against stored
// templates. A vendor's driver implements it behind a library loaded at run time; tests
// use FakeFingerprintReader (fake_fingerprint.h).
//
// Templates are opaque bytes: they are stored as given and handed back for matching.
// The calls may be made from a worker thread; a reader serialises them itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devices {

using FingerTemplate = std::vector<std::uint8_t>;

// The features of one finger as the reader read it.
struct FingerSample {
  std::vector<std::uint8_t> features;
};

// A reader failure (device unplugged, driver error); its message is shown to the user.
class FingerprintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FingerprintReader {
 public:
  virtual ~FingerprintReader() = default;
  // A reader is attached to this workstation.
  virtual bool present() = 0;
  // The reader's service (driver, daemon) runs and answers.
  virtual bool serviceAvailable() = 0;
  // A finger placed since the last call, or nothing when none has been read yet.
  // Never waits for a finger.
  virtual std::optional<FingerSample> capture() = 0;
  // The enrolment template of a captured finger.
  virtual FingerTemplate makeTemplate(const FingerSample& sample) = 0;
  // The index of the first template (in the order given) that matches the finger.
  virtual std::optional<std::size_t> match(const FingerSample& sample,
                                           const std::vector<FingerTemplate>& templates) = 0;
};

// The reader of this workstation. Until one is installed, a reader that is absent, has
// no service and never reads a finger.
FingerprintReader& fingerprintReader();
// Installs `r` (the caller keeps ownership; nullptr puts the absent reader back);
// returns the previous one.
FingerprintReader* setFingerprintReader(FingerprintReader* r);

}  // namespace devices
