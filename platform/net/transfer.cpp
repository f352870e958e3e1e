/*
 * Keeps the process-wide certificate bundle path behind a mutex and builds the error that
 * transfers throw.
 */
#include "platform/net/transfer.h"

#include <cstdlib>
#include <mutex>

namespace net {
namespace {

std::mutex bundleMutex;

// Callers must hold bundleMutex while they use the reference. The environment is read once, on the
// first call.
std::filesystem::path& bundle() {
  static std::filesystem::path b = [] {
    const char* env = std::getenv("VORLEN_CA_BUNDLE");
    return std::filesystem::path(env ? env : "");
  }();
  return b;
}

}  // namespace

void setDefaultCaBundle(const std::filesystem::path& b) {
  std::lock_guard<std::mutex> lock(bundleMutex);
  bundle() = b;
}

std::filesystem::path defaultCaBundle() {
  std::lock_guard<std::mutex> lock(bundleMutex);
  return bundle();
}

TransferError::TransferError(Kind kind, const std::string& message, int code, std::string reply)
    : std::runtime_error(message), kind_(kind), code_(code), reply_(std::move(reply)) {}

}  // namespace net
