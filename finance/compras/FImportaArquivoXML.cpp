/*
 * Lists the items of an NF-e and matches them by barcode with the local product table.
 * AtualizaListView rebuilds the rows in the order of nfe_.Det, so a row number doubles as an item
 * index, and ListView1Change reads the cells back to decide which buttons apply. Registering and
 * associating follow the same path: check the selection and permission, confirm, optionally let
 * the user correct the basic data through corrige, call the compras function, then rebuild the
 * list so that the new match shows. Both use the options read once in the constructor.
 */
#include "finance/compras/FImportaArquivoXML.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "finance/compras/NFeCompra.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/FConProduto.h"
#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
const char* const kLocalizado = "Localizado  -->";
const char* const kNaoLocalizado = "Não localizado";
// The order must agree with the header labels and with the order of the texts in AtualizaListView,
// which fills cItem to cTotal by position; the last three columns are set by name.
enum Coluna { cItem, cCodigo, cBarras, cProduto, cCusto, cQtd, cDesconto, cTotal, cStatus, cControle, cNome };

}  // namespace

// The NF-e and the connection are kept by reference, not copied, so both must outlive the dialog.
TF_ImportaArquivoXML::TF_ImportaArquivoXML(db::Connection& conn, const fiscal::TNFe& nfe, QWidget* parent)
    : QDialog(parent), conn_(conn), nfe_(nfe) {
  setObjectName("F_ImportaArquivoXML");
  setWindowTitle("Produtos encontrados no arquivo XML");
  resize(1100, 500);
  auto* l = new QVBoxLayout(this);
  ListView1 = new QTableWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setColumnCount(11);
  ListView1->setHorizontalHeaderLabels({"Item", "Codigo", "Codigo de Barras", "Produto", "Custo", "Quantidade",
                                        "Desconto", "Total", "Cadastro Local", "Controle", "Produto"});
  const std::pair<int, int> larguras[] = {{cItem, 40},  {cCodigo, 60}, {cBarras, 100},  {cProduto, 230}, {cCusto, 65},
                                          {cTotal, 70}, {cStatus, 90}, {cControle, 60}, {cNome, 230}};
  for (auto [c, w] : larguras) ListView1->setColumnWidth(c, w);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setToolTip("Codigo de barras é o campo de associação que vincula o item encontrado no arquivo XML com o "
                        "encontrado em seu estoque no cadastro de produtos");
  // With this policy the table builds its context menu from its own actions, so adding the QAction
  // below is enough to make it appear.
  ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
  PopupMenuCadSemCodBarras = new QAction("Cadastrar mesmo sem codigo de barras", ListView1);
  PopupMenuCadSemCodBarras->setObjectName("PopupMenuCadSemCodBarras");
  ListView1->addAction(PopupMenuCadSemCodBarras);
  l->addWidget(ListView1, 1);
  auto* b = new QHBoxLayout;
  const auto botao = [this, b](const char* nome, const char* texto) {
    auto* p = new QPushButton(texto, this);
    p->setObjectName(nome);
    p->setAutoDefault(false);
    b->addWidget(p);
    return p;
  };
  BotaoCadastrar = botao("BotaoCadastrar", "&Cadastrar");
  BotaoAssociar = botao("BotaoAssociar", "&Associar");
  b->addStretch();
  BotaoSair = botao("BotaoSair", "&Sair");
  l->addLayout(b);
  connect(BotaoCadastrar, &QPushButton::clicked, this, [this] { BotaoCadastrarClick(); });
  connect(BotaoAssociar, &QPushButton::clicked, this, [this] { BotaoAssociarClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(PopupMenuCadSemCodBarras, &QAction::triggered, this, [this] { PopupMenuCadSemCodBarrasClick(); });
  connect(ListView1, &QTableWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
  // A failure is reported but does not stop the dialog from opening; opcoes_ then keeps its
  // default values. Settings changed while the dialog is open are not picked up here.
  try {
    opcoes_ = compras::LeOpcoesProdutoNFe(conn_);
  } catch (const std::exception& e) {
    ui::showError("ler as configurações do cadastro de produtos", e.what());
  }
}

// The rows are built at show time, not in the constructor, so showing the dialog again checks the
// barcodes against the current product table.
void TF_ImportaArquivoXML::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  AtualizaListView();
}

void TF_ImportaArquivoXML::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (e->key() == Qt::Key_F2) {
    if (VerificaPermissao(conn_, "Visualizar", "TF_ConProduto")) {
      // The lookup is a child of this dialog. QPointer turns null if it is destroyed while shown,
      // which makes the delete below harmless instead of a second one.
      QPointer<TF_ConProduto> d = new TF_ConProduto(conn_, this);
      if (consultaProdutoMostra) consultaProdutoMostra(*d);
      else d->exec();
      delete d.data();
    }
    return;
  }
  if (e->key() == Qt::Key_F3) {
    if (VerificaPermissao(conn_, "Botao Visualizar", "TF_Prod"))
      if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_Prod", this))) acesso::ExecutaTela(d);
    // Runs even when permission is refused or no screen is created. After a visit to the product
    // screen, a barcode just registered there can turn its row to located.
    AtualizaListView();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Starts with both buttons disabled, since the old selection says nothing about the new rows; a
// later selection change enables them again. An error ends the loop and is shown, leaving the rows
// built so far.
void TF_ImportaArquivoXML::AtualizaListView() {
  BotaoCadastrar->setEnabled(false);
  BotaoAssociar->setEnabled(false);
  // Keeps ListView1Change from running while rows are being removed and refilled, when the cells
  // it reads may not exist yet.
  const QSignalBlocker bloqueio(ListView1);
  ListView1->setRowCount(0);
  try {
    for (std::size_t i = 0; i < nfe_.Det.Count(); ++i) {
      const auto& p = nfe_.Det[i].Prod;
      const int linha = ListView1->rowCount();
      ListView1->insertRow(linha);
      const auto custo = p.vUnCom;
      const std::string barras = compras::CodigoBarrasExibido(p.cEAN);
      // One text per column from cItem to cTotal. The total is net of the discount: vProd 100.00
      // with vDesc 5.00 shows 95.00.
      const std::vector<std::string> textos{lib::CompletaZeros(std::to_string(p.nItem), 3),
                                            p.cProd,
                                            barras,
                                            p.xProd,
                                            compras::TextoCusto(custo),
                                            p.qCom.shortest(),
                                            p.vDesc.display(2),
                                            (p.vProd - p.vDesc).display(2)};
      for (int c = 0; c < static_cast<int>(textos.size()); ++c)
        ListView1->setItem(linha, c, new QTableWidgetItem(str(textos[c])));
      std::string status = kNaoLocalizado, controle, nome;
      // An empty barcode or the text SEM GTIN identifies no product, so the query is skipped;
      // otherwise such items could match an unrelated product stored with the same text.
      if (!barras.empty() && barras != "SEM GTIN") {
        // If several products share the barcode, the lowest Controle is the one shown.
        const auto r = conn_.query("SELECT Controle, Produto FROM tproduto WHERE CodigoBarras = :pCB ORDER BY Controle "
                                   "LIMIT 1",
                                   {{"pCB", barras}});
        if (!r.empty()) {
          status = kLocalizado;
          controle = r[0]["Controle"].asString();
          nome = r[0]["Produto"].asString();
        }
      }
      ListView1->setItem(linha, cStatus, new QTableWidgetItem(str(status)));
      ListView1->setItem(linha, cControle, new QTableWidgetItem(str(controle)));
      ListView1->setItem(linha, cNome, new QTableWidgetItem(str(nome)));
      const QColor cor = status == kNaoLocalizado ? QColor(255, 204, 153) : palette().color(QPalette::ToolTipBase);
      // Relies on every column having an item by now, because item() returns null for an unset
      // cell. That is why the status, id and name cells are created even when their text is empty.
      for (int c = 0; c < ListView1->columnCount(); ++c) ListView1->item(linha, c)->setBackground(cor);
    }
  } catch (const std::exception& e) {
    ui::showError("ler arquivo XML", e.what());
  }
  ListView1->setFocus();
}

// Gives the selected row as an index into nfe_.Det, or -1 when there is no current row or it lies
// outside the items. Callers must test for -1 before indexing.
int TF_ImportaArquivoXML::linhaAtual() const {
  const int l = ListView1->currentRow();
  return l >= 0 && l < static_cast<int>(nfe_.Det.Count()) ? l : -1;
}

void TF_ImportaArquivoXML::ListView1Change() {
  const int l = linhaAtual();
  bool pode = false;
  if (l >= 0) {
    const std::string barras = ListView1->item(l, cBarras)->text().toStdString();
    // Both buttons need an item that was not located and has a usable barcode. An item without one
    // can only go through the context menu action.
    pode = ListView1->item(l, cStatus)->text() == kNaoLocalizado && !barras.empty() && barras != "SEM GTIN";
  }
  BotaoCadastrar->setEnabled(pode);
  BotaoAssociar->setEnabled(pode);
}

// Returns the values unchanged when the setting is not SIM, the user's version when the correction
// screen is accepted, and nullopt when it is cancelled. Callers must treat nullopt as an abort,
// not as "no changes". The setting is read on each call.
std::optional<compras::ValoresProdutoNFe> TF_ImportaArquivoXML::corrige(const compras::ValoresProdutoNFe& v,
                                                                        bool associacao) {
  if (lib::RetornaConfiguracao(conn_, "CorrigiDadosBasicoCadastroProdutoArquivoXML") != "SIM") return v;
  // For a new product, durabilidade and validade are passed as -1 in place of real values; an
  // association passes those of the chosen product.
  TF_ProdCorDadBasico::DadosBasicos d{v.produto, v.custo, v.lucro, v.venda, associacao ? v.durabilidade : -1,
                                      associacao ? v.validade : -1};
  const auto r = TF_ProdCorDadBasico::Pergunta(conn_, d, true, this, correcaoMostra);
  if (!r) return std::nullopt;
  // Starts from the original so that fields not taken from the screen survive; the cost in
  // particular stays as it came in.
  compras::ValoresProdutoNFe c = v;
  c.produto = r->Produto;
  c.lucro = r->Lucro;
  c.venda = r->Venda;
  c.durabilidade = r->Durabilidade;
  c.validade = r->Validade;
  return c;
}

void TF_ImportaArquivoXML::cadastra(bool semCodigo) {
  const int l = linhaAtual();
  if (l < 0) return;
  // The button's state carries the barcode and status test made in ListView1Change. The context
  // menu route passes semCodigo as true and is not held to it.
  if (!semCodigo && !BotaoCadastrar->isEnabled()) return;
  if (!VerificaPermissao(conn_, "Botao Cadastrar", "TF_ImportaArquivoXML")) return;
  if (!ui::confirm("Atenção voce vai inserir um produto do arquivo XML em seu cadastro local.\r\rConfirma inserir o "
                   "registro?"))
    return;
  const auto& item = nfe_.Det[l];
  compras::ResultadoProdutoNFe r;
  try {
    const auto v = corrige(compras::ValoresDoItem(item), false);
    if (!v) {
      ui::showMessage("Operação cancelada o item não foi cadastrado.", ui::Icon::Exclamation);
      return;
    }
    r = compras::CadastraProdutoNFe(conn_, item, *v, opcoes_);
  } catch (const std::exception& e) {
    ui::showError("inserir cadastro de produto", e.what());
    return;
  }
  // A refusal arrives as text in the result, apart from the exceptions handled above, and leaves
  // the list as it was.
  if (!r.recusa.empty()) {
    ui::showMessage(r.recusa, ui::Icon::Error);
    return;
  }
  ui::showMessage("Parabens registro inserido com sucesso.", ui::Icon::Information);
  if (!r.tarefa.empty()) IniciaTarefasRegistro({r.tarefa});
  AtualizaListView();
}

// Here the product already exists: the user picks it in the lookup, its stored values are loaded
// as the starting point for corrige, and the item is then written into it. The lookup has a
// permission of its own, checked after the confirmation.
void TF_ImportaArquivoXML::BotaoAssociarClick() {
  const int l = linhaAtual();
  if (l < 0 || !BotaoAssociar->isEnabled()) return;
  if (!VerificaPermissao(conn_, "Botao Associar", "TF_ImportaArquivoXML")) return;
  const auto& item = nfe_.Det[l];
  if (!ui::confirm("Atenção você vai associar um produto ja existente no seu estoque apontando que ele é o item " +
                   item.Prod.xProd + " deste arquivo XML.\r\rConfirma associar o registro?"))
    return;
  if (!VerificaPermissao(conn_, "Visualizar", "TF_ConProduto")) return;
  // The choice comes back through this dialog's Controle property. Resetting it to 0 first keeps
  // the product picked in an earlier association from being taken for this one when the lookup
  // closes without a choice.
  setProperty("Controle", QVariant::fromValue<qlonglong>(0));
  ConsultaProduto() = "importaxml";
  {
    QPointer<TF_ConProduto> d = new TF_ConProduto(conn_, this);
    if (consultaProdutoMostra) consultaProdutoMostra(*d);
    else d->exec();
    delete d.data();
  }
  // The mode text is shared beyond this dialog, so it is cleared as soon as the lookup closes; a
  // later lookup would otherwise still find importaxml in it.
  ConsultaProduto().clear();
  const std::int64_t controle = property("Controle").toLongLong();
  if (controle <= 0) return;
  compras::ResultadoProdutoNFe r;
  try {
    const auto p = conn_.query("SELECT Produto, Custo, Lucro, Venda, Durabilidade, Validade FROM tproduto WHERE "
                               "Controle = :pC",
                               {{"pC", controle}});
    if (p.empty()) return;
    compras::ValoresProdutoNFe v;
    v.produto = p[0]["Produto"].asString();
    v.custo = p[0]["Custo"].asDecimal();
    v.lucro = p[0]["Lucro"].asDecimal();
    v.venda = p[0]["Venda"].asDecimal();
    // Null becomes 0 for both numbers. Validade can also hold empty text, which is tested before
    // it is read as an integer.
    v.durabilidade = p[0]["Durabilidade"].isNull() ? 0 : static_cast<int>(p[0]["Durabilidade"].asInt());
    v.validade = p[0]["Validade"].isNull() || p[0]["Validade"].asString().empty()
                     ? 0
                     : static_cast<int>(p[0]["Validade"].asInt());
    const auto c = corrige(v, true);
    if (!c) {
      ui::showMessage("Operação cancelada o item não foi associado.", ui::Icon::Exclamation);
      return;
    }
    r = compras::AssociaProdutoNFe(conn_, item, controle, *c, opcoes_);
  } catch (const std::exception& e) {
    ui::showError("associar produto via arquivo XML da NF-e", e.what());
    return;
  }
  if (!r.recusa.empty()) {
    ui::showMessage(r.recusa, ui::Icon::Error);
    return;
  }
  ui::showMessage("Parabens registro associado com sucesso.", ui::Icon::Information);
  if (!r.tarefa.empty()) IniciaTarefasRegistro({r.tarefa});
  // The rebuild queries the barcodes again, so the row shows what the table now holds and not an
  // assumed result.
  AtualizaListView();
}
