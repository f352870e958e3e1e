#pragma once
// The message and prompt service: every box, confirmation and input box of the system
// goes through here, so tests script the answers and read what was shown.
//
//   ui::showMessage("Parabens filial inserida com sucesso.");
//   if (ui::confirm("Confirma a exclusão da filial?")) ...
//   ui::showError("conectar ao servidor", e.what());
//
// The standard error box is built in one place (errorText) from the operation and the
// error's message. This header has no Qt in it: libraries below the screens use it too.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

inline constexpr const char* kCaption = "Mensagem do sistema";
inline constexpr const char* kCaptionInfo = "Informação do Sistema";
inline constexpr const char* kSupportSolution =
    "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";
inline constexpr const char* kFiscalSolution =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou "
    "não seja tecnicamente possivel entre em contato com o suporte e informe a mensagem de "
    "erro completa.";

enum class Icon { None, Information, Exclamation, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Box {
  std::string caption = kCaption;
  std::string text;
  Icon icon = Icon::Information;
  Buttons buttons = Buttons::Ok;
};

struct InputRequest {
  std::string title;
  std::string label;
  std::string preset;
  bool password = false;  // typed text shown as "*"
};

// A wait screen shown while a long step runs; closed when the object is destroyed.
class WaitScreen {
 public:
  virtual ~WaitScreen() = default;
  virtual void setMessage(const std::string& text) = 0;   // lbMensagem
  virtual void setDetail(const std::string& text) = 0;    // lbExcessao
  virtual void setProgress(int value, int maximum) = 0;   // ProgressBar1 (shown when set)
};

class Service {
 public:
  virtual ~Service() = default;
  virtual Answer ask(const Box& box) = 0;
  // The typed text, or nothing when the user cancelled.
  virtual std::optional<std::string> input(const InputRequest& request) = 0;
  virtual std::unique_ptr<WaitScreen> openWait(const std::string& message) = 0;
  // Lets the screen repaint between steps of a long operation.
  virtual void processEvents() {}
};

// The service in use. Until one is installed a service that writes boxes to stderr and
// answers the default (OK / No / cancel) is used, so a library never blocks on a box.
Service& service();
// Installs `s` (the screens install the Qt service, tests a scripted one); returns the
// previous one. The caller keeps ownership.
Service* setService(Service* s);

// "Ação: Tentativa de <operation>.\n\nErro: <error>\n\n<solution>"
std::string errorText(const std::string& operation, const std::string& error,
                      const std::string& solution = kSupportSolution);

void showMessage(const std::string& text, Icon icon = Icon::Information,
                 const std::string& caption = kCaption);
void showError(const std::string& operation, const std::string& error,
               const std::string& solution = kSupportSolution);
// Yes/No question; true for Yes.
bool confirm(const std::string& text, const std::string& caption = kCaption);
std::optional<std::string> inputBox(const std::string& title, const std::string& label,
                                    const std::string& preset = {});
std::unique_ptr<WaitScreen> openWait(const std::string& message);

// A service for tests: records every box and wait message, answers from a queue
// (the default answer when the queue is empty: OK for OK boxes, No for questions).
class ScriptedService : public Service {
 public:
  struct Shown {
    Box box;
    Answer answer;
  };
  Answer ask(const Box& box) override;
  std::optional<std::string> input(const InputRequest& request) override;
  std::unique_ptr<WaitScreen> openWait(const std::string& message) override;

  void queueAnswer(Answer a) { answers_.push_back(a); }
  void queueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  // Called on every box before it is answered (a test can act while a box "is open").
  std::function<void(const Box&)> onBox;

  const std::vector<Shown>& boxes() const { return boxes_; }
  const std::vector<InputRequest>& inputs() const { return inputRequests_; }
  // Every message a wait screen showed, in order.
  const std::vector<std::string>& waitMessages() const { return waitMessages_; }
  // Every detail line a wait screen showed, in order.
  const std::vector<std::string>& waitDetails() const { return waitDetails_; }
  // Every position the progress bars of wait screens took, (value, maximum), in order.
  const std::vector<std::pair<int, int>>& waitProgress() const { return waitProgress_; }
  int openWaitScreens() const { return openWaits_; }
  // The text of the last box, or empty text.
  std::string lastText() const { return boxes_.empty() ? std::string() : boxes_.back().box.text; }
  bool shownContaining(const std::string& fragment) const;
  void clear();

 private:
  friend class ScriptedWait;
  std::vector<Answer> answers_;
  std::vector<std::optional<std::string>> inputs_;
  std::vector<Shown> boxes_;
  std::vector<InputRequest> inputRequests_;
  std::vector<std::string> waitMessages_;
  std::vector<std::string> waitDetails_;
  std::vector<std::pair<int, int>> waitProgress_;
  int openWaits_ = 0;
  // Boxes and wait screens may come from a worker thread (waits run off the UI thread).
  std::mutex mutex_;
};

// Installs a service for the life of the object and puts the previous one back.
class ScopedService {
 public:
  explicit ScopedService(Service& s) : previous_(setService(&s)) {}
  ~ScopedService() { setService(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

}  // namespace ui
