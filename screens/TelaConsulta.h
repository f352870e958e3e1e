#pragma once
// The one lookup dialog template of the registries (products, customers, mechanics): the
// field chooser, the upper-case search field, the blinking count, the grid of whole rows,
// "Confirma" and "&Sair", the timer, and the keys every lookup has; plus what the lookups
// of the person registries share: the field and person-kind choices that start a new
// search, and the tick that blinks the count and shows "Confirma" only when there is a
// row to confirm. A lookup adds its filters, its layout, its search and what "Confirma"
// writes into its caller.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace db {
class Connection;
}

class ConsultaPadrao : public QDialog {
  Q_OBJECT
 public:
  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QLabel* LabelRegistros;  // "Registros encontrados." until the first search
  QTableWidget* DBGrid1;
  QPushButton* Bt2;      // "Confirma"
  QPushButton* BitBtn1;  // "&Sair"
  QTimer* Timer1;

  virtual void AtualizaConsulta() = 0;
  // The Controle of the grid's current row (0 when there is none).
  std::int64_t atual() const;

 protected:
  // One lookup's shape: object name, caption, size, field chooser items, the search
  // field's length, the timer's interval, and the registry screen F3 opens.
  struct Modelo {
    const char* objeto;
    QString titulo;
    int largura, altura;
    QStringList campos;
    int tamanhoCriterio;
    int intervalo;
    const char* cadastro;
  };
  ConsultaPadrao(db::Connection& conn, const Modelo& m, QWidget* parent);

  // The template's keys: Esc leaves through "&Sair"; Up and Down in the search field step
  // the grid's row and move the focus there; F3 opens the registry screen after its access
  // check "Botao Visualizar" and then searches again. False for any other key.
  bool teclaPadrao(QKeyEvent* e);

  // After a search: every column as wide as its header and values, and the description
  // column `descricao` takes whatever width the grid has left.
  void ajustaColunas(int descricao);

  db::Connection& conn_;

 private:
  const char* cadastro_;
};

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
