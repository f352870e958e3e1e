#pragma once
// TF_ConProduto, the product lookup dialog ("Consulta de Produtos") through which the
// document screens pick a product by name, code, bar code or manufacturer code. The
// caller puts its tag in ConsultaProduto() before opening it; "Confirma" writes the
// chosen key into that caller's code field and closes. Without a tag it only browses.
// From an empty result a product with the typed name can be created through the
// product save (its rights, checks, key range and queues).
#include <QBrush>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screens/TelaConsulta.h"
#include "platform/db/db.h"
#include "registry/products/BuscaProduto.h"

#include "platform/rtl/datetime.h"
#include "registry/products/AcoesProduto.h"
#include "registry/products/Destaques.h"

class QCheckBox;
class QKeyEvent;

// The tag of the screen waiting for a product ("venda", "compra", "orcamento", ...);
// emptied when the dialog closes.
std::string& ConsultaProduto();

// The tyre-size look of a search text, which orders the list by sale price.
bool PareceMedidaPneu(const std::string& texto);

// The statement of one search of the dialog: the list's columns, the field chooser's
// condition (`item` 0 is "Todos Pesquisaveis") over `texto` with the active flag and the
// brand and group filters, narrowed through the runs of three counted by `trigramas`
// (null: the LIKE alone) where the narrowing pays, its order and at most `limite` rows;
// `condicao` alone serves the count.
struct ConsultaLista {
  std::string sql, condicao;
  db::Params parametros;
};
ConsultaLista MontaConsultaProduto(int item, const std::string& texto, std::optional<std::int64_t> marca,
                                   std::optional<std::int64_t> grupo, produtos::ContagensTrigramas* trigramas,
                                   int limite);

// The lookup template with the group and brand filters below the grid.
class TF_ConProduto : public ConsultaPadrao {
  Q_OBJECT
 public:
  explicit TF_ConProduto(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxGrupo;
  QComboBox* DBGrupo;
  QCheckBox* CheckBoxMarca;
  QComboBox* DBMarca;
  QPushButton* BtCadastra;  // "Cadastre agóra clicando aqui"

  // The search: the first rows at once; when there are more the count label offers to
  // count them all.
  void AtualizaConsulta() override;
  void Bt2Click();
  void BtCadastraClick();
  // The timer's tick: blinks the count label and keeps the buttons in step with the result.
  void Timer1Timer();
  // The clock of the stale-stock rules; tests set it.
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  // The prompts towards the cloud catalogue when a search finds nothing.
  produtos::AvisoNuvem avisoNuvem;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void ConsultaSimilares();
  // At most `maximo` rows of `r`, painted by the stale-stock rules and selections.
  void preencheLista(const db::Result& r, int maximo);
  // Where the stale-stock rules' columns are in the rows of a fill.
  struct ColunasDestaque {
    std::size_t qtd, grupo, compra, venda;
  };
  QBrush corDe(const db::Row& linha, const ColunasDestaque& colunas, const rtl::Date& hoje) const;
  // The count of every row of the last search, asked for by the count label's link.
  void contaRegistros();
  std::function<std::int64_t()> contaTudo_;
  void escreveNoChamador(std::int64_t controle);
  void teclas(QKeyEvent* e, bool& tratada);
  void selecaoParada(bool amarelo);
  void precoGenerico();
  void filtroAlterado();
  // The counts of the runs of three when the database keeps them, null otherwise; asked of
  // the database at the first search with a text (the opening, with none, never needs it).
  produtos::ContagensTrigramas* trigramas();
  std::optional<bool> comTrigramas_;
  std::optional<produtos::ContagensTrigramas> trigramas_;
  std::string tag_;
  // Every setting the window reads when it opens, read in one query.
  TF_ConProduto(db::Connection& conn, const produtos::Configuracoes& k, QWidget* parent);
  bool permiteCadastro_ = false;
  produtos::RegraDestaque regra_;
  bool selecaoAmarelo_ = false, selecaoVermelho_ = false;
};
