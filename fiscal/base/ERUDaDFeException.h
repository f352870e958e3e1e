#pragma once
// Errors of the fiscal units: the component pack's general error and the error of the
// fiscal base.
#include <stdexcept>
#include <string>

namespace fiscal {

class ERUDaException : public std::runtime_error {
 public:
  explicit ERUDaException(const std::string& msg) : std::runtime_error(msg) {}
};

class ERUDaDFeException : public ERUDaException {
 public:
  explicit ERUDaDFeException(const std::string& msg) : ERUDaException(msg) {}
  // The form the fiscal base uses; the integer is ignored.
  static ERUDaDFeException CreateDef(const std::string& msg, int /*dummy*/) {
    return ERUDaDFeException(msg);
  }
};

// Raised by the certificate back-end when the private key may not be exported.
class ERUDaDFeExceptionNoPrivateKey : public ERUDaDFeException {
 public:
  using ERUDaDFeException::ERUDaDFeException;
};

}  // namespace fiscal
