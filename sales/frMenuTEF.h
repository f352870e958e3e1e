#pragma once
// TFormMenuTEF "Selecione uma opção": the payment manager's option menu. With number
// shortcuts on, typing an option's number chooses it at once.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vendas {

class TFormMenuTEF : public QDialog {
 public:
  explicit TFormMenuTEF(QWidget* parent = nullptr);
  void SetTitulo(const std::string& t);
  void SetOpcoes(const std::vector<std::string>& o);
  int ItemSelecionado() const;
  bool UsaTeclasDeAtalho = false;
  QPushButton* btVoltar() const { return btVoltar_; }
  QListWidget* lista() const { return lista_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLabel* titulo_;
  QListWidget* lista_;
  QPushButton* btVoltar_;
  bool digito_ = false;
};

}  // namespace vendas
