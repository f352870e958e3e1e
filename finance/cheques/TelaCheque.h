#pragma once
// The form the two cheque screens share: the page "Cadastro" over one cheque (a new one
// while no code is open), the navigator over the table in the order of `BomPara`, the
// save checks, cancel, delete, and the search page with "&A Depositar" and "&Todos".
// TF_Cheque (received) and TF_Cheque1 (issued) add what differs.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

#include "finance/cheques/Cheques.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

class TelaCheque : public QDialog {
  Q_OBJECT
 public:
  QMenuBar* MainMenu1;
  QMenu* Listagem;
  QTabWidget* PageControl1;
  QWidget *TabCadastro, *TabConsulta;
  QLineEdit *EditControle, *EditEntrada, *EditEmitente, *EditDocumento, *EditNumero, *EditBomPara, *EditDeposito,
      *EditAgencia, *EditNumCheque, *EditValor;
  QComboBox *DbPessoa, *DbTipoVenda, *DbBanco;
  QLabel* LabelDeposito;
  QPushButton *BotaoGravar, *BotaoCancelar, *BotaoSair, *BotaoExcluir, *BotaoPrimeiro, *BotaoAnterior, *BotaoProximo,
      *BotaoUltimo, *BotaoVoltar;
  QRadioButton *RGADepositar, *RGTodos;
  QLineEdit* EditConsulta;
  QTableWidget* DBGrid1;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  // The cheque on the page (code 0 while it is a new one).
  std::int64_t Atual() const { return atual_; }
  // The save of the page: the checks, then insert or update; true when saved (a new
  // empty row follows).
  bool Gravar();
  void Cancelar();
  void Excluir();
  void Consultar();
  // Opens a cheque on the page (the navigator, the search page, a typed code).
  void Abre(std::int64_t controle);

 protected:
  TelaCheque(db::Connection& conn, const cheques::TipoCheque& tipo, const QString& titulo, QWidget* parent);
  void keyPressEvent(QKeyEvent* e) override;
  // The state display after each move (the received screen's pass-on state).
  virtual void verificarepasse() {}
  // The fill of the drawer on entering it while empty.
  virtual QString emitentePadrao() const = 0;
  virtual void excluiLinha(std::int64_t controle) = 0;
  bool eventFilter(QObject* o, QEvent* e) override;
  void abreListas();
  void novaLinha();
  std::optional<cheques::Cheque> daTela(bool avisa);
  // The access check of `funcao` for this screen's class.
  bool permite(const char* funcao);

  db::Connection& conn_;
  const cheques::TipoCheque& tipo_;
  std::string classe_;
  std::int64_t atual_ = 0;
  std::int64_t repassado_ = 0;

 private:
  void navega(int passo, bool extremo);
  void codigoSaiu();
  void focaCampo(const std::string& coluna);
};
