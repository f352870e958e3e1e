/*
 * Simulates a reader for tests: a sample holds the bytes of the finger's name, and a template is a
 * fixed prefix plus that name, padded with zeros to the requested size. Matching strips both again
 * and compares names. One mutex guards the state, so one thread can place fingers while another
 * captures.
 */
#include "platform/devices/fake_fingerprint.h"

#include <algorithm>

namespace devices {
namespace {

const std::string kMagic = "FAKEFP:";

std::string fingerOfTemplate(const FingerTemplate& t) {
  std::string s(t.begin(), t.end());
  // Bytes without the prefix give an empty name. Otherwise the name ends at the first zero, which
  // drops the padding.
  if (!s.starts_with(kMagic)) return {};
  s = s.substr(kMagic.size());
  return s.substr(0, s.find('\0'));
}

}  // namespace

bool FakeFingerprintReader::present() {
  std::lock_guard l(m_);
  return present_;
}

bool FakeFingerprintReader::serviceAvailable() {
  std::lock_guard l(m_);
  return service_;
}

std::optional<FingerSample> FakeFingerprintReader::capture() {
  std::lock_guard l(m_);
  ++captures_;
  if (!failure_.empty()) {
    std::string msg;
    // The swap clears the pending message, so the failure is thrown once. The queue is untouched,
    // and a waiting finger is read by the next capture.
    msg.swap(failure_);
    throw FingerprintError(msg);
  }
  if (fingers_.empty()) return std::nullopt;
  std::string f = fingers_.front();
  fingers_.pop_front();
  return FingerSample{std::vector<std::uint8_t>(f.begin(), f.end())};
}

FingerTemplate FakeFingerprintReader::templateOf(const std::string& finger, std::size_t size) {
  std::string s = kMagic + finger;
  FingerTemplate t(s.begin(), s.end());
  // Padding only lengthens: "ANA" needs 10 bytes, so a size of 16 adds six zeros and a size of 8
  // changes nothing.
  if (size > t.size()) t.resize(size, 0);
  return t;
}

FingerTemplate FakeFingerprintReader::makeTemplate(const FingerSample& sample) {
  std::size_t size;
  {
    std::lock_guard l(m_);
    size = templateSize_;
  }
  return templateOf(std::string(sample.features.begin(), sample.features.end()), size);
}

std::optional<std::size_t> FakeFingerprintReader::match(const FingerSample& sample,
                                                        const std::vector<FingerTemplate>& templates) {
  const std::string finger(sample.features.begin(), sample.features.end());
  for (std::size_t i = 0; i < templates.size(); ++i)
    if (!finger.empty() && fingerOfTemplate(templates[i]) == finger) return i;
  return std::nullopt;
}

void FakeFingerprintReader::setPresent(bool v) {
  std::lock_guard l(m_);
  present_ = v;
}

void FakeFingerprintReader::setServiceAvailable(bool v) {
  std::lock_guard l(m_);
  service_ = v;
}

void FakeFingerprintReader::placeFinger(const std::string& finger) {
  std::lock_guard l(m_);
  fingers_.push_back(finger);
}

void FakeFingerprintReader::failNextCapture(const std::string& message) {
  std::lock_guard l(m_);
  failure_ = message;
}

int FakeFingerprintReader::captures() const {
  std::lock_guard l(m_);
  return captures_;
}

void FakeFingerprintReader::setTemplateSize(std::size_t size) {
  std::lock_guard l(m_);
  templateSize_ = size;
}

}  // namespace devices
