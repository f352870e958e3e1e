#pragma once
// TF_ProdCorDadBasico ("Corrige dados basicos"): the name, cost, margin, price,
// durability and validity of a product corrected at the moment another screen (sale,
// quote, point of sale, invoice import, cloud catalogue) is about to use it. It writes
// nothing itself: the caller reads Cancelar and Dados after it closes, and saves.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/decimal.h"

class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

class TF_ProdCorDadBasico : public QDialog {
  Q_OBJECT
 public:
  struct DadosBasicos {
    std::string Produto;
    rtl::Decimal Custo, Lucro, Venda;
    int Durabilidade = -1, Validade = -1;  // -1: empty
  };

  // `semCusto`: the caller brings its own cost (the invoice import); the cost field is
  // shown but not handed back.
  TF_ProdCorDadBasico(db::Connection& conn, const DadosBasicos& atuais, bool semCusto = false,
                      QWidget* parent = nullptr);

  QLineEdit *EditProduto, *EditCusto, *EditLucro, *EditVenda, *EditDura, *EditValidade;
  QPushButton *BitBtn1, *BitBtn2;

  // True unless "Confirma" handed the values over (closing by the title bar counts as no
  // change: Dados keeps the values the screen opened with).
  bool Cancelar = false;
  DadosBasicos Dados;

  void Confirma();

  // Opens the screen through `mostra` (normally its exec()) and answers the data confirmed,
  // or nothing when it was cancelled or left unanswered. The screen frees itself when it
  // closes, so it is made here and read as it finishes, never touched afterwards.
  static std::optional<DadosBasicos> Pergunta(db::Connection& conn, const DadosBasicos& atuais, bool semCusto,
                                              QWidget* parent,
                                              const std::function<void(TF_ProdCorDadBasico&)>& mostra);

 private:
  db::Connection& conn_;
  bool semCusto_;
};
