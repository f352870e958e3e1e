#pragma once
// The one lookup dialog template of the registries (products, customers, mechanics): the
// field chooser, the upper-case search field, the blinking count, the grid of whole rows,
// "Confirma" and "&Sair", the timer, and the keys every lookup has; plus what the lookups
// of the person registries share: the field and person-kind choices that start a new
// search, and the tick that blinks the count and shows "Confirma" only when there is a
// row to confirm. A lookup adds its filters, its layout, its search and what "Confirma"
// writes into its caller.
#include <QAbstractTableModel>
#include <QBrush>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace db {
class Connection;
}

// The rows of one search as the grid shows them: each row's texts and its background. The
// grid asks for what it draws; a search of 200 rows makes no object per cell.
class LinhasConsulta : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Linha {
    QStringList textos;
    QBrush fundo;  // no brush: the grid's own
  };
  using QAbstractTableModel::QAbstractTableModel;

  // The captions and the rows of a new search, at once.
  void preenche(QStringList titulos, std::vector<Linha> linhas);
  // The rows of a new search under the same captions: the grid keeps its columns as they
  // are (widths included), only the rows are taken out and put in.
  void trocaLinhas(std::vector<Linha> linhas);
  // Empty outside the rows and columns.
  QString texto(int linha, int coluna) const;
  QBrush fundo(int linha) const;

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;

 private:
  QStringList titulos_;
  std::vector<Linha> linhas_;
};

class ConsultaPadrao : public QDialog {
  Q_OBJECT
 public:
  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QLabel* LabelRegistros;  // "Registros encontrados." until the first search
  QTableView* DBGrid1;
  LinhasConsulta* Linhas;  // what DBGrid1 shows
  QPushButton* Bt2;      // "Confirma"
  QPushButton* BitBtn1;  // "&Sair"
  QTimer* Timer1;

  virtual void AtualizaConsulta() = 0;
  // The Controle of the grid's current row (0 when there is none).
  std::int64_t atual() const;
  // The grid's current row, -1 when there is none.
  int linhaAtual() const;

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

  // A search shown: its captions and rows, the columns `ocultas` hidden, every other
  // column as wide as its header and values with the description column `descricao`
  // taking whatever width the grid has left, and the first row current (without running
  // the hook of aoMudarLinha).
  void mostraLinhas(QStringList titulos, std::vector<LinhasConsulta::Linha> linhas, int descricao,
                    std::initializer_list<int> ocultas = {});
  // A lookup whose columns are known before any search sets them once: each caption at its
  // designed width, widened to the caption and to `amostra` (the widest form of the
  // column's values, a date say) where those need more, the description column
  // `descricao` taking whatever the grid has left. Its searches then show their rows with
  // mostraLinhas(linhas), which measures nothing: the columns keep their widths (one the
  // user dragged too).
  struct Coluna {
    QString titulo;
    int largura;
    QString amostra = {};
  };
  void colunasFixas(const std::vector<Coluna>& colunas, int descricao);
  void mostraLinhas(std::vector<LinhasConsulta::Linha> linhas);
  // `f` runs whenever the user moves the grid to another row.
  void aoMudarLinha(std::function<void()> f);
  // Subclasses that show anything of their own call this first.
  void showEvent(QShowEvent* e) override;

  db::Connection& conn_;

 private:
  // Columns wider than the grid widen the window, up to the screen's free width, so the
  // lookup shows them without scrolling sideways where the screen has the room.
  void alargaParaColunas();

  // The rows shown by `poe`, the first made current (without running the hook of
  // aoMudarLinha), the grid drawn once at the end.
  void trocaLinhas(const std::function<void()>& poe);

  const char* cadastro_;
  bool mostrando_ = false;  // mostraLinhas is replacing the rows
};

namespace acesso {

// Choosing another item of `campos` or of `pessoa` empties `filtro` (without the search
// its change would run), puts the focus there and runs `consulta`, except on the item
// `semBusca` of `campos`, which waits for the typed text.
void LigaTrocaDeCampo(QComboBox* campos, QComboBox* pessoa, QLineEdit* filtro, int semBusca,
                      std::function<void()> consulta);

// AjustaColunas (screens/TelaComum.h) for a grid over any model, as the lookups' is.
void AjustaColunas(QTableView* grade, int livre);
// The grid's columns at the widths given, the column `livre` never narrower than its
// width and taking what the others leave, now and whenever the grid is resized.
void LargurasColunas(QTableView* grade, const std::vector<int>& larguras, int livre);

// One tick of a lookup's timer: `contagem` shown or hidden in turn and, while a caller
// waits for the choice (`aguardando`), `confirma` visible only with rows in `grade`.
void PiscaContagem(QLabel* contagem, QPushButton* confirma, const QAbstractItemModel* grade, bool aguardando);

}  // namespace acesso
