#pragma once
// TF_LoginDB, the database server connection screen. Entry mode (no Vorlen.ini): the
// user types the server's data, the connection is opened with the database and
// "Filial 1" is written. List mode: the configured branch servers with their online
// status; one is chosen and connected without a database; the branch list is kept
// (insert, alter, delete) in Vorlen.ini.
//
// Closing the screen without a connection ends the program: the caller reads
// TerminaPrograma() after exec() and acts on it.
#include <QDialog>
#include <QIcon>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TDm_Base;

class TF_LoginDB : public QDialog {
  Q_OBJECT
 public:
  explicit TF_LoginDB(TDm_Base& dm, QWidget* parent = nullptr);

  // One row of the branch list; values decoded.
  struct Filial {
    std::string Status;  // "S" online, "N" offline
    std::string Filial;  // section name, "Filial 1" ...
    std::string Nome, Host, HostEsp, Porta, BancoDados, Login, Senha;
  };

  QLabel* Image1;
  QTableWidget* DBGrid1;
  QGroupBox* GBEdits;
  QLineEdit* EditNome;
  QLineEdit* EditHost;
  QLineEdit* EditBancoDados;
  QLineEdit* EditPorta;
  QLineEdit* EditLogin;
  QLineEdit* EditSenha;
  QCheckBox* CheckBck;
  QGroupBox* GBConectar;
  QPushButton* BotaoConecta;
  QPushButton* BotaoSair;
  QGroupBox* GBSalvar;
  QPushButton* BotaoSalvar;
  QPushButton* BotaoCancelar;
  QMenu* PopupMenu1;
  QAction* InserirFilial;
  QAction* AlterarFilial;
  QAction* ExcluirFilial;
  QAction* ImportarChave;
  std::array<QIcon, 3> ImageList1;  // online, offline, other

  // Asks for the installation key file to import (a file dialog unless set); nothing
  // when the user cancels.
  std::function<std::optional<std::filesystem::path>()> EscolheChave;

  std::vector<Filial> FDMemTableFiliais;
  // "Navegando", "Inserindo", "Alterando", "Excluindo", or empty (entry mode).
  std::string Estado;

  // After the screen closed: true when the program is to end (closed without a
  // connection, or Vorlen.ini could not be written in entry mode).
  bool TerminaPrograma() const { return terminaPrograma_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  void LeFiliais();
  void ImportarChaveClick();
  void AtualizaGrade(int linha);
  void CopiaLinha();
  void LimpaEdits();
  int LinhaAtual() const;
  void BotaoConectaClick();
  void ConectaDigitado();
  void ConectaFilial();
  void InserirFilialClick();
  void AlterarFilialClick();
  void ExcluirFilialClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  bool Salva(int secao);
  void AbreMenu(const QPoint& global);

  TDm_Base& dm_;
  bool fimForcado_ = false;
  bool terminaPrograma_ = false;
};
