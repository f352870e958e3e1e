#pragma once
// Pauses the user should see: spent processing events, so the screen does not freeze.
// Network and long work run through ui::EmSegundoPlano (platform/ui/segundo_plano.h).

namespace lib {

// Waits `ms` milliseconds while the screen processes events.
void AguardaProcessando(int ms);

}  // namespace lib
