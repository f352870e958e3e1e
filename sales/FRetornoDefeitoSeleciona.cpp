/*
 * Builds a dialog that lists the sales recorded for one plate and lets the user toggle which of
 * their items is linked to a returned product. The constructor loads the sales into the upper
 * list; selecting one there runs a second query that fills the lower list with its items.
 * Double-clicking an item adds or removes an entry in a private copy of the links, and the X in
 * the first column mirrors that entry. The copy only matters to the caller when the dialog closes
 * with `indicado` set; leaving any other way changes nothing outside.
 */
#include "sales/FRetornoDefeitoSeleciona.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

using rtl::Decimal;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Positions in the item list's header and row texts, which must change together with both. The
// double click reads the product code, mechanic and item number back from these cells, so a
// shifted column would store wrong links.
constexpr int kColIndicar = 0, kColControle = 1, kColMecanico = 8, kColItem = 12;
}  // namespace

TF_RetornoDefeitoSeleciona::TF_RetornoDefeitoSeleciona(db::Connection& conn, const std::string& placa,
                                                       std::int64_t numMaterial,
                                                       std::vector<vendas::RetornoDefeito> retornos, QWidget* parent)
    : QDialog(parent),
      FDMemTableRetornoDefeito(std::move(retornos)),
      conn_(conn),
      placa_(placa),
      numMaterial_(numMaterial) {
  setObjectName("F_RetornoDefeitoSeleciona");
  setWindowTitle("Vendas encontradas para placa");
  resize(1000, 560);
  auto* l = new QVBoxLayout(this);
  GroupBoxVendas = new QGroupBox("Vendas encontradas para placa", this);
  GroupBoxVendas->setObjectName("GroupBoxVendas");
  auto* gl = new QVBoxLayout(GroupBoxVendas);
  ListViewMaster = new QTreeWidget(GroupBoxVendas);
  ListViewMaster->setObjectName("ListViewMaster");
  ListViewMaster->setHeaderLabels({"Cliente", "Doc.", "Numero", "Total", "Data", "Doc. Fiscal", "Num.Fiscal", "Vendedor",
                                   "Mecanico", "km", QString::fromUtf8("Observação")});
  ListViewMaster->setRootIsDecorated(false);
  gl->addWidget(ListViewMaster);
  l->addWidget(GroupBoxVendas);
  ListViewItems = new QTreeWidget(this);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setHeaderLabels({"Indicar", "Controle", "Produto", "Valor", "Quant...", "SubTotal", "Desc...", "Total",
                                  "Mecanico", "Extra", "Time", "Peso", "Item"});
  ListViewItems->setRootIsDecorated(false);
  l->addWidget(ListViewItems);
  // Both lists take the tooltip background colour as their base, so the shade follows the active
  // palette instead of a fixed value.
  for (auto* v : {ListViewMaster, ListViewItems}) {
    QPalette p = v->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    v->setPalette(p);
  }
  auto* b = new QHBoxLayout;
  BotaoIndicar = new QPushButton("&Indicar", this);
  BotaoIndicar->setObjectName("BotaoIndicar");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  for (auto* x : {BotaoIndicar, BotaoSair}) {
    // A focused auto-default button would click itself on Enter. Turning that off lets the key
    // reach keyPressEvent, which moves the focus instead.
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  l->addLayout(b);
  connect(BotaoIndicar, &QPushButton::clicked, this, &TF_RetornoDefeitoSeleciona::BotaoIndicarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListViewItems, &QTreeWidget::itemDoubleClicked, this, &TF_RetornoDefeitoSeleciona::ListViewItemsDblClick);
  // Must be connected before the sales are loaded, because selecting the first sale at the end of
  // the load relies on this signal to fill the item list.
  connect(ListViewMaster, &QTreeWidget::currentItemChanged, this, &TF_RetornoDefeitoSeleciona::PreencheListViewItems);

  try {
    // The left joins keep a sale whose seller, mechanic or client has no matching row; newest
    // sales come first.
    auto r = conn_.query(
        "Select tvenda.Cliente,tvenda.Documento,tvenda.Numero,tvenda.Valor,tvenda.Data,tvenda.Total,tvenda.Vendedor,"
        "tvenda.Km,tvenda.Obs,tvenda.DocFiscal,tvenda.NumFiscal,tvenda.Veiculo,tvenda.Mecanico,tvend.Nome AS NomeVend,"
        "tmec.Nome AS NomeMec,tcli.Nome AS NomeCli FROM tvenda LEFT JOIN tvend ON tvenda.Vendedor=tvend.Controle LEFT "
        "JOIN tmec ON tvenda.Mecanico=tmec.Controle LEFT JOIN tcli ON tvenda.Cliente=tcli.Controle WHERE tvenda.Placa = "
        ":pP ORDER BY tvenda.Data Desc, tvenda.Numero Desc",
        {{"pP", placa_}});
    std::string veiculo;
    for (const auto& v : r) {
      auto* i = new QTreeWidgetItem(ListViewMaster);
      const QStringList t{q(v["NomeCli"].asString()),   q(v["Documento"].asString()), q(v["Numero"].asString()),
                          q(vendas::Dinheiro(v["Total"].asDecimal())), q(rtl::DateToStr(v["Data"].asDate())),
                          q(v["DocFiscal"].asString()), q(v["NumFiscal"].asString()), q(v["NomeVend"].asString()),
                          q(v["NomeMec"].asString()),   q(v["Km"].asString()),        q(v["Obs"].asString())};
      for (int c = 0; c < t.size(); ++c) i->setText(c, t[c]);
      // Pushed in the same order as the rows, so a row's index in ListViewMaster is also its index
      // in vendas_. Sorting or filtering the list alone would break that pairing.
      vendas_.push_back({v["Documento"].asString(), v["Numero"].asString(), v["NomeMec"].asString()});
      // Keeps the first non-empty vehicle description, which is the one from the most recent sale
      // that has it.
      if (veiculo.empty()) veiculo = v["Veiculo"].asString();
    }
    setWindowTitle(windowTitle() + q(" " + placa_ + " " + veiculo));
    GroupBoxVendas->setTitle(GroupBoxVendas->title() + q(" " + placa_ + " " + veiculo));
    if (ListViewMaster->topLevelItemCount() > 0) ListViewMaster->setCurrentItem(ListViewMaster->topLevelItem(0));
  } catch (const std::exception& e) {
    ui::showError("consultar as vendas realizadas", e.what());
    // The rows and vendas_ are emptied together so their indexes still agree after a failed load;
    // the dialog then opens without sales.
    ListViewMaster->clear();
    vendas_.clear();
  }
}

// Tells whether an item of the selected sale is already linked to the returning product. Links of
// other products stay in the vector but do not count here. Codes are compared as text: a link with
// numMatOrigem 45 and numItemOrigem 2 matches "45" and "2". Without a selected sale the answer is
// false.
bool TF_RetornoDefeitoSeleciona::marcado(const std::string& codigo, const std::string& item) const {
  const int v = ListViewMaster->indexOfTopLevelItem(ListViewMaster->currentItem());
  if (v < 0) return false;
  const auto& venda = vendas_[static_cast<std::size_t>(v)];
  return std::any_of(FDMemTableRetornoDefeito.begin(), FDMemTableRetornoDefeito.end(), [&](const auto& d) {
    return d.numMaterial == numMaterial_ && d.docOrigem == venda.documento && d.numOrigem == venda.numero &&
           std::to_string(d.numMatOrigem) == codigo && std::to_string(d.numItemOrigem) == item;
  });
}

void TF_RetornoDefeitoSeleciona::PreencheListViewItems() {
  // Cleared before the selection is checked, so having no current sale leaves an empty list rather
  // than the previous sale's items.
  ListViewItems->clear();
  const int v = ListViewMaster->indexOfTopLevelItem(ListViewMaster->currentItem());
  if (v < 0) return;
  const auto& venda = vendas_[static_cast<std::size_t>(v)];
  for (const auto& r : conn_.query(
           "SELECT titemvenda.NumMaterial,titemvenda.Produto,titemvenda.Quantidade,titemvenda.Custo,titemvenda.Total,"
           "titemvenda.VlrDesconto,titemvenda.Mecanico,titemvenda.CustoReal,titemvenda.VlrMargem,titemvenda.Extra,"
           "titemvenda.NumItem,tmec.Nome AS NomeMec FROM titemvenda LEFT JOIN tmec ON titemvenda.Mecanico=tmec.Controle "
           "WHERE titemvenda.Documento =:pD And titemvenda.Numero = :pN Order By titemvenda.NumItem",
           {{"pD", venda.documento}, {"pN", venda.numero}})) {
    auto* i = new QTreeWidgetItem(ListViewItems);
    const Decimal total = r["Total"].asDecimal(), margem = r["VlrMargem"].asDecimal();
    // Margin as a percentage of the item total: 20.00 on 80.00 gives 0.2500, then 25.00. A zero or
    // negative total skips the division and shows "0,00".
    const std::string peso =
        total.isPositive() ? vendas::Dinheiro(margem.dividedBy(total, 4).times(Decimal::fromInt(100), 2)) : "0,00";
    // The order follows the header labels. "Valor" shows the Custo column, and "SubTotal" is Custo
    // times quantity, so 12.50 by 3 gives 37.50, before the discount shown beside it. "Time"
    // carries the margin and "Peso" its percentage.
    const QStringList t{"",
                        q(r["NumMaterial"].asString()),
                        q(r["Produto"].asString()),
                        q(vendas::Dinheiro(r["Custo"].asDecimal())),
                        q(r["Quantidade"].asDecimal().edit(3)),
                        q(vendas::Dinheiro(r["Custo"].asDecimal().times(r["Quantidade"].asDecimal(), 4).round(2))),
                        q(vendas::Dinheiro(r["VlrDesconto"].asDecimal())),
                        q(vendas::Dinheiro(total)),
                        q(r["NomeMec"].asString()),
                        q(vendas::Dinheiro(r["Extra"].asDecimal())),
                        q(vendas::Dinheiro(margem)),
                        q(peso),
                        q(r["NumItem"].asString())};
    for (int c = 0; c < t.size(); ++c) i->setText(c, t[c]);
    // Rows are rebuilt at each change of sale, so the mark is restored from the links, not
    // remembered by the widget.
    if (marcado(r["NumMaterial"].asString(), r["NumItem"].asString())) i->setText(kColIndicar, "  X  ");
  }
}

void TF_RetornoDefeitoSeleciona::ListViewItemsDblClick() {
  if (ListViewItems->topLevelItemCount() == 0) {
    ui::showMessage("Não existe nenhum item na lista para ser indicado.", ui::Icon::Exclamation);
    return;
  }
  auto* i = ListViewItems->currentItem();
  const int v = ListViewMaster->indexOfTopLevelItem(ListViewMaster->currentItem());
  if (!i || v < 0) return;
  const auto& venda = vendas_[static_cast<std::size_t>(v)];
  const std::int64_t codigo = i->text(kColControle).toLongLong(), item = i->text(kColItem).toLongLong();
  // Any non-blank text counts as marked; trimming makes the differently padded marks written here
  // and in PreencheListViewItems equivalent.
  if (!i->text(kColIndicar).trimmed().isEmpty()) {
    i->setText(kColIndicar, "");
    // The same four keys plus the product as in marcado, so what is removed is exactly what made
    // the row show as marked, including repeated entries.
    std::erase_if(FDMemTableRetornoDefeito, [&](const auto& d) {
      return d.numMaterial == numMaterial_ && d.docOrigem == venda.documento && d.numOrigem == venda.numero &&
             d.numMatOrigem == codigo && d.numItemOrigem == item;
    });
    return;
  }
  i->setText(kColIndicar, "    X    ");
  // The mechanic of the item, else the sale's.
  const std::string nome = i->text(kColMecanico).isEmpty() ? venda.mecanico : i->text(kColMecanico).toStdString();
  // Stays 0 when neither the item nor the sale names a mechanic, or when the name is not found in
  // tmec. The cell holds only the name, hence the lookup for its code.
  std::int64_t mec = 0;
  if (!nome.empty()) {
    auto m = conn_.query("SELECT Controle FROM tmec WHERE Nome = :pN LIMIT 1", {{"pN", nome}});
    if (!m.empty()) mec = m[0]["Controle"].asInt();
  }
  // Reached only for an unmarked row, since the marked case returned above; this keeps a second
  // double click from adding the link twice.
  FDMemTableRetornoDefeito.push_back({numMaterial_, venda.documento, venda.numero, codigo, item, mec});
}

void TF_RetornoDefeitoSeleciona::BotaoIndicarClick() {
  // Counts every link in the vector, including those received at construction and those of other
  // products, not just marks made in this dialog.
  if (FDMemTableRetornoDefeito.empty()) {
    ui::showMessage("Clique 2x no item exato que apresentou defeito.", ui::Icon::Error);
    ListViewItems->setFocus();
    return;
  }
  // Set before closing so the caller can tell a confirmed list from a dismissed dialog; the Sair
  // button goes straight to reject and leaves it false.
  indicado = true;
  accept();
}

// Enter walks through the controls and is not passed on, so it never triggers a dialog button.
// Other keys keep QDialog's handling, such as Escape rejecting the dialog.
void TF_RetornoDefeitoSeleciona::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
