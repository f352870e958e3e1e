#pragma once
// The system helpers that need the screens: opening a document or link with the desktop's
// default program, and asking whether a screen is open.
#include <string>

namespace lib {

// Opens a file path or a URL with the desktop's default action. False when the desktop
// could not open it.
bool AbreLink(const std::string& arquivoOuUrl);
// True when a visible top-level screen has `nomeFormulario` as its object name, compared
// without regard to case ("tf_usuario" finds TF_Usuario).
bool FormularioAberto(const std::string& nomeFormulario);

}  // namespace lib
