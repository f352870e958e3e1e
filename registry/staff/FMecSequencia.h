#pragma once
// TF_MecSequencia ("Cadastre, remova ou altere a sequencia de trabalho dos mecanicos"):
// the mechanics' work sequence edited in memory (add with "Grava Item", take a row out
// for change with a double click, remove with Delete) and written back by "Salvar" in
// one transaction.
#include <QDialog>
#include <vector>

#include "registry/staff/MecSequencia.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_MecSequencia : public QDialog {
  Q_OBJECT
 public:
  explicit TF_MecSequencia(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditControle, *EditNome, *EditSequencia;
  QComboBox* CBAtivo;  // "", "SIM", "NAO"
  QPushButton *BotaoGravarItem, *BotaoSalvar, *BotaoCancelar, *BotaoSair;
  QTreeWidget* ListViewItems;

  void ConsultaMecanicos();
  void BotaoGravarItemClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  void ListViewItemsDblClick();
  void ExcluiSelecionado();
  // Opens the mechanic lookup with the tag "sequencia" and `texto` as its search.
  void AbreConsulta(const QString& texto);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void limpaEditores();
  void mostraSalvar(bool v);
  void controleSaiu();
  void nomeSaiu();
  std::vector<equipe::LinhaSequencia> lista() const;
  void adiciona(const equipe::LinhaSequencia& l);
  db::Connection& conn_;
};
