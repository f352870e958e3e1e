#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

using testing_support::TempDir;

namespace {

// Points the secrets at a key file in a fresh folder for the life of the object.
struct KeyInTemp {
  TempDir dir;
  KeyInTemp() { secrets::setKeyFile(dir / "sub" / "vorlen.key"); }
  ~KeyInTemp() { secrets::setKeyFile({}); }
};

}  // namespace

TEST(Secrets, OpenGivesBackWhatWasSealed) {
  KeyInTemp key;
  const std::string texts[] = {
      "", "root", "Senha com acentuação: ÇÃO é à ü", "a=b;[c]\r\n\"d\"", std::string(5000, 'x'),
      std::string("\0binário\0", 9)};
  for (const auto& t : texts) {
    const std::string s = secrets::seal(t);
    EXPECT_TRUE(secrets::isSealed(s));
    EXPECT_EQ(s.find_first_of("=\r\n[];'\" "), std::string::npos) << s;  // INI and SQL safe
    EXPECT_EQ(secrets::open(s), t);
  }
  EXPECT_NE(secrets::seal("root"), secrets::seal("root"));  // random nonce
}

TEST(Secrets, KeyFileIsMadeOnceWithOwnerOnlyAccess) {
  KeyInTemp key;
  EXPECT_FALSE(std::filesystem::exists(secrets::keyFile()));
  const std::string s = secrets::seal("x");
  struct stat st{};
  ASSERT_EQ(::stat(secrets::keyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  EXPECT_EQ(st.st_size, 32);
  const std::string bytes = testing_support::readFile(secrets::keyFile());
  secrets::seal("y");
  EXPECT_EQ(testing_support::readFile(secrets::keyFile()), bytes);  // not made again
  secrets::setKeyFile(secrets::keyFile());                           // drops the cached key
  EXPECT_EQ(secrets::open(s), "x");                                  // read back from the file
}

TEST(Secrets, AlteredOrForeignTextOpensToNothing) {
  KeyInTemp key;
  const std::string s = secrets::seal("senha-do-banco");
  std::vector<std::string> bad = {
      "", "root", "VS1:", "VS2:", "VS1:" + s.substr(4), "VS3:" + s.substr(4), s.substr(0, s.size() - 1), s + "A",
      s.substr(0, 10) + "*" + s.substr(11)};
  for (std::size_t i : {4ul, 10ul, s.size() / 2, s.size() - 2}) {
    std::string t = s;
    t[i] = t[i] == 'A' ? 'B' : 'A';
    bad.push_back(t);
  }
  for (const auto& b : bad) EXPECT_EQ(secrets::open(b), std::nullopt) << b;
  EXPECT_FALSE(secrets::isSealed("root"));

  TempDir other;
  secrets::setKeyFile(other / "vorlen.key");
  EXPECT_EQ(secrets::open(s), std::nullopt);  // no key file: nothing, and none is made
  EXPECT_FALSE(std::filesystem::exists(other / "vorlen.key"));
  secrets::seal("outra chave");
  EXPECT_EQ(secrets::open(s), std::nullopt);  // another installation's key
}

TEST(Secrets, DamagedKeyFileIsNotReplaced) {
  KeyInTemp key;
  std::filesystem::create_directories(secrets::keyFile().parent_path());
  testing_support::writeFile(secrets::keyFile(), "curta");
  EXPECT_THROW(secrets::seal("x"), std::runtime_error);
  EXPECT_EQ(testing_support::readFile(secrets::keyFile()), "curta");
  EXPECT_EQ(secrets::mask("segredo"), "****");
}

// Two workstations of one installation, each with its own work folder: the second made a
// key of its own before it received the installation's (the fault of every workstation
// making its own key), a third never received it.
TEST(Secrets, WorkstationsOfOneInstallationShareTheKey) {
  TempDir servidor, caixa, pacote, semChave;
  secrets::setKeyFile(servidor / "vorlen.key");
  const std::string doServidor = secrets::seal("senha-do-banco");
  secrets::exportKey(pacote / "vorlen.key");
  struct stat st {};
  ASSERT_EQ(::stat((pacote / "vorlen.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  secrets::setKeyFile(caixa / "vorlen.key");
  const std::string proprioDoCaixa = secrets::seal("senha-do-ftp");  // its own key, made here
  EXPECT_EQ(secrets::openDetailed(doServidor).how, secrets::Opened::keyMissing);
  EXPECT_EQ(secrets::open(doServidor), std::nullopt);
  secrets::importKey(pacote / "vorlen.key");
  EXPECT_EQ(secrets::open(doServidor), "senha-do-banco");
  const std::string doCaixa = secrets::seal("senha-smtp");
  auto antigo = secrets::openDetailed(proprioDoCaixa);
  EXPECT_EQ(antigo.how, secrets::Opened::withPreviousKey);
  EXPECT_EQ(antigo.plain, "senha-do-ftp");
  const auto novo = secrets::reseal(proprioDoCaixa);
  ASSERT_TRUE(novo);
  EXPECT_EQ(secrets::reseal(*novo), std::nullopt);  // already sealed with the installation key
  EXPECT_EQ(secrets::reseal(doServidor), std::nullopt);
  secrets::importKey(pacote / "vorlen.key");  // again: nothing changes
  EXPECT_EQ(secrets::openDetailed(proprioDoCaixa).how, secrets::Opened::withPreviousKey);

  secrets::setKeyFile(servidor / "vorlen.key");
  EXPECT_EQ(secrets::open(doCaixa), "senha-smtp");
  EXPECT_EQ(secrets::open(*novo), "senha-do-ftp");
  EXPECT_EQ(secrets::openDetailed(proprioDoCaixa).how, secrets::Opened::keyMissing);

  secrets::setKeyFile(semChave / "vorlen.key");
  EXPECT_FALSE(secrets::hasKey());
  EXPECT_EQ(secrets::openDetailed(doCaixa).how, secrets::Opened::keyMissing);
  EXPECT_NE(secrets::missingKeyMessage().find("não tem a chave da instalação"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(semChave / "vorlen.key"));  // reading never makes a key

  testing_support::writeFile(pacote / "curta.key", "curta");
  EXPECT_THROW(secrets::importKey(pacote / "curta.key"), std::runtime_error);
  EXPECT_THROW(secrets::importKey(pacote / "falta.key"), std::runtime_error);
  secrets::setKeyFile({});
}
