/*
 * Drives the main window TF_Principal through menu actions, buttons and key events, and checks
 * which screen opens or which message appears. Real screens are replaced by TelaFalsa dialogs:
 * registra installs a factory, and a shown fake logs its class in `abertas`, runs the test's
 * callback and closes itself. Rights are rows written by catalogo and concede and weighed against
 * the global PapelLogado, which a test sets before it acts. StatusCaixa and ModoSAT are global too
 * and are cleared around each test. FinalizaAplicacao is replaced by a counter, so ending the
 * program can be observed without stopping the run.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>

#include "access/TelasAcesso.h"
#include "access/tests/BaseAcesso.h"
#include "app/FPrincipal.h"
#include "app/TimersPrincipal.h"
#include "app/ValoresSistema.h"
#include "platform/ui/screens.h"

using principal::ItemMenu;

namespace {

const char* kNegado = "Acesso negado, contate o administrador do sistema.";

// A screen that records how it looked when shown and closes itself at once.
class TelaFalsa : public QDialog {
 public:
  // Creates the child widgets that menu presets look up by object name. CkNaoFecha has to be a
  // button because its checked state is read later; labels are enough for the others.
  TelaFalsa(const std::string& classe, std::function<void(TelaFalsa*)> aoMostrar, QWidget* parent)
      : QDialog(parent), aoMostrar_(std::move(aoMostrar)) {
    setObjectName(QString::fromStdString(classe));
    for (const char* filho : {"Label4", "Label2", "DBProduto", "DBFornecedor", "CkNaoFecha", "EditCidade"}) {
      QWidget* w = std::string(filho) == "CkNaoFecha" ? static_cast<QWidget*>(new QToolButton(this))
                                                      : static_cast<QWidget*>(new QLabel(this));
      if (auto* b = qobject_cast<QToolButton*>(w)) b->setCheckable(true);
      w->setObjectName(filho);
    }
  }

 protected:
  // The callback sees the screen after the presets were applied and before it closes. The zero
  // timer waits for the event loop, so a screen run modally is rejected from inside its own loop
  // instead of blocking the test.
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (aoMostrar_) aoMostrar_(this);
    QTimer::singleShot(0, this, &QDialog::reject);
  }

 private:
  std::function<void(TelaFalsa*)> aoMostrar_;
};

class Principal;
// The fixture of the running test: the fake screens' factories stay registered for the
// whole run and make a screen only for the test that asked for it.
Principal* atual = nullptr;

class Principal : public BaseAcesso {
 public:
  // Behaviour of each fake by class name. An entry with an empty function still counts as
  // registered and just does nothing when shown.
  std::map<std::string, std::function<void(TelaFalsa*)>> falsas;
  // Classes of the fakes in the order they were shown, with repeats, so a screen opened twice
  // appears twice.
  std::vector<std::string> abertas;

 protected:
  // The base comes first because the window's data needs the connection it prepares. The globals
  // are cleared before the window is built, so nothing left by an earlier test can affect its
  // construction.
  void SetUp() override {
    BaseAcesso::SetUp();
    atual = this;
    StatusCaixa.clear();
    ModoSAT.clear();
    janela = std::make_unique<TF_Principal>();
    janela->FinalizaAplicacao = [this] { ++finalizacoes; };
    // The window's data holds a plain pointer to the fixture's connection, so the connection has
    // to outlive the window.
    dados.conn = &c();
    dados.NomeBD = "loja";
    dados.TipoSistema = "1";
    dados.EmailEmpresa = "loja@exemplo.com.br";
    janela->DefineDados(dados);
  }
  // Undoes SetUp in reverse: the window goes while the connection still exists, and `atual`
  // becomes null so that factories left in the registry make no more screens.
  void TearDown() override {
    janela.reset();
    atual = nullptr;
    StatusCaixa.clear();
    ModoSAT.clear();
    BaseAcesso::TearDown();
  }
  // Registers a fake screen of that class; every show is logged in `abertas`.
  void registra(const std::string& classe, std::function<void(TelaFalsa*)> aoMostrar = {}) {
    falsas[classe] = std::move(aoMostrar);
    // The factory outlives the test, so it captures the class name by value and reaches the
    // fixture through `atual` at the moment of the call.
    ui::registerScreen(classe, [classe](QWidget* parent) -> QWidget* {
      if (!atual || !atual->falsas.count(classe)) return nullptr;
      return new TelaFalsa(classe, [classe](TelaFalsa* t) {
        atual->abertas.push_back(classe);
        // The behaviour is looked up when the screen is shown, not when it is registered. A test
        // can therefore replace an entry in `falsas` halfway through without registering the class
        // again.
        if (auto& f = atual->falsas[classe]) f(t);
      }, parent);
    });
  }
  // Declares a function that can be granted: its number, its name and the form class it belongs
  // to. Without such a row a limited role is told that the function is not registered yet, which
  // is a different message from a refusal.
  void catalogo(int controle, const std::string& funcao, const std::string& form) {
    c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (:pC, :pN, :pF, 'x')",
                {{"pC", std::int64_t{controle}}, {"pN", funcao}, {"pF", form}});
  }
  // Grants with "S" or refuses with "N" one catalogued function for a role; the default role 2 is
  // the limited one the tests log in with.
  void concede(int funcao, const char* habilitado, int papel = 2) {
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (:pP, :pF, :pH)",
                {{"pP", std::int64_t{papel}}, {"pF", std::int64_t{funcao}}, {"pH", std::string(habilitado)}});
  }
  // Counts the captured boxes whose text contains the fragment, for tests where several boxes
  // appear and the last one alone would not tell enough.
  int caixas(const std::string& fragmento) const {
    int n = 0;
    for (const auto& b : s_.boxes())
      if (b.box.text.find(fragmento) != std::string::npos) ++n;
    return n;
  }

  DadosPrincipal dados;
  std::unique_ptr<TF_Principal> janela;
  int finalizacoes = 0;
};

// The caption as the menu shows it, for reading in failure messages.
std::string texto(const QAction* a) { return a ? a->text().toStdString() : std::string("<missing>"); }

TEST_F(Principal, EveryMenuItemAndShortcutStandsInOrderWithItsCaption) {
  QMenuBar* barra = janela->menuBar();
  EXPECT_EQ(barra->objectName(), "MainMenu1");
  // Menu bar and every menu hold exactly the table's items, in the table's order.
  std::map<std::string, std::vector<const ItemMenu*>> porPai;
  // Grouping by parent keeps the table's order inside each group, and that order is what the
  // comparison below relies on.
  for (const ItemMenu& i : principal::ItensMenu()) porPai[i.pai].push_back(&i);
  for (const auto& [pai, itens] : porPai) {
    // An empty parent name stands for the menu bar itself; the other names are looked up as menus.
    const QList<QAction*> acoes = pai.empty() ? barra->actions() : janela->menu(pai)->actions();
    std::vector<std::string> vistos, esperados;
    int separadores = 0;
    for (QAction* a : acoes) {
      // Separators have no caption to compare, so they are counted apart; this checks how many a
      // menu has, not where they stand.
      if (a->isSeparator()) {
        ++separadores;
        continue;
      }
      vistos.push_back(a->objectName().toStdString() + "=" + texto(a));
    }
    int esperadosSep = 0;
    for (const ItemMenu* i : itens) {
      esperados.push_back(std::string(i->nome) + "=" + i->caption);
      // The flag adds 0 or 1, giving the number of separators the table asks for in this menu.
      esperadosSep += i->separadorAntes;
    }
    EXPECT_EQ(vistos, esperados) << "menu " << pai;
    EXPECT_EQ(separadores, esperadosSep) << "menu " << pai;
  }
  std::vector<std::string> topo;
  for (QAction* a : barra->actions()) topo.push_back(a->text().toStdString());
  EXPECT_EQ(topo, (std::vector<std::string>{"Cadastro", "Vendas", "Orçamento", "Compras", "Complementar", "Ponto",
                                            "Vale", "Fiscal", "Caixa", "Contas", "Cheques", "TEF", "Boletos",
                                            "Listagens", "Pedidos", "Filial", "Utilitarios", "Sair"}));
  // A few captions kept exactly as the system writes them.
  EXPECT_EQ(texto(janela->acao("GerarBoleto1")), "Lancamento de  Boleto");
  EXPECT_EQ(texto(janela->acao("EstoqueAlto1")), "Estoque   Alto");
  EXPECT_EQ(texto(janela->acao("Clientes1")), "&Cliente");
  EXPECT_TRUE(janela->acao("Comparativo1")->isEnabled()) << "the comparative purchase report";
  EXPECT_FALSE(janela->acao("ComplementardoDia1")->isEnabled());

  std::vector<std::string> botoes;
  for (QToolButton* b : janela->botoes)
    botoes.push_back(b->objectName().toStdString() + "|" + b->text().toStdString() + "|" +
                     b->toolTip().toStdString());
  // The size is asserted first because fixed positions are read next. Position and button number
  // differ: index 6 holds SpeedButton8, and the sixteenth button is SpeedButton17.
  ASSERT_EQ(botoes.size(), 16u);
  EXPECT_EQ(botoes.front(), "SpeedButton1|Cliente|Cadastro de Clientes");
  EXPECT_EQ(botoes[6], "SpeedButton8|Frente de Caixa|Lançamento de Vendas Balcão");
  EXPECT_EQ(botoes.back(), "SpeedButton17|Contrato|Cadastro de Prospecto");
  // A button may have an empty item name, which passes; any other name must exist in the menu
  // table, or the button would point to nothing.
  for (const auto& b : principal::BotoesAtalho())
    EXPECT_TRUE(!*b.item || principal::ItemPorNome(b.item)) << b.nome << " shares an item that does not exist";
  EXPECT_EQ(janela->TrayIcon1->toolTip(), "Vorlen");
  EXPECT_EQ(janela->PopupMenu1->actions().at(0)->objectName(), "Sair3");
  EXPECT_FALSE(janela->Labelversao->text().isEmpty());
}

TEST_F(Principal, RegisteredScreenOpensOnlyAfterTheAccessCheck) {
  registra("TF_Cli");
  catalogo(10, "Botao Visualizar", "TF_Cli");
  // Granted through the menu, the button and F4.
  PapelLogado = 2;
  concede(10, "S");
  // Three routes lead to the same screen: the menu item, the first shortcut button and F4. Each is
  // expected to pass the check and open it once.
  janela->acao("Clientes1")->trigger();
  janela->botoes[0]->click();
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  QApplication::sendEvent(janela.get(), &f4);
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_Cli", "TF_Cli", "TF_Cli"}));
  EXPECT_TRUE(s_.boxes().empty());
  // Refused: the check's message and no screen.
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'N'");
  // The right was withdrawn in the database while the window was already open. The next click must
  // see it, so an answer remembered from the earlier clicks would fail here.
  abertas.clear();
  janela->acao("Clientes1")->trigger();
  EXPECT_TRUE(abertas.empty());
  EXPECT_EQ(s_.lastText(), kNegado);
}

TEST_F(Principal, AFunctionKeyOpensItsScreenOnceWhenAControlHasFocus) {
  // The key reaches a shortcut button that has the focus and does not take it, so it goes
  // on to the window after the screen it opened was closed.
  struct Caso {
    Qt::Key tecla;
    const char* classe;
  };
  const Caso casos[] = {{Qt::Key_F3, "TF_Prod"}, {Qt::Key_F4, "TF_Cli"}, {Qt::Key_F6, "TF_Orc"}};
  PapelLogado = 2;
  int controle = 20;
  for (const Caso& c : casos) {
    registra(c.classe);
    catalogo(controle, "Botao Visualizar", c.classe);
    // The number is used for the function and its grant, then advanced, so the three screens get
    // 20, 21 and 22.
    concede(controle++, "S");
  }
  janela->show();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.classe);
    janela->activateWindow();
    // Activation arrives asynchronously from the window system. The loop gives it at most 50
    // rounds, and the assertion stops the test if the window never became active, since focus
    // would then be meaningless.
    for (int i = 0; i < 50 && !janela->isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(janela->isActiveWindow());
    QWidget* controleComFoco = janela->botoes[0];
    controleComFoco->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), controleComFoco);
    abertas.clear();
    // Both press and release go to the focused button, as a real keystroke would. The press
    // bubbles up to the window when the button ignores it, and the whole passage must still open
    // the screen a single time.
    QKeyEvent aperta(QEvent::KeyPress, c.tecla, Qt::NoModifier);
    QApplication::sendEvent(controleComFoco, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, c.tecla, Qt::NoModifier);
    QApplication::sendEvent(controleComFoco, &solta);
    QApplication::processEvents();
    EXPECT_EQ(abertas, std::vector<std::string>{c.classe});
  }
}

TEST_F(Principal, ItemOfAnUnregisteredScreenSaysItIsNotAvailableYet) {
  // Role 1 has full access: it passes the checks without any row in the catalogue, so what remains
  // to be seen is the missing screen.
  PapelLogado = 1;
  janela->acao("Grupo1")->trigger();
  ASSERT_EQ(s_.boxes().size(), 1u);
  // Named by the menu path the user took, never by the screen's class.
  EXPECT_EQ(s_.lastText(), "A tela \"Cadastro > Grupo\" ainda não está disponível nesta versão do sistema.");
  // The item's object name differs from its caption; the message has to use the captions along the
  // path.
  janela->acao("VendasPorDiaTodos")->trigger();
  EXPECT_EQ(s_.lastText(), "A tela \"Vendas > Vendas do Dia\" ainda não está disponível nesta versão do sistema.");
  // A routine that no area installed yet says the same of itself.
  janela->acao("Atualizar1")->trigger();
  EXPECT_EQ(s_.lastText(), "A função \"Atualizar\" ainda não está disponível nesta versão do sistema.");
  // Refused before anything else: a fiscal action checks its function first.
  PapelLogado = 2;
  s_.clear();
  janela->acao("VisualizararquivoXML1")->trigger();
  // A single box means the refusal ended the action; a second one about availability would show
  // that it went on after the failed check.
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_NE(s_.lastText().find("Função ainda não cadastrada"), std::string::npos);
}

TEST_F(Principal, ChecksUseTheClassTheTableNamesNotTheScreenOpened) {
  registra("TF_Balancete");
  registra("TF_Geral");
  registra("TFormPrincipal");
  // The catalogued classes are not the ones that open: Balancete1 is checked against TF_Caixa,
  // Antigo1 against TF_DadosEmpresa and ConfiguraoFiscal2 against TF_TEF. A check made with the
  // opened class would find no function and show a box.
  catalogo(20, "Menu Imprimir Balancete Caixa", "TF_Caixa");
  catalogo(21, "Botao Visualizar", "TF_DadosEmpresa");
  catalogo(22, "Funcao Configuracao", "TF_TEF");
  for (int f : {20, 21, 22}) concede(f, "S");
  PapelLogado = 2;
  for (const char* item : {"Balancete1", "Antigo1", "ConfiguraoFiscal2"}) janela->acao(item)->trigger();
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_Balancete", "TF_Geral", "TFormPrincipal"}));
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(Principal, TwoLevelReportCheck) {
  registra("TF_RVendaVendMaoObraPeriodo");
  catalogo(30, "Completo com Margem", "TF_RVendaVendMaoObraPeriodo");
  catalogo(31, "Simples sem Margem", "TF_RVendaVendMaoObraPeriodo");
  PapelLogado = 2;
  struct Caso {
    const char* completo;
    const char* simples;
    bool abre;
    int mensagens;
  };
  // Either right is enough to open the report. With both refused there must be one message, not
  // one for each of the two checks.
  const Caso casos[] = {{"S", "N", true, 0}, {"N", "S", true, 0}, {"N", "N", false, 1}};
  for (const Caso& caso : casos) {
    // The grants are removed before new ones are inserted, so a row from the previous case cannot
    // decide this one.
    c().execute("DELETE FROM tpapelfuncao");
    concede(30, caso.completo);
    concede(31, caso.simples);
    abertas.clear();
    s_.clear();
    janela->acao("VendasPorVendedorMaoObra")->trigger();
    EXPECT_EQ(abertas.size(), caso.abre ? 1u : 0u) << caso.completo << caso.simples;
    EXPECT_EQ(static_cast<int>(s_.boxes().size()), caso.mensagens);
    if (caso.mensagens) EXPECT_EQ(s_.lastText(), kNegado);
  }
}

TEST_F(Principal, PresetsReachTheOpenedScreen) {
  // Filled by the callbacks below at the moment a fake is shown, because the fake closes at once
  // and cannot be examined after the trigger.
  std::map<std::string, std::string> visto;
  registra("TF_RCompraProduto", [&](TelaFalsa* t) {
    visto["Label4"] = t->findChild<QLabel*>("Label4")->text().toStdString();
    // isVisibleTo asks whether the child would be visible with its screen shown, so it tells a
    // hidden field apart from a screen that is not on display.
    visto["DBProduto"] = t->findChild<QWidget*>("DBProduto")->isVisibleTo(t) ? "visivel" : "oculto";
  });
  registra("TF_TEF", [&](TelaFalsa* t) {
    visto["caption"] = t->windowTitle().toStdString();
    // Operation data is passed as dynamic properties, which lets the fake receive it without
    // declaring such members. A property that was never set reads as an empty string.
    visto["Operacao"] = t->property("Operacao").toString().toStdString();
    visto["PwOper"] = t->property("PwOper").toString().toStdString();
  });
  registra("TF_ConsultaCPF", [&](TelaFalsa* t) {
    auto* ck = t->findChild<QToolButton*>("CkNaoFecha");
    visto["CkNaoFecha"] = std::string(ck->isChecked() ? "marcado" : "livre") + (ck->isEnabled() ? "" : ",desabilitado");
  });
  PapelLogado = 1;
  janela->acao("Todos")->trigger();
  EXPECT_EQ(visto["Label4"], "Compras por Produto Todos");
  EXPECT_EQ(visto["DBProduto"], "oculto");
  janela->acao("Detalhe8")->trigger();
  // The same screen class serves both items, and the preset alone decides the title and whether
  // the product field shows. Opening the detail after the summary proves that the hidden state is
  // not carried over.
  EXPECT_EQ(visto["Label4"], "Compras por Produto Detalhe");
  EXPECT_EQ(visto["DBProduto"], "visivel");
  janela->acao("Relatoriodetalhado1")->trigger();
  EXPECT_EQ(visto["caption"], " ADM");
  EXPECT_EQ(visto["Operacao"], "ADM");
  EXPECT_EQ(visto["PwOper"], "PWOPER_RPTDETAIL");
  janela->acao("odasasOperaes1")->trigger();
  // The entry held PWOPER_RPTDETAIL from the previous launch. Reading it empty shows that the
  // callback ran again, on a screen without the old property.
  EXPECT_EQ(visto["PwOper"], "") << "a fresh screen each launch";
  janela->acao("ConsultarCpf1")->trigger();
  // The option is forced on and locked, so the user can see it but not change it.
  EXPECT_EQ(visto["CkNaoFecha"], "marcado,desabilitado");
}

TEST_F(Principal, CashDeskOpeningAndClosing) {
  // The fakes change the global status as they are shown, which is how the window learns, once the
  // screen has closed, whether the cash desk was opened or closed.
  registra("TF_CaixaAbertura", [](TelaFalsa*) { StatusCaixa = "Aberto"; });
  registra("TF_CaixaFechamento", [](TelaFalsa*) { StatusCaixa = "Fechado"; });
  catalogo(40, "Botao Visualizar", "TF_CaixaFechamento");
  catalogo(41, "Botao Visualizar", "TF_CaixaAbertura");
  PapelLogado = 2;
  // Only closing is granted at this point. The opening is refused below because the desk is
  // already open, before its missing right could matter.
  concede(40, "S");
  StatusCaixa = "Aberto";
  janela->acao("AberturadoCaixa1")->trigger();
  EXPECT_EQ(s_.lastText(), "O Caixa ja esta aberto.");
  // Closed by the closing screen; this role may reopen it: the opening screen follows.
  concede(41, "S");
  // The closing fake sets Fechado, the role holds function 41, so the opening screen follows and
  // sets Aberto again; the program goes on and the counter stays at 0.
  janela->acao("FechamentoDoCaixa")->trigger();
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_CaixaFechamento", "TF_CaixaAbertura"}));
  EXPECT_EQ(finalizacoes, 0);
  // Set by hand because the opening fake has just left the desk open.
  StatusCaixa = "Fechado";
  janela->acao("FechamentoDoCaixa")->trigger();
  EXPECT_EQ(s_.lastText(), "O Caixa ja esta fechado.");
  // A role that cannot reopen it: warning, then the program ends.
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'N' WHERE Funcao = 41");
  StatusCaixa = "Aberto";
  abertas.clear();
  janela->acao("FechamentoDoCaixa")->trigger();
  EXPECT_EQ(abertas, std::vector<std::string>{"TF_CaixaFechamento"});
  // The right to reopen is examined after the closing. Without it the opening screen is not
  // offered, the warning appears and the program ends once.
  EXPECT_EQ(s_.lastText(), "O Caixa esta fechado e você não tem permissão para abrir.");
  EXPECT_EQ(finalizacoes, 1);
}

// The program ends only once a cash-desk screen has closed: the opening left unopened,
// or the closing left open when the daily rule says so; a closing left otherwise, or an
// opening that opened, keeps it running.
TEST_F(Principal, LeavingTheOpeningUnopenedOrTheClosingUnderTheDailyRuleEndsTheProgram) {
  // These fakes leave StatusCaixa as it is, like a user who closes the screen without doing
  // anything in it.
  registra("TF_CaixaAbertura");
  registra("TF_CaixaFechamento");
  catalogo(40, "Botao Visualizar", "TF_CaixaFechamento");
  catalogo(41, "Botao Visualizar", "TF_CaixaAbertura");
  PapelLogado = 2;
  concede(40, "S");
  concede(41, "S");
  bool regraDiaria = false;
  // Captured by reference, so changing the local flag changes the rule for the next click without
  // installing the hook again.
  janela->FechamentoDeixadoEncerra = [&] { return regraDiaria; };
  StatusCaixa = "Aberto";
  janela->acao("FechamentoDoCaixa")->trigger();
  EXPECT_EQ(finalizacoes, 0) << "left open, no daily rule";
  regraDiaria = true;
  janela->acao("FechamentoDoCaixa")->trigger();
  EXPECT_EQ(finalizacoes, 1) << "left open under the daily rule";
  // The closing screen alone was shown, twice. The opening screen does not follow a closing that
  // was abandoned, because the status is still Aberto.
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_CaixaFechamento", "TF_CaixaFechamento"}));
  StatusCaixa = "Fechado";
  abertas.clear();
  janela->acao("AberturadoCaixa1")->trigger();
  EXPECT_EQ(abertas, std::vector<std::string>{"TF_CaixaAbertura"});
  EXPECT_EQ(finalizacoes, 2) << "the opening left unopened";
  // From here on the opening fake succeeds. The counter staying at 2 separates a desk that was
  // opened from one that was merely visited.
  falsas["TF_CaixaAbertura"] = [](TelaFalsa*) { StatusCaixa = "Aberto"; };
  janela->acao("AberturadoCaixa1")->trigger();
  EXPECT_EQ(finalizacoes, 2) << "opened";
}

TEST_F(Principal, TheCashStatusIsTheNewestCyclesNotTheOneKeptInMemory) {
  registra("TF_CaixaAbertura");
  catalogo(41, "Botao Visualizar", "TF_CaixaAbertura");
  PapelLogado = 2;
  concede(41, "S");
  // The status table is created inside this test and dropped at its end. The other cash-desk tests
  // here do not create it and steer the status through StatusCaixa.
  c().execute("CREATE TABLE tcaixaabertfecham (Controle int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, Status "
              "varchar(7))");
  // Another workstation opened the cycle after this one read the status.
  c().execute("INSERT INTO tcaixaabertfecham (Status) VALUES ('Fechado'), ('Aberto')");
  // Memory says closed while the newest row, number 2, says open. The click must believe the row,
  // or the opening screen would be shown for a desk already open.
  StatusCaixa = "Fechado";
  janela->acao("AberturadoCaixa1")->trigger();
  EXPECT_EQ(s_.lastText(), "O Caixa ja esta aberto.");
  EXPECT_TRUE(abertas.empty());
  c().execute("DROP TABLE tcaixaabertfecham");
}

TEST_F(Principal, BranchScreensNeedAnotherActiveBranchAndRolesScreenNeedsFullAccess) {
  registra("TF_ConProdutoFilialTodos");
  registra("TF_ContaPFilialTodos");
  registra("TF_Papel");
  // The data is given again with the company's CNPJ, since that is how the company's own row in
  // tfilial is told apart from other branches.
  janela->DefineDados([&] {
    DadosPrincipal d = dados;
    d.CnpjEmpresa = "11222333000181";
    return d;
  }());
  PapelLogado = 1;
  // Neither row counts as another active branch: MATRIZ carries the company's own CNPJ, and VELHA
  // is marked N.
  c().execute("INSERT INTO tfilial (Nome, CpfCnpj, Ativo) VALUES ('MATRIZ', '11222333000181', NULL), "
              "('VELHA', '99888777000166', 'N')");
  janela->acao("ContasaPagar1")->trigger();
  QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(janela.get(), &f10);
  EXPECT_TRUE(abertas.empty());
  // One box for the menu item and one for F10: both routes apply the same branch test.
  EXPECT_EQ(caixas("Não existe nenhuma filial cadastrada."), 2);
  c().execute("INSERT INTO tfilial (Nome, CpfCnpj, Ativo) VALUES ('CENTRO', '55444333000122', NULL)");
  // CENTRO has another CNPJ and a null Ativo. Null therefore counts as active, and both screens
  // now open.
  janela->acao("ContasaPagar1")->trigger();
  QApplication::sendEvent(janela.get(), &f10);
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_ContaPFilialTodos", "TF_ConProdutoFilialTodos"}));
  // F10 asks its check before the branch test.
  abertas.clear();
  s_.clear();
  PapelLogado = 2;
  c().execute("DELETE FROM tfilial WHERE Nome = 'CENTRO'");
  // Role 2 has no catalogued function here and no other branch is left, so both tests would fail.
  // The single box tells which of them was asked first.
  QApplication::sendEvent(janela.get(), &f10);
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_NE(s_.lastText().find("Função ainda não cadastrada"), std::string::npos);
  // Roles screen: full access only.
  s_.clear();
  janela->acao("ControledeAcesso1")->trigger();
  EXPECT_EQ(s_.lastText(), kNegado);
  PapelLogado = 1;
  janela->acao("ControledeAcesso1")->trigger();
  EXPECT_EQ(abertas, std::vector<std::string>{"TF_Papel"});
}

TEST_F(Principal, CloudProductsKeyChecksBusinessTypeSettingAndRight) {
  registra("TF_ProdNuvem");
  PapelLogado = 1;
  QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  // Three conditions stand in the way: the business type, the setting and the right. Code 00 stops
  // at the first, 01 gets as far as the setting, and SIM opens the screen, role 1 having the right
  // already.
  c().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '00')");
  QApplication::sendEvent(janela.get(), &f7);
  EXPECT_EQ(s_.lastText(), "Seu ramo de negocio não permite acesso ao cadastro de produtos da nuvem.");
  c().execute("UPDATE tramonegocio SET Codigo = '01'");
  QApplication::sendEvent(janela.get(), &f7);
  EXPECT_EQ(s_.lastText(), "Acesso ao cadastro de produtos da nuvem não autorizado na central de configuração.");
  setConfig("PermitiCadastraConsultaProdutoBaseNuvem", "SIM");
  QApplication::sendEvent(janela.get(), &f7);
  EXPECT_EQ(abertas, std::vector<std::string>{"TF_ProdNuvem"});
}

TEST_F(Principal, StartAppliesModeDeviceCaptionAndArmsTimers) {
  c().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (5, 'ANA', 2)");
  c().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '01')");
  UsuarioLogado = 5;
  PapelLogado = 2;
  // Turns on the birthday mailing and nothing for the SMS greeting, so its timer is the one
  // expected to stay off below.
  setConfig("MalaEmailAniversariantesAuto", "SIM");
  struct Caso {
    const char* tipo;
    const char* sat;
    bool oficina;
    // The string decides two checks: its first character tells whether the item is enabled, and
    // the text is compared when it is not empty.
    const char* cupom;  // caption of CFEletronico1, or "" when disabled
  };
  // System type and fiscal device vary independently: type 0 hides the workshop items and type 1
  // shows them, while an empty device mode disables the electronic receipt whatever the type.
  const Caso casos[] = {{"0", "SAT", false, "Cupom Fiscal Eletronico (SAT CF-e)"},
                        {"1", "MFE", true, "Cupom Fiscal Eletronico (MFE CF-e)"},
                        {"1", "", true, ""}};
  for (const Caso& caso : casos) {
    ModoSAT = caso.sat;
    // A fresh window for each case, so captions, visibility and timers set by one start do not
    // reach the next.
    auto j = std::make_unique<TF_Principal>();
    j->FinalizaAplicacao = [this] { ++finalizacoes; };
    DadosPrincipal d = dados;
    d.TipoSistema = caso.tipo;
    d.Empresa = "AUTO PECAS ALFA";
    d.IBPTax = "24.1.A";
    d.Fipe = "01/05/2024";
    j->DefineDados(d);
    j->FormShow();
    EXPECT_EQ(finalizacoes, 0) << s_.lastText();
    EXPECT_EQ(texto(j->acao("Mecanico1")), caso.oficina ? "&Mecanico" : "Tecnico");
    for (const char* n : {"VendasporMecanico1", "VendasporPlaca1", "VendasPorVendedorQtd", "VendasPorVendedorMaoObra",
                          "VendasPorVendedorGarantiaTotal"})
      EXPECT_EQ(j->acao(n)->isVisible(), caso.oficina) << n;
    EXPECT_EQ(j->acao("CFEletronico1")->isEnabled(), *caso.cupom != 0);
    if (*caso.cupom) EXPECT_EQ(texto(j->acao("CFEletronico1")), caso.cupom);
    EXPECT_EQ(j->LabelCabecalho->text(), "AUTO PECAS ALFA");
    // Host and port come from the live connection's parameters, so the expected title fits
    // whichever server the tests run against.
    const std::string host = c().params().host, porta = std::to_string(c().params().port);
    EXPECT_EQ(j->windowTitle().toStdString(), "Vorlen  [Usuario: ANA - Papel: BALCAO]  [Servidor: " + host + " - " +
                                                  porta + " - loja]  [Versão IBPTax: 24.1.A] [Data Fipe: 01/05/2024]");
    EXPECT_TRUE(j->timers()->timer(principal::kTimerEmailAniversariantes).Enabled);
    EXPECT_TRUE(j->timers()->timer(principal::kTimerAtualizaFilial).Enabled);
    EXPECT_TRUE(j->timers()->timer(principal::kTimerAvisos).Enabled);
    EXPECT_FALSE(j->timers()->timer(principal::kTimerSMSBoasVindas).Enabled);
  }
  // None of the three starts may have raised a notice; the boxes are not cleared between cases, so
  // this covers them all.
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
}

TEST_F(Principal, StartNoticesAndStartFailure) {
  registra("TF_Geral");
  registra("TF_DadosEmpresa");
  catalogo(50, "Botao Visualizar", "TF_DadosEmpresa");
  PapelLogado = 2;
  // Business type missing, role without the right: only the check's refusal.
  c().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '')");
  janela->FormShow();
  EXPECT_TRUE(abertas.empty());
  // The empty business code asks for the settings screen, but the check refuses it first. One box
  // means that the notice itself is not shown to a role that could do nothing about it.
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.lastText(), kNegado);
  // With the right: notice and the legacy settings screen; an unfilled company e-mail too.
  concede(50, "S");
  s_.clear();
  auto j = std::make_unique<TF_Principal>();
  j->FinalizaAplicacao = [this] { ++finalizacoes; };
  DadosPrincipal d = dados;
  d.EmailEmpresaNulo = true;
  j->DefineDados(d);
  j->FormShow();
  // Both notices appear in the same start, the business type before the company data, each
  // followed by its own screen.
  EXPECT_EQ(abertas, (std::vector<std::string>{"TF_Geral", "TF_DadosEmpresa"}));
  EXPECT_EQ(caixas("O Ramo de negocio tem que ser preenchido."), 1);
  EXPECT_EQ(caixas("Preencha os dados de sua empresa clique alterar."), 1);
  // A failing read stops the start with its box and ends the program.
  s_.clear();
  // The setting makes the start read the products, and the absent table makes that query fail.
  setConfig("ProdutoAvisoQtdMinima", "SIM");  // tproduto is not in this database
  auto k = std::make_unique<TF_Principal>();
  k->FinalizaAplicacao = [this] { ++finalizacoes; };
  k->DefineDados(dados);
  k->FormShow();
  EXPECT_EQ(finalizacoes, 1);
  // rfind with position 0 matches at the beginning or not at all, so this is a test for the
  // prefix.
  EXPECT_EQ(s_.lastText().rfind("Ação: Tentativa de abir F_Principal.\n\nErro: ", 0), 0u) << s_.lastText();
  EXPECT_NE(s_.lastText().find("\n\nSuporte:\n\n"), std::string::npos);
  EXPECT_FALSE(k->timers()->timer(principal::kTimerAvisos).Enabled) << "the start stopped before its last step";
}

TEST_F(Principal, CompanyNoticeNamesTheFieldThatBringsItBack) {
  registra("TF_DadosEmpresa");
  catalogo(50, "Botao Visualizar", "TF_DadosEmpresa");
  concede(50, "S");
  PapelLogado = 2;
  // The business code is filled in, which leaves the company notice as the one that can appear.
  c().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '10')");
  ::setenv("VORLEN_SUPORTE_EMAIL", "suporte@vorlen.test", 1);
  // The support address is read from the environment. It is set before the windows are built and
  // removed after the loop, because the environment belongs to the whole process and would affect
  // later tests.
  const std::string vazio =
      "Preencha os dados de sua empresa clique alterar.\n\nO campo \"E-mail\" da empresa não está preenchido.";
  const std::string doSuporte =
      "Preencha os dados de sua empresa clique alterar.\n\nO campo \"E-mail\" da empresa tem o e-mail do suporte: "
      "informe o e-mail da sua empresa.";
  struct Caso {
    bool nulo;
    const char* email;
    std::string aviso;  // empty: no notice
  };
  // A null and an empty e-mail must give the same wording. The support address counts as not
  // filled in, but with a text of its own, and an ordinary address gives no notice.
  for (const Caso& caso : {Caso{true, "", vazio}, Caso{false, "", vazio}, Caso{false, "suporte@vorlen.test", doSuporte},
                           Caso{false, "loja@exemplo.com.br", ""}}) {
    SCOPED_TRACE(caso.email);
    s_.clear();
    // Boxes and screens are cleared for each case, so a notice from the previous one cannot
    // satisfy or spoil the checks.
    abertas.clear();
    auto j = std::make_unique<TF_Principal>();
    j->FinalizaAplicacao = [this] { ++finalizacoes; };
    DadosPrincipal d = dados;
    d.EmailEmpresaNulo = caso.nulo;
    d.EmailEmpresa = caso.email;
    j->DefineDados(d);
    j->FormShow();
    if (caso.aviso.empty()) {
      EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
      EXPECT_TRUE(abertas.empty());
    } else {
      ASSERT_EQ(s_.boxes().size(), 1u) << s_.lastText();
      EXPECT_EQ(s_.lastText(), caso.aviso);
      EXPECT_EQ(abertas, std::vector<std::string>{"TF_DadosEmpresa"});
    }
  }
  ::unsetenv("VORLEN_SUPORTE_EMAIL");
}

TEST_F(Principal, EscLoginCancelledLeavesNoRoleAndCaptionWithoutPort) {
  c().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (5, 'ANA', 1)");
  UsuarioLogado = 5;
  PapelLogado = 1;
  registra("TF_Cli");
  // Escape opens a modal login, and sendEvent does not return until it closes. The timer is
  // therefore queued beforehand and fires inside the login's own event loop to cancel it.
  QTimer::singleShot(0, [] {
    if (QWidget* login = QApplication::activeModalWidget()) login->close();
  });
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(janela.get(), &esc);
  // The role is dropped although UsuarioLogado still names the user, so a cancelled login does not
  // leave the former rights in force.
  EXPECT_EQ(PapelLogado, 0);
  const std::string caption = janela->windowTitle().toStdString();
  // Compared with the title after a normal start, the role is blank and the port is missing
  // between host and database.
  EXPECT_EQ(caption.rfind("Vorlen  [Usuario: ANA - Papel: ]  [Servidor: " + c().params().host + " - loja]", 0), 0u)
      << caption;
  // Every check now refuses.
  s_.clear();
  janela->acao("Clientes1")->trigger();
  EXPECT_TRUE(abertas.empty());
  EXPECT_FALSE(s_.boxes().empty());
}

// A document screen with unsaved work: refuses to close until it is saved.
class TelaDocumento : public QWidget {
 public:
  bool alterada = true;

 protected:
  // An ignored close event makes close() return false and leaves the window on screen, which is
  // how a document vetoes the shutdown.
  void closeEvent(QCloseEvent* e) override {
    if (alterada) e->ignore(); else e->accept();
  }
};

TEST_F(Principal, CloseAtTheConfiguredHourNeverLosesUnsavedWork) {
  janela->show();
  TelaDocumento doc;
  doc.setObjectName("TF_Venda");
  doc.show();
  // The document refuses, so the shutdown is given up as a whole: the main window stays visible
  // and the program is not ended.
  janela->FechaPorHorario();
  EXPECT_EQ(finalizacoes, 0);
  EXPECT_TRUE(doc.isVisible());
  EXPECT_TRUE(janela->isVisible());
  doc.alterada = false;
  // A later attempt works once the work is saved: the document closes first and the program then
  // ends, exactly once.
  janela->FechaPorHorario();
  EXPECT_FALSE(doc.isVisible());
  EXPECT_EQ(finalizacoes, 1);
}

}  // namespace

namespace {

// The window as a picture: set VORLEN_CAPTURA to a PNG path to keep it.
TEST_F(Principal, WindowRendersToAPicture) {
  DadosPrincipal d = dados;
  d.Empresa = "AUTO PECAS ALFA";
  janela->DefineDados(d);
  janela->FormShow();
  janela->resize(1280, 760);  // wide enough for the whole menu bar
  janela->show();
  // Lets pending layout and paint events run, so the picture shows the window in its final size.
  QApplication::processEvents();
  const QPixmap foto = janela->grab();
  ASSERT_FALSE(foto.isNull());
  // The pixmap is measured in device pixels and the window in logical ones, so the two agree at a
  // scale factor of 1.
  EXPECT_EQ(foto.size(), janela->size());
  // Saving is optional: without the variable the test ends after checking the picture in memory
  // and writes no file.
  if (const char* destino = std::getenv("VORLEN_CAPTURA")) {
    EXPECT_TRUE(foto.save(destino, "PNG"));
  }
}

}  // namespace
