#pragma once
// A raw job on a queue of the print system: the bytes reach the printer exactly as given
// (one job, no filter), as receipt printers on a raw queue expect. The print server is
// the system's own, or the one the environment names (CUPS_SERVER).
//
//   devices::EnviaFilaRaw("TERMICA", bytes, "Cupom 000123");
#include <string>

namespace devices {

// Throws std::runtime_error naming the queue and the print system's reason when the job
// cannot be created or its data not sent whole.
void EnviaFilaRaw(const std::string& fila, const std::string& bytes, const std::string& titulo = "Vorlen");

}  // namespace devices
