#include "platform/ui/segundo_plano.h"

#include <atomic>

#include "platform/ui/messages.h"

namespace ui {
namespace {

std::atomic<InputBlocker> bloqueador{nullptr};

}  // namespace

InputBlocker setInputBlocker(InputBlocker b) { return bloqueador.exchange(b); }

std::unique_ptr<InputBlock> BloqueiaEntrada() {
  const InputBlocker faz = bloqueador.load();
  return faz ? faz() : nullptr;
}

namespace detail {

void ProcessaAte(const std::function<bool()>& pronto) {
  // A step that ends within the first short wait leaves the screen's events where they
  // are: nothing ran meanwhile that the user could have acted on.
  if (pronto()) return;
  const std::unique_ptr<InputBlock> bloqueio = BloqueiaEntrada();
  do service().processEvents();
  while (!pronto());
}

}  // namespace detail

void Andamento::etapa(const std::string& mensagem, const std::string& detalhe) {
  std::lock_guard g(mutex_);
  mensagem_ = mensagem;
  detalhe_ = detalhe;
  novo_ = true;
}

std::pair<std::string, std::string> Andamento::atual() const {
  std::lock_guard g(mutex_);
  return {mensagem_, detalhe_};
}

bool Andamento::mostra(WaitScreen& espera) {
  std::string m, d;
  {
    std::lock_guard g(mutex_);
    if (!novo_) return false;
    novo_ = false;
    m = mensagem_;
    d = detalhe_;
  }
  espera.setMessage(m);
  espera.setDetail(d);
  return true;
}

}  // namespace ui
