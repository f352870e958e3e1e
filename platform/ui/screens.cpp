/*
 * Keeps a process-wide map from class name to factory, with one mutex guarding each access. Both
 * are built on first use, so static initialisers in other files can register screens in whatever
 * order they run.
 */
#include "platform/ui/screens.h"

#include <map>
#include <mutex>

namespace ui {
namespace {
std::map<std::string, ScreenFactory>& registry() {
  static std::map<std::string, ScreenFactory> r;
  return r;
}
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void registerScreen(const std::string& className, ScreenFactory factory) {
  std::lock_guard lock(registryMutex());
  registry()[className] = std::move(factory);
}

bool isScreenRegistered(const std::string& className) {
  std::lock_guard lock(registryMutex());
  return registry().count(className) != 0;
}

QWidget* createScreen(const std::string& className, QWidget* parent) {
  // The factory is copied under the lock but called outside it: the mutex is not recursive, and a
  // screen's constructor may itself use the registry.
  ScreenFactory f;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(className);
    if (it == registry().end()) return nullptr;
    f = it->second;
  }
  return f(parent);
}

std::vector<std::string> registeredScreens() {
  std::lock_guard lock(registryMutex());
  std::vector<std::string> names;
  for (const auto& [k, v] : registry()) names.push_back(k);
  return names;
}

}  // namespace ui
