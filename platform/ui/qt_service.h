#pragma once
// The message and prompt service on real Qt boxes, and TF_Splash as the wait screen.
#include "platform/ui/messages.h"

namespace ui {

class QtService : public Service {
 public:
  Answer ask(const Box& box) override;
  std::optional<std::string> input(const InputRequest& request) override;
  std::unique_ptr<WaitScreen> openWait(const std::string& message) override;
  void processEvents() override;
};

}  // namespace ui
