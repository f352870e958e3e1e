#include "platform/ui/datas.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {
namespace {

// A field showing no date has no sections to type into: the first digit typed gives it
// today's date with the day selected, so that the digits fill day, month and year as in
// any date field.
class DigitaEmDataVazia : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* campo = static_cast<QDateEdit*>(o);
    auto* tecla = static_cast<QKeyEvent*>(e);
    // Delete, or Backspace over the whole text, empties the field: the date is taken away,
    // not one digit of a section.
    const bool tudo = campo->currentSectionIndex() >= 0 && campo->findChild<QLineEdit*>()->selectedText() == campo->text();
    if (tecla->key() == Qt::Key_Delete || (tecla->key() == Qt::Key_Backspace && tudo)) {
      campo->setDate(DataVazia());
      return true;
    }
    const QString t = tecla->text();
    const bool vazio = campo->date() == DataVazia();
    // The spin box keeps Tab for itself while it shows no date: the field is left here as
    // any other field is. Nor does it take anything but the digits of a date.
    const bool tab = (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) &&
                     !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (vazio && tab) {
      if (QWidget* pai = campo->parentWidget()) QCoreApplication::sendEvent(pai, tecla);
      return true;
    }
    if (vazio && t.size() == 1 && t[0].isPrint() && !t[0].isDigit()) return true;
    if (t.size() == 1 && t[0].isDigit() && vazio) {
      campo->setDate(QDate::currentDate());
      campo->setSelectedSection(QDateTimeEdit::DaySection);
    }
    return false;
  }
};

}  // namespace

void PermiteDataVazia(QDateEdit* campo) {
  campo->setDisplayFormat("dd/MM/yyyy");
  campo->setMinimumDate(DataVazia());
  // A spin box shows its special text at its minimum; an empty text would turn that off.
  campo->setSpecialValueText(QStringLiteral(" "));
  campo->installEventFilter(new DigitaEmDataVazia(campo));
}

}  // namespace ui
