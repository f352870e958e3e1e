/*
 * Runs an SQL script through the installed mariadb or mysql command-line client and reports the
 * outcome in ResultadoCliente. The password travels in a temporary option file rather than in the
 * argument list, which other processes can see. Failures before the client runs return early with
 * erro filled; afterwards its exit code decides the result and its stderr supplies the message.
 */
#include "app/ClienteMysql.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace app {
namespace {

// A temporary option file readable only by the current user, removed on destruction.
class ArquivoOpcoes {
 public:
  explicit ArquivoOpcoes(const std::string& senha) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorlen-cliente-XXXXXX").string();
    // mkstemp overwrites the XXXXXX in tmpl with the name it created, so tmpl is the real path
    // only after this call.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("Não foi possivel criar o arquivo de opções do cliente.");
    fchmod(fd, S_IRUSR | S_IWUSR);
    const std::string text = "[client]\n" + LinhaSenhaOpcoes(senha) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    path_ = tmpl;
    if (!ok) throw std::runtime_error("Não foi possivel gravar o arquivo de opções do cliente.");
  }
  ~ArquivoOpcoes() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

QString clientProgram() {
  for (const char* name : {"mariadb", "mysql"}) {
    QString p = QStandardPaths::findExecutable(name);
    if (!p.isEmpty()) return p;
  }
  return {};
}

}  // namespace

// Backslash and double quote are escaped for the quoted value: a"b\c becomes password="a\"b\\c".
std::string LinhaSenhaOpcoes(const std::string& senha) {
  std::string q;
  for (char ch : senha) {
    if (ch == '\\' || ch == '"') q += '\\';
    q += ch;
  }
  return "password=\"" + q + "\"";
}

ResultadoCliente ExecutaScriptMysql(const db::ConnectParams& conexao,
                                    const std::filesystem::path& script,
                                    const std::function<void()>& aguardando) {
  ResultadoCliente r;
  const QString program = clientProgram();
  if (program.isEmpty()) {
    r.erro = "Cliente mysql não encontrado.";
    return r;
  }
  if (!std::filesystem::exists(script)) {
    r.erro = "Arquivo " + script.string() + " não foi encontrado.";
    return r;
  }
  // Declared outside the try block so the file outlives it and is removed only on return; the
  // client must still find it when it starts. An empty password creates no file.
  std::unique_ptr<ArquivoOpcoes> opcoes;
  QStringList args;
  try {
    if (!conexao.password.empty()) {
      opcoes = std::make_unique<ArquivoOpcoes>(conexao.password);
      // Must be the first argument.
      args << QString::fromStdString("--defaults-extra-file=" + opcoes->path().string());
    }
  } catch (const std::exception& e) {
    r.erro = e.what();
    return r;
  }
  args << QString::fromStdString("--host=" + conexao.host)
       << QString::fromStdString("--user=" + conexao.user)
       << QStringLiteral("--default-character-set=utf8mb4");
  // The client library takes "localhost" to mean the Unix socket, so without a configured socket
  // path TCP has to be forced for the port to count.
  if (conexao.host == "localhost" && !conexao.unixSocket.empty())
    args << QString::fromStdString("--socket=" + conexao.unixSocket);
  else
    args << QString::fromStdString("--port=" + std::to_string(conexao.port))
         << QStringLiteral("--protocol=TCP");
  if (!conexao.database.empty()) {
    db::quoteIdentifier(conexao.database);  // checks the name
    args << QString::fromStdString(conexao.database);
  }
  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  p.setStandardInputFile(QString::fromStdString(script.string()));
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start();
  if (!p.waitForStarted(10000)) {
    r.erro = p.errorString().toStdString();
    return r;
  }
  while (!p.waitForFinished(100))
    if (aguardando) aguardando();
  const std::string err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().toStdString();
  // A crashed client has no meaningful exit code, so the exit status is tested as well.
  r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!r.ok)
    r.erro = err.empty() ? "O cliente mysql terminou com o código " + std::to_string(p.exitCode()) + "."
                         : err;
  return r;
}

}  // namespace app
