/*
 * Keeps the branches' database connections in Vorlen.ini as sections "Filial 1", "Filial 2" and so
 * on, the name as plain text and the connection values encoded. Reading goes through decode, which
 * throws rather than return a value it could not open, and writing goes through encode. The Grava
 * functions for Vorlen.ini change the IniFile they are given and leave saving to the caller, while
 * the conversions from older layouts and the one-use Vortemp file do their own disk work. Backup,
 * biometric reader and printer choices live in the same ini, stored unencoded.
 */
#include "lib/ConfigIni.h"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "lib/system_helpers.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace app {
namespace {

constexpr const char* kNome = "Nome";
constexpr const char* kHost = "Host";
constexpr const char* kHostEsp = "HostEsp";
constexpr const char* kPorta = "Porta";
constexpr const char* kBancoDados = "Banco de Dados";
constexpr const char* kLogin = "Login";
constexpr const char* kSenha = "Senha";

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

std::string encode(const std::string& plain) {
  std::string c = lib::CodificaTexto("C", plain);
  // An encoded value is never "1"; that answer means the installation key is missing.
  if (c == "1") throw std::runtime_error("Não foi possível codificar os dados de conexão.");
  return c;
}

// A stored value opened; one that cannot be opened stops the reading with a message
// naming it, never standing in as some other value.
std::string decode(const std::string& stored, const std::string& secao, const std::string& chave) {
  // An absent or blank value is simply empty, not an error, so it never reaches the secrets
  // module.
  if (stored.empty()) return {};
  auto r = secrets::openDetailed(stored);
  if (r.plain) return *r.plain;
  const std::string qual = "O valor \"" + chave + "\" da seção \"" + secao + "\" do Vorlen.ini não pôde ser aberto: ";
  // A missing key is reported apart from a damaged value, since the user can cure it by importing
  // the key.
  if (r.how == secrets::Opened::keyMissing) throw std::runtime_error(qual + secrets::missingKeyMessage());
  throw std::runtime_error(qual + "ele foi alterado ou não foi gravado por este sistema.");
}

std::string decode(const ini::IniFile& f, const std::string& secao, const std::string& chave) {
  return decode(trim(f.readString(secao, chave)), secao, chave);
}

// One value that cannot be opened throws out of here, so a branch is read whole or not at all.
FilialIni readSection(const ini::IniFile& f, const std::string& s) {
  FilialIni r;
  r.nome = f.readString(s, kNome);
  r.host = decode(f, s, kHost);
  r.hostEsp = decode(f, s, kHostEsp);
  r.porta = decode(f, s, kPorta);
  r.bancoDados = decode(f, s, kBancoDados);
  r.login = decode(f, s, kLogin);
  r.senha = decode(f, s, kSenha);
  return r;
}

// Leaves out the name and HostEsp, which the callers treat differently: GravaFilial skips an empty
// HostEsp and GravaVortemp does not store it.
void writeConnection(ini::IniFile& f, const std::string& s, const FilialIni& v) {
  f.writeString(s, kHost, encode(v.host));
  f.writeString(s, kPorta, encode(v.porta));
  f.writeString(s, kBancoDados, encode(v.bancoDados));
  f.writeString(s, kLogin, encode(v.login));
  f.writeString(s, kSenha, encode(v.senha));
}

// Matches "Filial 12" or "FILIAL 3", but neither "Filial " without a number nor "Filial 2b".
// RegravaFiliais erases whatever matches, so a looser test would delete unrelated sections.
bool isBranchSection(const std::string& name) {
  const std::string prefix = "filial ";
  if (name.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The number of continuation bytes the lead byte announces; 9 marks a byte that cannot start a
    // character.
    const std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    // A sequence running past the end is refused. In Latin-1 "José" the last byte, 0xE9, announces
    // two more bytes, so 3 + 2 >= 4 and the answer is false.
    if (n == 9 || i + n >= s.size() + (n == 0)) return n == 0;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

// Old text files come from Windows in its 8-bit code page; text that is not UTF-8
// already is taken as Latin-1.
std::string toUtf8(const std::string& s) {
  if (validUtf8(s)) return s;
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A Latin-1 code fits in two UTF-8 bytes: 0xE9 (é) becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
      // 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Delphi Copy on characters: `count` characters from the 1-based `from`.
std::string copyChars(const std::string& s, std::size_t from, std::size_t count) {
  // `i` counts bytes and `ch` characters. For "Não", from 2, count 1: character 2 starts at byte 1
  // and character 3 at byte 3, so the two bytes of "ã" are returned. Text shorter than `from`
  // gives an empty string.
  std::size_t i = 0, ch = 1, start = std::string::npos;
  for (; i < s.size(); ++ch) {
    if (ch == from) start = i;
    if (ch == from + count) return s.substr(start, i - start);
    unsigned char c = s[i];
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  }
  return start == std::string::npos ? std::string() : s.substr(start);
}

std::vector<std::string> readLines(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo " + p.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the carriage return of a Windows line ending is still
    // there and would end up in a name or password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(toUtf8(line));
  }
  return lines;
}

// Runs one conversion of an old text file: `build` fills a fresh Vorlen.ini, which then
// replaces the old one; the text file is deleted in every case.
template <class Build>
bool convert(const std::filesystem::path& pasta, const char* oldFile, Build build) {
  const auto source = pasta / oldFile;
  std::error_code ec;
  // Nothing to convert counts as success; false is kept for a conversion that failed and was
  // already reported to the user.
  if (!std::filesystem::exists(source, ec)) return true;
  bool ok = true;
  try {
    ini::IniFile out(pasta / kVorlenIni);
    out.clear();  // the old file's content is dropped: only the branch list is left
    // A throw from `build` skips the save, so a half-filled branch list is not written.
    build(out, readLines(source));
    // With no branch at all there is no file, as on a workstation never set up.
    if (out.sections().empty())
      std::filesystem::remove(out.path());
    else
      out.save();
  } catch (const std::exception& e) {
    ui::showError(std::string("gerar Vorlen.ini a partir do ") + oldFile, e.what());
    ok = false;
  }
  std::filesystem::remove(source, ec);
  return ok;
}

}  // namespace

std::string SecaoFilial(int n) { return "Filial " + std::to_string(n); }

FilialIni FilialPadrao(const std::string& host) {
  FilialIni f;
  f.nome = "Loja";
  f.host = host;
  f.porta = "3306";
  f.bancoDados = "velumarinto";
  f.login = "root";
  return f;
}

std::vector<FilialIni> LeFiliais(const ini::IniFile& f) {
  std::vector<FilialIni> list;
  // The first number without a name ends the list: with sections 1, 2 and 4, only the first two
  // are read. Writers therefore have to number branches without gaps.
  for (int n = 1;; ++n) {
    const std::string s = SecaoFilial(n);
    if (f.readString(s, kNome).empty()) break;
    list.push_back(readSection(f, s));
  }
  return list;
}

// Looks only at the plain name of the second branch, so no encoded value is opened and the answer
// does not depend on the installation key.
bool VariasFiliais(const ini::IniFile& f) { return !f.readString(SecaoFilial(2), kNome).empty(); }

// An empty or absent "Filial 1" name is the whole test, so an ini without any connection also
// answers true.
bool LayoutAntigo(const ini::IniFile& f) { return f.readString(SecaoFilial(1), kNome).empty(); }

void GravaFilial(ini::IniFile& f, int n, const FilialIni& filial) {
  const std::string s = SecaoFilial(n);
  f.writeString(s, kNome, filial.nome);
  writeConnection(f, s, filial);
  // An empty HostEsp is not written, so one already in the section stays as it was.
  if (!filial.hostEsp.empty()) f.writeString(s, kHostEsp, encode(filial.hostEsp));
}

// Takes a value that is already encoded; passing it through encode again would make reading give
// back the encoded text instead of the host.
void GravaHostEspCodificado(ini::IniFile& f, int n, const std::string& valorCodificado) {
  f.writeString(SecaoFilial(n), kHostEsp, valorCodificado);
}

void RegravaFiliais(ini::IniFile& f, const std::vector<FilialIni>& filiais) {
  // The old sections go first, so that shrinking from three branches to two leaves no "Filial 3"
  // behind. Other sections are kept.
  for (const auto& s : f.sections())
    if (isBranchSection(s)) f.eraseSection(s);
  for (std::size_t i = 0; i < filiais.size(); ++i) {
    const std::string s = SecaoFilial(static_cast<int>(i + 1));
    f.writeString(s, kNome, filiais[i].nome);
    f.writeString(s, kHost, encode(filiais[i].host));
    f.writeString(s, kHostEsp, encode(filiais[i].hostEsp));
    f.writeString(s, kPorta, encode(filiais[i].porta));
    f.writeString(s, kBancoDados, encode(filiais[i].bancoDados));
    f.writeString(s, kLogin, encode(filiais[i].login));
    f.writeString(s, kSenha, encode(filiais[i].senha));
  }
}

bool BackupLocalLigado(const ini::IniFile& f) {
  // Only the exact text "NAO" turns the backup off; a missing key or any other value leaves it on.
  return f.readString(kSecaoOutros, kChaveBackupLocal) != "NAO";
}

void GravaBackupLocal(ini::IniFile& f, bool ligado) {
  f.writeString(kSecaoOutros, kChaveBackupLocal, ligado ? "SIM" : "NAO");
}

std::string ExibeMsgRHHE(const ini::IniFile& f) { return f.readString(kSecaoOutros, kChaveExibeMsgRHHE); }

std::string LeitorBiometrico(const ini::IniFile& f) { return f.readString(kSecaoLeitor, kChaveDigital); }

void GravaLeitorBiometrico(ini::IniFile& f, const std::string& leitor) {
  f.writeString(kSecaoLeitor, kChaveDigital, leitor);
}

std::string Impressora(const ini::IniFile& f, const std::string& chave) {
  return f.readString(kSecaoImpressao, chave);
}

void GravaImpressora(ini::IniFile& f, const std::string& chave, const std::string& impressora) {
  f.writeString(kSecaoImpressao, chave, impressora);
}

void ApagaImpressoras(ini::IniFile& f) {
  for (const char* k : {kChaveCupomNaoFiscal, kChaveCupomNaoFiscalNormal, kChaveCupomNaoFiscalDireto,
                        kChaveCupomFiscal})
    f.deleteKey(kSecaoImpressao, k);
}

// Turns a failed save into a message and false, so callers need not report it again.
bool SalvaVorlenIni(const ini::IniFile& f) {
  try {
    f.save();
    return true;
  } catch (const std::exception& e) {
    ui::showError("salvar o arquivo Vorlen.ini", e.what());
    return false;
  }
}

std::optional<FilialIni> ConsomeVortemp(const std::filesystem::path& pasta) {
  const auto p = pasta / kVortempIni;
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return std::nullopt;
  ini::IniFile f(p);
  // Deleted before the values are opened, so the file serves once even when decode throws below.
  // The reads that follow rely on `f` having been loaded by its constructor.
  std::filesystem::remove(p, ec);
  const std::string s = SecaoFilial(1);
  FilialIni r;
  r.nome = f.readString(s, kNome);
  r.host = trim(decode(f, s, kHost));
  r.porta = trim(decode(f, s, kPorta));
  r.bancoDados = trim(decode(f, s, kBancoDados));
  r.login = trim(decode(f, s, kLogin));
  r.senha = trim(decode(f, s, kSenha));
  return r;
}

void GravaVortemp(const std::filesystem::path& pasta, const FilialIni& filial) {
  ini::IniFile f(pasta / kVortempIni);
  f.clear();
  const std::string s = SecaoFilial(1);
  // The name is a fixed label; the one in `filial` is not kept, and neither is its HostEsp.
  f.writeString(s, kNome, "Temporario");
  writeConnection(f, s, filial);
  f.save();
}

// The connection is spread over two sections here, and no port is read, so 3306 is assumed. The
// name stays empty until ConverteLayoutAntigo sets it.
FilialIni LeLayoutAntigo(const ini::IniFile& f) {
  FilialIni r;
  r.host = trim(decode(f, "Servidor", kHost));
  r.bancoDados = trim(decode(f, "Servidor", kBancoDados));
  r.login = trim(decode(f, "Adm", kLogin));
  r.senha = trim(decode(f, "Adm", kSenha));
  r.porta = "3306";
  return r;
}

bool ConverteLayoutAntigo(ini::IniFile& f, const FilialIni& conexao) {
  try {
    FilialIni nova = conexao;
    nova.nome = "Loja";
    nova.hostEsp.clear();
    // Going through a number normalizes the port ("03306" becomes "3306") and throws on text that
    // does not start with one. It comes before the erasing, so a bad port leaves the old sections
    // in `f`.
    nova.porta = std::to_string(std::stoi(conexao.porta));
    f.eraseSection("Servidor");
    f.eraseSection("Adm");
    GravaFilial(f, 1, nova);
  } catch (const std::exception& e) {
    ui::showError("salvar o arquivo Vorlen.ini", e.what());
    return false;
  }
  return SalvaVorlenIni(f);
}

bool ConverteTcfg(const std::filesystem::path& pasta) {
  // The text file has no labels: its first four lines are host, database, login and password, in
  // that order.
  return convert(pasta, kTcfgTxt, [](ini::IniFile& f, const std::vector<std::string>& lines) {
    // Missing lines read as empty text, as a text file read past its end does.
    auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    FilialIni v;
    v.nome = "Loja";
    v.host = line(0);
    v.porta = "3306";
    v.bancoDados = line(1);
    v.login = line(2);
    v.senha = line(3);
    GravaFilial(f, 1, v);
  });
}

bool ConverteConexao(const std::filesystem::path& pasta) {
  return convert(pasta, kConexaoTxt, [](ini::IniFile& f, const std::vector<std::string>& lines) {
    int k = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].compare(0, 8, "Empresa=") != 0) continue;
      // A block needs the five lines after its "Empresa=" line: at index 0, a file of six lines
      // passes (5 < 6) and one of five throws, which abandons the whole conversion and not just
      // this company.
      if (i + 5 >= lines.size())
        throw std::runtime_error("O bloco da empresa \"" + copyChars(lines[i], 9, 100) +
                                 "\" termina antes da linha da senha.");
      FilialIni v;
      v.nome = copyChars(lines[i], 9, 100);
      // The start positions skip each line's label: 9 follows the 8 characters of "Empresa=",
      // while 10 and 11 skip 9 and 10 characters. The line at i + 1 is not used.
      v.host = copyChars(lines[i + 2], 10, 100);
      v.porta = "3306";
      v.bancoDados = copyChars(lines[i + 3], 10, 100);
      v.login = copyChars(lines[i + 4], 11, 100);
      v.senha = copyChars(lines[i + 5], 10, 100);
      // `k` grows only for a company found, so the sections are numbered from 1 without gaps, as
      // LeFiliais needs.
      GravaFilial(f, ++k, v);
    }
  });
}

bool ResselaValores(ini::IniFile& f) {
  bool mudou = false;
  for (const auto& secao : f.sections())
    for (const auto& chave : f.keys(secao))
      if (auto novo = secrets::reseal(trim(f.readString(secao, chave)))) {
        f.writeString(secao, chave, *novo);
        mudou = true;
      }
  return mudou;
}

void ImportaChaveInstalacao(const std::filesystem::path& arquivoChave, const std::filesystem::path& vorlenIni) {
  // The key is imported before the ini is touched, so that resealing works with the new key.
  // Without a Vorlen.ini, importing the key is all there is to do.
  secrets::importKey(arquivoChave);
  std::error_code ec;
  if (!std::filesystem::exists(vorlenIni, ec)) return;
  ini::IniFile f(vorlenIni);
  if (ResselaValores(f)) f.save();
}

}  // namespace app
