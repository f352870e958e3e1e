#pragma once
// Recoverable secrets at rest (database, mail, FTP and service passwords, tokens): sealed
// with the installation key, a random 256-bit key kept in a file outside the database
// (the work folder's "vorlen.key", created on first use with owner-only access, or the
// file named by VORLEN_KEY_FILE). Every workstation of an installation uses the same key
// file so values sealed on one are opened on another.
//
// Sealed text is INI- and SQL-safe (a prefix plus base64url), authenticated, and
// different at every seal (random nonce).
#include <filesystem>
#include <optional>
#include <string>

namespace secrets {

// Throws std::runtime_error when the key file cannot be read or made (a damaged key file
// is never replaced). open() never creates the key file.
std::string seal(const std::string& plain);
// The plain text, or nothing when `sealed` was not produced by seal() with this key or
// was altered.
std::optional<std::string> open(const std::string& sealed);
// True when `text` has the sealed form (to tell legacy clear values from sealed ones).
bool isSealed(const std::string& text);
// Masks a secret for logs and boxes: "****" (nothing of the value shown).
std::string mask(const std::string& secret);

// The key file in use; tests point it at a temporary folder.
std::filesystem::path keyFile();
void setKeyFile(const std::filesystem::path& p);

}  // namespace secrets
