/*
 * These tests drive the code that keeps a workstation's connection settings in an ini file:
 * numbered branch sections with sealed connection values, plus local options. They work on an
 * in-memory ini object, save it, and mostly open a second object on the same path, so the checks
 * see what reached the disk. Later tests feed in older layouts and text files and expect them to
 * end up as branch sections. Sealing depends on one process-wide key path, which the fixture sets
 * before each test and clears afterwards.
 */
#include <gtest/gtest.h>

#include "lib/ConfigIni.h"
#include "lib/system_helpers.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// A program folder and an installation key of its own, and a scripted message service.
class ConfigIni : public ::testing::Test {
 protected:
  // The key gets a folder apart from the program folder, so a test can make the key unreachable
  // without disturbing the ini file.
  TempDir dir;
  TempDir keyDir;
  // Must be declared before the scoped service below, which holds a reference to it; members are
  // destroyed in reverse order, so the reference never outlives its target.
  ui::ScriptedService boxes;
  ui::ScopedService installed{boxes};

  // The path has to be set before a test body calls enc(), so that the test and the code under
  // test seal and open with the same key.
  ConfigIni() { secrets::setKeyFile(keyDir / "vorlen.key"); }
  ~ConfigIni() override { secrets::setKeyFile({}); }

  fs::path ini() const { return dir / app::kVorlenIni; }
  // One routine does both directions, chosen by its first argument: "C" seals a text and "D" opens
  // it again.
  static std::string enc(const std::string& s) { return lib::CodificaTexto("C", s); }
  static std::string dec(const std::string& s) { return lib::CodificaTexto("D", s); }
};

// Compares the values in plain text and leaves hostEsp out, so a test that cares about hostEsp
// checks it on its own.
void expectFilial(const app::FilialIni& f, const char* nome, const char* host, const char* porta,
                  const char* banco, const char* login, const char* senha) {
  EXPECT_EQ(f.nome, nome);
  EXPECT_EQ(f.host, host);
  EXPECT_EQ(f.porta, porta);
  EXPECT_EQ(f.bancoDados, banco);
  EXPECT_EQ(f.login, login);
  EXPECT_EQ(f.senha, senha);
}

}  // namespace

TEST_F(ConfigIni, BranchListIsWrittenEncodedAndReadBackInOrder) {
  ini::IniFile f(ini());
  app::GravaFilial(f, 1, app::FilialPadrao());
  // The third value is hostEsp, between host and port. The argument list of expectFilial has no
  // such place, so the two orders differ from there on.
  app::FilialIni centro{"Centro", "192.168.0.10", "INST-77", "3307", "vendas", "caixa", "s3nhá"};
  app::GravaFilial(f, 2, centro);
  app::GravaBackupLocal(f, false);
  ASSERT_TRUE(app::SalvaVorlenIni(f));

  // Opened from the path rather than reusing f, so only what was really saved can satisfy the
  // checks.
  ini::IniFile back(ini());
  EXPECT_EQ(back.readString("Filial 1", "Nome"), "Loja");  // names in clear
  for (const char* k : {"Host", "Porta", "Banco de Dados", "Login", "Senha"})
    EXPECT_TRUE(secrets::isSealed(back.readString("Filial 1", k))) << k;  // values not
  // An empty hostEsp leaves its key out altogether, whereas the empty password is stored sealed
  // and opens to an empty text.
  EXPECT_FALSE(back.valueExists("Filial 1", "HostEsp"));
  EXPECT_EQ(dec(back.readString("Filial 1", "Senha")), "");
  EXPECT_EQ(back.readString("Outros", "Backup Local"), "NAO");

  auto list = app::LeFiliais(back);
  ASSERT_EQ(list.size(), 2u);
  expectFilial(list[0], "Loja", "localhost", "3306", "velumarinto", "root", "");
  expectFilial(list[1], "Centro", "192.168.0.10", "3307", "vendas", "caixa", "s3nhá");
  EXPECT_EQ(list[1].hostEsp, "INST-77");
  EXPECT_TRUE(app::VariasFiliais(back));
  EXPECT_FALSE(app::LayoutAntigo(back));
  EXPECT_FALSE(app::BackupLocalLigado(back));
}

TEST_F(ConfigIni, ListStopsAtTheFirstEmptyNome) {
  // "Filial 1" without a name but a named "Filial 2": the start-up sees several servers
  // (it asks "Filial 2" first), yet the list the connection screen reads is empty.
  writeFile(ini(), "[Filial 1]\nNome=\nHost=" + enc("a") + "\n[Filial 2]\nNome=Centro\nHost=" +
                       enc("b") + "\n");
  // The two calls disagree on purpose: one looks at the name in section 2, the other walks from
  // section 1 and stops there with nothing collected.
  ini::IniFile f(ini());
  EXPECT_TRUE(app::VariasFiliais(f));
  EXPECT_TRUE(app::LeFiliais(f).empty());

  // Section 2 is absent, so its name reads as empty: the walk keeps "A" from section 1 and never
  // reaches "C" in section 3.
  writeFile(ini(), "[Filial 1]\nNome=A\n[Filial 3]\nNome=C\n");  // a gap ends the list too
  EXPECT_EQ(app::LeFiliais(ini::IniFile(ini())).size(), 1u);
}

TEST_F(ConfigIni, ValueThatCannotBeDecodedIsReportedNeverReadAsOne) {
  struct Caso {
    std::string linhas, chave, motivo;
  };
  // The second case keeps only the first 50 characters of this sealed text, which must be refused
  // as altered instead of giving a partial password.
  const std::string senha = enc("x");
  for (const Caso& c : {Caso{"Host=localhost\n", "Host", "alterado"},  // clear text is not sealed
                        Caso{"Host=" + enc("h") + "\nSenha=" + senha.substr(0, 50) + "\n", "Senha", "alterado"},
                        Caso{"Host=" + enc("h") + "\nPorta=\n", "", ""}}) {  // nothing stored: nothing read
    writeFile(ini(), "[Filial 1]\nNome=Loja\n" + c.linhas);
    // An empty key name marks the one case that must succeed: the empty Porta is returned as an
    // empty text without any attempt to open it.
    if (c.chave.empty()) {
      auto list = app::LeFiliais(ini::IniFile(ini()));
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0].host, "h");
      EXPECT_EQ(list[0].porta, "");
      continue;
    }
    try {
      app::LeFiliais(ini::IniFile(ini()));
      // Reached only if the read did not throw. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << c.linhas;
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      // The message must name both the key and its section, so that the user can find the damaged
      // value in the file.
      EXPECT_NE(m.find("\"" + c.chave + "\" da seção \"Filial 1\""), std::string::npos) << m;
      EXPECT_NE(m.find(c.motivo), std::string::npos) << m;
    }
  }
  // Sealed on a workstation whose key this one does not hold.
  writeFile(ini(), "[Filial 1]\nNome=Loja\nHost=" + enc("h") + "\n");
  // This folder does not exist, so no key is found there. The expected reason is the missing key,
  // which is told apart from the altered value of the cases above.
  secrets::setKeyFile(keyDir / "outra" / "vorlen.key");
  EXPECT_THROW(
      try { app::LeFiliais(ini::IniFile(ini())); } catch (const std::runtime_error& e) {
        // The text is checked here and the exception thrown again, because EXPECT_THROW sees only
        // the type and needs it to leave the statement.
        EXPECT_NE(std::string(e.what()).find(secrets::missingKeyMessage()), std::string::npos);
        throw;
      },
      std::runtime_error);
}

TEST_F(ConfigIni, RewriteAfterDeleteRenumbersAndKeepsOtherSections) {
  ini::IniFile f(ini());
  for (int n = 1; n <= 3; ++n) {
    app::FilialIni b = app::FilialPadrao("host" + std::to_string(n));
    b.nome = "F" + std::to_string(n);
    if (n == 3) b.hostEsp = "INST-3";
    app::GravaFilial(f, n, b);
  }
  app::GravaLeitorBiometrico(f, "IDBio");
  auto list = app::LeFiliais(f);
  list.erase(list.begin());  // the first branch is deleted
  // The branches take their section numbers from their place in the list: F2 moves from 2 to 1, F3
  // from 3 to 2, and the leftover section 3 has to go.
  app::RegravaFiliais(f, list);
  ASSERT_TRUE(app::SalvaVorlenIni(f));

  ini::IniFile back(ini());
  EXPECT_FALSE(back.sectionExists("Filial 3"));
  auto now = app::LeFiliais(back);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].nome, "F2");
  EXPECT_EQ(now[0].hostEsp, "");
  EXPECT_EQ(now[1].nome, "F3");
  EXPECT_EQ(now[1].host, "host3");
  // The hostEsp follows its branch to the new number, and F2 does not pick one up.
  EXPECT_EQ(now[1].hostEsp, "INST-3");
  EXPECT_EQ(app::LeitorBiometrico(back), "IDBio");

  app::RegravaFiliais(back, {});  // the only branches deleted: no branch section left
  // With no branch section left, the file counts as the old layout again, though the biometric
  // reader's section is still there.
  EXPECT_TRUE(app::LayoutAntigo(back));
  EXPECT_EQ(back.sections(), (std::vector<std::string>{"Leitor Biometrico"}));
}

TEST_F(ConfigIni, HostEspIsCopiedAsStored) {
  ini::IniFile f(ini());
  app::GravaFilial(f, 1, app::FilialPadrao());
  const std::string stored = enc("INST-1");  // as tempresa.NFCeWork holds it
  // Takes text that is already sealed and must store it unchanged; sealing it a second time would
  // make the list return sealed text instead of "INST-1".
  app::GravaHostEspCodificado(f, 1, stored);
  EXPECT_EQ(f.readString("Filial 1", "HostEsp"), stored);
  EXPECT_EQ(app::LeFiliais(f)[0].hostEsp, "INST-1");
  app::GravaFilial(f, 1, app::FilialPadrao("10.0.0.2"));  // altered offline: HostEsp stays
  EXPECT_EQ(f.readString("Filial 1", "HostEsp"), stored);
}

TEST_F(ConfigIni, WorkstationOptions) {
  ini::IniFile f(ini());
  EXPECT_TRUE(app::BackupLocalLigado(f));  // empty counts as "SIM"
  app::GravaBackupLocal(f, true);
  EXPECT_EQ(f.readString("Outros", "Backup Local"), "SIM");
  f.writeString("Outros", "Exibe Msg RHHE", "S");
  EXPECT_EQ(app::ExibeMsgRHHE(f), "S");
  // Each key gets a text of its own, so the read below would show up two printers sharing one
  // entry.
  for (const char* k : {app::kChaveCupomNaoFiscal, app::kChaveCupomNaoFiscalNormal,
                        app::kChaveCupomNaoFiscalDireto, app::kChaveCupomFiscal})
    app::GravaImpressora(f, k, std::string("Impressora ") + k);
  EXPECT_EQ(app::Impressora(f, "Cupom Nao Fiscal Direto"), "Impressora Cupom Nao Fiscal Direto");
  app::ApagaImpressoras(f);
  EXPECT_TRUE(f.keys("Impressao").empty());
}

TEST_F(ConfigIni, FailedSaveShowsItsBox) {
  // The folder is never created. Opening the object and changing it in memory still work, so the
  // failure appears only at the save, as false plus a box.
  ini::IniFile f(dir / "nao-existe" / app::kVorlenIni);
  app::GravaFilial(f, 1, app::FilialPadrao());
  EXPECT_FALSE(app::SalvaVorlenIni(f));
  EXPECT_TRUE(boxes.shownContaining("Ação: Tentativa de salvar o arquivo Vorlen.ini."));
}

TEST_F(ConfigIni, MissingKeyIsReportedInsteadOfWritingOne) {
  // An ordinary file stands where the key's folder would have to be, which makes creating the key
  // impossible.
  writeFile(keyDir / "arquivo", "");
  secrets::setKeyFile(keyDir / "arquivo" / "vorlen.key");  // cannot be created
  ini::IniFile f(ini());
  EXPECT_THROW(app::GravaFilial(f, 1, app::FilialPadrao()), std::runtime_error);
  // GravaFilial lets the exception out, while the conversion catches it, shows the box and answers
  // false.
  EXPECT_FALSE(app::ConverteLayoutAntigo(f, app::FilialPadrao()));
  EXPECT_TRUE(boxes.shownContaining("Ação: Tentativa de salvar o arquivo Vorlen.ini."));
  EXPECT_FALSE(fs::exists(ini()));
}

TEST_F(ConfigIni, VortempIsReadOnceAndDeleted) {
  EXPECT_EQ(app::ConsomeVortemp(dir.path()), std::nullopt);
  // The name given here is not kept: the section is stored as "Temporario" whatever the caller
  // passes.
  app::GravaVortemp(dir.path(), app::FilialIni{"x", "10.1.1.5", "", "3308", "filial2", "root", "pw"});
  ini::IniFile raw(dir / app::kVortempIni);
  EXPECT_EQ(raw.sections(), (std::vector<std::string>{"Filial 1"}));
  EXPECT_EQ(raw.readString("Filial 1", "Nome"), "Temporario");

  // Reading also deletes the file, so the settings serve a single start and the second call at the
  // end finds nothing.
  auto v = app::ConsomeVortemp(dir.path());
  ASSERT_TRUE(v);
  expectFilial(*v, "Temporario", "10.1.1.5", "3308", "filial2", "root", "pw");
  EXPECT_FALSE(fs::exists(dir / app::kVortempIni));
  EXPECT_FALSE(fs::exists(ini()));  // Vorlen.ini is not touched
  EXPECT_EQ(app::ConsomeVortemp(dir.path()), std::nullopt);
}

TEST_F(ConfigIni, OldServidorAdmLayoutBecomesFilialOneAndKeepsOutros) {
  // Spaces surround the sealed host, and one sits inside the sealed database name. Both come back
  // trimmed, so trimming is needed before and after opening.
  writeFile(ini(), "[Servidor]\nHost= " + enc("srv") + " \nBanco de Dados=" + enc("loja ") +
                       "\n[Adm]\nLogin=" + enc("root") + "\nSenha=" + enc("pw") +
                       "\n[Outros]\nBackup Local=NAO\n");
  ini::IniFile f(ini());
  ASSERT_TRUE(app::LayoutAntigo(f));
  app::FilialIni old = app::LeLayoutAntigo(f);
  // The old layout holds neither name nor port: the name stays empty until the conversion makes it
  // "Loja", and the port is filled in as 3306.
  expectFilial(old, "", "srv", "3306", "loja", "root", "pw");

  ASSERT_TRUE(app::ConverteLayoutAntigo(f, old));
  ini::IniFile back(ini());
  // The conversion saves by itself; the two old sections are gone and the new one comes after the
  // section that was kept.
  EXPECT_EQ(back.sections(), (std::vector<std::string>{"Outros", "Filial 1"}));
  EXPECT_EQ(back.readString("Outros", "Backup Local"), "NAO");
  auto list = app::LeFiliais(back);
  ASSERT_EQ(list.size(), 1u);
  expectFilial(list[0], "Loja", "srv", "3306", "loja", "root", "pw");
}

TEST_F(ConfigIni, TcfgBecomesFilialOne) {
  writeFile(ini(), "[Outros]\nBackup Local=NAO\n");
  // The four lines are read by position as host, database, login and password, and the carriage
  // returns must not end up in the values.
  writeFile(dir / "tcfg.txt", "192.168.0.5\r\nvelumarinto\r\nroot\r\nsegredo\r\n");
  ASSERT_TRUE(app::ConverteTcfg(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "tcfg.txt"));
  ini::IniFile f(ini());
  EXPECT_EQ(f.sections(), (std::vector<std::string>{"Filial 1"}));  // the old file was replaced
  auto list = app::LeFiliais(f);
  ASSERT_EQ(list.size(), 1u);
  expectFilial(list[0], "Loja", "192.168.0.5", "3306", "velumarinto", "root", "segredo");
  EXPECT_TRUE(boxes.boxes().empty());

  EXPECT_TRUE(app::ConverteTcfg(dir.path()));  // no file: nothing to do
}

TEST_F(ConfigIni, ConexaoBlocksBecomeBranchSections) {
  // A block starts at its "Empresa=" line, and the line after that is skipped whatever it says:
  // "Host=xyz" does not become the second branch's host.
  writeFile(dir / "conexao.txt",
            "Empresa=Matriz\n"
            "ignorada\n"
            "Servidor=10.0.0.1\n"
            "DataBase=matriz\n"
            "User_Name=root\n"
            "Password=pw1\n"
            "Empresa=Filial S\xE3o Jos\xE9\n"  // written by Windows in Latin-1
            "Host=xyz\n"
            "Servidor=10.0.0.2\n"
            "DataBase=filial\n"
            "User_Name=caixa\n"
            "Password=\n");
  ASSERT_TRUE(app::ConverteConexao(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "conexao.txt"));
  auto list = app::LeFiliais(ini::IniFile(ini()));
  ASSERT_EQ(list.size(), 2u);
  expectFilial(list[0], "Matriz", "10.0.0.1", "3306", "matriz", "root", "pw1");
  expectFilial(list[1], "Filial São José", "10.0.0.2", "3306", "filial", "caixa", "");
}

TEST_F(ConfigIni, ShortConexaoBlockFailsAndTheFileIsStillDeleted) {
  writeFile(ini(), "[Filial 1]\nNome=Antiga\n");
  // The second block ends before its password line. That differs from an empty "Password=", which
  // is valid, and it discards the complete first block too.
  writeFile(dir / "conexao.txt",
            "Empresa=Matriz\nx\nServidor=10.0.0.1\nDataBase=matriz\nUser_Name=root\nPassword=pw\n"
            "Empresa=Curta\nx\nServidor=10.0.0.2\nDataBase=filial\nUser_Name=root\n");
  EXPECT_FALSE(app::ConverteConexao(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "conexao.txt"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // Finding the text at position 0 makes this a prefix test; the error detail that follows is left
  // free.
  EXPECT_EQ(boxes.lastText().rfind("Ação: Tentativa de gerar Vorlen.ini a partir do conexao.txt.", 0), 0u)
      << boxes.lastText();
  EXPECT_EQ(readFile(ini()), "[Filial 1]\nNome=Antiga\n");  // nothing half-written
}

TEST_F(ConfigIni, ConexaoWinsWhenBothOldFilesArePresent) {
  writeFile(dir / "tcfg.txt", "tcfg-host\nbanco\nroot\npw\n");
  writeFile(dir / "conexao.txt",
            "Empresa=Conexao\nx\nServidor=cx-host\nDataBase=cx\nUser_Name=u\nPassword=p\n");
  // The order decides the winner: each conversion replaces the ini file, so the one run last
  // leaves its branch.
  ASSERT_TRUE(app::ConverteTcfg(dir.path()));
  ASSERT_TRUE(app::ConverteConexao(dir.path()));
  auto list = app::LeFiliais(ini::IniFile(ini()));
  ASSERT_EQ(list.size(), 1u);
  expectFilial(list[0], "Conexao", "cx-host", "3306", "cx", "u", "p");
  EXPECT_FALSE(fs::exists(dir / "tcfg.txt"));
  EXPECT_FALSE(fs::exists(dir / "conexao.txt"));
}

TEST_F(ConfigIni, ConexaoWithoutBlocksLeavesNoFile) {
  writeFile(ini(), "[Filial 1]\nNome=Antiga\n");
  writeFile(dir / "conexao.txt", "nada aqui\n");
  // No line opens a block, so there are no branches to write. The call still succeeds, and the
  // previous ini file is removed.
  EXPECT_TRUE(app::ConverteConexao(dir.path()));
  EXPECT_FALSE(fs::exists(ini()));
}
