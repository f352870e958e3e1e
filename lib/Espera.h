#pragma once
// Waiting without freezing the screen: network and long work run on a worker thread while
// the user-interface thread keeps processing events; pauses the user should see are
// spent processing events too.
#include <functional>

namespace lib {

// Runs `trabalho` on a worker thread and returns when it ended, letting the screen
// process events meanwhile; an exception of `trabalho` is thrown again here.
void ExecutaEmSegundoPlano(const std::function<void()>& trabalho);

// Waits `ms` milliseconds while the screen processes events.
void AguardaProcessando(int ms);

}  // namespace lib
