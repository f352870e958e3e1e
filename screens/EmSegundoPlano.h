#pragma once
// Runs a network step off the user-interface thread and lets the screen repaint until it
// ends; answers its result or rethrows its exception on the calling thread.
#include <chrono>
#include <future>

#include "platform/ui/messages.h"

namespace acesso {

template <typename F>
auto EmSegundoPlano(F&& f) {
  auto futuro = std::async(std::launch::async, std::forward<F>(f));
  while (futuro.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) ui::service().processEvents();
  return futuro.get();
}

}  // namespace acesso
