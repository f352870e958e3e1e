#pragma once
// Date fields that may hold no date: the earliest date stands for "none" (as it is stored)
// and reads empty instead of 30/12/1899.
#include <QDate>

class QDateEdit;

namespace ui {

// The date a field without a date holds.
inline QDate DataVazia() { return QDate(1899, 12, 30); }

// Shows `campo` as dd/mm/yyyy, lets it hold no date and shows that as an empty field;
// Delete (or Backspace with the whole date selected) empties it.
void PermiteDataVazia(QDateEdit* campo);

}  // namespace ui
