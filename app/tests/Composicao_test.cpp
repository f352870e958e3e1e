#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Composicao.h"
#include "app/DmBase.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

using testing_support::TestDatabase;

// The start-up's update step when this installation has no update server: the failure is
// shown and the start ends, so an older program never works on a newer database.
TEST(Composicao, UpdateAtStartWithoutServerIsShownAndEndsTheStart) {
  unsetenv("VORLEN_ATUALIZACAO_FTP_HOST");
  ui::ScriptedService s;
  ui::ScopedService in(s);
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);
  ASSERT_TRUE(dm.ExecutaAtualizacao);
  dm.VersaoSistemaOnLine = "9.9.9.9";
  EXPECT_TRUE(dm.ExecutaAtualizacao(dm));
  EXPECT_TRUE(s.shownContaining("Ação: Tentativa de atualizar o sistema.")) << s.lastText();
}

// A reference script of the upgrade comes only from the maker's server; with the server
// down the download fails, so the upgrade step is not run.
TEST(Composicao, ReferenceScriptWithServerDownFails) {
  setenv("VORLEN_FTP_HOST", "127.0.0.1", 1);
  setenv("VORLEN_FTP_PORTA", "1", 1);
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);
  ASSERT_TRUE(dm.BaixaScript);
  EXPECT_ANY_THROW(dm.BaixaScript("cidades.sql"));
  unsetenv("VORLEN_FTP_HOST");
  unsetenv("VORLEN_FTP_PORTA");
}

// The main window's data come from the company database as far as its tables are part of
// the schema.
TEST(Composicao, WindowDataReadTheInstallationValues) {
  TestDatabase tdb;
  // Tables of areas this build does not declare yet, as a shop's restored backup holds
  // them: the window's data asks the database.
  ASSERT_EQ(schema::find("tconf"), nullptr);
  ASSERT_EQ(schema::find("tempresa"), nullptr);
  tdb.conn().execute("CREATE TABLE tconf (Controle INT AUTO_INCREMENT PRIMARY KEY, IBPTax VARCHAR(10), Fipe DATE)");
  tdb.conn().execute("INSERT INTO tconf (IBPTax, Fipe) VALUES ('24.1.A', '2024-03-05')");
  tdb.conn().execute("CREATE TABLE tempresa (Controle INT AUTO_INCREMENT PRIMARY KEY, Empresa VARCHAR(60))");
  tdb.conn().execute("INSERT INTO tempresa (Empresa) VALUES ('PNEUS DO ZE')");
  TDm_Base dm;
  dm.ZConnection1.connect(tdb.params());
  dm.NomeBD = tdb.name();
  dm.TipoSistema = "1";
  const auto d = app::DadosDaJanela(dm);
  EXPECT_EQ(d.conn, &dm.ZConnection1);
  EXPECT_EQ(d.IBPTax, "24.1.A");
  EXPECT_EQ(d.Fipe, "2024-03-05");
  EXPECT_EQ(d.TipoSistema, "1");
  EXPECT_EQ(d.NomeBD, tdb.name());
  EXPECT_EQ(d.Empresa, "PNEUS DO ZE");
  EXPECT_EQ(d.CnpjEmpresa, "");  // a column the database lacks reads as empty
}

}  // namespace
