#include "lib/Espera.h"

#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include "platform/ui/messages.h"

namespace lib {

void ExecutaEmSegundoPlano(const std::function<void()>& trabalho) {
  auto fim = std::async(std::launch::async, trabalho);
  while (fim.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    ui::service().processEvents();
  fim.get();
}

void AguardaProcessando(int ms) {
  const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < ate) {
    ui::service().processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lib
