/*
 * Handles the exchange of one wrong product for several right ones, whose quantities together may
 * not exceed the quantity sold. A product found by code opens a row in ListViewItems, the quantity
 * completes it, and gravaItem closes the entry; Salvar then rebuilds the items from the cells.
 * itemEmEdicao_ and linha_ tell whether an entry is open and in which row, and must be reset
 * whenever rows are removed. Recording an item locks the sale and the wrong product, because the
 * rows depend on them.
 */
#include "sales/credits/FInversaoEspecial.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Cell order shared by the headings and by both textos arrays, which fill the rows by position.
enum Coluna { kControle, kProduto, kValor, kQuant, kErrado, kDiferenca };

// An amount of the item list read back ("1.234,50" is 1234,5); nothing for an empty cell.
std::optional<rtl::Decimal> valor(const QTableWidget* t, int linha, int coluna) {
  const auto* i = t->item(linha, coluna);
  if (!i || i->text().trimmed().isEmpty()) return std::nullopt;
  return rtl::Decimal::parseDisplay(i->text().trimmed().toStdString());
}

}  // namespace

TF_InversaoEspecial::TF_InversaoEspecial(db::Connection& conn, QWidget* parent)
    : CadastroInversao(conn, TipoInversao::Especial, parent) {
  setObjectName("F_InversaoEspecial");
  EditQtd = acesso::EditLimitado(GBProdutoCerto, "EditQtd", 5, "[0-9,]*");
  BotaoGravarItem = new QPushButton("&Grava Item", GBProdutoCerto);
  BotaoGravarItem->setObjectName("BotaoGravarItem");
  BotaoGravarItem->setAutoDefault(false);
  gradeCerto_->addWidget(new QLabel("Quantidade", GBProdutoCerto), 0, 1);
  gradeCerto_->addWidget(EditQtd, 1, 1);
  gradeCerto_->addWidget(BotaoGravarItem, 1, 3);
  ListViewItems = new QTableWidget(0, 6, PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setHorizontalHeaderLabels(
      {"Controle", "Produto", "Valor", "Quant...", "Produto Errado", QString::fromUtf8("Diferença")});
  ListViewItems->horizontalHeaderItem(kDiferenca)->setTextAlignment(Qt::AlignCenter);
  ListViewItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewItems->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewItems->setShowGrid(true);
  ListViewItems->verticalHeader()->hide();
  ListViewItems->horizontalHeader()->setSectionResizeMode(kProduto, QHeaderView::Stretch);
  ListViewItems->setStyleSheet("QTableWidget { background-color: #FFFFE1; }");
  // The table gets the Delete key through eventFilter, so it needs no subclass of its own.
  ListViewItems->installEventFilter(this);
  layoutPagina_->addWidget(ListViewItems, 1);
  // Qt emits editingFinished on Enter as well as on loss of focus, so saiQtd may run more than
  // once for one quantity; it recomputes the row and adds nothing up.
  connect(EditQtd, &QLineEdit::editingFinished, this, [this] { saiQtd(); });
  connect(BotaoGravarItem, &QPushButton::clicked, this, [this] { gravaItem(); });
}

DefinicaoLista TF_InversaoEspecial::definicao() const {
  DefinicaoLista d;
  d.tabela = "tinv";
  d.selecao = "SELECT tinv.Controle, tinv.Documento, tinv.Numero, tinv.Vendedor, tinv.Emissao, tinv.Vencimento, "
              "tinv.Quitacao, tinv.Total, tinv.DocOrigem, tinv.NumOrigem, tinv.NumMaterialErrado, tvend.Nome, "
              "tvend.CpfCnpj, tvend.RgInscEst, titemvenda.Produto AS ProdutoErrado FROM tinv LEFT JOIN tvend ON "
              "tinv.Vendedor = tvend.Controle LEFT JOIN titemvenda ON tinv.NumMaterialErrado = titemvenda.NumMaterial "
              "AND tinv.NumOrigem = titemvenda.Numero";
  d.colunasBusca = {"tvend.Nome", "tinv.Numero", "tinv.NumOrigem", "titemvenda.Produto"};
  d.desempate = "Numero";
  return d;
}

std::vector<CadastroRegistro::ColunaGrade> TF_InversaoEspecial::colunasGrade() const {
  return {{"Controle", "Controle"},   {"Vendedor", "Nome"},     {"Doc.", "Documento"},
          {"Numero", "Numero"},       {"Data", "Emissao"},      {"Total", "Total", true},
          {"Produto Errado", "ProdutoErrado"}, {"Vencimento", "Vencimento"}, {"Quitacao", "Quitacao"},
          {"Doc.", "DocOrigem"},      {"Num.Origem", "NumOrigem"}};
}

// Closes the entry without touching the table: a row already completed stays, and linha_ no longer
// points to it.
void TF_InversaoEspecial::limpaItem() {
  EditCodigo->clear();
  EditQtd->clear();
  PanelProdutoCerto->clear();
  itemEmEdicao_ = false;
  linha_ = -1;
}

void TF_InversaoEspecial::limpaProdutos() {
  limpaItem();
  BotaoGravarItem->setEnabled(true);
  ListViewItems->setRowCount(0);
}

void TF_InversaoEspecial::carregaProdutos(const db::Row& l) {
  // The prices and differences shown are those stored with the items, not today's. Rows that are
  // not entered again go back to Salvar with these amounts.
  const auto itens = conn_.query("SELECT NumMaterial, Produto, Quantidade, Venda, VendaErrado, Diferenca FROM titeminv "
                                 "WHERE Documento = 'INV-E' AND Numero = :pN ORDER BY NumItem",
                                 {{"pN", l["Numero"].asString()}});
  ListViewItems->setRowCount(static_cast<int>(itens.size()));
  for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
    const auto& t = itens[i];
    const QString textos[] = {QString::number(t["NumMaterial"].asInt()), str(t["Produto"].asString()),
                              str(t["Venda"].asDecimal().display(2)),    str(t["Quantidade"].asDecimal().shortest()),
                              str(t["VendaErrado"].asDecimal().display(2)), str(t["Diferenca"].asDecimal().display(2))};
    for (int j = 0; j < 6; ++j) ListViewItems->setItem(i, j, new QTableWidgetItem(textos[j]));
  }
}

// Adds up the quantities of the rows except the one given; -1 matches no row and so adds them all.
// A row still waiting for its quantity counts as zero.
rtl::Decimal TF_InversaoEspecial::quantidades(int exceto) const {
  rtl::Decimal soma;
  for (int i = 0; i < ListViewItems->rowCount(); ++i)
    if (i != exceto) soma += valor(ListViewItems, i, kQuant).value_or(rtl::Decimal{});
  return soma;
}

void TF_InversaoEspecial::entraCodigo() {
  // An item whose entry was not finished (or reopened for editing) is dropped.
  if (!EditCodigo->text().isEmpty() && linha_ >= 0 && linha_ < ListViewItems->rowCount()) {
    ListViewItems->removeRow(linha_);
    EditCodigo->clear();
    EditQtd->clear();
    PanelProdutoCerto->clear();
    calculaTotal();
  }
  itemEmEdicao_ = false;
  linha_ = -1;
}

// Opens the entry for a right product. The row is inserted before its quantity is known, with
// quantity and difference empty, and calculaItem fills them later. Both prices are copied into the
// row, so the calculation needs no further query.
void TF_InversaoEspecial::produtoEncontrado(const ProdutoInversao& p) {
  std::optional<ProdutoInversao> e;
  try {
    if (errado() > 0) e = ProdutoPorControle(conn_, errado());
  } catch (const std::exception& x) {
    return ui::showError("consultar produto", x.what());
  }
  // Without the wrong product, or without either price, there is no difference to enter.
  if (!e) {
    EditCodigo->clear();
    erro("O Produto errado tem que ser preenchido.");
    return DBProdutoErrado->setFocus();
  }
  if (!e->venda || !p.venda) {
    EditCodigo->clear();
    erro(!e->venda ? "O Produto errado não possui preço de venda no cadastro de produtos."
                   : "O Produto certo não possui preço de venda no cadastro de produtos.");
    return EditCodigo->setFocus();
  }
  itemEmEdicao_ = true;
  const QString codigo = QString::number(p.controle);
  linha_ = -1;
  for (int i = 0; i < ListViewItems->rowCount(); ++i)
    if (ListViewItems->item(i, kControle)->text() == codigo) linha_ = i;
  // A product already listed reuses its row, so a code does not appear twice. The row keeps the
  // prices it had, and its quantity is offered for change.
  if (linha_ >= 0) {
    EditQtd->setText(ListViewItems->item(linha_, kQuant)->text());
  } else {
    linha_ = ListViewItems->rowCount();
    ListViewItems->insertRow(linha_);
    const QString textos[] = {codigo, str(p.nome), str(p.venda->display(2)), "", str(e->venda->display(2)), ""};
    for (int j = 0; j < 6; ++j) ListViewItems->setItem(linha_, j, new QTableWidgetItem(textos[j]));
  }
  PanelProdutoCerto->setText(str(p.nome));
  EditQtd->setFocus();
}

// Checks the typed quantity together with the other rows. The open row is left out because its
// cell may still hold the earlier quantity. With 10 sold and rows of 4 and 3, reopening the 3 and
// typing 6 gives 4 + 6 = 10 and passes; 7 gives 11 and is refused. With no open entry or no text
// there is nothing to check, and the answer is true.
bool TF_InversaoEspecial::confereQuantidade() {
  if (!itemEmEdicao_ || EditQtd->text().isEmpty()) return true;
  const auto q = rtl::Decimal::parseDisplay(EditQtd->text().toStdString()).value_or(rtl::Decimal{});
  if (quantidades(linha_) + q <= quantidadeVendida()) return true;
  erro("A Quantidade total do produto certo não pode ser maior que a do produto errado.");
  EditQtd->clear();
  EditQtd->setFocus();
  return false;
}

void TF_InversaoEspecial::saiQtd() {
  if (!itemEmEdicao_ || EditQtd->text().isEmpty()) return;
  // The result can be ignored: a refusal clears EditQtd, and calculaItem then finds no positive
  // quantity and leaves the row unchanged.
  confereQuantidade();
  calculaItem();
}

void TF_InversaoEspecial::calculaItem() {
  if (!itemEmEdicao_ || linha_ < 0 || linha_ >= ListViewItems->rowCount()) return;
  const auto q = rtl::Decimal::parseDisplay(EditQtd->text().toStdString());
  if (!q || !q->isPositive()) return;
  ListViewItems->item(linha_, kQuant)->setText(EditQtd->text());
  const auto p = valor(ListViewItems, linha_, kValor).value_or(rtl::Decimal{});
  const auto pe = valor(ListViewItems, linha_, kErrado).value_or(rtl::Decimal{});
  // Same argument order as in the simple inversion: wrong product's price, right product's price,
  // quantity.
  ListViewItems->item(linha_, kDiferenca)->setText(str(DiferencaInversao(pe, p, *q).display(2)));
}

void TF_InversaoEspecial::calculaTotal() {
  rtl::Decimal total;
  // Adds the differences as displayed, already at two decimals, so the total agrees with the lines
  // on screen.
  for (int i = 0; i < ListViewItems->rowCount(); ++i) total += valor(ListViewItems, i, kDiferenca).value_or(rtl::Decimal{});
  EditTotal->setText(str(total.display(2)));
}

// Completes the open entry and returns true when the item was recorded. The checks come first, so
// a refusal leaves the row and the fields for correction.
bool TF_InversaoEspecial::gravaItem() {
  std::optional<Recusa> r;
  const auto q = rtl::Decimal::parseDisplay(EditQtd->text().toStdString());
  try {
    const bool mesmoGrupo = lib::RetornaConfiguracao(conn_, "InversaoEspecialObrigatorioMesmoGrupo") == "SIM";
    r = ConfereProdutos(conn_, errado(), EditCodigo->text().trimmed().toStdString(), mesmoGrupo,
                        "O Codigo tem que ser preenchido.", &q);
  } catch (const std::exception& e) {
    ui::showError("conferir os produtos da inversão", e.what());
    return false;
  }
  if (r) {
    erro(r->mensagem);
    if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
    return false;
  }
  // The button may be used before the code has been looked up. saiCodigo gets a chance to open the
  // entry, and the next line gives up if none is open.
  if (!itemEmEdicao_) saiCodigo();
  if (!itemEmEdicao_ || !confereQuantidade()) return false;
  // Must run before limpaItem, which clears the quantity and the row number it uses. The total
  // follows once the row is complete.
  calculaItem();
  EditNumOrigem->setEnabled(false);
  // Each row carries the wrong product's price, and the limit is its quantity sold, so neither the
  // sale nor that product may change from here on.
  GBProdutoErrado->setEnabled(false);
  limpaItem();
  calculaTotal();
  // The whole quantity sold accounted for: no further right product.
  const bool completo = quantidades(-1) == quantidadeVendida();
  GBProdutoCerto->setEnabled(!completo);
  BotaoGravarItem->setEnabled(!completo);
  if (!completo) EditCodigo->setFocus();
  return true;
}

void TF_InversaoEspecial::removeItem() {
  const int i = ListViewItems->currentRow();
  if (Estado() == "Visualizando" || i < 0) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  ListViewItems->removeRow(i);
  // Removing a row frees part of the quantity sold, so entry opens again. The group must be
  // enabled before EditCodigo can take the focus.
  GBProdutoCerto->setEnabled(true);
  BotaoGravarItem->setEnabled(true);
  calculaTotal();
  // The removal may have shifted the rows, so a linha_ kept from before could point to another
  // item.
  limpaItem();
  EditCodigo->setFocus();
}

bool TF_InversaoEspecial::eventFilter(QObject* o, QEvent* e) {
  if (o == ListViewItems && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    removeItem();
    // Returning true consumes the key, so the table does not handle it as well.
    return true;
  }
  return CadastroInversao::eventFilter(o, e);
}

void TF_InversaoEspecial::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  Inversao inv = cabecalho();
  if (inv.vendedor < 1) {
    erro("O Vendedor tem que ser preenchido.");
    return DbVendedor->setFocus();
  }
  if (ListViewItems->rowCount() == 0) {
    erro("Pelo menos um produto certo tem que ser preenchido.");
    return EditCodigo->setFocus();
  }
  // An item still being entered is completed (or refused) first; the next Salvar saves.
  if (itemEmEdicao_) {
    // When saving is started without moving the focus, editingFinished has not fired yet, so the
    // typed quantity is brought into the row here.
    if (EditQtd->hasFocus()) saiQtd();
    gravaItem();
    return;
  }
  for (int i = 0; i < ListViewItems->rowCount(); ++i) {
    Inversao::Item item;
    item.numMaterial = ListViewItems->item(i, kControle)->text().toLongLong();
    item.produto = ListViewItems->item(i, kProduto)->text().toStdString();
    const auto q = valor(ListViewItems, i, kQuant);
    // Catches a row left without a quantity before anything is written; the whole save stops, not
    // just that item.
    if (!q || !q->isPositive()) {
      erro("A Quantidade tem que ser maior que 0.");
      return ListViewItems->setFocus();
    }
    item.quantidade = *q;
    item.venda = valor(ListViewItems, i, kValor).value_or(rtl::Decimal{});
    item.vendaErrado = valor(ListViewItems, i, kErrado).value_or(rtl::Decimal{});
    item.diferenca = valor(ListViewItems, i, kDiferenca).value_or(rtl::Decimal{});
    inv.itens.push_back(item);
  }
  const std::int64_t emEdicao = EmEdicao();
  ResultadoInversao r;
  try {
    // As in the simple inversion, 0 asks for a new record. The item list is sent complete,
    // including the rows that did not change.
    r = GravaInversao(conn_, TipoInversao::Especial, inv, ins ? 0 : emEdicao);
  } catch (const std::exception& e) {
    return ui::showError(ins ? "inserir Inversão" : "alterar Inversão", e.what());
  }
  if (r.recusa) return erro(r.recusa->mensagem);
  concluiGravacao(ins, emEdicao, r);
}
