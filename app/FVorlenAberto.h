#pragma once
// TF_VorlenAberto, the instance sentinel: never shown; while it lives this copy listens
// for a second copy's request and raises its main window (TF_Principal) maximised and
// in front.
#include <QWidget>

class QLabel;

namespace os {
class SingleInstance;
}

// Run by a second copy instead of starting: shows "Sistema, ja esta em execução." and asks
// the running copy to show its main window.
void RecusaSegundaCopia(os::SingleInstance& guard);

class TF_VorlenAberto : public QWidget {
  Q_OBJECT
 public:
  // `guard` holds this copy's lock; it must outlive the sentinel.
  explicit TF_VorlenAberto(os::SingleInstance& guard, QWidget* parent = nullptr);

  QLabel* Panel1;
  // True while a second copy can reach this one.
  bool Escutando() const { return escutando_; }

 private:
  void MostraPrincipal();
  bool escutando_ = false;
};
