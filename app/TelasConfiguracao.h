#pragma once
// Registers the configuration screens in the screen registry: TF_Configuracao (the
// configuration centre) and TF_Geral (the legacy general settings). They work on `conn`
// (the data module's ZConnection1), which must outlive them. The caller makes the access
// check before it creates a screen.
namespace db {
class Connection;
}

namespace app {

void registerConfigScreens(db::Connection& conn);

}  // namespace app
