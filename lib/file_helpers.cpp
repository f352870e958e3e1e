// Files, folders and zip archives of the system helpers (declared in system_helpers.h).
#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "lib/system_helpers.h"
#include "platform/ui/messages.h"

namespace lib {
namespace fs = std::filesystem;

namespace {

// Windows file-mask matching: "*" any run, "?" one character, letter case ignored.
bool matchesMask(const std::string& name, const std::string& mask) {
  // star remembers the last "*" of the mask and mark the place in the name where its run ends for
  // now. On a mismatch the run grows by one character and matching restarts just after the star.
  // With "*.zip" and "a.zip.zip" the mask is used up at n = 5 with name left over, so mark climbs
  // to 5 and the final ".zip" fits.
  std::size_t n = 0, m = 0, star = std::string::npos, mark = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || same(mask[m], name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The parts of an entry name, or nothing when it would leave the target folder.
std::optional<std::vector<std::string>> safeEntryParts(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // "C:..."
  std::vector<std::string> parts;
  std::string part;
  // Ends one path part. Empty parts and "." are dropped, so "a/./b//c.txt" gives a, b and c.txt. A
  // ".." refuses the name even where the result would stay inside, as in "a/../b".
  auto flush = [&] {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '\0') return std::nullopt;
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
    } else {
      part += c;
    }
  }
  // The last part has no separator after it and needs its own flush; a name ending in ".." is
  // refused here.
  if (!flush()) return std::nullopt;
  return parts;
}

// Closes by discarding: the archive is opened read-only, so there are no changes to write back.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// The message belongs to the error object, so it is copied into a string before zip_error_fini
// releases it.
std::string zipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

void extract(const fs::path& arquivoZip, const fs::path& pasta) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> z(zip_open(arquivoZip.c_str(), ZIP_RDONLY, &code));
  if (!z) throw std::runtime_error(zipError(code));
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);

  struct Entry {
    zip_uint64_t index;
    fs::path target;
    bool folder;
  };
  // First pass: every name is turned into a target path before the disk is touched, so a refused
  // name throws with nothing written. Failures in the second pass leave the files extracted so far
  // in place.
  std::vector<Entry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) throw std::runtime_error(zip_strerror(z.get()));
    auto parts = safeEntryParts(name);
    if (!parts) throw std::runtime_error(std::string("Nome de arquivo inseguro no zip: ") + name);
    fs::path target = pasta;
    for (const auto& p : *parts) target /= p;
    const std::string n = name;
    // Folder entries are known by their trailing separator. back() has a character to read because
    // safeEntryParts has already refused an empty name.
    entries.push_back({static_cast<zip_uint64_t>(i), target, n.back() == '/' || n.back() == '\\'});
  }

  fs::create_directories(pasta);
  for (const auto& e : entries) {
    if (e.folder) {
      fs::create_directories(e.target);
      continue;
    }
    // An archive need not list its folders as entries, so the parent is created for each file as
    // well.
    if (e.target.has_parent_path()) fs::create_directories(e.target.parent_path());
    if (fs::is_symlink(e.target)) fs::remove(e.target);  // never written through a link
    zip_file_t* in = zip_fopen_index(z.get(), e.index, 0);
    if (!in) throw std::runtime_error(zip_strerror(z.get()));
    std::ofstream out(e.target, std::ios::binary | std::ios::trunc);
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(in, buf, sizeof buf)) > 0) out.write(buf, static_cast<std::streamsize>(n));
    // zip_fread gives 0 at the end of the entry and a negative value on error, and the loop stops
    // on both. The outcome is kept here so that the entry can be closed before throwing.
    const bool readOk = n == 0;
    zip_fclose(in);
    if (!readOk) throw std::runtime_error("Falha ao ler " + e.target.filename().string() + " do zip.");
    if (!out) throw std::runtime_error("Falha ao gravar " + e.target.string());
  }
}

}  // namespace

bool CompactaArquivos(const std::vector<fs::path>& arquivos, const fs::path& arquivoZip) {
  int code = 0;
  zip_t* z = zip_open(arquivoZip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) return false;
  std::error_code ec;
  for (const auto& f : arquivos) {
    // Missing files and folders are skipped without failing the call; the error_code overload
    // keeps the test from throwing.
    if (!fs::is_regular_file(f, ec)) continue;
    // Start 0 and length -1 stand for the whole file. libzip reads the content when the archive is
    // closed, so the source files must stay in place until zip_close.
    zip_source_t* src = zip_source_file(z, f.c_str(), 0, -1);
    if (!src) {
      zip_discard(z);
      return false;
    }
    // Entries carry the bare file name, so "a/x.txt" and "b/x.txt" collide; with the overwrite
    // flag the later one replaces the earlier instead of failing.
    const zip_int64_t index =
        zip_file_add(z, f.filename().c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The archive takes ownership of the source when the add succeeds; after a failed add it still
    // belongs to this function and is freed here.
    if (index < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  // A failed zip_close leaves the handle open, so it still has to be discarded.
  if (zip_close(z) != 0) {
    zip_discard(z);
    return false;
  }
  // An archive without entries is not written by libzip; the caller still expects one.
  if (!fs::exists(arquivoZip, ec)) {
    std::ofstream empty(arquivoZip, std::ios::binary);
    // The initialiser sets four bytes and the language zeroes the other 18; all 22 are written.
    const char eocd[22] = {'P', 'K', 5, 6};
    empty.write(eocd, sizeof eocd);
    return static_cast<bool>(empty);
  }
  return true;
}

void ExtraiArquivo(const fs::path& arquivoZip, const fs::path& pasta) { extract(arquivoZip, pasta); }

bool DescompactaArquivo(const fs::path& arquivoZip, const fs::path& pasta) {
  try {
    extract(arquivoZip, pasta);
    return true;
  } catch (const std::exception& e) {
    ui::showError("descompactação do arquivo " + arquivoZip.string(), e.what());
    return false;
  }
}

bool ExcluiDiretorio(const fs::path& pasta) {
  std::error_code ec;
  fs::path p = pasta;
  while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();  // trailing separator
  // A link to a folder passes is_directory, but remove_all then deletes the link and not the
  // folder behind it.
  if (p.empty() || p == p.root_path() || !fs::is_directory(p, ec)) return false;
  fs::remove_all(p, ec);
  return !ec && !fs::exists(p, ec);
}

rtl::DateTime RetornaDataArquivo(const fs::path& arquivo) {
  std::error_code ec;
  const auto ft = fs::last_write_time(arquivo, ec);
  if (ec) throw std::runtime_error("Não foi possível ler o arquivo " + arquivo.string() + ": " + ec.message());
  const auto sys = std::chrono::file_clock::to_sys(ft);
  // Rounds down, not towards zero, so the milliseconds below stay within 0 to 999 before 1970 too:
  // -0.25 s becomes second -1 plus 750 ms.
  const auto secs = std::chrono::floor<std::chrono::seconds>(sys);
  const std::time_t t = std::chrono::system_clock::to_time_t(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sys - secs).count());
  // std::tm counts years from 1900 and months from 0.
  return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, {tm.tm_hour, tm.tm_min, tm.tm_sec, ms}};
}

bool DeletaArquivoAntigo(const fs::path& pasta, const std::string& mascara, int n) {
  try {
    struct Arquivo {
      fs::file_time_type data;
      fs::path caminho;
    };
    // The matches are collected first, so no file is deleted while the folder is still being read.
    std::vector<Arquivo> lista;
    for (const auto& e : fs::directory_iterator(pasta)) {
      if (!e.is_regular_file() || !matchesMask(e.path().filename().string(), mascara)) continue;
      lista.push_back({e.last_write_time(), e.path()});
    }
    // Files with the same time are ordered by path, which makes the choice of what to delete
    // repeatable.
    std::sort(lista.begin(), lista.end(), [](const Arquivo& a, const Arquivo& b) {
      return a.data != b.data ? a.data < b.data : a.caminho < b.caminho;
    });
    const long c = static_cast<long>(lista.size());
    // With N = 5, ten matches lose the seven oldest and four lose one, leaving three both times;
    // three matches are left alone.
    if (c >= n - 1) {
      for (long i = 0; i < c - n + 2; ++i) {
        fs::remove(lista[static_cast<std::size_t>(i)].caminho);
        ui::service().processEvents();
      }
    }
  } catch (const std::exception& e) {
    ui::showError("deletar arquivo antigo", e.what());
  }
  return true;
}

bool VerificaDiretorioVazio(const fs::path& pasta) {
  std::error_code ec;
  // A folder that cannot be opened gives an iterator already at its end, so the answer is true.
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    std::error_code typeError;
    // An entry whose type cannot be read counts as a file, as does a broken link.
    if (!e.is_directory(typeError)) return false;
  }
  return true;
}

std::string Sha256Arquivo(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    // The last read is usually short and sets the fail state, yet gcount still tells how many
    // bytes arrived: 70000 bytes are hashed as 65536 and then 4464.
    if (in.gcount() > 0) EVP_DigestUpdate(md, buf, static_cast<std::size_t>(in.gcount()));
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(md, out, &len);
  EVP_MD_CTX_free(md);
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < len; ++i) {
    // High half of the byte first, then the low half: 175 (0xAF) gives "af".
    s += hex[out[i] >> 4];
    s += hex[out[i] & 15];
  }
  return s;
}

}  // namespace lib
