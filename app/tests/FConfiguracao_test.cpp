// The configuration centre on a small settings table: list and filter, altering each
// kind of value, locks, the Vorlen.ini options, the engine conversion, print and export.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "lib/ConfigIni.h"
#include "app/ConverteTabelas.h"
#include "app/FConfiguracao.h"
#include "app/TelasConfiguracao.h"
#include "app/FRConfiguracao.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/ini/ini.h"
#include "platform/report/exports.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace {

// Refusal text compared in full by the tests that switch PapelLogado to role 2, so a changed word
// in the screen's message fails them.
const char* kNegado = "Acesso negado, contate o administrador do sistema.";

// Drives the real TF_Configuracao widget against a seeded database and a temporary folder, with
// message boxes going to s_. Answers are queued in s_ before the click that raises the question; a
// question with nothing queued counts as No. Tests act through the buttons and menu items, then
// compare what the screen shows with what linha and engine read straight from the database.
// PapelLogado and the ConfiguracaoAlterada callback live outside the fixture, which is why SetUp
// and TearDown set and reset them.
class Configuracao : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    // The later INSERT INTO tempresa names no columns, so its values follow this order: Controle,
    // Empresa, Rua, Bairro, Cidade, Estado, Telefone. Reordering or adding a column here means
    // changing that row too.
    t.push_back(schema::table("tempresa", {schema::controle(),
                                           {"Empresa", "varchar(80)"},
                                           {"Rua", "varchar(80)"},
                                           {"Bairro", "varchar(50)"},
                                           {"Cidade", "varchar(40)"},
                                           {"Estado", "varchar(2)"},
                                           {"Telefone", "varchar(14)"}}));
    schema::add(t);
    schema::apply(c(), t);
    // Role 1 has full access; role 2 has function 30 (alter) disabled and function 31 (view)
    // enabled. Among the settings, row 5 holds a NULL value, row 6 is inactive through Ativo =
    // 'N', and Edit starts NULL in every row, meaning unlocked. The tests rely on these numbers
    // and values.
    c().executeScript(
        "INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL);"
        "INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES"
        " (30, 'Botao Alterar', 'TF_Configuracao', 'Central de Configuracao'),"
        " (31, 'Botao Visualizar', 'TF_Configuracao', 'Central de Configuracao');"
        "INSERT INTO tpapelfuncao (Controle, Papel, Funcao, Habilitado) VALUES (1, 2, 30, 'N'), (2, 2, 31, 'S');"
        "INSERT INTO tempresa VALUES (1, 'AUTO PECAS SOL', 'RUA A 10', 'CENTRO', 'CAMPINAS', 'SP', '1932221111');"
        "INSERT INTO tconfiguracao (Controle, Modulo, Descricao, Configuracao, Definicao, Edit, Ativo) VALUES"
        " (1, 'Login', 'Disponibilizar o login digitado', 'LoginDigitadoDisponivel', 'SIM', NULL, NULL),"
        " (2, 'Relatorios', 'Titulo do vendedor', 'RelatorioVendavendNomenclaturaTitulo', 'VEND', NULL, NULL),"
        " (3, 'Cadastro de Produto', 'Impressora do cupom', 'ImpressoraPadraoCupomNaoFiscal', 'EPSON', NULL, NULL),"
        " (4, 'Lancamento de Vendas', 'Margem esquerda do extrato', 'ImpressoraExtratoSATMFEMargemEsquerda', '10',"
        "  NULL, NULL),"
        " (5, 'Login', 'Login pela digital', 'LoginDigitalDisponivel', NULL, NULL, NULL),"
        " (6, 'Balcao', 'Relatorio de balcao', 'RelatorioBalcaoVendaDiaHorario', 'NAO', NULL, 'N'),"
        " (7, 'Cadastro de Produto', 'Grupos de sucata', 'DefiniGrupoSucataCarcaca', '4,9', NULL, NULL);");
    // Tests start with the full-access role and change to 2 where they need a refusal.
    PapelLogado = 1;
  }
  // GoogleTest runs this after a fatal assertion as well. The callback has to go because the one
  // installed by AltersEachKindOfValueAndReleasesTheLock holds a reference to a local vector of
  // that test.
  void TearDown() override {
    PapelLogado = 0;
    ConfiguracaoAlterada() = nullptr;
  }
  db::Connection& c() { return db_.conn(); }

  // PastaIni is set before show(), so the workstation options work on the Vorlen.ini in the
  // temporary folder. Tests end with close() and no delete, because a closed screen is deleted
  // later through the event queue, as KeysByState checks.
  TF_Configuracao* abre() {
    auto* t = new TF_Configuracao(c());
    t->PastaIni = dir_.path();
    t->show();
    return t;
  }
  // Selects by the Controle in column 0, not by row position, since filtering and sorting move the
  // rows. The setting must be in the current list. FAIL leaves this helper but not the calling
  // test, which goes on with the old selection.
  void seleciona(TF_Configuracao* t, int controle) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toInt() == controle) {
        t->DBGrid1->selectRow(i);
        return;
      }
    FAIL() << controle;
  }
  // Reads the stored row past the screen, so a check sees the database and not a value cached in a
  // widget. The Controle must exist, because the first result row is taken unconditionally.
  db::Row linha(int controle) {
    return c().query("SELECT Definicao, Edit FROM tconfiguracao WHERE Controle = :pC", {{"pC", controle}})[0];
  }
  // Keeps the grid's order, so comparing the result checks sorting as well as filtering.
  std::vector<int> controles(TF_Configuracao* t) {
    std::vector<int> v;
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i) v.push_back(t->DBGrid1->item(i, 0)->text().toInt());
    return v;
  }
  // The schema name is part of the condition because information_schema lists the tables of other
  // databases on the server too, where the same table name may occur.
  std::string engine(const std::string& tabela) {
    return c()
        .query("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = :pB AND TABLE_NAME = :pT",
               {{"pB", db_.name()}, {"pT", tabela}})[0]["ENGINE"]
        .asString();
  }

  testing_support::TestDatabase db_;
  testing_support::TempDir dir_;
  // s_ must stay declared before in_: members are constructed in declaration order and destroyed
  // in reverse, and in_ is built from s_.
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

TEST_F(Configuracao, ListsEverySettingAndFiltersByTheChosenField) {
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Central de Configuração");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  EXPECT_EQ(controles(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t->LabelRegistros->text(), "7 Registros encontrados.");
  EXPECT_EQ(t->DBGrid1->horizontalHeaderItem(2)->text(), "Descrição");
  EXPECT_EQ(t->DBGrid1->item(1, 3)->text(), "VEND");
  EXPECT_FALSE(t->BotaoInserir->isEnabled());
  EXPECT_FALSE(t->BotaoExcluir->isEnabled());

  struct Caso {
    const char* campo;
    const char* texto;
    std::vector<int> esperado;
  };
  // Matching ignores case: "CADASTRO" finds "Cadastro de Produto". With "Modulo" and no text the
  // order is Balcao (6), Cadastro (3, 7), Lancamento (4), Login (1, 5), Relatorios (2). For
  // "IMPRESSORA" the key ImpressoraExtrato... sorts before ImpressoraPadrao..., hence 4 before 3.
  const Caso casos[] = {
      {"Todos Pesquisáveis", "LOGIN", {1, 5}},          // module and key
      {"Todos Pesquisáveis", "SUCATA", {7}},            // description
      {"Todos Pesquisáveis", "6", {6}},                 // Controle
      {"Modulo", "CADASTRO", {3, 7}},                   // by module, then Controle
      {"Modulo", "", {6, 3, 7, 4, 1, 5, 2}},            // ordered by the module
      {"Descrição", "MARGEM", {4}},
      {"Configuração", "IMPRESSORA", {4, 3}},         // by the key
      {"Controle", "2", {2}},
      {"Configuração", "'%", {}},                       // typed text is a value, not SQL
  };
  // The field is set before the text because choosing another field empties the text; in the
  // reverse order the list would come back unfiltered.
  for (const auto& k : casos) {
    t->ComboBoxCampos->setCurrentText(k.campo);
    t->EditCriterioRapido->setText(k.texto);
    EXPECT_EQ(controles(t), k.esperado) << k.campo << " " << k.texto;
    EXPECT_EQ(t->LabelRegistros->text(), QString::number(k.esperado.size()) + " Registros encontrados.");
  }
  // A new field choice clears the text.
  t->EditCriterioRapido->setText("LOGIN");
  t->ComboBoxCampos->setCurrentText("Modulo");
  EXPECT_TRUE(t->EditCriterioRapido->text().isEmpty());
  EXPECT_EQ(controles(t).size(), 7u);

  // An inactive setting can be viewed but not altered.
  seleciona(t, 6);
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  // Qt ignores click() on a disabled button, so the screen has to remain in Navegando.
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Visualizando");
  EXPECT_EQ(t->ComboBoxDefinicao->currentText(), "NAO");
  EXPECT_FALSE(t->ComboBoxDefinicao->isEnabled());
  // The same button leaves the view again, so its caption changes while a setting is shown.
  EXPECT_EQ(t->BotaoVisualizar->text(), "&Voltar");
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  seleciona(t, 1);
  EXPECT_TRUE(t->BotaoAlterar->isEnabled());
  t->close();
}

// Runs the whole path for each case: lock, warning, editor, save, callback, unlock. The cases
// share one screen and one database and depend on their order: the second case for row 2 expects
// the "Vendedor" saved by the first, and the last case expects the printer chosen just before it.
TEST_F(Configuracao, AltersEachKindOfValueAndReleasesTheLock) {
  std::vector<std::pair<std::string, std::optional<std::string>>> aplicados;
  // Records the key and value handed over after a save; an empty optional stands for a setting
  // stored as NULL.
  ConfiguracaoAlterada() = [&](const std::string& k, const std::optional<std::string>& v) {
    aplicados.emplace_back(k, v);
  };
  // Escolha shows the combo box, Texto the line edit, and Impressora the line edit together with
  // the printer buttons.
  enum Editor { Escolha, Texto, Impressora };
  struct Caso {
    int controle;
    Editor editor;
    const char* antes;                   // what the editor shows
    std::function<void(TF_Configuracao*)> edita;
    std::optional<std::string> gravado;  // nothing: NULL
  };
  const Caso casos[] = {
      {1, Escolha, "SIM", [](TF_Configuracao* t) { t->ComboBoxDefinicao->setCurrentText("NAO"); }, "NAO"},
      // neither SIM nor NAO: no choice shown; saving without one stores NULL
      {5, Escolha, "", [](TF_Configuracao*) {}, std::nullopt},
      {2, Texto, "VEND", [](TF_Configuracao* t) { t->EditDefinicao->setText("Vendedor"); }, "Vendedor"},
      {2, Texto, "Vendedor", [](TF_Configuracao* t) { t->EditDefinicao->clear(); }, std::nullopt},
      {4, Texto, "10", [](TF_Configuracao* t) { t->EditDefinicao->setText("12,5"); }, "12,5"},
      {7, Texto, "4,9", [](TF_Configuracao* t) { t->EditDefinicao->setText("4,9,11"); }, "4,9,11"},
      {3, Impressora, "EPSON", [](TF_Configuracao* t) { t->BotaoImpProcurar->click(); }, "HP_LaserJet"},
      {3, Impressora, "HP_LaserJet", [](TF_Configuracao* t) { t->BotaoImpExcluir->click(); }, std::nullopt},
  };
  auto* t = abre();
  // Stands in for the printer dialog, which would otherwise wait for a user.
  t->EscolheImpressora = [] { return std::optional<std::string>("HP_LaserJet"); };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.controle);
    // Drops the boxes of the previous case, so lastText() can't match a message left over from it.
    s_.clear();
    seleciona(t, k.controle);
    // Queued ahead because the warning is raised and answered inside the click below.
    s_.queueAnswer(ui::Answer::Yes);
    t->BotaoAlterar->click();
    ASSERT_EQ(t->Estado(), "Alterando");
    EXPECT_TRUE(s_.lastText().starts_with("Atenção leia como funciona a Alteração de uma Configuração.\n\n"));
    // The lock is already in the database while the editor is open, which is how other
    // workstations can see it.
    EXPECT_EQ(linha(k.controle)["Edit"].asString(), "A");
    EXPECT_EQ(t->PageControl->currentWidget(), t->PaginaEdits);
    EXPECT_EQ(t->EditControle->text().toInt(), k.controle);
    // isVisible() also requires the parents to be visible, so these checks depend on show() in
    // abre and on PaginaEdits being the current page.
    EXPECT_EQ(t->ComboBoxDefinicao->isVisible(), k.editor == Escolha);
    EXPECT_EQ(t->EditDefinicao->isVisible(), k.editor != Escolha);
    EXPECT_EQ(t->BotaoImpProcurar->isVisible(), k.editor == Impressora);
    EXPECT_EQ(k.editor == Escolha ? t->ComboBoxDefinicao->currentText() : t->EditDefinicao->text(), k.antes);
    k.edita(t);
    t->BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
    const auto r = linha(k.controle);
    // NULL and an empty string differ here: a cleared editor must store NULL, so the null flag is
    // compared first and the text just when one is expected.
    EXPECT_EQ(r["Definicao"].isNull(), !k.gravado.has_value());
    if (k.gravado) {
      EXPECT_EQ(r["Definicao"].asString(), *k.gravado);
    }
    EXPECT_TRUE(r["Edit"].isNull());
    EXPECT_EQ(t->Estado(), "Navegando");
    // back() on an empty vector is undefined, hence the fatal check before it.
    ASSERT_FALSE(aplicados.empty());
    EXPECT_EQ(aplicados.back().second, k.gravado);
  }
  // Index 4 is the fifth case, Controle 4. The match holds if each earlier save reported once;
  // with double reports, index 4 would belong to the third case.
  EXPECT_EQ(aplicados[4].first, "ImpressoraExtratoSATMFEMargemEsquerda");
  // Other rows untouched.
  EXPECT_EQ(linha(6)["Definicao"].asString(), "NAO");
  t->close();
}

TEST_F(Configuracao, AlterationIsRefusedWithoutTheRightOrWhileLockedAndCanBeDeclined) {
  auto* t = abre();
  // No right: nothing happens.
  PapelLogado = 2;
  seleciona(t, 1);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), kNegado);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(linha(1)["Edit"].isNull());
  PapelLogado = 1;

  // Declined at the warning: the lock is released again.
  s_.queueAnswer(ui::Answer::No);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(linha(1)["Edit"].isNull());

  // Locks of other workstations.
  c().execute("UPDATE tconfiguracao SET Edit = 'A' WHERE Controle = 1");
  c().execute("UPDATE tconfiguracao SET Edit = 'E' WHERE Controle = 2");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t->Estado(), "Navegando");
  seleciona(t, 2);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo excluido por outro usuario.");

  // "Efetuar desbloqueio" needs the right to alter; with it the lock is cleared.
  seleciona(t, 1);
  // The role changes while the row stays selected, so the right is checked when the menu item is
  // triggered, not when the row is chosen.
  PapelLogado = 2;
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), kNegado);
  EXPECT_EQ(linha(1)["Edit"].asString(), "A");
  PapelLogado = 1;
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_TRUE(linha(1)["Edit"].isNull());
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  // Cancelar succeeds with no answer queued, whereas Escape in KeysByState asks first. Cancelling
  // also clears the lock.
  t->BotaoCancelar->click();
  EXPECT_TRUE(linha(1)["Edit"].isNull());

  // The release mark "N" of older releases counts as free.
  c().execute("UPDATE tconfiguracao SET Edit = 'N' WHERE Controle = 1");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(linha(1)["Edit"].asString(), "A");
  t->BotaoCancelar->click();
  t->close();
}

TEST_F(Configuracao, AFailedSaveKeepsTheAlterationAndItsLock) {
  auto* t = abre();
  seleciona(t, 2);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  // Created after the alteration has begun: the trigger rejects every row update on tconfiguracao,
  // so taking the lock would fail as well if it existed earlier.
  c().execute("CREATE TRIGGER tconfiguracao_falha BEFORE UPDATE ON tconfiguracao FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha simulada'");
  t->EditDefinicao->setText("Vendedores");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Ação: Tentativa de atualizar registro de Configuração.\n\nErro: falha simulada\n\n"
                           "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");
  // After the error the screen keeps its state, the typed text and the lock, while the stored
  // value is still the old one, so the user can try again.
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditDefinicao->text(), "Vendedores");
  EXPECT_EQ(linha(2)["Edit"].asString(), "A");
  EXPECT_EQ(linha(2)["Definicao"].asString(), "VEND");
  c().execute("DROP TRIGGER tconfiguracao_falha");
  // The second attempt continues from the kept state: no reselection and no new answer to the
  // warning are needed.
  t->BotaoSalvar->click();
  EXPECT_EQ(linha(2)["Definicao"].asString(), "Vendedores");
  EXPECT_TRUE(linha(2)["Edit"].isNull());
  t->close();
}

TEST_F(Configuracao, WorkstationOptionsWriteVorlenIni) {
  // Holds two older coupon keys that a printer choice must remove, a Cupom Fiscal key that it must
  // leave, and an unrelated section that must survive each write.
  testing_support::writeFile(dir_ / app::kVorlenIni,
                             "[Impressao]\nCupom Nao Fiscal Direto=LPT1\nCupom Nao Fiscal Normal=PRN\n"
                             "Cupom Fiscal=ECF\n[Filial 1]\nNome=Loja\n");
  auto* t = abre();
  std::optional<std::string> impressora;
  // Captures by reference, so the test changes the dialog's result between clicks by assigning
  // impressora. Empty means that the dialog was closed without a choice.
  t->EscolheImpressora = [&] { return impressora; };
  // Opens the file anew on each call, so the checks read what is on disk after the latest click.
  auto ini = [&] { return ini::IniFile(dir_ / app::kVorlenIni); };
  const char* kOk = "Parabens arquivo Vorlen.ini configurado com sucesso.";

  struct Caso {
    QAction* item;
    const char* secao;
    const char* chave;
    const char* valor;
  };
  // Items come in pairs that write the same key, so the second of each pair also shows that an
  // existing value is replaced.
  const Caso casos[] = {{t->IDBio1, "Leitor Biometrico", "Digital", "IDBio"},
                        {t->DigitalPersona1, "Leitor Biometrico", "Digital", "DigitalPersona"},
                        {t->BackupLocalNao1, "Outros", "Backup Local", "NAO"},
                        {t->BackupLocalSim1, "Outros", "Backup Local", "SIM"}};
  for (const auto& k : casos) {
    s_.clear();
    k.item->trigger();
    EXPECT_EQ(ini().readString(k.secao, k.chave), k.valor) << k.valor;
    EXPECT_EQ(s_.lastText(), kOk);
  }
  EXPECT_EQ(ini().readString("Filial 1", "Nome"), "Loja");

  // Printer dialog closed without a choice: nothing written, nothing shown.
  s_.clear();
  t->CupomNaoFiscal1->trigger();
  EXPECT_TRUE(s_.boxes().empty());
  // The older key is removed together with writing the new printer, so a cancelled dialog must
  // leave it in place.
  EXPECT_TRUE(ini().valueExists("Impressao", "Cupom Nao Fiscal Direto"));

  impressora = "Termica_80";
  t->CupomNaoFiscal1->trigger();
  EXPECT_EQ(s_.lastText(), kOk);
  EXPECT_EQ(ini().readString("Impressao", "Cupom Nao Fiscal"), "Termica_80");
  EXPECT_FALSE(ini().valueExists("Impressao", "Cupom Nao Fiscal Direto"));
  EXPECT_FALSE(ini().valueExists("Impressao", "Cupom Nao Fiscal Normal"));
  EXPECT_EQ(ini().readString("Impressao", "Cupom Fiscal"), "ECF");
  EXPECT_FALSE(t->CupomFiscal1->isVisible());

  // Going back to the central configuration empties the whole Impressao section, including the
  // Cupom Fiscal key that the printer choice had kept.
  t->UsardaCentraldeConfiguracao1->trigger();
  EXPECT_EQ(s_.lastText(), kOk);
  EXPECT_TRUE(ini().keys("Impressao").empty());
  t->close();
}

TEST_F(Configuracao, EngineConversionNeedsTheRightAndReportsTheTablesThatFailed) {
  auto* t = abre();
  // No table uses MyISAM yet, so even a confirmed conversion ends with the notice that there is
  // nothing to convert.
  s_.queueAnswer(ui::Answer::Yes);
  t->ConverterTabelas1->trigger();
  EXPECT_EQ(s_.lastText(), "Não existe nenhuma tabela na engine MyIsam.");

  // tconv_a and tconv_c can be converted. In tconv_b the key is (Grupo, Seq) with the
  // auto-increment on Seq, which MyISAM accepts, so it supplies one real failure among the
  // conversions.
  c().executeScript(
      "CREATE TABLE tconv_a (Controle INT PRIMARY KEY, Nome VARCHAR(20)) ENGINE=MyISAM;"
      "CREATE TABLE tconv_c (Controle INT PRIMARY KEY) ENGINE=MyISAM;"
      // An auto-increment column that is not first in its key: InnoDB refuses it.
      "CREATE TABLE tconv_b (Grupo INT NOT NULL, Seq INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (Grupo, Seq))"
      " ENGINE=MyISAM;");

  PapelLogado = 2;
  s_.clear();
  t->ConverterTabelas1->trigger();
  EXPECT_EQ(s_.lastText(), kNegado);
  EXPECT_EQ(engine("tconv_a"), "MyISAM");

  PapelLogado = 1;
  s_.clear();
  t->ConverterTabelas1->trigger();  // answered no
  // The question is the single box: a No must produce neither a result message nor a change of
  // engine.
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Deseja converter as tabelas para a engine InnoDB?");
  EXPECT_EQ(engine("tconv_a"), "MyISAM");

  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t->ConverterTabelas1->trigger();
  EXPECT_EQ(engine("tconv_a"), "InnoDB");
  EXPECT_EQ(engine("tconv_c"), "InnoDB");
  EXPECT_EQ(engine("tconv_b"), "MyISAM");
  // The three boxes are the question, the error for tconv_b and the closing summary. One refused
  // table doesn't keep the other two from being converted.
  ASSERT_EQ(s_.boxes().size(), 3u);
  EXPECT_TRUE(s_.boxes()[1].box.text.starts_with("Ação: Tentativa de atualizar engine da tabela.\n\nErro: "));
  EXPECT_NE(s_.boxes()[1].box.text.find("\n\nSuporte:\n\n"), std::string::npos);
  EXPECT_EQ(s_.lastText(), "A conversão terminou com falha nas tabelas: tconv_b.");
  EXPECT_FALSE(s_.shownContaining("Parabens conversão realizada com sucesso."));
  const auto& w = s_.waitMessages();
  EXPECT_EQ(w.front(), "Selecionando tabelas aguarde...");
  EXPECT_NE(std::find(w.begin(), w.end(), "Atualizando tabela tconv_c aguarde..."), w.end());
  // Wait screens must be closed again even though one table raised an error on the way.
  EXPECT_EQ(s_.openWaitScreens(), 0);

  // Without tconv_b nothing can fail, so the success text must now replace the list of failed
  // tables. tconv_d gives this run something to convert, and it has no primary key.
  c().execute("DROP TABLE tconv_b");
  c().execute("CREATE TABLE tconv_d (Controle INT) ENGINE=MyISAM");
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t->ConverterTabelas1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens conversão realizada com sucesso.");
  EXPECT_EQ(engine("tconv_d"), "InnoDB");
  t->close();
}

TEST_F(Configuracao, ConversionWithoutASecondConnectionIsReportedAndChangesNothing) {
  c().execute("CREATE TABLE tconv_a (Controle INT PRIMARY KEY) ENGINE=MyISAM");
  // A copy of the working parameters with credentials that the server refuses, so the conversion's
  // own connection fails while the fixture's stays usable for the check at the end.
  db::ConnectParams p = c().params();
  p.password = "senha-errada";
  p.user = "ninguem";
  const auto r = app::ConverteTabelasInnoDB(p);
  EXPECT_FALSE(r.listou);
  // Called directly, the function shows no question: its one box is the error. listou is false
  // because the table list was never obtained.
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de atualizar engine da tabela.\n\nErro: "));
  EXPECT_EQ(s_.openWaitScreens(), 0);
  EXPECT_EQ(engine("tconv_a"), "MyISAM");
}

TEST_F(Configuracao, KeysByState) {
  // QPointer turns null when the widget is destroyed, which lets the last check see the deletion
  // without touching a dangling pointer.
  QPointer<TF_Configuracao> t = abre();
  seleciona(t, 1);
  QTest::keyClick(t->DBGrid1, Qt::Key_F4);
  EXPECT_EQ(s_.lastText(), "Tecla bloqueada.");
  // Still the seven seeded rows, so the blocked key neither added nor removed a setting.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tconfiguracao")[0]["n"].asInt(), 7);

  t->BotaoVisualizar->click();
  // Escape leaves the view without asking, as there is nothing to lose; while altering it needs a
  // Yes.
  QTest::keyClick(t->EditControle, Qt::Key_Escape);
  EXPECT_EQ(t->Estado(), "Navegando");

  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  QTest::keyClick(t->ComboBoxDefinicao, Qt::Key_Escape);  // answered no: still altering
  EXPECT_EQ(s_.lastText(), "Confirma realmente cancelar a alteração deste resgistro?");
  EXPECT_EQ(t->Estado(), "Alterando");
  s_.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t->ComboBoxDefinicao, Qt::Key_Escape);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(linha(1)["Edit"].isNull());

  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Escape);
  // deleteLater() takes effect in the event loop, which isn't running here, so the pending
  // deletions are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t);
}

// An .xlsx file is a zip archive; -p writes one member to standard output. The unzip program must
// be on the PATH: without it the result is empty and the callers' counts fail.
QByteArray unzip(const std::filesystem::path& file, const char* member) {
  QProcess p;
  p.start("unzip", {"-p", QString::fromStdString(file.string()), member});
  p.waitForFinished();
  return p.readAllStandardOutput();
}

TEST_F(Configuracao, PrintsAndExportsWhatIsListedOrTheShownSetting) {
  auto* t = abre();
  std::vector<report::Document> vistos;
  std::vector<std::filesystem::path> planilhas;
  // The two hooks collect the report and the spreadsheet path instead of opening a preview window
  // or an external program.
  t->MostraPreview = [&](report::Document d) { vistos.push_back(std::move(d)); };
  t->AbrePlanilha = [&](const std::filesystem::path& p) { planilhas.push_back(p); };

  t->ComboBoxCampos->setCurrentText("Modulo");
  t->EditCriterioRapido->setText("LOGIN");
  t->BotaoImprimir->click();
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(s_.waitMessages().back(), "Consultando Dados Aguarde...");
  const QString texto = report::toText(vistos[0]);
  for (const char* parte : {"Listagem da Relação da Central de configuração", "AUTO PECAS SOL", "RUA A 10 - CENTRO",
                            "CAMPINAS - SP Tel: 1932221111", "Imp: ", "Controle", "Modulo", "Descrição", "Definição",
                            "Disponibilizar o login digitado", "Login pela digital", "Quantidade de Registros: 2"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  // VEND is the value of row 2, which the LOGIN filter leaves out, so the report follows the
  // filtered list and not the whole table.
  EXPECT_FALSE(texto.contains("VEND"));

  t->BotaoExportar->click();
  ASSERT_EQ(planilhas.size(), 1u);
  // Text cells refer to a shared string table, so the wording is looked up there and the rows are
  // counted in the sheet itself.
  const QString strings = QString::fromUtf8(unzip(planilhas[0], "xl/sharedStrings.xml"));
  const QString sheet = QString::fromUtf8(unzip(planilhas[0], "xl/worksheets/sheet1.xml"));
  EXPECT_EQ(sheet.count("<row "), 3);  // titles and two settings
  for (const char* parte : {"Controle", "Definição", "Disponibilizar o login digitado", "Login pela digital", "SIM"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(parte))) << parte;
  EXPECT_FALSE(strings.contains("Titulo do vendedor"));
  std::filesystem::remove(planilhas[0]);

  // On the edit page: the one setting.
  seleciona(t, 5);
  t->BotaoVisualizar->click();
  t->BotaoImprimir->click();
  ASSERT_EQ(vistos.size(), 2u);
  const QString um = report::toText(vistos[1]);
  EXPECT_TRUE(um.contains("Login pela digital"));
  EXPECT_FALSE(um.contains("Disponibilizar o login digitado"));
  EXPECT_TRUE(um.contains("Quantidade de Registros: 1"));
  t->BotaoExportar->click();
  ASSERT_EQ(planilhas.size(), 2u);
  EXPECT_EQ(QString::fromUtf8(unzip(planilhas[1], "xl/worksheets/sheet1.xml")).count("<row "), 2);
  std::filesystem::remove(planilhas[1]);
  // Returns to the list; on the edit page the buttons would take the shown setting instead of the
  // empty list tested next.
  t->BotaoVisualizar->click();

  // Nothing listed: nothing printed or exported.
  t->EditCriterioRapido->setText("NADA");
  t->BotaoImprimir->click();
  EXPECT_EQ(s_.lastText(), "Selecione o registro que deseja imprimir.");
  t->BotaoExportar->click();
  EXPECT_EQ(s_.lastText(), "Selecione o registro que deseja exportar.");
  // The counts are unchanged from before, so neither hook was called for the empty list.
  EXPECT_EQ(vistos.size(), 2u);
  EXPECT_EQ(planilhas.size(), 2u);
  t->close();
}

TEST_F(Configuracao, ScreensAreRegisteredByClassName) {
  app::registerConfigScreens(c());
  for (const char* nome : {"TF_Configuracao", "TF_Geral"}) {
    // The caller owns the created widget and deletes it here; it is never shown, so no close would
    // do that.
    QWidget* w = ui::createScreen(nome);
    ASSERT_NE(w, nullptr) << nome;
    EXPECT_EQ(w->objectName(), nome);
    delete w;
  }
}

}  // namespace

// The registry lists of other screens print on the same report under their own title.
TEST(ListagemRegistros, PrintsUnderTheListTitleWithEveryRow) {
  // Built by hand and without the fixture, so the report can be checked with no database. Each row
  // in linhas follows the order of colunas.
  acesso::Listagem l;
  l.relatorio = "TF_RUsuario";
  l.titulo = "Listagem de Usuarios";
  l.colunas = {"Controle", "Nome"};
  l.linhas = {{"1", "ADMIN"}, {"2", "MARIA JOSÉ"}};
  const QString texto =
      report::toText(TF_RConfiguracao(l, EmpresaRelatorio{"Auto Peças Bom Preço"}, {{2026, 12, 15}, {9, 30, 0, 0}}));
  EXPECT_TRUE(texto.contains("Listagem de Usuarios"));
  EXPECT_FALSE(texto.contains("Central de configuração"));
  EXPECT_TRUE(texto.contains("MARIA JOSÉ"));
  EXPECT_TRUE(texto.contains("Quantidade de Registros: 2"));
  EXPECT_TRUE(texto.contains("Imp: 15/12/2026 09:30:00"));
}

// The company's address line: the street with its number, then the district; a street
// without a number stands alone.
TEST(ListagemRegistros, TheCompanyLineCarriesTheStreetNumber) {
  acesso::Listagem l;
  l.titulo = "Listagem de Usuarios";
  l.colunas = {"Controle", "Nome"};
  struct Caso {
    const char *numero, *linha;
  } casos[] = {{"120", "RUA DAS FLORES, 120 - CENTRO"}, {"", "RUA DAS FLORES - CENTRO"}};
  for (const auto& k : casos) {
    EmpresaRelatorio e;
    e.nome = "AUTO PEÇAS";
    e.rua = "RUA DAS FLORES";
    // An empty number must take its comma with it: "RUA DAS FLORES, 120 - CENTRO" becomes "RUA DAS
    // FLORES - CENTRO".
    e.numero = k.numero;
    e.bairro = "CENTRO";
    const QString texto = report::toText(TF_RConfiguracao(l, e, {{2026, 12, 15}, {9, 30, 0, 0}}));
    EXPECT_TRUE(texto.contains(QString::fromUtf8(k.linha))) << k.linha << "\n" << texto.toStdString();
  }
}
