// The registry template through a small registry of branches (tfilial): access checks
// per action and per field group, the period box, the quick filter's threshold, the
// edit lock released when the window closes, the guarded unlock, the key range, and the
// insert, alter, delete and view of the grid's record.
#include <QScreen>
#include <QApplication>
#include <numeric>
#include <QKeySequence>
#include <map>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>

#include "access/tests/BaseAcesso.h"
#include "screens/AbreTela.h"
#include "screens/CadastroPadrao.h"
#include "lib/date_helpers.h"
#include "platform/db/db.h"

namespace {

class TF_Teste : public CadastroPadrao {
 public:
  explicit TF_Teste(db::Connection& c)
      : CadastroPadrao(c, "Teste", {"Todos Pesquisáveis", "Nome", "Data"}, nullptr) {
    EditControle = new QLineEdit(PanelPrincipal);
    EditControle->setObjectName("EditControle");
    EditNome = new QLineEdit(PanelPrincipal);
    EditNome->setObjectName("EditNome");
    CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
    CheckBoxAtivo->setObjectName("CheckBoxAtivo");
    defineItensData({2});
    defineLimpaFiltroAoTrocarCampo(true);
    defineGruposDireito({{"Funcao Alt. Nome", {EditNome}}, {"Funcao Alt. Controle", {CheckBoxAtivo, EditControle}}});
    ligaCheckBoxAtivo(CheckBoxAtivo);
    consultar();
  }
  QLineEdit* EditControle;
  QLineEdit* EditNome;
  QCheckBox* CheckBoxAtivo;
  int consultas = 0;
  using CadastroPadrao::chaveNova;
  using CadastroPadrao::defineLimiteLinhas;
  using CadastroPadrao::limiteDaConfiguracao;
  using CadastroPadrao::periodoFinal;
  using CadastroPadrao::periodoInicial;
  using CadastroPadrao::selecionado;

 protected:
  std::string formulario() const override { return "TF_Teste"; }
  int minimoBusca() const override { return 3; }
  std::string tabela() const override { return "tfilial"; }
  std::string tipoBloqueio() const override { return "Filial"; }
  void Consulta() override {
    ++consultas;
    preencheGrade(conn_.query("SELECT Controle, Nome, Ativo FROM tfilial WHERE Nome LIKE :pP ORDER BY Nome" +
                                  clausulaLimite(),
                              {{"pP", padrao()}}),
                  {"Controle", "Nome"}, {"Controle", "Nome"});
  }
  void Inserir() override {
    if (!permite("Botao Inserir")) return;
    setEstado("Inserindo");
    limpaEdicao();
    PageControl->setCurrentWidget(PaginaEdits);
  }
  void Alterar() override {
    if (!permite("Botao Alterar")) return;
    const auto c = selecionado();
    abreRegistro(c, "Alterando", "A", "alterar", true, [&] { return podeMexer(c); }, [&] {
      EditNome->setText(QString::fromStdString(
          conn_.query("SELECT Nome FROM tfilial WHERE Controle = :pC", {{"pC", c}})[0]["Nome"].asString()));
      return true;
    });
  }
  void Excluir() override {}
  void Visualizar() override {}
  void Salvar() override {}
  void Cancelar() override { cancela(EmEdicao(), "liberar"); }
  void Imprimir() override {}
  void Exportar() override {}
  void limpaEdicao() override {
    EditNome->clear();
    EditControle->clear();
    CheckBoxAtivo->setChecked(true);
    habilitaPainel(true, nullptr);
    aplicaDireitos();
  }
};

// The same registry with the alter, delete, view and insert the template offers.
class TF_Fluxo : public TF_Teste {
 public:
  using TF_Teste::TF_Teste;
  bool emUso = false;

 protected:
  bool carrega(std::int64_t c) {
    const auto r = conn_.query("SELECT Nome FROM tfilial WHERE Controle = :pC", {{"pC", c}});
    if (r.empty()) return false;
    EditNome->setText(QString::fromStdString(r[0]["Nome"].asString()));
    return true;
  }
  void Inserir() override {
    if (abreInsercao()) EditNome->setFocus();
  }
  void Alterar() override {
    if (const auto c = abreAlteracao("alterar", [&](std::int64_t k) { return carrega(k); }))
      confirmaAlteracao(*c, "Altera?", EditNome, CheckBoxAtivo, "liberar");
  }
  void Excluir() override {
    excluiRegistro(
        "excluir",
        [&](std::int64_t) {
          if (emUso) ui::showMessage("Em uso.", ui::Icon::Exclamation);
          return emUso;
        },
        [&](std::int64_t k) { return carrega(k); }, "Exclui?",
        [&](std::int64_t k) {
          conn_.execute("DELETE FROM tfilial WHERE Controle = :pC", {{"pC", k}});
          return std::vector<std::string>{};
        },
        "Falhou.", "liberar");
  }
  void Visualizar() override {
    visualizaRegistro("visualizar", [&](std::int64_t k) { return carrega(k); });
  }
};

// A registry that forgot to name its class.
class TF_SemClasse : public TF_Fluxo {
 public:
  using TF_Fluxo::TF_Fluxo;

 protected:
  std::string formulario() const override { return {}; }
};

class Template : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    c().executeScript(
        "INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES"
        " (1, 'Botao Inserir', 'TF_Teste', 'Teste'), (2, 'Botao Alterar', 'TF_Teste', 'Teste'),"
        " (3, 'Funcao Alt. Nome', 'TF_Teste', 'Teste'), (4, 'Funcao Alt. Controle', 'TF_Teste', 'Teste');"
        "INSERT INTO tfilial (Controle, Nome) VALUES (1, 'CENTRO'), (2, 'NORTE'), (3, 'SUL');");
    PapelLogado = 1;
  }
  void concede(int funcao, const char* hab) {
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                {{"pF", std::int64_t{funcao}}, {"pH", std::string(hab)}});
  }
  std::string trava(int controle) {
    return c().query("SELECT Edit FROM tfilial WHERE Controle = :pC", {{"pC", std::int64_t{controle}}})[0]["Edit"]
        .asString();
  }
};

TEST_F(Template, QuickFilterWaitsForThreeCharactersAndDateItemsShowThePeriod) {
  auto* t = new TF_Teste(c());
  t->show();
  EXPECT_EQ(t->PanelStatus->objectName(), "Panel4");
  EXPECT_EQ(t->BotaoSalvar->toolTip(), "Salvar [F12]");
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  const int antes = t->consultas;
  QTest::keyClicks(t->EditCriterioRapido, "NO");
  EXPECT_EQ(t->consultas, antes);
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  QTest::keyClicks(t->EditCriterioRapido, "R");
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Backspace);  // back to two: the list stays
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Return);  // Enter searches whatever the length
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);  // "%NO%" still matches only NORTE

  t->hoje = [] { return rtl::Date{2026, 12, 15}; };
  t->ComboBoxCampos->setCurrentIndex(2);
  EXPECT_TRUE(t->GBPeriodo->isVisible());
  EXPECT_FALSE(t->EditCriterioRapido->isVisible());
  EXPECT_FALSE(t->LabelRegistros->isVisible());
  EXPECT_EQ(t->periodoInicial(), (rtl::Date{2026, 12, 1}));
  EXPECT_EQ(t->periodoFinal(), (rtl::Date{2026, 12, 15}));
  t->ComboBoxCampos->setCurrentIndex(1);
  EXPECT_FALSE(t->GBPeriodo->isVisible());
  EXPECT_TRUE(t->EditCriterioRapido->isVisible());
  EXPECT_TRUE(t->EditCriterioRapido->text().isEmpty());
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  t->close();
}

TEST_F(Template, ActionsAndFieldGroupsFollowTheRole) {
  PapelLogado = 2;
  concede(3, "S");  // may alter the name, not the key nor the active box; may not insert
  concede(1, "N");
  auto* t = new TF_Teste(c());
  t->show();
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos) << s_.lastText();

  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S' WHERE Funcao = 1");
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  EXPECT_TRUE(t->EditNome->isEnabled());
  EXPECT_FALSE(t->EditControle->isEnabled());
  EXPECT_FALSE(t->CheckBoxAtivo->isEnabled());
  // The active box switches the page, but never a group the role refuses.
  t->CheckBoxAtivo->setChecked(false);
  EXPECT_FALSE(t->EditNome->isEnabled());
  EXPECT_FALSE(t->EditControle->isEnabled());
  t->CheckBoxAtivo->setChecked(true);
  EXPECT_TRUE(t->EditNome->isEnabled());
  EXPECT_FALSE(t->EditControle->isEnabled());
  EXPECT_FALSE(t->CheckBoxAtivo->isEnabled());
  t->close();
}

TEST_F(Template, ClosingWhileAlteringReleasesTheLockAndTheUnlockIsGuarded) {
  QPointer<TF_Teste> t = new TF_Teste(c());
  t->show();
  t->DBGrid1->selectRow(0);  // CENTRO
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(trava(1), "A");
  // F4 never reaches a field; Esc asks before leaving the alteration.
  t->EditNome->setFocus();
  QTest::keyClick(t->EditNome, Qt::Key_F4);
  EXPECT_EQ(s_.lastText(), "Tecla bloqueada.");
  s_.queueAnswer(ui::Answer::No);
  QTest::keyClick(t->EditNome, Qt::Key_Escape);
  EXPECT_EQ(s_.lastText(), "Confirma realmente cancelar a alteração deste resgistro?");
  EXPECT_EQ(t->Estado(), "Alterando");
  t->close();
  QTest::qWait(0);
  EXPECT_TRUE(t.isNull());
  EXPECT_EQ(trava(1), "");

  // Another workstation's lock: the unlock needs the right to alter and a Yes.
  c().execute("UPDATE tfilial SET Edit = 'A' WHERE Controle = 2");
  auto* u = new TF_Teste(c());
  u->show();
  u->DBGrid1->selectRow(1);  // NORTE
  ASSERT_EQ(u->selecionado(), 2);
  PapelLogado = 2;
  concede(2, "N");
  u->EfetuarDesbloqueio->trigger();
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos);
  EXPECT_EQ(trava(2), "A");
  PapelLogado = 1;
  s_.queueAnswer(ui::Answer::No);
  u->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(trava(2), "A");
  s_.queueAnswer(ui::Answer::Yes);
  u->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_EQ(trava(2), "");
  u->close();
}

TEST_F(Template, EscOnAPopupClosesThePopupOnly) {
  // Each popup kind opened over the list, where Esc alone would close the screen.
  struct Caso {
    const char* tipo;
    std::function<QWidget*(TF_Teste*)> abre;  // the popup, open; Esc goes to the returned widget
    std::function<bool(TF_Teste*)> aberto;
  };
  QPointer<QMenu> menu;
  QPointer<QDialog> sobre;
  const Caso casos[] = {
      {"lista do combo",
       [](TF_Teste* t) {
         t->ComboBoxCampos->showPopup();
         return t->ComboBoxCampos->view();
       },
       [](TF_Teste* t) { return t->ComboBoxCampos->view()->isVisible(); }},
      {"menu de contexto",
       [&](TF_Teste* t) {
         menu = t->EditCriterioRapido->createStandardContextMenu();
         menu->popup(t->EditCriterioRapido->mapToGlobal(QPoint(2, 2)));
         return static_cast<QWidget*>(menu.data());
       },
       [&](TF_Teste*) { return menu && menu->isVisible(); }},
      {"lista de outra tela por cima",
       [&](TF_Teste* t) {
         sobre = new QDialog(t);
         auto* lista = new QListWidget(sobre);
         lista->addItems({"A", "B"});
         sobre->show();
         lista->setFocus();
         return static_cast<QWidget*>(lista);
       },
       [&](TF_Teste*) { return sobre && sobre->isVisible(); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    QPointer<TF_Teste> t = new TF_Teste(c());
    t->show();
    ASSERT_EQ(t->Estado(), "Navegando");
    QWidget* alvo = caso.abre(t);
    ASSERT_TRUE(caso.aberto(t));
    QTest::keyClick(alvo, Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_FALSE(t.isNull()) << "the screen closed";
    if (t.isNull()) continue;
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(caso.aberto(t));
    EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
    delete t.data();
  }
}

// The key each tool-bar hint shows ("Alterar [F3]") acts as its button in every state that
// shows the button, and does nothing in a state that hides it.
TEST_F(Template, EachKeyAHintShowsActsAsItsButton) {
  struct Estado {
    const char* nome;
    std::function<void(TF_Fluxo*)> entra;
  };
  const Estado estados[] = {
      {"Navegando", [](TF_Fluxo*) {}},
      {"Visualizando",
       [](TF_Fluxo* t) {
         t->DBGrid1->selectRow(0);
         t->BotaoVisualizar->click();
       }},
      {"Inserindo", [](TF_Fluxo* t) { t->BotaoInserir->click(); }},
      {"Alterando",
       [this](TF_Fluxo* t) {
         t->DBGrid1->selectRow(0);
         s_.queueAnswer(ui::Answer::Yes);
         t->BotaoAlterar->click();
       }},
  };
  const QRegularExpression dica(R"(\[(F\d+)\])");
  // The buttons and the keys their hints show, as the screen has them.
  std::vector<std::pair<QString, QKeySequence>> teclas;
  {
    TF_Fluxo amostra(c());
    for (auto* b : amostra.findChildren<QPushButton*>())
      if (const auto m = dica.match(b->toolTip()); m.hasMatch())
        teclas.emplace_back(b->objectName(), QKeySequence::fromString(m.captured(1)));
  }
  ASSERT_EQ(teclas.size(), 8u);  // Inserir, Alterar, Excluir, Visualizar, Imprimir, Sair, Cancelar, Salvar
  int acionados = 0;
  for (const Estado& e : estados)
    for (const auto& [nome, tecla] : teclas) {
      SCOPED_TRACE(std::string(e.nome) + " " + tecla.toString().toStdString());
      s_.clear();
      QPointer<TF_Fluxo> t = new TF_Fluxo(c());
      t->show();
      e.entra(t);
      ASSERT_EQ(t->Estado(), e.nome);
      std::map<QString, std::unique_ptr<QSignalSpy>> cliques;
      for (auto* b : t->findChildren<QPushButton*>())
        cliques[b->objectName()] = std::make_unique<QSignalSpy>(b, &QPushButton::clicked);
      const bool mostrado = t->findChild<QPushButton*>(nome)->isVisible();
      QWidget* alvo = t->PageControl->currentWidget() == t->PaginaGrid ? static_cast<QWidget*>(t->EditCriterioRapido)
                      : t->EditNome->isEnabled()                      ? static_cast<QWidget*>(t->EditNome)
                                                                      : static_cast<QWidget*>(t.data());
      s_.clear();  // a question the button asks is answered No
      QTest::keyClick(alvo, static_cast<Qt::Key>(tecla[0].key()));
      for (const auto& [botao, espiao] : cliques)
        EXPECT_EQ(espiao->count(), botao == nome && mostrado ? 1 : 0) << botao.toStdString();
      acionados += mostrado;
      if (t) t->close();
      QTest::qWait(0);
    }
  // Navegando shows six of them, Visualizando three, Inserindo and Alterando two each.
  EXPECT_EQ(acionados, 13);
}

TEST(TemplateGrid, DatesReadAsTheShopReadsThemAndAnUnsetDateIsEmpty) {
  const std::pair<const char*, const char*> casos[] = {
      {"2026-03-05", "05/03/2026"},          {"2026-03-05 14:07:09", "05/03/2026 14:07:09"},
      {"0000-00-00", ""},                    {"1899-12-30", ""},
      {"", ""},                              {"JOSE DA SILVA", "JOSE DA SILVA"},
      {"2026-03-05X", "2026-03-05X"},        {"12.345.678/0001-90", "12.345.678/0001-90"},
  };
  for (const auto& [banco, grade] : casos) EXPECT_EQ(TextoDaGrade(banco).toStdString(), grade) << banco;
}

// Each column of a shown list is as wide as its header and values, and the last one takes
// the width left, after every search as at the first.
TEST_F(Template, TheGridsColumnsShowTheirTextsWholeAndFillTheWidth) {
  c().execute("INSERT INTO tfilial (Controle, Nome) VALUES (123456, 'FILIAL DA AVENIDA DAS NACOES UNIDAS')");
  TF_Teste t(c());
  t.resize(900, 560);
  t.show();
  QApplication::processEvents();
  for (int busca = 0; busca < 2; ++busca) {
    t.BotaoConsultar->click();
    ASSERT_EQ(t.DBGrid1->rowCount(), 4);
    const auto* h = t.DBGrid1->horizontalHeader();
    std::vector<int> mostradas;
    for (int j = 0; j < t.DBGrid1->columnCount(); ++j) mostradas.push_back(h->sectionSize(j));
    EXPECT_EQ(std::accumulate(mostradas.begin(), mostradas.end(), 0), t.DBGrid1->viewport()->width()) << busca;
    // No column narrower than its header and values.
    t.DBGrid1->resizeColumnsToContents();
    for (int j = 0; j < t.DBGrid1->columnCount(); ++j) EXPECT_GE(mostradas[j], h->sectionSize(j)) << busca << " " << j;
  }
  // Searched before the window has its size, as on opening: the columns follow the window
  // as it grows and shrinks, never below their texts.
  TF_Teste u(c());
  u.resize(500, 400);
  u.BotaoConsultar->click();
  const auto* h = u.DBGrid1->horizontalHeader();
  const int texto = h->sectionSize(u.DBGrid1->columnCount() - 1);
  u.show();
  for (const int largura : {1300, 900, 300}) {
    u.resize(largura, 600);
    QApplication::processEvents();
    int soma = 0;
    for (int j = 0; j < u.DBGrid1->columnCount(); ++j) soma += h->sectionSize(j);
    if (largura > 500) EXPECT_EQ(soma, u.DBGrid1->viewport()->width()) << largura;
    EXPECT_GE(h->sectionSize(u.DBGrid1->columnCount() - 1), texto) << largura;
  }
}

// The main window opens a registry screen over the whole screen, a window manager or not;
// another window keeps its size.
TEST_F(Template, ARegistryScreenOpensOverTheWholeScreenAndOtherWindowsKeepTheirSize) {
  TF_Teste t(c());
  t.resize(500, 400);
  acesso::PreparaTela(&t);
  t.show();
  QApplication::processEvents();
  EXPECT_TRUE(t.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(t.frameGeometry(), t.screen()->availableGeometry());
  QDialog outra;
  outra.resize(300, 200);
  acesso::PreparaTela(&outra);
  EXPECT_FALSE(outra.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(outra.size(), QSize(300, 200));
  // A screen that asks for a maximised window (the sale and quote editors) gets the whole
  // free area too.
  QDialog editor;
  editor.resize(300, 200);
  editor.setWindowState(Qt::WindowMaximized);
  acesso::PreparaTela(&editor);
  editor.show();
  QApplication::processEvents();
  EXPECT_EQ(editor.frameGeometry(), editor.screen()->availableGeometry());
}

// A window of its own size that reaches past the screen's free area (the point of sale
// designed for 1024 x 768 under a task bar) is brought into it, made smaller when it has
// to be, so its bottom bar of buttons shows; a window that fits stays as it is.
TEST_F(Template, AWindowReachingPastTheScreenIsBroughtIntoItsFreeArea) {
  const QRect livre = QApplication::primaryScreen()->availableGeometry();
  enum class Fica { NaAreaToda, NoCantoDeBaixo, Onde };
  struct Caso {
    const char* nome;
    QPoint onde;
    QSize tamanho;
    Fica fica;
  } casos[] = {
      {"taller and wider", livre.topLeft(), livre.size() + QSize(224, 168), Fica::NaAreaToda},
      {"past the bottom right", livre.bottomRight() - QPoint(100, 100), {300, 200}, Fica::NoCantoDeBaixo},
      {"fits", livre.topLeft() + QPoint(10, 10), {300, 200}, Fica::Onde},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    QDialog janela;
    janela.setMinimumSize(100, 100);
    auto* lay = new QVBoxLayout(&janela);
    lay->addStretch();
    auto* barra = new QPushButton("F1 - Consulta Cliente", &janela);
    lay->addWidget(barra);
    janela.resize(k.tamanho);
    janela.move(k.onde);
    acesso::PreparaTela(&janela);
    janela.show();
    QTest::qWaitFor([&] { return livre.contains(janela.frameGeometry()); }, 2000);
    QApplication::processEvents();
    const QRect moldura = janela.frameGeometry();
    EXPECT_TRUE(livre.contains(moldura));
    switch (k.fica) {
      case Fica::NaAreaToda: EXPECT_EQ(moldura, livre); break;
      case Fica::NoCantoDeBaixo:
        EXPECT_EQ(janela.size(), k.tamanho);
        EXPECT_EQ(moldura.bottomRight(), livre.bottomRight());
        break;
      case Fica::Onde:
        EXPECT_EQ(janela.size(), k.tamanho);
        EXPECT_EQ(moldura.topLeft(), k.onde);
        break;
    }
    const QRect botao(barra->mapToGlobal(QPoint(0, 0)), barra->size());
    EXPECT_TRUE(livre.contains(botao)) << botao.y() << "+" << botao.height();
  }
}

TEST_F(Template, AlterDeleteViewAndInsertOfTheTemplate) {
  auto* t = new TF_Fluxo(c());
  t->show();
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->PageControl->currentWidget(), t->PaginaEdits);
  EXPECT_TRUE(t->PanelPrincipal->isEnabled());
  t->close();

  // An alteration not confirmed releases its lock and goes back to the list.
  t = new TF_Fluxo(c());
  t->show();
  t->DBGrid1->selectRow(0);  // CENTRO
  s_.queueAnswer(ui::Answer::No);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Altera?");
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(t->PageControl->currentWidget(), t->PaginaGrid);
  EXPECT_EQ(trava(1), "");
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditNome->text(), "CENTRO");
  EXPECT_EQ(t->EmEdicao(), 1);
  EXPECT_EQ(trava(1), "A");
  t->close();
  EXPECT_EQ(trava(1), "");

  // A record in use is not locked nor asked about; a delete not confirmed keeps the row.
  t = new TF_Fluxo(c());
  t->show();
  t->emUso = true;
  t->DBGrid1->selectRow(1);  // NORTE
  const auto caixas = s_.boxes().size();
  t->BotaoExcluir->click();
  ASSERT_EQ(s_.boxes().size(), caixas + 1);
  EXPECT_EQ(s_.lastText(), "Em uso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(trava(2), "");
  t->emUso = false;
  t->DBGrid1->selectRow(1);
  s_.queueAnswer(ui::Answer::No);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Exclui?");
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(trava(2), "");
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  t->DBGrid1->selectRow(1);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_TRUE(c().query("SELECT Controle FROM tfilial WHERE Controle = 2").empty());
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);

  // View opens the record read-only without a lock; the button again goes back.
  t->DBGrid1->selectRow(0);  // CENTRO
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Visualizando");
  EXPECT_EQ(t->EditNome->text(), "CENTRO");
  EXPECT_FALSE(t->PanelPrincipal->isEnabled());
  EXPECT_EQ(trava(1), "");
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(t->EditNome->text().isEmpty());
  t->close();
}

// Viewing a record asks "Botao Visualizar" of the registry; a registry that names no class
// has nothing a role could be granted, so even full access is refused there.
TEST_F(Template, ViewingAsksItsRightAndARegistryNamingNoClassIsRefused) {
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (5, 'Botao Visualizar', 'TF_Teste', "
              "'Teste')");
  PapelLogado = 2;
  auto* t = new TF_Fluxo(c());
  t->show();
  for (const char* hab : {"N", "S"}) {
    SCOPED_TRACE(hab);
    c().execute("DELETE FROM tpapelfuncao");
    concede(5, hab);
    t->DBGrid1->selectRow(0);  // CENTRO
    s_.clear();
    t->BotaoVisualizar->click();
    if (*hab == 'N') {
      EXPECT_EQ(t->Estado(), "Navegando");
      EXPECT_TRUE(t->EditNome->text().isEmpty());
      EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
    } else {
      EXPECT_EQ(t->Estado(), "Visualizando");
      EXPECT_EQ(t->EditNome->text(), "CENTRO");
      t->BotaoVisualizar->click();  // back to the list
      EXPECT_EQ(t->Estado(), "Navegando");
    }
  }
  t->close();

  PapelLogado = 1;
  auto* sem = new TF_SemClasse(c());
  sem->show();
  const std::string naoCadastrada =
      "Ação: Tentativa de verificar permissao.\n\nErro: Função ainda não cadastrada pelo administrador do "
      "sistema.\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
  for (QPushButton* b : {sem->BotaoInserir, sem->BotaoAlterar, sem->BotaoVisualizar}) {
    SCOPED_TRACE(b->objectName().toStdString());
    sem->DBGrid1->selectRow(0);
    s_.clear();
    b->click();
    EXPECT_EQ(sem->Estado(), "Navegando");
    EXPECT_EQ(s_.lastText(), naoCadastrada);
  }
  EXPECT_EQ(trava(1), "");
  sem->close();
}

TEST_F(Template, TheRowLimitComesFromTheRegistrySetting) {
  auto* t = new TF_Teste(c());
  t->show();
  EXPECT_EQ(t->limiteDaConfiguracao("TesteLimiteConsulta"), 50000);  // no setting
  for (auto [valor, limite] : {std::pair{"2", 2}, {"", 50000}, {"12a", 50000}}) {
    c().execute("DELETE FROM tconfiguracao WHERE Configuracao = 'TesteLimiteConsulta'");
    c().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('TesteLimiteConsulta', :pD)",
                {{"pD", std::string(valor)}});
    EXPECT_EQ(t->limiteDaConfiguracao("TesteLimiteConsulta"), limite) << valor;
  }
  t->defineLimiteLinhas(2);
  t->BotaoConsultar->click();
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->LabelRegistros->text(), "2 Registros encontrados.");
  t->close();
}

TEST_F(Template, NewKeysComeFromTheTypedKeyOrTheRange) {
  TF_Teste t(c());
  db::Transaction tr(c());
  EXPECT_EQ(t.chaveNova("tfilial", " 77 ", "inserir cadastro"), 77);
  EXPECT_EQ(t.chaveNova("tfilial", "", "inserir cadastro"), 0);  // no range: auto-increment
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Atual, Final) VALUES ('tfilial', 500, NULL, 501)");
  const std::string esgotada =
      "Ação: Tentativa de inserir cadastro.\n\nErro: Faixa de numeração do campo controle foi esgotada\n\n"
      "Solução: Acesse o cadastro de faixa de controle e corrija.";
  // A typed key keeps to the range too.
  EXPECT_EQ(t.chaveNova("tfilial", "77", "inserir cadastro"), std::nullopt);
  EXPECT_EQ(s_.lastText(), esgotada);
  EXPECT_EQ(t.chaveNova("tfilial", "502", "inserir cadastro"), std::nullopt);
  EXPECT_EQ(t.chaveNova("tfilial", "501", "inserir cadastro"), 501);
  EXPECT_EQ(t.chaveNova("tfilial", "", "inserir cadastro"), 500);
  EXPECT_EQ(t.chaveNova("tfilial", "", "inserir cadastro"), 501);
  s_.clear();
  EXPECT_EQ(t.chaveNova("tfilial", "", "inserir cadastro"), std::nullopt);
  EXPECT_EQ(s_.lastText(),
            "Ação: Tentativa de inserir cadastro.\n\nErro: Faixa de numeração do campo controle foi esgotada\n\n"
            "Solução: Acesse o cadastro de faixa de controle e corrija.");
}

}  // namespace
