#pragma once
// Transfers with the maker's cloud server: its FTP account (an installation setting),
// the reachability probe with the offline message, checked downloads, the general
// download from the "down" folder, the company logo upload and two existence checks.
//
// Every file fetched from the server is checked against the SHA-256 the server publishes
// beside it (a text file of the same name plus ".sha256" whose first word is the hex
// digest); a file that fails the check is deleted and never used. The packs that carry
// code (a script the server runs, a library the program loads, the program files of the
// network access package) are checked instead with the update key's signature (see
// AssinaturaPacote.h), which the server cannot make: its 64 bytes in a file of the pack's
// name plus ".sig" in the same folder, as the update packages have theirs.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/db.h"
#include "platform/net/ftp.h"

namespace lib {

// What the cloud routines use of the data module.
struct ContextoNuvem {
  db::Connection& ZConnection1;
  db::ConnectParams central;             // parameters of ZConnectionAdm
  net::FtpClient& IdFTP1;
  net::FtpAccount conta;                 // FtpHost, FtpUsuario, FtpSenha
  std::filesystem::path CaminhoPadraoVorlen;
  std::string HostEsp;                   // the installation code, decoded
  std::function<void()> ReabreQryConf;   // reopens QryConf after tconf changed; may be unset
  std::filesystem::path ChavePublica;    // the public update key (PEM); empty: none configured
};

// Probes the FTP port of the account (5000 ms); when it does not answer shows the offline
// box and answers false.
bool ServidorNuvemResponde(const net::FtpAccount& conta);

// Downloads `arquivo` of the client's current folder into `destino` and checks it
// against its published SHA-256. Throws std::runtime_error (or net::TransferError).
void BaixaArquivoConferido(net::FtpClient& ftp, const std::string& arquivo,
                           const std::filesystem::path& destino);

// Downloads `arquivo` and its signature (`arquivo` + ".sig") of the client's current folder
// into `destino` and checks the signature with the public key `chavePublica`. A file whose
// signature is missing or does not check, or that cannot be checked because no key is
// configured, is deleted and std::runtime_error thrown; transfer failures throw
// net::TransferError.
void BaixaArquivoAssinado(net::FtpClient& ftp, const std::string& arquivo, const std::filesystem::path& destino,
                          const std::filesystem::path& chavePublica);

// Downloads `arquivo` of the folder "down" into `pasta`, checked by its signature as
// BaixaArquivoAssinado does (what the folder serves is program files); unpacks it there
// when `descompacta`, then deletes it when `deleta`. True on success.
bool BaixaArquivoNuvem(ContextoNuvem& ctx, const std::string& arquivo,
                       const std::filesystem::path& pasta, bool descompacta, bool deleta);

// Uploads the company logo (tempresa.Logotipo) as "logovelumarinto.jpg" into
// "cli/<first 6 characters of the installation code>". True on success; no message.
bool EnviaLogotipoNuvem(ContextoNuvem& ctx);

// True when listing `caminho` on the server gives at least one entry.
bool DiretorioFTPExiste(const std::string& caminho, net::FtpClient& ftp);
// Connects the client when it is not connected (false when that fails); true when the
// server reports a size for the file.
bool ArquivoFTPExiste(net::FtpClient& ftp, const std::string& arquivo);

}  // namespace lib
