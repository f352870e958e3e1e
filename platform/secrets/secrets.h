#pragma once
// Recoverable secrets at rest (database, mail, FTP and service passwords, tokens): sealed
// with the installation key, a random 256-bit key kept in a file outside the database
// (the work folder's "vorlen.key", owner-only access, or the file named by
// VORLEN_KEY_FILE). The key is one per installation: the first workstation makes it
// (on its first seal), and every other workstation receives a copy (importKey, from the
// access package or an exported file), so a value sealed on one opens on all. It is
// never written to the company database.
//
// A workstation that made a key of its own before it received the installation's keeps
// that key as a previous key ("vorlen.key" + ".anteriores"): values sealed with it still
// open, and reseal() gives them sealed with the installation key.
//
// Sealed text is INI- and SQL-safe (a prefix plus base64url), authenticated, names the
// key it was sealed with (a short key id, not the key), and differs at every seal.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace secrets {

// Throws std::runtime_error when the key file cannot be read or made (a damaged key file
// is never replaced). open() never creates the key file.
std::string seal(const std::string& plain);
// The plain text, or nothing when `sealed` was not produced by seal() with a key this
// workstation holds, or was altered.
std::optional<std::string> open(const std::string& sealed);

// Why a sealed value did or did not open.
enum class Opened {
  withInstallationKey,
  withPreviousKey,  // this workstation's own key from before the installation's
  keyMissing,       // sealed with a key this workstation does not hold
  damaged,          // not sealed text, or altered
};
struct OpenResult {
  Opened how = Opened::damaged;
  std::optional<std::string> plain;
};
OpenResult openDetailed(const std::string& sealed);
// The value sealed again with the installation key when it was sealed with a previous
// key of this workstation; nothing otherwise (already current, or cannot be opened).
std::optional<std::string> reseal(const std::string& sealed);
// The box text for a value this workstation cannot open for lack of the key.
std::string missingKeyMessage();
// Thrown by the readers that must not go on with a value they cannot open.
class MissingKey : public std::runtime_error {
 public:
  MissingKey() : std::runtime_error(missingKeyMessage()) {}
};

// The installation key file exists.
bool hasKey();
// Copies the installation key file to `target` (owner-only access); the key is made first
// when this is the installation's first workstation. Throws std::runtime_error.
void exportKey(const std::filesystem::path& target);
// Makes the key in `source` (a copy made by exportKey) this workstation's installation key;
// a different key held until now is kept as a previous key. Throws std::runtime_error
// when `source` is not a key file or cannot be stored.
void importKey(const std::filesystem::path& source);
// True when `text` has the sealed form (to tell legacy clear values from sealed ones).
bool isSealed(const std::string& text);
// Masks a secret for logs and boxes: "****" (nothing of the value shown).
std::string mask(const std::string& secret);

// The key file in use; tests point it at a temporary folder.
std::filesystem::path keyFile();
void setKeyFile(const std::filesystem::path& p);

}  // namespace secrets
