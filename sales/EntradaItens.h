#pragma once
// The item entry shared by the quote and the sale editors (TF_Orc, TF_Venda): the code,
// quantity, unit price, discount and extra fields, the row being entered and the list of
// rows, with the handlers of the fields that both editors run alike. What differs between
// the two (the stock setting, whether the highlighted group keeps its list price, the
// screen named in the access checks) comes in `Regras`.
#include <QDialog>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sales/Documento.h"
#include "sales/ItemProduto.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TF_ProdCorDadBasico;
class TF_ProdCorDurVal;

namespace db {
class Connection;
}

namespace vendas {

class EntradaItens : public QDialog {
  Q_OBJECT
 public:
  struct Regras {
    const char* tela;                  // the screen of the access checks ("TF_Orc", "TF_Venda")
    const char* permiteSemEstoque;     // the setting read when the quantity is left
    bool confereGrupoDestacado;        // the typed price of ProdutoDestacaVendaNaoRealizada's group
    const char* confereDurabilidade = nullptr;  // the setting that asks a recorded item's durability
  };

  QLineEdit *EditCodigo, *EditQtd, *EditCusto, *EditDescP, *EditDescV, *EditExtra;
  QLabel *LabelEstAtual, *LabelDataUltCompra;
  QComboBox* DBMecanico;
  QTreeWidget* ListViewItems;

  bool incompleto = false;
  std::optional<std::size_t> linha;
  std::vector<ItemDocumento> itens;  // the list's rows, in order
  std::vector<RetornoDefeito> retornos;
  std::string cnpjEmpresa;
  // Shows the basic-data dialog of F6 modally (replaceable by a test).
  std::function<void(TF_ProdCorDadBasico&)> mostraDadosBasicos;

  // Leaving the quantity: the product's stock, odd and fixed quantity rules; a refusal
  // clears the field and keeps the focus there.
  void EditQtdExit();
  // Leaving the unit price: the typed-price rule (VerificaPrecoDigitado) on the fields.
  void EditCustoExit();
  // Leaving the discount in percent (capped at the product's maximum) or in money.
  void EditDescPExit();
  void EditDescVExit();
  // F5 and F6 of the quantity field: the row's description, and the product's basic data
  // corrected in the registry (with the product registry's alteration right).
  void EditQtdF5();
  void EditQtdF6();

 protected:
  EntradaItens(db::Connection& conn, const Regras& regras, QWidget* parent);
  // The fields stop reporting to the screen first (acesso::DesligaCampos); a screen
  // built on this one does the same in its own destructor, before its parts go.
  ~EntradaItens() override;

  // The item fields made in one row under their captions (code, quantity, price, both
  // discounts, mechanic, extra and the "Grava Item" button) with the stock and last-purchase
  // captions under them, added to `el`; the code, quantity and price fields take at most
  // `maxCodigo`, `maxQtd`, `maxCusto` characters (0: any). Answers the button.
  QPushButton* montaCamposItem(QWidget* pai, QBoxLayout* el, int maxCodigo, int maxQtd, int maxCusto);

  // The settings of the item entry read again, as a document starts (they are read once
  // when the screen opens and hold while a document is typed).
  void leConfiguracoes();
  // The checks of recording the row being entered (VerificaGravaItem) on its product; a
  // refusal is shown with the focus on the plate or the code. False when refused.
  bool verificaGravaItem(const std::string& placa, QWidget* campoPlaca, const rtl::Date& hoje);
  // The product of the row being entered, as read when its code was typed (read again
  // when the row was opened otherwise); nothing when it left the registry.
  const ProdutoItem* produtoDaLinha();
  // A field's amount; empty or unreadable: zero.
  rtl::Decimal valor(QLineEdit* e) const;
  void mostraItens();
  // The entry fields emptied and the row being entered let go.
  void limpaItem();
  // The row being entered recomputed from the fields, once they make a row.
  void calculaItem();
  // The start of leaving the code field: false when the code is empty or still the one
  // being entered. A row left without a quantity is dropped.
  bool codigoNovo(const std::string& texto);
  // The product of the typed code (a joker by its code), taken as the product being
  // entered and its code written back; nothing when none matches.
  std::optional<ProdutoItem> leProduto(const std::string& texto, Coringa k);
  // The product's row opened for entry: `reabre` its existing row with the row's figures,
  // otherwise a new row (a joker asks for its description, and the product joker for its
  // unit cost); the stock, the last purchase and whether the price can be typed shown.
  void abreLinha(const ProdutoItem& p, Coringa k, std::optional<std::size_t> reabre);
  // Delete on the item list: the selected row leaves the list once confirmed, with the split
  // row of its rule (RemoveLinhaItem); a refusal is shown with the focus on the code. False
  // when nothing was removed.
  bool removeLinhaSelecionada();
  // Enter on the editor: a focused button is pressed (as Space presses it), so "Grava Item"
  // records the item from the keyboard; anywhere else the focus moves to the next control.
  void teclaEnter();
  // After the product lookup: a product picked there opens its line and the quantity is
  // typed next, not appended to the code.
  void focaQuantidadeAposConsulta();

  // The durability and validity prompt of a product recorded without them (workshop
  // mode). It opens beside the screen without taking the keyboard: what is typed next (a
  // bar code, the next item) goes into the item code, also where the platform activates
  // every window it shows; it takes the keys when the user turns to it, and when it closes
  // the item code has them again. One is open at a time, the others wait in order; a
  // product already asked for or waiting is not asked again.
  struct PedidoDurabilidade {
    std::int64_t produto;
    std::string descricao, durabilidade, validade;
  };
  void pedeDurabilidade(PedidoDurabilidade p);

  db::Connection& conn_;
  Coringas coringas_;
  ConfiguracoesItem configuracoes_;
  std::optional<ProdutoItem> produto_;  // of the item being entered

 private:
  std::optional<std::size_t> linhaDaTecla(const char* configuracao) const;
  void abreProximaDurabilidade();
  // What each listed row was last written with, beside the list item showing it: a row
  // whose item and figures are unchanged is passed over without reading its cells back
  // (the list is shown again at every field left, so reading every row back made each
  // item of a long sale cost more than the last).
  struct LinhaMostrada {
    const QTreeWidgetItem* item = nullptr;
    std::int64_t codigo = 0;
    std::string descricao, mecanico;
    rtl::Decimal preco, quantidade, subtotal, desconto, total, extra, vlrMargem, margem;
  };
  std::vector<LinhaMostrada> mostradas_;
  Regras regras_;
  std::deque<PedidoDurabilidade> pedidosDurabilidade_;
  QPointer<TF_ProdCorDurVal> durabilidade_;
};

}  // namespace vendas
