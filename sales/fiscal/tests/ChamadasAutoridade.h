#pragma once
// Watching the calls to an authority or a device from a screen: the screen counts how often
// it repaints, and each call notes the thread it ran on, whether the wait screen was open
// and whether the screen repainted meanwhile.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ui/messages.h"

// The screen of the workstation: counts how often a long step lets it repaint.
class TelaQueRepinta : public ui::ScriptedService {
 public:
  void processEvents() override { ++repinturas; }
  // Called from inside an authority's or a device's call: true when the screen repaints
  // meanwhile (waits for it at most five seconds).
  bool repintaDurante() const {
    const int antes = repinturas;
    for (int i = 0; i < 500 && repinturas == antes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return repinturas > antes;
  }
  std::atomic<int> repinturas{0};
};

// One call to an authority as the component reported it: the service, the thread it ran
// on, whether the wait screen was open and whether the screen repainted meanwhile.
struct ChamadaAutoridade {
  int servico;
  std::thread::id thread;
  bool esperaAberta, repintou;
};

// The component's status handler that notes each call to an authority (every status but
// `ocioso`) in `chamadas`, waiting inside the call for the screen to repaint.
template <typename Status>
std::function<void(Status)> ObservaChamadas(TelaQueRepinta& tela, std::vector<ChamadaAutoridade>& chamadas,
                                            Status ocioso) {
  return [&tela, &chamadas, ocioso](Status s) {
    if (s == ocioso) return;
    const bool aberta = tela.openWaitScreens() == 1;
    chamadas.push_back({static_cast<int>(s), std::this_thread::get_id(), aberta, tela.repintaDurante()});
  };
}

// Every call ran off the screen's thread, under the wait screen, while the screen
// repainted; the services in order (one reported twice in a row counts once).
void ConfereChamadasForaDaTela(const std::vector<ChamadaAutoridade>& chamadas, const std::vector<int>& servicos,
                               std::thread::id threadDaTela);
