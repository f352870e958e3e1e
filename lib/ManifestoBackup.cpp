#include "lib/ManifestoBackup.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "lib/FazBackup.h"
#include "platform/db/db.h"

namespace lib {
namespace fs = std::filesystem;
namespace {

constexpr const char* kInicio = "-- Vorlen manifesto\n";
constexpr const char* kTabela = "-- tabela `";
constexpr const char* kSoma = "-- sha256 ";

[[noreturn]] void falha(const std::string& t) { throw std::runtime_error(t); }

bool comeca(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The name between the backticks that start at `ini` (a doubled backtick stands for one);
// `fim` is set past the closing one. Empty when there is no closing backtick.
std::string nomeCitado(const std::string& s, std::size_t ini, std::size_t& fim) {
  std::string nome;
  for (std::size_t i = ini; i < s.size(); ++i) {
    if (s[i] != '`') {
      nome += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '`') {
      nome += '`';
      ++i;
      continue;
    }
    fim = i + 1;
    return nome;
  }
  return {};
}

std::string citado(const std::string& nome) {
  std::string s = "`";
  for (char c : nome) s += c == '`' ? std::string("``") : std::string(1, c);
  return s + "`";
}

// Counts the rows of the INSERT statements as their lines come: the parentheses opened
// outside quoted texts at depth zero, until the ";" that ends the statement. Texts are
// quoted with ' or " and escape with a backslash, as the dump tool writes them (never a
// raw line break inside); blobs are hex literals outside quotes. The tool writes a
// statement on one line or a row a line.
struct Insercao {
  std::uint64_t* linhas = nullptr;  // the table's count while inside a statement
  int nivel = 0;
  char aspas = 0;

  void le(const std::string& s, std::size_t ini) {
    for (std::size_t i = ini; i < s.size() && linhas; ++i) {
      const char c = s[i];
      if (aspas) {
        if (c == '\\')
          ++i;
        else if (c == aspas)
          aspas = 0;
      } else if (c == '\'' || c == '"') {
        aspas = c;
      } else if (c == '(') {
        if (nivel++ == 0) ++*linhas;
      } else if (c == ')') {
        --nivel;
      } else if (c == ';' && nivel == 0) {
        linhas = nullptr;
      }
    }
  }
};

// Reads the first `limite` bytes of `dump`, hashing them and counting the tables and rows
// of its lines.
Manifesto conta(const fs::path& dump, std::uintmax_t limite) {
  std::ifstream in(dump, std::ios::binary);
  if (!in) falha("Arquivo " + dump.string() + " não pôde ser lido.");
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr);
  Manifesto m;
  Insercao ins;
  auto linha = [&m, &ins](const std::string& l) {
    std::size_t fim = 0;
    if (ins.linhas) {
      ins.le(l, 0);
    } else if (comeca(l, "CREATE TABLE `")) {
      const std::string nome = nomeCitado(l, 14, fim);
      if (!nome.empty()) m.tabelas.push_back({nome, 0});
    } else if (comeca(l, "INSERT INTO `")) {
      const std::string nome = nomeCitado(l, 13, fim);
      auto it = std::find_if(m.tabelas.begin(), m.tabelas.end(), [&](const auto& t) { return t.first == nome; });
      if (it == m.tabelas.end()) falha("O backup insere linhas na tabela " + nome + " sem criá-la.");
      ins = {&it->second, 0, 0};
      ins.le(l, fim);
    }
  };
  std::vector<char> buf(1 << 16);
  std::string atual;
  std::uintmax_t resta = limite;
  while (resta > 0) {
    in.read(buf.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(resta, buf.size())));
    const auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) falha("Arquivo " + dump.string() + " não pôde ser lido.");
    resta -= n;
    EVP_DigestUpdate(md.get(), buf.data(), n);
    std::size_t ini = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (buf[i] != '\n') continue;
      atual.append(buf.data() + ini, i - ini);
      linha(atual);
      atual.clear();
      ini = i + 1;
    }
    atual.append(buf.data() + ini, n - ini);
  }
  if (!atual.empty()) linha(atual);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(md.get(), out, &len);
  static const char* hex = "0123456789abcdef";
  for (unsigned i = 0; i < len; ++i) {
    m.sha256 += hex[out[i] >> 4];
    m.sha256 += hex[out[i] & 15];
  }
  return m;
}

std::string texto(const Manifesto& m) {
  std::string s = kInicio;
  for (const auto& [nome, linhas] : m.tabelas) s += kTabela + citado(nome).substr(1) + " " + std::to_string(linhas) + "\n";
  return s + kSoma + m.sha256 + "\n";
}

}  // namespace

void GravaManifesto(const fs::path& dump) {
  std::error_code ec;
  const auto tamanho = fs::file_size(dump, ec);
  if (ec) falha("Arquivo " + dump.string() + " não pôde ser lido.");
  const std::string t = texto(conta(dump, tamanho));
  std::ofstream out(dump, std::ios::binary | std::ios::app);
  out << t;
  out.close();
  if (!out) falha("Arquivo " + dump.string() + " não pôde ser gravado.");
}

namespace {

// The manifest of `dump` checked against its bytes; `legado` accepts a whole dump without
// one (the tables and rows counted from its statements instead).
Manifesto leManifesto(const fs::path& dump, bool legado) {
  const std::string semManifesto = "O arquivo não traz o manifesto de um backup do Vorlen inteiro";
  std::error_code ec;
  const auto tamanho = fs::file_size(dump, ec);
  if (ec) falha("Arquivo " + dump.string() + " não pôde ser lido.");
  // The manifest has a line per table: the last megabyte holds it for any schema.
  const std::uintmax_t cauda = std::min<std::uintmax_t>(tamanho, 1 << 20);
  std::ifstream in(dump, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(tamanho - cauda));
  std::string fim(cauda, '\0');
  in.read(fim.data(), static_cast<std::streamsize>(cauda));
  if (static_cast<std::uintmax_t>(in.gcount()) != cauda) falha("Arquivo " + dump.string() + " não pôde ser lido.");
  const std::string marca = std::string("\n") + kInicio;
  const auto pos = fim.rfind(marca);
  if (pos == std::string::npos) {
    if (legado && DumpCompleto(dump)) {
      Manifesto contado = conta(dump, tamanho);
      contado.sha256.clear();
      return contado;
    }
    falha(legado ? semManifesto + " nem termina com a linha final do programa de backup (\"-- Dump completed\"): "
                                  "o arquivo foi cortado ou não é um backup."
                 : semManifesto + " (falta o manifesto ou o arquivo foi cortado).");
  }
  const std::uintmax_t corpo = tamanho - cauda + pos + 1;

  Manifesto lido;
  std::size_t i = pos + marca.size();
  bool soma = false;
  while (i < fim.size()) {
    const auto nl = fim.find('\n', i);
    if (nl == std::string::npos) falha(semManifesto + " (o arquivo foi cortado).");
    const std::string l = fim.substr(i, nl - i);
    i = nl + 1;
    std::size_t f = 0;
    if (!soma && comeca(l, kTabela)) {
      const std::string nome = nomeCitado(l, 11, f);
      const std::string n = f < l.size() && l[f] == ' ' ? l.substr(f + 1) : std::string();
      if (nome.empty() || n.empty() || n.size() > 19 || !std::all_of(n.begin(), n.end(), ::isdigit))
        falha(semManifesto + " (manifesto danificado).");
      lido.tabelas.push_back({nome, std::stoull(n)});
    } else if (!soma && comeca(l, kSoma) && l.size() == 10 + 64) {
      lido.sha256 = l.substr(10);
      soma = true;
    } else {
      falha(semManifesto + " (manifesto danificado).");
    }
  }
  if (!soma) falha(semManifesto + " (o arquivo foi cortado).");
  const Manifesto real = conta(dump, corpo);
  if (real.sha256 != lido.sha256)
    falha("O conteúdo do backup não confere com o seu manifesto: o arquivo foi alterado ou está danificado.");
  if (real.tabelas != lido.tabelas)
    falha("As tabelas ou as linhas do backup não conferem com o seu manifesto.");
  return lido;
}

}  // namespace

Manifesto LeManifesto(const fs::path& dump) { return leManifesto(dump, false); }

Manifesto ManifestoDoBackup(const fs::path& dump) { return leManifesto(dump, true); }

std::string ConfereManifesto(db::Connection& c, const Manifesto& m) {
  for (const auto& [nome, linhas] : m.tabelas) {
    if (c.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT",
                {{"pT", nome}})
            .empty())
      return "A tabela " + nome + " do backup não está no banco de dados restaurado.";
    const auto r = c.query("SELECT COUNT(*) AS n FROM " + db::quoteIdentifier(nome));
    const auto n = static_cast<std::uint64_t>(r[0]["n"].asInt());
    if (n != linhas)
      return "A tabela " + nome + " ficou com " + std::to_string(n) + " linhas; o backup tem " +
             std::to_string(linhas) + ".";
  }
  return {};
}

}  // namespace lib
