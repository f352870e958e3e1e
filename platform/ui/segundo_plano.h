#pragma once
// Running a long step (a call to an authority, a bank, a device, an FTP transfer) without
// freezing the screen and without letting the user act on it meanwhile:
//
//   auto espera = ui::openWait("Enviando NF-e aguarde...");
//   const auto retorno = ui::EmSegundoPlano([&] { return nfe.Enviar(lote); });
//
// The step runs on a worker thread; the calling thread keeps processing events (the
// screen repaints, timers fire, the wait screen moves) and the user's input aimed at the
// windows that were open when the step began (keys, clicks, closing) is discarded, so a
// second click on the button that started the step does nothing, neither during nor
// after it. The wait screen and windows opened during the step take input as usual.
// The step's result comes back, or its exception is thrown again, on the calling thread.
//
// This header has no Qt in it: libraries below the screens use it too. The Qt layer
// installs the blocking of input (ui::ScopedQtInputBlocker in platform/ui/bloqueio_entrada.h);
// where none is installed the step still runs off the calling thread.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace ui {

class WaitScreen;

// Keeps the user's input away from the application's windows for its life.
class InputBlock {
 public:
  virtual ~InputBlock() = default;
};

// Makes the block of one wait; answers nullptr when there is nothing to block (no
// screen, or a wait on a thread other than the screen's).
using InputBlocker = std::unique_ptr<InputBlock> (*)();
// Installs `b` (nullptr: none); returns the previous one.
InputBlocker setInputBlocker(InputBlocker b);
// The block of the installed blocker, or nullptr. A wait screen holds one for its life, so
// the screens beneath it take no input while long work runs under it.
std::unique_ptr<InputBlock> BloqueiaEntrada();

namespace detail {
// Processes the screen's events, under the installed input block, until `pronto` answers
// true; `pronto` waits a short while for the step when it has not ended.
void ProcessaAte(const std::function<bool()>& pronto);
}  // namespace detail

template <typename F>
auto EmSegundoPlano(F&& trabalho) {
  auto fim = std::async(std::launch::async, std::forward<F>(trabalho));
  detail::ProcessaAte(
      [&fim] { return fim.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready; });
  return fim.get();
}

// The same, with `aCadaPasso` run on the calling thread between the short waits for the
// step (about every 20 ms while it lasts): where what the step has done so far reaches the
// wait screen, which belongs to the screens' thread.
template <typename F, typename P>
auto EmSegundoPlano(F&& trabalho, P&& aCadaPasso) {
  auto fim = std::async(std::launch::async, std::forward<F>(trabalho));
  detail::ProcessaAte([&fim, &aCadaPasso] {
    if (fim.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) return true;
    aCadaPasso();
    return false;
  });
  return fim.get();
}

// What a step on a worker thread has to say to its wait screen, kept until the calling
// thread shows it (from the `aCadaPasso` of EmSegundoPlano, and once more at the end).
class Andamento {
 public:
  // The step's stage: the wait screen's message and detail line.
  void etapa(const std::string& mensagem, const std::string& detalhe);
  // The stage as last set (empty before the first).
  std::pair<std::string, std::string> atual() const;
  // Puts on `espera` a stage set since the last call; true when there was one.
  bool mostra(WaitScreen& espera);

 private:
  mutable std::mutex mutex_;
  std::string mensagem_, detalhe_;
  bool novo_ = false;
};

}  // namespace ui
