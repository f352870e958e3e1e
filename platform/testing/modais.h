#pragma once
// Answers the modal dialogs a screen opens while a test drives it with their real
// exec(): each modal window that comes up is handed once to `acao`, which acts on it as
// the user would (a key, a click). `acao` answers false to be called again at the next
// turn for the same window (while it is still loading, say).
//
//   testing_support::RespondeModais r([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); return true; });
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class RespondeModais {
 public:
  explicit RespondeModais(std::function<bool(QWidget*)> acao) : acao_(std::move(acao)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible() || m == feito_) return;
      if (acao_(m)) {
        vistos.push_back(m->objectName().toStdString());
        feito_ = m;
      }
    });
    timer_.start(5);
  }
  std::vector<std::string> vistos;  // the object names of the windows answered, in order

 private:
  std::function<bool(QWidget*)> acao_;
  QTimer timer_;
  QPointer<QWidget> feito_;
};

}  // namespace testing_support
