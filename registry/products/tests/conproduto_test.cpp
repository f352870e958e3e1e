// The product lookup dialog: the search and its order, the caller's tag and what
// "Confirma" writes, the keys, the similar codes in the caption, the stale-stock colours
// and the quick creation through the product save; the branch stock, cloud catalogue and
// picture keys and the empty-search prompts, which the product registry shares.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "BaseProduto.h"
#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "platform/ui/screens.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FProd.h"
#include "registry/products/TelasProduto.h"
#include <QTimer>

namespace {

// A cell and its background as the grid's model hands them to the view.
QString celula(const QTableView* g, int linha, int coluna) { return g->model()->index(linha, coluna).data().toString(); }
QBrush fundo(const QTableView* g, int linha, int coluna) {
  return g->model()->index(linha, coluna).data(Qt::BackgroundRole).value<QBrush>();
}

class ConProdutoDb : public BaseProduto {
 protected:
  TF_ConProduto* abre(const std::string& tag = "") {
    ConsultaProduto() = tag;
    auto* t = new TF_ConProduto(c());
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->show();
    return t;
  }
  std::vector<std::string> nomes(TF_ConProduto* t) {
    std::vector<std::string> r;
    for (int i = 0; i < t->DBGrid1->model()->rowCount(); ++i) r.push_back(celula(t->DBGrid1, i, 4).toStdString());
    return r;
  }
  // A stand-in for the sale editor: its object name and its code field.
  QDialog* venda() {
    auto* v = new QDialog;
    v->setObjectName("F_Venda");
    auto* e = new QLineEdit(v);
    e->setObjectName("EditCodigo");
    v->show();
    return v;
  }
};

TEST_F(ConProdutoDb, SearchListsActiveProductsAndTyreSizesByPrice) {
  produto("PNEU 175/70R13 B", ", Venda", ", 300");
  produto("PNEU 175/70R13 A", ", Venda", ", 250");
  produto("PNEU 175/70R13 C", ", Venda, Ativo", ", 100, 'N'");
  const auto o = produto("OLEO", ", CodigoFornecedor", ", 'XYZ-9'");
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Consulta de Produtos");
  EXPECT_FALSE(t->Bt2->isVisible());  // no caller
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  QTest::keyClicks(t->EditCriterioRapido, "17");
  EXPECT_EQ(t->DBGrid1->model()->rowCount(), 3);  // two characters: the list stays
  t->EditCriterioRapido->setText("175/70R13");
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PNEU 175/70R13 A", "PNEU 175/70R13 B"}));
  t->EditCriterioRapido->setText("PNEU 175");
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PNEU 175/70R13 A", "PNEU 175/70R13 B"}));
  t->EditCriterioRapido->setText("XYZ");
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(t->atual(), o);
  // By bar code: a part of it, or the whole code.
  c().execute("UPDATE tproduto SET CodigoBarras = '7891234567895' WHERE Controle = :pC", {{"pC", o}});
  t->ComboBoxCampos->setCurrentText("Codigo de Barras");
  t->EditCriterioRapido->setText("1234567");
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
  t->EditCriterioRapido->setText("7891234567895");
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(t->atual(), o);
  t->EditCriterioRapido->setText("78912345678951");
  EXPECT_EQ(t->DBGrid1->model()->rowCount(), 0);
  t->ComboBoxCampos->setCurrentText("Produto");
  EXPECT_TRUE(t->EditCriterioRapido->text().isEmpty());
  t->EditCriterioRapido->setText("XYZ");
  EXPECT_EQ(t->DBGrid1->model()->rowCount(), 0);
  // Without a caller Enter only moves the focus and the dialog stays.
  QPointer<TF_ConProduto> q = t;
  t->EditCriterioRapido->setText("OLEO");
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Return);
  EXPECT_TRUE(t->isVisible());
  QTest::keyClick(t->DBGrid1, Qt::Key_Escape);
  QTest::qWait(0);
  EXPECT_TRUE(q.isNull());
}

TEST_F(ConProdutoDb, ConfirmaWritesTheKeyIntoTheCallerAndClearsTheTag) {
  const auto o = produto("OLEO 5W30");
  auto* v = venda();
  auto* t = abre("venda");
  EXPECT_TRUE(t->Bt2->isVisible());
  t->EditCriterioRapido->setText("OLEO");
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Return);
  EXPECT_EQ(v->findChild<QLineEdit*>("EditCodigo")->text().toLongLong(), o);
  EXPECT_TRUE(ConsultaProduto().empty());
  // A tag that names no caller only closes.
  v->findChild<QLineEdit*>("EditCodigo")->clear();
  QPointer<TF_ConProduto> u = abre("outra");
  u->Bt2->click();
  QTest::qWait(0);
  EXPECT_TRUE(u.isNull());
  EXPECT_TRUE(v->findChild<QLineEdit*>("EditCodigo")->text().isEmpty());
  delete v;
}

TEST_F(ConProdutoDb, KeysOnTheCurrentProduct) {
  const auto p = produto("PASTILHA", ", Local, Custo", ", 'A-12', 1234.5");
  c().execute("INSERT INTO tprodutocodsim (Produto, CodigoFabricante) VALUES (:pP, 'BOSCH 1'), (:pP, 'TRW 2')",
              {{"pP", p}});
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Codigos de Fabricantes Similires:   BOSCH 1   |   TRW 2");
  QTest::keyClick(t->DBGrid1, Qt::Key_F10);
  EXPECT_EQ(s_.lastText(), "Não existe imagen cadastrada para este produto.");
  QTest::keyClick(t->DBGrid1, Qt::Key_F9);
  EXPECT_EQ(s_.lastText(), "Produto sem medida cadastrada.");
  QTest::keyClick(t->DBGrid1, Qt::Key_F11);
  EXPECT_EQ(s_.lastText(), "Local: A-12\nCusto Real: R$ 1.234,50");
  // F3 opens the product registry and searches again when it closes.
  produtos::registraTelasProduto(c());
  bool abriu = false;
  QTimer::singleShot(0, [&abriu] {
    if (auto* w = QApplication::activeModalWidget(); w && w->objectName() == "F_Prod") {
      abriu = true;
      w->close();
    } else if (w) {
      w->close();  // never leave the test waiting on another window
    }
  });
  QTest::keyClick(t->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(abriu);
  PapelLogado = 2;  // no right to view the registry: F11 and F3 are refused
  papelBalcao({"Botao Visualizar"});
  QTest::keyClick(t->DBGrid1, Qt::Key_F11);
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos) << s_.lastText();
  t->close();
}

// The screen that becomes modal next: its object name, after `le` read what it holds;
// it is closed at once.
void aoAbrir(std::vector<std::string>& abertas, std::function<void(QWidget*)> le = {}) {
  auto* espera = new QTimer(qApp);
  espera->setInterval(5);
  auto voltas = std::make_shared<int>(0);
  QObject::connect(espera, &QTimer::timeout, [espera, voltas, &abertas, le] {
    auto* w = QApplication::activeModalWidget();
    if (!w && ++*voltas < 400) return;
    espera->deleteLater();
    espera->stop();
    if (!w) return;
    abertas.push_back(w->objectName().toStdString());
    if (le) le(w);
    w->close();
  });
  espera->start();
}

QDialog* telaFalsa(const char* nome, QWidget* pai) {
  auto* d = new QDialog(pai);
  d->setObjectName(nome);
  auto* e = new QLineEdit(d);
  e->setObjectName("EditCriterioRapido");
  return d;
}

// The lookup dialog and the product registry share these keys and prompts: each case
// opens one of them.
struct Janela {
  const char* nome;
  QWidget* tela;
  QLineEdit* criterio;
  QTableView* grade;
  produtos::AvisoNuvem* aviso;
};

Janela abreJanela(db::Connection& c, bool registro, const std::function<void(Janela&)>& antesDeMostrar = {}) {
  Janela j{};
  if (registro) {
    auto* t = new TF_Prod(c);
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    j = {"TF_Prod", t, t->EditCriterioRapido, t->DBGrid1, &t->avisoNuvem};
  } else {
    ConsultaProduto().clear();
    auto* t = new TF_ConProduto(c);
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    j = {"TF_ConProduto", t, t->EditCriterioRapido, t->DBGrid1, &t->avisoNuvem};
  }
  if (antesDeMostrar) antesDeMostrar(j);
  j.tela->show();
  return j;
}

TEST_F(ConProdutoDb, BranchStockCloudCatalogueAndPictureOpenTheirScreens) {
  QByteArray jpeg;
  {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&b, "JPEG"));
  }
  const auto p = produto("PASTILHA");
  c().execute("UPDATE tproduto SET Foto = :pF WHERE Controle = :pC", {{"pF", jpeg.toStdString()}, {"pC", p}});
  ui::registerScreen("TF_ConProdutoFilialComp", [](QWidget* pai) { return telaFalsa("F_ConProdutoFilialComp", pai); });
  ui::registerScreen("TF_ProdNuvem", [](QWidget* pai) { return telaFalsa("F_ProdNuvem", pai); });
  for (const bool registro : {false, true}) {
    auto j = abreJanela(c(), registro);
    SCOPED_TRACE(j.nome);
    ASSERT_EQ(j.grade->model()->rowCount(), 1);
    std::vector<std::string> abertas;
    qlonglong produtoDaFilial = 0;
    aoAbrir(abertas, [&](QWidget* w) { produtoDaFilial = w->property("ControleProduto").toLongLong(); });
    // The registry's tool bar has F2 and F7; there its own actions take them with Shift.
    const Qt::KeyboardModifiers tecla = registro ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyClick(j.grade, Qt::Key_F2, tecla);  // the administrator: the complete lookup
    aoAbrir(abertas);
    QTest::keyClick(j.grade, Qt::Key_F7, tecla);
    aoAbrir(abertas);
    QTest::keyClick(j.grade, Qt::Key_F10);
    EXPECT_EQ(abertas, (std::vector<std::string>{"F_ConProdutoFilialComp", "F_ProdNuvem", "F_Foto"}));
    EXPECT_EQ(produtoDaFilial, p);
    EXPECT_FALSE(s_.shownContaining("não está disponível"));
    j.tela->close();
  }
}

// F2 in the lookup dialog and in the product registry opens the branch lookup the role
// may see: the complete one by its function "Visualizar", else the simple one by its own.
TEST_F(ConProdutoDb, F2OpensTheBranchLookupOfTheRolesRight) {
  const auto p = produto("PASTILHA");
  ui::registerScreen("TF_ConProdutoFilialComp", [](QWidget* pai) { return telaFalsa("F_ConProdutoFilialComp", pai); });
  ui::registerScreen("TF_ConProdutoFilial", [](QWidget* pai) { return telaFalsa("F_ConProdutoFilial", pai); });
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  const struct {
    const char* papel;
    int controle;
    std::vector<std::string> concedidas;  // of role 2, as "function|class"
    const char* aberta;                   // nullptr: refused
  } casos[] = {
      {"acesso completo", 1, {}, "F_ConProdutoFilialComp"},
      {"consulta completa", 2, {"Visualizar|TF_ConProdutoFilialComp"}, "F_ConProdutoFilialComp"},
      {"as duas", 2, {"Visualizar|TF_ConProdutoFilialComp", "Visualizar|TF_ConProdutoFilial"}, "F_ConProdutoFilialComp"},
      {"consulta simples", 2, {"Visualizar|TF_ConProdutoFilial"}, "F_ConProdutoFilial"},
      {"nenhuma", 2, {}, nullptr},
  };
  for (const auto& k : casos) {
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, 'N' FROM tfuncao");
    for (const auto& f : k.concedidas)
      c().execute("UPDATE tpapelfuncao p JOIN tfuncao f ON f.Controle = p.Funcao SET p.Habilitado = 'S' WHERE "
                  "CONCAT(f.Nome, '|', f.Formulario) = :pF",
                  {{"pF", f}});
    // The registry itself lets the role view and search.
    c().execute("UPDATE tpapelfuncao p JOIN tfuncao f ON f.Controle = p.Funcao SET p.Habilitado = 'S' WHERE "
                "f.Formulario = 'TF_Prod'");
    PapelLogado = k.controle;
    for (const bool registro : {false, true}) {
      auto j = abreJanela(c(), registro);
      SCOPED_TRACE(std::string(k.papel) + " " + j.nome);
      ASSERT_EQ(j.grade->model()->rowCount(), 1);
      std::vector<std::string> abertas;
      qlonglong produtoDaFilial = 0;
      aoAbrir(abertas, [&](QWidget* w) { produtoDaFilial = w->property("ControleProduto").toLongLong(); });
      s_.clear();
      QTest::keyClick(j.grade, Qt::Key_F2, registro ? Qt::ShiftModifier : Qt::NoModifier);
      if (k.aberta) {
        EXPECT_EQ(abertas, std::vector<std::string>{k.aberta});
        EXPECT_EQ(produtoDaFilial, p);
      } else {
        EXPECT_TRUE(abertas.empty());
        EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
      }
      j.tela->close();
    }
  }
  PapelLogado = 0;
}

TEST_F(ConProdutoDb, AnEmptySearchOpensTheCloudCatalogueOnceAndShowsTheBalloonOnce) {
  ui::registerScreen("TF_ProdNuvem", [](QWidget* pai) { return telaFalsa("F_ProdNuvem", pai); });
  c().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '01')");
  for (const char* k : {"AbreAutomaticoConsultaProdutoBaseNuvem", "PermitiCadastraConsultaProdutoBaseNuvem",
                        "AvisoMensagemConsultaProdutoBaseNuvem"})
    setConfig(k, "SIM");
  produto("CORREIA");
  for (const bool registro : {false, true}) {
    c().execute("UPDATE tramonegocio SET Codigo = '01' WHERE Controle = 1");
    std::vector<std::string> baloes;
    const auto anotaBalao = [&](Janela& j) {
      j.aviso->balao = [&](const QString& titulo, const QString& texto) {
        baloes.push_back((titulo + ": " + texto).toStdString());
      };
    };
    s_.clear();
    auto j = abreJanela(c(), registro, anotaBalao);  // the first search finds a product: no prompt
    SCOPED_TRACE(j.nome);
    std::vector<std::string> abertas;
    std::string textoNaNuvem;
    aoAbrir(abertas, [&](QWidget* w) {
      textoNaNuvem = w->findChild<QLineEdit*>("EditCriterioRapido")->text().toStdString();
    });
    QTest::keyClicks(j.criterio, "FIL");
    EXPECT_EQ(abertas, (std::vector<std::string>{"F_ProdNuvem"}));
    EXPECT_EQ(textoNaNuvem, "FIL");
    EXPECT_EQ(s_.lastText(), "Caso precise tecle F7 para acessar novamente o cadastro de produtos da nuvem.");
    EXPECT_EQ(baloes, (std::vector<std::string>{"Vorlen ajuda você no seu cadastro: Tecle F7 e baixe da nuvem agora"}));
    // Once per window: later empty results prompt no more.
    QTest::keyClicks(j.criterio, "TRO");
    QTest::qWait(0);
    EXPECT_EQ(abertas.size(), 1u);
    EXPECT_EQ(baloes.size(), 1u);
    j.tela->close();

    // Business type "00": neither prompt.
    c().execute("UPDATE tramonegocio SET Codigo = '00' WHERE Controle = 1");
    auto u = abreJanela(c(), registro, anotaBalao);
    QTest::keyClicks(u.criterio, "XYZ");
    QTest::qWait(0);
    EXPECT_EQ(abertas.size(), 1u);
    EXPECT_EQ(baloes.size(), 1u);
    u.tela->close();
  }
}

TEST_F(ConProdutoDb, ALargeRegistryShowsItsFirstRowsAndCountsOnDemand) {
  // 250 products named FILTRO 001 to FILTRO 250 and one other.
  std::string valores;
  for (int i = 1; i <= 250; ++i) {
    const std::string n = std::to_string(1000 + i).substr(1);
    valores += std::string(valores.empty() ? "" : ", ") + "('FILTRO " + n + "')";
  }
  c().execute("INSERT INTO tproduto (Produto) VALUES " + valores);
  produto("CORREIA");
  auto* t = abre();
  EXPECT_EQ(t->DBGrid1->model()->rowCount(), 200);
  EXPECT_EQ(celula(t->DBGrid1, 0, 4), "CORREIA");  // in the list's order
  EXPECT_TRUE(t->LabelRegistros->text().startsWith("Mais de 200 ")) << t->LabelRegistros->text().toStdString();
  emit t->LabelRegistros->linkActivated("contar");
  EXPECT_EQ(t->LabelRegistros->text(), "251 Registros encontrados.");
  QTest::keyClicks(t->EditCriterioRapido, "FILTRO 2");
  EXPECT_EQ(t->DBGrid1->model()->rowCount(), 51);  // 200 to 250: all of them, no link
  EXPECT_EQ(t->LabelRegistros->text(), "51 Registros encontrados.");
  t->close();
}

// The opening (nothing typed) lists the active products by name in the collation's order
// (no name first, case and accents aside), only the first screen of them, and the server
// reads them as the first rows of an index walk instead of reading and sorting every
// product.
TEST_F(ConProdutoDb, TheOpeningListsActiveProductsByNameThroughAnIndex) {
  for (const char* nome : {"PNEU 175/70R13", "correia dentada", "ÁGUA DESMINERALIZADA", "AMORTECEDOR DIANTEIRO",
                           "Óleo 20W50", "VELA DE IGNIÇÃO", "BATERIA 60AH"})
    produto(nome);
  produto("LAMPADA H4", ", Ativo", ", 'N'");
  produto("FILTRO DE AR", ", Ativo", ", ''");
  c().execute("INSERT INTO tproduto (Produto) VALUES (NULL)");
  std::string valores;
  for (int i = 1; i <= 300; ++i)
    valores += std::string(valores.empty() ? "" : ", ") + "('XAROPE " + std::to_string(1000 + i).substr(1) + "')";
  c().execute("INSERT INTO tproduto (Produto) VALUES " + valores);
  c().execute("ANALYZE TABLE tproduto");

  auto* t = abre();
  const auto lista = nomes(t);
  ASSERT_EQ(lista.size(), 200u);
  const std::vector<std::string> primeiros{"",
                                           "ÁGUA DESMINERALIZADA",
                                           "AMORTECEDOR DIANTEIRO",
                                           "BATERIA 60AH",
                                           "correia dentada",
                                           "Óleo 20W50",
                                           "PNEU 175/70R13",
                                           "VELA DE IGNIÇÃO",
                                           "XAROPE 001",
                                           "XAROPE 002"};
  EXPECT_EQ(std::vector<std::string>(lista.begin(), lista.begin() + 10), primeiros);
  EXPECT_EQ(lista.back(), "XAROPE 192");
  EXPECT_TRUE(t->LabelRegistros->text().startsWith("Mais de 200 ")) << t->LabelRegistros->text().toStdString();
  t->close();

  const auto q = MontaConsultaProduto(0, "", std::nullopt, std::nullopt, nullptr, 201);
  bool viu = false;
  for (const auto& r : c().query("EXPLAIN " + q.sql, q.parametros)) {
    if (r["table"].asString() != "tproduto") continue;
    viu = true;
    EXPECT_NE(r["type"].asString(), "ALL");
    EXPECT_EQ(r["Extra"].asString().find("filesort"), std::string::npos) << r["Extra"].asString();
  }
  EXPECT_TRUE(viu);
}

// The columns come at their designed widths, never narrower than their captions, with a
// whole bar code and a date, the name taking the rest; a search changes the rows only, so
// a long name does not widen its column and a width the user dragged stays.
TEST_F(ConProdutoDb, ColumnsKeepTheirDesignedWidthsFromSearchToSearch) {
  produto("OLEO", ", CodigoBarras, DataUltimaVenda", ", '7891234567895', '2026-11-28'");
  produto("CORREIA DENTADA DO MOTOR DIANTEIRO COM TENSOR E POLIA AUXILIAR DO ALTERNADOR E BOMBA DAGUA", "", "");
  auto* t = abre();
  QTest::qWait(0);
  auto* g = t->DBGrid1;
  const QAbstractItemModel* m = g->model();
  auto* h = g->horizontalHeader();
  const QStringList titulos = {"Controle", "Codigo de Barras", "Cod.Fabricante", "Grupo", "Produto", "Quant.",
                               "Minimo", "Í", "Marca", "Venda R$", "Data Compra", "Data Venda"};
  const int desenhadas[] = {57, 95, 75, 97, 305, 40, 40, 15, 90, 60, 75, 75};
  ASSERT_EQ(m->columnCount(), titulos.size());
  int ocupada = 0;
  for (int j = 0; j < titulos.size(); ++j) {
    EXPECT_EQ(m->headerData(j, Qt::Horizontal).toString(), titulos[j]);
    EXPECT_GE(h->sectionSize(j), desenhadas[j]) << j;
    EXPECT_GE(h->sectionSize(j), h->sectionSizeHint(j)) << j;
    ocupada += h->sectionSize(j);
  }
  EXPECT_GE(ocupada, g->viewport()->width());
  ASSERT_EQ(celula(g, 1, 4), "OLEO");
  for (const int j : {1, 11}) EXPECT_GT(h->sectionSize(j), g->fontMetrics().horizontalAdvance(celula(g, 1, j))) << j;

  h->resizeSection(2, 180);
  QTest::qWait(0);
  std::vector<int> antes;
  for (int j = 0; j < h->count(); ++j) antes.push_back(h->sectionSize(j));
  for (const char* busca : {"CORREIA DENTADA", "OLEO", "NADA DISSO"}) {
    t->EditCriterioRapido->setText(busca);
    for (int j = 0; j < h->count(); ++j) EXPECT_EQ(h->sectionSize(j), antes[static_cast<std::size_t>(j)]) << busca << j;
  }
  t->close();
}

TEST_F(ConProdutoDb, StaleStockIsPaintedByTheGroupLists) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (3, 'PNEUS'), (7, 'OLEOS')");
  setConfig("ProdutoDestacaVermelhoVendaNaoRealizada", "3");
  setConfig("ProdutoDestacaAmareloVendaNaoRealizada", "3,7");
  setConfig("ProdutoPintaVermelhoVendaNaoRealizada", "SIM");
  setConfig("ProdutoPintaAmareloVendaNaoRealizada", "SIM");
  produto("A PARADO", ", Grupo, Qtd, DataUltimaCompra", ", 3, 2, '2026-10-01'");  // never sold: red
  produto("B VENDIDO HA 20 DIAS", ", Grupo, Qtd, DataUltimaCompra, DataUltimaVenda",
          ", 7, 2, '2026-10-01', '2026-11-25'");  // yellow
  produto("C SEM ESTOQUE", ", Grupo, Qtd", ", 3, 0");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 3);
  EXPECT_EQ(fundo(t->DBGrid1, 0, 4).color(), QColor(0xFF, 0xCC, 0x99));
  EXPECT_EQ(fundo(t->DBGrid1, 1, 4).color(), QColor(0xFF, 0xFF, 0x99));
  EXPECT_EQ(fundo(t->DBGrid1, 2, 4).style(), Qt::NoBrush);
  // Ctrl+V lists the red selection alone.
  QTest::keyClick(t->DBGrid1, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(celula(t->DBGrid1, 0, 4), "A PARADO");
  QTest::keyClick(t->DBGrid1, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(celula(t->DBGrid1, 0, 4), "B VENDIDO HA 20 DIAS");
  t->close();
}

TEST_F(ConProdutoDb, QuickCreationGoesThroughTheProductSave) {
  setConfig("PermitiCadastraProdutoDiretoConsulta", "SIM");
  produto("VELA");
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final) VALUES ('tproduto', 700, 799)");
  auto* v = venda();
  auto* t = abre("venda");
  t->EditCriterioRapido->setText("CABO DE VELA NOVO");
  ASSERT_EQ(t->DBGrid1->model()->rowCount(), 0);
  t->Timer1Timer();
  if (!t->BtCadastra->isVisible()) t->Timer1Timer();  // it blinks with the label
  EXPECT_TRUE(t->BtCadastra->isVisible());
  EXPECT_FALSE(t->BitBtn1->isVisible());

  PapelLogado = 2;
  papelBalcao({"Botao Inserir"});
  t->BtCadastraClick();
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 1);
  PapelLogado = 1;

  QPointer<TF_ConProduto> q = t;
  t->BtCadastraClick();
  EXPECT_TRUE(s_.shownContaining("Parabens registro cadastrado no estoque com sucesso."));
  const auto r = c().query("SELECT Controle, Venda, Qtd FROM tproduto WHERE Produto = 'CABO DE VELA NOVO'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Controle"].asInt(), 700);
  EXPECT_EQ(r[0]["Venda"].asString(), "0.00");
  EXPECT_EQ(v->findChild<QLineEdit*>("EditCodigo")->text(), "700");  // the product created
  EXPECT_EQ(filaNuvem(), (std::vector<std::string>{"tproduto:700:I"}));
  QTest::qWait(0);
  EXPECT_TRUE(q.isNull());

  // A name that exists is refused.
  setConfig("PermitiCadastraProdutoDiretoConsulta", "SIM");
  auto* u = abre("venda");
  {
    const QSignalBlocker b(u->EditCriterioRapido);
    u->EditCriterioRapido->setText("VELA");
  }
  u->BtCadastraClick();
  EXPECT_EQ(s_.lastText(), "Já existe um Produto cadastrado exatamente com este nome.");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 2);
  u->close();
  delete v;
}

}  // namespace
