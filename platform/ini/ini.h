#pragma once
// Windows INI files: "[Section]" headers, "Key=Value" lines. Section and key names are
// compared without regard to case; values are kept exactly as written (no quoting or
// escaping); a missing key reads as empty text; sections and keys keep their order.
// Lines that are not sections or keys (comments, blanks) survive a rewrite. As on
// Windows, blanks around a key or a value are dropped when the file is read, the first
// of two equal keys (or sections) is the one read and written, and names are compared
// by ASCII letter case. The file is UTF-8; its line ends (CR LF or LF) are kept.
#include <filesystem>
#include <string>
#include <vector>

namespace ini {

class IniFile {
 public:
  // Reads `path` when it exists; an absent file is an empty one.
  explicit IniFile(std::filesystem::path path);
  // An INI held in memory, read from `text` (the content of a file); it has no path, so
  // it is written out with text(), not save().
  static IniFile fromText(const std::string& text);

  std::string readString(const std::string& section, const std::string& key,
                         const std::string& def = {}) const;
  // Throws std::invalid_argument for a name or value that would break the file (a line
  // break, "=" in a key, "]" in a section name); nothing is changed then.
  void writeString(const std::string& section, const std::string& key, const std::string& value);
  bool sectionExists(const std::string& section) const;
  bool valueExists(const std::string& section, const std::string& key) const;
  void eraseSection(const std::string& section);
  // Drops every section and line, as a file deleted and begun anew.
  void clear();
  void deleteKey(const std::string& section, const std::string& key);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;

  // Writes the file (atomically: a temporary file renamed over it). Throws
  // std::runtime_error with the reason when it cannot be written.
  void save() const;
  // The content that save() writes.
  std::string text() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Line {
    std::string text;     // the raw line for comments and blanks
    std::string key;      // empty for non key lines
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  void parse(std::string text);
  Section* find(const std::string& name);
  const Section* find(const std::string& name) const;

  std::filesystem::path path_;
  bool crlf_ = false;
  std::vector<Line> preamble_;
  std::vector<Section> sections_;
};

}  // namespace ini
