#include "platform/ui/datas.h"

#include <QDateEdit>

namespace ui {

void PermiteDataVazia(QDateEdit* campo) {
  campo->setDisplayFormat("dd/MM/yyyy");
  campo->setMinimumDate(DataVazia());
  // A spin box shows its special text at its minimum; an empty text would turn that off.
  campo->setSpecialValueText(QStringLiteral(" "));
}

}  // namespace ui
