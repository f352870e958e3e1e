/*
 * Product search window: builds a query from the typed text, the chosen field and the group and
 * brand filters, fills the grid with the result, and hands the picked product's key to the screen
 * that asked for it. Filter changes, longer typed text and several keys lead to AtualizaConsulta,
 * which gets its SQL from MontaConsultaProduto, passes the rows to preencheLista and then
 * refreshes the title, counter and buttons. ConsultaProduto() holds the tag that names the
 * receiving screen; it must be set before the window is built, because the constructor copies it,
 * and done() clears it. The yellow and red selections replace the list through the same filler, so
 * their two flags must be set before it runs.
 */
#include "registry/products/FConProduto.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "screens/CadastroPadrao.h"
#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/AcoesProduto.h"
#include "registry/products/BuscaProduto.h"
#include "platform/rtl/decimal.h"
#include "registry/products/Configuracoes.h"
#include "registry/products/Destaques.h"
#include "registry/products/PrecoGenerico.h"
#include "registry/products/Produto.h"

using rtl::Decimal;

// One tag for the whole program, handed out by reference so that a calling screen can set it and
// the window can clear it. Empty means that no screen is waiting for a product.
std::string& ConsultaProduto() {
  static std::string tag;
  return tag;
}

// Tells whether a text reads like a tyre search, by length and fixed positions. "175/70R13" has 9
// characters with '/' at 3 and 'R' at 6, so it passes; the last test finds the same pattern five
// characters further on. Lengths 6 to 8 are refused before any position is read, and a text of 4
// or 5 characters can pass only by starting with "PNEU". The length guards in front of the indexes
// keep them inside the string.
bool PareceMedidaPneu(const std::string& t) {
  const std::size_t n = t.size();
  if (!(n == 4 || n == 5 || n >= 9)) return false;
  return t.rfind("PNEU", 0) == 0 || (n >= 7 && t[3] == '/' && t[6] == 'R') || (n >= 12 && t[8] == '/' && t[11] == 'R');
}

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }

// The screens that receive a product, by tag: class name and the field written.
struct Chamador {
  const char* tag;
  const char* tela;
};
// escreveNoChamador takes the first entry whose tag matches, so a tag must appear once. A new
// receiving screen needs an entry here, and an "EditCodigo" line edit unless it gets its own case
// there.
constexpr Chamador kChamadores[] = {
    {"venda", "TF_Venda"},         {"compra", "TF_Compra"},
    {"orcamento", "TF_Orc"},       {"complementar", "TF_Complementar"},
    {"regracompraproduto", "TF_RegraCompraProduto"}, {"ped", "TF_Ped"},
    {"regrasucataproduto", "TF_RegraSucataProduto"}, {"inversao", "TF_Inversao"},
    {"inversaoespecial", "TF_InversaoEspecial"},     {"importaxml", "TF_ImportaArquivoXML"},
    {"frente", "TF_FrenteCaixa"}};

// The open screen of class `tela` (its object name is the class name without "T").
QWidget* telaAberta(const char* tela) {
  // "TF_Venda" becomes "F_Venda". Either the class name or the object name is enough, and the
  // first match is returned whether it is visible or not.
  const QString nome = QString(tela).mid(1);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (QString(w->metaObject()->className()) == tela || w->objectName() == nome) return w;
  // Null when the screen isn't open; the caller must test for it.
  return nullptr;
}

// The grid's columns from left to right, in the same order as the titles given to colunasFixas.
// preencheLista formats by position (9 is the price, 10 and 11 the dates), so moving a column
// means changing all three places.
constexpr const char* kColunas[] = {"Controle", "CodigoBarras", "CodigoFornecedor", "NomeGrupo", "Produto", "Qtd",
                                    "EstMinimo", "Impar", "NomeMarca", "Venda", "DataUltimaCompra",
                                    "DataUltimaVenda"};
// tproduto.Grupo and tproduto.Marca are keys, while the joined tables use the same column names
// for the texts; the aliases NomeGrupo and NomeMarca keep the two apart. The text stops right
// after the table name so that an index hint can follow it.
constexpr const char* kColunasSelect =
    "SELECT tproduto.Controle, tproduto.CodigoBarras, tproduto.CodigoFornecedor, tproduto.Produto, tproduto.Qtd,"
    " tproduto.EstMinimo, tproduto.Custo, tproduto.Medida, tproduto.Lucro, tproduto.Venda, tproduto.DataUltimaCompra,"
    " tproduto.Local, tproduto.Marca, tproduto.Impar, tproduto.Generico, tproduto.Grupo, tproduto.DataUltimaVenda,"
    " tgrupo.Grupo AS NomeGrupo, tmarca.Marca AS NomeMarca FROM tproduto";
// Left joins, so a product without a group or brand still appears, with that name empty.
constexpr const char* kJuncoes =
    " LEFT JOIN tgrupo ON tproduto.Grupo = tgrupo.Controle LEFT JOIN tmarca ON tproduto.Marca = tmarca.Controle ";
const std::string kSelect = std::string(kColunasSelect) + kJuncoes;

// The rows a search shows at once; the whole count is asked for on demand. Listing every
// product of a large registry took seconds at each keystroke.
constexpr int kPrimeiraTela = 200;

// Gathers the setting names the window and its helpers need, so that they are read in one call.
// The constructor looks its own settings up in that result, so a new one must be added here too.
std::vector<const char*> chavesAbertura() {
  std::vector<const char*> k = produtos::AvisoNuvem::kChaves;
  k.insert(k.end(), produtos::kChavesDestaque.begin(), produtos::kChavesDestaque.end());
  k.push_back("PermitiCadastraProdutoDiretoConsulta");
  return k;
}

}  // namespace

// Reads the settings and delegates. A caller that already holds them can use the other
// constructor, provided they include the keys of chavesAbertura.
TF_ConProduto::TF_ConProduto(db::Connection& conn, QWidget* parent)
    : TF_ConProduto(conn, produtos::LeConfiguracoes(conn, chavesAbertura()), parent) {}

TF_ConProduto::TF_ConProduto(db::Connection& conn, const produtos::Configuracoes& k, QWidget* parent)
    : ConsultaPadrao(conn,
                     {"F_ConProduto", "Consulta de Produtos", 1000, 560,
                      {"Todos Pesquisáveis", "Produto", "Controle", "Codigo de Barras", "Codigo do Fabricante",
                       "Local Fisico do Estoque"},
                      100, 900, "TF_Prod"},
                     parent),
      avisoNuvem(conn, k) {
  // Copied once: changing ConsultaProduto() after this point doesn't change where this window
  // sends its product.
  tag_ = ConsultaProduto();
  DBGrid1->setToolTip(
      "Comandos especiais\n\nF2 - Consulta estoque nas filiais caso existam.\n\nF3 - Abre a janela de cadastro de "
      "produtos.\n\nF7 - Abre a janela de baixar produtos da nuvem para seu cadastro de produtos local.\n\nF9 - Abre "
      "a janela de lançamento de cotação de pneu.\n\nF10 - Mostra a foto do produto caso exista.\n\nF11 - Mostra "
      "dados adicionais do produto como localização fisica do estoque.\n");
  CheckBoxGrupo = new QCheckBox("Todos os Grupo", this);
  CheckBoxGrupo->setObjectName("CheckBoxGrupo");
  CheckBoxGrupo->setChecked(true);
  DBGrupo = new QComboBox(this);
  DBGrupo->setObjectName("DBGrupo");
  DBGrupo->setEnabled(false);
  CheckBoxMarca = new QCheckBox("Todas as Marcas", this);
  CheckBoxMarca->setObjectName("CheckBoxMarca");
  CheckBoxMarca->setChecked(true);
  DBMarca = new QComboBox(this);
  DBMarca->setObjectName("DBMarca");
  DBMarca->setEnabled(false);
  // Rich text is needed for the "(contar)" link that AtualizaConsulta puts in the label.
  LabelRegistros->setTextFormat(Qt::RichText);
  connect(LabelRegistros, &QLabel::linkActivated, this, [this] { contaRegistros(); });
  BtCadastra = new QPushButton("Cadastre agóra clicando aqui", this);
  BtCadastra->setObjectName("BtCadastra");
  BtCadastra->hide();
  BtCadastra->setAutoDefault(false);
  // Without a tag there is no screen to receive a product, so the choose button stays hidden.
  // Enter and double click test its visibility and follow the same rule.
  Bt2->setVisible(!tag_.empty());
  // The designed widths, set once: a bar code and a date always fit, the name takes the rest.
  const QString data = "00/00/0000";
  colunasFixas({{"Controle", 57},
                {"Codigo de Barras", 95, "0000000000000"},
                {"Cod.Fabricante", 75},
                {"Grupo", 97},
                {"Produto", 305},
                {"Quant.", 40},
                {"Minimo", 40},
                {"Í", 15},
                {"Marca", 90},
                {"Venda R$", 60},
                {"Data Compra", 75, data},
                {"Data Venda", 75, data}},
               4);

  auto* filtro = new QHBoxLayout;
  filtro->addWidget(new QLabel("Campo:", this));
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxCampos, EditCriterioRapido, CheckBoxGrupo, DBGrupo,
                                                    CheckBoxMarca, DBMarca, LabelRegistros, Bt2, BitBtn1, BtCadastra})
    filtro->addWidget(w);
  auto* lay = new QVBoxLayout(this);
  auto* titulo = new QLabel("Consulta de Produtos", this);
  titulo->setObjectName("PanelTitulo");
  lay->addWidget(titulo);
  lay->addWidget(DBGrid1, 1);
  lay->addLayout(filtro);

  regra_ = produtos::RegraDestaqueDe(k);
  // Exactly "SIM" allows the quick creation; any other value turns it off.
  permiteCadastro_ = k.at("PermitiCadastraProdutoDiretoConsulta") == "SIM";

  connect(Timer1, &QTimer::timeout, this, &TF_ConProduto::Timer1Timer);

  // Typing searches from the third character on. With one or two characters, or after deleting
  // back to them, the list stays as it was.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() > 2) AtualizaConsulta();
  });
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] { filtroAlterado(); });
  // Wires a "all" box to its list, once for groups and once for brands. The inner handler copies
  // the pointers it uses, since this lambda is gone by the time a box is toggled; the SQL and
  // column name must therefore be literals or live as long as the window.
  const auto caixa = [this](QCheckBox* box, QComboBox* lista, const char* sql, const char* coluna) {
    connect(box, &QCheckBox::toggled, this, [=, this](bool todos) {
      lista->setEnabled(!todos);
      // The list is read again each time the box is cleared, so entries added meanwhile show up.
      // The name is displayed and the key travels as item data, which AtualizaConsulta reads back.
      // With no entries that data converts to 0, and the search is then limited to key 0.
      if (!todos) {
        lista->clear();
        try {
          for (const auto& r : conn_.query(sql))
            lista->addItem(str(r[coluna].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
        } catch (const std::exception& e) {
          ui::showError("consultar", e.what());
        }
        lista->setCurrentIndex(0);
      }
      filtroAlterado();
    });
    // activated fires on the user's choice and not on changes made by code, so refilling the list
    // above doesn't start extra searches.
    connect(lista, &QComboBox::activated, this, [this] { filtroAlterado(); });
  };
  caixa(CheckBoxGrupo, DBGrupo, "SELECT Controle, Grupo FROM tgrupo ORDER BY Grupo", "Grupo");
  caixa(CheckBoxMarca, DBMarca, "SELECT Controle, Marca FROM tmarca ORDER BY Marca", "Marca");
  connect(Bt2, &QPushButton::clicked, this, &TF_ConProduto::Bt2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtCadastra, &QPushButton::clicked, this, &TF_ConProduto::BtCadastraClick);
  // A double click chooses the row under the same condition as the button.
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (Bt2->isVisible()) Bt2Click();
  });
  aoMudarLinha([this] { ConsultaSimilares(); });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    bool tratada = false;
    teclas(e, tratada);
    return tratada;
  });
}

// The first search runs here and not in the constructor, so text or filters set between building
// and showing the window are taken into account. The cursor goes to the end without selecting, so
// typing adds to a preset text instead of replacing it.
void TF_ConProduto::showEvent(QShowEvent* e) {
  ConsultaPadrao::showEvent(e);
  EditCriterioRapido->setFocus();
  EditCriterioRapido->end(false);
  AtualizaConsulta();
  Timer1->start();
}

// accept() and reject() both end here, so the tag is cleared on either way out. Left in place, it
// would make the next search window send its product to the earlier screen.
void TF_ConProduto::done(int r) {
  ConsultaProduto().clear();
  QDialog::done(r);
}

// A new field, group or brand starts a fresh search: the text is emptied and the list shows what
// the filters alone allow. To combine a filter with a text, the filter has to be chosen first.
void TF_ConProduto::filtroAlterado() {
  {
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
  }
  EditCriterioRapido->setFocus();
  AtualizaConsulta();
}

// Builds the search without running it. The item is the position in ComboBoxCampos: 1 to 5 search
// one column, and 0 or any other value searches four. The condition is also returned apart from
// the full SQL, because the count on demand reuses it with the same parameters. A null trigramas
// leaves the plain LIKE; otherwise a trigram condition may be put in front to narrow the rows.
ConsultaLista MontaConsultaProduto(int item, const std::string& texto, std::optional<std::int64_t> marca,
                                   std::optional<std::int64_t> grupo, produtos::ContagensTrigramas* trigramas,
                                   int limite) {
  ConsultaLista c;
  db::Params& p = c.parametros;
  p.set("pP", lib::PadraoContem(texto));
  // A null Ativo marks an active product, so the others never appear in this search.
  std::string filtros = " AND tproduto.Ativo IS NULL";
  if (marca) {
    filtros += " AND tproduto.Marca = :pMarca";
    p.set("pMarca", *marca);
  }
  if (grupo) {
    filtros += " AND tproduto.Grupo = :pGrupo";
    p.set("pGrupo", *grupo);
  }
  static const char* kItens[] = {nullptr, "Produto", "Controle", "CodigoBarras", "CodigoFornecedor", "Local"};
  std::string& onde = c.condicao;
  std::string ordem;
  if (item == 3 && texto.size() >= 13) {
    // A whole bar code: in a column of 13 characters containing it means being it, and
    // the equality uses the index.
    ordem = "tproduto.CodigoBarras";
    onde = "tproduto.CodigoBarras = :pT" + filtros;
    p.set("pT", texto);
  } else if (item >= 1 && item <= 5) {
    ordem = std::string("tproduto.") + kItens[item];
    onde = ordem + " LIKE :pP" + filtros;
    if (trigramas)
      if (const auto f = produtos::FiltroTrigramasSeEstreita(*trigramas, {kItens[item]}, texto, p); !f.empty())
        onde = f + " AND " + onde;
  } else {
    ordem = "tproduto.Produto";
    // Each alternative carries the filters itself. With brand 7 the first one is (Produto LIKE :pP
    // AND Ativo IS NULL AND Marca = :pMarca), joined to the next by OR. The trigram condition
    // below needs parentheses around the whole chain: AND binds tighter than OR, so without them
    // it would apply to the first alternative alone.
    for (const char* col : {"Produto", "Controle", "CodigoBarras", "CodigoFornecedor"})
      onde += std::string(onde.empty() ? "(" : " OR (") + "tproduto." + col + " LIKE :pP" + filtros + ")";
    if (trigramas)
      if (const auto f = produtos::FiltroTrigramasSeEstreita(
              *trigramas, {"Produto", "Controle", "CodigoBarras", "CodigoFornecedor"}, texto, p);
          !f.empty())
        onde = f + " AND (" + onde + ")";
  }
  // A tyre search is listed from the cheapest up, whichever field was searched. This comes before
  // the opening test, which looks at the final order.
  if (PareceMedidaPneu(texto)) ordem = "tproduto.Venda";
  // With nothing typed and no filter the first rows of the active products by name are
  // the first entries of the AtivoProduto index. Left to choose, the server reads and
  // sorts the whole table in a registry of fewer than some tens of thousands of products.
  const bool abertura = texto.empty() && !marca && !grupo && ordem == "tproduto.Produto";
  // An index hint must directly follow its table, before the joins, which is why the SELECT is put
  // together from two pieces here.
  c.sql = (abertura ? std::string(kColunasSelect) + " FORCE INDEX (AtivoProduto)" + kJuncoes : kSelect) + "WHERE " +
          onde + " ORDER BY " + ordem + " LIMIT " + std::to_string(limite);
  return c;
}

// Runs the search for the current text and filters and brings everything that depends on the list
// up to date. An unticked box supplies the key of its list's current entry; a ticked one supplies
// no filter.
void TF_ConProduto::AtualizaConsulta() {
  const std::string texto = EditCriterioRapido->text().toStdString();
  std::optional<std::int64_t> marca, grupo;
  if (!CheckBoxMarca->isChecked()) marca = DBMarca->currentData().toLongLong();
  if (!CheckBoxGrupo->isChecked()) grupo = DBGrupo->currentData().toLongLong();
  // One row more than the first screen says whether there are more.
  const ConsultaLista consulta = MontaConsultaProduto(ComboBoxCampos->currentIndex(), texto, marca, grupo,
                                                     texto.empty() ? nullptr : trigramas(), kPrimeiraTela + 1);
  bool haMais = false;
  try {
    auto r = conn_.query(consulta.sql, consulta.parametros);
    haMais = r.size() > static_cast<std::size_t>(kPrimeiraTela);
    // Back to a normal search: the selection flags must drop before the fill, since preencheLista
    // and corDe read them to decide the colours.
    selecaoAmarelo_ = selecaoVermelho_ = false;
    preencheLista(r, kPrimeiraTela);
  } catch (const std::exception& e) {
    ui::showError("consultar produtos", e.what());
  }
  // Keeps a copy of this search, so the count matches the list on screen even if the text has
  // changed since. It reads tproduto without the joins, so the condition can't refer to tgrupo or
  // tmarca.
  contaTudo_ = [this, consulta] {
    return conn_.query("SELECT COUNT(*) AS n FROM tproduto WHERE " + consulta.condicao, consulta.parametros)[0]["n"]
        .asInt();
  };
  // 201 rows are requested and at most 200 shown: a 201st gives "Mais de 200" with the link, while
  // exactly 200 gives the plain total. If the query failed, the number is that of the rows still
  // in the grid.
  LabelRegistros->setText(haMais ? "Mais de " + QString::number(kPrimeiraTela) +
                                       " <a href=\"contar\">(contar)</a> Registros encontrados."
                                 : QString::number(Linhas->rowCount()) + " Registros encontrados.");
  ConsultaSimilares();
  // Called directly so that the buttons follow the new row count now and not at the next tick.
  Timer1Timer();
  // A true result from the notice asks for the same search again, with the text left as it is.
  if (Linhas->rowCount() == 0 && avisoNuvem.nadaEncontrado(this, EditCriterioRapido->text())) AtualizaConsulta();
}

// Whether trigrams can be used is asked of the database once per window, at the first search with
// text, and remembered even when the answer is no. Null tells MontaConsultaProduto to do without
// them.
produtos::ContagensTrigramas* TF_ConProduto::trigramas() {
  if (!comTrigramas_) {
    comTrigramas_ = produtos::TrigramasDisponiveis(conn_);
    if (*comTrigramas_) trigramas_.emplace(conn_);
  }
  return trigramas_ ? &*trigramas_ : nullptr;
}

void TF_ConProduto::contaRegistros() {
  // Empty until the first search has run.
  if (!contaTudo_) return;
  try {
    LabelRegistros->setText(QString::number(contaTudo_()) + " Registros encontrados.");
  } catch (const std::exception& e) {
    ui::showError("consultar produtos", e.what());
  }
}

// Turns up to maximo rows into texts and background colours and gives them to the grid in one go
// at the end. An exception on the way, such as an unknown column, therefore leaves the previous
// list in place; both callers catch it and show it.
void TF_ConProduto::preencheLista(const db::Result& r, int maximo) {
  const int n = std::min(static_cast<int>(r.size()), maximo);
  std::vector<LinhasConsulta::Linha> linhas(static_cast<std::size_t>(n));
  const rtl::Date h = hoje();
  // Each column's position, found once for the whole fill instead of by name in every row.
  const auto posicao = [&](const char* nome) {
    const auto& c = r.columns();
    for (std::size_t k = 0; k < c.size(); ++k)
      if (QString::fromStdString(c[k]).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return k;
    throw db::Error(std::string("Coluna desconhecida: ") + nome);
  };
  // The 12 here and in the loops is the length of kColunas and must grow with it.
  std::size_t mostradas[12];
  for (int j = 0; j < 12; ++j) mostradas[j] = posicao(kColunas[j]);
  const ColunasDestaque destaque{posicao("Qtd"), posicao("Grupo"), posicao("DataUltimaCompra"),
                                 posicao("DataUltimaVenda")};
  // Without a group list that paints in this list no row is painted: nothing to read.
  const bool pinta = (!regra_.gruposAmarelo.empty() && (selecaoAmarelo_ || regra_.pintaAmarelo)) ||
                     (!regra_.gruposVermelho.empty() && (selecaoVermelho_ || regra_.pintaVermelho));
  for (int i = 0; i < n; ++i) {
    auto& l = linhas[static_cast<std::size_t>(i)];
    if (pinta) l.fundo = corDe(r[i], destaque, h);
    l.textos.reserve(12);
    for (int j = 0; j < 12; ++j) {
      std::string v = r[i].at(mostradas[j]).asString();
      // Column 9 is the price, shown with two decimals; a value that can't be parsed is shown as
      // it came. Columns 10 and 11 are dates, turned from ISO into the display format, and empty
      // ones stay empty.
      if (j == 9 && !v.empty())
        if (auto d = Decimal::parsePlain(v)) v = d->display(2);
      if ((j == 10 || j == 11) && !v.empty()) v = rtl::DateToStr(rtl::parseIsoDate(v));
      l.textos << str(v);
    }
  }
  // The similar codes of the first row are read once, by the caller, after the fill.
  mostraLinhas(std::move(linhas));
}

// Picks the background from quantity, group and the last purchase and sale dates, under the rule
// and the selection in force. A quantity that can't be read counts as 0. An empty brush means no
// highlight.
QBrush TF_ConProduto::corDe(const db::Row& l, const ColunasDestaque& k, const rtl::Date& h) const {
  const auto qtd = Decimal::parsePlain(l.at(k.qtd).asString());
  const auto d = produtos::DestaqueDe(regra_, selecaoAmarelo_, selecaoVermelho_,
                                      qtd ? qtd->toDouble() : 0.0,
                                      l.at(k.grupo).asInt(), rtl::parseIsoDate(l.at(k.compra).asString()),
                                      rtl::parseIsoDate(l.at(k.venda).asString()), h);
  return d == produtos::Destaque::Amarelo    ? QBrush(QColor(0xFF, 0xFF, 0x99))
         : d == produtos::Destaque::Vermelho ? QBrush(QColor(0xFF, 0xCC, 0x99))
                                             : QBrush();
}

// Each call flips the counter label, which makes it blink, and sets the buttons by the row count.
// With an empty list and quick creation allowed, the creation button blinks along with the label
// and takes the place of the other two; hiding Bt2 also stops Enter from choosing. Otherwise the
// normal buttons return.
void TF_ConProduto::Timer1Timer() {
  LabelRegistros->setVisible(!LabelRegistros->isVisible());
  const bool vazio = Linhas->rowCount() == 0;
  if (permiteCadastro_ && vazio) {
    BtCadastra->setVisible(LabelRegistros->isVisible());
    Bt2->hide();
    BitBtn1->hide();
  } else {
    BtCadastra->hide();
    BitBtn1->show();
    Bt2->setVisible(!tag_.empty());
  }
}

// Shows the current product's similar manufacturer codes in the window title, such as "A1   |
// B2". With no current row, no codes or a failed read from the start, the normal title comes back,
// so codes of an earlier row don't linger.
void TF_ConProduto::ConsultaSimilares() {
  const std::int64_t c = atual();
  std::string codigos;
  if (c > 0) {
    try {
      // Read at the opening and at every row the grid moves to: the connection keeps the
      // statement prepared.
      for (const auto& r : conn_.query("SELECT CodigoFabricante FROM tprodutocodsim WHERE Produto = :pP ORDER BY Controle",
                                       {{"pP", c}}))
        codigos += (codigos.empty() ? "" : "   |   ") + r["CodigoFabricante"].asString();
    } catch (const std::exception& e) {
      ui::showError("consultar codigos similares", e.what());
    }
  }
  setWindowTitle(codigos.empty() ? "Consulta de Produtos"
                                 : str("Codigos de Fabricantes Similires:   " + codigos));
}

// Lists the products of the yellow (true) or red (false) selection in place of the search result.
// Nothing changes when the rule has no groups for that colour or yields no condition.
void TF_ConProduto::selecaoParada(bool amarelo) {
  if ((amarelo ? regra_.gruposAmarelo : regra_.gruposVermelho).empty()) return;
  if (!amarelo) QApplication::clipboard()->clear();
  db::Params p;
  const std::string onde = produtos::CondicaoSelecao(regra_, amarelo, hoje(), p);
  if (onde.empty()) return;
  // Re-runs the list through the common filler with the selection's condition.
  const QSignalBlocker b(EditCriterioRapido);
  try {
    const auto r = conn_.query(kSelect + "WHERE " + onde + " ORDER BY tproduto.Produto", p);
    // Set after the query has succeeded, so a failure keeps the old colours with the old list, and
    // before the fill, which paints by these flags.
    selecaoAmarelo_ = amarelo;
    selecaoVermelho_ = !amarelo;
    // No cut at the first screen here: the query has no LIMIT, so the row count shown below is the
    // full total.
    preencheLista(r, std::numeric_limits<int>::max());
  } catch (const std::exception& e) {
    ui::showError("consultar produtos", e.what());
  }
  ConsultaSimilares();
  LabelRegistros->setText(QString::number(Linhas->rowCount()) + " Registros encontrados.");
}

// Delivers the key to the screen named by the tag. An unknown tag or a screen that isn't open
// writes nothing.
void TF_ConProduto::escreveNoChamador(std::int64_t controle) {
  for (const auto& c : kChamadores) {
    if (tag_ != c.tag) continue;
    QWidget* tela = telaAberta(c.tela);
    if (!tela) return;
    // The XML import takes the key as a property; the others get it typed into EditCodigo, where
    // setText also triggers whatever that screen has connected to a text change.
    if (tag_ == "importaxml") tela->setProperty("Controle", QVariant::fromValue<qlonglong>(controle));
    else if (auto* e = tela->findChild<QLineEdit*>("EditCodigo")) e->setText(QString::number(controle));
    return;
  }
}

// Closes with acceptance even when no row is current, in which case nothing is written to the
// caller.
void TF_ConProduto::Bt2Click() {
  if (tag_.empty()) return;
  if (const std::int64_t c = atual(); c > 0) escreveNoChamador(c);
  accept();
}

// Creates a product from nothing but the typed name, then sends its key to the caller and closes.
// A refusal or error leaves the window open with the text intact, so the user can correct it and
// try again.
void TF_ConProduto::BtCadastraClick() {
  const std::string nome = EditCriterioRapido->text().trimmed().toStdString();
  if (nome.empty()) return;
  // The quick creation is an insert of the product registry: its right, its checks, its
  // key range and its queues.
  if (!VerificaPermissao(conn_, "Botao Inserir", "TF_Prod")) return;
  produtos::Produto p;
  p.produto = nome;
  // Sets the numeric fields to an explicit zero before the checks. Key 0, passed to the check and
  // to the write, stands for a new product.
  for (auto* d : {&p.custo, &p.lucro, &p.venda, &p.qtd, &p.descMaximo, &p.comissao}) *d = Decimal();
  try {
    if (auto recusa = produtos::VerificaProduto(conn_, p, 0)) {
      ui::showMessage(recusa->mensagem, ui::Icon::Error);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError("inserir cadastro de produto via rapida", e.what());
    return;
  }
  // The write can still refuse after the check above has passed, and reports the reason here.
  // Without a result there is no new key, so neither the tasks nor the success message may follow.
  std::optional<produtos::Recusa> recusa;
  auto g = produtos::GravaProduto(conn_, p, 0, hoje(), &recusa);
  if (recusa) ui::showMessage(recusa->mensagem, ui::Icon::Error);
  if (!g) return;
  IniciaTarefasRegistro(g->tarefas);
  {
    const QSignalBlocker b(EditCriterioRapido);
    AtualizaConsulta();
  }
  ui::showMessage("Parabens registro cadastrado no estoque com sucesso.", ui::Icon::Information);
  if (!tag_.empty()) escreveNoChamador(g->controle);
  accept();
}

void TF_ConProduto::precoGenerico() { produtos::MostraPrecoGenerico(conn_, atual()); }

// Handles the window's keys. tratada starts as true, so a case that returns has consumed the key;
// a case that breaks reaches the last line and lets the key go on to the focused control. A new
// shortcut must end with return.
void TF_ConProduto::teclas(QKeyEvent* evento, bool& tratada) {
  tratada = true;
  const int tecla = evento->key();
  const Qt::KeyboardModifiers mods = evento->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const std::int64_t c = atual();
  const auto indisponivel = [](const char* o) {
    ui::showMessage(std::string(o) + " ainda não está disponível nesta versão do sistema.", ui::Icon::Exclamation);
  };
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With no receiving screen, or while the creation button has replaced it, Enter moves to the
      // next control instead of choosing.
      if (Bt2->isVisible()) Bt2Click();
      else focusNextChild();
      return;
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F3:
      // The base class decides whether these keys count as handled.
      tratada = teclaPadrao(evento);
      return;
    case Qt::Key_F2:
      produtos::AbreEstoqueFiliais(conn_, c, this);
      return;
    case Qt::Key_F5:
      // A screen that can't be created, or isn't a dialog, gives null here and leads to the
      // message instead.
      if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_MedidaLocaliza", this))) {
        acesso::ExecutaTela(w);
        EditCriterioRapido->setCursorPosition(static_cast<int>(EditCriterioRapido->text().size()));
        AtualizaConsulta();
      } else {
        indisponivel("A localização de medidas de pneu");
      }
      return;
    case Qt::Key_F7:
      if (produtos::AbreCatalogoNuvem(this)) AtualizaConsulta();
      return;
    // The size is read from the table because the grid doesn't show it. A quotation needs a size
    // key above 0, and the property must be set before the screen runs.
    case Qt::Key_F9: {
      if (c <= 0) return;
      const auto r = conn_.query("SELECT Medida FROM tproduto WHERE Controle = :pC", {{"pC", c}});
      if (r.empty() || r[0]["Medida"].asInt() <= 0) {
        ui::showMessage("Produto sem medida cadastrada.", ui::Icon::Exclamation);
      } else if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_Cotacao", this))) {
        // The register starts a new quotation of this tyre size.
        w->setProperty("Medida", static_cast<qlonglong>(r[0]["Medida"].asInt()));
        acesso::ExecutaTela(w);
      } else {
        indisponivel("O lançamento de cotação de pneu");
      }
      return;
    }
    case Qt::Key_F10: {
      if (c <= 0) return;
      // False means the photo couldn't be shown for this record, which may no longer exist, so the
      // list is read again.
      if (!produtos::MostraFotoProduto(conn_, c, this, "O Registro que você selecionou não existe no banco de dados.")) {
        AtualizaConsulta();
        EditCriterioRapido->setFocus();
      }
      return;
    }
    case Qt::Key_F11: {
      // This message reveals the cost, so it asks for the same kind of right as viewing in the
      // product registry. The right is checked before anything is read.
      if (c <= 0 || !VerificaPermissao(conn_, "Botao Visualizar", "TF_Prod")) return;
      const auto r = conn_.query("SELECT Local, Custo FROM tproduto WHERE Controle = :pC", {{"pC", c}});
      if (r.empty()) return;
      // A cost that is empty or unreadable is shown as zero.
      const auto custo = Decimal::parsePlain(r[0]["Custo"].asString()).value_or(Decimal());
      ui::showMessage("Local: " + r[0]["Local"].asString() + "\nCusto Real: R$ " + custo.display(2),
                      ui::Icon::Information);
      return;
    }
    // R, A and V act only with Ctrl; alone they break out and are typed into the search text as
    // usual. In exchange, Ctrl+A and Ctrl+V run the yellow and red selections here and don't
    // select or paste text.
    case Qt::Key_R:
      if (ctrl) {
        precoGenerico();
        return;
      }
      break;
    case Qt::Key_A:
      if (ctrl) {
        selecaoParada(true);
        return;
      }
      break;
    case Qt::Key_V:
      if (ctrl) {
        selecaoParada(false);
        return;
      }
      break;
    default:
      break;
  }
  tratada = false;
}
