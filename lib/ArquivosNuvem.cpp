/*
 * Moves files between the local disk and the cloud server through one FTP client that the routines
 * share. The client's current folder carries over between calls, so the two checked downloads work
 * in whatever folder the caller has already selected. BaixaArquivoNuvem and EnviaLogotipoNuvem
 * probe the server, connect, change folder and then transfer. A download is written to its
 * destination before it is checked, and is removed again if the check fails. FTP commands run
 * inside EmSegundoPlano, and the lines after each such call rely on its work being finished.
 */
#include "lib/ArquivosNuvem.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/AssinaturaPacote.h"
#include "lib/Espera.h"
#include "lib/system_helpers.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace lib {
namespace fs = std::filesystem;
namespace {

// Leading blanks are skipped and reading stops at the next one, so a line such as "AB12  pack.zip"
// gives "ab12". A file that is missing or empty gives an empty string, which the caller treats as
// a failed check.
std::string lePrimeiraPalavra(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string w;
  in >> w;
  // Lower case makes the comparison with Sha256Arquivo independent of how the server wrote the
  // digest. The cast to unsigned char is needed because tolower is undefined for negative values.
  for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return w;
}

// Binary mode matters because the signature covers the exact bytes. The whole file is held in
// memory, and one that cannot be opened reads as empty.
std::string leArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool ServidorNuvemResponde(const net::FtpAccount& conta) {
  // Only 0 counts as an answer. Starting from 10 makes an empty host, which is never probed, end
  // in the same offline message as a failed probe.
  int rc = 10;
  try {
    if (!conta.host.empty())
      rc = net::PingHost(5000, conta.host, conta.port, [] {
        // Keeps the interface responding while the probe waits for up to 5000 ms.
        ui::service().processEvents();
        return true;
      });
  } catch (const std::exception&) {
    rc = 10;
  }
  if (rc == 0) return true;
  ui::showError("comunicação com o servidor nuvem", "Você esta sem internet ou o servidor nuvem esta fora do ar.");
  return false;
}

void BaixaArquivoConferido(net::FtpClient& ftp, const std::string& arquivo, const fs::path& destino) {
  const fs::path soma = destino.string() + ".sha256";
  std::error_code ec;
  // The small checksum file comes first, so when it is absent the exception leaves before the
  // larger file is fetched.
  ui::EmSegundoPlano([&] {
    ftp.download(arquivo + ".sha256", soma);
    ftp.download(arquivo, destino);
  });
  const std::string esperado = lePrimeiraPalavra(soma);
  fs::remove(soma, ec);
  // An empty checksum is refused as firmly as a different one. The removal uses the error code
  // form so that a failure to delete cannot replace the exception thrown below.
  if (esperado.empty() || Sha256Arquivo(destino) != esperado) {
    fs::remove(destino, ec);
    throw std::runtime_error("O arquivo " + arquivo +
                             " não confere com a soma de verificação publicada pelo servidor e não foi usado.");
  }
}

void BaixaArquivoAssinado(net::FtpClient& ftp, const std::string& arquivo, const fs::path& destino,
                          const fs::path& chavePublica) {
  // Tested before any transfer, so without a key nothing is downloaded.
  if (chavePublica.empty())
    throw std::runtime_error("A chave pública de atualização não está configurada: o arquivo " + arquivo +
                             " não pode ser conferido e não foi usado.");
  const fs::path assinatura = destino.string() + ".sig";
  std::error_code ec;
  bool semAssinatura = false;
  ui::EmSegundoPlano([&] {
    try {
      ftp.download(arquivo + ".sig", assinatura);
    } catch (const net::TransferError& e) {
      // A refusal by the server is taken as a missing signature and gets its own message below.
      // Other kinds, such as a lost connection, go on to the caller as transfer errors.
      if (e.kind() != net::TransferError::Kind::Server) throw;
      semAssinatura = true;
    }
    // Without a signature the file itself is never requested.
    if (!semAssinatura) ftp.download(arquivo, destino);
  });
  if (semAssinatura)
    throw std::runtime_error("A assinatura do arquivo " + arquivo + " não está disponível no servidor e ele não foi usado.");
  // The result is kept in a variable so that the signature file is removed whether or not the
  // check passes.
  const bool confere = VerificaAssinaturaPacote(leArquivo(destino), leArquivo(assinatura), chavePublica);
  fs::remove(assinatura, ec);
  if (!confere) {
    fs::remove(destino, ec);
    throw std::runtime_error("O arquivo " + arquivo + " não tem uma assinatura válida e não foi usado.");
  }
}

bool BaixaArquivoNuvem(ContextoNuvem& ctx, const std::string& arquivo, const fs::path& pasta,
                       bool descompacta, bool deleta) {
  auto wait = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  ui::service().processEvents();
  if (!ServidorNuvemResponde(ctx.conta)) return false;
  bool ok = false;
  try {
    // Only the local name goes through safeFileName; the server is asked for `arquivo` exactly as
    // given.
    const fs::path local = pasta / os::safeFileName(arquivo);
    wait->setMessage("Conectando no servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] {
      ctx.IdFTP1.setAccount(ctx.conta);
      ctx.IdFTP1.connect();
    });
    wait->setMessage("Navegando no diretorio do servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] { ctx.IdFTP1.changeDir("/down"); });
    wait->setMessage("Efetuando download do arquivo " + arquivo + " aguarde...");
    fs::create_directories(pasta);
    BaixaArquivoAssinado(ctx.IdFTP1, arquivo, local, ctx.ChavePublica);
    wait->setMessage("Download concluido com sucesso.");
    ok = true;
    if (descompacta) {
      wait->setMessage("Descompactando " + arquivo + " aguarde...");
      // The outcome of unpacking replaces the earlier success. If it fails, the function answers
      // false and the archive stays on disk, because deletion happens only after a good unpack.
      ok = DescompactaArquivo(local, pasta);  // shows its own message on failure
      if (ok) {
        wait->setMessage("Descompactação concluida com sucesso.");
        if (deleta) {
          wait->setMessage("Deletando " + arquivo + " aguarde...");
          fs::remove(local);
        }
      }
    }
    ctx.IdFTP1.disconnect();
  } catch (const std::exception& e) {
    // Both paths disconnect, so the shared client is not left in the "/down" folder for its next
    // user.
    ctx.IdFTP1.disconnect();
    ui::showError("efetuar download do arquivo " + arquivo, e.what());
    ok = false;
  }
  AguardaProcessando(2000);
  return ok;
}

bool EnviaLogotipoNuvem(ContextoNuvem& ctx) {
  auto wait = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  ui::service().processEvents();
  if (!ServidorNuvemResponde(ctx.conta)) return false;
  try {
    // A code of "123456789" gives the folder "123456". A shorter code is used whole, and only an
    // empty one is refused.
    const std::string pastaEmpresa = ctx.HostEsp.substr(0, 6);
    if (pastaEmpresa.empty()) throw std::runtime_error("Código da instalação não informado.");
    wait->setMessage("Conetando no servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] {
      ctx.IdFTP1.setAccount(ctx.conta);
      ctx.IdFTP1.connect();
    });
    wait->setMessage("Navegando no diretorio do servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] { ctx.IdFTP1.changeDir("/cli"); });
    wait->setMessage("Verificando diretorio no servidor nuvem aguarde...");
    const std::string nome = os::safeFileName(pastaEmpresa);
    bool existe = false;
    ui::EmSegundoPlano([&] { existe = DiretorioFTPExiste(nome, ctx.IdFTP1); });
    ui::EmSegundoPlano([&] {
      // An empty folder lists no entry but exists: a refused MKD is followed by the change of
      // folder, which fails when the folder is really missing.
      if (!existe) try {
          ctx.IdFTP1.makeDir(nome);
        } catch (const net::TransferError&) {
        }
      ctx.IdFTP1.changeDir(nome);
    });

    wait->setMessage("Tratando logotipo local aguarde...");
    const fs::path local = ctx.CaminhoPadraoVorlen / "logovelumarinto.jpg";
    std::error_code ec;
    fs::remove(local, ec);
    auto rows = ctx.ZConnection1.query("SELECT Logotipo FROM tempresa ORDER BY Controle LIMIT 1");
    // No company row and a company without a logo end the same way, before the copy on the server
    // is touched.
    if (rows.empty() || rows[0]["Logotipo"].isNull()) throw std::runtime_error("Empresa sem logotipo.");
    {
      // The inner block closes the stream, which flushes it, before the upload opens the same
      // file.
      std::ofstream out(local, std::ios::binary | std::ios::trunc);
      out << rows[0]["Logotipo"].asString();
      if (!out) throw std::runtime_error("Não foi possivel gravar " + local.string());
    }

    wait->setMessage("Enviando o logotipo para o servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] {
      if (ArquivoFTPExiste(ctx.IdFTP1, "logovelumarinto.jpg")) ctx.IdFTP1.remove("logovelumarinto.jpg");
      ctx.IdFTP1.upload(local, "logovelumarinto.jpg");
    });
    wait->setMessage("Envio efetuado com sucesso.");
    AguardaProcessando(2000);
    return true;
  } catch (const std::exception&) {
    AguardaProcessando(3000);
    return false;
  }
}

bool DiretorioFTPExiste(const std::string& caminho, net::FtpClient& ftp) {
  try {
    return !ftp.list(caminho).empty();
  } catch (const std::exception&) {
    // False therefore covers a missing folder, an empty one and a failed listing alike.
    return false;
  }
}

bool ArquivoFTPExiste(net::FtpClient& ftp, const std::string& arquivo) {
  try {
    // Connects with the account already set on the client, so setAccount has to come earlier.
    if (!ftp.connected()) ftp.connect();
    return ftp.size(arquivo).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lib
