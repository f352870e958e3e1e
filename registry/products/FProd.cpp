/*
 * Runs the product registry window: a filtered, paged list on one page and the fields of one
 * product on the other. A filter change ends in consultar; Consulta turns filtro() into SQL, fills
 * the grid and colours it, and printing and labels rely on the column numbers set there. Opening a
 * product goes through carrega, which resets the page with limpaEdicao before showing the record,
 * and Salvar has the fields checked before GravaProduto stores them. Leaving a field warns early
 * about duplicates and starts the GTIN and NCM lookups, whose answers are dropped if the code has
 * changed meanwhile.
 */
#include "registry/products/FProd.h"
#include "registry/import/ImportaProdutos.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStackedWidget>
#include <QTableWidget>

#include "screens/Listagem.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/BuscaProduto.h"
#include "registry/products/CalculoPreco.h"
#include "platform/rtl/decimal.h"
#include "registry/products/Produto.h"
#include "lib/text_helpers.h"
#include "registry/products/FAtualizaEstoque.h"
#include "registry/products/FProdCodSim.h"
#include "registry/products/FEtiquetaQtd.h"
#include "registry/products/AcoesProduto.h"
#include "registry/products/FotoProduto.h"
#include "registry/products/ListaMovimento.h"
#include "registry/products/MovimentoProduto.h"
#include "registry/products/Agendamento.h"
#include "registry/products/PrecoGenerico.h"
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QPixmap>
#include "registry/products/ConsultaGTIN.h"
#include "registry/products/ConsultaNCM.h"
#include "screens/ConsultaSemBloqueio.h"
#include "registry/products/FConsultaGTIN.h"
#include "lib/ConsultaCampo.h"
#include "lib/validators.h"
#include "access/Permissao.h"
#include "platform/ui/screens.h"
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

using rtl::Decimal;

namespace {

constexpr const char* kForm = "TF_Prod";

void erro(const std::string& texto) { ui::showMessage(texto, ui::Icon::Error); }

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens = {}) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// An empty combo and the blank first entry both give 0, since an invalid QVariant converts to 0.
// In the edit page's combos 0 therefore stands for nothing chosen.
std::int64_t chave(const QComboBox* c) { return c->currentData().toLongLong(); }

// Refills a combo without firing its signals, so a reload is not taken for a user's choice. The
// selected key is remembered before clear() and looked up among the new rows: a combo on key 7
// stays on key 7 even if a new name sorted above it moves it from index 2 to 3. If that key is
// gone, index 0 is taken, which is the blank entry with `vazio` and the first row without it. The
// query has to return Controle and `coluna`.
void carregaLista(db::Connection& conn, QComboBox* c, const char* sql, const char* coluna, bool vazio) {
  const QSignalBlocker b(c);
  const auto atual = c->currentData();
  c->clear();
  if (vazio) c->addItem(QString(), QVariant::fromValue<qlonglong>(0));
  for (const auto& r : conn.query(sql))
    c->addItem(str(r[coluna].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
  const int i = c->findData(atual);
  c->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

// The order of the calls matters. regra_ is read before the first query because Consulta paints
// the rows with it; ligaGTIN and ligaFoto attach to fields of the edit page and so follow
// montaEdicao; consultar stands last, as it reads the filter widgets that montaLista creates.
TF_Prod::TF_Prod(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Produtos",
                     {"Todos Pesquisáveis", "Produto", "Controle", "Codigo de Barras", "Codigo do Fabricante",
                      "Local Fisico do Estoque", "Data Ultima Alt. Preço", "Data Ultima Compra", "Data Ultima Venda"},
                     parent),
      avisoNuvem(conn) {
  // Left empty when the database keeps no such counts; Consulta then passes null and the search
  // runs without them.
  if (produtos::TrigramasDisponiveis(conn)) trigramas_.emplace(conn);
  setObjectName("F_Prod");
  // The page's three columns of fields and the photo need more than the template's
  // width; this still fits a 1366x768 screen with its title bar and task bar.
  resize(1280, 680);
  // Positions in the field list given to the base class, counted from 0: 6, 7 and 8 are the three
  // "Data Ultima" entries. Inserting a field before them shifts these numbers.
  defineItensData({6, 7, 8});
  regra_ = produtos::LeRegraDestaque(conn_);
  habilitaCampo = [this](QWidget* w, bool sim) { habilita(w, sim); };
  defineLimpaFiltroAoTrocarCampo(true);
  montaLista();
  montaEdicao();
  montaMenus();
  ligaGTIN();
  ligaFoto();
  ligaManutencao();
  leRegimeTributario(conn_);
  acesso::CoresFoco(this);
  consultar();
}

void TF_Prod::montaLista() {
  auto* filtros = new QHBoxLayout;
  CheckBoxGrupo = new QCheckBox("Todos os Grupo", PaginaGrid);
  CheckBoxGrupo->setObjectName("CheckBoxGrupo");
  CheckBoxGrupo->setChecked(true);
  DBGrupoCons = combo(PaginaGrid, "DBGrupoCons");
  DBGrupoCons->setEnabled(false);
  CheckBoxMarca = new QCheckBox("Todas as Marcas", PaginaGrid);
  CheckBoxMarca->setObjectName("CheckBoxMarca");
  CheckBoxMarca->setChecked(true);
  DBMarcaCons = combo(PaginaGrid, "DBMarcaCons");
  DBMarcaCons->setEnabled(false);
  RGEstoque = combo(PaginaGrid, "RGEstoque", {"T", "A", "B"});
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxGrupo, DBGrupoCons, CheckBoxMarca, DBMarcaCons, RGEstoque})
    filtros->addWidget(w);
  filtros->addStretch();
  static_cast<QVBoxLayout*>(PaginaGrid->layout())->insertLayout(1, filtros);

  const auto caixa = [this](QCheckBox* box, QComboBox* lista, const char* sql, const char* coluna) {
    connect(box, &QCheckBox::toggled, this, [=, this](bool todos) {
      lista->setEnabled(!todos);
      if (!todos) {
        try {
          carregaLista(conn_, lista, sql, coluna, false);
        } catch (const std::exception& e) {
          ui::showError("consultar", e.what());
        }
        lista->setCurrentIndex(0);
        lista->setFocus();
      }
      filtroAlterado();
    });
    // Listens to activated, not currentIndexChanged: the setCurrentIndex(0) above would otherwise
    // run a query of its own before the one made by filtroAlterado.
    connect(lista, &QComboBox::activated, this, [this] { filtroAlterado(); });
  };
  caixa(CheckBoxGrupo, DBGrupoCons, "SELECT Controle, Grupo FROM tgrupo ORDER BY Grupo", "Grupo");
  caixa(CheckBoxMarca, DBMarcaCons, "SELECT Controle, Marca FROM tmarca ORDER BY Marca", "Marca");
  // This signal also fires when code changes the index, which is why showEvent blocks it while it
  // sets the stock level.
  connect(RGEstoque, &QComboBox::currentIndexChanged, this, [this] { filtroAlterado(); });
}

void TF_Prod::filtroAlterado() {
  {
    // Blocked so that emptying the text cannot start a search of its own; the consultar below is
    // then the one query for the new filter.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  EditCriterioRapido->setFocus();
  consultar();
}

void TF_Prod::montaEdicao() {
  auto* rolagem = new QScrollArea(PaginaEdits);
  rolagem->setObjectName("ScrollBox");
  rolagem->setWidgetResizable(true);
  // The panel leaves the page's layout before the scroll area takes it over, since a widget should
  // be managed by only one of them. The scroll area then goes back into the same place, with the
  // movement list under it.
  PaginaEdits->layout()->removeWidget(PanelPrincipal);
  rolagem->setWidget(PanelPrincipal);
  // Outside the panel: the list stays sortable while the fields are read-only. It stands
  // under the fields, which keep the page's whole width.
  ListViewItems = new ListaMovimento(PaginaEdits);
  ListViewItems->setMinimumHeight(150);
  auto* coluna = new QVBoxLayout;
  coluna->addWidget(rolagem, 1);
  coluna->addWidget(ListViewItems);
  static_cast<QBoxLayout*>(PaginaEdits->layout())->insertLayout(0, coluna, 1);

  montaPagina(PanelPrincipal);

  // Each access right is paired with the fields it governs. An editable field added to the page
  // has to be listed here too, or no right covers it. montaPagina runs before this because the
  // table holds the field pointers themselves.
  defineGruposDireito({
      {"Funcao Alt. Controle", {CheckBoxAtivo, EditControle}},
      {"Funcao Alt. Codigo de Barras", {EditCodBarras}},
      {"Funcao Alt. Codigo Fabricante", {EditCodFabricante}},
      {"Funcao Alt. Nome", {EditProduto}},
      {"Funcao Alt. Unidade", {CbUnidade}},
      {"Funcao Alt. Grupo", {DBGrupo}},
      {"Funcao Alt. Marca", {DBMarca}},
      {"Funcao Alt. Medida", {DBMedida}},
      {"Funcao Alt. Valores", {EditCusto, EditLucro, EditVenda}},
      {"Funcao Alt. Quantidades", {EditEstAtual, EditEstMinimo, EditEstMaximo, EditObr}},
      {"Funcao Alt. Outros", {CheckBoxImpar, CheckBoxGenerico, CheckBoxPromo}},
      {"Funcao Alt. Desc, comis, etc...", {EditDesconto, EditComissao, EditPeso, EditGarantia, EditDura}},
      {"Funcao Alt. Dados Fiscal",
       {CBItemSpeed, CBST, EditCFOPde, EditCFOPfe, EditCST, EditCEST, CBOrigem, EditCSTpiscofins, EditCSTipi,
        EditICMS, EditIPI, EditMVA, EditRBC, EditCSP, EditPOSECF, EditNCM, MemoNCM}},
      {"Funcao Alt. Foto", {ImageProd}},
      {"Funcao Alt. Local Fisico", {EditLocalFisico}},
  });
  // Called before the connect below because Qt runs slots in the order they were connected:
  // ICMSouISSouST then sets the fiscal fields after any slot attached here to the same signal,
  // instead of being overwritten by it.
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // Re-activating the row gives the fiscal fields back the states of the goods/services switch.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this](bool ativo) {
    if (ativo) ICMSouISSouST(false);
  });

  connect(EditDura, &QLineEdit::editingFinished, this, [this] {
    const QString d = EditDura->text();
    // Empty, "0" and three or more characters pass; "5" and "45" are refused and cleared.
    if ((d.size() == 1 && d != "0") || d.size() == 2) {
      erro("A Durabilidade em km deve conter entre 3 e 6 numeros.");
      EditDura->clear();
      EditDura->setFocus();
    }
  });
  // Leaving the key and the manufacturer code warns at once; the save checks again.
  connect(EditControle, &QLineEdit::editingFinished, this, [this] {
    // The key can be typed only while inserting; carrega disables the field for an existing
    // product.
    if (Estado() != "Inserindo" || EditControle->text().isEmpty()) return;
    try {
      if (lib::VerificaSeCampoJaExiste(conn_, "Controle", "tproduto", txt(EditControle))) {
        erro("Já existe um produto cadastrado com este codigo de controle, digite outro codigo de controle ou deixe "
             "em branco.");
        EditControle->setFocus();
      }
    } catch (const std::exception& e) {
      ui::showError("consultar produto", e.what());
    }
  });
  connect(EditCodFabricante, &QLineEdit::editingFinished, this, [this] {
    if (Estado() != "Inserindo" && Estado() != "Alterando") return;
    const std::string cf = txt(EditCodFabricante);
    if (cf.empty()) return;
    try {
      // A manufacturer code that looks like a key may not equal an existing product's key, because
      // the same number would then name two products. Only codes of digits alone, without spaces
      // and up to 11 long, are compared: "12345" is looked up in Controle, "AB-12" is not.
      if (cf.find(' ') == std::string::npos && lib::ContemSomenteNumeros(cf) && cf.size() <= 11 &&
          lib::VerificaSeCampoJaExiste(conn_, "Controle", "tproduto", cf)) {
        erro("Já existe um produto cadastrado com este codigo de fabricante porem no campo controle, sendo assim "
             "digite outro codigo de fabricante ou deixe em branco.");
        EditCodFabricante->setFocus();
        return;
      }
      // The product being edited is left out by its key; without that, leaving the field unchanged
      // would report the product as its own duplicate. The name check further down does the same.
      if (!conn_.query("SELECT Controle FROM tproduto WHERE CodigoFornecedor = :pF AND Controle <> :pC LIMIT 1",
                       {{"pF", cf}, {"pC", EmEdicao()}})
               .empty()) {
        erro("Já existe um produto cadastrado com este codigo de fabricante, digite outro codigo de fabricante ou "
             "deixe em branco.");
        EditCodFabricante->setFocus();
      }
    } catch (const std::exception& e) {
      ui::showError("consultar produto", e.what());
    }
  });
  connect(EditProduto, &QLineEdit::editingFinished, this, [this] {
    if (Estado() != "Inserindo" && Estado() != "Alterando") return;
    const std::string nome = txt(EditProduto);
    if (nome.empty()) return;
    try {
      const auto r = conn_.query("SELECT Controle FROM tproduto WHERE Produto = :pN AND Controle <> :pC LIMIT 1",
                                 {{"pN", nome}, {"pC", EmEdicao()}});
      if (!r.empty()) {
        erro("Já existe um Produto cadastrado exatamente com este nome.");
        EditProduto->setFocus();
      }
    } catch (const std::exception& e) {
      ui::showError("consultar produto", e.what());
    }
  });
}

void TF_Prod::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  // The main window's "Estoque Baixo" and "Estoque Alto" open the list on that stock level.
  if (const QVariant i = RGEstoque->property("ItemIndex"); i.isValid()) {
    // Set silently, since the currentIndexChanged handler would clear the search text and query at
    // once. The property is emptied afterwards so that the level is applied once and does not
    // override the user's own choice at the next show.
    const QSignalBlocker b(RGEstoque);
    RGEstoque->setCurrentIndex(i.toInt());
    RGEstoque->setProperty("ItemIndex", QVariant());
  }
  voltaLista(false);
}

// Finds a field by its object name, which is how a Recusa names the field at fault. Null when no
// widget has that name, so the caller has to test the result.
QWidget* TF_Prod::campo(const std::string& nome) const { return findChild<QWidget*>(str(nome)); }

produtos::FiltroListaProduto TF_Prod::filtro() const {
  produtos::FiltroListaProduto f;
  f.item = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  if (!CheckBoxGrupo->isChecked()) f.grupo = chave(DBGrupoCons);
  if (!CheckBoxMarca->isChecked()) f.marca = chave(DBMarcaCons);
  f.estoque = RGEstoque->currentText().toStdString();
  f.inicio = periodoInicial();
  f.fim = periodoFinal();
  return f;
}

// Fills the list from the current filters. The column order given to preencheGrade is a contract:
// Imprimir, the label and similar-code actions and the formatting below address cells by number (0
// is the key, 4 the name, 7 the brand), and selecao fills the same layout. A column inserted in
// the middle has to be followed up in all of them.
void TF_Prod::Consulta() {
  db::Params p;
  const std::string sql = produtos::ConsultaListaProduto(filtro(), trigramas_ ? &*trigramas_ : nullptr, p);
  // The grid reads a page at a time, up to the list's row limit.
  const auto r = consultaPaginada(sql, p, limiteLinhas());
  preencheGrade(r,
                {"Controle", "Codigo de Barras", "Cod.Fabricante", "Grupo", "Produto", "Quant.", "Minimo", "Marca",
                 "Custo R$", "Lucro (%)", "Venda R$", "Data Preco", "Data Compra", "Data Venda", "Medida", "NCM",
                 "CEST"},
                {"Controle", "CodigoBarras", "CodigoFornecedor", "NomeGrupo", "Produto", "Qtd", "EstMinimo",
                 "NomeMarca", "Custo", "Lucro", "Venda", "DataUltimaAltPreco", "DataUltimaCompra", "DataUltimaVenda",
                 "NomeMedida", "NCM", "CEST"},
                4);
  // Cleared before painting, because pintaDestaques passes both flags to the colour rule; a normal
  // search also ends any coloured selection, which Imprimir reads from these flags.
  SelecaoAmarelo = SelecaoVermelho = false;
  pintaDestaques(r);
  // Display formats: money and percentage with two decimals, dates day first.
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    // Cells that are empty or do not parse as a plain number keep their text. Column 9, the profit
    // percentage, is formatted apart from the two money columns 8 and 10.
    for (int col : {8, 9, 10})
      if (auto* it = DBGrid1->item(i, col); it && !it->text().isEmpty())
        if (auto d = Decimal::parsePlain(it->text().toStdString()))
          it->setText(str(col == 9 ? d->edit(2) : d->display(2)));
    for (int col : {5, 6})
      if (auto* it = DBGrid1->item(i, col); it && !it->text().isEmpty())
        if (auto d = Decimal::parsePlain(it->text().toStdString())) it->setText(str(d->shortest()));
    // The dates (columns 11 to 13) the template's grid already shows as dd/mm/yyyy.
  }
  // If nadaEncontrado answers true the search is repeated once more from the start, with the
  // filters as they are then. It is asked only for an empty list, so a repeat that finds rows ends
  // there.
  if (DBGrid1->rowCount() == 0 && avisoNuvem.nadaEncontrado(this, EditCriterioRapido->text())) Consulta();
}

void TF_Prod::recarregaListas() {
  carregaLista(conn_, DBGrupo, "SELECT Controle, Grupo FROM tgrupo ORDER BY Grupo", "Grupo", true);
  carregaLista(conn_, DBMarca, "SELECT Controle, Marca FROM tmarca ORDER BY Marca", "Marca", true);
  carregaLista(conn_, DBMedida, "SELECT Controle, Medida FROM tmedida ORDER BY Medida", "Medida", true);
}

// Brings the edit page to the state of a new product: no movements, fresh combos, active, empty
// fields. carrega uses it too, so that nothing of the product shown before survives. Failing to
// read the lists is reported but does not stop the reset.
void TF_Prod::limpaEdicao() {
  ListViewItems->Limpa();
  try {
    recarregaListas();
  } catch (const std::exception& e) {
    ui::showError("consultar grupos, marcas e medidas", e.what());
  }
  {
    // The box is ticked without signals, so its toggled handlers do not run here; the enabling
    // they take care of is done by the explicit calls below.
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
  }
  habilitaPainel(true, nullptr);
  limpaCampos();
  ICMSouISSouST(false);
  // The rights come last, after habilitaPainel has enabled the panel and ICMSouISSouST has set the
  // fiscal fields; applied earlier, they could be undone by either.
  aplicaDireitos();
}

// Shows one product and answers whether it could be read. The page has already been cleared when
// the row turns out to be gone, so a false answer leaves empty fields, not those of the previous
// product.
bool TF_Prod::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto lido = produtos::LeProduto(conn_, controle);
  if (!lido) {
    ui::showMessage("Este registro não foi encontrado no banco de dados.", ui::Icon::Exclamation);
    return false;
  }
  const auto& p = *lido;
  mostraProduto(p);
  {
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(p.ativo);
  }
  // An inactive product has its panel disabled, yet CheckBoxAtivo is enabled right after so that
  // it can be activated again. The goods/services states are applied only to an active one, since
  // they would enable fields of a disabled panel.
  habilitaPainel(p.ativo, CheckBoxAtivo);
  habilita(CheckBoxAtivo, true);
  if (p.ativo) ICMSouISSouST(false);
  // The key identifies the record and cannot be changed once it exists.
  EditControle->setEnabled(false);
  // A failure to read the movements is reported, but the product itself still counts as loaded.
  try {
    ListViewItems->Preenche(produtos::MovimentosProduto(conn_, controle));
  } catch (const std::exception& e) {
    ui::showError("consultar os movimentos do produto", e.what());
  }
  return true;
}

void TF_Prod::Inserir() {
  if (abreInsercao() && EditProduto->isEnabled()) EditProduto->setFocus();
}

void TF_Prod::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de produto", [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Produto.\n\n- Modificar um Produto pode implicar em "
                    "como o sistema se comporta.\n- No lancamento de vendas, lancamento de compras, relatorios e "
                    "outros.\n\nConfirma a alteração do registro?",
                    EditProduto, CheckBoxAtivo, "liberar cadastro de produto");
}

void TF_Prod::Excluir() {
  excluiRegistro(
      "excluir o Produto",
      [&](std::int64_t c) {
        // Answers true, with the reason already shown, when other records refer to the product.
        if (!produtos::ProdutoReferenciado(conn_, c)) return false;
        ui::showMessage(produtos::TextoProdutoReferenciado(), ui::Icon::Exclamation);
        return true;
      },
      [&](std::int64_t c) { return carrega(c); },
      "Atenção leia como funciona a Exclusão de um Produto.\n\n- Excluir um Produto pode causar desordem no sistema, "
      "nas seguintes situações.\n- Caso ja exista lancamentos de venda com este tipo produto.\n- Caso ja exista "
      "lancamentos de compra com este produto.\n- Caso ja exista lancamentos de orcamento com este produto.\n- Veja "
      "na lista abaixo se existe algum lancamento e analise se pode excluir.\n\nConfirma a exclusão do registro?",
      [&](std::int64_t c) { return produtos::ExcluiProduto(conn_, c); },
      "Erro de excessão, não foi possivel excluir o registro em tproduto.", "liberar cadastro de produto");
}

void TF_Prod::Visualizar() {
  visualizaRegistro("visualizar cadastro de produto", [&](std::int64_t c) { return carrega(c); });
}

void TF_Prod::Cancelar() { cancela(EmEdicao(), "liberar cadastro de produto"); }

// Saves the page in two rounds. The first, numeroInvalido and then VerificaProduto, finds the
// refusals that need no lock; the second is GravaProduto's own check. In both a refusal shows its
// message and puts the focus on the field at fault, and the page stays in its editing state.
// Outside "Inserindo" and "Alterando" the call does nothing.
void TF_Prod::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  // A calculation still pending in the field that has the focus.
  if (focusWidget() == EditCusto || focusWidget() == EditLucro) CalculaVenda();
  else if (focusWidget() == EditVenda) CalculaLucro();
  // Read only after the pending calculation, so that the product carries the recalculated price or
  // profit and not the old one.
  const produtos::Produto p = doFormulario();
  // 0 tells the check and the save that this is a new product; otherwise it is the key of the one
  // being altered.
  const std::int64_t alterado = inserindo ? 0 : EmEdicao();
  const auto recusado = [&](const produtos::Recusa& recusa) {
    erro(recusa.mensagem);
    // A refusal whose field has no widget on the page shows only its message. Clearing applies to
    // line edits alone, so a combo at fault keeps its choice and just gets the focus.
    if (auto* w = campo(recusa.campo)) {
      if (recusa.limpaCampo)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
      w->setFocus();
    }
  };
  try {
    auto recusa = numeroInvalido();
    if (!recusa) recusa = produtos::VerificaProduto(conn_, p, alterado);
    if (recusa) {
      recusado(*recusa);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de produto" : "atualizar cadastro de produto", e.what());
    return;
  }
  // The save checks again under its lock: another workstation may have saved meanwhile.
  std::optional<produtos::Recusa> recusa;
  // An empty result means nothing was saved; `recusa` is filled when the reason is one the user
  // can correct.
  auto g = produtos::GravaProduto(conn_, p, alterado, hoje(), &recusa);
  if (recusa) recusado(*recusa);
  if (!g) return;
  // The key may have been left blank for the save to assign, so the field takes the one actually
  // stored before salvo moves on.
  EditControle->setText(QString::number(g->controle));
  salvo(inserindo, g->controle, "liberar cadastro de produto");
  // The tasks that came with the save start only now, when the product is stored and the page has
  // left its editing state.
  iniciaTarefas(g->tarefas);
}

void TF_Prod::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // Nothing is printed from an empty list.
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  acesso::Listagem l;
  l.relatorio = "TF_RProd";
  l.titulo = std::string("Listagem de Produtos") + (SelecaoAmarelo ? " Amarelo" : SelecaoVermelho ? " Vermelho" : "");
  l.colunas = {"Controle", "Cod.Barras", "Cod.Fabric.", "Grupo", "Produto", "Qtd", "Min", "Custo", "(%)", "Venda",
               "Data Compra", "Marca"};
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  // From the list page the search is run again and every page of it loaded, because the grid may
  // hold only the first rows. A coloured selection is printed as it stands: consultar would
  // replace it with the normal list. The edit page needs neither, as it prints one row.
  if (!naEdicao && !SelecaoAmarelo && !SelecaoVermelho) {
    auto espera = ui::openWait("Consultando dados aguarde...");
    consultar();
    carregaTodas();
  }
  // The grid's columns in the report's order.
  const int cols[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 7};
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    // From the edit page only the row whose key is in EditControle is printed.
    if (naEdicao && DBGrid1->item(i, 0)->text() != EditControle->text()) continue;
    std::vector<std::string> linha;
    // `cols` gives, for each report column, the grid column it comes from: report column 7,
    // "Custo", takes grid column 8, and the last one, "Marca", takes grid column 7. It has to have
    // as many entries as l.colunas, in the same order.
    for (int c : cols) linha.push_back(DBGrid1->item(i, c) ? DBGrid1->item(i, c)->text().toStdString() : "");
    l.linhas.push_back(std::move(linha));
  }
  acesso::ImprimeListagem()(l);
}

void TF_Prod::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_Prod", true);
}

void TF_Prod::montaMenus() {
  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  const auto abreLista = [this](const char* tela) {
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen(tela, this))) w->exec();
    // Only an open edit has to see a new group, brand or measure at once; otherwise limpaEdicao
    // reloads the lists when the next product is opened. The reload keeps the choices already
    // made, since carregaLista looks them up by key.
    if (Estado() == "Inserindo" || Estado() == "Alterando") {
      try {
        recarregaListas();
      } catch (const std::exception& e) {
        ui::showError("consultar grupos, marcas e medidas", e.what());
      }
    }
  };
  CadastrodeGrupo1 = cadastros->addAction("Cadastro de Grupo", this, [=] { abreLista("TF_Grupo"); });
  CadastrodeMarca1 = cadastros->addAction("Cadastro de Marca", this, [=] { abreLista("TF_Marca"); });
  CadastrodeMedida1 = cadastros->addAction("Cadastro de Medida", this, [=] { abreLista("TF_Medida"); });
  // The stock rule and tyre size registries, after their own access check.
  const auto abreRegra = [this](const char* tela) {
    // The access check comes before the screen is created, so a refused user never gets the window
    // built.
    if (!VerificaPermissao(conn_, "Botao Visualizar", tela)) return;
    acesso::ExecutaTela(qobject_cast<QDialog*>(ui::createScreen(tela, this)));
  };
  cadastros->addAction("Cadastro de Associação Medida, Modelo de Veiculo", this,
                       [=] { abreRegra("TF_MedidaModelo"); });
  cadastros->addAction("Cadastro de Regra Compra Produto", this, [=] { abreRegra("TF_RegraCompraProduto"); });
  cadastros->addAction("Cadastro de Regra Sucata Produto", this, [=] { abreRegra("TF_RegraSucataProduto"); });
  auto* etiquetas = Outros->addMenu("Impressão de Etiquetas");
  CodigodeBarras1 = etiquetas->addAction("Codigo de Barras", this, [this] {
    const int r = DBGrid1->currentRow();
    if (r < 0) return;
    auto* w = new TF_EtiquetaQtd(conn_, this);
    // All fields are filled before exec, because the label window reads them in its showEvent. The
    // texts come from the grid's cells, by the column numbers set in Consulta; a missing cell
    // gives an empty text.
    w->Controle = selecionado();
    const auto texto = [&](int col) { return DBGrid1->item(r, col) ? DBGrid1->item(r, col)->text().toStdString() : ""; };
    w->Produto = texto(4);
    w->CodigoBarras = texto(1);
    w->CodigoFornecedor = texto(2);
    w->Marca = texto(7);
    w->exec();
  });
  Atualizardadosemmassa1 = Outros->addAction("Atualizar dados em massa", this, [this] {
    // The grid holds only the pages read so far, so the rest are loaded first; without this the
    // mass update would get just the visible part of the list. Its keys are then taken from column
    // 0, and the list is queried again afterwards to show the new values.
    carregaTodas();
    std::vector<std::int64_t> listados;
    for (int i = 0; i < DBGrid1->rowCount(); ++i) listados.push_back(DBGrid1->item(i, 0)->text().toLongLong());
    auto* w = new TF_AtualizaEstoque(conn_, std::move(listados), LabelRegistros->text(), RegimeTributario, this);
    w->exec();
    consultar();
  });
  Atualizarcodigossimilares1 = Outros->addAction("Atualizar codigos similares", this, [this] {
    const int r = DBGrid1->currentRow();
    if (r < 0) return;
    auto* w = new TF_ProdCodSim(conn_, selecionado(), DBGrid1->item(r, 4)->text(), this);
    w->exec();
    // Asked for explicitly because the current row has not changed, so the currentCellChanged
    // handler below will not refresh the title.
    ConsultaSimilares();
  });
  // Moving between columns of the same row does not query again.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
    if (r != pr) ConsultaSimilares();
  });
  ligaTeclasProduto();
}

void TF_Prod::ConsultaSimilares() {
  // The codes are joined into the window title, so "A1" and "B2" read "A1   |   B2". Without a
  // selected row, without codes or after a failed query the text stays empty and the title goes
  // back to the screen's normal name.
  std::string codigos;
  if (const std::int64_t c = selecionado(); c > 0) {
    try {
      for (const auto& r : conn_.query("SELECT Produto, CodigoFabricante FROM tprodutocodsim WHERE Produto = :pC ORDER BY "
                                       "Controle",
                                       {{"pC", c}}))
        codigos += (codigos.empty() ? "" : "   |   ") + r["CodigoFabricante"].asString();
    } catch (const std::exception& e) {
      ui::showError("consultar codigos similares", e.what());
    }
  }
  setWindowTitle(codigos.empty() ? "Cadastro de Produtos" : str("Codigos de Fabricantes Similires:   " + codigos));
}

// The product registry's own keys. The template's tool-bar keys (F2 Inserir, F3 Alterar,
// F4 Excluir, F5 Visualizar, F7 Imprimir, F8 Sair, F11 Cancelar, F12 Salvar) act as their
// buttons; the product actions that used the same keys take them with Shift, and each is
// listed with its key under "Outros".
std::vector<TF_Prod::TeclaProduto> TF_Prod::teclasProduto() {
  const auto indisponivel = [](const char* o) {
    ui::showMessage(std::string(o) + " ainda não está disponível nesta versão do sistema.", ui::Icon::Exclamation);
  };
  // Each entry is a menu text, a key and an action. ligaTeclasProduto turns every one into a menu
  // entry and a key binding, so adding a line here is enough. Keys have to be unique: teclaProduto
  // runs the first match and stops.
  return {
      {"Estoque nas filiais", QKeySequence(Qt::SHIFT | Qt::Key_F2),
       [this] { produtos::AbreEstoqueFiliais(conn_, selecionado(), this); }},
      {"Localizar medida de pneu", QKeySequence(Qt::SHIFT | Qt::Key_F5),
       [this, indisponivel] {
         if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_MedidaLocaliza", this))) {
           acesso::ExecutaTela(w);
           EditCriterioRapido->setCursorPosition(static_cast<int>(EditCriterioRapido->text().size()));
           consultar();
         } else {
           indisponivel("A localização de medidas de pneu");
         }
       }},
      {"Cadastro de produtos da nuvem", QKeySequence(Qt::SHIFT | Qt::Key_F7),
       [this] {
         if (produtos::AbreCatalogoNuvem(this)) consultar();
       }},
      {"Foto do produto", QKeySequence(Qt::Key_F10),
       [this] {
         const std::int64_t c = selecionado();
         // A product still being inserted has no stored row to take a photo from.
         if (Estado() == "Inserindo" || c <= 0) return;
         // A row deleted meanwhile is told and the list refreshed; the program goes on.
         if (!produtos::MostraFotoProduto(conn_, c, this, "O Registro que você selecionou não existe no Banco de Dados."))
           consultar();
       }},
      {"Local e custo real", QKeySequence(Qt::SHIFT | Qt::Key_F11),
       [this] {
         const std::int64_t c = selecionado();
         if (c <= 0) return;
         // Read from the database and not from the grid, so the values are those stored at this
         // moment. A cost that does not parse is shown as zero; a product deleted meanwhile shows
         // nothing.
         const auto r = conn_.query("SELECT Local, Custo FROM tproduto WHERE Controle = :pC", {{"pC", c}});
         if (r.empty()) return;
         const auto custo = Decimal::parsePlain(r[0]["Custo"].asString()).value_or(Decimal());
         ui::showMessage("Local: " + r[0]["Local"].asString() + "\nCusto Real: R$ " + custo.display(2),
                         ui::Icon::Information);
       }},
      {"Preço mínimo pela regra de compra", QKeySequence(Qt::CTRL | Qt::Key_R),
       [this] { produtos::MostraPrecoGenerico(conn_, selecionado()); }},
  };
}

void TF_Prod::ligaTeclasProduto() {
  auto* importar = Outros->addMenu("Importar cadastros de outros sistemas");
  importar->setObjectName("Importarcadastros1");
  // Importers that take a callback are handed consultar, so that they can refresh this list with
  // the products they bring in.
  importar->addAction("Sistema SIC", this, [this] {
    importacao::SistemaSICemCwinsic1ProdutoClick(conn_, this, [this] { consultar(); });
  })->setObjectName("SistemaSICemCwinsic1");
  importar->addAction("Sistema Ciaf", this, [this] {
    importacao::SistemaCiaf1ProdutoClick(conn_, [this] { consultar(); });
  })->setObjectName("SistemaCiaf1");
  importar->addAction("Sistema NetPlus", this, [this] {
    importacao::SistemaQuarvela1ProdutoClick(conn_, this, [this] { consultar(); });
  })->setObjectName("SistemaQuarvela1");
  importar->addAction("Sistema FaqSystem", this, [this] {
    importacao::SistemaFaqSystem1ProdutoClick(conn_, this, [this] { consultar(); });
  })->setObjectName("SistemaFaqSystem1");
  importar->addAction("Sistema Super Oficina", this, [this] {
    importacao::SistemaDravinta1ProdutoClick(conn_, this, [this] { consultar(); });
  })->setObjectName("SistemaDravinta1");
  importar->addAction("Sistema HS Zeradodedav", this, [this] { importacao::SistemaHSInformatica1Click(conn_, this); })
      ->setObjectName("SistemaHSInformatica1");
  importar->addAction("Sistema Prorsoft em C:\\prorsoft\\central2.mdb", this, [this] {
    importacao::SistemaProrsoftemCprorsoft1Click(conn_, [this] { consultar(); });
  })->setObjectName("SistemaProrsoftemCprorsoft1");
  importar->addAction("Sistema Progercom em C:\\Progercom\\BDProgercom.mdb", this, [this] {
    importacao::SistemaProgercomemCProgercomProgercommdb1ProdutoClick(conn_, [this] { consultar(); });
  })->setObjectName("SistemaProgercomemCProgercomProgercommdb1");
  importar->addAction("Sistema HL Systems em C:\\HLSYSTEMS\\Dados.mdb", this, [this] {
    importacao::SistemaHLSystemsemCHLSYSTEMSDadosmdb1ProdutoClick(conn_, [this] { consultar(); });
  })->setObjectName("SistemaHLSystemsemCHLSYSTEMSDadosmdb1");
  Outros->addSeparator();
  // The vector lives only for this loop, so what is needed later is copied: the action goes into
  // the connection, and the key with its QAction into acoesTecla_, where teclaProduto looks it up.
  for (const auto& t : teclasProduto()) {
    // The key is shown in the entry's shortcut column; the window's key handler runs it.
    auto* a = Outros->addAction(QString::fromUtf8(t.texto) + "\t" + t.tecla.toString(QKeySequence::NativeText));
    connect(a, &QAction::triggered, this, t.acao);
    acoesTecla_.emplace_back(t.tecla, a);
  }
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return teclaProduto(e); });
}

// Runs a product key and answers true when it was used; false lets the key go on to its usual
// handling. The whole combination is compared, so Shift+F2 matches its entry while F2 alone is
// left to the template. Triggering the QAction makes key and menu take the same path.
bool TF_Prod::teclaProduto(QKeyEvent* e) {
  const QKeySequence pressionada(e->keyCombination());
  for (const auto& [tecla, acao] : acoesTecla_)
    if (tecla == pressionada) {
      acao->trigger();
      return true;
    }
  // Ctrl+A and Ctrl+V are the coloured selections on the list page only; in the fields of
  // the edit page they select and paste as anywhere else.
  const bool ctrl = e->modifiers() == Qt::ControlModifier;
  if (ctrl && (e->key() == Qt::Key_A || e->key() == Qt::Key_V)) return selecaoParada(e->key() == Qt::Key_A);
  return false;
}

void TF_Prod::ligaGTIN() {
  SBGTIN = new QPushButton("GTIN", PanelPrincipal);
  SBGTIN->setObjectName("SBGTIN");
  SBGTIN->setToolTip("Consulta o GTIN na base do CCG via SVRS");
  SBGTIN->setAutoDefault(false);
  if (auto* g = qobject_cast<QGridLayout*>(PanelPrincipal->layout())) g->addWidget(SBGTIN, 0, 7);
  connect(SBGTIN, &QPushButton::clicked, this, [this] {
    auto* w = new TF_ConsultaGTIN(this);
    // Only a valid code is carried over; the dialog opens blank otherwise.
    if (lib::ValidaGTIN(txt(EditCodBarras))) w->EditCodBarras->setText(EditCodBarras->text());
    w->escolhido = [this](const std::string& produto, const std::string& ncm, const std::string& cest) {
      // Runs while the dialog is still open, as it calls this just before closing. setText does
      // not emit editingFinished, so filling EditNCM starts no tax table lookup by itself.
      EditProduto->setText(str(produto));
      EditNCM->setText(str(ncm));
      EditCEST->setText(str(cest));
      EditProduto->setFocus();
    };
    w->exec();
  });
  connect(EditCodBarras, &QLineEdit::editingFinished, this, &TF_Prod::codigoBarrasSaiu);
  // The tax table is read off the screen's thread while the user goes on to the next
  // fields; what it says (the rates, or why there are none) is written in the memo beside
  // the code, never in a box over the fields being typed. An answer for a code changed
  // meanwhile is dropped.
  connect(EditNCM, &QLineEdit::editingFinished, this, [this] {
    if (EditNCM->text().isEmpty() || (Estado() != "Inserindo" && Estado() != "Alterando")) return;
    std::filesystem::path arquivo;
    try {
      // The path is found here, on the screen's thread, because it needs conn_. The background
      // work then gets copies of the path and the code and touches neither the connection nor any
      // widget.
      arquivo = produtos::ArquivoIBPTax(conn_);
    } catch (const std::exception& e) {
      MemoNCM->setPlainText(str(ui::errorText("consultar o codigo NCM", e.what())));
      return;
    }
    const QString codigo = EditNCM->text();
    // Numbers the lookups so that only the latest may write. Leaving the field with code A gives 1
    // and then with code B gives 2; the answer for A arrives with n = 1, differs from 2 and is
    // dropped. The text is compared as well, which catches a code being retyped before the field
    // is left again.
    ++consultaNCM_;
    ConsultaSemBloqueio<produtos::ResultadoNCM>(
        this, [arquivo, c = codigo.trimmed().toStdString()] { return produtos::ProcuraNCM(arquivo, c); },
        [this, codigo, n = consultaNCM_](std::optional<produtos::ResultadoNCM> r, const std::string& falha) {
          if (n != consultaNCM_ || EditNCM->text() != codigo) return;
          consultaNCM_ = 0;
          if (Estado() != "Inserindo" && Estado() != "Alterando") return;
          if (!r) MemoNCM->setPlainText(str(ui::errorText("consultar o codigo NCM", falha)));
          else MemoNCM->setPlainText(str(r->registro ? produtos::TextoMemoNCM(*r->registro) : r->erro));
        });
  });
}

// Checks the bar code when its field is left, from the cheapest step to the slowest: the format,
// then duplicates in the database, then, only if the setting is "SIM", the online lookup that
// fills the name, NCM and CEST. An empty field and the literal "SEM GTIN" are accepted as having
// no code.
void TF_Prod::codigoBarrasSaiu() {
  if (Estado() != "Inserindo" && Estado() != "Alterando") return;
  const std::string cb = txt(EditCodBarras);
  if (cb.empty() || cb == "SEM GTIN") return;
  if (!lib::ValidaGTIN(cb)) {
    erro("Codigo de barras invalido digite novamente ou deixe em branco.");
    EditCodBarras->setFocus();
    return;
  }
  try {
    const auto r = conn_.query("SELECT Controle FROM tproduto WHERE CodigoBarras = :pB AND Controle <> :pC LIMIT 1",
                               {{"pB", cb}, {"pC", EmEdicao()}});
    if (!r.empty()) {
      erro("Já existe um produto cadastrado com este codigo de barras, digite outro codigo ou deixe em branco.");
      EditCodBarras->setFocus();
      return;
    }
    if (lib::RetornaValorCampo(conn_, "Definicao", "tconfiguracao", "Configuracao", "ProdutoConsultaOnlineGTIN") != "SIM")
      return;
  } catch (const std::exception& e) {
    ui::showError("consultar codigo de barras", e.what());
    return;
  }
  // The screen repaints and takes input during the lookup: the field may be left again, the
  // edit cancelled or the code changed meanwhile. The answer is used only for the code still
  // being edited, and one lookup runs at a time.
  if (consultandoGTIN_) return;
  consultandoGTIN_ = true;
  // The window may be destroyed while ConsultaGTIN handles events. QPointer then turns null, and
  // the method has to return without touching any member, not even consultandoGTIN_.
  const QPointer<TF_Prod> tela(this);
  const auto resposta = produtos::ConsultaGTIN(cb);
  if (!tela) return;
  // Released before the checks below, since each of them may return; a flag left set would block
  // all later lookups of this window.
  consultandoGTIN_ = false;
  if ((Estado() != "Inserindo" && Estado() != "Alterando") || txt(EditCodBarras) != cb) return;
  auto& aviso = produtos::AvisoBandeja();
  if (!resposta) {
    if (aviso) aviso("Vorlen informa", "Não foi possivel consultar o codigo de barras", true);
    return;
  }
  if (resposta->xProd.empty()) {
    if (aviso) aviso("Vorlen informa", resposta->xMotivo, false);
    return;
  }
  // The name is replaced by the registry's description, but NCM and CEST only when the answer has
  // them, so that values typed by hand are not wiped by blanks.
  EditProduto->setText(str(resposta->xProd));
  if (!resposta->NCM.empty()) EditNCM->setText(str(resposta->NCM));
  if (!resposta->CEST.empty()) EditCEST->setText(str(resposta->CEST));
}

void TF_Prod::ligaFoto() {
  ImageProd->setToolTip("Proporção de 100% de largura por 75% de altura");
  ImageProd->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Kept in a member and called only when "Procurar" is used, so the file dialog can be replaced
  // after the window is built.
  escolheArquivoFoto = [this] {
    return QFileDialog::getOpenFileName(this, "Selecionar imagen no formato *.jpg", QString(),
                                        "Imagens no Formato *.jpg (*.jpg)");
  };
  const auto adiciona = [this](const char* texto, auto f) {
    auto* a = new QAction(texto, ImageProd);
    ImageProd->addAction(a);
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  // When the image cannot be turned into a JPEG the present photo stays. The menu actions hold
  // their own copy of this lambda, because the local one is gone by the time they run.
  const auto poe = [this](const QImage& img) {
    if (auto jpeg = produtos::JpegDaImagem(img)) mostraFoto(*jpeg);
  };
  Colar1 = adiciona("Colar", [=] {
    const QImage img = QApplication::clipboard()->image();
    if (img.isNull()) {
      ui::showMessage(ui::errorText("inserir a Imagem", "Não existe nenhuma imagen na area de transferencia.",
                                    "Solução: Copie a imagen corretamente e tente novamente."),
                      ui::Icon::Error);
      return;
    }
    poe(img);
  });
  Procurar1 = adiciona("Procurar", [=, this] {
    const QString f = escolheArquivoFoto();
    // An empty name means the file dialog was cancelled.
    if (!f.isEmpty()) poe(QImage(f));
  });
  // Empty bytes stand for no photo.
  Excluir1 = adiciona("Excluir", [this] { mostraFoto({}); });
  Ajustartamanho1 = adiciona("Ajustar tamanho", [this] { ImageProd->setScaledContents(true); });
  Mantertamanho1 = adiciona("Manter tamanho", [this] { ImageProd->setScaledContents(false); });
}

// Colours the rows by the stock rule. Row i of the result has to be row i of the grid, so this
// runs right after the fill, before the user can sort; the shorter of the two sets the limit, as
// the grid may hold fewer rows than the result. The date is taken once, so every row is judged by
// the same day.
void TF_Prod::pintaDestaques(const db::Result& r) {
  const rtl::Date h = hoje();
  for (int i = 0; i < static_cast<int>(r.size()) && i < DBGrid1->rowCount(); ++i) {
    if (r[i]["Ativo"].asString() == "N") continue;  // inactive rows keep their grey
    const auto d = produtos::DestaqueDe(regra_, SelecaoAmarelo, SelecaoVermelho, r[i]["Qtd"].asDouble(),
                                        r[i]["Grupo"].asInt(), r[i]["DataUltimaCompra"].asDate(),
                                        r[i]["DataUltimaVenda"].asDate(), h);
    if (d == produtos::Destaque::Nenhum) continue;
    const QBrush cor(d == produtos::Destaque::Amarelo ? QColor(0xFF, 0xFF, 0x99) : QColor(0xFF, 0xCC, 0x99));
    for (int j = 0; j < DBGrid1->columnCount(); ++j)
      if (auto* it = DBGrid1->item(i, j)) it->setBackground(cor);
  }
}

// Handles Ctrl+A (yellow) and Ctrl+V (red). False means the key was not used and keeps its normal
// meaning: off the list page, or when the rule has no groups for that colour. Once past those
// tests the key counts as used, even if the rule gives no condition and the list stays as it was.
bool TF_Prod::selecaoParada(bool amarelo) {
  if (PageControl->currentWidget() != PaginaGrid) return false;
  if ((amarelo ? regra_.gruposAmarelo : regra_.gruposVermelho).empty()) return false;
  if (!amarelo) QApplication::clipboard()->clear();
  db::Params p;
  const std::string onde = produtos::CondicaoSelecao(regra_, amarelo, hoje(), p);
  if (!onde.empty()) selecao(onde, &p, amarelo, !amarelo);
  return true;
}

// Replaces the list with the products meeting a condition, ignoring the screen's filters and
// reading every row in one query. `condicao` is put into the SQL as it is, so it has to be text
// built by the program, with values passed through `parametros`; null means the condition has
// none. Both flags are set from the arguments and decide the colours and the title of a printout.
void TF_Prod::selecao(const std::string& condicao, const db::Params* parametros, bool amarelo, bool vermelho) {
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  try {
    const auto r = conn_.query(
        "SELECT tproduto.Controle, tproduto.CodigoBarras, tproduto.CodigoFornecedor, tproduto.Produto, tproduto.Qtd,"
        " tproduto.EstMinimo, tproduto.Custo, tproduto.Lucro, tproduto.Venda, tproduto.DataUltimaCompra, tproduto.NCM,"
        " tproduto.CEST, tproduto.DataUltimaVenda, tproduto.Ativo, tproduto.DataUltimaAltPreco, tproduto.Grupo,"
        " tgrupo.Grupo AS NomeGrupo, tmarca.Marca AS NomeMarca, tmedida.Medida AS NomeMedida FROM tproduto"
        " LEFT JOIN tgrupo ON tproduto.Grupo = tgrupo.Controle LEFT JOIN tmarca ON tproduto.Marca = tmarca.Controle"
        " LEFT JOIN tmedida ON tproduto.Medida = tmedida.Controle WHERE " + condicao + " ORDER BY tproduto.Produto",
        parametros ? *parametros : db::Params{});
    // The same titles, fields and order as in Consulta, because the actions that read cells by
    // number work on this list too.
    preencheGrade(r,
                  {"Controle", "Codigo de Barras", "Cod.Fabricante", "Grupo", "Produto", "Quant.", "Minimo", "Marca",
                   "Custo R$", "Lucro (%)", "Venda R$", "Data Preco", "Data Compra", "Data Venda", "Medida", "NCM",
                   "CEST"},
                  {"Controle", "CodigoBarras", "CodigoFornecedor", "NomeGrupo", "Produto", "Qtd", "EstMinimo",
                   "NomeMarca", "Custo", "Lucro", "Venda", "DataUltimaAltPreco", "DataUltimaCompra", "DataUltimaVenda",
                   "NomeMedida", "NCM", "CEST"},
                4);
    // Set only after the query and the fill have succeeded, so a failed selection leaves the flags
    // matching the list still on screen; and before painting, which reads them.
    SelecaoAmarelo = amarelo;
    SelecaoVermelho = vermelho;
    pintaDestaques(r);
  } catch (const std::exception& e) {
    ui::showError("consultar", e.what());
  }
  LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
  setEstado(Estado());
}

void TF_Prod::ligaManutencao() {
  auto* m = new QMenu("Manutenção Agendada", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), m);
  // The selections tell a value never filled in from a zero: Durabilidade is tested for NULL or
  // the number 0, while Validade is a text, where both NULL and '' count as missing and zero is
  // '0'.
  SelecionarSemDurabilidade1 = m->addAction("Selecionar itens sem Durabilidade", this, [this] {
    selecao("tproduto.Durabilidade IS NULL");
  });
  SelecionarSemValidade1 = m->addAction("Selecionar itens sem Validade", this, [this] {
    selecao("(tproduto.Validade IS NULL OR tproduto.Validade = '')");
  });
  SelecionarDurabilidadeZero1 = m->addAction("Selecionar itens com Durabilidade = 0", this, [this] {
    selecao("tproduto.Durabilidade = 0");
  });
  SelecionarValidadeZero1 = m->addAction("Selecionar itens com validade = 0", this, [this] {
    selecao("tproduto.Validade = '0'");
  });
  RecalcularManutencaoAgendada1 = m->addAction("Recalcular Manutenção Agendada", this, [this] {
    if (!ui::confirm("Atenção leia como funciona o calculo da manutenção agendada.\n\n- Sera calculado uma data para "
                     "manutenção agendada de todos os itens listados.\n- A manutenção agendada sera feita para todos "
                     "os clientes que esses itens listados foram vendidos.\n- O calculo sera feito baseada na "
                     "durabilidade media em km rodados ou validade em numero de meses.\n- A data do agendamento sera a "
                     "mais proxima o que ocorrer primeiro entre a durabilidade e validade.\n\nConfirma o calculo da "
                     "manutenção agendada?"))
      return;
    // Every listed product is recalculated, not just the pages already read, as the question above
    // promises.
    carregaTodas();
    auto espera = ui::openWait("Iniciando procedimento de manutenção agendada automaticamente aguarde...");
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
      const std::int64_t k = DBGrid1->item(i, 0)->text().toLongLong();
      try {
        // Durability and validity are not columns of the grid, so they are read per product; one
        // deleted since the list was made is skipped.
        const auto r = conn_.query("SELECT Produto, Durabilidade, Validade FROM tproduto WHERE Controle = :pC",
                                   {{"pC", k}});
        if (r.empty()) continue;
        espera->setMessage("Selecionando vendas de " + r[0]["Produto"].asString() + " aguarde...");
        // One transaction per product, committed before the next begins: a failure is reported and
        // the loop goes on, and the products already done keep their new schedules.
        db::Transaction t(conn_);
        produtos::RecalculaAgendamento(conn_, k, r[0]["Durabilidade"].asString(), r[0]["Validade"].asString());
        t.commit();
      } catch (const std::exception& e) {
        ui::showError("recalcular manutenção agendada", e.what());
      }
    }
  });
}
