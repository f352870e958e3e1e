#include "screens/AbreTela.h"

#include <QScreen>

#include "screens/CadastroPadrao.h"

namespace acesso {

void PreparaTela(QWidget* tela) {
  if (!qobject_cast<CadastroPadrao*>(tela) && !(tela->windowState() & Qt::WindowMaximized)) return;
  if (QScreen* s = tela->screen()) tela->setGeometry(s->availableGeometry());
  tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
}

}  // namespace acesso
