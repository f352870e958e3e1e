/*
 * Builds a private environment for each test and takes it down again. The constructor points the
 * process-wide folders and key file into a temporary directory, then creates a server account and
 * a one-row company table. The remaining methods write branch settings there and search the
 * message boxes recorded during the test.
 */
#include "app_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "lib/system_helpers.h"
#include "platform/os/paths.h"
#include "platform/secrets/secrets.h"

namespace {

// Binding with port 0 lets the kernel pick a free port, which getsockname reads back. Once the
// socket is closed nothing listens there, so connections are refused.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

AppFixture::AppFixture()
    : usuario(testing_support::uniqueDatabaseName("u").substr(0, 30)),
      porta(std::to_string(testing_support::testServer().port)),
      portaFechada(std::to_string(closedPort())) {
  std::filesystem::create_directories(dir / "prog");
  os::setProgramFolder(dir / "prog");
  os::setWorkFolder(dir / "work");
  secrets::setKeyFile(dir / "work" / "vorlen.key");
  // Names are made here, never taken from outside; CREATE USER takes no parameters.
  if (!db::isValidIdentifier(usuario)) throw std::runtime_error("bad test user " + usuario);
  const std::string conta = "'" + usuario + "'@'%'";
  banco.conn().execute("CREATE USER " + conta + " IDENTIFIED BY '" + senha + "'");
  banco.conn().execute("GRANT ALL ON " + db::quoteIdentifier(banco.name()) + ".* TO " + conta);
  banco.conn().execute("CREATE TABLE tempresa (Controle INT PRIMARY KEY, NFCeWork VARCHAR(200))");
  banco.conn().execute("INSERT INTO tempresa VALUES (1, :pCod)",
                       {{"pCod", lib::CodificaTexto("C", "INST-42")}});
}

// The body runs before the members are destroyed, so banco still has its connection for the DROP.
// An exception leaving a destructor would end the process, hence the catch-all.
AppFixture::~AppFixture() {
  try {
    banco.conn().execute("DROP USER '" + usuario + "'@'%'");
  } catch (...) {
  }
  os::setProgramFolder({});
  os::setWorkFolder({});
  secrets::setKeyFile({});
}

std::filesystem::path AppFixture::ini() const { return dir / "prog" / app::kVorlenIni; }

app::FilialIni AppFixture::filialOnline(const std::string& nome, const std::string& bd) const {
  return {nome, "127.0.0.1", "", porta, bd, usuario, senha};
}

app::FilialIni AppFixture::filialOffline(const std::string& nome) const {
  return {nome, "127.0.0.1", "", portaFechada, "velumarinto", "root", ""};
}

void AppFixture::gravaIni(const std::vector<app::FilialIni>& filiais) {
  ini::IniFile f(ini());
  // Branches are numbered from 1 in the file, so filiais[0] is written as branch 1.
  for (std::size_t i = 0; i < filiais.size(); ++i)
    app::GravaFilial(f, static_cast<int>(i + 1), filiais[i]);
  f.writeString(app::kSecaoOutros, app::kChaveExibeMsgRHHE, "NAO");
  f.save();
}

bool AppFixture::boxStartsWith(const std::string& begin) const {
  // rfind with position 0 can match only at the start, so this is a prefix test that doesn't scan
  // the whole text.
  for (const auto& b : ui.boxes())
    if (b.box.text.rfind(begin, 0) == 0) return true;
  return false;
}
