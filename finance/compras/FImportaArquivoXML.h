#pragma once
// TF_ImportaArquivoXML, "Produtos encontrados no arquivo XML": the items of a supplier
// NF-e and whether a registered product carries each one's barcode; "&Cadastrar" registers
// an item as a new product, "&Associar" writes it into a product chosen in the lookup.
#include <QDialog>
#include <functional>

#include "finance/compras/ProdutoNFe.h"
#include "registry/products/FProdCorDadBasico.h"

class QPushButton;
class QTableWidget;
class QAction;
namespace db {
class Connection;
}

class TF_ImportaArquivoXML : public QDialog {
  Q_OBJECT
 public:
  TF_ImportaArquivoXML(db::Connection& conn, const fiscal::TNFe& nfe, QWidget* parent = nullptr);

  QTableWidget* ListView1;
  QPushButton *BotaoCadastrar, *BotaoAssociar, *BotaoSair;
  QAction* PopupMenuCadSemCodBarras;
  // How the correction screen and the product lookup are shown (modally unless a test
  // says otherwise).
  std::function<void(TF_ProdCorDadBasico&)> correcaoMostra;
  std::function<void(QDialog&)> consultaProdutoMostra;

  void AtualizaListView();
  void ListView1Change();
  void BotaoCadastrarClick() { cadastra(false); }
  void PopupMenuCadSemCodBarrasClick() { cadastra(true); }
  void BotaoAssociarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void cadastra(bool semCodigo);
  int linhaAtual() const;
  std::optional<compras::ValoresProdutoNFe> corrige(const compras::ValoresProdutoNFe& v, bool associacao);
  db::Connection& conn_;
  const fiscal::TNFe& nfe_;
  compras::OpcoesProdutoNFe opcoes_;
};
