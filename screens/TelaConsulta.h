#pragma once
// What the lookup dialogs of the person registries share: the field and person-kind
// choices that start a new search, and the tick that blinks the count and shows
// "Confirma" only when there is a row to confirm.
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace acesso {

// Choosing another item of `campos` or of `pessoa` empties `filtro` (without the search
// its change would run), puts the focus there and runs `consulta`, except on the item
// `semBusca` of `campos`, which waits for the typed text.
void LigaTrocaDeCampo(QComboBox* campos, QComboBox* pessoa, QLineEdit* filtro, int semBusca,
                      std::function<void()> consulta);

// One tick of a lookup's timer: `contagem` shown or hidden in turn and, while a caller
// waits for the choice (`aguardando`), `confirma` visible only with rows in `grade`.
void PiscaContagem(QLabel* contagem, QPushButton* confirma, const QTableWidget* grade, bool aguardando);

}  // namespace acesso
