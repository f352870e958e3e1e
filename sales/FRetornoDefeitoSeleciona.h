#pragma once
// TF_RetornoDefeitoSeleciona ("Vendas encontradas para placa"): the earlier sales of a
// vehicle's plate and their items, where the user points out (double click) the item or
// items, sold earlier, that came back with a defect. "&Indicar" hands the marks back.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "sales/Documento.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_RetornoDefeitoSeleciona : public QDialog {
  Q_OBJECT
 public:
  // `retornos`: a copy of the editor's defect links; `placa`, `numMaterial`: the vehicle and
  // the returning item's product.
  TF_RetornoDefeitoSeleciona(db::Connection& conn, const std::string& placa, std::int64_t numMaterial,
                             std::vector<vendas::RetornoDefeito> retornos, QWidget* parent = nullptr);

  QTreeWidget *ListViewMaster, *ListViewItems;
  QGroupBox* GroupBoxVendas;
  QPushButton *BotaoIndicar, *BotaoSair;
  std::vector<vendas::RetornoDefeito> FDMemTableRetornoDefeito;
  bool indicado = false;  // "&Indicar" closed the dialog: the links go back to the editor

  void PreencheListViewItems();
  void ListViewItemsDblClick();
  void BotaoIndicarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool marcado(const std::string& codigo, const std::string& item) const;
  db::Connection& conn_;
  std::string placa_;
  std::int64_t numMaterial_;
  struct Venda {
    std::string documento, numero, mecanico;
  };
  std::vector<Venda> vendas_;
};
