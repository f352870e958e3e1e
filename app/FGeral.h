#pragma once
// TF_Geral, the legacy general settings ("Configuração do Sistema"): the one-row tables
// tconfigura (passwords asked, receipt printer, scale), tfilialconfigura (what a branch
// export updates), tmensagem (fixed texts), the header and footer lines of the company's
// printouts in tempresa, and the business type of tramonegocio. The values are loaded
// when the screen is shown and written, in one transaction, when it is left.
#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Connection;
}

// The business types of the list, in order: the list position as two digits is the
// `Codigo` stored in tramonegocio.
const QStringList& RamosNegocio();
// The branch export options and the three values each writes (cost, profit, sale).
struct OpcaoFilial {
  const char* texto;
  const char* custo;
  const char* lucro;
  const char* venda;
};
const OpcaoFilial (&OpcoesFilial())[5];

// Started after the business type was stored: sends it to the company's rows in the
// cloud registry (a background job of the jobs area), installed by the program's composition.
std::function<void(const std::string& codigo, const std::string& descricao)>& AtualizaGeralRamoNegocio();

class TF_Geral : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Geral(db::Connection& conn, QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QComboBox *CbSolicitarSenhaBanco, *CbSolicitarSenhaRelVendaBalcao;
  QComboBox* DBComboBoxOpcoes;
  QComboBox *CbProdutoExpCusto, *CbProdutoExpLucro, *CbProdutoExpVenda;
  QComboBox *CbAbertura, *CbVendaImpFolha;
  QPlainTextEdit *MemoAbertura, *MemoVendaImpFolha;
  QLineEdit *EditCabecalho1, *EditCabecalho2, *EditCabecalho3, *EditRodape1, *EditRodape2;
  QComboBox* CbModoImpressoraCupom;
  QLineEdit* EditEndImpressoraCupom;
  QComboBox* CbComandoAbreGaveta;
  QComboBox *CbBalancaTipo, *CbBalancaBaudRate;
  QLineEdit* EditBalancaPorta;
  QComboBox* CBRamoNegocio;
  QLabel *LabelSystem, *LabelTemp, *LabelMAC, *LabelUser;
  QPushButton* BotaoSair;

  // The connection test of the cloud registry server (port 3306, 5000 ms). Tests replace it.
  std::function<bool()> NuvemResponde;

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void carrega();
  bool grava();
  void regraImpressora();
  void regraMensagens();
  void opcaoFilial(int indice);
  void sair();

  db::Connection& conn_;
  bool temEmpresa_ = false;
  bool saindo_ = false;
};
