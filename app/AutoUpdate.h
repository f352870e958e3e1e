#pragma once
// TAutoUpdate, the automatic update: compares the version on offer with the running
// executable's, downloads the newer package from the update FTP server, checks its
// signature, unpacks it and hands the replacement to the helper program `vorlen-update`,
// which waits until this program has exited, moves the new executable into place and
// starts it. It also publishes a build (packs, signs and uploads it).
//
// Package on the server: the executable's file name with the extension ".zib" (with
// `Compact`), or the executable itself; beside it "<package>.sig", the Ed25519 signature
// of the package's bytes made with the publisher's private key. The installation names
// the trusted publisher by its public key (`ChavePublica`, a PEM file); a package whose
// signature is missing or does not verify with that key is deleted unopened and the
// running executable stays in place.
//
// Transfers run off the user-interface thread while the wait screen shows their progress.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {
class FtpClient;
}

// 1 when `disponivel` is newer than `atual`, -1 when older, 0 when equal. The numbers
// between the dots are compared from the left, each as a number ("1.0.10" is newer than
// "1.0.9"); a missing field counts as 0 ("1.1" equals "1.1.0.0"), and a field that is
// not a number counts as 0.
int CompareVersions(const std::string& disponivel, const std::string& atual);

class TAutoUpdate {
 public:
  TAutoUpdate();
  ~TAutoUpdate();
  TAutoUpdate(const TAutoUpdate&) = delete;
  TAutoUpdate& operator=(const TAutoUpdate&) = delete;

  // The update FTP account (installation settings, see ConfiguraAutoUpdate). Transfers
  // always use passive mode and explicit TLS with the server's certificate verified
  // (the system's trusted certificates or the installation's bundle); a server that
  // refuses TLS gets neither the user nor the password.
  std::string FTPHost;
  int FTPPort = 21;
  std::string FTPUser;
  std::string FTPPassword;
  std::string FTPDir;  // folder to change to after login; empty: the login folder
  std::string UpdateMessage;
  bool OptionalUpdate = false;
  bool AutoNeedVersionControl = false;
  bool Compact = true;

  // Supplies the available version.
  std::function<void(TAutoUpdate& sender, std::string& versao)> OnNeedVersion;
  // May change the comparison result.
  std::function<void(TAutoUpdate& sender, const std::string& atual, int& resultado,
                     const std::string& disponivel)>
      OnCompareVersions;
  // Raised when the running build is newer than the one on offer.
  std::function<void(TAutoUpdate& sender)> OnNeedDeploy;
  // Asked at the end of every update, also after an error: the program is to end (the
  // application is asked to terminate; the caller's handler runs on to its end).
  std::function<void()> OnTerminate;

  // The running executable (default: this program's own file).
  std::filesystem::path Executavel;
  // The replacement helper (default: "vorlen-update" beside the executable).
  std::filesystem::path Auxiliar;
  // The publisher's public key (PEM) that every downloaded package must be signed with.
  std::filesystem::path ChavePublica;
  // The publisher's private key (PEM); needed only to publish.
  std::filesystem::path ChavePrivada;
  // Starts the helper with this argument list, detached, without waiting; false when it
  // could not be started. Default: app::IniciaProcessoDesacoplado. Tests replace it.
  std::function<bool(const std::vector<std::string>& argumentos)> IniciaAuxiliar;

  // Checks the version and, when a newer one is on offer and the user agrees, updates.
  // Answers the comparison result (1, 0, -1). After an update OnTerminate has been asked.
  // Every failure throws std::runtime_error with its message.
  int Execute();
  // Publishes the running executable.
  void Deploy();
  // True when a connection to the FTP server can be opened.
  bool FTPAvailable();
  // The running executable's version, or empty text.
  std::string ExeVersion() const;
  // The package's name on the server.
  std::string PackageName() const;

 private:
  void Connect();
  void Update();
  std::vector<std::string> ListaVersoes();

  std::unique_ptr<net::FtpClient> ftp_;
};

// Fills the data module's instance from the installation settings (environment):
// VORLEN_ATUALIZACAO_FTP_HOST, VORLEN_ATUALIZACAO_FTP_PORTA (21),
// VORLEN_ATUALIZACAO_FTP_USUARIO, VORLEN_ATUALIZACAO_FTP_SENHA (sealed with the
// installation key; a legacy clear value is taken as it is), VORLEN_ATUALIZACAO_FTP_PASTA,
// VORLEN_ATUALIZACAO_CHAVE_PUBLICA (path of the publisher's public key) and, on the
// publisher's own machine only, VORLEN_ATUALIZACAO_CHAVE_PRIVADA. Sets the data module's
// update question "Há uma nova versão do sistema disponível." + CR + "A atualização
// automática será iniciada.".
void ConfiguraAutoUpdate(TAutoUpdate& au);
// The data module's OnNeedVersion: answers `versaoSistemaOnLine` as it stands at the call.
void AssociaVersaoOnLine(TAutoUpdate& au, const std::string& versaoSistemaOnLine);
// True when the installation setting VORLEN_ATUALIZACAO_PUBLICAR is "SIM" (set only on
// the publisher's build machine).
bool PublicacaoPermitida();
// The key combination's publish operation: refused with a message unless publishing is
// allowed on this installation; errors are shown in the standard error box.
void PublicaVersao(TAutoUpdate& au);
