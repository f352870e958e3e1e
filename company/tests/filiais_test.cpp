/*
 * Keeps the company's branches in tfilial and carries them to the workstation's connection files.
 * The tests write branches with GravaFilial and check the sealed passwords, the rule that picks
 * the other active branches, the order of the save checks and the clean-up of queue rows on
 * delete. The last two rebuild Vorlen.ini from a branch list, try a real connection, and pass one
 * branch on through the temporary switch file. Sealing depends on a key file, so the fixture
 * points to one before any password is saved.
 */
#include "company/Filiais.h"

#include <gtest/gtest.h>

#include "lib/ConfigIni.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/ini/ini.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace {

struct Filiais : ::testing::Test {
  testing_support::TempDir dir;
  testing_support::TestDatabase tdb;
  // A reference into tdb, which therefore has to be declared above it.
  db::Connection& c = tdb.conn();

  void SetUp() override {
    // The key lives in the test's own folder, so no test relies on a key from the workstation or
    // from another test.
    secrets::setKeyFile(dir / "vorlen.key");
    auto t = lib::coreTables();
    schema::add(t);
    schema::apply(c, t);
  }
  static filiais::Filial filial(std::int64_t n, const std::string& nome, const std::string& cnpj) {
    filiais::Filial f;
    f.controle = n;
    f.nome = nome;
    f.cpfCnpj = cnpj;
    f.host = "10.0.0." + std::to_string(n);
    f.bancoDados = "velumarinto";
    f.usuario = "root";
    f.senha = "s3gredo" + std::to_string(n);
    return f;
  }
};

TEST_F(Filiais, PasswordIsStoredSealedAndReadBackInClear) {
  // The last argument is true for a new row; false, used further down, updates the one that
  // exists.
  filiais::GravaFilial(c, filial(2, "LOJA 2", "22333444000181"), true);
  const std::string guardada = c.query("SELECT Senha FROM tfilial WHERE Controle = 2")[0]["Senha"].asString();
  EXPECT_TRUE(secrets::isSealed(guardada));
  // A seal that still showed the password would pass the check above, so the clear text is
  // searched for as well.
  EXPECT_EQ(guardada.find("s3gredo"), std::string::npos);
  EXPECT_EQ(filiais::LeFilial(c, 2)->senha, "s3gredo2");
  // A legacy value in clear is still read, and sealed at the next save.
  c.execute("UPDATE tfilial SET Senha = 'antiga' WHERE Controle = 2");
  auto f = *filiais::LeFilial(c, 2);
  EXPECT_EQ(f.senha, "antiga");
  filiais::GravaFilial(c, f, false);
  EXPECT_TRUE(secrets::isSealed(c.query("SELECT Senha FROM tfilial")[0]["Senha"].asString()));
  EXPECT_EQ(filiais::LeFilial(c, 2)->senha, "antiga");
  // Sealed with a key this workstation lacks: refused, never used as the password.
  secrets::setKeyFile(dir / "outra.key");
  EXPECT_THROW(filiais::LeFilial(c, 2), secrets::MissingKey);
}

// Of the four branches only number 2 is a target: 1 has the company's own number, 3 is inactive
// and 4 has no number. The own number is given with punctuation but stored as digits, so the
// comparison has to ignore the punctuation.
TEST_F(Filiais, OtherActiveBranchesFollowTheRule) {
  filiais::GravaFilial(c, filial(1, "MATRIZ", "11222333000181"), true);
  filiais::GravaFilial(c, filial(2, "LOJA 2", "22333444000181"), true);
  auto inativa = filial(3, "LOJA 3", "33444555000181");
  inativa.ativo = false;
  filiais::GravaFilial(c, inativa, true);
  filiais::GravaFilial(c, filial(4, "SEM NUMERO", ""), true);
  std::vector<std::int64_t> alvos;
  for (const auto& f : filiais::OutrasFiliaisAtivas(c, "11.222.333/0001-81")) alvos.push_back(f.controle);
  EXPECT_EQ(alvos, (std::vector<std::int64_t>{2}));
  // An empty number is stored as NULL, not as an empty text.
  EXPECT_TRUE(c.query("SELECT 1 FROM tfilial WHERE Controle = 4 AND CpfCnpj IS NULL").size() == 1);
  EXPECT_TRUE(filiais::OutrasFiliaisAtivas(c, "").empty());  // no company number: no target at all
  filiais::DesabilitaTodas(c);
  EXPECT_TRUE(filiais::OutrasFiliaisAtivas(c, "11222333000181").empty());
}

TEST_F(Filiais, SaveChecksInTheirOrder) {
  filiais::GravaFilial(c, filial(2, "LOJA 2", "22333444000181"), true);
  // The stored row stands for the branch being edited, and lets the check tell its own number from
  // a duplicate.
  const auto atual = filiais::LeFilial(c, 2);
  struct Caso {
    const char* campo;  // the field changed from a valid new branch
    const char* valor;
    bool alterando;
    const char* mensagem;
    const char* foco;
  } casos[] = {
      {"nome", "", false, "O Nome tem que ser preenchido.", "EditNome"},
      {"controle", "2", false, "Já existe uma Filial cadastrada com este Controle", "EditControle"},
      {"cpf", "12345678900", false, "CPF inválido, tente novamente.", "EditCpfCnpj"},
      {"cpf", "11222333000180", false, "CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"cpf", "123456789012", false, "CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"cpf", "22333444000181", false, "Já existe uma Filial cadastrada com este CPF ou CNPJ.", "EditCpfCnpj"},
      {"cpf", "22333444000181", true, "", ""},  // the row's own number
      {"host", "abc", false, "Host inválido, tente novamente.", "EditHost"},
      {"nome", "AB", false, "Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"},
      {"nome", "LOJA 2", false, "Já existe uma Filial cadastrado exatamente com este Nome ou Razão Social.", "EditNome"},
      {"banco", "vel", false, "Banco de Dados inválido, tente novamente.", "EditBancoDados"},
      {"porta", "330", false, "porta inválida, tente novamente.", "EditPorta"},
      {"usuario", "roo", false, "Usuario inválido, tente novamente.", "EditUsuario"},
      {"senha", "abc", false, "Senha inválido, tente novamente.", "EditSenha"},
      {"cpf", "", false, "", ""},  // an empty number passes
  };
  // Each case spoils one field of a valid branch, so the message can only come from that field.
  // 22333444000181 shows the difference between modes: refused for a new branch, accepted when
  // editing the branch that owns it.
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.campo) + "=" + k.valor);
    auto f = k.alterando ? *atual : filial(0, "LOJA NOVA", "33444555000181");
    // Number and port are passed as typed text, outside the record. An empty number is accepted,
    // and 3306 is the port that passes.
    std::string controle, porta = "3306";
    const std::string v = k.valor, campo = k.campo;
    if (campo == "nome") f.nome = v;
    if (campo == "controle") controle = v;
    if (campo == "cpf") f.cpfCnpj = v;
    if (campo == "host") f.host = v;
    if (campo == "banco") f.bancoDados = v;
    if (campo == "porta") porta = v;
    if (campo == "usuario") f.usuario = v;
    if (campo == "senha") f.senha = v;
    // The absent branch means a new one; passing the stored row here would excuse its own
    // duplicates.
    auto r = filiais::ValidaFilial(c, f, controle, k.alterando ? atual : std::nullopt, porta);
    if (!*k.mensagem) {
      EXPECT_FALSE(r.has_value()) << r->mensagem;
      continue;
    }
    ASSERT_TRUE(r.has_value());
    // Only the start is compared, so a message may go on after the expected text.
    EXPECT_EQ(r->mensagem.substr(0, std::string(k.mensagem).size()), k.mensagem);
    EXPECT_EQ(r->campo, k.foco);
  }
}

TEST_F(Filiais, DeletingABranchRemovesItsQueueRows) {
  filiais::GravaFilial(c, filial(2, "LOJA 2", "22333444000181"), true);
  filiais::GravaFilial(c, filial(3, "LOJA 3", "33444555000181"), true);
  // Each queue gets one row for branch 2 and one for branch 3, so the test sees both a delete that
  // misses a queue and one that empties it.
  for (const auto& fila : filiais::FilasFilial())
    c.execute("INSERT INTO " + fila + " (Filial, Acao) VALUES (2, 'I'), (3, 'E')");
  filiais::ExcluiFilial(c, 2);
  EXPECT_FALSE(filiais::LeFilial(c, 2).has_value());
  for (const auto& fila : filiais::FilasFilial()) {
    auto r = c.query("SELECT Filial FROM " + fila);
    ASSERT_EQ(r.size(), 1u) << fila;
    EXPECT_EQ(r[0]["Filial"].asString(), "3") << fila;
  }
}

// The rebuild replaces the branch sections and leaves the workstation's own settings alone:
// fingerprint reader, printers and local backup.
TEST_F(Filiais, RebuiltConnectionFileKeepsTheWorkstationSettingsAndIsWrittenWhole) {
  const auto arquivo = dir / "Vorlen.ini";
  {
    ini::IniFile f(arquivo);
    app::GravaFilial(f, 1, app::FilialPadrao());
    app::GravaFilial(f, 7, app::FilialPadrao("velho"));
    app::GravaLeitorBiometrico(f, "IDBio");
    app::GravaImpressora(f, app::kChaveCupomFiscal, "EPSON");
    // Local backup is switched off so that a lost setting would show, if its absence counts as on.
    app::GravaBackupLocal(f, false);
    f.save();
  }
  auto a = filial(1, "MATRIZ", "11222333000181");
  auto b = filial(3, "LOJA 3", "33444555000181");
  // Numbers 1 and 3 leave a gap on purpose: sections must follow the branch's own number, not its
  // place in the list.
  filiais::ReconstroiVorlenIni(arquivo, {a, b});
  ini::IniFile lido(arquivo);
  EXPECT_EQ(app::LeitorBiometrico(lido), "IDBio");
  EXPECT_EQ(app::Impressora(lido, app::kChaveCupomFiscal), "EPSON");
  EXPECT_FALSE(app::BackupLocalLigado(lido));
  EXPECT_FALSE(lido.sectionExists("Filial 7"));  // a former branch section not in the list
  EXPECT_EQ(lido.readString("Filial 3", "Nome"), "LOJA 3");
  EXPECT_EQ(lido.readString("Filial 1", "Nome"), "MATRIZ");
  EXPECT_EQ(lido.text().find("s3gredo"), std::string::npos);  // connection values are encoded
  // Reading through LeFiliais decodes the values, which shows that the encoded password can be
  // recovered.
  EXPECT_EQ(app::LeFiliais(lido).at(0).senha, "s3gredo1");
  // A file that cannot be written leaves the old one as it was.
  const std::string antes = testing_support::readFile(arquivo);
  // The folder does not exist, so the write fails and the error has to reach the caller.
  EXPECT_THROW(filiais::ReconstroiVorlenIni(dir / "nao-existe" / "Vorlen.ini", {a}), std::exception);
  EXPECT_EQ(testing_support::readFile(arquivo), antes);
}

TEST_F(Filiais, ConnectionTestAndSwitchFile) {
  // The test server itself as a branch: it answers, without a company record.
  auto s = testing_support::testServer();
  filiais::Filial f = filial(2, "LOJA 2", "");
  f.host = "127.0.0.1";
  f.porta = std::atoi(std::getenv("VORLEN_TEST_DB_PORT"));
  // The fixture's database has its tables but no company row, so the connection succeeds and the
  // company name comes back empty.
  f.bancoDados = tdb.name();
  f.usuario = s.user;
  f.senha = s.password;
  auto e = filiais::TestaConexao(f);
  EXPECT_TRUE(e.empresa.empty());
  f.bancoDados = "nao_existe_mesmo";
  EXPECT_THROW(filiais::TestaConexao(f), db::Error);
  // The switch file is written without trying the connection: it takes the database name that was
  // just refused.
  filiais::GravaVortemp(dir.path(), f);
  auto t = app::ConsomeVortemp(dir.path());
  ASSERT_TRUE(t.has_value());
  // The branch goes in as LOJA 2 and comes out as Temporario, while its database and password come
  // through unchanged.
  EXPECT_EQ(t->nome, "Temporario");
  EXPECT_EQ(t->bancoDados, "nao_existe_mesmo");
  EXPECT_EQ(t->senha, s.password);
}

}  // namespace
