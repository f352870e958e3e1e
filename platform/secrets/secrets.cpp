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

// Sealed form: kPrefix + base64url(nonce | cipher text | tag), without padding. The
// prefix names the format version and is authenticated with the text.
constexpr std::string_view kPrefix = "VS1:";
constexpr std::size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
using Key = std::array<unsigned char, kKeySize>;
using Bytes = std::vector<unsigned char>;

std::mutex mutex;
std::filesystem::path keyOverride;
std::filesystem::path cachedPath;
std::optional<Key> cachedKey;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64url(const Bytes& in) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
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
  if (in.size() % 4 == 1) return std::nullopt;
  Bytes out;
  unsigned v = 0;
  int bits = 0;
  for (char c : in) {
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    if (!p) return std::nullopt;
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

std::optional<Key> readKey(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (data.size() != kKeySize) return std::nullopt;
  Key k;
  std::memcpy(k.data(), data.data(), kKeySize);
  return k;
}

// Creates the key file with owner-only access; a copy that loses the race to create it
// reads the winner's key.
Key createKey(const std::filesystem::path& p) {
  std::error_code ec;
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  Key k;
  if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1)
    throw std::runtime_error("Não foi possível gerar a chave da instalação.");
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) {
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
    std::filesystem::remove(p, ec);
    throw std::runtime_error("Não foi possível gravar o arquivo de chave " + p.string());
  }
  return k;
}

std::filesystem::path currentKeyFile() {
  if (!keyOverride.empty()) return keyOverride;
  if (const char* env = std::getenv("VORLEN_KEY_FILE"); env && *env) return env;
  return os::workFolder() / "vorlen.key";
}

// The installation key; created on first use only when `create` is set.
std::optional<Key> installationKey(bool create) {
  std::lock_guard lock(mutex);
  auto p = currentKeyFile();
  if (cachedKey && cachedPath == p) return cachedKey;
  auto k = readKey(p);
  if (!k && create) {
    if (std::filesystem::exists(p)) throw std::runtime_error("Arquivo de chave inválido: " + p.string());
    k = createKey(p);
  }
  if (k) {
    cachedKey = k;
    cachedPath = p;
  }
  return k;
}

struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::string seal(const std::string& plain) {
  const Key key = *installationKey(true);
  Bytes out(kNonceSize + plain.size() + kTagSize);
  unsigned char* nonce = out.data();
  unsigned char* cipher = nonce + kNonceSize;
  unsigned char* tag = cipher + plain.size();
  if (RAND_bytes(nonce, kNonceSize) != 1) throw std::runtime_error("RAND_bytes falhou");

  CipherCtx c;
  int len = 0;
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix.data()),
                              static_cast<int>(kPrefix.size())) == 1 &&
            EVP_EncryptUpdate(c.ctx, cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(c.ctx, cipher + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  if (!ok) throw std::runtime_error("Falha ao cifrar o valor.");
  return std::string(kPrefix) + base64url(out);
}

std::optional<std::string> open(const std::string& sealed) {
  if (!isSealed(sealed)) return std::nullopt;
  auto raw = unbase64url(std::string_view(sealed).substr(kPrefix.size()));
  if (!raw || raw->size() < kNonceSize + kTagSize) return std::nullopt;
  std::optional<Key> key;
  try {
    key = installationKey(false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!key) return std::nullopt;

  const unsigned char* nonce = raw->data();
  const unsigned char* cipher = nonce + kNonceSize;
  const std::size_t n = raw->size() - kNonceSize - kTagSize;
  unsigned char tag[kTagSize];
  std::memcpy(tag, cipher + n, kTagSize);
  std::string plain(n, '\0');
  CipherCtx c;
  int len = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix.data()),
                              static_cast<int>(kPrefix.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
            EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

bool isSealed(const std::string& text) {
  if (text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const std::size_t body = text.size() - kPrefix.size();
  // At least a nonce and a tag: 28 bytes are 38 characters.
  if (body < 38) return false;
  return text.find_first_not_of(kAlphabet, kPrefix.size()) == std::string::npos;
}

std::string mask(const std::string&) { return "****"; }

std::filesystem::path keyFile() {
  std::lock_guard lock(mutex);
  return currentKeyFile();
}

void setKeyFile(const std::filesystem::path& p) {
  std::lock_guard lock(mutex);
  keyOverride = p;
  cachedKey.reset();
  cachedPath.clear();
}

}  // namespace secrets
