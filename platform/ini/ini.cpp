/*
 * Keeps an INI text in memory as the lines before the first header plus a list of sections, each
 * with its lines in file order. The constructor and fromText() fill it through parse(), the edits
 * change it in place, and text() turns it back into bytes for save(). Nothing reaches the disk
 * before save(). An empty key marks a comment, blank or other unparsed line, so searches by key
 * skip such lines. Searches stop at the first match, which is what makes the first of repeated
 * names win.
 */
#include "platform/ini/ini.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace ini {
namespace {

// Folds A to Z only. Other bytes must be equal, so "Caixa" matches "CAIXA", but "ç" does not match
// "Ç".
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

std::string trim(const std::string& s) {
  const char* blanks = " \t";
  auto b = s.find_first_not_of(blanks);
  // All blanks: without this return, npos would be used as a start position.
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
#ifdef _WIN32
  // Default for a new file; parse() replaces it as soon as the text holds a line end.
  crlf_ = true;
#endif
  if (path_.empty()) return;  // an INI held in memory has no file to open
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::ostringstream buf;
  buf << in.rdbuf();
  parse(buf.str());
}

IniFile IniFile::fromText(const std::string& text) {
  // The empty path makes the constructor return before it opens anything.
  IniFile ini{std::filesystem::path()};
  ini.parse(text);
  return ini;
}

void IniFile::parse(std::string text) {
  // A UTF-8 byte order mark would otherwise stick to the first line and hide a "[" there.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  auto firstEnd = text.find('\n');
  // The first line decides for the whole file. The test for firstEnd > 0 keeps the index from
  // going below zero when the text starts with LF.
  if (firstEnd != std::string::npos) crlf_ = firstEnd > 0 && text[firstEnd - 1] == '\r';

  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    std::string raw = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    // The CR belongs to the line end, and text() adds that again; kept here, it would be doubled.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();

    std::string t = trim(raw);
    if (!t.empty() && t.front() == '[') {
      auto close = t.find(']');
      if (close != std::string::npos) {
        sections_.push_back(Section{trim(t.substr(1, close - 1)), {}});
        continue;
      }
    }
    Line line;
    auto eq = t.find('=');
    // With t trimmed, eq > 0 ensures a key that is not empty. A line such as "=5" is therefore
    // kept as plain text. Only the first "=" splits, so "Nota=a=b" has the value "a=b".
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string::npos &&
        eq > 0) {
      line.key = trim(t.substr(0, eq));
      line.value = trim(t.substr(eq + 1));
    } else {
      // The untrimmed line is stored, so the indentation of comments survives.
      line.text = raw;
    }
    (sections_.empty() ? preamble_ : sections_.back().lines).push_back(std::move(line));
  }
}

IniFile::Section* IniFile::find(const std::string& name) {
  for (auto& s : sections_)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::find(const std::string& name) const {
  for (const auto& s : sections_)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  if (const Section* s = find(section))
    for (const auto& l : s->lines)
      if (!l.key.empty() && sameName(l.key, key)) return l.value;
  return def;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // All checks come before the first change, so a refused call leaves no new section behind.
  if (key.empty() || key.find_first_of("=\r\n") != std::string::npos ||
      section.find_first_of("]\r\n") != std::string::npos)
    throw std::invalid_argument("nome de seção ou chave inválido");
  if (value.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("valor com quebra de linha");
  Section* s = find(section);
  if (!s) {
    sections_.push_back(Section{section, {}});
    // Taken after push_back, which may move the sections to new memory.
    s = &sections_.back();
  }
  // Index just past the last key seen. With Nome, Host, Senha and a blank line it ends at 3, so
  // the new key lands before the blank. It stays 0 in a section without keys, which puts the key
  // right under the header.
  std::size_t afterLastKey = 0;
  for (std::size_t i = 0; i < s->lines.size(); ++i) {
    auto& l = s->lines[i];
    if (l.key.empty()) continue;
    if (sameName(l.key, key)) {
      // Only the value changes; the key keeps the spelling it has in the file.
      l.value = value;
      return;
    }
    afterLastKey = i + 1;
  }
  // A new key goes after the section's last key, ahead of the blank lines that part it
  // from the next section.
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(afterLastKey),
                  Line{{}, key, value});
}

bool IniFile::sectionExists(const std::string& section) const { return find(section) != nullptr; }

bool IniFile::valueExists(const std::string& section, const std::string& key) const {
  if (const Section* s = find(section))
    for (const auto& l : s->lines)
      if (!l.key.empty() && sameName(l.key, key)) return true;
  return false;
}

void IniFile::eraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (sameName(it->name, section)) {
      sections_.erase(it);
      // Leaves at once because erase invalidates the iterator. A later section of the same name
      // stays and is then the one found.
      return;
    }
}

// The path and the line-end style are kept for the next save().
void IniFile::clear() {
  preamble_.clear();
  sections_.clear();
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
  if (Section* s = find(section))
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
      if (!it->key.empty() && sameName(it->key, key)) {
        s->lines.erase(it);
        return;
      }
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> names;
  if (const Section* s = find(section))
    for (const auto& l : s->lines)
      if (!l.key.empty()) names.push_back(l.key);
  return names;
}

std::string IniFile::text() const {
  const char* eol = crlf_ ? "\r\n" : "\n";
  std::string out;
  auto put = [&](const Line& l) {
    // Keys are written without blanks around "=", even if the file had them.
    out += l.key.empty() ? l.text : l.key + "=" + l.value;
    out += eol;
  };
  for (const auto& l : preamble_) put(l);
  for (const auto& s : sections_) {
    out += "[" + s.name + "]" + eol;
    for (const auto& l : s.lines) put(l);
  }
  return out;
}

void IniFile::save() const {
  const std::string out = text();

  // Always throws, so the code after a call to it runs only when that step went well.
  auto fail = [&](const std::string& what) {
    throw std::runtime_error("Não foi possível gravar o arquivo " + path_.string() + ": " + what);
  };
  if (path_.empty()) fail("o INI não tem nome de arquivo");
  // The temporary file sits in the target's folder, so the rename stays within one file system.
  // The random suffix keeps two savers from sharing a name.
  std::filesystem::path tmp = path_;
  tmp += ".tmp" + std::to_string(std::random_device{}());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) fail(std::strerror(errno));
    f << out;
    // Flushed before the check, because a full disk may show only when the buffer is written out.
    f.flush();
    if (!f) {
      std::error_code ignore;
      std::filesystem::remove(tmp, ignore);
      fail("erro de escrita");
    }
  }
  // The old file's permissions are copied before the rename, which would otherwise replace them
  // with the defaults. A failure here does not stop the save: rename() sets ec anew.
  std::error_code ec;
  if (std::filesystem::exists(path_, ec))
    std::filesystem::permissions(tmp, std::filesystem::status(path_, ec).permissions(), ec);
  std::filesystem::rename(tmp, path_, ec);
  if (ec) {
    std::error_code ignore;
    std::filesystem::remove(tmp, ignore);
    fail(ec.message());
  }
}

}  // namespace ini
