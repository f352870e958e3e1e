#pragma once
// A fingerprint reader for tests. A finger is a name ("ANA-polegar"): placeFinger()
// puts it on the reader, the next capture() reads it, its template is made from the
// name, and a finger matches every template made from the same name. Thread-safe.
#include <deque>
#include <mutex>

#include "platform/devices/fingerprint.h"

namespace devices {

class FakeFingerprintReader : public FingerprintReader {
 public:
  bool present() override;
  bool serviceAvailable() override;
  std::optional<FingerSample> capture() override;
  FingerTemplate makeTemplate(const FingerSample& sample) override;
  std::optional<std::size_t> match(const FingerSample& sample,
                                   const std::vector<FingerTemplate>& templates) override;

  void setPresent(bool v);
  void setServiceAvailable(bool v);
  void placeFinger(const std::string& finger);
  // The next capture() throws FingerprintError with this message.
  void failNextCapture(const std::string& message);
  // The template that makeTemplate() gives for a finger, `size` bytes long (0: natural).
  static FingerTemplate templateOf(const std::string& finger, std::size_t size = 0);
  // Number of capture() calls so far.
  int captures() const;
  // Size of the templates makeTemplate() gives (0: as long as the finger's name needs).
  void setTemplateSize(std::size_t size);

 private:
  mutable std::mutex m_;
  bool present_ = true;
  bool service_ = true;
  std::deque<std::string> fingers_;
  std::string failure_;
  int captures_ = 0;
  std::size_t templateSize_ = 0;
};

}  // namespace devices
