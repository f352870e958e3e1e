/*
 * Moves encrypted backup archives between this machine and the company's folder on an FTP server.
 * The sending, listing and fetching routines all pass through `entra`, which connects the client
 * and leaves it inside that folder, so every later call uses bare file names. Sending encrypts to
 * a temporary file, sets a same-named archive aside, uploads, downloads again to compare digests
 * and then prunes by modification time. Fetching goes the other way, from download through
 * decryption to the unpacked dump.
 */
#include "lib/BackupNuvem.h"

#include <algorithm>
#include <stdexcept>

#include "lib/system_helpers.h"

namespace lib {
namespace fs = std::filesystem;
namespace {

// The callback is optional, and calling an empty std::function would throw.
void relata(const RelatoBackup& r, const std::string& m, const std::string& d = {}) {
  if (r) r(m, d);
}

// "0512.zip" becomes "0512_Old.zip"; a name without ".zip" gets "_Old" at its end.
std::string nomeOld(const std::string& nome) {
  const auto p = nome.rfind(".zip");
  return p == std::string::npos ? nome + "_Old" : nome.substr(0, p) + "_Old.zip";
}

// Walks the path from the root one folder at a time, so that with `cria` each missing level can be
// made before it is entered.
void entra(net::FtpClient& ftp, const net::FtpAccount& conta, const std::string& codigo, bool cria) {
  const std::string pasta = PastaBackupNuvem(codigo);
  ftp.setAccount(conta);
  ftp.connect();
  ftp.changeDir("/");
  std::size_t ini = 0;
  while (ini < pasta.size()) {
    const auto fim = pasta.find('/', ini);
    const std::string parte = pasta.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    ini = fim == std::string::npos ? pasta.size() : fim + 1;
    try {
      ftp.changeDir(parte);
    } catch (const net::TransferError&) {
      // Without `cria` the server's refusal goes to the caller; ListaBackupsNuvem relies on it to
      // notice a folder that does not exist.
      if (!cria) throw;
      ftp.makeDir(parte);  // also an existing but empty folder is entered this way
      ftp.changeDir(parte);
    }
  }
}

// The error_code overload does not throw on a failed removal, which lets this run in a destructor
// and inside a catch block.
void apaga(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

std::string PastaBackupNuvem(const std::string& codigo) {
  // The code becomes part of a remote path, so digits alone keep "/" and ".." out of it.
  if (codigo.size() != 14 || !std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::runtime_error("O código da instalação não está configurado.");
  return "cli/" + codigo + "/Backup";
}

EnvioNuvem EnviaBackupNuvem(net::FtpClient& ftp, const net::FtpAccount& conta, const std::string& codigo,
                            const ChaveBackup& chave, const fs::path& arquivo, const std::string& nomeRemoto,
                            int manter, std::int64_t agora, const RelatoBackup& relato) {
  relata(relato, "Verificando diretorio no servidor nuvem aguarde...");
  entra(ftp, conta, codigo, true);
  const std::string old = nomeOld(nomeRemoto);
  if (ftp.size(old)) {
    const auto quando = ftp.modified(old);
    // With the limit of 7200 seconds, a file modified 3600 seconds before `agora` stops the
    // upload; at 7200, or with no known time, it is removed.
    if (quando && agora - *quando < kOldAbandonado) return EnvioNuvem::OutroEnviando;
    ftp.remove(old);  // left by an upload that broke off
  }

  const fs::path cifrado = arquivo.string() + ".cifrado";
  const fs::path conferido = arquivo.string() + ".conferido";
  // Declared before the encryption starts, so both temporaries go on every way out, exceptions
  // included.
  struct Limpa {
    fs::path a, b;
    ~Limpa() { apaga(a), apaga(b); }
  } limpa{cifrado, conferido};
  CifraArquivo(arquivo, cifrado, chave);
  // The digest is of the encrypted file, since that is what the server holds and sends back.
  const std::string soma = Sha256Arquivo(cifrado);

  const bool substitui = ftp.size(nomeRemoto).has_value();
  if (substitui) ftp.rename(nomeRemoto, old);
  relata(relato, "Enviando arquivo de backup para a nuvem aguarde...");
  try {
    ftp.upload(cifrado, nomeRemoto);
    ftp.download(nomeRemoto, conferido);
    if (Sha256Arquivo(conferido) != soma)
      throw std::runtime_error("O arquivo de backup gravado na nuvem não confere com o enviado.");
  } catch (...) {
    // The day's previous archive is put back.
    try {
      // The new file must go first to free its name for the rename. Errors in here are swallowed
      // so that the `throw` below reports the original failure.
      if (ftp.size(nomeRemoto)) ftp.remove(nomeRemoto);
      if (substitui) ftp.rename(old, nomeRemoto);
    } catch (...) {
    }
    throw;
  }
  relata(relato, "Deletando arquivo de backup OLD da nuvem aguarde...");
  if (ftp.size(old)) ftp.remove(old);

  const auto nomes = ftp.list();
  // A cheap first test that still counts folders; the exact surplus is worked out below from files
  // only.
  if (static_cast<int>(nomes.size()) > manter) {
    std::vector<ArquivoNuvem> arquivos;
    for (const auto& n : nomes) {
      relata(relato, "Listando arquivos de backup existente na nuvem aguarde...", n);
      if (!ftp.size(n)) continue;  // a folder
      arquivos.push_back({n, 0, ftp.modified(n).value_or(0)});
    }
    // Oldest first; a file whose time is unknown counts as 0 and is therefore among the first to
    // go.
    std::stable_sort(arquivos.begin(), arquivos.end(),
                     [](const ArquivoNuvem& a, const ArquivoNuvem& b) { return a.modificado < b.modificado; });
    relata(relato, "Deletando arquivos de backup antigo da nuvem aguarde...");
    // With 9 files and `manter` 7 the first 2 go; zero or a negative number skips the loop.
    const int apagar = static_cast<int>(arquivos.size()) - manter;
    for (int i = 0; i < apagar; ++i) {
      if (arquivos[i].nome == nomeRemoto) continue;
      relata(relato, "Deletando arquivos de backup antigo da nuvem aguarde...", "Deletando " + arquivos[i].nome);
      if (ftp.size(arquivos[i].nome)) ftp.remove(arquivos[i].nome);
    }
  }
  return EnvioNuvem::Enviado;
}

std::vector<ArquivoNuvem> ListaBackupsNuvem(net::FtpClient& ftp, const net::FtpAccount& conta,
                                            const std::string& codigo, const RelatoBackup& relato) {
  std::vector<ArquivoNuvem> r;
  try {
    entra(ftp, conta, codigo, false);
  } catch (const net::TransferError& e) {
    if (e.kind() == net::TransferError::Kind::Server) return r;  // no folder yet
    throw;
  }
  for (const auto& n : ftp.list()) {
    const auto t = ftp.size(n);
    if (!t) continue;
    relata(relato, "Listando arquivos aguarde...", n);
    r.push_back({n, *t, ftp.modified(n).value_or(0)});
  }
  return r;
}

fs::path BaixaBackupNuvem(net::FtpClient& ftp, const net::FtpAccount& conta, const std::string& codigo,
                          const ChaveBackup& chave, const std::string& nome, const fs::path& pasta) {
  // The filename comparison refuses anything with a folder in it: "../a.zip" has the filename
  // "a.zip". This keeps the files written below inside `pasta`.
  if (nome.size() < 5 || nome.substr(nome.size() - 4) != ".zip" || fs::path(nome).filename().string() != nome)
    throw std::runtime_error("Nome de arquivo de backup inválido: " + nome);
  entra(ftp, conta, codigo, false);
  fs::create_directories(pasta);
  const fs::path cifrado = pasta / (nome + ".cifrado");
  const fs::path zip = pasta / nome;
  const fs::path sql = pasta / (nome.substr(0, nome.size() - 4) + ".sql");
  // An earlier dump is removed so that the existence test after unpacking cannot be met by an old
  // file.
  apaga(sql);
  ftp.download(nome, cifrado);
  try {
    DecifraArquivo(cifrado, zip, chave);
  } catch (...) {
    apaga(cifrado);
    throw;
  }
  apaga(cifrado);
  if (!DescompactaArquivo(zip, pasta) || !fs::exists(sql))
    throw std::runtime_error("O arquivo de backup " + nome + " não pôde ser descompactado.");
  return sql;
}

}  // namespace lib
