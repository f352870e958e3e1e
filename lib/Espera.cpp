/*
 * Holds the caller for a given time, handling screen events about every 20 milliseconds until a
 * steady-clock deadline passes.
 */
#include "lib/Espera.h"

#include <chrono>
#include <thread>

#include "platform/ui/messages.h"

namespace lib {

void AguardaProcessando(int ms) {
  const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < ate) {
    ui::service().processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lib
