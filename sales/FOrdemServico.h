#pragma once
// TF_OrdemServico ("Lancamento de Ordem de Serviço"): service orders one at a time, with
// a navigator over them by number. "&Nova Ordem" starts a new order (numbered when saved),
// "&Alterar" opens the shown one (with the alteration right), "&Gravar Nota" saves it
// after the required fields, "&Cancelar Nota" drops the edit, "&Excluir Nota" deletes it
// (with the deletion right; its number goes back to the pool) and "Imprimir &Folha"
// previews the sheet. In the standard mode (TipoSistema "0") the labels read "Tecnico"
// and "Modelo" and the odometer and fuel fields are left out.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/OrdemServico.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Connection;
}

class TF_OrdemServico : public QDialog {
  Q_OBJECT
 public:
  explicit TF_OrdemServico(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *EditDocumento, *DbCliente, *DbVendedor, *DbMecanico, *DbPlaca, *DBCombustivel;
  QLineEdit *EditNumero, *EditKm, *EditEqpto;
  QDateEdit* EditData;
  QPlainTextEdit *DBMemo1, *DBMemo2;
  QLabel *DBTextVeiculo, *LabelMecanico, *LabelPlaca, *LabelDefEncontrado, *LabelKm, *LabelCombustivel;
  QPushButton *BitBtn5, *BitBtn4, *BtGravar, *BtCancelar, *BitBtn1, *BitBtn2, *BtSair;
  QPushButton *NavPrimeiro, *NavAnterior, *NavProximo, *NavUltimo;

  QString Status = "Navegando";
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::function<void(report::Document)> mostraImpressao;

  void BitBtn5Click();  // new order
  void BitBtn4Click();  // alter
  void BtGravarClick();
  void BtCancelarClick();
  void BitBtn1Click();  // delete
  void BitBtn2Click();  // print
  void DbPlacaExit();
  // Shows the order of number `numero` (the last one when empty or gone).
  void Mostra(const std::string& numero = {});
  std::string numeroMostrado() const { return mostrado_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void habilita(bool sim);
  void carregaListas();
  void navega(int passo, bool extremo);
  vendas::OrdemServico daTela() const;
  db::Connection& conn_;
  bool oficina_ = true;
  std::string mostrado_;
};
