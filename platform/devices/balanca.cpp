/*
 * Reads a weight by opening the port, sending one request byte, collecting the answer up to the
 * end mark or the timeout, and parsing that frame into kilograms or an exception.
 */
#include "platform/devices/balanca.h"

#include <chrono>
#include <stdexcept>

#include "platform/devices/serial.h"

namespace devices {
namespace {

constexpr char kEnq = '\x05', kStx = '\x02', kEtx = '\x03';

}  // namespace

rtl::Decimal PesoDoQuadroFilizola(const std::string& quadro) {
  // The last STX counts, so leftovers of an earlier frame are skipped, and ETX is searched for
  // only after it. A distance of 6 leaves exactly five characters between the marks.
  const auto ini = quadro.rfind(kStx);
  const auto fim = ini == std::string::npos ? std::string::npos : quadro.find(kEtx, ini);
  if (fim == std::string::npos || fim - ini != 6)
    throw std::runtime_error("Resposta da balança inválida.");
  const std::string peso = quadro.substr(ini + 1, 5);
  if (peso == "IIIII") throw std::runtime_error("Peso instável na balança, aguarde estabilizar e tente novamente.");
  if (peso == "NNNNN") throw std::runtime_error("Peso negativo na balança.");
  if (peso == "SSSSS") throw std::runtime_error("Sobrecarga na balança.");
  // The last three digits are the decimals: "01250" gives 1.250.
  const auto v = rtl::Decimal::parseDigits(peso, 3);
  if (!v) throw std::runtime_error("Resposta da balança inválida.");
  return *v;
}

rtl::Decimal LePesoFilizola(const std::string& porta, int baud, int timeoutMs) {
  if (porta.empty()) throw std::runtime_error("Porta da balança não configurada.");
  PortaSerial p;
  p.abre(porta, baud);
  p.escreve(std::string(1, kEnq));
  const std::string r = p.leAte(std::string(1, kEtx), std::chrono::milliseconds(timeoutMs));
  p.fecha();
  if (r.find(kEtx) == std::string::npos)
    throw std::runtime_error("A balança não respondeu em " + std::to_string(timeoutMs) + " ms.");
  return PesoDoQuadroFilizola(r);
}

}  // namespace devices
