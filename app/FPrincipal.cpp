#include "app/FPrincipal.h"

TF_Principal::TF_Principal(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TF_Principal");
  setWindowTitle("Vorlen");
}
