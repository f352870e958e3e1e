/*
 * Seals text with AES-256-GCM under a key kept in a file, and opens it with that key or one held
 * earlier. seal takes the current key, creating it if needed, and encodes key id, nonce, cipher
 * text and tag after a prefix; openDetailed undoes this and uses the id to pick the key. Keys are
 * read from disk into a cache tied to the file path in use. One mutex guards that cache and the
 * path override, and setKeyFile and importKey drop the cache so that the next use reads the files
 * again.
 */
#include "platform/secrets/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/os/paths.h"

namespace secrets {
namespace {

// Sealed form: kPrefix + base64url(key id | nonce | cipher text | tag), without padding.
// The prefix and the key id are authenticated with the text. The first form, "VS1:",
// had no key id; it is still read.
constexpr std::string_view kPrefix = "VS2:";
// Must stay as long as kPrefix: isSealed and openDetailed use kPrefix.size() to find the body of
// both forms.
constexpr std::string_view kPrefixV1 = "VS1:";
// These sizes fix where each field lies in a sealed value, so changing one makes stored values
// unreadable.
constexpr std::size_t kKeySize = 32, kIdSize = 8, kNonceSize = 12, kTagSize = 16;
using Key = std::array<unsigned char, kKeySize>;
using KeyId = std::array<unsigned char, kIdSize>;
using Bytes = std::vector<unsigned char>;

// current is empty when the key file is absent, unreadable or of the wrong size; previous follows
// the order of its file, oldest first.
struct Keys {
  std::optional<Key> current;
  std::vector<Key> previous;
};

// Guards the three variables below. It is not recursive, so code that holds it calls
// currentKeyFile, not keyFile.
std::mutex mutex;
std::filesystem::path keyOverride;
// The path cachedKeys was read from; a changed override or environment variable shows as a
// mismatch and forces a new read.
std::filesystem::path cachedPath;
std::optional<Keys> cachedKeys;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four characters of 6 bits: 01 02 03 gives the indexes 0, 16, 8, 3, which is
// "AQID".
std::string base64url(const Bytes& in) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  // One byte left over gives two characters and two give three; without padding, the length alone
  // tells the decoder which case it has.
  if (in.size() - i == 1) {
    unsigned v = in[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (in.size() - i == 2) {
    unsigned v = in[i] << 16 | in[i + 1] << 8;
    for (int s = 18; s >= 6; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  return out;
}

std::optional<Bytes> unbase64url(std::string_view in) {
  // A single leftover character carries 6 bits, too few for a byte, so the encoder never produces
  // this length.
  if (in.size() % 4 == 1) return std::nullopt;
  Bytes out;
  unsigned v = 0;
  int bits = 0;
  for (char c : in) {
    // strchr also finds the terminating zero of the alphabet, so a zero character is refused first
    // instead of reading as value 64.
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    if (!p) return std::nullopt;
    // v holds only the bits not yet written out. For "AQ" it becomes 16 with 12 bits; the top 8
    // give the byte 1 and the 4 left are zero.
    v = v << 6 | static_cast<unsigned>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(v >> bits));
      v &= (1u << bits) - 1;
    }
  }
  if (v != 0) return std::nullopt;  // stray bits: not our encoder's output
  return out;
}

std::optional<std::string> readAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The size is the only check made: any 32 bytes count as a key.
std::optional<Key> keyFrom(const std::string& data) {
  if (data.size() != kKeySize) return std::nullopt;
  Key k;
  std::memcpy(k.data(), data.data(), kKeySize);
  return k;
}

std::optional<Key> readKey(const std::filesystem::path& p) {
  auto data = readAll(p);
  return data ? keyFrom(*data) : std::nullopt;
}

std::filesystem::path previousKeysFile(const std::filesystem::path& p) {
  return p.string() + ".anteriores";
}

std::vector<Key> readPreviousKeys(const std::filesystem::path& p) {
  std::vector<Key> out;
  auto data = readAll(previousKeysFile(p));
  if (!data) return out;
  // The file is a plain run of 32-byte keys, and a shorter tail is ignored: 70 bytes give two
  // keys.
  for (std::size_t i = 0; i + kKeySize <= data->size(); i += kKeySize)
    out.push_back(*keyFrom(data->substr(i, kKeySize)));
  return out;
}

// The id is the first 8 bytes of SHA-256 over the label and the key. Changing the label or the
// order would leave existing "VS2:" values without a matching key.
KeyId keyId(const Key& k) {
  static constexpr std::string_view kLabel = "vorlen installation key id";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, kLabel.data(), kLabel.size()) == 1 &&
                  EVP_DigestUpdate(ctx, k.data(), k.size()) == 1 && EVP_DigestFinal_ex(ctx, digest, &n) == 1;
  // Accepts null, so it also serves a failed allocation, and it runs before the throw so that the
  // context is not leaked.
  EVP_MD_CTX_free(ctx);
  if (!ok) throw std::runtime_error("Falha ao calcular a identificação da chave.");
  KeyId id;
  std::memcpy(id.data(), digest, kIdSize);
  return id;
}

// Writes `data` to `p` with owner-only access, whole or not at all.
void writePrivate(const std::filesystem::path& p, const void* data, std::size_t size, int flags) {
  std::error_code ec;
  // The error is not checked here because a missing folder makes the open below fail, and that is
  // reported.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
  if (fd < 0)
    throw std::runtime_error("Não foi possível gravar o arquivo de chave " + p.string() + ": " +
                             std::strerror(errno));
  // The mode passed to open applies only to a new file, so fchmod restricts an existing one before
  // the key bytes go in. A short write counts as failure.
  const bool ok = ::fchmod(fd, 0600) == 0 &&
                  ::write(fd, data, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("Não foi possível gravar o arquivo de chave " + p.string());
}

// Creates the key file with owner-only access; a copy that loses the race to create it
// reads the winner's key.
Key createKey(const std::filesystem::path& p) {
  std::error_code ec;
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  Key k;
  if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1)
    throw std::runtime_error("Não foi possível gerar a chave da instalação.");
  // O_EXCL lets exactly one process create the file; the others get EEXIST and take the key it
  // holds.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) {
      // The winner's file exists before its 32 bytes are written, so a failed read may only be
      // early. Fifty tries 10 ms apart wait about half a second.
      for (int i = 0; i < 50; ++i) {
        if (auto existing = readKey(p)) return *existing;
        ::usleep(10000);
      }
      throw std::runtime_error("Arquivo de chave inválido: " + p.string());
    }
    throw std::runtime_error("Não foi possível criar o arquivo de chave " + p.string() + ": " +
                             std::strerror(errno));
  }
  bool ok = ::write(fd, k.data(), k.size()) == static_cast<ssize_t>(k.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    // A partial file left behind would be refused as invalid at every later attempt to use or
    // create the key.
    std::filesystem::remove(p, ec);
    throw std::runtime_error("Não foi possível gravar o arquivo de chave " + p.string());
  }
  return k;
}

// The override wins over the environment variable, and an empty variable counts as unset. The
// caller holds the mutex.
std::filesystem::path currentKeyFile() {
  if (!keyOverride.empty()) return keyOverride;
  if (const char* env = std::getenv("VORLEN_KEY_FILE"); env && *env) return env;
  return os::workFolder() / "vorlen.key";
}

// The keys of this workstation (caller holds the mutex); the installation key is made
// on first use only when `create` is set.
const Keys& keys(bool create) {
  auto p = currentKeyFile();
  // A cached "no key" is enough for callers that only look, but not for one that needs a key, so
  // that case reads the disk again.
  if (!cachedKeys || cachedPath != p || (!cachedKeys->current && create)) {
    Keys k;
    k.current = readKey(p);
    if (!k.current && create) {
      // readKey gives nothing for a bad file as well as for a missing one. Only a missing one may
      // be created, since replacing a bad one could lose the key of existing values.
      if (std::filesystem::exists(p)) throw std::runtime_error("Arquivo de chave inválido: " + p.string());
      k.current = createKey(p);
    }
    k.previous = readPreviousKeys(p);
    // Stored only once everything above has succeeded, so a throw leaves the earlier cache in
    // place. The reference returned is valid only under the mutex, which is why callers copy from
    // it.
    cachedKeys = std::move(k);
    cachedPath = p;
  }
  return *cachedKeys;
}

// Frees the context on every way out, throws included. ctx may be null, so users test it first.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::string seal(const std::string& plain) {
  Key key;
  {
    // The key is copied under the lock so that the encryption runs outside it. With true, keys
    // either returns with current set or throws.
    std::lock_guard lock(mutex);
    key = *keys(true).current;
  }
  const KeyId id = keyId(key);
  // GCM keeps the text length, so 5 bytes of text take 8 + 12 + 5 + 16 = 41 bytes, or 55
  // characters after the prefix.
  Bytes out(kIdSize + kNonceSize + plain.size() + kTagSize);
  std::memcpy(out.data(), id.data(), kIdSize);
  unsigned char* nonce = out.data() + kIdSize;
  unsigned char* cipher = nonce + kNonceSize;
  unsigned char* tag = cipher + plain.size();
  // Each seal needs a fresh nonce: repeating one under the same key breaks GCM's protection.
  if (RAND_bytes(nonce, kNonceSize) != 1) throw std::runtime_error("RAND_bytes falhou");

  CipherCtx c;
  int len = 0;
  // The updates without an output buffer feed the prefix and key id as authenticated data, which
  // must come before the text. The tag can be read only after the final call.
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix.data()),
                              static_cast<int>(kPrefix.size())) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, id.data(), static_cast<int>(kIdSize)) == 1 &&
            EVP_EncryptUpdate(c.ctx, cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(c.ctx, cipher + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  if (!ok) throw std::runtime_error("Falha ao cifrar o valor.");
  return std::string(kPrefix) + base64url(out);
}

namespace {

// AES-256-GCM open of nonce | cipher | tag with `aad` authenticated.
std::optional<std::string> decrypt(const Key& key, std::string_view aad, const unsigned char* data,
                                   std::size_t size) {
  // Keeps n from wrapping around; exactly 28 bytes is a valid empty text.
  if (size < kNonceSize + kTagSize) return std::nullopt;
  const unsigned char* nonce = data;
  const unsigned char* cipher = nonce + kNonceSize;
  const std::size_t n = size - kNonceSize - kTagSize;
  unsigned char tag[kTagSize];
  std::memcpy(tag, cipher + n, kTagSize);
  std::string plain(n, '\0');
  CipherCtx c;
  int len = 0;
  // The final call checks the tag, which must be set before it. Until then the decrypted bytes are
  // unverified, so a failure discards them.
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
            EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace

OpenResult openDetailed(const std::string& sealed) {
  OpenResult r;
  // how starts as damaged, so the early returns report that.
  if (!isSealed(sealed)) return r;
  const bool v1 = sealed.compare(0, kPrefixV1.size(), kPrefixV1) == 0;
  auto raw = unbase64url(std::string_view(sealed).substr(kPrefix.size()));
  if (!raw) return r;
  Keys held;
  try {
    std::lock_guard lock(mutex);
    held = keys(false);
  } catch (const std::exception&) {
  }
  // The installation key goes first, so a key that is also on the previous list counts as current
  // and reseal leaves its values alone.
  std::vector<std::pair<Key, Opened>> candidates;
  if (held.current) candidates.emplace_back(*held.current, Opened::withInstallationKey);
  for (const Key& k : held.previous) candidates.emplace_back(k, Opened::withPreviousKey);

  if (v1) {
    // No key id: every key held is tried; without any key the value cannot be told
    // from another installation's.
    for (const auto& [k, how] : candidates)
      if (auto plain = decrypt(k, kPrefixV1, raw->data(), raw->size())) return {how, std::move(plain)};
    r.how = candidates.empty() ? Opened::keyMissing : Opened::damaged;
    return r;
  }
  if (raw->size() < kIdSize + kNonceSize + kTagSize) return r;
  // Must equal, byte for byte, what seal authenticated in its two calls: the prefix and then the
  // key id.
  std::string aad(kPrefix);
  aad.append(reinterpret_cast<const char*>(raw->data()), kIdSize);
  for (const auto& [k, how] : candidates) {
    const KeyId id = keyId(k);
    if (std::memcmp(id.data(), raw->data(), kIdSize) != 0) continue;
    auto plain = decrypt(k, aad, raw->data() + kIdSize, raw->size() - kIdSize);
    if (!plain) return r;  // the right key, altered text
    return {how, std::move(plain)};
  }
  r.how = Opened::keyMissing;
  return r;
}

std::optional<std::string> open(const std::string& sealed) { return openDetailed(sealed).plain; }

std::optional<std::string> reseal(const std::string& sealed) {
  auto r = openDetailed(sealed);
  // Only an opened value carries withPreviousKey, so plain is set below.
  if (r.how != Opened::withPreviousKey) return std::nullopt;
  return seal(*r.plain);
}

std::string missingKeyMessage() {
  return "Esta estação não tem a chave da instalação com que este valor foi protegido. "
         "Importe o arquivo de chave da instalação (vorlen.key, do pacote de acesso ou "
         "exportado de outra estação) na tela de conexão.";
}

bool isSealed(const std::string& text) {
  const bool v1 = text.compare(0, kPrefixV1.size(), kPrefixV1) == 0;
  if (!v1 && text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  // Cannot wrap around, because a matching prefix proves the text is at least that long.
  const std::size_t body = text.size() - kPrefix.size();
  // At least (a key id,) a nonce and a tag: 28 bytes are 38 characters, 36 are 48.
  if (body < (v1 ? 38u : 48u)) return false;
  // Tests the form alone and consults no key, so a clear text of the same shape also passes.
  return text.find_first_not_of(kAlphabet, kPrefix.size()) == std::string::npos;
}

std::string mask(const std::string&) { return "****"; }

std::filesystem::path keyFile() {
  std::lock_guard lock(mutex);
  return currentKeyFile();
}

void setKeyFile(const std::filesystem::path& p) {
  std::lock_guard lock(mutex);
  // An empty path removes the override and brings back the environment variable or the work
  // folder.
  keyOverride = p;
  cachedKeys.reset();
  cachedPath.clear();
}

bool hasKey() {
  std::lock_guard lock(mutex);
  // Needs a readable file of exactly 32 bytes; a file of another size counts as no key.
  return keys(false).current.has_value();
}

void exportKey(const std::filesystem::path& target) {
  std::lock_guard lock(mutex);
  const Key k = *keys(true).current;
  writePrivate(target, k.data(), k.size(), O_TRUNC);
}

void importKey(const std::filesystem::path& source) {
  // The source is read and checked before anything changes, so a bad file leaves the held keys
  // untouched.
  auto data = readAll(source);
  if (!data) throw std::runtime_error("Não foi possível ler o arquivo de chave " + source.string() + ".");
  const auto incoming = keyFrom(*data);
  if (!incoming) throw std::runtime_error("O arquivo " + source.string() + " não é uma chave da instalação.");
  std::lock_guard lock(mutex);
  const auto p = currentKeyFile();
  const auto held = readKey(p);
  // Importing the key already in use changes nothing; going on would also list it as a previous
  // key.
  if (held == incoming) return;
  // The old key is recorded before the rename replaces it. In the other order, an interruption
  // between the two steps would lose it and the values sealed with it.
  if (held) writePrivate(previousKeysFile(p), held->data(), held->size(), O_APPEND);
  // Written beside the key file so that the rename stays in one folder and swaps the key in one
  // step: a reader sees the old key or the new one, not a part.
  const std::filesystem::path tmp = p.string() + ".nova";
  writePrivate(tmp, incoming->data(), incoming->size(), O_TRUNC);
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("Não foi possível gravar o arquivo de chave " + p.string() + ".");
  }
  // Makes the next use read both the new key and the extended list of previous keys.
  cachedKeys.reset();
  cachedPath.clear();
}

}  // namespace secrets
