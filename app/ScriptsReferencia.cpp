/*
 * Fetches a script over FTP and hands it back only after a chain of checks. The signature vouches
 * for the list, the list gives the script's sum, and the sum vouches for the downloaded file. The
 * order matters, since each check rests on the one before, and any failure throws instead of
 * returning a path.
 */
#include "app/ScriptsReferencia.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/AssinaturaPacote.h"
#include "platform/os/paths.h"
#include "platform/ui/segundo_plano.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// Binary mode keeps the exact bytes, which the signature check depends on; a file that cannot be
// opened reads as empty text.
std::string leArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string minusculas(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string SomaPublicada(const std::string& lista, const std::string& assinatura, const fs::path& chavePublica,
                          const std::string& arquivo) {
  if (chavePublica.empty())
    throw std::runtime_error("A chave pública de atualização não está configurada: o script " + arquivo +
                             " não pode ser conferido e não foi executado.");
  // Nothing in the list is parsed until its signature has passed.
  if (!lib::VerificaAssinaturaPacote(lista, assinatura, chavePublica))
    throw std::runtime_error("A lista de scripts publicada não tem uma assinatura válida: o script " + arquivo +
                             " não foi executado.");
  std::istringstream linhas(lista);
  for (std::string linha; std::getline(linhas, linha);) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    std::istringstream campos(linha);
    std::string soma, nome;
    // Each line holds the sum, then the name, split at whitespace. A SHA-256 sum is 32 bytes, so
    // 64 hex digits; an entry of another length is skipped and the search goes on.
    if (campos >> soma >> nome && nome == arquivo && soma.size() == 64) return minusculas(soma);
  }
  throw std::runtime_error("O script " + arquivo + " não consta da lista assinada e não foi executado.");
}

ScriptBaixado BaixaScriptAssinado(net::FtpClient& ftp, const net::FtpAccount& conta, const fs::path& chavePublica,
                                  const std::string& arquivo, const fs::path& pasta) {
  const fs::path destino = pasta / os::safeFileName(arquivo);
  const fs::path lista = pasta / kListaScripts;
  const fs::path assinatura = pasta / (std::string(kListaScripts) + ".sig");
  // The lambda borrows locals by reference, and the code below reads the files it writes, so the
  // downloads must have finished when this call returns.
  ui::EmSegundoPlano([&] {
    ftp.disconnect();
    ftp.setAccount(conta);
    ftp.connect();
    ftp.changeDir("/down");
    ftp.download(kListaScripts, lista);
    ftp.download(std::string(kListaScripts) + ".sig", assinatura);
    ftp.download(arquivo, destino);
  });
  std::error_code ec;
  const std::string soma = SomaPublicada(leArquivo(lista), leArquivo(assinatura), chavePublica, arquivo);
  fs::remove(lista, ec);
  fs::remove(assinatura, ec);
  // A file that fails the comparison is deleted before the throw, so it does not stay in `pasta`
  // under the script's name.
  if (Sha256Arquivo(destino) != soma) {
    fs::remove(destino, ec);
    throw std::runtime_error("O arquivo " + arquivo +
                             " não confere com a soma de verificação da lista assinada e não foi executado.");
  }
  return {destino, soma};
}

}  // namespace app
