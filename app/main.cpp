#include <QApplication>

#include "app/FPrincipal.h"
#include "platform/ui/qt_service.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::QtService service;
  ui::setService(&service);
  TF_Principal w;
  w.showMaximized();
  return app.exec();
}
