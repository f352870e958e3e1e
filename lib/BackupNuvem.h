#pragma once
// The company's backup archives on the maker's cloud FTP server, shared by the backup and
// restore screens and the automatic upload job: the folder "cli/<installation code>/Backup"
// (the whole 14-digit code, so two companies never share a folder), one archive per day
// under its local name, "_Old" beside it while an upload replaces it, retention of the
// newest files.
//
// Archives leave the machine only encrypted (lib/CifraBackup.h) and every upload is
// downloaded again and compared with what was sent before it counts as done. An "_Old"
// file older than `kOldAbandonado` seconds is the leftover of an upload that broke off, not
// an upload in progress: it is removed instead of blocking the day's upload.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/CifraBackup.h"
#include "platform/net/ftp.h"

namespace lib {

inline constexpr std::int64_t kOldAbandonado = 2 * 3600;

// Reports a step: the wait-screen message (or job row text) and its detail line.
using RelatoBackup = std::function<void(const std::string& mensagem, const std::string& detalhe)>;

// "cli/<code>/Backup"; throws std::runtime_error when the code is not 14 digits.
std::string PastaBackupNuvem(const std::string& codigoInstalacao);

enum class EnvioNuvem { Enviado, OutroEnviando };

// Connects `ftp` with `conta`, enters (creating) the company's folder and stores `arquivo`
// encrypted with `chave` under `nomeRemoto`; keeps the newest `manter` files. `agora` is
// the current time in seconds since 1970 (the age of an "_Old" file). Throws on failure.
EnvioNuvem EnviaBackupNuvem(net::FtpClient& ftp, const net::FtpAccount& conta, const std::string& codigoInstalacao,
                            const ChaveBackup& chave, const std::filesystem::path& arquivo,
                            const std::string& nomeRemoto, int manter, std::int64_t agora,
                            const RelatoBackup& relato = {});

struct ArquivoNuvem {
  std::string nome;
  std::int64_t tamanho = 0;
  std::int64_t modificado = 0;  // seconds since 1970, UTC
};

// The archives of the company's folder, in listing order; empty when the folder does not
// exist. Leaves the client in that folder.
std::vector<ArquivoNuvem> ListaBackupsNuvem(net::FtpClient& ftp, const net::FtpAccount& conta,
                                            const std::string& codigoInstalacao, const RelatoBackup& relato = {});

// Downloads `nome` of the company's folder into `pasta`, decrypts it and unpacks it there;
// answers the dump (`nome` without ".zip" plus ".sql"). Throws std::runtime_error when the
// archive is damaged or was not made with `chave`.
std::filesystem::path BaixaBackupNuvem(net::FtpClient& ftp, const net::FtpAccount& conta,
                                       const std::string& codigoInstalacao, const ChaveBackup& chave,
                                       const std::string& nome, const std::filesystem::path& pasta);

}  // namespace lib
