#pragma once
// A small SNTP client (RFC 4330): one request to a time server over UDP, and the date
// and time of its answer's transmit timestamp in this workstation's local time zone.
// It blocks until the answer or the time-out: screens call it off the UI thread.
#include <stdexcept>
#include <string>

#include "platform/rtl/datetime.h"

namespace ponto {

struct OpcoesSntp {
  std::string servidor;  // host name or address; a setting of the installation
  unsigned porta = 123;
  int esperaMs = 3000;   // how long the answer is awaited
};

// No answer in time, an unknown host, or an answer that carries no valid time (not a
// server's answer, stratum 0 "kiss of death", a zero transmit time, not the answer to
// this request).
class ErroSntp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The local date and time of one server answer: both come from the same answer.
rtl::DateTime ConsultaSntp(const OpcoesSntp& o);

// The seconds since 1 January 1900 of an NTP timestamp's integer part, turned into the
// local date and time (fraction kept as milliseconds). Exposed for tests.
rtl::DateTime HoraLocalNtp(std::uint32_t segundos, std::uint32_t fracao);

}  // namespace ponto
