#pragma once
// TF_ProdNuvem, the cloud product catalogue ("Cadastro de Produtos da Nuvem"): the
// products other companies of the same business type share in the cloud registry,
// browsed on the screen's own cloud connection, one row per product name, and copied
// into the local registry with "&Inserir o item selecionado no meu cadastro de produtos".
// "&Visualizar" shows the row on the product page; what is changed there is never saved.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "registry/products/PaginaProduto.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableWidget;

// The opening checks: the business type is not "00", the setting
// PermitiCadastraConsultaProdutoBaseNuvem is "SIM" and the access check passes.
bool PodeAbrirProdNuvem(db::Connection& conn);

class TF_ProdNuvem : public QDialog, public PaginaProduto {
  Q_OBJECT
 public:
  TF_ProdNuvem(db::Connection& conn, db::ConnectParams nuvem, std::string codigoInstalacao, QWidget* parent = nullptr);

  QLabel* PanelStatus;
  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QPushButton *BotaoConsultar, *BotaoInserir, *BotaoVisualizar, *BotaoSair;
  QSlider* TrackBar1;
  QLabel *LabelRegistrosMostrar, *LabelRegistros;
  QTableWidget* DBGrid1;
  QStackedWidget* PageControl;
  QWidget* PaginaEdits;     // the product page, in a scroll box
  QWidget* PanelPrincipal;  // its fields

  const std::string& Estado() const { return estado_; }
  void BotaoConsultarClick();
  void BotaoInserirClick();
  void BotaoVisualizarClick();
  void MostraFoto();  // F10

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool conecta();
  std::int64_t idAtual() const;
  void trataBotoes();
  // The product page cleared, or showing a catalogue row.
  void mostraCatalogo(const std::optional<produtos::Produto>& p);
  void rotuloLimite();
  db::Connection& conn_;
  db::ConnectParams parametrosNuvem_;
  db::Connection nuvem_;
  std::string codigoInstalacao_;
  std::string ramo_;
  std::string estado_ = "Navegando";
  bool mostrado_ = false;
};
