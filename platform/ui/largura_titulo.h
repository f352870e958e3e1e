#pragma once

class QWidget;

namespace ui {

// Keeps a small dialog at least as wide as its window title plus the title bar's icon and
// buttons, so the title is not cut by the window manager.
void LarguraParaTitulo(QWidget* janela);

}  // namespace ui
