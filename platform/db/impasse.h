#pragma once
// Two transactions may lock the same rows in opposite orders; the server then gives one
// of them up whole (a deadlock). The one given up is run again from the start, a few
// times, so the user never sees a refusal that nothing caused. Each new attempt waits a
// short random time, longer after every failure, so that the two rivals do not meet
// again in the same order.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/db/db.h"

namespace db {

inline void DormeNoImpasse(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

// The longest wait before a new attempt: the doubling stops there.
inline constexpr int kEsperaMaximaImpasseMs = 320;

// Runs `f` (a whole transaction) until it is not a deadlock victim, `tentativas` times at
// most; any other failure, or the last deadlock, reaches the caller. On a cluster every
// node's save of the same rows (the number counter, a product's stock) certified first
// gives up the others': with eight workstations over three nodes saving without a pause,
// an attempt that had lost once lost again seven times in ten: ten attempts left one save
// in forty refused, forty still one in three thousand on a busy machine. Before attempt n + 1 it waits between 1 and 5·2^(n-1)
// milliseconds (at most kEsperaMaximaImpasseMs) through `espera`: on a busy server a save
// takes long, and rivals that waited only a few milliseconds met again in the same order
// until the attempts ran out.
template <typename F, typename Espera = void (*)(std::chrono::milliseconds)>
auto RepeteNoImpasse(F f, int tentativas = 100, Espera espera = DormeNoImpasse) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      return f();
    } catch (const Error& e) {
      if (!VitimaDeImpasse(e) || tentativa >= tentativas) throw;
    }
    thread_local std::minstd_rand sorteio{std::random_device{}()};
    const int teto = tentativa >= 7 ? kEsperaMaximaImpasseMs : std::min(5 << (tentativa - 1), kEsperaMaximaImpasseMs);
    std::uniform_int_distribution<int> ms(1, teto);
    espera(std::chrono::milliseconds(ms(sorteio)));
  }
}

}  // namespace db
