/*
 * Routes boxes, prompts and wait screens through one replaceable service held in an atomic
 * pointer, and supplies two services that need no screen. The free functions fetch the service at
 * each call, so a swap takes effect from the next call on. The console service stands in while
 * none is installed; the scripted one answers from queues and records what it was asked, its wait
 * objects writing into the same lists under its mutex.
 */
#include "platform/ui/messages.h"

#include <atomic>
#include <iostream>

namespace ui {
namespace {

// Picks the answer that does not go ahead: Cancel where the box offers it, No for Yes/No, and Ok
// only where it is the sole button.
Answer defaultAnswer(Buttons b) {
  switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Ok;
}

class NullWait : public WaitScreen {
 public:
  void setMessage(const std::string& t) override { std::cerr << "[espera] " << t << "\n"; }
  void setDetail(const std::string&) override {}
  void setProgress(int, int) override {}
};

class ConsoleService : public Service {
 public:
  Answer ask(const Box& box) override {
    std::cerr << "[" << box.caption << "] " << box.text << "\n";
    return defaultAnswer(box.buttons);
  }
  // Nobody can type here, so the request ends as if the user had cancelled.
  std::optional<std::string> input(const InputRequest&) override { return std::nullopt; }
  std::unique_ptr<WaitScreen> openWait(const std::string& message) override {
    auto w = std::make_unique<NullWait>();
    w->setMessage(message);
    return w;
  }
};

ConsoleService& consoleService() {
  static ConsoleService s;
  return s;
}

// Null selects the console service. The pointer does not own its target, so an installed service
// must be replaced here before it is destroyed.
std::atomic<Service*> current{nullptr};

}  // namespace

Service& service() {
  Service* s = current.load();
  return s ? *s : consoleService();
}

// Swapping and reading the old pointer are one atomic step. The result is nullptr if none was
// installed, and passing that back later returns to the console service.
Service* setService(Service* s) { return current.exchange(s); }

std::string errorText(const std::string& operation, const std::string& error,
                      const std::string& solution) {
  return "Ação: Tentativa de " + operation + ".\n\nErro: " + error + "\n\n" + solution;
}

void showMessage(const std::string& text, Icon icon, const std::string& caption) {
  service().ask(Box{caption, text, icon, Buttons::Ok});
}

void showError(const std::string& operation, const std::string& error,
               const std::string& solution) {
  service().ask(Box{kCaption, errorText(operation, error, solution), Icon::Error, Buttons::Ok});
}

bool confirm(const std::string& text, const std::string& caption) {
  return service().ask(Box{caption, text, Icon::Question, Buttons::YesNo}) == Answer::Yes;
}

std::optional<std::string> inputBox(const std::string& title, const std::string& label,
                                    const std::string& preset) {
  return service().input(InputRequest{title, label, preset, false});
}

std::unique_ptr<WaitScreen> openWait(const std::string& message) {
  return service().openWait(message);
}

// ---------------------------------------------------------------- scripted

class ScriptedWait : public WaitScreen {
 public:
  // Holds a reference, so the service must outlive its wait screens. The count rises here and
  // falls in the destructor, which lets a test see whether a wait was left open.
  explicit ScriptedWait(ScriptedService& s) : s_(s) {
    std::lock_guard g(s_.mutex_);
    ++s_.openWaits_;
  }
  ~ScriptedWait() override {
    std::lock_guard g(s_.mutex_);
    --s_.openWaits_;
  }
  void setMessage(const std::string& t) override {
    std::lock_guard g(s_.mutex_);
    s_.waitMessages_.push_back(t);
  }
  void setDetail(const std::string& t) override {
    std::lock_guard g(s_.mutex_);
    s_.waitDetails_.push_back(t);
  }
  void setProgress(int valor, int maximo) override {
    std::lock_guard g(s_.mutex_);
    s_.waitProgress_.emplace_back(valor, maximo);
  }

 private:
  ScriptedService& s_;
};

Answer ScriptedService::ask(const Box& box) {
  // Runs before the lock is taken: the mutex is not recursive, so a callback that opened another
  // box would otherwise deadlock. Such a nested box takes its answer from the queue, and is
  // recorded, before this one.
  if (onBox) onBox(box);
  std::lock_guard g(mutex_);
  // With a single Yes queued, two Yes/No boxes in a row get Yes and then No.
  Answer a = defaultAnswer(box.buttons);
  if (!answers_.empty()) {
    a = answers_.front();
    answers_.erase(answers_.begin());
  }
  boxes_.push_back({box, a});
  return a;
}

std::optional<std::string> ScriptedService::input(const InputRequest& request) {
  std::lock_guard g(mutex_);
  inputRequests_.push_back(request);
  // A queued nullopt plays a cancelled prompt and gives the same result as an empty queue.
  if (inputs_.empty()) return std::nullopt;
  auto v = inputs_.front();
  inputs_.erase(inputs_.begin());
  return v;
}

std::unique_ptr<WaitScreen> ScriptedService::openWait(const std::string& message) {
  auto w = std::make_unique<ScriptedWait>(*this);
  w->setMessage(message);
  return w;
}

bool ScriptedService::shownContaining(const std::string& fragment) const {
  for (const auto& b : boxes_)
    if (b.box.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Leaves openWaits_ alone, since live wait screens still have to decrement it, and keeps onBox
// set.
void ScriptedService::clear() {
  answers_.clear();
  inputs_.clear();
  boxes_.clear();
  inputRequests_.clear();
  waitMessages_.clear();
  waitDetails_.clear();
  waitProgress_.clear();
}

}  // namespace ui
