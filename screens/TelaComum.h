#pragma once
// What the screens of this area share: keys seen by the form before its controls
// (Enter moves on, F4 is blocked), the focus colours of the edits, and the end of the
// program when a login screen closes without a login.
#include <functional>
#include <vector>

class QDialog;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace acesso {

// Lets `tela` see every key pressed in it or its controls first: `tratar` answers true
// when it handled the key. Children added later are covered too.
void PreviaTeclas(QWidget* tela, std::function<bool(QKeyEvent*)> tratar);

// Enter moves the focus to the next control; F4 shows "Tecla bloqueada."; both are
// consumed. Other keys are left alone.
bool TeclasPadrao(QWidget* tela, QKeyEvent* e);

// Edits, combo boxes and spin boxes under `tela` take the tooltip yellow while focused
// and the window colour otherwise.
void CoresFoco(QWidget* tela);

// The controls under `tela` stop reporting to it (their signals and its event filters):
// for a screen's destructor, so a control that loses the focus while the screen goes
// does not run a handler on a screen half destroyed.
void DesligaCampos(QWidget* tela);

// Shows `tela` modally when it is a dialog and frees it. A screen that frees itself when
// closed (the registry template and the lookups do) is not freed a second time. Null
// does nothing.
void ExecutaTela(QWidget* tela);

// A line edit that turns what is typed into upper case, at most `max` characters.
QLineEdit* EditMaiusculo(QWidget* parent, const char* nome, int max);
// A line edit of at most `max` characters that, with a `filtro` pattern ("[0-9]*"),
// takes only the text the pattern matches.
QLineEdit* EditLimitado(QWidget* parent, const char* nome, int max, const char* filtro = nullptr);

// The typed-login group of the login screens: "Usuario:" (`EditLogin`, upper case, 50),
// "Senha:" (`EditSenha`, shown as "*", 50), `BotaoCancela` "Cancela [F11]" and
// `BotaoConfirma` "Confirma [F12]", laid out in `grupo`.
struct GrupoLoginDigitado {
  QLineEdit* EditLogin;
  QLineEdit* EditSenha;
  QPushButton* BotaoCancela;
  QPushButton* BotaoConfirma;
};
GrupoLoginDigitado MontaLoginDigitado(QGroupBox* grupo);
// The keys of the typed login: Esc and F11 cancel, F12 confirms, Enter in the password
// confirms and Enter on a button presses it (Enter elsewhere is left to TeclasPadrao,
// which moves the focus). True when the key was taken.
bool TeclasLoginDigitado(const GrupoLoginDigitado& grupo, QKeyEvent* e);

// Asks the application to end (QCoreApplication::quit by default; tests replace it).
std::function<void()>& EncerraAplicacao();

// Every visible column of the grid as wide as its header and values; the column `livre`
// takes the width left (a negative one: the last), now and whenever the grid is resized.
void AjustaColunas(QTableWidget* grade, int livre);
// A list's columns given their designed widths (0 or less: left as they are), each widened
// to its caption where the caption needs more, so no header is cut.
void LargurasColunas(QTreeWidget* lista, const std::vector<int>& larguras);

}  // namespace acesso
