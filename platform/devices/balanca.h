#pragma once
// A counter scale of the Filizola protocol on a serial port. The exchange: the computer
// sends ENQ (0x05); the scale answers STX (0x02), five characters and ETX (0x03). Five
// digits are the weight in grams ("01250" is 1,250 kg); "IIIII" means the weight is not
// stable yet, "NNNNN" a negative weight, "SSSSS" an overload. The port is opened for each
// reading (8 data bits, no parity, one stop bit) and closed after it.
//
//   rtl::Decimal kg = devices::LePesoFilizola("/dev/ttyUSB0", 9600, 2000);   // throws on failure
#include <string>

#include "platform/rtl/decimal.h"

namespace devices {

// The weight in kilograms (three decimals) of one answer frame; throws std::runtime_error
// with the reason for an unstable, negative or overloaded weight and for a frame that is
// not the protocol's.
rtl::Decimal PesoDoQuadroFilizola(const std::string& quadro);

// Asks the scale on `porta` for its weight and waits up to `timeoutMs` for the answer;
// throws std::runtime_error when the port cannot be opened, nothing comes in time, or the
// answer is refused by PesoDoQuadroFilizola.
rtl::Decimal LePesoFilizola(const std::string& porta, int baud, int timeoutMs);

}  // namespace devices
