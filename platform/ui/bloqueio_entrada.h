#pragma once
// The Qt side of ui::EmSegundoPlano (platform/ui/segundo_plano.h): while a step runs off
// the screen's thread, the user's input aimed at the windows open when it began is
// discarded, except the wait screen's.
#include "platform/ui/segundo_plano.h"

namespace ui {

// Installs the Qt blocking of input for the life of the object and puts the previous one
// back. The program's entry holds one, and so does the entry of the screens' tests.
class ScopedQtInputBlocker {
 public:
  ScopedQtInputBlocker();
  ~ScopedQtInputBlocker();
  ScopedQtInputBlocker(const ScopedQtInputBlocker&) = delete;
  ScopedQtInputBlocker& operator=(const ScopedQtInputBlocker&) = delete;

 private:
  InputBlocker previous_;
};

}  // namespace ui
