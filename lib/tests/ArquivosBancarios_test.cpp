/*
 * Checks the warning about bank files left in their folders, against a real test database and
 * temporary folders. The fixture creates the agreements table and one folder with a file and one
 * without, and a scripted message service records the boxes for the tests to compare. One test
 * runs the four combinations of settings over the same agreements; the other covers a failing
 * query and a missing table.
 */
#include <gtest/gtest.h>

#include "lib/ArquivosBancarios.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

using testing_support::TempDir;
using testing_support::TestDatabase;
using testing_support::writeFile;

// The scope is built from ui, so ui must be declared before it; members are destroyed in reverse,
// which ends the scope first.
struct ArquivosBancarios : ::testing::Test {
  TestDatabase tdb;
  TempDir pastas;
  ui::ScriptedService ui;
  ui::ScopedService in{ui};
  std::string cheia, vazia;

  void SetUp() override {
    // The bank agreements come with a later area; a shop's restored backup holds them
    // already, and the check asks the database, not this build's table list.
    ASSERT_EQ(schema::find("tconveniobancario"), nullptr);
    tdb.conn().execute(
        "CREATE TABLE tconveniobancario (Controle INT AUTO_INCREMENT PRIMARY KEY, "
        "CaminhoRemessa VARCHAR(200), CaminhoRetorno VARCHAR(200), Ativo CHAR(1))");
    std::filesystem::create_directories(pastas / "cheia");
    std::filesystem::create_directories(pastas / "vazia" / "sub");
    writeFile(pastas / "cheia" / ".CB150101.REM", "x");  // hidden files count
    cheia = (pastas / "cheia").string();
    vazia = (pastas / "vazia").string();
  }
  // Without ativo the column is stored as NULL, which the expected results treat as active; "N"
  // leaves the agreement out.
  void convenio(const std::string& remessa, const std::string& retorno, const char* ativo = nullptr) {
    db::Param a = ativo ? db::Param(std::string(ativo)) : db::Param(nullptr);
    tdb.conn().execute("INSERT INTO tconveniobancario (CaminhoRemessa, CaminhoRetorno, Ativo) VALUES (:pR, :pT, :pA)",
                       {{"pR", remessa}, {"pT", retorno}, {"pA", a}});
  }
  std::vector<std::string> avisos() const {
    std::vector<std::string> v;
    for (const auto& b : ui.boxes()) v.push_back(b.box.text);
    return v;
  }
};

TEST_F(ArquivosBancarios, WarnsForEachFolderHoldingAFileByTheSettings) {
  convenio(cheia, cheia);
  convenio(vazia, cheia);
  convenio(cheia, "");          // no return folder
  convenio(cheia, cheia, "N");  // inactive
  const std::string rem = "Atenção existe arquivo de remessa parado na pasta ";
  const std::string ret = "Atenção existe arquivo de retorno parado na pasta ";
  struct Case {
    const char* remessa;
    const char* retorno;
    std::vector<std::string> esperado;
  };
  // The third agreement warns just in the SIM/NAO case: once return files are checked too, its
  // empty return path leaves out its shipment folder as well.
  const std::vector<Case> cases = {
      {"SIM", "SIM", {rem + cheia, ret + cheia, ret + cheia}},
      {"SIM", "NAO", {rem + cheia, rem + cheia}},
      {"NAO", "SIM", {ret + cheia, ret + cheia}},
      {"NAO", "NAO", {}},
  };
  for (const auto& c : cases) {
    // Boxes pile up in the service, so each case starts from none.
    ui.clear();
    lib::VerificaArquivoRemessaRetornoParado(tdb.conn(), c.remessa, c.retorno);
    EXPECT_EQ(avisos(), c.esperado) << c.remessa << "/" << c.retorno;
  }
}

TEST_F(ArquivosBancarios, AFailureIsShownAndEndsTheCheck) {
  // Removing a column the check reads makes its query fail while the table still exists.
  tdb.conn().execute("ALTER TABLE tconveniobancario DROP COLUMN CaminhoRetorno");
  lib::VerificaArquivoRemessaRetornoParado(tdb.conn(), "SIM", "SIM");
  ASSERT_EQ(ui.boxes().size(), 1u);
  // Compares the beginning alone, since the error detail after it may vary.
  EXPECT_EQ(ui.boxes()[0].box.text.rfind("Ação: Tentativa de verificar se existe arquivo de remessa/retorno parado.", 0), 0u);

  // A database without bank agreements has nothing to warn about.
  ui.clear();
  tdb.conn().execute("DROP TABLE tconveniobancario");
  lib::VerificaArquivoRemessaRetornoParado(tdb.conn(), "SIM", "SIM");
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
}

}  // namespace
