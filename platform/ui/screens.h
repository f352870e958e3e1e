#pragma once
// The screen registry: each area registers a factory for every screen it owns under the
// screen's class name ("TF_Cli"); the main window and other areas open screens by that
// name, so no area includes another area's screens.
//
//   ui::registerScreen("TF_Cli", [](QWidget* parent) { return new TF_Cli(parent); });
//   if (QWidget* w = ui::createScreen("TF_Cli", this)) ...
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

using ScreenFactory = std::function<QWidget*(QWidget* parent)>;

// Registers (or replaces) the factory of a screen class.
void registerScreen(const std::string& className, ScreenFactory factory);
bool isScreenRegistered(const std::string& className);
// A new screen, or nullptr when no factory is registered under that name.
QWidget* createScreen(const std::string& className, QWidget* parent = nullptr);
// The registered class names, sorted.
std::vector<std::string> registeredScreens();

}  // namespace ui
