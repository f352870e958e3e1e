/*
 * Joins two copies of the program through the single-instance guard: the second tells the user and
 * signals the first, whose sentinel widget answers by bringing the main window forward.
 */
#include "app/FVorlenAberto.h"

#include <QApplication>
#include <QLabel>

#include "platform/os/single_instance.h"
#include "platform/ui/messages.h"

void RecusaSegundaCopia(os::SingleInstance& guard) {
  ui::showMessage("Sistema, ja esta em execução.", ui::Icon::Exclamation);
  guard.askRunningToRaise();
}

TF_VorlenAberto::TF_VorlenAberto(os::SingleInstance& guard, QWidget* parent) : QWidget(parent) {
  setObjectName("F_VorlenAberto");
  setWindowTitle("F_VorlenAberto");
  resize(331, 202);
  Panel1 = new QLabel("Utilidade: Verificar se o Vorlen ja esta aberto", this);
  Panel1->setObjectName("Panel1");
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setGeometry(0, 0, 331, 41);
  // Connected before listen(), so a request that arrives as soon as listening starts already has
  // its receiver.
  connect(&guard, &os::SingleInstance::raiseRequested, this, &TF_VorlenAberto::MostraPrincipal);
  escutando_ = guard.listen();
}

// The running copy's main window, when there is one, is shown maximised and in front.
void TF_VorlenAberto::MostraPrincipal() {
  // Matched by class name; with no such window open the request does nothing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("TF_Principal")) {
      w->showMaximized();
      w->raise();
      w->activateWindow();
      return;
    }
}
