#pragma once
// The reference-data scripts of the schema upgrade, fetched from the maker's cloud folder
// "/down". The folder publishes, beside the scripts, the list "scripts.lst" (one line per
// script: its SHA-256 in hex, blanks, its file name) and "scripts.lst.sig", the Ed25519
// signature of the list by the update key (the key that signs program updates). A script
// runs only when the list's signature checks with the installation's public update key
// and the downloaded file has the checksum the list gives for it.
#include <filesystem>
#include <string>

#include "app/AtualizaBD.h"
#include "platform/net/ftp.h"

namespace app {

inline constexpr const char* kListaScripts = "scripts.lst";

// The checksum the signed list gives for `arquivo` (lower-case hex). Throws
// std::runtime_error when the signature does not check (or no key is configured) or the
// list does not name the file.
std::string SomaPublicada(const std::string& lista, const std::string& assinatura,
                          const std::filesystem::path& chavePublica, const std::string& arquivo);

// Fetches the signed list and `arquivo` from "/down" of `conta` into `pasta`, off the
// user-interface thread (which keeps processing events), and checks them. The result
// carries the list's checksum; a file that does not match is deleted and std::runtime_error
// thrown. Transfer failures throw net::TransferError.
ScriptBaixado BaixaScriptAssinado(net::FtpClient& ftp, const net::FtpAccount& conta,
                                  const std::filesystem::path& chavePublica, const std::string& arquivo,
                                  const std::filesystem::path& pasta);

}  // namespace app
