#pragma once
// The database backup: a dump by the MariaDB dump tool into "Backup_Vorlen_<long date>.sql"
// in the destination folder, compressed into the ".zip" of the same name, the ".sql"
// deleted. The backup counts as made only when the tool exited with status 0, the dump
// ends with the tool's closing line (it was written whole, however small the database)
// and its manifest, and the archive reads back whole.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace lib {

// `conexao`: the parameters of ZConnection1; `caminhoPadraoVorlen`: the install folder
// (named in the failure boxes); `destino`: the folder the archive goes to. Shows the
// dump and compression failure boxes; the caller shows its own result message.
bool FazBackup(const db::ConnectParams& conexao, const std::filesystem::path& caminhoPadraoVorlen,
               const std::filesystem::path& destino);
// The same into the archive `arquivoZip` the user named (its folder must exist); the dump
// inside keeps the day's name.
bool FazBackupEm(const db::ConnectParams& conexao, const std::filesystem::path& caminhoPadraoVorlen,
                 const std::filesystem::path& arquivoZip);

// The dump tool writes its closing comment only once every table was written: a dump
// cut short (the tool killed, the disk full) lacks it, whatever its size.
bool DumpCompleto(const std::filesystem::path& sql);

// "Backup_Vorlen_segunda-feira_14_de_dezembro_de_2026" for that day.
std::string NomeBackup(const rtl::DateTime& inicio);
// Bytes as megabytes (1,000,000 bytes), cut to 3 decimals, with a point: "12.345".
std::string TamanhoMB(std::uintmax_t bytes);

}  // namespace lib
