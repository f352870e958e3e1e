#pragma once
// TF_Estado, "Cadastro de Estado": the ICMS rates of each state (internal, interstate and
// the poverty fund, in percent) in `testado`, one row per state, seeded with the 27
// states when the table is empty. Rates are checked before they are stored, the blank row
// is never stored, and a state that the company or a registry uses is not deleted.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace db {
class Connection;
}

// Seeds the 27 states (abbreviation only) when `testado` has no row; answers true when it did.
bool SemeiaEstados(db::Connection& c);
// "18,5" or "18" as the stored decimal text ("18.50"); nothing when it is no rate (0 to 100,
// at most two decimals). An empty text is NULL (nothing typed) and answers "".
std::optional<std::string> AliquotaDigitada(const std::string& texto);

class TF_Estado : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Estado(db::Connection& conn, QWidget* parent = nullptr);
  QTabWidget* PageControl1;
  QLineEdit *EditControle, *EditEstado, *Icms, *Icms1, *FCP;
  QTableWidget* DBGrid1;
  QPushButton *Primeiro, *Anterior, *Proximo, *Ultimo;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn3;

  void Gravar();
  void Cancelar();
  void Excluir();
  // Makes the row `indice` of the grid the current state.
  void Vai(int indice);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void recarrega(std::int64_t manter);
  void mostraAtual();
  db::Connection& conn_;
  int atual_ = -1;  // -1: the blank row
};
