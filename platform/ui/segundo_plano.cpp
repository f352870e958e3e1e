#include "platform/ui/segundo_plano.h"

#include <atomic>

#include "platform/ui/messages.h"

namespace ui {
namespace {

std::atomic<InputBlocker> bloqueador{nullptr};

}  // namespace

InputBlocker setInputBlocker(InputBlocker b) { return bloqueador.exchange(b); }

namespace detail {

void ProcessaAte(const std::function<bool()>& pronto) {
  const InputBlocker faz = bloqueador.load();
  const std::unique_ptr<InputBlock> bloqueio = faz ? faz() : nullptr;
  while (!pronto()) service().processEvents();
}

}  // namespace detail
}  // namespace ui
