/*
 * Registry screen for the rules that tie one scrap product to the products, groups or measures
 * whose sale adds to its stock. The lines of the open record live in linhas_: carrega fills it
 * from the database, GravaItem and RemoveLinha change it in memory, and mostraLinhas redraws the
 * list from it. Those edits reach the table only when Salvar has the whole set checked and hands
 * it to GravaSucata. carrega starts with limpaEdicao, which refills the combo boxes that it then
 * searches, and leaves the loaded scrap product in sucataOriginal_ for the save and the deletion.
 */
#include "registry/stock/FRegraSucataProduto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/rtl/decimal.h"
#include "registry/stock/EscolheProduto.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Gives the key stored with the chosen item, or -1 when nothing is chosen. GravaItem tests for
// less than 1, so no choice and a zero key are refused alike.
int chave(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toInt() : -1; }
const char* kNota = " <- Esta quantidade será incrementada automaticamente ao produto sucata acima indicado";

void enche(QComboBox* c, const db::Result& r, const char* k, const char* t) {
  c->clear();
  for (const auto& l : r) c->addItem(str(l[t].asString()), static_cast<int>(l[k].asInt()));
  // QComboBox selects the first item added to an empty list by itself. Dropping that choice makes
  // the user pick one, and an untouched list then reads as -1 in chave.
  c->setCurrentIndex(-1);
}

}  // namespace

TF_RegraSucataProduto::TF_RegraSucataProduto(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn,
                     "Cadastro de Regras para incrementar a quantidade do estoque dos produtos sucatas e carcaças de "
                     "pneus previamente cadastrado para esta finalidade",
                     {"Todos Pesquisáveis", "Produto", "Controle"}, parent) {
  setObjectName("F_RegraSucataProduto");
  auto* g = new QGridLayout(PanelPrincipal);
  EditControle = new QLineEdit(PanelPrincipal);
  EditControle->setObjectName("EditControle");
  // Hidden holder of the opened line's key: carrega fills it and limpaEdicao empties it.
  EditControle->hide();
  DBProduto = new QComboBox(PanelPrincipal);
  DBProduto->setObjectName("DBProduto");
  RGTipo = new QComboBox(PanelPrincipal);
  RGTipo->setObjectName("RGTipo");
  RGTipo->addItems({"Produto", "Grupo", "Medida"});
  EditCodigo = new QLineEdit(PanelPrincipal);
  EditCodigo->setObjectName("EditCodigo");
  EditCodigo->setMaxLength(13);
  DBGrupo = new QComboBox(PanelPrincipal);
  DBGrupo->setObjectName("DBGrupo");
  DBMedida = new QComboBox(PanelPrincipal);
  DBMedida->setObjectName("DBMedida");
  EditQtd = new QLineEdit(PanelPrincipal);
  EditQtd->setObjectName("EditQtd");
  EditQtd->setMaxLength(5);
  // The pattern lets through an empty text and repeated commas, such as "1,,2", so GravaItem still
  // has to test the field and the result of the parse.
  EditQtd->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,]*"), EditQtd));
  BotaoGravaItem = new QPushButton("&Grava Item", PanelPrincipal);
  BotaoGravaItem->setObjectName("BotaoGravaItem");
  // In a dialog, Enter can press an autoDefault button; with this off, Enter in a field does not
  // record a half-typed item.
  BotaoGravaItem->setAutoDefault(false);
  ListViewItems = new QTreeWidget(PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setHeaderLabels({"Tipo", "Controle", "Nome", "Qtd", ""});
  int l = 0;
  g->addWidget(new QLabel("Defina aqui o produto sucata que tera sua quantidade no estoque incrementada "
                          "automaticamente",
                          PanelPrincipal),
               l++, 0, 1, 2);
  g->addWidget(DBProduto, l++, 0, 1, 2);
  g->addWidget(new QLabel("Defina aqui o produto, grupo ou medida que quando vendido vai incrementar a quantidade no "
                          "estoque do produto sucata acima indicado",
                          PanelPrincipal),
               l++, 0, 1, 2);
  for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Tipo", RGTipo}, {"Cód. do Produto (F2)", EditCodigo}, {"Grupo", DBGrupo}, {"Medida", DBMedida},
           {"Quantidade", EditQtd}}) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), l, 0);
    g->addWidget(w, l++, 1);
  }
  g->addWidget(BotaoGravaItem, l++, 1);
  g->addWidget(ListViewItems, l++, 0, 1, 2);
  // Connected after addItems, which has already moved the index to 0, so that first change goes
  // unheard. The tipoEscolhido call that ends the constructor sets the starting state instead.
  connect(RGTipo, &QComboBox::currentIndexChanged, this, [this] { tipoEscolhido(); });
  connect(BotaoGravaItem, &QPushButton::clicked, this, [this] { GravaItem(); });
  ListViewItems->installEventFilter(this);
  EditCodigo->installEventFilter(this);
  ListViewItems->header()->setSectionsClickable(true);
  connect(ListViewItems->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    static bool inverso[5] = {};
    ListViewItems->sortItems(coluna, inverso[coluna] ? Qt::DescendingOrder : Qt::AscendingOrder);
    inverso[coluna] = !inverso[coluna];
  });
  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  CadastrodeGrupo1 = cadastros->addAction("Cadastro de Grupo", this, [this] {
    abreCadastro("TF_Grupo", DBGrupo, "Select Grupo,Controle From tgrupo Order by Grupo", "Grupo");
  });
  CadastrodeMedida1 = cadastros->addAction("Cadastro de Medida", this, [this] {
    abreCadastro("TF_Medida", DBMedida, "Select Controle,Medida From tmedida Order By Medida", "Medida");
  });
  CadastrodeGrupo1->setObjectName("CadastrodeGrupo1");
  CadastrodeMedida1->setObjectName("CadastrodeMedida1");
  tipoEscolhido();
}

void TF_RegraSucataProduto::abreCadastro(const char* tela, QComboBox* lista, const char* sql, const char* coluna) {
  // The list windows release themselves when closed.
  if (auto* w = qobject_cast<QDialog*>(ui::createScreen(tela, this))) w->exec();
  // The combo box is read again only while a record is being inserted or altered; otherwise
  // limpaEdicao reads it when a record is next loaded.
  if (Estado() != "Inserindo" && Estado() != "Alterando") return;
  // The list read again with the new rows; the choice made before stays chosen.
  const int escolhido = chave(lista);
  try {
    // The query runs before enche clears anything, so if it throws, the list keeps its old items
    // and its choice.
    enche(lista, conn_.query(sql), "Controle", coluna);
  } catch (const std::exception& e) {
    ui::showError(std::string("consultar ") + (lista == DBGrupo ? "grupos" : "medidas"), e.what());
    return;
  }
  // If the chosen row was deleted in the registry just closed, findData gives -1 and the list is
  // left with no choice.
  if (escolhido > 0) lista->setCurrentIndex(lista->findData(escolhido));
}

bool TF_RegraSucataProduto::eventFilter(QObject* o, QEvent* e) {
  if (o == EditCodigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
    estoque::EscolheProduto(conn_, this, "regrasucataproduto", EditCodigo->text());
    return true;
  }
  if (o == ListViewItems && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    if (auto* i = ListViewItems->currentItem()) RemoveLinha(ListViewItems->indexOfTopLevelItem(i));
    // The key press is consumed even when no line is current, so the base filter does not see
    // Delete from this list.
    return true;
  }
  return CadastroPadrao::eventFilter(o, e);
}

void TF_RegraSucataProduto::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Empties the item fields and enables only the one that belongs to the kind. Besides reacting to
// RGTipo, it serves as the reset after a line is added or removed. The numbers 0, 1 and 2 follow
// the order of the addItems call in the constructor, so a new or moved kind must change both
// places.
void TF_RegraSucataProduto::tipoEscolhido() {
  const int t = RGTipo->currentIndex();
  EditCodigo->clear();
  EditQtd->clear();
  DBGrupo->setCurrentIndex(-1);
  DBMedida->setCurrentIndex(-1);
  EditCodigo->setEnabled(t == 0);
  DBGrupo->setEnabled(t == 1);
  DBMedida->setEnabled(t == 2);
}

void TF_RegraSucataProduto::Consulta() {
  // The index follows the field list given to the base constructor: 0 searches name and key, 1 the
  // name, 2 the key. The clamp turns -1, no field chosen, into 0.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 2);
  const std::string cond = campo == 0   ? "(tproduto.Produto LIKE :pT OR tproduto.Controle LIKE :pT)"
                           : campo == 1 ? "tproduto.Produto LIKE :pT"
                                        : "tproduto.Controle LIKE :pT";
  // A scrap product has one table row per line, so the grouping folds them into one grid row.
  // Lines with keys 4, 7 and 9 for the same scrap product appear once, with key 4, and carrega can
  // reach the full set from any of the three.
  const auto r = conn_.query(
      "Select MIN(tprodutosuccar.Controle) AS Controle,tprodutosuccar.ProdutoSucata,tproduto.Produto From "
      "tprodutosuccar LEFT JOIN tproduto ON tprodutosuccar.ProdutoSucata=tproduto.Controle WHERE " +
          cond + " GROUP BY tprodutosuccar.ProdutoSucata,tproduto.Produto,tproduto.Controle ORDER BY " +
          (campo == 2 ? "tproduto.Controle" : "tproduto.Produto"),
      {{"pT", padrao()}});
  // The record's key is one of its lines (the lock lives there); the grid shows the scrap product.
  preencheGrade(r, {"Regra", "Controle", "Produto"}, {"Controle", "ProdutoSucata", "Produto"});
  // Column 0 holds the key of the line and is only hidden, not left out. The visible "Controle" is
  // the key of the scrap product, a different number.
  DBGrid1->setColumnHidden(0, true);
}

void TF_RegraSucataProduto::limpaEdicao() {
  EditControle->clear();
  // The three reads share one try block: after a failure the remaining lists are not refilled, but
  // the error is shown and the rest of the record is still reset below.
  try {
    enche(DBProduto, conn_.query("Select Controle,Produto From tproduto Order By Produto"), "Controle", "Produto");
    enche(DBGrupo, conn_.query("Select Grupo,Controle From tgrupo Order by Grupo"), "Controle", "Grupo");
    enche(DBMedida, conn_.query("Select Controle,Medida From tmedida Order By Medida"), "Controle", "Medida");
  } catch (const std::exception& e) {
    ui::showError("consultar produtos, grupos e medidas", e.what());
  }
  RGTipo->setCurrentIndex(0);
  // currentIndexChanged fires only when the index really changes. With the kind already at 0 the
  // line above triggers nothing, so the fields are reset explicitly.
  tipoEscolhido();
  linhas_.clear();
  sucataOriginal_ = 0;
  mostraLinhas();
}

// The list is just a picture of linhas_, rebuilt in full; call this after each change to the
// vector or the screen shows old lines.
void TF_RegraSucataProduto::mostraLinhas() {
  ListViewItems->clear();
  for (const auto& l : linhas_)
    ListViewItems->addTopLevelItem(new QTreeWidgetItem(QStringList{
        str(l.tipo), QString::number(l.codigo), str(l.nome), str(l.qtd), l.qtd.empty() ? QString() : kNota}));
}

// Checks the scrap product, then the code of the chosen kind, then the quantity, stopping at the
// first that fails with the focus on its field. On success only linhas_ changes; the database
// waits for Salvar.
void TF_RegraSucataProduto::GravaItem() {
  if (chave(DBProduto) < 1) {
    erro("O Produto sucata tem que ser preenchido.");
    DBProduto->setFocus();
    return;
  }
  const std::string tipo = RGTipo->currentText().toStdString();
  std::int64_t codigo = -1;
  std::string nome;
  if (tipo == "Produto") {
    const std::string x = EditCodigo->text().trimmed().toStdString();
    if (x.empty()) {
      erro("O Produto tem que ser preenchido.");
      EditCodigo->setFocus();
      return;
    }
    // Only a text made of digits is compared with the key and the barcode. "AB12" binds null to
    // both, and since a comparison with NULL is not true in SQL, just the supplier code and the
    // exact name can match. "123" is tried against all four columns. Eighteen digits still fit a
    // signed 64-bit integer.
    const bool digitos = x.find_first_not_of("0123456789") == std::string::npos && x.size() <= 18;
    const auto r = conn_.query("SELECT Controle,Produto FROM tproduto WHERE (Controle = :pC or CodigoBarras =:pB or "
                               "CodigoFornecedor = :pF or Produto = :pP)",
                               {{"pC", digitos ? db::Param(x) : db::Param(nullptr)},
                                {"pB", digitos ? db::Param(x) : db::Param(nullptr)},
                                {"pF", x},
                                {"pP", x}});
    if (r.empty()) {
      // The picker, with the typed text as its search; a chosen key is entered again.
      EditCodigo->clear();
      // The field was emptied first, so text found in it now comes from the picker and not from
      // the earlier typing. GravaItem then starts over and looks that key up; a cancelled picker
      // just returns the focus.
      if (estoque::EscolheProduto(conn_, this, "regrasucataproduto", str(x)) && !EditCodigo->text().isEmpty())
        GravaItem();
      else
        EditCodigo->setFocus();
      return;
    }
    codigo = r[0]["Controle"].asInt();
    nome = r[0]["Produto"].asString();
  } else {
    QComboBox* c = tipo == "Grupo" ? DBGrupo : DBMedida;
    if (chave(c) < 1) {
      erro(tipo == "Grupo" ? "O Grupo tem que ser preenchido." : "A Medida tem que ser preenchido.");
      c->setFocus();
      return;
    }
    codigo = chave(c);
    nome = c->currentText().toStdString();
  }
  if (EditQtd->text().trimmed().isEmpty()) {
    erro("A Quantidade tem que ser preenchido.");
    EditQtd->setFocus();
    return;
  }
  const auto q = rtl::Decimal::parseDisplay(EditQtd->text().trimmed().toStdString());
  if (!q) {
    erro("A Quantidade tem que ser preenchido.");
    EditQtd->setFocus();
    return;
  }
  // A line is its kind and code: entering it again replaces its quantity.
  auto it = std::find_if(linhas_.begin(), linhas_.end(),
                         [&](const auto& l) { return l.tipo == tipo && l.codigo == codigo; });
  // With group 5 already listed, entering group 5 again changes the quantity of that line, while
  // product 5 becomes a separate line because the kind differs. The stored quantity is the parsed
  // value formatted by display(3), not the typed text.
  if (it == linhas_.end()) linhas_.push_back({tipo, codigo, nome, q->display(3)});
  else it->qtd = q->display(3);
  mostraLinhas();
  tipoEscolhido();
}

void TF_RegraSucataProduto::RemoveLinha(int linha) {
  // Lines cannot be removed from a record that is only being viewed, and an index outside linhas_,
  // such as -1, is dropped before the question is asked.
  if (Estado() == "Visualizando" || linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  linhas_.erase(linhas_.begin() + linha);
  mostraLinhas();
  tipoEscolhido();
}

// Takes the key of one line, finds its scrap product and loads all the lines of that product. When
// the row no longer exists it shows the error and returns false, leaving the form already emptied
// by limpaEdicao.
bool TF_RegraSucataProduto::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT ProdutoSucata FROM tprodutosuccar WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  sucataOriginal_ = r[0]["ProdutoSucata"].asInt();
  EditControle->setText(QString::number(controle));
  // The key is cast to int because enche stores the item data that way. A product absent from the
  // list leaves the box without a choice.
  DBProduto->setCurrentIndex(DBProduto->findData(static_cast<int>(sucataOriginal_)));
  linhas_ = estoque::LinhasSucata(conn_, sucataOriginal_);
  // Compared as text in descending order, the kinds come out as Produto, Medida, Grupo. The stable
  // sort keeps the order of LinhasSucata within each kind.
  std::stable_sort(linhas_.begin(), linhas_.end(), [](const auto& a, const auto& b) { return a.tipo > b.tipo; });
  mostraLinhas();
  return true;
}

void TF_RegraSucataProduto::Inserir() {
  if (abreInsercao()) DBProduto->setFocus();
}

void TF_RegraSucataProduto::Alterar() {
  const auto c = abreAlteracao("alterar uma Regra de sucata produto", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  DBProduto->setEnabled(false);  // the record keeps its scrap product
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Regra de Sucata de Produto.\r\r- Modificar uma regra "
                    "de Sucata de produto pode implicar em como o sistema se comporta.\r- No incremento da quantidade no "
                    "estoque deste produto sucata.\r\rConfirma a alteração do registro?",
                    EditCodigo, nullptr, "liberar uma Regra de sucata produto");
}

void TF_RegraSucataProduto::Excluir() {
  excluiRegistro(
      "excluir uma Regra de sucata produto", [](std::int64_t) { return false; },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de uma Regra de Sucata de Produto.\r\r- Excluir uma Regra de Sucata de "
      "Produto, implica no retorno ao comportamento padrão.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t) {
        // Deletes by scrap product, not by the key received, which names just one of its lines. It
        // depends on carrega having set sucataOriginal_.
        estoque::ExcluiSucata(conn_, sucataOriginal_);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tprodutosuccar.", "liberar uma Regra de sucata produto");
}

void TF_RegraSucataProduto::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar uma Regra de sucata produto", [this](std::int64_t k) { return carrega(k); });
}

void TF_RegraSucataProduto::Cancelar() { cancela(EmEdicao(), "liberar uma Regra de sucata produto"); }

void TF_RegraSucataProduto::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  if (auto r = estoque::ChecaSucata(chave(DBProduto), linhas_)) {
    erro(r->mensagem);
    // The refusal names its field by object name, so the setObjectName texts in the constructor
    // are part of the contract with ChecaSucata. With no match, the message still appears and the
    // focus stays put.
    if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
    return;
  }
  const std::int64_t controle = EmEdicao();
  try {
    estoque::GravaSucata(conn_, chave(DBProduto), linhas_, !ins, sucataOriginal_);
  } catch (const std::exception& e) {
    ui::showError("inserir uma Regra de sucata produto", e.what());
    // Leaving before salvo keeps the screen in its editing state with linhas_ untouched, so the
    // user can try the save again.
    return;
  }
  // The altered record's old lines, and their lock, went with the save.
  salvo(ins, ins ? 0 : controle, "liberar uma Regra de sucata produto");
}

void TF_RegraSucataProduto::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RRegraSucataProduto";
  l->titulo = "Listagem de Regra Sucata Produto";
  // The first cell of each row is the line key that the grid hides. Removing it leaves two cells,
  // matching the two headings set below: 4, 120, "Pneu" becomes 120, "Pneu".
  for (auto& linha : l->linhas)
    if (!linha.empty()) linha.erase(linha.begin());
  l->colunas = {"Controle", "Produto"};
  acesso::ImprimeListagem()(*l);
}

void TF_RegraSucataProduto::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_RegraSucataProduto", true);
}
