#pragma once
// "Carta de Correção Eletronica": the correction letters of one issued NF-e. The opener
// sets the properties Documento, Numero, DocFiscal, NumFiscal, ChaveNFe (read from the
// stored NF-e when left empty), Destinatario, Vendedor, Email1, Email2, Placa and Veiculo
// before showing it.
#include <QDialog>
#include <functional>
#include <memory>

#include "fiscalscreens/CartaCorrecao.h"

class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

class TF_NFeCCe : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NFeCCe(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_NFeCCe() override;

  QTreeWidget* ListViewItems;
  QLabel* LabelCorrecao;
  QPlainTextEdit* MemoCorrecao;
  QPushButton *BotaoInserir, *BotaoSalvar, *BotaoCancelar, *BotaoCCe, *BotaoEmail, *BotaoSair;
  QMenuBar* MainMenu1;
  QMenu* CCEletronica;

  // The component the letters are sent and printed with: the installation's by default
  // (certificate, state, schemas); a test gives its own.
  std::function<bool(::fiscal::TRUDaNFe&)> configuraComponente;
  std::function<::fiscal::TRUDaNFe&()> componente;
  // Prints a letter (the event loaded in the component); the report's print by default.
  std::function<void(::fiscal::TRUDaNFe&)> imprimeEvento;

  void Atualiza();
  void BotaoInserirClick();
  void BotaoSalvarClick();
  void BotaoCCeClick();
  void BotaoEmailClick();
  void ExcluiSelecionada();
  void ExportaXML();
  void ExportaPDF();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void selecao();
  const configfiscal::CartaCCe* selecionada() const;
  std::string prop(const char* nome) const;
  db::Connection& conn_;
  configfiscal::NotaCCe nota_;
  std::vector<configfiscal::CartaCCe> cartas_;
  std::unique_ptr<::fiscal::TRUDaNFe> nfe_;
  bool carregado_ = false;
};
