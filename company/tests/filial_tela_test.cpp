/*
 * Drives the branch screens through their widgets on a test database and checks the message box
 * shown, the rows written and the files left in a temporary folder. The fixture signs in a user,
 * gives the branch screen that folder as its pasta and counts restarts instead of performing them.
 * Where a question is answered, the answer is queued before the click that asks it. The rebuild
 * test must run in its written order, because its later steps use the branches and files left by
 * the earlier ones.
 */
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>

#include "access/tests/BaseAcesso.h"
#include "company/FConProdutoFilial.h"
#include "company/FFaixaControle.h"
#include "company/FFilial.h"
#include "company/TelasFilial.h"
#include "lib/ConfigIni.h"
#include "platform/ini/ini.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/screens.h"

namespace {

class TelaFilial : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    secrets::setKeyFile(dir_ / "vorlen.key");
    UsuarioLogado = static_cast<int>(addUser("ADMIN", "a", 1));
    PapelLogado = 1;
  }
  std::unique_ptr<TF_Filial> abre() {
    auto t = std::make_unique<TF_Filial>(c());
    t->pasta = dir_.path();
    t->Reinicia = [this] { ++reinicios_; };
    t->show();
    return t;
  }
  // Nothing is asserted here, so callers can look for either the success box or a refusal. A
  // refused save leaves the screen in "Inserindo", and the caller then has to cancel.
  void preenche(TF_Filial* t, const char* nome, const char* cnpj, const std::string& banco, const std::string& porta,
                const char* senha = "senha-forte") {
    t->BotaoInserir->click();
    t->EditNome->setText(nome);
    t->EditCpfCnpj->setText(cnpj);
    t->EditHost->setText("127.0.0.1");
    t->EditBancoDados->setText(QString::fromStdString(banco));
    t->EditPorta->setText(QString::fromStdString(porta));
    const auto s = testing_support::testServer();
    // An account name shorter than four characters is replaced: "abc" becomes "root", while "test"
    // is kept.
    t->EditUsuario->setText(QString::fromStdString(s.user.size() >= 4 ? s.user : "root"));
    t->EditSenha->setText(senha);
    t->BotaoSalvar->click();
  }
  // With no box shown yet the result is an empty text, because back() on an empty list is
  // undefined.
  std::string ultimaCaixa() const { return s_.boxes().empty() ? std::string() : s_.boxes().back().box.text; }
  testing_support::TempDir dir_;
  int reinicios_ = 0;
};

TEST_F(TelaFilial, TheBranchScreensAreRegisteredByClassName) {
  acesso::registraTelasFilial(c(), [] {});
  for (const char* nome : {"TF_Filial", "TF_FaixaControle", "TF_ConProdutoFilial", "TF_ConProdutoFilialComp"}) {
    std::unique_ptr<QWidget> w(ui::createScreen(nome));
    ASSERT_NE(w, nullptr) << nome;
    // metaObject() reports the nearest class that has its own Q_OBJECT, so a screen declared
    // without it would show its base's name here.
    EXPECT_STREQ(w->metaObject()->className(), nome);
  }
  // No active branch: an empty list and no progress bar.
  c().execute("INSERT INTO tfilial (Controle, Nome, Ativo) VALUES (1, 'INATIVA', 'N')");
  std::unique_ptr<QWidget> w(ui::createScreen("TF_ConProdutoFilialComp"));
  w->show();
  auto* t = static_cast<TF_ConProdutoFilialComp*>(w.get());
  EXPECT_EQ(t->ListView1->topLevelItemCount(), 0);
  EXPECT_FALSE(t->ProgressBar1->isVisible());
  EXPECT_EQ(t->ListView1->headerItem()->text(7), "Venda");
  // Every header shows whole.
  const auto* h = t->ListView1->header();
  for (int j = 0; j < t->ListView1->columnCount(); ++j)
    EXPECT_GE(h->sectionSize(j), h->sectionSizeHint(j)) << t->ListView1->headerItem()->text(j).toStdString();
}

TEST_F(TelaFilial, SaveSealsThePasswordAndTheListNeverShowsIt) {
  auto t = abre();
  preenche(t.get(), "LOJA CENTRO", "22.333.444/0001-81", "velumarinto", "3306");
  EXPECT_EQ(ultimaCaixa(), "Parabens registro inserido com sucesso.");
  auto r = c().query("SELECT Nome, CpfCnpj, Senha, HostEsp FROM tfilial");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["CpfCnpj"].asString(), "22333444000181");
  EXPECT_TRUE(secrets::isSealed(r[0]["Senha"].asString()));
  // The run stops here if the row is missing, since item(0, 7) would then be a null pointer.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // The mask has four asterisks for an eleven-character password, so the length does not show
  // either.
  EXPECT_EQ(t->DBGrid1->item(0, 7)->text(), "****");
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(255, 255, 153));  // no installation code yet
  // A three-character password is refused and nothing is written.
  preenche(t.get(), "LOJA NOVA", "", "velumarinto", "3306", "abc");
  EXPECT_EQ(ultimaCaixa(), "Senha inválido, tente novamente.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(c().query("SELECT Controle FROM tfilial").size(), 1u);
  t->BotaoCancelar->click();
}

TEST_F(TelaFilial, RebuildSwitchAndDelete) {
  auto t = abre();
  preenche(t.get(), "LOJA CENTRO", "22.333.444/0001-81", db_.name(), std::getenv("VORLEN_TEST_DB_PORT"));
  // The test server's account: the branch row reaches the test database itself.
  const auto s = testing_support::testServer();
  // The account goes straight into the row because preenche may have replaced a short name. The
  // password is sealed as the screen stores it, or NULL when the account has none.
  c().execute("UPDATE tfilial SET Usuario = :pU", {{"pU", s.user}});
  if (!s.password.empty()) c().execute("UPDATE tfilial SET Senha = :pS", {{"pS", secrets::seal(s.password)}});
  else c().execute("UPDATE tfilial SET Senha = NULL");
  t->EditCriterioRapido->setText("");
  t->BotaoConsultar->click();

  t->ReconstruiroarquivoVorlenini1->trigger();
  EXPECT_EQ(ultimaCaixa(), "Deve existir mais que uma filial cadastrada.");

  {
    ini::IniFile f(dir_ / "Vorlen.ini");
    app::GravaImpressora(f, app::kChaveCupomFiscal, "BALCAO");
    f.save();
  }
  preenche(t.get(), "LOJA BAIRRO", "33.444.555/0001-81", "velumarinto", "3307");
  s_.queueAnswer(ui::Answer::Yes);
  t->ReconstruiroarquivoVorlenini1->trigger();
  EXPECT_EQ(ultimaCaixa(), "Parabens arquivo Vorlen.ini reconstruido com sucesso.");
  // Read again from disk after the rebuild, since the IniFile used above held the earlier
  // contents.
  ini::IniFile lido(dir_ / "Vorlen.ini");
  EXPECT_EQ(app::Impressora(lido, app::kChaveCupomFiscal), "BALCAO");  // the workstation's settings stay
  EXPECT_EQ(lido.readString("Filial 1", "Nome"), "LOJA CENTRO");
  EXPECT_EQ(lido.readString("Filial 2", "Nome"), "LOJA BAIRRO");

  // Switching to the first branch (it answers): Vortemp.ini and the restart.
  t->DBGrid1->selectRow(0);
  t->Conectarsenafilialselecionada1->trigger();
  EXPECT_EQ(reinicios_, 1);
  // This call also has to remove the file: the check further down that Vortemp.ini does not exist
  // depends on it.
  auto temp = app::ConsomeVortemp(dir_.path());
  ASSERT_TRUE(temp.has_value());
  EXPECT_EQ(temp->bancoDados, db_.name());
  // The second one points at a port where nothing listens: refused, no file, no restart.
  t->DBGrid1->selectRow(1);
  t->Conectarsenafilialselecionada1->trigger();
  // rfind with position 0 tests that the text starts with the prefix, without searching the rest
  // of it.
  EXPECT_EQ(ultimaCaixa().rfind("Ação: Tentativa de conexão com Filial.", 0), 0u) << ultimaCaixa();
  EXPECT_EQ(ultimaCaixa().find("senha-forte"), std::string::npos);
  EXPECT_EQ(reinicios_, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Vortemp.ini"));

  // Deleting the second branch removes what was queued for it.
  c().execute("INSERT INTO tfilialproduto (Filial, Produto, Acao) VALUES (2, 7, 'I'), (1, 7, 'I')");
  t->DBGrid1->selectRow(1);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(c().query("SELECT Controle FROM tfilial").size(), 1u);
  auto q = c().query("SELECT Filial FROM tfilialproduto");
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0]["Filial"].asString(), "1");
}

// The refusal and the second save belong to one alteration: the screen must stay in "Alterando"
// after the first and release the row after the second.
TEST_F(TelaFilial, RangeScreenRefusesAnInvertedRangeAndSavesAValidOne) {
  c().execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) VALUES "
              "('Cadastro de Produtos', 'tproduto', 1, NULL, 1000)");
  TF_FaixaControle t(c());
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando");
  t.EditInicial->setText("100");
  t.EditFinal->setText("50");
  t.BotaoSalvar->click();
  EXPECT_EQ(ultimaCaixa(), "O controle final deve ser maior ou igual ao controle inicial.");
  EXPECT_EQ(t.Estado(), "Alterando");
  EXPECT_EQ(c().query("SELECT Final FROM tfaixacontrole")[0]["Final"].asString(), "1000");
  t.EditFinal->setText("5000");
  t.BotaoSalvar->click();
  EXPECT_EQ(ultimaCaixa(), "Parabens registro alterado com sucesso.");
  auto r = c().query("SELECT Inicial, Atual, Final, Edit FROM tfaixacontrole");
  // Atual is NULL and reads as an empty text, which gives two slashes together: "100" + "/" + "" +
  // "/" + "5000".
  EXPECT_EQ(r[0]["Inicial"].asString() + "/" + r[0]["Atual"].asString() + "/" + r[0]["Final"].asString(), "100//5000");
  EXPECT_TRUE(r[0]["Edit"].isNull());  // the lock was released
}

}  // namespace
