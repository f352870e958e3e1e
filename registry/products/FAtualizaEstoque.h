#pragma once
// TF_AtualizaEstoque, the mass update of product data ("Atualização de dados do cadastro
// de produtos e ou serviços em massa"), opened from the product registry with the keys it
// lists and its record-count caption.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

class TF_AtualizaEstoque : public QDialog {
  Q_OBJECT
 public:
  TF_AtualizaEstoque(db::Connection& conn, std::vector<std::int64_t> listados, const QString& registros,
                     std::string regime, QWidget* parent = nullptr);

  QComboBox* ComboBoxAcao;
  QCheckBox* CheckBoxLista;
  QComboBox* ComboBoxLista;
  QCheckBox* CheckBoxGrupo;
  QComboBox* DBGrupo;
  QCheckBox* CheckBoxMarca;
  QComboBox* DBMarca;
  QLineEdit* Edit1;
  QComboBox* CbUnidade;
  QComboBox* CBItemSpeed;
  QComboBox* CBST;
  QCheckBox* CheckBoxImpar;
  QPushButton *BotaoSalvar, *BotaoCancelar, *BotaoSair;

  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  void BotaoSalvarClick();

 private:
  void acaoAlterada();
  void listaAlterada();
  db::Connection& conn_;
  std::vector<std::int64_t> listados_;
  QString registros_;
  std::string regime_;
  QLabel *rotuloEdit_, *rotuloUnidade_, *rotuloSped_, *rotuloST_, *rotuloImpar_;
};
