#pragma once
// How the main window shows a screen it opens.
class QWidget;

namespace acesso {

// A registry screen (on the template), and any screen that asks for a maximised window
// before it is shown, takes the whole of the screen it opens on: maximised, and given the
// screen's free area as well, so that a desktop without a window manager shows it whole
// too. Other windows keep the size they have, unless their frame reaches past the screen's
// free area: then they are moved into it and made smaller, down to their least size.
void PreparaTela(QWidget* tela);

}  // namespace acesso
